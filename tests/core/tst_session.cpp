/*
 * Tests how Session reads and writes JSON, judges token validity, extracts heading and footer
 * lines and copies with changes. It also tests how RolePermissions derives its flags from a
 * session, and how isSessionExpired classifies error texts and exceptions. Each test builds its
 * sessions in one of three ways: from fullSession's JSON, from an empty object, or by assigning
 * fields directly. Data-driven tests pair a _data slot that adds rows with a slot that fetches
 * them, and QtTest runs that slot once per row. A field of the wrong JSON type must throw
 * TypeError, while an absent or unreadable expiry only leaves the expiry empty.
 */
#include "core/base/app_error.h"
#include "core/models/session.h"
#include "core/services/role_permissions.h"
#include "core/utils/session_guard.h"

#include <QtTest>
#include <stdexcept>

// Registers Json and the optional expiry type with Qt's meta-type system, so they can serve as
// QTest data columns read back with QFETCH.
Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(std::optional<DateTime>)

namespace {

// Sets every key Session reads, with some deliberately awkward values. Some headings and footers
// are padded or blank, and the second branch's isCurrent is the text "true" rather than a boolean.
// The expiry carries six fractional digits, and one extra key is unknown to Session, so tests can
// see how each of these is handled.
Json fullSession()
{
    return Json::parse(R"({
        "userId": "17", "userName": "Asha", "email": "asha@example.com",
        "companyId": 3, "companyName": "Vale Traders", "companyGst": "29ABCDE1234F1Z5",
        "branchId": 1, "branchName": "Main", "branchPhone": "98765",
        "billHeading1": "  Vale Traders ", "billHeading2": "   ", "billHeading3": "Market Road",
        "billHeading4": "", "billHeading5": "\tPh 1\n",
        "pageHeading": "Tax Invoice", "saleOrderHeading": "Order",
        "pageFooter": " Thank you ", "pageFooter2": "  ",
        "role": "admin", "isDefaultPassword": true,
        "permissions": ["accounting", "banking"], "dashboardWidgets": ["sales"],
        "branches": [{"branchId": 1, "branchName": "Main", "isCurrent": true},
                     {"branchId": 2, "branchName": "North", "branchPhone": "12", "isCurrent": "true"}],
        "accessToken": "tok", "accessTokenExpiresUtc": "2030-01-02T03:04:05.123456Z",
        "unknownKey": [1, 2]
    })");
}

// Takes the object by value and returns the changed copy, so one base object can feed every data
// row without rows affecting each other.
Json with(Json j, const char *key, const Json &value)
{
    j[key] = value;
    return j;
}

// A default Session with only the token and expiry set, the two fields the validity tests vary.
Session sessionWith(const QString &token, std::optional<DateTime> expiry)
{
    Session s;
    s.accessToken = token;
    s.accessTokenExpiresUtc = expiry;
    return s;
}

} // namespace

class TestSession : public QObject
{
    Q_OBJECT

private slots:
    // The expiry's .123456 is kept to the microsecond: extraMicros gives the 456 beyond the
    // millisecond part, and the Z suffix makes the value UTC. The unknown key is ignored and does
    // not throw.
    void readsEveryField()
    {
        const Session s = Session::fromJson(fullSession());
        QCOMPARE(s.userId, QStringLiteral("17"));
        QCOMPARE(s.companyId, 3);
        QCOMPARE(s.branchId, 1);
        QCOMPARE(s.role, QStringLiteral("admin"));
        QVERIFY(s.isDefaultPassword);
        QCOMPARE(s.permissions, (QStringList{"accounting", "banking"}));
        QCOMPARE(s.branches.size(), 2);
        QVERIFY(s.branches[0].isCurrent);
        QVERIFY(!s.branches[1].isCurrent); // only JSON true marks the current branch
        QCOMPARE(s.branches[1].branchPhone, QStringLiteral("12"));
        QVERIFY(s.accessTokenExpiresUtc.has_value());
        QVERIFY(s.accessTokenExpiresUtc->isUtc());
        QCOMPARE(s.accessTokenExpiresUtc->extraMicros(), 456);
    }

