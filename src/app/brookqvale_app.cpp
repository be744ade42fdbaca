#include "app/brookqvale_app.h"

#include "app/app_routes.h"
#include "app/app_state.h"
#include "nav/router.h"
#include "shared/widgets/icons.h"

#include <QLocale>
#include <QVBoxLayout>

BrookQValeApp::BrookQValeApp(PreferenceStore &prefs, const Platform &platform, QWidget *parent)
    : QWidget(parent), m_state(new BrookQValeAppState(prefs, platform, this)), m_router(new Router(this))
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
}

void BrookQValeApp::start()
{
    registerAppRoutes(*m_router, *m_state);
    m_router->start(QStringLiteral("/splash"));
    m_state->loadSession();
}
