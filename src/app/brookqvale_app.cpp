#include "app/brookqvale_app.h"

#include "app/app_routes.h"
#include "app/app_state.h"
#include "core/api/writes_in_flight.h"
#include "core/platform/preference_store.h"
#include "nav/router.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/snack_bar.h"

#include <QCloseEvent>
#include <QLocale>
#include <QPointer>
#include <QVBoxLayout>
#include <utility>

namespace {
constexpr QSize kFirstSize(1200, 800);
// The window's frame and title bar, which are not known before it is first shown, so that the
// whole window (not only its inside) fits the screen.
constexpr QSize kFrameAllowance(16, 40);
} // namespace

BrookQValeApp::BrookQValeApp(PreferenceStore &prefs, const Platform &platform, QWidget *parent)
    : QWidget(parent),
      m_prefs(prefs),
      m_state(new BrookQValeAppState(prefs, platform, this)),
      m_router(new Router(this))
{
    Icons::ensureResources();
    setObjectName(QStringLiteral("brookQValeApp"));
    setWindowTitle(QStringLiteral("BrookQVale"));
    setWindowIcon(QIcon(QStringLiteral(":/assets/brookqvale-icon-512.png")));
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setMinimumSize(360, 560);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_router);
    m_state->setRouter(m_router);
    // Where a saved file went is told over the page that saved it (the save dialog held the
    // window until then), and goes with that page.
    if (platform.share)
        platform.share->setSavedNotice(
            [router = QPointer<Router>(m_router), launcher = platform.urlLauncher](const QString &path) {
                if (router && router->currentPage())
                    SnackBar::showSaved(router->currentPage(), path, launcher);
            });
    // The writes have all been answered (or failed) while the user was asked whether to close:
    // there is nothing left to wait for, and what became of the save stands on the page, the
    // receipt printing, for the user to see before closing again. Heard from the event loop, once
    // the request's caller has taken its reply.
    connect(
        WritesInFlight::instance(), &WritesInFlight::settled, this,
        [this] {
            if (m_closeQuestion && m_closeQuestion->isOpen() && WritesInFlight::count() == 0)
                m_closeQuestion->done(0);
        },
        Qt::QueuedConnection);
}

void BrookQValeApp::start()
{
    registerAppRoutes(*m_router, *m_state);
    m_router->start(QStringLiteral("/splash"));
    m_state->loadSession();
}

QSize BrookQValeApp::fittedSize(std::optional<QSize> saved, const QRect &availableArea)
{
    const QSize wanted = saved && saved->isValid() ? *saved : kFirstSize;
    const QSize room = (availableArea.size() - kFrameAllowance).expandedTo(QSize(360, 560));
    return wanted.boundedTo(room).expandedTo(QSize(360, 560));
}

void BrookQValeApp::placeOn(const QRect &availableArea)
{
    std::optional<QSize> saved;
    const std::optional<qint64> width = m_prefs.getInt(widthKey);
    const std::optional<qint64> height = m_prefs.getInt(heightKey);
    if (width && height)
        saved = QSize(int(*width), int(*height));
    const QSize size = fittedSize(saved, availableArea);
    resize(size);
    move(availableArea.center() - QPoint(size.width() / 2, size.height() / 2));
}

void BrookQValeApp::closeEvent(QCloseEvent *event)
{
    // A save on its way may be stored already although its reply has not come: closed now, the
    // client would never learn what became of it (the receipt unprinted, the bill made again).
    const bool closeAnyway = std::exchange(m_closeAnyway, false);
    if (WritesInFlight::count() > 0 && !closeAnyway) {
        event->ignore();
        askBeforeClosing();
        return;
    }
    // A maximised window is remembered at the size it comes back to.
    const QSize size = (isMaximized() || isFullScreen()) ? normalGeometry().size() : this->size();
    if (size.isValid()) {
        m_prefs.setInt(widthKey, size.width());
        m_prefs.setInt(heightKey, size.height());
        m_prefs.sync();
    }
    QWidget::closeEvent(event);
}

void BrookQValeApp::askBeforeClosing()
{
    // One question however often the window is asked to close meanwhile.
    if (m_closeQuestion && m_closeQuestion->isOpen()) {
        m_closeQuestion->raise();
        return;
    }
    auto *question = new OverlayDialog(this, QStringLiteral("A save is on its way"), QStringLiteral("cloud_upload"));
    question->setObjectName(QStringLiteral("closeWhileSavingDialog"));
    question->addText(QStringLiteral("A save is on its way to the server and may already be stored. Wait for its "
                                     "reply, or close anyway and check whether it was stored before saving it again."));
    // Waiting comes first, where the focus starts; Escape keeps the window open as it does.
    question->addCloseButton(QStringLiteral("Wait"), 0, OverlayDialog::Outlined);
    question->addCloseButton(QStringLiteral("Close Anyway"), 1, OverlayDialog::Filled);
    m_closeQuestion = question;
    connect(question, &WindowOverlay::finished, this, [this](int answer) {
        if (answer != 1)
            return;
        m_closeAnyway = true;
        close();
    });
    question->present();
}