    // With every key absent, role falls back to "User", ids are zero, and there are no branches
    // and no expiry. A JSON null role is treated like an absent one.
    void defaultsFromEmptyObject()
    {
        const Session s = Session::fromJson(Json::object());
        QCOMPARE(s.role, QStringLiteral("User"));
        QCOMPARE(s.companyId, 0);
        QCOMPARE(s.branchId, 0);
        QVERIFY(!s.isDefaultPassword);
        QVERIFY(s.branches.isEmpty());
        QVERIFY(!s.accessTokenExpiresUtc);
        QCOMPARE(Session::fromJson(Json{{"role", nullptr}}).role, QStringLiteral("User"));
    }

    // Permission entries of any scalar type are kept as their text. 1 becomes "1", 5.0 becomes
    // "5.0" and true becomes "true", so such entries are not rejected.
    void permissionsTakeTextForms()
    {
        const Session s = Session::fromJson(Json{{"permissions", Json::array({1, "accounting", 5.0, true})}});
        QCOMPARE(s.permissions, (QStringList{"1", "accounting", "5.0", "true"}));
    }

    // Each row changes one field of the valid full object to a wrong JSON type: an integer given
    // as a real or as text, a boolean as text or a number, a string as a number, branches as a
    // non-array or with non-object elements, and the expiry as a number. The last row is not an
    // object at all.
    void rejectsBrokenFields_data()
    {
        QTest::addColumn<Json>("json");
        const Json base = fullSession();
        QTest::newRow("companyId real") << with(base, "companyId", 5.0);
        QTest::newRow("companyId text") << with(base, "companyId", "5");
        QTest::newRow("branchId real") << with(base, "branchId", 1.0);
        QTest::newRow("isDefaultPassword text") << with(base, "isDefaultPassword", "true");
        QTest::newRow("isDefaultPassword number") << with(base, "isDefaultPassword", 1);
        QTest::newRow("text field number") << with(base, "userName", 42);
        QTest::newRow("userId number") << with(base, "userId", 17);
        QTest::newRow("branch element not object") << with(base, "branches", Json::array({1}));
        QTest::newRow("branches object") << with(base, "branches", Json::object());
        QTest::newRow("branch name number") << with(base, "branches", Json::array({Json{{"branchName", 3}}}));
        QTest::newRow("expiry number") << with(base, "accessTokenExpiresUtc", 1700000000);
        QTest::newRow("not an object") << Json::array();
    }
    // Every row must make fromJson throw TypeError, so no type is coerced, not even a whole real
    // such as 5.0 for an integer id.
    void rejectsBrokenFields()
    {
        QFETCH(Json, json);
        QVERIFY_THROWS_EXCEPTION(TypeError, Session::fromJson(json));
    }

    // The "missing" row's value is never stored. The test slot checks the data tag and erases the
    // key instead.
    void expiryThatIsNoDate_data()
    {
        QTest::addColumn<Json>("expiry");
        QTest::newRow("missing") << Json(); // removed below
        QTest::newRow("null") << Json(nullptr);
        QTest::newRow("empty") << Json("");
        QTest::newRow("word") << Json("soon");
    }
    // Absent, null, empty and unreadable expiry texts all leave accessTokenExpiresUtc empty
    // without throwing. With the non-blank token and no expiry, the token then counts as valid.
    void expiryThatIsNoDate()
    {
        QFETCH(Json, expiry);
        Json j = fullSession();
        if (QByteArray(QTest::currentDataTag()) == "missing")
            j.erase("accessTokenExpiresUtc");
        else
            j["accessTokenExpiresUtc"] = expiry;
        const Session s = Session::fromJson(j);
        QVERIFY(!s.accessTokenExpiresUtc);
        QVERIFY(s.hasValidAccessToken());
    }

