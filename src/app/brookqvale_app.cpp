#include "app/brookqvale_app.h"

#include "app/app_routes.h"
#include "app/app_state.h"
#include "core/api/writes_in_flight.h"
#include "core/platform/preference_store.h"
#include "nav/router.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/window_overlay.h"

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
    // Typed work is left only as Escape leaves it: asked about first.
    if (!closeAnyway && !leaveAsEscapeDoes()) {
        event->ignore();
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
    // Named for what is on its way: a save, else a password change (a sign-in is not waited for).
    const bool saving = WritesInFlight::count(WritesInFlight::Kind::save) > 0;
    auto *question = new OverlayDialog(this,
                                       saving ? QStringLiteral("A save is on its way")
                                              : QStringLiteral("A password change is on its way"),
                                       QStringLiteral("cloud_upload"));
    question->setObjectName(QStringLiteral("closeWhileSavingDialog"));
    question->addText(saving ? QStringLiteral("A save is on its way to the server and may already be stored. Wait "
                                              "for its reply, or close anyway and check whether it was stored "
                                              "before saving it again.")
                             : QStringLiteral("A password change is on its way to the server and may already be "
                                              "made. Wait for its reply, or close anyway and, when you next sign in, "
                                              "try the new password if the old one is refused."));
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

bool BrookQValeApp::leaveAsEscapeDoes()
{
    // One question however often the window is asked to close meanwhile.
    if (m_leaveQuestion && m_leaveQuestion->isOpen()) {
        m_leaveQuestion->raise();
        return false;
    }
    // Enough for any stack of pages and sheets; a way back that goes round in circles ends here.
    constexpr int kMostSteps = 64;
    for (int step = 0; step < kMostSteps; ++step) {
        // What this step leaves: the topmost sheet or dialog, else the current page.
        QPointer<WindowOverlay> overlay = WindowOverlay::topmost(this);
        QPointer<QWidget> page = m_router->currentPage();
        const auto stays = [this, overlay, page, onOverlay = !overlay.isNull()] {
            return onOverlay ? overlay && overlay->isOpen() : page && m_router->currentPage() == page;
        };
        if (!m_router->stepBack())
            return true;
        if (!stays())
            continue;
        WindowOverlay *question = WindowOverlay::topmost(this);
        // Left in place without a question (a dialog that takes no Escape): nothing is asked,
        // as Escape asks nothing there.
        if (!question || question == overlay)
            return true;
        m_leaveQuestion = question;
        // Heard after the page or sheet has taken the answer (it hears it queued as well).
        connect(
            question, &WindowOverlay::finished, this,
            [this, stays] {
                if (!stays())
                    close();
            },
            Qt::QueuedConnection);
        return false;
    }
    return true;
}
