/*
 * Tests the home screen from the outside, against a fake POS server, recording navigation
 * callbacks, fake platform services and an in-memory preference store. HomeFixture builds one
 * screen from these parts and offers waits, lookups by object name and a list of open overlays.
 * Each test drives the screen with clicks, keys, wheel turns or session changes. It then checks
 * three things: the requests the server counted, the widgets present or absent, and the routes the
 * callbacks recorded. Data-driven tests take their rows from the matching _data slot, and init and
 * cleanup reset the shared PosApi token and time-outs around every test.
 */
#include "../app/app_test_support.h"
#include "app/app_routes.h"
#include "client_idle.h"
#include "core/platform/preference_store.h"
#include "core/api/pos_api.h"
#include "core/services/workspace_prefs.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "features/pos/pos_settings_screen.h"
#include "features/home/dashboard_blocks.h"
#include "features/home/feature_search.h"
#include "features/home/home_cards.h"
#include "features/auth/login_screen.h"
#include "features/home/barcode_scanner_screen.h"
#include "features/home/home_screen.h"
#include "features/home/more_sheet.h"
#include "features/home/shortcut_manager_sheet.h"
#include "features/home_test_support.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/error_view.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_field.h"
#include "sync_wait.h"
#include "wheel_turn.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

// The home screen as a user and the server see it: what it requests, what it shows and where
// each tap leads.
namespace {

// The two GET paths the fake server is stubbed for; tests count requests to them to prove whether
// a load or a reset-count fetch took place.
const QString dashboardPath = QStringLiteral("/api/pos/dashboard");
const QString resetCountPath = QStringLiteral("/api/pos/pending-reset-count");

// Builds a full dashboard reply. Only todayTotal varies, so tests can tell loads apart by it (111
// against 222, or 14000 after a save). The second recent sale has an empty bill number and
// customer and no date, which drives the fallback title. The two branch snapshots feed the branch
// comparison block.
Json dashboardJson(double todayTotal = 12500.5)
{
    return Json{{"todayTotal", todayTotal},
                {"todayCount", 4},
                {"recentSales",
                 Json::array({Json{{"saleId", 41},
                                   {"billNo", "INV-41"},
                                   {"customer", "Asha"},
                                   {"amount", 1200.0},
                                   {"date", "2025-03-05T10:00:00"}},
                              Json{{"saleId", 42}, {"billNo", ""}, {"customer", ""}, {"amount", 80.0}}})},
                {"todayPurchase", 3000.0},
                {"monthSaleTotal", 250000.0},
                {"monthSaleCount", 120},
                {"recentPurchases", Json::array()},
                {"lowStock", Json::array({Json{{"productId", 7}, {"productName", "Basmati Rice"}, {"stock", 2.5}}})},
                {"lowStockCount", 1},
                {"totalCustomers", 58},
                {"customerDueTotal", 4200.0},
                {"customerDueCount", 3},
                {"pendingBillsCount", 5},
                {"todayCollection", 900.0},
                {"todayCollectionCount", 2},
                {"cashBankTotal", 75000.0},
                {"branchComparisons",
                 Json::array({Json{{"branchId", 1}, {"branchName", "Main"}, {"monthSale", 250000.0}},
                              Json{{"branchId", 2}, {"branchName", "North"}, {"monthSale", 90000.0}}})}};
}

// One home screen on a fake server, with recording callbacks and fake platform services.
struct HomeFixture
{
    // Members are destroyed in reverse order of declaration, so the screen goes first, before the
    // store, platform, callbacks and server it was built on.
    FakePosServer server;
    RecordingHomeCallbacks rec;
    FakePlatform platform;
    MemoryPreferenceStore store;
    std::unique_ptr<HomeScreen> screen;

    // A standing reply for the dashboard. Replies queued later with enqueue are taken first and
    // once; afterwards this reply answers again, which is what lets a Retry after a queued failure
    // succeed.
    HomeFixture() { server.onJson("GET", dashboardPath, dashboardJson()); }

    // Builds a new screen pointed at the fake server and replaces any earlier one. The width
    // chosen here selects the layout, with rail or bottom bar, from the first paint.
    HomeScreen *start(const Session &session, int width = 1000)
    {
        screen = std::make_unique<HomeScreen>(PosApi(server.baseUrl()), session, rec.callbacks(), platform.platform(),
                                              nullptr, &store);
        screen->resize(width, 900);
        screen->show();
        return screen.get();
    }
    // Returns false if loading has not ended within kTestWaitMs, so QVERIFY fails. It is also true
    // when the load ended in an error, which the error tests rely on.
    bool settled() const
    {
        return QTest::qWaitFor([this] { return !screen->state()->isLoading(); }, kTestWaitMs);
    }
    // Searches the screen's children recursively by object name and returns null when none
    // matches; many checks use presence or absence alone as the assertion.
    template<class W = QWidget>
    W *find(const QString &name) const
    {
        return screen->findChild<W *>(name);
    }
    // A failing QVERIFY2 here returns only from this helper, so the calling test goes on and then
    // trips over the missing widget.
    void click(QWidget *w) const
    {
        QVERIFY2(w, "widget not found");
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // An overlay of the screen's window (bottom sheets, dialogs, the search), topmost last.
    template<class W>
    QList<W *> overlays() const
    {
        // Only direct children of the window that report themselves open are kept; closed sheets
        // that still exist are left out, so an empty list means every overlay is shut.
        QList<W *> out;
        for (W *w : screen->window()->findChildren<W *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (w->isOpen())
                out << w;
        }
        return out;
    }
};

// Sends the key to whatever holds the focus at that moment, so a sequence of calls follows the
// focus as each key moves it.
void keyAtFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focused = QApplication::focusWidget();
    QVERIFY2(focused, "nothing has the focus");
    QTest::keyClick(focused, key, modifiers);
}

// Keeps the order of the input list, so a comparison against an expected list also checks the
// order.
QStringList objectNames(const QList<QWidget *> &widgets)
{
    QStringList out;
    for (QWidget *w : widgets)
        out << w->objectName();
    return out;
}

// Matches the dynamic "homeRole" property as a string against the given role; findChildren
// searches every level below root.
QList<QWidget *> byRole(QWidget *root, const char *role)
{
    QList<QWidget *> out;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (w->property("homeRole").toString() == QLatin1String(role))
            out << w;
    }
    return out;
}

} // namespace

