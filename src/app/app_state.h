#pragma once

#include "core/utils/route_location.h"
#include "core/models/session.h"
#include "core/models/settings_models.h"
#include "core/platform/platform.h"

#include <QObject>
#include <QPointer>
#include <QCoroTask>
#include <functional>
#include <optional>

class PreferenceStore;
class Router;

// The root state of the application: it owns the only Session and the server address, restores
// both at start while the splash shows, saves them after sign-in, replaces the session (password
// change, branch switch, branch settings) and clears it at sign-out. It also holds the redirect
// guard through which every location passes.
//
// The "session" preference holds Session::toJson with an empty "accessToken"; the token itself
// lives in the secret store under tokenKey(), written, read and removed together with it.
class BrookQValeAppState : public QObject
{
    Q_OBJECT
public:
    static QString sessionKey() { return QStringLiteral("session"); }
    static QString baseUrlKey() { return QStringLiteral("baseUrl"); }
    static QString tokenKey() { return QStringLiteral("brookqvale.accessToken"); }

    BrookQValeAppState(PreferenceStore &prefs, Platform platform, QObject *parent = nullptr);

    const std::optional<Session> &session() const { return m_session; }
    QString baseUrl() const { return m_baseUrl; }
    bool isLoading() const { return m_loading; }
    const Platform &platform() const { return m_platform; }

    // The router that the guard and the refreshes act on (made and owned by the window). The
    // router is a widget, so these two live in app_state_router.cpp, outside the states library.
    void setRouter(Router *router);
    Router *router() const;
    // How long the splash stays at least (2 s; tests shorten it).
    void setMinimumSplashMs(int ms) { m_minimumSplashMs = ms; }
    // How long sign-in waits for the secret store to keep the token (30 s: a keyring prompt
    // waits for the user; tests shorten it).
    void setSecretStoreTimeoutMs(int ms) { m_secretStoreTimeoutMs = ms; }
    // True while the signed-in session lives in memory only, because the secret store could
    // not keep its token: nothing of it is stored, and the next start shows the sign-in screen.
    bool isSessionInMemoryOnly() const { return m_sessionInMemoryOnly; }
    static QString inMemoryOnlyNotice()
    {
        return QStringLiteral("Signed in for this session only: this computer has no unlocked keyring, "
                              "so you will be asked to sign in again next time.");
    }

    // The redirect hook: the location to show instead of this one, or none to let it stand.
    std::optional<QString> redirect(const RouteLocation &location) const;
    static std::optional<QString> guard(const RouteLocation &location, bool loading,
                                        const std::optional<Session> &session);
    // Locations kept for users who hold at least one administrator right.
    static bool isAdminOnlyRoute(const RouteLocation &location);

    // Restores the session and the server address at start. Never fails: a saved session that
    // cannot be read counts as none (and is removed), and loading always ends.
    QCoro::Task<> loadSession();
    // The sign-in screen's signed-in callback: stores both, then re-evaluates the location. When
    // the secret store fails or does not answer in time, the session is kept in memory only (see
    // isSessionInMemoryOnly()); the server address is stored either way.
    QCoro::Task<> saveSession(Session session, QString address);
    // Clears the session and the token, also when removing the stored copy fails (the error is
    // raised afterwards), and re-evaluates the location.
    QCoro::Task<> logout();
    // After a successful password change: the same session without the temporary-password flag.
    QCoro::Task<> updateSessionDefaultPwd();
    // Moves the session to another branch of its list.
    QCoro::Task<> switchBranch(SessionBranchAccess branch);
    // Merges a saved branch master record into the session.
    QCoro::Task<> applyBranchSettings(BranchSettings settings);

    // The stored copy: written token first, then the preference; removed preference first.
    QCoro::Task<> writeStoredSession(const Session &session);
    QCoro::Task<> removeStoredSession();

signals:
    // After every state update (session, server address or loading); the shown screens that
    // depend on the session take the new one from session().
    void stateChanged();

private:
    struct StoredSession
    {
        Session session;
        bool tokenInClearText = false;
    };
    // Decodes the preference text and joins the secret token; raises on anything unreadable.
    QCoro::Task<StoredSession> readStoredSession(const QString &text);
    // Stores a changed session, unless this run keeps it in memory only.
    QCoro::Task<> persist(const Session &session);
    void replaceSession(std::optional<Session> session);
    void refreshRouter();

    PreferenceStore &m_prefs;
    Platform m_platform;
    std::optional<Session> m_session;
    QString m_baseUrl;
    bool m_loading = true;
    int m_minimumSplashMs = 2000;
    int m_secretStoreTimeoutMs = 30000;
    bool m_sessionInMemoryOnly = false;
    QPointer<QObject> m_router;
    std::function<void()> m_refreshRouter; // runs the router's redirect hook again, while it lives
};
