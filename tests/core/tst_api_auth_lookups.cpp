/*
 * Checks PosApi's sign-in, password reset, dashboard, lookup, search and quick-add calls, and the
 * records they read. The first group runs each call against a fake server and compares the one
 * request it sent. The rest feed replies of chosen shapes and check which are read and which fail.
 * The access token is shared by all PosApi instances, so login stores it for later calls and init
 * clears it before every test. Reading is strict about types: ids must be whole JSON numbers, and
 * wrong types raise TypeError or a "could not be read" error, while a few keys are tolerated when
 * null or missing.
 */
#include "core/api/pos_api.h"
#include "fake_pos_server.h"
#include "sync_wait.h"

#include <QtTest>
#include <functional>
#include <tuple>

// Lets Json values be table columns.
Q_DECLARE_METATYPE(Json)

namespace {

using Call = std::function<void(const PosApi &)>;

// Wraps an asynchronous call into a blocking one with no result, so calls that return different
// types fit one table column. syncWait runs the task to the end, and the tests below rely on its
// errors reaching the caller as exceptions.
template<typename T>
Call call(std::function<QCoro::Task<T>(const PosApi &)> op)
{
    return [op](const PosApi &api) { syncWait(op(api)); };
}

// The role holds a space, which the dashboard row expects in the query as "+".
Session sampleSession()
{
    Session s;
    s.userId = QStringLiteral("17");
    s.companyId = 3;
    s.branchId = 1;
    s.role = QStringLiteral("Branch Admin");
    return s;
}

// A successful login reply. The token is a parameter so the trimming test can pad it with spaces.
Json sessionReply(const Json &token)
{
    return Json{{"userId", "17"}, {"userName", "Asha"},   {"companyId", 3},
                {"branchId", 1},  {"accessToken", token}, {"accessTokenExpiresUtc", "2030-01-01T00:00:00Z"}};
}

// Reads one reply through the client and gives the ids it read, in the reply's order.
using IdsOf = std::function<QCoro::Task<QList<qint64>>(const PosApi &)>;

// A product reply whose id the caller supplies, so the id rules can be tried on products just as
// on lookup items.
Json product(const Json &id)
{
    return Json{{"id", id}, {"name", "Soap"}, {"rate", 118}, {"gstRate", 18}, {"subUnit", "pcs"}, {"qtyPerUnit", 12}};
}

} // namespace

// Declared after the anonymous namespace so Call and IdsOf can be table columns.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(IdsOf)

class TestApiAuthLookups : public QObject
{
    Q_OBJECT

private slots:
    // Login stores the token in state shared by every PosApi, so it is cleared before each test to
    // keep one test's token out of the next.
    void init() { PosApi::setAccessToken({}); }