// Each private slot is one test, and a slot whose name ends in _data supplies rows to the slot of
// the same name.
class TestHomeScreen : public QObject
{
    Q_OBJECT

private slots:
    // Every test runs with the access token "token", which the dashboard request must carry as
    // "Bearer token".
    void init() { PosApi::setAccessToken(QStringLiteral("token")); }
    // Resets the time-outs so the short values set by the silent-server test do not carry over
    // into later tests.
    void cleanup() { PosApi::setTimeouts({}); }

    // Only the role is URL-encoded in the query, a space becoming "+". The reset count is asked
    // for when the role is admin or the session holds reset_requests; a plain role with no rights
    // asks nothing.
    void dashboardRequest_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("asksResetCount");
        QTest::newRow("role as it stands") << QStringList{} << "Store Manager"
                                           << "companyId=3&branchId=1&role=Store+Manager" << false;
        QTest::newRow("admin by role") << QStringList{} << "admin"
                                       << "companyId=3&branchId=1&role=admin" << true;
        QTest::newRow("reset right by key") << QStringList{"reset_requests"} << "User"
                                            << "companyId=3&branchId=1&role=User" << true;
    }
    void dashboardRequest()
    {
        QFETCH(QStringList, permissions);
        QFETCH(QString, role);
        QFETCH(QString, query);
        QFETCH(bool, asksResetCount);
        HomeFixture f;
        // The reset-count stub is present in every row, so a row expecting no request proves the
        // screen chose not to ask, rather than failing to get an answer.
        f.server.onJson("GET", resetCountPath, Json{{"count", 2}});
        f.start(homeTestSession(permissions, role));
        QVERIFY(f.settled());
        const StubRequest dashboard = f.server.lastTo(dashboardPath, "GET");
        QCOMPARE(dashboard.query, query);
        QCOMPARE(dashboard.header("Authorization"), QByteArray("Bearer token"));
        if (asksResetCount) {
            QVERIFY(f.server.waitForRequests(resetCountPath));
            // The caller's email is percent-encoded, "@" becoming %40.
            QCOMPARE(f.server.lastTo(resetCountPath).query,
                     QStringLiteral("companyId=3&callerEmail=ravi%40shop.example"));
            QTRY_VERIFY(f.find<QLabel>(QStringLiteral("bellBadge")));
        } else {
            // Lets any late request leave before counting, so a zero count is not just a request
            // still on its way.
            QVERIFY(waitForClientIdle());
            QCOMPARE(f.server.countTo(resetCountPath), 0);
            QVERIFY(!f.find<QToolButton>(QStringLiteral("Reset Requests")));
        }
    }

    // Two replies count as an expired session: a bare 401, or a 403 whose message is "INVALID
    // TOKEN".
    void expiredSessionSignsOut_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("401 without message") << 401 << QByteArray();
        QTest::newRow("invalid token message") << 403 << QByteArray(R"({"message":"INVALID TOKEN"})");
    }
    void expiredSessionSignsOut()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        HomeFixture f;
        // StubReply holds status, content type, body and a delay, here 0. on sets the reply for
        // every request to the path.
        f.server.on("GET", dashboardPath, StubReply{status, "application/json", body, 0});
        f.start(homeTestSession());
        // Expiry is reported as a recorded "logout", and no error view is left behind on the
        // screen.
        QTRY_COMPARE(f.rec.pushed(), QStringList{"logout"});
        QVERIFY(!f.find<ErrorView>(QStringLiteral("homeError")));
    }

    void serverErrorShowsRetry()
    {
        HomeFixture f;
        // One queued 500 with an empty body; the retry afterwards gets the fixture's standing
        // reply and shows the figures.
        f.server.enqueue("GET", dashboardPath, StubReply{500, "application/json", QByteArray(), 0});
        f.start(homeTestSession());
        QVERIFY(f.settled());
        auto *error = f.find<ErrorView>(QStringLiteral("homeError"));
        QVERIFY(error);
        // With no message in the body, the text is built from the status code alone.
        QCOMPARE(error->text(), QStringLiteral("Request failed (500)"));
        QVERIFY(f.rec.pushed().isEmpty());

        f.click(error->retryButton());
        // Waits until the path has been requested twice, the first load plus the one the Retry
        // button sent.
        QVERIFY(f.server.waitForRequests(dashboardPath, 2));
        QTRY_VERIFY(f.find<QWidget>(QStringLiteral("Today Sale")));
        QVERIFY(!f.find<ErrorView>(QStringLiteral("homeError")));
    }

    // A server that takes the request and never answers: the load ends with the usual error
    // and Retry once the time-out has passed, not with a spinner for ever.
    void aSilentServerShowsTheErrorWithRetry()
    {
        // The first time-out value, 300, is what shows as "0.3 s" in the error text below.
        PosApi::setTimeouts({300, 600});
        HomeFixture f;
        // A delay of 20000 in the reply far outlasts both time-outs, so the client gives up before
        // the body arrives.
        f.server.enqueue("GET", dashboardPath,
                         StubReply{200, "application/json", QByteArray::fromStdString(dashboardJson().dump()), 20000});
        f.start(homeTestSession());
        QVERIFY(f.settled());
        auto *error = f.find<ErrorView>(QStringLiteral("homeError"));
        QVERIFY(error);
        QCOMPARE(error->text(), QStringLiteral("The server did not answer in 0.3 s."));
        f.click(error->retryButton());
        QVERIFY(f.server.waitForRequests(dashboardPath, 2));
        QTRY_VERIFY(f.find<QWidget>(QStringLiteral("Today Sale")));
    }

    // The server fails after a good load: the reload shows the failure with Retry, the pill says
    // offline, and the figures and the time of the last good load stay on show.
    void aFailedReloadKeepsTheFiguresAndShowsOffline()
    {
        HomeFixture f;
        f.start(homeTestSession());
        QVERIFY(f.settled());
        QTRY_VERIFY(f.find<QWidget>(QStringLiteral("Today Sale")));
        // The time of the last successful load; it must survive the failed reload below unchanged.
        const std::optional<QTime> loadedAt = f.screen->state()->lastGoodLoad();
        QVERIFY(loadedAt);
        // Joins every label in the Today Sale card, so the whole card can be compared before and
        // after the failure. 12500.5 from the default reply shows as "12,500.50".
        auto figures = [&f] {
            QStringList texts;
            for (QLabel *l : f.find<QWidget>(QStringLiteral("Today Sale"))->findChildren<QLabel *>())
                texts << l->text();
            return texts.join(u'|');
        };
        const QString shown = figures();
        QVERIFY2(shown.contains(QStringLiteral("12,500.50")), qPrintable(shown));

        // A 503 whose body carries a message; that message, not the status, becomes the offline
        // text.
        f.server.enqueue("GET", dashboardPath, StubReply{503, "application/json", R"({"message":"Server down"})", 0});
        // Calling load directly stands for any reload, such as F5 or Refresh.
        f.screen->state()->load();
        QVERIFY(f.server.waitForRequests(dashboardPath, 2));
        QVERIFY(f.settled());
        QTRY_VERIFY(f.find<QLabel>(QStringLiteral("homeOfflineText")));
        QCOMPARE(f.find<QLabel>(QStringLiteral("homeOfflineText"))->text(), QStringLiteral("Server down"));
        // With figures already on show, a failed reload keeps the page and shows the offline strip
        // instead of the full-screen error a first load shows.
        QVERIFY(!f.find<ErrorView>(QStringLiteral("homeError")));
        QCOMPARE(f.screen->state()->lastGoodLoad(), loadedAt);
        // The trailing eight characters of the last-sync label must equal lastSyncText for the
        // kept time, so the label still shows the first load's time.
        QCOMPARE(f.find<QLabel>(QStringLiteral("lastSync"))->text().right(8), HomeScreen::lastSyncText(*loadedAt));
        auto *header = f.find<CompanyHeaderCard>(QStringLiteral("companyHeaderCard"));
        QVERIFY(header);
        QVERIFY(header->pillTexts().contains(QStringLiteral("Offline")));
        QVERIFY(!header->pillTexts().contains(QStringLiteral("Online")));
        QCOMPARE(figures(), shown);

        // The offline strip has its own Retry button; the third request then succeeds with the
        // standing reply and the pill turns back to Online.
        f.click(f.find<QPushButton>(QStringLiteral("Retry")));
        QVERIFY(f.server.waitForRequests(dashboardPath, 3));
        QTRY_VERIFY(!f.find<QLabel>(QStringLiteral("homeOfflineText")));
        // Waited for rather than read at once, because the header may be rebuilt when the load
        // ends.
        QTRY_VERIFY(f.find<CompanyHeaderCard>(QStringLiteral("companyHeaderCard")));
        QVERIFY(f.find<CompanyHeaderCard>(QStringLiteral("companyHeaderCard"))
                    ->pillTexts()
                    .contains(QStringLiteral("Online")));
    }

    // The badge caps at "9+". 9 shows "9", 10 shows "9+", and the cap holds at the narrow width as
    // well. A zero count gives no badge.
    void bellBadge_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("badge");
        QTest::newRow("9, desktop") << 9 << 1000 << "9";
        QTest::newRow("10, desktop") << 10 << 1000 << "9+";
        QTest::newRow("12, narrow") << 12 << 500 << "9+";
        QTest::newRow("0") << 0 << 1000 << "";
    }
    void bellBadge()
    {
        QFETCH(int, count);
        QFETCH(int, width);
        QFETCH(QString, badge);
        HomeFixture f;
        f.server.onJson("GET", resetCountPath, Json{{"count", count}});
        f.start(homeTestSession({QStringLiteral("reset_requests")}), width);
        QVERIFY(f.server.waitForRequests(resetCountPath));
        QTRY_COMPARE(f.screen->state()->pendingResetCount(), count);
        auto *shown = f.find<QLabel>(QStringLiteral("bellBadge"));
        // A missing label maps to an empty string, so the zero row passes only with no badge or an
        // empty one.
        QCOMPARE(shown ? shown->text() : QString(), badge);

        // Tapping the bell pushes the reset-requests route and clears the badge at once, without
        // waiting for a new count.
        f.click(f.find<QToolButton>(QStringLiteral("Reset Requests")));
        QCOMPARE(f.rec.pushed(), QStringList{"/reset-requests"});
        QVERIFY(!f.find<QLabel>(QStringLiteral("bellBadge")));
        QCOMPARE(f.server.countTo(resetCountPath), 1); // fetched again only by the next load
    }

    // Breakpoints at 600 and 900. Below 600 the summary takes four rows, the pulse 2 columns and
    // the shortcuts 3. From 600 up to 899 these are 2, 3 and 5. From 900 the rail replaces both
    // the bottom bar and the app bar, with 2, 5 and 6.
    void layoutByWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("rail");
        QTest::addColumn<int>("summaryRows");
        QTest::addColumn<int>("pulseColumns");
        QTest::addColumn<int>("shortcutColumns");
        QTest::newRow("599") << 599 << false << 4 << 2 << 3;
        QTest::newRow("600") << 600 << false << 2 << 3 << 5;
        QTest::newRow("899") << 899 << false << 2 << 3 << 5;
        QTest::newRow("900") << 900 << true << 2 << 5 << 6;
    }
    void layoutByWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, rail);
        QFETCH(int, summaryRows);
        QFETCH(int, pulseColumns);
        QFETCH(int, shortcutColumns);
        HomeFixture f;
        // Every row starts at 1200, in the rail layout, so each row checks the layout reached by
        // shrinking an existing screen.
        f.start(homeTestSession(), 1200);
        QVERIFY(f.settled());
        f.screen->resize(width, 900); // the switch happens on resize
        QCOMPARE(f.find<QWidget>(QStringLiteral("navigationRail")) != nullptr, rail);
        QCOMPARE(f.find<QWidget>(QStringLiteral("bottomNavigationBar")) != nullptr, !rail);
        QCOMPARE(f.find<QWidget>(QStringLiteral("homeAppBar")) != nullptr, !rail);
        const auto grid = [&](const QString &name) { return f.screen->findChild<TileGrid *>(name); };
        QCOMPARE(grid(QStringLiteral("summaryGrid"))->rows(), summaryRows);
        QCOMPARE(grid(QStringLiteral("shortcutGrid"))->columns(), shortcutColumns);
        QCOMPARE(f.find<QWidget>(QStringLiteral("branchPulse"))->findChild<TileGrid *>()->columns(), pulseColumns);
        // Tiles with a ratio keep it: the shortcut tiles are as tall as their width allows.
        QWidget *tile = grid(QStringLiteral("shortcutGrid"))->findChildren<QuickActionCard *>().first();
        // 20 is only a floor that catches a tile collapsed to no height.
        QVERIFY(tile->height() > 20);
    }

    // The accounting right adds "Profit & Loss" and "Accounting" between "Tax & Compliance" and
    // "Inventory". The groups are compared as an ordered list.
    void reportPlace_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("no rights") << QStringList{}
                                   << QStringList{"Sales & Purchase", "Tax & Compliance", "Inventory", "Finance"};
        QTest::newRow("accounting") << QStringList{"accounting"}
                                    << QStringList{"Sales & Purchase", "Tax & Compliance", "Profit & Loss",
                                                   "Accounting",       "Inventory",        "Finance"};
    }
    void reportPlace()
    {
        QFETCH(QStringList, permissions);
        QFETCH(QStringList, groups);
        HomeFixture f;
        f.start(homeTestSession(permissions), 700);
        QVERIFY(f.settled());
        // At 700 the bottom bar is in use, and the "Report" tool button switches the page to the
        // report groups.
        f.click(f.find<QToolButton>(QStringLiteral("Report")));
        QCOMPARE(objectNames(byRole(f.screen.get(), "reportGroup")), groups);
        QVERIFY(!f.find<QWidget>(QStringLiteral("homeAppBar"))); // the Report place has its own title bar

        // "Sale" pushes the billing screen and leaves "Report" selected.
        f.click(f.find<QToolButton>(QStringLiteral("Sale")));
        // "Sale" pushes a route rather than switching places, which is why "Report" stays checked.
        QCOMPARE(f.rec.pushed(), QStringList{"/pos"});
        QVERIFY(f.find<QToolButton>(QStringLiteral("Report"))->isChecked());
        // A report tile in the Report place pushes its own route; last gives the most recent push.
        f.click(f.find<QWidget>(QStringLiteral("GST Report")));
        QCOMPARE(f.rec.last(), QStringLiteral("/gst-report"));

        // "Home" returns to the page without reloading.
        f.click(f.find<QToolButton>(QStringLiteral("Home")));
        QVERIFY(f.find<QWidget>(QStringLiteral("Today Sale")));
        // Still one dashboard request, so returning to Home reuses the loaded page.
        QCOMPARE(f.server.countTo(dashboardPath), 1);
    }

    // The handler answers by query. Branch 1 gets todayTotal 111 after a delay of 400, and any
    // other branch gets 222 at once, so the old reply arrives last.
    void newestLoadWins()
    {
        HomeFixture f;
        // The first branch answers slowly; a branch switch meanwhile starts a second load that
        // answers at once. The old branch's late reply must not replace the new figures.
        f.server.onHandler("GET", dashboardPath, [](const StubRequest &r) {
            const bool first = r.query.contains(QLatin1String("branchId=1"));
            return jsonReply(dashboardJson(first ? 111 : 222), 200, first ? 400 : 0);
        });
        Session session = homeTestSession();
        f.start(session);
        QVERIFY(f.server.waitForRequests(dashboardPath));
        session.branchId = 2;
        session.branchName = QStringLiteral("North");
        // A session with another branchId starts a second load while the first is still waiting.
        f.screen->setSession(session);
        QVERIFY(f.server.waitForRequests(dashboardPath, 2));
        QTRY_VERIFY(f.screen->state()->dashboard() && f.screen->state()->dashboard()->todayTotal == 222);
        QVERIFY(waitForClientIdle()); // let the slow reply of the old branch arrive
        QCOMPARE(f.screen->state()->dashboard()->todayTotal, 222.0);
        auto *card = f.find<QWidget>(QStringLiteral("Today Sale"));
        // The card's accessible description carries the formatted amount after a currency sign,
        // and it must reflect the newer load too.
        QCOMPARE(card->accessibleDescription(), QString(QChar(0x20B9)) + QStringLiteral("222.00"));
    }

    // F5 reloads the home whatever holds the focus in its window: right after sign-in, after a
    // click on the page, and again at once after a reload (which rebuilds the page). The wheel
    // turned past the top reloads it as a report list does. A sheet over it, or a page laid over
    // it, keeps the key.
    void f5AndThePullPastTheTopReload()
    {
        // Builds the whole app instead of a fixture: a root state pointed at the fake server, a
        // router with the app's routes, and a sign-in through the login screen, so the home is
        // reached as after a real sign-in.
        FakePosServer server;
        server.onJson("GET", dashboardPath, dashboardJson());
        Json login = apptest::session().toJson();
        login["isDefaultPassword"] = false;
        login["accessToken"] = "fresh-token";
        // A null expiry in the login reply.
        login["accessTokenExpiresUtc"] = nullptr;
        server.onJson("POST", QStringLiteral("/api/pos/login"), login);
        apptest::Root root;
        // The stored base URL is what makes the app's requests go to the fake server.
        root.prefs->setString(BrookQValeAppState::baseUrlKey(), server.baseUrl());
        QWidget window;
        auto *router = new Router(&window);
        root.state->setRouter(router);
        registerAppRoutes(*router, *root.state);
        window.resize(1366, 768);
        router->resize(1366, 768);
        window.show();
        window.activateWindow();
        // Keys sent to the window handle reach widgets only when the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        router->start(QStringLiteral("/splash"));
        syncWait(root.state->loadSession());
        LoginScreen *signIn = nullptr;
        QTRY_VERIFY((signIn = qobject_cast<LoginScreen *>(router->currentPage())));
        QTest::keyClicks(signIn->emailField()->input(), QStringLiteral("asha@vale.example"));
        QTest::keyClicks(signIn->passwordField()->input(), QStringLiteral("secret1"));
        QPushButton *signInButton = nullptr;
        // Picks the visible button with the accessible name "Sign in"; with several matches the
        // last visible one wins.
        for (auto *b : signIn->findChildren<QPushButton *>()) {
            if (b->accessibleName() == QLatin1String("Sign in") && b->isVisible())
                signInButton = b;
        }
        QVERIFY(signInButton);
        QTest::mouseClick(signInButton, Qt::LeftButton);
        HomeScreen *home = nullptr;
        QTRY_VERIFY((home = qobject_cast<HomeScreen *>(router->currentPage())));
        QTRY_VERIFY(!home->state()->isLoading());
        QVERIFY(waitForClientIdle());
        // Baseline of dashboard requests. reloaded raises it by one each time it succeeds, so
        // later counts are measured against the latest reload.
        int loads = server.countTo(dashboardPath);
        QCOMPARE(loads, 1);
        // The keyboard works on the home at once, after sign-in as after each reload: its search
        // holds the focus.
        const auto searchHasFocus = [&] {
            const QWidget *focused = QApplication::focusWidget();
            return focused && home->isAncestorOf(focused) && focused->objectName() == u"Search";
        };
        QTRY_VERIFY(searchHasFocus());
        // True only when exactly one more request came, the load ended and the client went idle
        // with no further request. Because of short-circuiting, loads is raised only after the
        // earlier waits succeed.
        const auto reloaded = [&] {
            return QTest::qWaitFor([&] { return server.countTo(dashboardPath) == loads + 1; }, kTestWaitMs)
                && QTest::qWaitFor([&] { return !home->state()->isLoading(); }, kTestWaitMs) && waitForClientIdle()
                && server.countTo(dashboardPath) == ++loads;
        };
        // The key goes to the window handle, not a widget, so it is routed by focus as a real key
        // press would be.
        const auto pressF5 = [&] { QTest::keyClick(window.windowHandle(), Qt::Key_F5); };

        pressF5(); // right after sign-in
        QVERIFY(reloaded());
        QTRY_VERIFY(searchHasFocus());
        // A click near the page's top-left corner moves the focus off the search before the next
        // F5.
        QTest::mouseClick(home->findChild<QWidget *>(QStringLiteral("homePageContent")), Qt::LeftButton, {},
                          QPoint(4, 4));
        pressF5(); // after a click on the page
        QVERIFY(reloaded());
        pressF5(); // once more, on the page the reload rebuilt
        QVERIFY(reloaded());
        QTRY_VERIFY(searchHasFocus());

        // The wheel: one notch past the top is a fling that just reached it; the second reloads.
        auto *page = home->findChild<QScrollArea *>(QStringLiteral("homePage"));
        QVERIFY(page);
        QCOMPARE(page->verticalScrollBar()->value(), 0);
        // The page is at the top, so this notch points past it. A single notch only counts as
        // reaching the top, and the request count must not change.
        turnWheelOver(page->viewport(), 1);
        QVERIFY(waitForClientIdle());
        QCOMPARE(server.countTo(dashboardPath), loads);
        turnWheelOver(page->viewport(), 1);
        QVERIFY(reloaded());
        // Turned down, the page scrolls and nothing reloads.
        page = home->findChild<QScrollArea *>(QStringLiteral("homePage"));
        turnWheelOver(page->viewport(), -1);
        turnWheelOver(page->viewport(), -1);
        QVERIFY(waitForClientIdle());
        QCOMPARE(server.countTo(dashboardPath), loads);

        // A sheet over the home keeps F5 from it.
        home->showUserMenu();
        QVERIFY(BottomSheet::current(home));
        pressF5();
        QVERIFY(waitForClientIdle());
        QCOMPARE(server.countTo(dashboardPath), loads);
        BottomSheet::current(home)->done(0);
        // So does a page laid over it.
        home->openBarcodeScanner();
        QTRY_VERIFY(qobject_cast<BarcodeScannerScreen *>(router->currentPage()));
        QTRY_VERIFY(!home->isVisible());
        pressF5();
        QVERIFY(waitForClientIdle());
        QCOMPARE(server.countTo(dashboardPath), loads);
        QVERIFY(router->pop());
        QTRY_VERIFY(home->isVisible());
        pressF5();
        QVERIFY(reloaded());
    }

    // A heading change on the same branch sends no request, while a new userId reloads the
    // dashboard and reads that user's shortcuts from the store.
    void sessionChanges()
    {
        HomeFixture f;
        Session session = homeTestSession({QStringLiteral("branch_compare")});
        f.start(session);
        QVERIFY(f.settled());
        // New headings of the same branch only redraw.
        session.billHeading1 = QStringLiteral("New heading");
        f.screen->setSession(session);
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(dashboardPath), 1);
        // Another user reloads the dashboard and that user's shortcuts.
        WorkspacePrefs::saveHomeShortcutIds(
            [&] {
                Session other = session;
                other.userId = QStringLiteral("18");
                return other;
            }(),
            {QStringLiteral("gst_report")}, &f.store);
        session.userId = QStringLiteral("18");
        f.screen->setSession(session);
        QVERIFY(f.server.waitForRequests(dashboardPath, 2));
        QCOMPARE(f.screen->state()->shortcutIds(), QStringList{"gst_report"});
    }

    // With dashboardWidgets holding only "alerts", the header, search and summary still show, and
    // every other optional block is left out.
    void dashboardBlocksByChoice()
    {
        HomeFixture f;
        Session session = homeTestSession();
        session.dashboardWidgets = {QStringLiteral("alerts")};
        f.start(session);
        QVERIFY(f.settled());
        QVERIFY(f.find<QWidget>(QStringLiteral("companyHeaderCard")));
        QVERIFY(f.find<QWidget>(QStringLiteral("smartSearchBar")));
        QVERIFY(f.find<QWidget>(QStringLiteral("summaryGrid")));
        QVERIFY(f.find<QWidget>(QStringLiteral("Alerts & Notifications")));
        QVERIFY(!f.find<QWidget>(QStringLiteral("Workspace Shortcuts")));
        QVERIFY(!f.find<QWidget>(QStringLiteral("branchPulse")));
        QVERIFY(!f.find<QWidget>(QStringLiteral("smartInsightCard")));
        QVERIFY(!f.find<QWidget>(QStringLiteral("recentActivity")));

        // Every block with an empty list; the comparison stays away without snapshots.
        HomeFixture g;
        // The default session sets no widget choice, so every block shows. An empty comparison
        // list hides branchComparison while branchPulse remains.
        Json reply = dashboardJson();
        reply["branchComparisons"] = Json::array();
        g.server.onJson("GET", dashboardPath, reply);
        g.start(homeTestSession());
        QVERIFY(g.settled());
        QVERIFY(g.find<QWidget>(QStringLiteral("branchPulse")));
        QVERIFY(!g.find<QWidget>(QStringLiteral("branchComparison")));
    }

    void dashboardTaps()
    {
        HomeFixture f;
        f.start(homeTestSession());
        QVERIFY(f.settled());
        // Recent vouchers open their stored voucher; the fallbacks show for the second.
        const QList<TapFrame *> rows = f.screen->findChildren<TapFrame *>(QStringLiteral("recentVoucher"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(1)->findChild<QLabel *>(QStringLiteral("voucherTitle"))->text(),
                 QStringLiteral("Voucher #42"));
        f.click(rows.at(1));
        QCOMPARE(f.rec.last(), QStringLiteral("/sale/42"));
        // Without the accounting right the purchase figure ignores taps.
        f.rec.clear();
        f.click(f.find<QWidget>(QStringLiteral("Today Purchase")));
        f.click(f.find<QWidget>(QStringLiteral("Customer Due")));
        f.click(f.find<QWidget>(QStringLiteral("Open Stock")));
        // The purchase tap records nothing. The parentheses keep the list's comma from splitting
        // the macro's arguments.
        QCOMPARE(f.rec.pushed(), (QStringList{"/dues?type=Customer", "/stock-summary"}));
        // The header's dashboard pill is not built yet.
        f.click(f.find<QWidget>(QStringLiteral("Dashboard")));
        // The "Dashboard" pill answers with a snack bar on the screen, not with a route.
        QVERIFY(SnackBar::current(f.screen.get()));
        QCOMPARE(SnackBar::current(f.screen.get())->text(), QStringLiteral("Dashboard — Coming soon"));
    }

    // The current branch of the session, Main, carries the tag. Picking North reports "switch:2"
    // through the callbacks and closes the sheet.
    void branchSwitcher()
    {
        HomeFixture f;
        f.start(homeTestSession({QStringLiteral("branch_compare")}));
        QVERIFY(f.settled());
        f.click(f.find<QWidget>(QStringLiteral("Switch Branch")));
        auto sheets = f.overlays<BottomSheet>();
        QCOMPARE(sheets.size(), 1);
        QWidget *list = sheets.first()->content();
        QVERIFY(list->findChild<QWidget *>(QStringLiteral("Main"))
                    ->findChild<QLabel *>(QStringLiteral("currentBranchTag")));
        QVERIFY(!list->findChild<QWidget *>(QStringLiteral("North"))
                     ->findChild<QLabel *>(QStringLiteral("currentBranchTag")));
        f.click(list->findChild<QWidget *>(QStringLiteral("North")));
        QCOMPARE(f.rec.pushed(), QStringList{"switch:2"});
        QTRY_VERIFY(f.overlays<BottomSheet>().isEmpty());

        // One branch: no pill, and the switcher does nothing.
        HomeFixture g;
        Session single = homeTestSession({QStringLiteral("branch_compare")});
        // Removing the last branch leaves one, so the switch pill is not built.
        single.branches.removeLast();
        g.start(single);
        QVERIFY(g.settled());
        QVERIFY(!g.find<QWidget>(QStringLiteral("Switch Branch")));
        // Even when called directly, the switcher opens no sheet with a single branch.
        g.screen->openBranchSwitcher();
        QVERIFY(g.overlays<BottomSheet>().isEmpty());
    }

    void userMenu()
    {
        HomeFixture f;
        Session session = homeTestSession();
        f.start(session, 500);
        QVERIFY(f.settled());
        // The avatar shows the first letter of the user name, and "U" when the name is empty.
        QCOMPARE(f.find<QLabel>(QStringLiteral("avatarInitial"))->text(), QStringLiteral("R"));
        f.click(f.find<QWidget>(QStringLiteral("userChip")));
        f.click(f.overlays<BottomSheet>().first()->content()->findChild<QWidget *>(QStringLiteral("Refresh")));
        QVERIFY(f.server.waitForRequests(dashboardPath, 2));
        QVERIFY(f.settled());
        f.click(f.find<QWidget>(QStringLiteral("userChip")));
        f.click(f.overlays<BottomSheet>().first()->content()->findChild<QWidget *>(QStringLiteral("Logout")));
        // "Logout" in the sheet pushes nothing by itself; it opens a confirming dialog, and only
        // its "Sign out" records the logout.
        QVERIFY(f.rec.pushed().isEmpty());
        QCOMPARE(f.overlays<OverlayDialog>().size(), 1);
        f.click(f.overlays<OverlayDialog>().first()->findChild<QPushButton *>(QStringLiteral("Sign out")));
        QCOMPARE(f.rec.pushed(), QStringList{"logout"});

        HomeFixture g;
        session.userName.clear();
        // The initial is read without waiting for the load, so it is set when the screen is built.
        g.start(session, 500);
        QCOMPARE(g.find<QLabel>(QStringLiteral("avatarInitial"))->text(), QStringLiteral("U"));
    }

    void moreSheet()
    {
        HomeFixture f;
        // A count of 3 appears in the More sheet's row name as "Reset Requests (3)".
        f.server.onJson("GET", resetCountPath, Json{{"count", 3}});
        f.start(homeTestSession({QStringLiteral("reset_requests")}));
        QTRY_COMPARE(f.screen->state()->pendingResetCount(), 3);
        f.click(f.find<QToolButton>(QStringLiteral("More")));
        QCOMPARE(f.overlays<BottomSheet>().size(), 1);
        QWidget *more = f.overlays<BottomSheet>().first()->content();

        // An information sheet lies over the More sheet; closing it shows the More sheet again.
        f.click(more->findChild<QWidget *>(QStringLiteral("App Info")));
        QCOMPARE(f.overlays<BottomSheet>().size(), 2);
        QWidget *info = f.overlays<BottomSheet>().last()->content();
        QCOMPARE(
            info->findChild<QWidget *>(QStringLiteral("API"))->findChild<QLabel *>(QStringLiteral("infoValue"))->text(),
            f.server.baseUrl());
        QCOMPARE(info->findChild<QWidget *>(QStringLiteral("Company"))
                     ->findChild<QLabel *>(QStringLiteral("infoValue"))
                     ->text(),
                 QStringLiteral("Sharma Traders"));
        f.click(info->findChild<QToolButton *>(QStringLiteral("Close")));
        QTRY_COMPARE(f.overlays<BottomSheet>().size(), 1);

        // Contact links go to the URL launcher; the sheet stays.
        f.click(more->findChild<QWidget *>(QStringLiteral("Contact Support")));
        f.click(f.overlays<BottomSheet>().last()->content()->findChild<QWidget *>(QStringLiteral("Email support")));
        // The launcher received exactly one URL, the support mail link, whose encoded form ends
        // with the subject query.
        QCOMPARE(f.platform.urlLauncher->opened, QList<QUrl>{MoreSheet::supportMailLink()});
        QVERIFY(MoreSheet::supportMailLink()
                    .toString(QUrl::FullyEncoded)
                    .endsWith(QLatin1String("?subject=BrookQvale%20Support")));
        // done(0) on the topmost sheet closes only the contact sheet, leaving the More sheet open.
        f.overlays<BottomSheet>().last()->done(0);
        QTRY_COMPARE(f.overlays<BottomSheet>().size(), 1);

        // The reset row: its count, and tapping it clears the bell at once.
        f.click(more->findChild<QWidget *>(QStringLiteral("Reset Requests (3)")));
        QCOMPARE(f.rec.pushed(), QStringList{"/reset-requests"});
        QTRY_VERIFY(f.overlays<BottomSheet>().isEmpty());
        QCOMPARE(f.screen->state()->pendingResetCount(), 0);
        QVERIFY(!f.find<QLabel>(QStringLiteral("bellBadge")));

        // POS Settings closes the sheet, then opens its page over the home screen.
        f.click(f.find<QToolButton>(QStringLiteral("More")));
        f.click(f.overlays<BottomSheet>().first()->content()->findChild<QWidget *>(QStringLiteral("POS Settings")));
        QTRY_VERIFY(f.overlays<BottomSheet>().isEmpty());
        QVERIFY(f.screen->window()->findChild<PosSettingsScreen *>());
    }

    void shortcutManager()
    {
        HomeFixture f;
        const Session session = homeTestSession();
        f.start(session);
        QVERIFY(f.settled());
        // The role's defaults give 9 tiles, while the manager offers 13 chips.
        QCOMPARE(f.find<QWidget>(QStringLiteral("shortcutGrid"))->findChildren<QuickActionCard *>().size(), 9);

        // Changing chips and dismissing the sheet leaves the grid and the store as they were.
        f.click(f.find<QWidget>(QStringLiteral("Customize")));
        auto *manager = qobject_cast<ShortcutManagerSheet *>(f.overlays<BottomSheet>().first()->content());
        QVERIFY(manager);
        QCOMPARE(manager->chips().size(), 13);
        // The click pins Cash Deposit in the sheet's working set. Dismissing drops it, and the
        // store still yields the 9 ids.
        manager->chip(QStringLiteral("Cash Deposit"))->click();
        f.overlays<BottomSheet>().first()->dismiss();
        QCOMPARE(WorkspacePrefs::loadHomeShortcutIds(session, &f.store).size(), 9);

        // Unpinning everything and saving stores the role's defaults.
        f.click(f.find<QWidget>(QStringLiteral("Customize")));
        manager = qobject_cast<ShortcutManagerSheet *>(f.overlays<BottomSheet>().last()->content());
        // Cash Deposit is unchecked in the newly opened sheet, proving the dismissed change was
        // not kept anywhere.
        QVERIFY(!manager->chip(QStringLiteral("Cash Deposit"))->isChecked());
        for (QToolButton *chip : manager->chips())
            chip->setChecked(false);
        // Unchecking every chip empties the working set; pinning Cash Deposit again and saving
        // stores just that id, and the grid shrinks to one tile.
        QVERIFY(manager->working().isEmpty());
        manager->chip(QStringLiteral("Cash Deposit"))->click();
        f.click(manager->saveButton());
        QTRY_VERIFY(f.overlays<BottomSheet>().isEmpty());
        QCOMPARE(WorkspacePrefs::loadHomeShortcutIds(session, &f.store), QStringList{"cash_deposit"});
        const QList<QuickActionCard *> tiles =
            f.find<QWidget>(QStringLiteral("shortcutGrid"))->findChildren<QuickActionCard *>();
        QCOMPARE(tiles.size(), 1);
        f.click(tiles.first());
        QCOMPARE(f.rec.last(), QStringLiteral("/cash-bank?entry=Deposite"));
    }

    void featureSearch()
    {
        HomeFixture f;
        // With purchase_flow the search lists 16 features, against 13 for the default session
        // further down.
        f.start(homeTestSession({QStringLiteral("purchase_flow")}));
        QVERIFY(f.settled());
        f.click(f.find<QWidget>(QStringLiteral("Search")));
        SmartSearchOverlay *overlay = SmartSearchOverlay::current(f.screen.get());
        QVERIFY(overlay);
        QCOMPARE(overlay->footer(), QStringLiteral("16 features available"));
        QTest::keyClicks(overlay->field(), QStringLiteral("Stock"));
        // Matching ignores case. The footer repeats the query in lower case, and the results
        // include entries not titled with "stock".
        QCOMPARE(overlay->shownTitles(), (QStringList{"New Purchase", "Purchase Return", "Stock Summary"}));
        QCOMPARE(overlay->footer(), QStringLiteral("3 results for \"stock\""));
        QTest::keyClick(overlay->field(), Qt::Key_Return); // Enter opens nothing
        QVERIFY(f.rec.pushed().isEmpty());
        // The close button first clears the query, then closes.
        QToolButton *close = overlay->findChild<QToolButton *>(QStringLiteral("Close"));
        f.click(close);
        QCOMPARE(overlay->field()->text(), QString());
        QCOMPARE(overlay->shownTitles().size(), 16);
        // A query matching nothing shows the empty view, and choose returns false for a feature
        // that is not among the results.
        QTest::keyClicks(overlay->field(), QStringLiteral("9988"));
        QVERIFY(overlay->showsEmptyView());
        QVERIFY(overlay->choose(QStringLiteral("Cash Deposit")) == false);
        // "cash to bank" brings up Cash Deposit. Choosing it pushes its route and closes the
        // overlay.
        overlay->field()->setText(QStringLiteral("cash to bank"));
        QVERIFY(overlay->choose(QStringLiteral("Cash Deposit")));
        QCOMPARE(f.rec.pushed(), QStringList{"/cash-bank?entry=Deposite"});
        QVERIFY(!SmartSearchOverlay::current(f.screen.get()));
    }

    // Back on home after a voucher was saved elsewhere, the day's figures are asked for again;
    // coming back without a save asks for nothing.
    void reloadsAfterSaveElsewhere()
    {
        HomeFixture f;
        // Stubs for the two saves. The saves go through a separate PosApi on the same server, yet
        // the home still reacts to them.
        f.server.onJson("POST", QStringLiteral("/api/pos/expense-income"), Json{{"id", 9}});
        f.server.onJson("POST", QStringLiteral("/api/pos/sales"), Json{{"saleId", 77}, {"billNo", "S-77"}});
        f.start(homeTestSession());
        QVERIFY(f.settled());
        QCOMPARE(f.server.countTo(dashboardPath), 1);
        const PosApi api(f.server.baseUrl());
        const Session session = homeTestSession();

        // Away and back, nothing saved.
        f.screen->hide();
        f.screen->show();
        // Away, a sale is billed, back: the new total shows.
        f.screen->hide();
        // The new standing reply is set before the save, so the reload it causes returns 14000.
        f.server.onJson("GET", dashboardPath, dashboardJson(14000));
        SaleVoucherArgs sale;
        sale.session = session;
        sale.paidAmount = 0;
        syncWait(api.createSale(sale));
        // Still one request while hidden; the reload waits until the screen is shown again.
        QCOMPARE(f.server.countTo(dashboardPath), 1);
        f.screen->show();
        QTRY_COMPARE(f.server.countTo(dashboardPath), 2);
        QTRY_COMPARE(f.screen->state()->dashboard()->todayTotal, 14000.0);

        // A save while home is on screen (a sheet over it) refreshes it at once.
        syncWait(api.saveExpenseIncome(session, QStringLiteral("Expense"), QStringLiteral("Cash"), std::nullopt, 50,
                                       DateTime(QDateTime(QDate(2026, 12, 14), QTime(10, 0))),
                                       QStringLiteral("Tea & Snacks"), {}));
        // The home is visible this time, so the save brings a third request without any hide and
        // show.
        QTRY_COMPARE(f.server.countTo(dashboardPath), 3);
    }

    // By keys alone: Down from the field into the results and on, Up back to the field; Tab and
    // Shift+Tab go round the search's own controls, never to the page under its scrim; Enter on
    // a result opens it (in the field it opens nothing); Escape closes it from any of its controls.
    void featureSearchByKeys()
    {
        HomeFixture f;
        f.start(homeTestSession({QStringLiteral("purchase_flow")}), 1366);
        QVERIFY(f.settled());
        // Focus checks need an active window; the overlay's field must hold the focus as soon as
        // the search opens.
        f.screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.screen.get()));
        f.screen->openSearch();
        SmartSearchOverlay *overlay = SmartSearchOverlay::current(f.screen.get());
        QVERIFY(overlay && overlay->field()->hasFocus());
        QTest::keyClicks(overlay->field(), QStringLiteral("stock"));
        QCOMPARE(overlay->shownTitles(), (QStringList{"New Purchase", "Purchase Return", "Stock Summary"}));
        auto *results = overlay->findChild<QListWidget *>(QStringLiteral("searchResults"));
        // The first Down leaves the field for the results and selects row 0. Two Ups go back from
        // row 1 to row 0 and then to the field.
        keyAtFocus(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), results);
        QCOMPARE(results->currentRow(), 0);
        keyAtFocus(Qt::Key_Down);
        QCOMPARE(results->currentRow(), 1);
        keyAtFocus(Qt::Key_Up);
        keyAtFocus(Qt::Key_Up);
        QVERIFY(overlay->field()->hasFocus());

        // Six presses each of Tab and Shift+Tab must keep the focus inside the overlay and visit
        // exactly three distinct widgets.
        for (const Qt::KeyboardModifiers modifiers :
             {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            QSet<QWidget *> stops;
            for (int i = 0; i < 6; ++i) {
                keyAtFocus(Qt::Key_Tab, modifiers);
                QWidget *focused = QApplication::focusWidget();
                QVERIFY2(focused && overlay->isAncestorOf(focused),
                         qPrintable(focused ? focused->objectName() : QStringLiteral("nothing")));
                stops << focused;
            }
            QCOMPARE(stops.size(), 3); // the field, Close and the results
        }

        // Back in the field, Return opens nothing. Three Downs then select row 2, "Stock Summary",
        // and Return opens its route and closes the search.
        overlay->field()->setFocus(Qt::TabFocusReason);
        keyAtFocus(Qt::Key_Return);
        QVERIFY(f.rec.pushed().isEmpty());
        keyAtFocus(Qt::Key_Down);
        keyAtFocus(Qt::Key_Down);
        keyAtFocus(Qt::Key_Down);
        keyAtFocus(Qt::Key_Return);
        QCOMPARE(f.rec.pushed(), QStringList{"/stock-summary"});
        QVERIFY(!SmartSearchOverlay::current(f.screen.get()));

        // Opens the search with "stock" already filled in; Escape from the results closes it as it
        // does from the field.
        f.screen->openSearchWithQuery(QStringLiteral("stock"));
        QVERIFY(SmartSearchOverlay::current(f.screen.get()));
        keyAtFocus(Qt::Key_Down);
        keyAtFocus(Qt::Key_Escape);
        QVERIFY(!SmartSearchOverlay::current(f.screen.get()));
    }

    // Logout asks first, naming the company, and Enter on the question keeps the user signed in:
    // Cancel is where the focus starts. Only "Sign out" signs out.
    void logoutAsksFirst()
    {
        HomeFixture f;
        f.start(homeTestSession(), 1366);
        QVERIFY(f.settled());
        f.screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.screen.get()));
        QToolButton *logout = nullptr;
        // The lambda is called anew on each try until a visible "Logout" button exists; with
        // several visible, the last one found is kept.
        QTRY_VERIFY([&] {
            for (auto *b : f.screen->findChildren<QToolButton *>(QStringLiteral("Logout")))
                if (b->isVisible())
                    logout = b;
            return logout != nullptr;
        }());
        logout->setFocus(Qt::TabFocusReason);
        keyAtFocus(Qt::Key_Return);
        QCOMPARE(f.overlays<OverlayDialog>().size(), 1);
        QCOMPARE(f.overlays<OverlayDialog>().first()->titleLabel()->text(),
                 QStringLiteral("Sign out of Sharma Traders?"));
        // The dialog's title names the company, and the focus starts on Cancel. Return there
        // closes the dialog, records nothing and gives the focus back to the Logout button.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Cancel"));
        keyAtFocus(Qt::Key_Return);
        QVERIFY(f.overlays<OverlayDialog>().isEmpty());
        QVERIFY(f.rec.pushed().isEmpty());
        QCOMPARE(QApplication::focusWidget(), logout);

        // Return reopens the dialog, and one Tab moves from Cancel to "Sign out", whose Return
        // records the logout.
        keyAtFocus(Qt::Key_Return);
        keyAtFocus(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Sign out"));
        keyAtFocus(Qt::Key_Return);
        QCOMPARE(f.rec.pushed(), QStringList{"logout"});
    }

    void searchClosesOnBlankQuery()
    {
        HomeFixture f;
        f.start(homeTestSession(), 700);
        QVERIFY(f.settled());
        // A query of spaces counts as empty. The footer shows the full count, and Close shuts the
        // overlay at once instead of first clearing the query.
        f.screen->openSearchWithQuery(QStringLiteral("   "));
        SmartSearchOverlay *overlay = SmartSearchOverlay::current(f.screen.get());
        QCOMPARE(overlay->footer(), QStringLiteral("13 features available"));
        f.click(overlay->findChild<QToolButton *>(QStringLiteral("Close")));
        QVERIFY(!SmartSearchOverlay::current(f.screen.get()));
        QVERIFY(f.rec.pushed().isEmpty());
    }
};

// Creates the application object and runs every private slot; the moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestHomeScreen)
#include "tst_home_screen.moc"
