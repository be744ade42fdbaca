#pragma once

#include "core/platform/app_config.h"
#include "app/app_state.h"
#include "closed_port.h"
#include "core/models/session.h"
#include "core/platform/preference_store.h"
#include "fake_platform.h"
#include "sync_wait.h"

#include <QDateTime>
#include <QtTest>
#include <memory>

// Sessions and root states for the app-shell tests.
namespace apptest {

inline Session session(const QStringList &permissions = {}, const QString &role = QStringLiteral("User"))
{
    Session s;
    s.userId = QStringLiteral("7");
    s.userName = QStringLiteral("Asha");
    s.email = QStringLiteral("asha@vale.example");
    s.companyId = 3;
    s.companyName = QStringLiteral("Vale Traders");
    s.branchId = 1;
    s.branchName = QStringLiteral("Main");
    s.branchPhone = QStringLiteral("111");
    s.billHeading1 = QStringLiteral("Vale Traders Main");
    s.pageFooter = QStringLiteral("Thank you");
    s.role = role;
    s.permissions = permissions;
    s.accessToken = QStringLiteral("token-abc");
    s.accessTokenExpiresUtc = DateTime(QDateTime::currentDateTimeUtc().addDays(1));
    SessionBranchAccess main;
    main.branchId = 1;
    main.branchName = QStringLiteral("Main");
    main.branchPhone = QStringLiteral("111");
    main.billHeading1 = QStringLiteral("Vale Traders Main");
    main.pageFooter = QStringLiteral("Thank you");
    main.isCurrent = true;
    SessionBranchAccess north;
    north.branchId = 2;
    north.branchName = QStringLiteral("North");
    north.branchPhone = QStringLiteral("222");
    north.billHeading1 = QStringLiteral("Vale Traders North");
    north.billHeading2 = QStringLiteral("Station Road");
    north.pageHeading = QStringLiteral("North Invoice");
    north.saleOrderHeading = QStringLiteral("North Order");
    north.pageFooter = QStringLiteral("Visit again");
    north.pageFooter2 = QStringLiteral("North footer 2");
    s.branches = {main, north};
    return s;
}

inline Session admin()
{
    return session({}, QStringLiteral("Admin"));
}

inline Session expired(Session s)
{
    s.accessTokenExpiresUtc = DateTime(QDateTime::currentDateTimeUtc().addSecs(-60));
    return s;
}

// A root state over in-memory stores; signedIn() stores a session and restores it as a start would.
//
// The app points at a local port where nothing listens (stored as a previous sign-in would have
// left it), never at the built-in server address: whatever happens to listen there (the demo
// server, another service) must not decide a test. A test that means the built-in address calls
// allowBuiltInServer(); any other test whose app takes it up fails.
struct Root
{
    std::shared_ptr<MemoryPreferenceStore> prefs = std::make_shared<MemoryPreferenceStore>();
    FakePlatform fakes;
    std::unique_ptr<BrookQValeAppState> state;
    const QString serverUrl = closedServerUrl();
    bool builtInServerAllowed = false;

    Root()
    {
        prefs->setString(BrookQValeAppState::baseUrlKey(), serverUrl);
        state = std::make_unique<BrookQValeAppState>(*prefs, fakes.platform());
        state->setMinimumSplashMs(0);
        QObject::connect(state.get(), &BrookQValeAppState::stateChanged, state.get(), [this] { checkServer(); });
    }

    void allowBuiltInServer() { builtInServerAllowed = true; }
    void checkServer() const
    {
        if (!builtInServerAllowed && !state->isLoading() && state->baseUrl() == AppConfig::defaultServerAddress())
            QTest::qFail("the app under test took up the built-in server address; point it at a FakePosServer or "
                         "at closedServerUrl()",
                         __FILE__, __LINE__);
    }

    // Signed in against the given server (a FakePosServer's address).
    void signedIn(const Session &s, const QString &baseUrl)
    {
        prefs->setString(BrookQValeAppState::baseUrlKey(), baseUrl);
        signedIn(s);
    }
    void signedIn(const Session &s)
    {
        syncWait(state->writeStoredSession(s));
        syncWait(state->loadSession());
    }
    // The stored preference as JSON (null when absent).
    Json storedSession() const
    {
        const auto text = prefs->getString(BrookQValeAppState::sessionKey());
        return text ? Json::parse(text->toStdString()) : Json();
    }
    std::optional<QString> storedToken() const
    {
        const auto &v = fakes.secrets->values;
        return v.contains(BrookQValeAppState::tokenKey())
            ? std::optional<QString>(v.value(BrookQValeAppState::tokenKey()))
            : std::nullopt;
    }
};

} // namespace apptest
