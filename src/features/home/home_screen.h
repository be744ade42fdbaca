#pragma once

#include "core/api/pos_api.h"
#include "core/models/dashboard_models.h"
#include "core/platform/platform.h"
#include "core/services/role_permissions.h"
#include "features/home/home_callbacks.h"
#include "features/home/home_shortcuts.h"

#include <QCoroTask>
#include <QPointer>
#include <QTime>
#include <QWidget>
#include <optional>

class PreferenceStore;
class QToolButton;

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
    int m_loadSerial = 0;   // the newest dashboard load; replies of older ones are dropped
};

// The workspace a signed-in user lands on ("/home"): the dashboard of the current company and
// branch, pinned shortcuts, the Report place, feature search, voice search and barcode scan,
// the More sheet, the branch switcher and the user menu. A navigation rail from 900 logical
// pixels, a bottom navigation bar below; the tablet body from 600.
class HomeScreen : public QWidget
{
    Q_OBJECT
public:
    enum class Layout { Narrow, Wide, Desktop };

    HomeScreen(PosApi api, Session session, HomeCallbacks callbacks, Platform platform = {},
               QWidget *parent = nullptr, PreferenceStore *store = nullptr);

    HomeScreenState *state() const { return m_state; }
    void setSession(const Session &session);

    // "02:05 PM": the hour on the 12-hour clock, two digits each.
    static QString lastSyncText(const QTime &time);

    // The actions of the screen, as its controls run them.
    void onNavTap(int index);
    void openSearch();
    void openSearchWithQuery(const QString &query);
    void openVoiceSearch();
    void openBarcodeScanner();
    void showMoreSheet();
    void openBranchSwitcher();
    void showShortcutManager();
    void showUserMenu();
    // Asks "Sign out of <company>?" (Cancel first, and focused) and signs out on "Sign out".
    void askToSignOut();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    QWidget *buildDesktopShell(QWidget *body);
    QWidget *buildNarrow();
    QWidget *buildContent(bool desktop, bool wide);
    QWidget *buildBody(bool desktop, bool wide);
    QWidget *buildError();
    QWidget *buildOfflineStrip(QWidget *parent);
    QWidget *buildAppBar();
    QWidget *buildBottomNav();
    QWidget *buildBell(QWidget *parent);
    QWidget *buildAvatar(QWidget *parent, int size);
    QWidget *appIcon(QWidget *parent, int size);
    void onBellTap();
    void todo(const QString &label);
    void openPosSettings();
    // Pages without a location go on the router when there is one, else over this screen.
    void pushPage(QWidget *page);
    void closePage(QWidget *page);
    HomeCallbacks sheetCallbacks();
    static Layout layoutFor(int width);

    HomeScreenState *m_state;
    Platform m_platform;
    Layout m_layout = Layout::Narrow;
    QPointer<QWidget> m_frame;
    bool m_updateCheckStarted = false;
    // A voucher was saved while this screen was out of sight: its figures are from before.
    bool m_booksStale = false;
};
