/*
 * Tests how BrookQValeAppState restores, stores, clears and changes the signed-in session, checked
 * through the in-memory preferences, the fake secret store, PosApi's access token and where the
 * router ends up. Started builds a Root, hands the state the router, registers the route table and
 * starts on "/splash", as the application does. Most tests write a stored session, or raw
 * preference text, before calling load(), which waits for loadSession to finish. Failures are
 * produced by switching the fake secret store's failReads, failWrites or failRemoves flags before
 * the call under test.
 */
#include "app/app_routes.h"
#include "core/platform/app_config.h"
#include "app_test_support.h"
#include "core/api/pos_api.h"
#include "features/auth/login_screen.h"

#include <QtTest>

using apptest::Root;

namespace {

// A root with the route table, started on "/splash" as the application starts.
struct Started
{
    Root root;
    Router router;
    Started()
    {
        // The state is given the router before the start, so that a finished load can move it, as
        // the "/home" and "/login" checks below rely on.
        root.state->setRouter(&router);
        registerAppRoutes(router, *root.state);
        router.start(QStringLiteral("/splash"));
    }
    // Blocks until loadSession completes; a test must write what it wants restored before calling
    // this, since loading reads the stores once.
    void load() { syncWait(root.state->loadSession()); }
};

// The secret-store key the token lives under, used to seed the fake store directly.
QString tokenKey()
{
    return BrookQValeAppState::tokenKey();
}

} // namespace

class TestAppSession : public QObject
{
    Q_OBJECT

private slots:
    // PosApi's access token is shared across tests, so each starts with it empty and can check
    // whether the session set or cleared it.
    void init() { PosApi::setAccessToken(QString()); }

    // A stored session is restored as written: the state loads until load() runs, then holds the
    // session, keeps the Root's closed-port address, hands the token to PosApi and leaves the
    // splash for "/home".
    void restoresTheSavedSession()
    {
        Started app;
        const Session saved = apptest::session({QStringLiteral("accounting")});
        syncWait(app.root.state->writeStoredSession(saved));

        QVERIFY(app.root.state->isLoading());
        app.load();
        QVERIFY(!app.root.state->isLoading());
        QCOMPARE(app.root.state->session(), std::optional<Session>(saved));
        QCOMPARE(app.root.state->baseUrl(), app.root.serverUrl);
        QCOMPARE(PosApi::accessToken(), QStringLiteral("token-abc"));
        QCOMPARE(app.router.location(), QStringLiteral("/home"));
    }

    // A temporary password leads to "/change-password", and a push to "/home" is refused there:
    // the stack still holds that one page.
    void temporaryPasswordLeadsToTheChange()
    {
        Started app;
        Session saved = apptest::session();
        saved.isDefaultPassword = true;
        syncWait(app.root.state->writeStoredSession(saved));
        app.load();
        QCOMPARE(app.router.location(), QStringLiteral("/change-password"));
        app.router.push(QStringLiteral("/home"));
        QCOMPARE(app.router.stackLocations(), QStringList{"/change-password"});
    }

    void dropsAnExpiredSession()
    {
        Started app;
        syncWait(app.root.state->writeStoredSession(apptest::expired(apptest::session())));
        // The base URL is overwritten after the Root stored its own, so the test can see this
        // address survive the drop and reach the sign-in screen.
        app.root.prefs->setString(QStringLiteral("baseUrl"), QStringLiteral("http://shop.example:9000"));
        PosApi::setAccessToken(QStringLiteral("left over"));
        // An expired token drops the stored session and the secret, and clears even a token PosApi
        // held beforehand, while the server address stays.
        app.load();
        QCOMPARE(app.root.state->session(), std::nullopt);
        QVERIFY(!app.root.prefs->contains(QStringLiteral("session")));
        QCOMPARE(app.root.storedToken(), std::nullopt);
        QCOMPARE(app.root.prefs->getString(QStringLiteral("baseUrl")),
                 std::optional<QString>(QStringLiteral("http://shop.example:9000")));
        QCOMPARE(PosApi::accessToken(), QString());
        QCOMPARE(app.router.location(), QStringLiteral("/login"));
        // The sign-in screen offers the stored server.
        auto *login = qobject_cast<LoginScreen *>(app.router.currentPage());
        QVERIFY(login);
        QCOMPARE(login->serverUrl(), QStringLiteral("http://shop.example:9000"));
    }

