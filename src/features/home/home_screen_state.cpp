#include "features/home/home_screen_state.h"

#include "core/base/app_error.h"
#include "core/platform/preference_store.h"
#include "core/services/workspace_prefs.h"
#include "core/utils/session_guard.h"

#include <QPointer>

HomeScreenState::HomeScreenState(PosApi api, Session session, HomeCallbacks callbacks, PreferenceStore *store,
                                 QObject *parent)
    : QObject(parent),
      m_api(std::move(api)),
      m_session(std::move(session)),
      m_callbacks(std::move(callbacks)),
      m_store(store)
{}

PreferenceStore *HomeScreenState::store() const
{
    return m_store ? m_store : &PreferenceStore::instance();
}

void HomeScreenState::setNavIndex(int index)
{
    if (m_navIndex == index)
        return;
    m_navIndex = index;
    emit changed();
}

void HomeScreenState::clearPendingResetCount()
{
    m_pendingResetCount = 0;
    emit changed();
}

bool HomeScreenState::showWidget(const QString &key) const
{
    return m_session.dashboardWidgets.isEmpty() || m_session.dashboardWidgets.contains(key);
}

QCoro::Task<> HomeScreenState::load()
{
    QPointer<HomeScreenState> self(this);
    // A branch switch during a load starts a newer one; only the newest reply may land, so the
    // figures of the old branch never overwrite those of the new.
    const int serial = ++m_loadSerial;
    m_loading = true;
    m_error.reset();
    emit changed();

    const PosApi api = m_api;
    const Session session = m_session;
    std::optional<DashboardData> data;
    QString failure;
    bool expired = false;
    try {
        data = co_await api.dashboard(session);
    } catch (const std::exception &e) {
        failure = errorText(std::current_exception());
        expired = isSessionExpired(e);
    }
    if (!self || serial != m_loadSerial)
        co_return;
    if (!data) {
        if (expired) {
            // Sign-out leads away to the sign-in screen; the state stays as it is.
            if (const auto logout = m_callbacks.onLogout)
                logout();
            co_return;
        }
        m_error = failure;
        m_loading = false;
        emit changed();
        co_return;
    }
    m_dashboard = std::move(data);
    m_lastGoodLoad = QTime::currentTime();
    m_loading = false;
    emit changed();
    if (permissions().resetRequests)
        loadPendingResetCount(serial);
}

QCoro::Task<> HomeScreenState::loadPendingResetCount(int serial)
{
    QPointer<HomeScreenState> self(this);
    const PosApi api = m_api;
    const Session session = m_session;
    qint64 count = 0;
    try {
        count = co_await api.pendingResetCount(session.companyId, session.email);
    } catch (...) {
        co_return; // the bell keeps the last known count
    }
    if (!self || serial != m_loadSerial)
        co_return;
    m_pendingResetCount = int(count);
    emit changed();
}

QList<HomeShortcut> HomeScreenState::shortcutCatalog() const
{
    return HomeShortcuts::catalog(permissions(), m_callbacks);
}

QStringList HomeScreenState::defaultShortcutIds() const
{
    return WorkspacePrefs::defaultHomeShortcutIds(m_session);
}

void HomeScreenState::loadShortcuts()
{
    const QStringList stored = WorkspacePrefs::loadHomeShortcutIds(m_session, store());
    const HomeShortcuts::Loaded loaded = HomeShortcuts::load(stored, defaultShortcutIds(), shortcutCatalog());
    m_shortcutIds = loaded.ids;
    emit changed();
    // The first load for a company, branch and user stores the role's defaults; a stored list
    // is never rewritten here, so ids the role lost come back when it is offered them again.
    if (loaded.storeThem)
        WorkspacePrefs::saveHomeShortcutIds(m_session, loaded.ids, store());
}

QList<HomeMenuItem> HomeScreenState::pinnedShortcuts() const
{
    return HomeShortcuts::pinnedItems(m_shortcutIds, defaultShortcutIds(), shortcutCatalog());
}

void HomeScreenState::saveShortcuts(const QStringList &working)
{
    const QStringList ids = HomeShortcuts::toSave(working, defaultShortcutIds(), shortcutCatalog());
    WorkspacePrefs::saveHomeShortcutIds(m_session, ids, store());
    m_shortcutIds = ids;
    emit changed();
}

void HomeScreenState::setSession(const Session &session)
{
    const bool reload = session.branchId != m_session.branchId || session.userId != m_session.userId;
    m_session = session;
    if (reload) {
        load();
        loadShortcuts();
    } else {
        emit changed();
    }
}
