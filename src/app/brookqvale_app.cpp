#include "app/brookqvale_app.h"

#include "app/app_routes.h"
#include "app/app_state.h"
#include "core/platform/preference_store.h"
#include "nav/router.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/snack_bar.h"

#include <QCloseEvent>
#include <QLocale>
#include <QPointer>
#include <QVBoxLayout>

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
    // A maximised window is remembered at the size it comes back to.
    const QSize size = (isMaximized() || isFullScreen()) ? normalGeometry().size() : this->size();
    if (size.isValid()) {
        m_prefs.setInt(widthKey, size.width());
        m_prefs.setInt(heightKey, size.height());
        m_prefs.sync();
    }
    QWidget::closeEvent(event);
}