    void startsWithTheBuiltInServer()
    {
        // Nothing is sent from the sign-in screen until the user signs in, so this app may hold
        // the built-in address.
        Started app;
        // Called before load(), since Root::checkServer runs on each stateChanged and would fail
        // the test as soon as the state takes the default address.
        app.root.allowBuiltInServer();
        app.root.prefs->remove(BrookQValeAppState::baseUrlKey());
        app.load();
        QCOMPARE(app.root.state->baseUrl(), AppConfig::defaultServerAddress());
        QCOMPARE(app.router.location(), QStringLiteral("/login"));
    }

    // Whatever listens on the built-in address (the demo server, another service) must not
    // decide a test: an app built by a test sends its requests where the test says.
    void aTestBuiltAppNeverUsesTheBuiltInServer()
    {
        Started app;
        // Root stored closedServerUrl() under the base URL key in its constructor, so the restored
        // session keeps that address, and the API built from a route context uses it too.
        QVERIFY(app.root.serverUrl != AppConfig::defaultServerAddress());
        syncWait(app.root.state->writeStoredSession(apptest::session()));
        app.load();
        QCOMPARE(app.router.location(), QStringLiteral("/home"));
        QVERIFY2(app.root.state->baseUrl() != AppConfig::defaultServerAddress(),
                 "a test-built app would send its requests to the built-in server address");
        QCOMPARE(AppRouteContext(app.root.state.get(), &app.router).api().baseUrl(), app.root.serverUrl);
    }

    void theSplashStaysWhileLoading()
    {
        Started app;
        const int minimumMs = 500;
        // Set after Root's constructor set zero, so this load must keep the splash for at least
        // 500 ms.
        app.root.state->setMinimumSplashMs(minimumMs);
        syncWait(app.root.state->writeStoredSession(apptest::session()));
        bool done = false;
        qint64 shownMs = 0;
        QElapsedTimer clock;
        // run lives until the end of the test, past QTRY_VERIFY, so the coroutine's by-reference
        // captures stay valid while it runs.
        auto run = [&]() -> QCoro::Task<> {
            co_await app.root.state->loadSession();
            shownMs = clock.elapsed();
            done = true;
        };
        clock.start();
        auto running = run();
        QVERIFY(app.root.state->isLoading());
        // While loading, a move to "/home" is held back: the router stays on "/splash" until the
        // session has loaded, then arrives at "/home".
        app.router.go(QStringLiteral("/home"));
        QCOMPARE(app.router.location(), QStringLiteral("/splash"));
        QTRY_VERIFY(done);
        QCOMPARE(app.router.location(), QStringLiteral("/home"));
        // Its full time, not a coarse timer's "about" (which may end up to 5 % early).
        QVERIFY2(shownMs >= minimumMs, qPrintable(QStringLiteral("the splash left after %1 ms").arg(shownMs)));
    }

