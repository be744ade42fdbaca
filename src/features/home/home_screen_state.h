#pragma once

#include "core/api/pos_api.h"
#include "core/models/dashboard_models.h"
#include "core/models/session.h"
#include "core/services/role_permissions.h"
#include "features/home/home_callbacks.h"
#include "features/home/home_shortcuts.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QTime>
#include <optional>

class PreferenceStore;

// The home screen's data and the requests that fill it, apart from its pixels.
class HomeScreenState : public QObject
{
    Q_OBJECT
public:
    HomeScreenState(PosApi api, Session session, HomeCallbacks callbacks, PreferenceStore *store = nullptr,
                    QObject *parent = nullptr);

    const PosApi &api() const { return m_api; }
    const Session &session() const { return m_session; }
    const HomeCallbacks &callbacks() const { return m_callbacks; }

    const std::optional<DashboardData> &dashboard() const { return m_dashboard; }
    bool isLoading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }
    // When the figures on show were loaded: the last load that succeeded, none before the first.
    const std::optional<QTime> &lastGoodLoad() const { return m_lastGoodLoad; }
    // 0 (Home) or 3 (Report); the other places act without being selected.
    int navIndex() const { return m_navIndex; }
    void setNavIndex(int index);
    int pendingResetCount() const { return m_pendingResetCount; }
    void clearPendingResetCount();
    const QStringList &shortcutIds() const { return m_shortcutIds; }

    RolePermissions permissions() const { return RolePermissions::fromSession(m_session); }
    QString roleLabel() const { return m_session.role; }
    bool canSwitchBranches() const { return permissions().branchCompare && m_session.branches.size() >= 2; }
    // A dashboard block shows when the session names no blocks, or names this one exactly.
    bool showWidget(const QString &key) const;

    // Loads the dashboard; only the newest of overlapping loads is applied.
    QCoro::Task<> load();
    void loadShortcuts();
    QList<HomeShortcut> shortcutCatalog() const;
    QStringList defaultShortcutIds() const;
    QList<HomeMenuItem> pinnedShortcuts() const;
    // Stores the manager's list (the defaults when it is empty) and pins it. A store failure
    // raises and leaves the pinned list as it was.
    void saveShortcuts(const QStringList &working);

    // The root state replaced the session: a change of branch or user reloads the dashboard and
    // the shortcuts; anything else only redraws.
    void setSession(const Session &session);

signals:
    void changed();

private:
    QCoro::Task<> loadPendingResetCount(int serial);
    PreferenceStore *store() const;

    PosApi m_api;
    Session m_session;
    HomeCallbacks m_callbacks;
    PreferenceStore *m_store;
    std::optional<DashboardData> m_dashboard;
    bool m_loading = true;
    std::optional<QString> m_error;
    std::optional<QTime> m_lastGoodLoad;
    int m_navIndex = 0;
    int m_pendingResetCount = 0;
    QStringList m_shortcutIds;
    int m_loadSerial = 0; // the newest dashboard load; replies of older ones are dropped
};
