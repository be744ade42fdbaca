#pragma once

#include "app/app_state.h"
#include "core/models/session.h"
#include "core/platform/preference_store.h"
#include "fake_platform.h"
#include "sync_wait.h"

#include <QDateTime>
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

inline Session admin() { return session({}, QStringLiteral("Admin")); }

inline Session expired(Session s)
{
    s.accessTokenExpiresUtc = DateTime(QDateTime::currentDateTimeUtc().addSecs(-60));
    return s;
}

// A root state over in-memory stores; signedIn() stores a session and restores it as a start would.
struct Root
{
    std::shared_ptr<MemoryPreferenceStore> prefs = std::make_shared<MemoryPreferenceStore>();
    FakePlatform fakes;
    std::unique_ptr<BrookQValeAppState> state;

    Root()
    {
        state = std::make_unique<BrookQValeAppState>(*prefs, fakes.platform());
        state->setMinimumSplashMs(0);
    }

    void signedIn(const Session &s, const QString &baseUrl = QStringLiteral("http://127.0.0.1:1"))
    {
        syncWait(state->writeStoredSession(s));
        prefs->setString(BrookQValeAppState::baseUrlKey(), baseUrl);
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
        return v.contains(BrookQValeAppState::tokenKey()) ? std::optional<QString>(v.value(BrookQValeAppState::tokenKey()))
                                                          : std::nullopt;
    }
};

} // namespace apptest