    // Every row is judged against one fixed UTC instant. The expiry must be strictly later than
    // now: an equal expiry is invalid, but one extra microsecond makes it valid, so microseconds
    // take part in the comparison. A token of only blanks is invalid even with a future expiry,
    // and a non-blank token with no expiry is valid.
    void tokenValidity_data()
    {
        const DateTime now(QDateTime(QDate(2025, 3, 5), QTime(14, 7), Qt::UTC));
        QTest::addColumn<QString>("token");
        QTest::addColumn<std::optional<DateTime>>("expiry");
        QTest::addColumn<bool>("valid");
        QTest::newRow("no expiry") << "t" << std::optional<DateTime>() << true;
        QTest::newRow("blank token") << "" << std::optional<DateTime>() << false;
        QTest::newRow("spaces only, future") << "   " << std::optional(DateTime(now.value().addDays(1))) << false;
        QTest::newRow("future") << "t" << std::optional(DateTime(now.value().addSecs(1))) << true;
        QTest::newRow("equal to now") << "t" << std::optional(now) << false;
        QTest::newRow("one micro later") << "t" << std::optional(DateTime(now.value(), 1)) << true;
        QTest::newRow("past") << "t" << std::optional(DateTime(now.value().addSecs(-1))) << false;
        // The same instant written as local time is still "now".
        QTest::newRow("local equal to now") << "t" << std::optional(DateTime(now.value().toLocalTime())) << false;
    }
    // Passes the same fixed instant to hasValidAccessToken, so the outcome never depends on the
    // machine's clock.
    void tokenValidity()
    {
        QFETCH(QString, token);
        QFETCH(std::optional<DateTime>, expiry);
        QFETCH(bool, valid);
        const DateTime now(QDateTime(QDate(2025, 3, 5), QTime(14, 7), Qt::UTC));
        QCOMPARE(sessionWith(token, expiry).hasValidAccessToken(now), valid);
    }

    // Without an explicit now, the current time is used. An hour on either side keeps the outcome
    // clear of the time the test itself takes.
    void validityAgainstTheClock()
    {
        QVERIFY(sessionWith("t", DateTime(QDateTime::currentDateTime().addSecs(3600))).hasValidAccessToken());
        QVERIFY(!sessionWith("t", DateTime(QDateTime::currentDateTime().addSecs(-3600))).hasValidAccessToken());
    }

    // Each heading is trimmed and dropped if nothing is left. The padded first heading loses its
    // spaces, the blank second and empty fourth disappear, and the tab and newline around the
    // fifth are removed. Footers follow the same rule, and a default session yields no heading
    // lines.
    void headingAndFooterLines()
    {
        const Session s = Session::fromJson(fullSession());
        QCOMPARE(s.billHeadingLines(), (QStringList{"Vale Traders", "Market Road", "Ph 1"}));
        QCOMPARE(s.pageFooterLines(), QStringList{"Thank you"});
        QVERIFY(Session().billHeadingLines().isEmpty());
    }

