#pragma once

#include "core/api/pos_api.h"
#include "core/models/dashboard_models.h"
#include "core/platform/platform.h"
#include "core/services/role_permissions.h"
#include "features/home/home_callbacks.h"
#include "features/home/home_screen_state.h"
#include "features/home/home_shortcuts.h"

#include <QCoroTask>
#include <QPointer>
#include <QTime>
#include <QWidget>
#include <optional>

class PreferenceStore;
class QToolButton;

// The workspace a signed-in user lands on ("/home"): the dashboard of the current company and
// branch, pinned shortcuts, the Report place, feature search, voice search and barcode scan,
// the More sheet, the branch switcher and the user menu. A navigation rail from 900 logical
// pixels, a bottom navigation bar below; the tablet body from 600.
class HomeScreen : public QWidget
{
    Q_OBJECT
public:
    enum class Layout { Narrow, Wide, Desktop };

    HomeScreen(PosApi api, Session session, HomeCallbacks callbacks, Platform platform = {}, QWidget *parent = nullptr,
               PreferenceStore *store = nullptr);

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