    // What the server receives for each operation: method, path, query text and body bytes.
    void requestShapes_data()
    {
        QTest::addColumn<Call>("op");
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("body");

        // The password's space and double quote must come out JSON-escaped in the body, byte for
        // byte.
        QTest::newRow("login") << call<Session>([](const PosApi &a) { return a.login("a@b.in", "p w\"1"); })
                               << sessionReply("t") << QByteArray("POST") << "/api/pos/login"
                               << "" << QByteArray("{\"email\":\"a@b.in\",\"password\":\"p w\\\"1\"}");
        QTest::newRow("request reset") << call<void>(
            [](const PosApi &a) { return a.requestPasswordReset("a@b.in", "98765 43210"); })
                                       << Json() << QByteArray("POST") << "/api/pos/request-password-reset"
                                       << "" << QByteArray(R"({"email":"a@b.in","phone":"98765 43210"})");
        // The accented letter must be sent as its two UTF-8 bytes.
        QTest::newRow("change default password")
            << call<void>([](const PosApi &a) { return a.changeDefaultPassword("17", "old", "n\u00e9w"); })
            << Json::object() << QByteArray("POST") << "/api/pos/change-default-password"
            << "" << QByteArray("{\"userId\":\"17\",\"currentPassword\":\"old\",\"newPassword\":\"n\xc3\xa9w\"}");
        // Query encoding differs by endpoint. Here the space in the email becomes %20 and "@"
        // becomes %40, whereas the dashboard row turns the role's space into "+".
        QTest::newRow("pending reset count")
            << call<qint64>([](const PosApi &a) { return a.pendingResetCount(5, "ma nager@x.in"); })
            << Json{{"count", 3}} << QByteArray("GET") << "/api/pos/pending-reset-count"
            << "companyId=5&callerEmail=ma%20nager%40x.in" << QByteArray();
        // The apostrophe passes through unchanged while "+" becomes %2B, so a literal plus is not
        // read as a space.
        QTest::newRow("reset requests") << call<QList<Json>>(
            [](const PosApi &a) { return a.passwordResetRequests(5, "o'k+1@x.in"); })
                                        << Json::array() << QByteArray("GET") << "/api/pos/password-reset-requests"
                                        << "companyId=5&callerEmail=o'k%2B1%40x.in" << QByteArray();
        QTest::newRow("approve reset")
            << call<Json>([](const PosApi &a) { return a.approvePasswordReset(42, "boss@x.in", "pw"); })
            << Json{{"ok", true}} << QByteArray("POST") << "/api/pos/approve-password-reset"
            << "" << QByteArray(R"({"requestId":42,"callerEmail":"boss@x.in","callerPassword":"pw"})");
        QTest::newRow("dashboard") << call<DashboardData>([](const PosApi &a) { return a.dashboard(sampleSession()); })
                                   << Json::object() << QByteArray("GET") << "/api/pos/dashboard"
                                   << "companyId=3&branchId=1&role=Branch+Admin" << QByteArray();
        // With no kind given, the lookups ask for voucherType=sale.
        QTest::newRow("lookups default kind") << call<LookupBundle>([](const PosApi &a) { return a.lookups(3, 1); })
                                              << Json{{"customers", Json::array()}, {"priceLists", Json::array()}}
                                              << QByteArray("GET") << "/api/pos/lookups"
                                              << "companyId=3&branchId=1&voucherType=sale" << QByteArray();
        // A branch of -1 is sent as it is, with no check on its sign.
        QTest::newRow("lookups purchase")
            << call<LookupBundle>([](const PosApi &a) { return a.lookups(3, -1, "purchase"); })
            << Json{{"customers", Json::array()}, {"priceLists", Json::array()}} << QByteArray("GET")
            << "/api/pos/lookups"
            << "companyId=3&branchId=-1&voucherType=purchase" << QByteArray();
        // An empty term still appears as a bare "term" key.
        QTest::newRow("customer search empty term")
            << call<QList<LookupItem>>([](const PosApi &a) { return a.searchCustomers(3, ""); }) << Json::array()
            << QByteArray("GET") << "/api/pos/customers/search"
            << "companyId=3&term" << QByteArray();
        // "ram & co" becomes "ram+%26+co": spaces turn into "+" and the ampersand is escaped, so
        // it cannot split the query into another key.
        QTest::newRow("customer search term")
            << call<QList<LookupItem>>([](const PosApi &a) { return a.searchCustomers(3, "ram & co"); })
            << Json::array() << QByteArray("GET") << "/api/pos/customers/search"
            << "companyId=3&term=ram+%26+co" << QByteArray();
        // The customer id goes into the path and the voucher type into the query.
        QTest::newRow("customer balance")
            << call<CustomerBalance>([](const PosApi &a) { return a.customerBalance(3, 9, "purchase"); })
            << Json{{"netBalance", 12.5}} << QByteArray("GET") << "/api/pos/customers/9/balance"
            << "companyId=3&voucherType=purchase" << QByteArray();
        QTest::newRow("products without price list")
            << call<QList<PosProduct>>([](const PosApi &a) { return a.products(3, 1, "soap"); }) << Json::array()
            << QByteArray("GET") << "/api/pos/products"
            << "companyId=3&branchId=1&term=soap" << QByteArray();
        // priceListId is appended only when one is given, after the bare empty term.
        QTest::newRow("products with price list")
            << call<QList<PosProduct>>([](const PosApi &a) { return a.products(3, 1, "", 2); }) << Json::array()
            << QByteArray("GET") << "/api/pos/products"
            << "companyId=3&branchId=1&term&priceListId=2" << QByteArray();
        // Empty strings are still sent as keys, and the body is compared byte for byte, so the key
        // order the client writes is part of the check.
        QTest::newRow("create customer")
            << call<LookupItem>([](const PosApi &a) {
                   return a.createCustomer({.companyId = 3,
                                            .name = "Ravi",
                                            .mobile = "98",
                                            .address = "",
                                            .gst = "29X",
                                            .pan = "",
                                            .location = "Pune",
                                            .pincode = "411001"});
               })
            << Json{{"id", 5}} << QByteArray("POST") << "/api/pos/customers"
            << ""
            << QByteArray(R"({"companyId":3,"name":"Ravi","mobile":"98","address":"","gst":"29X","pan":"",)"
                          R"("location":"Pune","pincode":"411001"})");
        QTest::newRow("create group") << call<LookupItem>([](const PosApi &a) { return a.createGroup(3, "Soaps"); })
                                      << Json{{"id", 5}} << QByteArray("POST") << "/api/pos/groups"
                                      << "" << QByteArray(R"({"companyId":3,"name":"Soaps"})");
        // Amounts go out as reals (100 as 100.0, 0 as 0.0) while ids stay whole. The body's key
        // order differs from the order of the fields set here.
        QTest::newRow("create product")
            << call<PosProduct>([](const PosApi &a) {
                   return a.createProduct({.companyId = 3,
                                           .groupId = 4,
                                           .unitId = 2,
                                           .name = "Soap",
                                           .hsn = "3401",
                                           .subUnit = "",
                                           .rate = 100,
                                           .gstRate = 18,
                                           .purchaseRate = 80.5,
                                           .openingStock = 0,
                                           .qtyPerUnit = 0});
               })
            << Json{{"id", 9}} << QByteArray("POST") << "/api/pos/products"
            << ""
            << QByteArray(R"({"companyId":3,"name":"Soap","rate":100.0,"gstRate":18.0,"unitId":2,"groupId":4,)"
                          R"("purchaseRate":80.5,"openingStock":0.0,"subUnit":"","qtyPerUnit":0.0,"hsn":"3401"})");
    }
    // A null reply stands for a 200 with an empty body, which the reset request row uses.
    void requestShapes()
    {
        QFETCH(Call, op);
        QFETCH(Json, reply);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QByteArray, body);
        FakePosServer server;
        if (reply.is_null())
            server.on(method, path, StubReply{200, "application/json", {}, 0});
        else
            server.onJson(method, path, reply);
        op(PosApi(server.baseUrl()));
        // Exactly one request must arrive, with no retries and no extra calls.
        QCOMPARE(server.requests().size(), 1);
        const StubRequest r = server.last();
        QCOMPARE(r.method, method);
        QCOMPARE(r.path, path);
        QCOMPARE(r.query, query);
        QCOMPARE(r.body, body);
        // Content-Type is sent only when there is a body.
        QCOMPARE(r.header("Content-Type"), body.isEmpty() ? QByteArray() : QByteArray("application/json"));
    }

    // A quick-add answered with success that does not name the stored record (no id, an id of 0,
    // not an object) may have stored it all the same: it fails as a lost reply does, so no record
    // of id 0 reaches the bill and the user looks before adding it again.
    void quickAddRepliesMustNameTheRecord_data()
    {
        // Each of the three saves gets the same six rows. Only the last, an object with a whole
        // non-zero id, counts as naming the record.
        QTest::addColumn<Call>("op");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("named");
        const QList<std::tuple<const char *, QString, Call>> saves{
            {"customer", "/api/pos/customers",
             call<LookupItem>([](const PosApi &a) { return a.createCustomer({.companyId = 3, .name = "Ravi"}); })},
            {"group", "/api/pos/groups", call<LookupItem>([](const PosApi &a) { return a.createGroup(3, "Soaps"); })},
            {"product", "/api/pos/products",
             call<PosProduct>([](const PosApi &a) { return a.createProduct({.companyId = 3, .name = "Soap"}); })},
        };
        // addRow formats the save's name into each row label, so a failure names which save and
        // which reply broke.
        for (const auto &[name, path, op] : saves) {
            QTest::addRow("%s: empty object", name) << op << path << QByteArray("{}") << false;
            QTest::addRow("%s: id 0", name) << op << path << QByteArray(R"({"id":0,"name":"Soap"})") << false;
            QTest::addRow("%s: id as text", name) << op << path << QByteArray(R"({"id":"9"})") << false;
            QTest::addRow("%s: list", name) << op << path << QByteArray("[]") << false;
            QTest::addRow("%s: empty body", name) << op << path << QByteArray() << false;
            QTest::addRow("%s: named", name) << op << path << QByteArray(R"({"id":9,"name":"Soap"})") << true;
        }
    }
    void quickAddRepliesMustNameTheRecord()
    {
        QFETCH(Call, op);
        QFETCH(QString, path);
        QFETCH(QByteArray, reply);
        QFETCH(bool, named);
        FakePosServer server;
        server.on("POST", path, StubReply{200, "application/json", reply, 0});
        QString unanswered;
        QString otherError;
        // A lost-reply failure lands in unanswered and any other application error in otherError,
        // which must stay empty: a nameless success must fail as a lost reply, never as a read
        // error.
        try {
            op(PosApi(server.baseUrl()));
        } catch (const NoReplyError &e) {
            unanswered = e.text();
        } catch (const AppError &e) {
            otherError = e.text();
        }
        QCOMPARE(otherError, QString());
        QCOMPARE(unanswered, named ? QString() : QStringLiteral("The server's reply does not say what it saved."));
        // One request only: the save is not retried after an unclear reply, so nothing is stored
        // twice.
        QCOMPARE(server.requests().size(), 1);
    }

    // Login sends no Authorization header because init cleared the token. It stores the reply's
    // token with its surrounding spaces trimmed, and a fresh PosApi then sends it as a Bearer
    // header.
    void loginSharesTrimmedToken()
    {
        FakePosServer server;
        server.onJson("POST", "/api/pos/login", sessionReply("  tok-1  "));
        server.onJson("GET", "/api/pos/dashboard", Json::object());
        const Session s = syncWait(PosApi(server.baseUrl()).login("a@b.in", "pw"));
        QCOMPARE(s.userName, QStringLiteral("Asha"));
        QVERIFY(!server.last().hasHeader("Authorization"));
        QCOMPARE(PosApi::accessToken(), QStringLiteral("tok-1"));
        // Another instance sends the shared token.
        syncWait(PosApi(server.baseUrl()).dashboard(s));
        QCOMPARE(server.last().header("Authorization"), QByteArray("Bearer tok-1"));
    }

    // A failed login must leave the stored token alone. A 401 surfaces the server's message. A
    // companyId of 3.0 fails reading even though the reply carries a new token, and so does an
    // array.
    void failedLoginKeepsToken_data()
    {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("401 message") << Json{{"message", "Invalid email or password"}} << 401
                                     << "Invalid email or password";
        QTest::newRow("bad company id") << Json{{"companyId", 3.0}, {"accessToken", "new"}} << 200
                                        << "The server's reply could not be read (";
        QTest::newRow("array") << Json::array() << 200 << "The server's reply could not be read (";
    }
    void failedLoginKeepsToken()
    {
        QFETCH(Json, reply);
        QFETCH(int, status);
        QFETCH(QString, error);
        FakePosServer server;
        server.onJson("POST", "/api/pos/login", reply, status);
        PosApi::setAccessToken("old");
        // Only the start of the error is compared, since read errors end in a detail that varies.
        QVERIFY(errorTextOf(PosApi(server.baseUrl()).login("a", "b")).startsWith(error));
        QCOMPARE(PosApi::accessToken(), QStringLiteral("old"));
    }

    // The count must be a whole JSON number. null, a missing key, 2.5 and a list all fail, which
    // the table marks with -1.
    void pendingResetCountReply_data()
    {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<qint64>("count"); // -1: the call fails
        QTest::newRow("three") << Json{{"count", 3}} << qint64(3);
        QTest::newRow("null") << Json{{"count", nullptr}} << qint64(-1);
        QTest::newRow("missing") << Json::object() << qint64(-1);
        QTest::newRow("real") << Json{{"count", 2.5}} << qint64(-1);
        QTest::newRow("array") << Json::array({1}) << qint64(-1);
    }
    void pendingResetCountReply()
    {
        QFETCH(Json, reply);
        QFETCH(qint64, count);
        FakePosServer server;
        server.onJson("GET", "/api/pos/pending-reset-count", reply);
        const PosApi api(server.baseUrl());
        if (count < 0)
            QVERIFY(errorTextOf(api.pendingResetCount(1, "a@b"))
                        .startsWith(QStringLiteral("The server's reply could not be read (")));
        else
            QCOMPARE(syncWait(api.pendingResetCount(1, "a@b")), count);
    }

    // Queued replies are used in turn. The first call gets a list of objects, kept whole with
    // unknown keys intact, as "extra" shows. The second gets a list holding a number, which fails.
    void resetRequestsAreObjects()
    {
        FakePosServer server;
        server.enqueueJson("GET", "/api/pos/password-reset-requests",
                           Json::array({Json{{"id", 1}, {"email", "x@y"}, {"extra", {1, 2}}}}));
        server.enqueueJson("GET", "/api/pos/password-reset-requests", Json::array({1}));
        const PosApi api(server.baseUrl());
        const QList<Json> list = syncWait(api.passwordResetRequests(1, "a@b"));
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0]["extra"].dump(), std::string("[1,2]"));
        QVERIFY(errorTextOf(api.passwordResetRequests(1, "a@b"))
                    .startsWith(QStringLiteral("The server's reply could not be read (")));
    }

    // Every figure, count and list is optional in a dashboard reply, defaulting to zero or empty.
    void dashboardDefaults()
    {
        const DashboardData d = DashboardData::fromJson(Json::object());
        QCOMPARE(d.todayTotal, 0.0);
        QCOMPARE(d.monthSaleCount, 0);
        QVERIFY(d.recentSales.isEmpty() && d.recentPurchases.isEmpty() && d.lowStock.isEmpty()
                && d.branchComparisons.isEmpty());
    }

    // This reply mixes tolerated shapes: todayCount 3.9 reads as 3, a null list reads as empty,
    // and a null count is accepted.
    void dashboardRecords()
    {
        const Json j = Json::parse(R"({
            "todayTotal": 1500, "todayCount": 3.9, "recentSales": [
                {"saleId": 1, "billNo": "S-1", "customer": "Cash", "amount": 250.5, "date": "2025-03-05T14:07:00"},
                {"saleId": 2, "billNo": "S-2", "date": "yesterday"},
                {"saleId": 3}],
            "recentPurchases": null,
            "lowStock": [{"productId": 4, "productName": "Soap", "stock": 2.5}],
            "branchComparisons": [{"branchId": 2, "branchName": "North", "todaySale": 10, "todaySaleCount": 1}],
            "todayAvg": 500.0, "todayPurchaseCount": null})");
        const DashboardData d = DashboardData::fromJson(j);
        QCOMPARE(d.todayTotal, 1500.0);
        QCOMPARE(d.todayCount, 3);
        QCOMPARE(d.recentSales.size(), 3);
        QVERIFY(d.recentSales[0].date.has_value());
        // A date with no zone stays local rather than UTC. An unreadable date ("yesterday") or a
        // missing one gives no date instead of an error.
        QVERIFY(!d.recentSales[0].date->isUtc());
        QCOMPARE(d.recentSales[0].date->value(), QDateTime(QDate(2025, 3, 5), QTime(14, 7)));
        QVERIFY(!d.recentSales[1].date);
        QVERIFY(!d.recentSales[2].date);
        QVERIFY(d.recentPurchases.isEmpty());
        QCOMPARE(d.lowStock[0].stock, 2.5);
        QCOMPARE(d.branchComparisons[0].branchName, QStringLiteral("North"));
    }

    // Wrong types still fail, also inside nested lists. Cases: a productId of 4.0 is not whole,
    // text stands where a figure or count belongs, a recent sale is not an object. Counts tolerate
    // reals but ids do not.
    void dashboardRejects_data()
    {
        QTest::addColumn<Json>("json");
        QTest::newRow("low stock real product id") << Json{{"lowStock", Json::array({Json{{"productId", 4.0}}})}};
        QTest::newRow("unkept average as text") << Json{{"todayAvg", "500"}};
        QTest::newRow("snapshot count as text")
            << Json{{"branchComparisons", Json::array({Json{{"monthSaleCount", "2"}}})}};
        QTest::newRow("sale element not object") << Json{{"recentSales", Json::array({"S-1"})}};
        QTest::newRow("total as text") << Json{{"todayTotal", "12.5"}};
    }
    void dashboardRejects()
    {
        QFETCH(Json, json);
        QVERIFY_THROWS_EXCEPTION(TypeError, DashboardData::fromJson(json));
    }

    // customers and priceLists are required, so a missing priceLists or a null customers throws.
    // Units, groups and banks may be left out and read as empty.
    void lookupBundle()
    {
        const LookupBundle b =
            LookupBundle::fromJson(Json{{"customers", Json::array()}, {"priceLists", Json::array()}});
        QVERIFY(b.customers.isEmpty() && b.priceLists.isEmpty() && b.units.isEmpty() && b.groups.isEmpty()
                && b.banks.isEmpty());
        QVERIFY_THROWS_EXCEPTION(TypeError, LookupBundle::fromJson(Json{{"customers", Json::array()}}));
        QVERIFY_THROWS_EXCEPTION(TypeError,
                                 LookupBundle::fromJson(Json{{"customers", nullptr}, {"priceLists", Json::array()}}));
        const LookupBundle full = LookupBundle::fromJson(Json::parse(
            R"({"customers":[{"id":1,"name":"CASH"}],"priceLists":[{"id":2,"name":"Retail"}],
                "units":[{"id":3,"name":"Nos"}],"banks":[{"id":4,"name":"HDFC","location":"Pune"}]})"));
        QCOMPARE(full.customers[0].name, QStringLiteral("CASH"));
        QCOMPARE(full.banks[0].location, QStringLiteral("Pune"));
        QVERIFY(full.groups.isEmpty());
    }

    // Only a whole JSON number reads as an id, for lookup items and products alike. 7.0, null or
    // the text "7" throw, and so does a missing id.
    void lookupItemIdRules_data()
    {
        QTest::addColumn<Json>("id");
        QTest::addColumn<bool>("reads");
        QTest::newRow("whole") << Json(7) << true;
        QTest::newRow("real") << Json(7.0) << false;
        QTest::newRow("null") << Json(nullptr) << false;
        QTest::newRow("text") << Json("7") << false;
    }
    void lookupItemIdRules()
    {
        QFETCH(Json, id);
        QFETCH(bool, reads);
        const Json item{{"id", id}, {"name", "x"}};
        if (reads) {
            QCOMPARE(LookupItem::fromJson(item).id, 7);
            QCOMPARE(PosProduct::fromJson(product(id)).id, 7);
        } else {
            QVERIFY_THROWS_EXCEPTION(TypeError, LookupItem::fromJson(item));
            QVERIFY_THROWS_EXCEPTION(TypeError, PosProduct::fromJson(product(id)));
        }
        QVERIFY_THROWS_EXCEPTION(TypeError, LookupItem::fromJson(Json{{"name", "no id"}}));
    }

    // Equality looks at the id only: the same id with different names compares equal, and
    // different ids do not.
    void lookupItemEquality()
    {
        const auto item = [](qint64 id, const char *name) {
            return LookupItem::fromJson(Json{{"id", id}, {"name", name}});
        };
        const LookupItem a = item(3, "A"), b = item(3, "B"), c = item(4, "A");
        QVERIFY(a == b);
        QVERIFY(!(a == c));
    }

    // hasSubUnit needs both a non-empty sub-unit name and a qtyPerUnit above zero; 0, -2 or a
    // missing quantity leave it false.
    void productSubUnit_data()
    {
        QTest::addColumn<Json>("json");
        QTest::addColumn<bool>("hasSubUnit");
        QTest::newRow("pcs of 12") << Json{{"id", 1}, {"subUnit", "pcs"}, {"qtyPerUnit", 12}} << true;
        QTest::newRow("qty 0") << Json{{"id", 1}, {"subUnit", "pcs"}, {"qtyPerUnit", 0}} << false;
        QTest::newRow("qty negative") << Json{{"id", 1}, {"subUnit", "pcs"}, {"qtyPerUnit", -2}} << false;
        QTest::newRow("qty missing") << Json{{"id", 1}, {"subUnit", "pcs"}} << false;
        QTest::newRow("no name") << Json{{"id", 1}, {"subUnit", ""}, {"qtyPerUnit", 12}} << false;
    }
    void productSubUnit()
    {
        QFETCH(Json, json);
        QFETCH(bool, hasSubUnit);
        QCOMPARE(PosProduct::fromJson(json).hasSubUnit(), hasSubUnit);
    }

    // Only the id is required and the other fields default, but a rate given as text still throws.
    void productDefaults()
    {
        const PosProduct p = PosProduct::fromJson(Json{{"id", 2}});
        QCOMPARE(p.name, QString());
        QCOMPARE(p.rate, 0.0);
        QCOMPARE(p.qtyPerUnit, 0.0);
        QVERIFY_THROWS_EXCEPTION(TypeError, PosProduct::fromJson(Json{{"id", 2}, {"rate", "10"}}));
    }

    // A null totalSales is accepted and a missing netBalance reads as 0, but a totalReceipts given
    // as text throws.
    void customerBalanceUnkeptKeysStillTyped()
    {
        QCOMPARE(CustomerBalance::fromJson(Json{{"netBalance", -20}, {"totalSales", nullptr}}).netBalance, -20.0);
        QCOMPARE(CustomerBalance::fromJson(Json::object()).netBalance, 0.0);
        QVERIFY_THROWS_EXCEPTION(TypeError, CustomerBalance::fromJson(Json{{"totalReceipts", "5"}}));
    }

    // Ids are 64-bit whole numbers, never figures: ids near 2^62 are read whole in every reply,
    // and no figure limit fails the reply over one (the balance's unkept customer id included).
    void largeIdsAreReadWhole_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<IdsOf>("read");
        QTest::addColumn<QList<qint64>>("ids");
        // A double holds 53 significant bits, so near 2^62 it can only hold multiples of 1024.
        // Read through a double, both a and b (2^62 + 95) would turn into 2^62 and compare equal.
        const qint64 a = 4611686018427387905; // 2^62 + 1
        const qint64 b = 4611686018427387999;
        const Session shop = sampleSession();
        // The balance row checks that the reply reads at all despite its large customerId.
        // netBalance 250.5 times 10 gives 2505, a whole number the list can hold.
        QTest::newRow("balance") << "/api/pos/customers/*"
                                 << QByteArray(R"({"customerId":4611686018427387905,"openingBalance":0,)"
                                               R"("totalSales":500,"netBalance":250.5})")
                                 << IdsOf([](const PosApi &api) -> QCoro::Task<QList<qint64>> {
                                        const CustomerBalance r =
                                            co_await api.customerBalance(3, 4611686018427387905, "sale");
                                        co_return QList<qint64>{qint64(r.netBalance * 10)};
                                    })
                                 << QList<qint64>{2505};
        QTest::newRow("lookups") << "/api/pos/lookups"
                                 << QByteArray(R"({"customers":[{"id":4611686018427387905,"name":"Ravi"}],)"
                                               R"("priceLists":[{"id":4611686018427387999}]})")
                                 << IdsOf([](const PosApi &api) -> QCoro::Task<QList<qint64>> {
                                        const LookupBundle r = co_await api.lookups(3, 1);
                                        co_return QList<qint64>{r.customers.at(0).id, r.priceLists.at(0).id};
                                    })
                                 << QList<qint64>{a, b};
        QTest::newRow("customer search") << "/api/pos/customers/search"
                                         << QByteArray(R"([{"id":4611686018427387905,"name":"Ravi"}])")
                                         << IdsOf([](const PosApi &api) -> QCoro::Task<QList<qint64>> {
                                                const QList<LookupItem> r = co_await api.searchCustomers(3, "ra");
                                                co_return QList<qint64>{r.at(0).id};
                                            })
                                         << QList<qint64>{a};
        QTest::newRow("products") << "/api/pos/products"
                                  << QByteArray(R"([{"id":4611686018427387999,"name":"Soap","rate":10}])")
                                  << IdsOf([](const PosApi &api) -> QCoro::Task<QList<qint64>> {
                                         const QList<PosProduct> r = co_await api.products(3, 1, "so");
                                         co_return QList<qint64>{r.at(0).id};
                                     })
                                  << QList<qint64>{b};
        // The present linkedReferencePartyId must be read, because value_or(0) would turn a
        // missing one into 0 and fail the comparison.
        QTest::newRow("ledgers") << "/api/pos/ledgers"
                                 << QByteArray(R"({"items":[{"id":4611686018427387905,"groupId":4611686018427387999,)"
                                               R"("linkedReferencePartyId":4611686018427387905,"balance":12}]})")
                                 << IdsOf([](const PosApi &api) -> QCoro::Task<QList<qint64>> {
                                        const LedgerListResponse r = co_await api.ledgers(3, "Customer", "", 0, 1, 30);
                                        const LedgerParty &l = r.items.at(0);
                                        co_return QList<qint64>{l.id, l.groupId, l.linkedReferencePartyId.value_or(0)};
                                    })
                                 << QList<qint64>{a, b, a};
        // referenceId is in the reply but not returned; it only has to be read without failing the
        // reply.
        QTest::newRow("payment vouchers")
            << "/api/pos/payments/report"
            << QByteArray(R"({"items":[{"id":4611686018427387905,"partyId":4611686018427387999,"amount":250,)"
                          R"("bankId":4611686018427387905,"referenceId":4611686018427387999}]})")
            << IdsOf([shop](const PosApi &api) -> QCoro::Task<QList<qint64>> {
                   const PaymentReportResponse r = co_await api.paymentReport(shop, "2026-04-01", "2026-04-01", 10);
                   const PaymentReportItem &i = r.items.at(0);
                   co_return QList<qint64>{i.id, i.partyId.value_or(0), i.bankId.value_or(0)};
               })
            << QList<qint64>{a, b, a};
        QTest::newRow("open bills") << "/api/pos/payments/open-bills"
                                    << QByteArray(R"([{"id":4611686018427387999,"billNo":"S-1","dueAmount":80}])")
                                    << IdsOf([shop](const PosApi &api) -> QCoro::Task<QList<qint64>> {
                                           const QList<OpenBillItem> r = co_await api.openBills(shop, 9, "customer");
                                           co_return QList<qint64>{r.at(0).id};
                                       })
                                    << QList<qint64>{b};
        // onlineBankId comes from the payment entry's bankId, so ids from the bill's header, items
        // and payments are all checked.
        QTest::newRow("bill") << "/api/pos/sales/*"
                              << QByteArray(R"({"saleId":4611686018427387905,"customerId":4611686018427387999,)"
                                            R"("priceListId":4611686018427387905,"grandTotal":236,)"
                                            R"("items":[{"productId":4611686018427387999,"quantity":1}],)"
                                            R"("payments":[{"mode":"UPI","amount":236,"bankId":4611686018427387905}]})")
                              << IdsOf([](const PosApi &api) -> QCoro::Task<QList<qint64>> {
                                     const SaleDetail d = co_await api.getSaleDetail(4611686018427387905);
                                     co_return QList<qint64>{d.saleId, d.customerId.value_or(0),
                                                             d.priceListId.value_or(0), d.items.at(0).productId,
                                                             d.onlineBankId().value_or(0)};
                                 })
                              << QList<qint64>{a, b, a, b, a};
    }
    // A read failure becomes a test failure that carries its text, instead of an exception
    // escaping the slot.
    void largeIdsAreReadWhole()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, reply);
        QFETCH(IdsOf, read);
        QFETCH(QList<qint64>, ids);
        FakePosServer server;
        server.on("GET", path, StubReply{200, "application/json", reply, 0});
        const PosApi api(server.baseUrl());
        try {
            QCOMPARE(syncWait(read(api)), ids);
        } catch (const AppError &e) {
            QFAIL(qPrintable(e.text()));
        }
    }

    // Three queued replies serve three product calls in order. A 500 surfaces the server's message
    // as the error. An object where a list is expected fails reading. One product with id 2.0
    // fails the whole list. The lookups reply lacks priceLists and fails too.
    void replyShapeAndServerErrors()
    {
        FakePosServer server;
        server.enqueueJson("GET", "/api/pos/products", Json{{"message", "Stock service down"}}, 500);
        server.enqueueJson("GET", "/api/pos/products", Json::object());
        server.enqueueJson("GET", "/api/pos/products", Json::array({product(1), product(2.0)}));
        server.onJson("GET", "/api/pos/lookups", Json{{"customers", Json::array()}});
        const PosApi api(server.baseUrl());
        QCOMPARE(errorTextOf(api.products(1, 1, "x")), QStringLiteral("Stock service down"));
        QVERIFY(
            errorTextOf(api.products(1, 1, "x")).startsWith(QStringLiteral("The server's reply could not be read (")));
        QVERIFY(
            errorTextOf(api.products(1, 1, "x")).startsWith(QStringLiteral("The server's reply could not be read (")));
        QVERIFY(errorTextOf(api.lookups(1, 1)).startsWith(QStringLiteral("The server's reply could not be read (")));
    }
};

QTEST_GUILESS_MAIN(TestApiAuthLookups)
#include "tst_api_auth_lookups.moc"