    // Rows pair an expiry text given to fromJson with the text toJson writes back. UTC input is
    // written in UTC with a Z: the +05:30 offset becomes 03:04:05 UTC with three millisecond
    // digits, and three more digits appear only when microseconds are non-zero. Input without a
    // zone stays local and gets no suffix. An empty text gives no expiry and a JSON null.
    void toJsonRoundTrip_data()
    {
        QTest::addColumn<QString>("expiry");
        QTest::addColumn<QString>("written");
        QTest::newRow("utc micros") << "2030-01-02T03:04:05.123456Z"
                                    << "2030-01-02T03:04:05.123456Z";
        QTest::newRow("utc offset") << "2030-01-02T08:34:05+05:30"
                                    << "2030-01-02T03:04:05.000Z";
        QTest::newRow("local") << "2030-01-02T03:04:05.5"
                               << "2030-01-02T03:04:05.500";
        QTest::newRow("none") << ""
                              << "";
    }
    // Besides the written expiry, checks that companyId is a JSON integer and that userId comes
    // first, so the output keeps insertion order. It also checks that parsing the dumped text
    // yields an equal Session with the same UTC-or-local kind.
    void toJsonRoundTrip()
    {
        QFETCH(QString, expiry);
        QFETCH(QString, written);
        const Session s = Session::fromJson(with(fullSession(), "accessTokenExpiresUtc", expiry.toStdString()));
        const Json out = s.toJson();
        if (written.isEmpty())
            QVERIFY(out["accessTokenExpiresUtc"].is_null());
        else
            QCOMPARE(QString::fromStdString(out["accessTokenExpiresUtc"].get<std::string>()), written);
        QVERIFY(out["companyId"].is_number_integer());
        QCOMPARE(QString::fromStdString(out.begin().key()), QStringLiteral("userId"));
        const Session back = Session::fromJson(Json::parse(out.dump()));
        QCOMPARE(back, s);
        if (back.accessTokenExpiresUtc)
            QCOMPARE(back.accessTokenExpiresUtc->isUtc(), s.accessTokenExpiresUtc->isUtc());
    }

    // toJson writes a fixed key order and omits keys it does not know, such as unknownKey. Each
    // branch entry gets its own empty heading and footer fields, and isCurrent is false for the
    // branch whose input was the text "true".
    void toJsonKeyOrder()
    {
        const Json out = Session::fromJson(fullSession()).toJson();
        QStringList keys;
        for (auto it = out.begin(); it != out.end(); ++it)
            keys.append(QString::fromStdString(it.key()));
        QCOMPARE(keys.join(u','),
                 QStringLiteral("userId,userName,email,companyId,companyName,companyGst,branchId,branchName,"
                                "branchPhone,billHeading1,billHeading2,billHeading3,billHeading4,billHeading5,"
                                "pageHeading,saleOrderHeading,pageFooter,pageFooter2,role,isDefaultPassword,"
                                "permissions,dashboardWidgets,branches,accessToken,accessTokenExpiresUtc"));
        QCOMPARE(QString::fromStdString(out["branches"][1].dump()),
                 QStringLiteral(R"({"branchId":2,"branchName":"North","branchPhone":"12","billHeading1":"",)"
                                R"("billHeading2":"","billHeading3":"","billHeading4":"","billHeading5":"",)"
                                R"("pageHeading":"","saleOrderHeading":"","pageFooter":"","pageFooter2":"",)"
                                R"("isCurrent":false})"));
    }

    // With no arguments copyWith gives an equal copy. Each field named in the designated
    // initialiser is replaced, even by an empty QString or false. Unnamed fields keep the source's
    // values, and the source itself is unchanged.
    void copyWithReplacesOnlyGivenFields()
    {
        const Session s = Session::fromJson(fullSession());
        QCOMPARE(s.copyWith(), s);
        const Session c = s.copyWith({.branchId = 2,
                                      .branchName = QStringLiteral("North"),
                                      .billHeading1 = QString(),
                                      .isDefaultPassword = false,
                                      .branches = QList<SessionBranchAccess>{}});
        QCOMPARE(c.branchId, 2);
        QCOMPARE(c.branchName, QStringLiteral("North"));
        QCOMPARE(c.billHeading1, QString()); // an empty text given is a value, not "keep"
        QVERIFY(!c.isDefaultPassword);
        QVERIFY(c.branches.isEmpty());
        QCOMPARE(c.billHeading3, s.billHeading3);
        QCOMPARE(c.accessToken, s.accessToken);
        QCOMPARE(c.accessTokenExpiresUtc, s.accessTokenExpiresUtc);
        QCOMPARE(c.permissions, s.permissions);
        QCOMPARE(s.branchId, 1); // the original is untouched
    }