    // Three rows hold preference text that does not read as a session; the fourth holds a
    // well-formed session whose token read from the secret store fails.
    void unreadableStoredSessions_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("failingRead");
        QTest::newRow("not json") << "{session" << false;
        QTest::newRow("not an object") << "[1, 2]" << false;
        // companyId is given as a string where the session expects a number.
        QTest::newRow("wrong field type") << R"({"companyId": "5", "accessToken": ""})" << false;
        QTest::newRow("secret store fails") << QString::fromStdString(apptest::session().toJson().dump()) << true;
    }

    void unreadableStoredSessions()
    {
        QFETCH(QString, stored);
        QFETCH(bool, failingRead);
        Started app;
        app.root.prefs->setString(QStringLiteral("session"), stored);
        // A token is in the secret store, so in the last row the failing read is the only fault.
        app.root.fakes.secrets->values.insert(tokenKey(), QStringLiteral("token-abc"));
        app.root.fakes.secrets->failReads = failingRead;
        // Each case ends loaded, with no session, the "session" preference removed and the sign-in
        // route.
        app.load();
        QVERIFY(!app.root.state->isLoading());
        QCOMPARE(app.root.state->session(), std::nullopt);
        QVERIFY(!app.root.prefs->contains(QStringLiteral("session")));
        QCOMPARE(app.router.location(), QStringLiteral("/login"));
    }

    // A stored session whose JSON still carries the token: load moves the token into the secret
    // store and rewrites the preference with an empty accessToken.
    void movesAClearTextTokenToTheSecretStore()
    {
        Started app;
        const Session old = apptest::session();
        app.root.prefs->setString(QStringLiteral("session"), QString::fromStdString(old.toJson().dump()));
        app.load();
        QCOMPARE(app.root.state->session(), std::optional<Session>(old));
        QCOMPARE(app.root.storedToken(), std::optional<QString>(QStringLiteral("token-abc")));
        QCOMPARE(app.root.storedSession()["accessToken"], Json(""));
        QCOMPARE(app.router.location(), QStringLiteral("/home"));
    }

    // A token that cannot be moved leaves the preferences anyway: the user signs in again next time.
    void aClearTextTokenThatCannotMoveIsRemoved()
    {
        Started app;
        const Session old = apptest::session();
        app.root.prefs->setString(QStringLiteral("session"), QString::fromStdString(old.toJson().dump()));
        // With secret writes failing the token cannot move, so the preference is removed and
        // nothing is stored, yet the session stays usable for this run only.
        app.root.fakes.secrets->failWrites = true;
        app.load();
        QVERIFY(!app.root.prefs->contains(QStringLiteral("session")));
        QCOMPARE(app.root.storedToken(), std::nullopt);
        QVERIFY(app.root.state->isSessionInMemoryOnly());
        QCOMPARE(app.root.state->session(), std::optional<Session>(old));
    }

    void signInStoresTheSessionWithoutItsToken()
    {
        Started app;
        app.load();
        Session s = apptest::session();
        // A path after the closed port makes the address differ from the Root's, so the checks
        // show the given address being taken up and stored.
        const QString address = closedServerUrl() + QStringLiteral("/shop");
        syncWait(app.root.state->saveSession(s, address));
        QCOMPARE(app.root.state->session(), std::optional<Session>(s));
        QCOMPARE(app.root.state->baseUrl(), address);
        QCOMPARE(app.root.prefs->getString(QStringLiteral("baseUrl")), std::optional<QString>(address));
        const Json stored = app.root.storedSession();
        QCOMPARE(stored["accessToken"], Json(""));
        QCOMPARE(stored["userName"], Json("Asha"));
        // The raw preference text is searched too, so the token appears nowhere in it, not just
        // outside the accessToken field.
        QVERIFY(!app.root.prefs->getString(QStringLiteral("session"))->contains(QStringLiteral("token-abc")));
        QCOMPARE(app.root.storedToken(), std::optional<QString>(QStringLiteral("token-abc")));
        QCOMPARE(PosApi::accessToken(), QStringLiteral("token-abc"));
        QCOMPARE(app.router.location(), QStringLiteral("/home"));

        // A token that is already past its time is kept as given, and the guard keeps "/login".
        syncWait(app.root.state->logout());
        // After the logout an expired session is still saved as given, and the route guard keeps
        // the router on "/login".
        syncWait(app.root.state->saveSession(apptest::expired(s), address));
        QVERIFY(app.root.state->session().has_value());
        QCOMPARE(app.router.location(), QStringLiteral("/login"));
    }

    // Without a usable secret store the signed-in session lasts for this run only: later changes
    // (here the password change) are not written anywhere either.
    void aFailingStoreKeepsTheSessionInMemory()
    {
        Started app;
        app.load();
        // Writes fail only after load(), so the restore is unaffected and only saveSession's write
        // of the token fails.
        app.root.fakes.secrets->failWrites = true;
        Session s = apptest::session();
        s.isDefaultPassword = true;
        syncWait(app.root.state->saveSession(s, QStringLiteral("http://x.example")));
        QVERIFY(app.root.state->isSessionInMemoryOnly());
        QCOMPARE(app.root.state->session(), std::optional<Session>(s));
        QCOMPARE(app.router.location(), QStringLiteral("/change-password"));
        QVERIFY(!app.root.prefs->contains(QStringLiteral("session")));
        // The server address is stored even though the session is not.
        QCOMPARE(app.root.prefs->getString(QStringLiteral("baseUrl")),
                 std::optional<QString>(QStringLiteral("http://x.example")));

        // Writes work again, yet the password change writes nothing: once in memory only, the
        // session stays so for the run.
        app.root.fakes.secrets->failWrites = false;
        syncWait(app.root.state->updateSessionDefaultPwd());
        QVERIFY(!app.root.state->session()->isDefaultPassword);
        QVERIFY(!app.root.prefs->contains(QStringLiteral("session")));
        QCOMPARE(app.root.storedToken(), std::nullopt);
    }

    void signOut()
    {
        Started app;
        syncWait(app.root.state->writeStoredSession(apptest::session()));
        app.load();
        // A second page is pushed so the check below shows the logout replacing the whole stack
        // with "/login".
        app.router.push(QStringLiteral("/pos"));
        syncWait(app.root.state->logout());
        QCOMPARE(app.root.state->session(), std::nullopt);
        QVERIFY(!app.root.prefs->contains(QStringLiteral("session")));
        QCOMPARE(app.root.storedToken(), std::nullopt);
        // Signing out keeps the server address for the next sign-in.
        QCOMPARE(app.root.prefs->getString(QStringLiteral("baseUrl")), std::optional<QString>(app.root.serverUrl));
        QCOMPARE(PosApi::accessToken(), QString());
        QCOMPARE(app.router.stackLocations(), QStringList{"/login"});
    }

    void signOutWhenTheStoreFails()
    {
        Started app;
        syncWait(app.root.state->writeStoredSession(apptest::session()));
        app.load();
        app.root.fakes.secrets->failRemoves = true;
        // A failing secret removal is reported as the logout's error, yet the session, PosApi's
        // token and the preference are still cleared and the router still reaches "/login".
        QCOMPARE(errorTextOf(app.root.state->logout()), QStringLiteral("Secret store unavailable"));
        QCOMPARE(app.root.state->session(), std::nullopt);
        QCOMPARE(PosApi::accessToken(), QString());
        QVERIFY(!app.root.prefs->contains(QStringLiteral("session")));
        QCOMPARE(app.router.location(), QStringLiteral("/login"));
    }

    void clearsTheTemporaryPasswordFlag()
    {
        Started app;
        Session s = apptest::session();
        s.isDefaultPassword = true;
        syncWait(app.root.state->writeStoredSession(s));
        app.load();
        // The flag is cleared both in memory and in the stored JSON, while the router stays where
        // it was.
        syncWait(app.root.state->updateSessionDefaultPwd());
        QVERIFY(!app.root.state->session()->isDefaultPassword);
        QCOMPARE(app.root.storedSession()["isDefaultPassword"], Json(false));
        // The caller leads on; the state does not move the router itself.
        QCOMPARE(app.router.location(), QStringLiteral("/change-password"));

        // A new start with the stored session goes home.
        Started again;
        // A second app gets a copy of the first one's session preference and secret values, as a
        // restart would find them.
        again.root.prefs->setString(QStringLiteral("session"), *app.root.prefs->getString(QStringLiteral("session")));
        again.root.fakes.secrets->values = app.root.fakes.secrets->values;
        again.load();
        QCOMPARE(again.router.location(), QStringLiteral("/home"));
    }

    void switchesBranch()
    {
        Started app;
        const Session before = apptest::session({QStringLiteral("banking")});
        syncWait(app.root.state->writeStoredSession(before));
        app.load();
        int updates = 0;
        // Connected after load() so that the count takes in only the signals the branch switches
        // emit.
        connect(app.root.state.get(), &BrookQValeAppState::stateChanged, this, [&] { ++updates; });

        // branches[1] is the North entry (id 2) built by apptest::session, whose heading and
        // footer fields all differ from Main's.
        syncWait(app.root.state->switchBranch(before.branches[1]));
        const Session &after = *app.root.state->session();
        QCOMPARE(after.branchId, 2);
        QCOMPARE(after.branchName, QStringLiteral("North"));
        QCOMPARE(after.branchPhone, QStringLiteral("222"));
        QCOMPARE(after.billHeading1, QStringLiteral("Vale Traders North"));
        QCOMPARE(after.billHeading2, QStringLiteral("Station Road"));
        QCOMPARE(after.pageHeading, QStringLiteral("North Invoice"));
        QCOMPARE(after.saleOrderHeading, QStringLiteral("North Order"));
        QCOMPARE(after.pageFooter, QStringLiteral("Visit again"));
        QCOMPARE(after.pageFooter2, QStringLiteral("North footer 2"));
        QVERIFY(!after.branches[0].isCurrent);
        QVERIFY(after.branches[1].isCurrent);
        QCOMPARE(after.branches[1].branchName, QStringLiteral("North"));
        QCOMPARE(after.accessToken, before.accessToken);
        QCOMPARE(after.accessTokenExpiresUtc, before.accessTokenExpiresUtc);
        QCOMPARE(after.role, before.role);
        QCOMPARE(after.permissions, before.permissions);
        QCOMPARE(after.userId, before.userId);
        // The switch copies North's fields into the session, moves the isCurrent mark, keeps the
        // token, role, permissions and user, emits stateChanged once and stores the session with
        // an empty token.
        QCOMPARE(updates, 1);
        QCOMPARE(app.root.storedSession()["branchId"], Json(2));
        QCOMPARE(app.root.storedSession()["accessToken"], Json(""));

        // The branch already current, or one without an id, changes and writes nothing.
        app.root.prefs->remove(QStringLiteral("session"));
        // With the preference removed beforehand, any write by these two calls would make it
        // reappear.
        syncWait(app.root.state->switchBranch(after.branches[1]));
        SessionBranchAccess none;
        none.branchId = 0;
        syncWait(app.root.state->switchBranch(none));
        QCOMPARE(updates, 1);
        QVERIFY(!app.root.prefs->contains(QStringLiteral("session")));
    }

    void mergesBranchSettings()
    {
        Started app;
        const Session before = apptest::session();
        syncWait(app.root.state->writeStoredSession(before));
        app.load();

        // The session's company is 3 (apptest::session), so these settings apply; the foreign case
        // below sets company 4 and is ignored.
        BranchSettings north = BranchSettings::forNewBranch(3);
        north.id = 2;
        north.branchName = QStringLiteral("North Hub");
        north.mobileNo = QStringLiteral("999");
        north.billHeading3 = QStringLiteral("GSTIN 29X");
        // North is not the current branch, so only its list entry changes: it takes the settings'
        // name, mobileNo as phone and billHeading3, and billHeading1, unset here, becomes empty.
        syncWait(app.root.state->applyBranchSettings(north));
        Session s = *app.root.state->session();
        QCOMPARE(s.branchName, QStringLiteral("Main")); // another branch: only its list entry changes
        QCOMPARE(s.branches[1].branchName, QStringLiteral("North Hub"));
        QCOMPARE(s.branches[1].branchPhone, QStringLiteral("999"));
        QCOMPARE(s.branches[1].billHeading3, QStringLiteral("GSTIN 29X"));
        QCOMPARE(s.branches[1].billHeading1, QString());
        QVERIFY(!s.branches[1].isCurrent);
        // Main's entry compares equal to the one it had before.
        QCOMPARE(s.branches[0], before.branches[0]);

        BranchSettings main = BranchSettings::forNewBranch(3);
        main.id = 1;
        main.branchName = QStringLiteral("Main Bazaar");
        main.mobileNo = QStringLiteral("555");
        main.billHeading1 = QStringLiteral("Vale Traders");
        main.pageFooter2 = QStringLiteral("No returns");
        // Main is the current branch, so the session's own fields are replaced as well:
        // pageFooter, unset in these settings, turns empty where it held "Thank you", and the
        // stored JSON carries the new name.
        syncWait(app.root.state->applyBranchSettings(main));
        s = *app.root.state->session();
        QCOMPARE(s.branchId, 1);
        QCOMPARE(s.branchName, QStringLiteral("Main Bazaar"));
        QCOMPARE(s.branchPhone, QStringLiteral("555"));
        QCOMPARE(s.billHeading1, QStringLiteral("Vale Traders"));
        QCOMPARE(s.pageFooter, QString());
        QCOMPARE(s.pageFooter2, QStringLiteral("No returns"));
        QVERIFY(s.branches[0].isCurrent);
        QCOMPARE(s.branches[0].branchName, QStringLiteral("Main Bazaar"));
        QCOMPARE(Session::fromJson(app.root.storedSession()).branchName, QStringLiteral("Main Bazaar"));

        // Another company's branch changes nothing.
        BranchSettings foreign = main;
        foreign.companyId = 4;
        foreign.branchName = QStringLiteral("Elsewhere");
        syncWait(app.root.state->applyBranchSettings(foreign));
        QCOMPARE(app.root.state->session()->branchName, QStringLiteral("Main Bazaar"));

        // A branch the list lacks is appended, current only when it is the session's branch.
        BranchSettings south = BranchSettings::forNewBranch(3);
        south.id = 5;
        south.branchName = QStringLiteral("South");
        // Branch 5 is not in the list, so it is appended as the third entry and not marked
        // current; the session's own branch stays Main.
        syncWait(app.root.state->applyBranchSettings(south));
        s = *app.root.state->session();
        QCOMPARE(s.branches.size(), 3);
        QCOMPARE(s.branches[2].branchId, 5);
        QCOMPARE(s.branches[2].branchName, QStringLiteral("South"));
        QVERIFY(!s.branches[2].isCurrent);
        QCOMPARE(s.branchName, QStringLiteral("Main Bazaar"));

        // A session with no branch list takes the current branch's settings as its single entry,
        // marked current.
        Session lacking = apptest::session();
        lacking.branches.clear();
        Started other;
        syncWait(other.root.state->writeStoredSession(lacking));
        other.load();
        syncWait(other.root.state->applyBranchSettings(main));
        QCOMPARE(other.root.state->session()->branches.size(), 1);
        QVERIFY(other.root.state->session()->branches[0].isCurrent);
    }

    void aFailingBranchWriteKeepsTheOldSession()
    {
        Started app;
        const Session before = apptest::session();
        syncWait(app.root.state->writeStoredSession(before));
        app.load();
        app.root.fakes.secrets->failWrites = true;
        // With secret writes failing the switch returns an error and the session in memory keeps
        // branch 1.
        QVERIFY(!errorTextOf(app.root.state->switchBranch(before.branches[1])).isEmpty());
        QCOMPARE(app.root.state->session()->branchId, 1);
    }
};

QTEST_MAIN(TestAppSession)
#include "tst_app_session.moc"