    // Each expected string holds nine 0/1 flags in the order the test slot lists them:
    // purchaseFlow, creditorTools, accounting, banking, expenseIncome, profitLoss, systemConfig,
    // resetRequests, branchCompare. A non-empty key list decides on its own, so "accounting" under
    // superadmin sets only the third flag, and "Accounting" sets none. With no keys the role
    // decides: superadmin gets every flag, a padded "Admin" every flag but systemConfig, and other
    // roles none.
    void permissions_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("expected"); // flags in order as 0/1
        QTest::newRow("keys beat superadmin") << QStringList{"accounting"} << "superadmin"
                                              << "001000000";
        QTest::newRow("capitalised key grants nothing") << QStringList{"Accounting"} << "superadmin"
                                                        << "000000000";
        QTest::newRow("every key") << QStringList{"branch_compare", "reset_requests", "system_config",
                                                  "profit_loss",    "expense_income", "banking",
                                                  "accounting",     "creditor_tools", "purchase_flow"}
                                   << "User"
                                   << "111111111";
        QTest::newRow("superadmin") << QStringList{} << "superadmin"
                                    << "111111111";
        QTest::newRow("Admin with blanks") << QStringList{} << "  Admin "
                                           << "111111011";
        QTest::newRow("user") << QStringList{} << "User"
                              << "000000000";
        QTest::newRow("unknown role") << QStringList{} << "cashier"
                                      << "000000000";
    }
    // The session carries only permissions and role, so the flags come from those two fields
    // alone.
    void permissions()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, role);
        QFETCH(QString, expected);
        Session s;
        s.permissions = keys;
        s.role = role;
        const RolePermissions p = RolePermissions::fromSession(s);
        const QList<bool> flags{p.purchaseFlow, p.creditorTools, p.accounting,    p.banking,      p.expenseIncome,
                                p.profitLoss,   p.systemConfig,  p.resetRequests, p.branchCompare};
        QString got;
        for (bool f : flags)
            got += f ? u'1' : u'0';
        QCOMPARE(got, expected);
    }

    // hasAnyAdminFlag does not count branchCompare: a session with only branch_compare has no
    // admin flag, while reset_requests alone gives one.
    void adminFlagIgnoresBranchCompare()
    {
        Session s;
        s.permissions = {"branch_compare"};
        QVERIFY(!RolePermissions::fromSession(s).hasAnyAdminFlag());
        s.permissions = {"reset_requests"};
        QVERIFY(RolePermissions::fromSession(s).hasAnyAdminFlag());
    }

    // Expiry markers are matched regardless of case, as the capitalised "INVALID TOKEN" and
    // "Please Log In Again" rows show. A server error 500, a 403 access message and an empty text
    // are not treated as expiry.
    void sessionExpiredTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expired");
        QTest::newRow("401 text") << RequestError("Session expired. Please log in again.").text() << true;
        QTest::newRow("invalid token caps") << RequestError("INVALID TOKEN supplied").text() << true;
        QTest::newRow("please log in") << "Please Log In Again" << true;
        QTest::newRow("500") << RequestError("Request failed (500)").text() << false;
        QTest::newRow("amount with 401") << RequestError("Amount 14010 exceeds limit").text() << true;
        QTest::newRow("403") << RequestError("You do not have access to this area.").text() << false;
        QTest::newRow("empty") << "" << false;
    }
    // Checks the text overload of isSessionExpired against each row.
    void sessionExpiredTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, expired);
        QCOMPARE(isSessionExpired(text), expired);
    }

    // isSessionExpired also takes exception objects. A RequestError with the expiry message and a
    // runtime_error mentioning 401 count as expired, while a TypeError about the JSON shape does
    // not.
    void sessionExpiredErrors()
    {
        QVERIFY(isSessionExpired(RequestError("Session expired. Please log in again.")));
        QVERIFY(!isSessionExpired(TypeError("expected object")));
        QVERIFY(isSessionExpired(std::runtime_error("HTTP 401")));
    }
};

// Creates a QCoreApplication rather than a GUI application, then runs each private slot as a test
// function.
QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
