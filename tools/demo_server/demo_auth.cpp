// Sign-in, passwords, password-reset requests and the home dashboard of the demo company.
#include "demo_books.h"
#include "demo_sales.h"
#include "demo_server.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QUuid>
#include <algorithm>

namespace {

using namespace demobooks;

QString field(const DemoJson &v, const char *key)
{
    return demobooks::text(v, key);
}

// Things added on top of the shared seed once every area has seeded its keys: a counter clerk
// with a pending password-reset request, and one sale rung up today so the home screen has a day.
void ensureExtras(DemoStore &st)
{
    // The branch step sits before the seeded check, so it runs on every call, while everything
    // after the check runs once per store.
    DemoJson &d = st.data;
    // Branches carry their bill settings before the session copies them.
    demosales::ensureBranches(d);
    // The flag lives in the store data itself: the first call sets it, and later calls return
    // here, so the clerk, the reset request and the two vouchers are not pushed twice.
    if (d.value("authExtrasSeeded", false))
        return;
    d["authExtrasSeeded"] = true;
    // A missing or non-array users entry is replaced by an empty array, so the push below always
    // has an array to extend.
    if (!d["users"].is_array())
        d["users"] = DemoJson::array();
    // The clerk has id 2, which the seeded reset request points at through its userId. The role is
    // plain User, so isAdmin is false for this account.
    d["users"].push_back(DemoJson{{"id", 2},
                                  {"name", "Counter Clerk"},
                                  {"email", "clerk@brookqvale.example"},
                                  {"phone", "9812312345"},
                                  {"password", "clerk1234"},
                                  {"role", "User"}});
    // This assignment replaces any reset requests already in the store. The seeded one is dated
    // three hours before the demo clock's now, so it shows as waiting since earlier today.
    d["passwordResetRequests"] =
        DemoJson::array({DemoJson{{"id", 1},
                                  {"userId", 2},
                                  {"requesterName", "Counter Clerk"},
                                  {"requesterEmail", "clerk@brookqvale.example"},
                                  {"requesterPhone", "9812312345"},
                                  {"targetRole", "User"},
                                  {"status", "pending"},
                                  {"createdAt", str(demoNow().addSecs(-3 * 3600).toString(Qt::ISODateWithMs))}}});
    // Both vouchers are added only if the book seed already made a voucher array; otherwise the
    // store gets no sale for today.
    if (d["bookVouchers"].is_array()) {
        // Builds one voucher line. The product id, name and HSN code are written as given, and
        // nothing here checks them against the product list.
        const auto line = [](qint64 id, const char *name, const char *hsn, double qty, double rate, double gstRate,
                             double cost) {
            return DemoJson{{"productId", id}, {"name", name},       {"hsn", hsn},  {"qty", qty},
                            {"rate", rate},    {"gstRate", gstRate}, {"cost", cost}};
        };
        // The sale is dated today at 09:15 on the demo clock, and this is what gives the
        // dashboard's today figures a value. The receipt one minute later is for 908, which is 640
        // + 32 + 200 + 36: each line's qty × rate plus its GST at 5% and 18%.
        d["bookVouchers"].push_back(DemoJson{{"id", 34},
                                             {"type", "sale"},
                                             {"no", "S-4"},
                                             {"date", demoTodayAt(QTime(9, 15))},
                                             {"partyId", 3},
                                             {"mode", "Cash"},
                                             {"lines",
                                              {line(12, "Sunflower Oil 1 L", "1512", 4, 160.0, 5.0, 140.0),
                                               line(15, "Toothpaste 150 g", "3306", 2, 100.0, 18.0, 82.0)}}});
        d["bookVouchers"].push_back(DemoJson{{"id", 44},
                                             {"type", "receipt"},
                                             {"no", "R-3"},
                                             {"date", demoTodayAt(QTime(9, 16))},
                                             {"partyId", 3},
                                             {"amount", 908.0},
                                             {"mode", "Cash"},
                                             {"bank", ""}});
    }
}

DemoJson *userByEmail(DemoJson &d, const QString &email)
{
    for (auto &u : d["users"]) {
        if (field(u, "email").compare(email.trimmed(), Qt::CaseInsensitive) == 0)
            return &u;
    }
    return nullptr;
}

// Users without an id read as 0, so asking for id 0 returns the first such user.
DemoJson *userById(DemoJson &d, qint64 id)
{
    for (auto &u : d["users"]) {
        if (u.value("id", qint64(0)) == id)
            return &u;
    }
    return nullptr;
}

// Trimming and lower-casing first means "Admin", " SUPERADMIN " and "superadmin" all pass; any
// other role, including an empty one, does not.
bool isAdmin(const DemoJson &user)
{
    const QString role = field(user, "role").trimmed().toLower();
    return role == u"admin" || role == u"superadmin";
}

// Missing bill settings fall back to empty text, except the page heading, sale-order heading and
// first footer, which have fixed defaults.
DemoJson branchAccess(const DemoJson &b, bool current)
{
    return {{"branchId", b.value("id", qint64(0))},
            {"branchName", b.value("name", std::string())},
            {"branchPhone", b.value("mobile", std::string())},
            {"billHeading1", b.value("billHeading1", std::string())},
            {"billHeading2", b.value("billHeading2", std::string())},
            {"billHeading3", b.value("billHeading3", std::string())},
            {"billHeading4", b.value("billHeading4", std::string())},
            {"billHeading5", b.value("billHeading5", std::string())},
            {"pageHeading", b.value("pageHeading", std::string("Tax Invoice"))},
            {"saleOrderHeading", b.value("saleOrderHeading", std::string("Sale Order"))},
            {"pageFooter", b.value("pageFooter", std::string("Thank you for shopping with us"))},
            {"pageFooter2", b.value("pageFooter2", std::string())},
            {"isCurrent", current}};
}

// Email matches case-insensitively, but the password must match exactly; an unknown email and a
// wrong password give the same 401.
StubReply login(DemoCall &c, DemoStore &st)
{
    ensureExtras(st);
    DemoJson &d = st.data;
    const QString email = QString::fromStdString(c.body.value("email", std::string()));
    const std::string password = c.body.value("password", std::string());
    DemoJson *user = userByEmail(d, email);
    if (!user || user->value("password", std::string()) != password)
        return demoError(401, QStringLiteral("Invalid email or password"));

    // Two brace-less UUIDs joined make a 72-character token. It is kept under its own text in the
    // store's tokens object, which caller looks up later.
    const QString token =
        QUuid::createUuid().toString(QUuid::WithoutBraces) + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The expiry uses the real UTC clock, not the demo clock, which is the same clock caller
    // compares against.
    const QDateTime expires = QDateTime::currentDateTimeUtc().addSecs(12 * 3600);
    d["tokens"][str(token)] = {{"userId", user->value("id", qint64(0))},
                               {"expires", str(expires.toString(Qt::ISODateWithMs))}};

    // Every branch is listed and the first becomes current. With no branches, current stays an
    // empty object, and the branch fields of the reply below come out null.
    DemoJson branches = DemoJson::array();
    DemoJson current = DemoJson::object();
    for (const auto &b : d["branches"]) {
        const bool isFirst = branches.empty();
        branches.push_back(branchAccess(b, isFirst));
        if (isFirst)
            current = branches.back();
    }
    const DemoJson &company = d["company"];
    // userId goes out as text, for example "2". changeDefaultPassword expects it back in that same
    // text form.
    DemoJson reply{{"userId", std::to_string(user->value("id", qint64(0)))},
                   {"userName", user->value("name", std::string())},
                   {"email", user->value("email", std::string())},
                   {"companyId", company.value("id", qint64(1))},
                   {"companyName", company.value("name", std::string())},
                   {"companyGst", company.value("gstNumber", std::string())}};
    for (const char *key :
         {"branchId", "branchName", "branchPhone", "billHeading1", "billHeading2", "billHeading3", "billHeading4",
          "billHeading5", "pageHeading", "saleOrderHeading", "pageFooter", "pageFooter2"})
        reply[key] = current.value(key, DemoJson());
    reply["role"] = user->value("role", std::string("User"));
    // The flag is true after approveReset hands out a temporary password, so the next login
    // reports it until changeDefaultPassword clears it.
    reply["isDefaultPassword"] = user->value("isDefaultPassword", false);
    reply["permissions"] = user->value("permissions", DemoJson::array());
    reply["dashboardWidgets"] = DemoJson::array();
    reply["branches"] = branches;
    reply["accessToken"] = str(token);
    reply["accessTokenExpiresUtc"] = str(expires.toString(Qt::ISODateWithMs));
    return demoJson(reply);
}

// The signed-in user behind the request's token, if the token was issued here and is still valid.
DemoJson *caller(DemoCall &c, DemoStore &st)
{
    // The prefix check is case-sensitive. mid(7) drops exactly the seven characters of "Bearer ",
    // leaving the token that login stored.
    QByteArray auth = c.request.header("Authorization");
    if (!auth.startsWith("Bearer "))
        return nullptr;
    const std::string token = auth.mid(7).toStdString();
    const auto &tokens = st.data["tokens"];
    const auto it = tokens.find(token);
    if (it == tokens.end())
        return nullptr;
    const QDateTime expires =
        QDateTime::fromString(QString::fromStdString(it->value("expires", std::string())), Qt::ISODateWithMs);
    // An expiry that does not parse counts as expired, and so does one equal to the current time.
    if (!expires.isValid() || expires <= QDateTime::currentDateTimeUtc())
        return nullptr;
    // The token keeps only the user id, so a token for a user no longer in the list yields null
    // here too.
    return userById(st.data, it->value("userId", qint64(0)));
}

StubReply requestReset(DemoCall &c, DemoStore &st)
{
    ensureExtras(st);
    DemoJson &d = st.data;
    // Only the e-mail is required; an empty phone falls back to the phone on the user's record.
    const QString email = QString::fromStdString(c.body.value("email", std::string())).trimmed();
    const QString phone = QString::fromStdString(c.body.value("phone", std::string())).trimmed();
    if (email.isEmpty())
        return demoError(400, QStringLiteral("Please enter your e-mail address"));
    // The same answer whether or not the address is known, so the form cannot be used to find accounts.
    if (DemoJson *user = userByEmail(d, email)) {
        d["passwordResetRequests"].push_back(
            DemoJson{{"id", st.nextId("resetRequest")},
                     {"userId", user->value("id", qint64(0))},
                     {"requesterName", user->value("name", std::string())},
                     {"requesterEmail", user->value("email", std::string())},
                     {"requesterPhone", phone.isEmpty() ? user->value("phone", std::string()) : str(phone)},
                     {"targetRole", user->value("role", std::string("User"))},
                     {"status", "pending"},
                     {"createdAt", str(demoNowIso())}});
    }
    return demoJson({{"message", "Your request has been sent to the administrator"}});
}

// This handler does not run ensureExtras; it needs only a valid token and the caller's record.
StubReply changeDefaultPassword(DemoCall &c, DemoStore &st)
{
    DemoJson *me = caller(c, st);
    if (!me)
        return unauthorized();
    const QString userId = QString::fromStdString(c.body.value("userId", std::string()));
    // The body's userId must be the caller's id as text, as login returned it. Any other value is
    // refused with 403 before the current password is checked.
    if (userId != QString::number(me->value("id", qint64(0))))
        return demoError(403, QStringLiteral("You can only change your own password"));
    if (me->value("password", std::string()) != c.body.value("currentPassword", std::string()))
        return demoError(400, QStringLiteral("Current password is incorrect"));
    const std::string next = c.body.value("newPassword", std::string());
    // size() counts bytes of the UTF-8 text, so six bytes pass even when they form fewer than six
    // characters.
    if (next.size() < 6)
        return demoError(400, QStringLiteral("New password must be at least 6 characters"));
    (*me)["password"] = next;
    (*me)["isDefaultPassword"] = false;
    return demoJson({{"message", "Password changed"}});
}

// Only pending requests are copied, and the internal userId and status are dropped from each copy.
// The store's own records keep both fields.
DemoJson pendingRequests(DemoJson &d)
{
    DemoJson out = DemoJson::array();
    for (const auto &r : d["passwordResetRequests"]) {
        if (r.value("status", std::string()) == "pending") {
            DemoJson shown = r;
            shown.erase("userId");
            shown.erase("status");
            out.push_back(shown);
        }
    }
    return out;
}

// A signed-in non-admin gets a count of 0 instead of an error, so any user's client can ask for
// the badge figure.
StubReply pendingResetCount(DemoCall &c, DemoStore &st)
{
    ensureExtras(st);
    DemoJson *me = caller(c, st);
    if (!me)
        return unauthorized();
    return demoJson({{"count", isAdmin(*me) ? qint64(pendingRequests(st.data).size()) : 0}});
}

StubReply resetRequests(DemoCall &c, DemoStore &st)
{
    ensureExtras(st);
    DemoJson *me = caller(c, st);
    if (!me)
        return unauthorized();
    if (!isAdmin(*me))
        return demoError(403, QStringLiteral("You do not have access to this area."));
    return demoJson(pendingRequests(st.data));
}

QString temporaryPassword()
{
    // No look-alike characters: the password is read out over the phone or WhatsApp.
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789";
    QString out;
    // Eight draws from the system random generator give 56^8 possible passwords.
    for (int i = 0; i < 8; ++i)
        out.append(QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet) - 1))]));
    return out;
}

// Order matters: token, then admin role, then the approver's own e-mail and password, and only
// then the request search. A failure at any step leaves the request and the user unchanged.
StubReply approveReset(DemoCall &c, DemoStore &st)
{
    ensureExtras(st);
    DemoJson &d = st.data;
    DemoJson *me = caller(c, st);
    if (!me)
        return unauthorized();
    if (!isAdmin(*me))
        return demoError(403, QStringLiteral("You do not have access to this area."));
    // The approver proves who they are again; the caller's e-mail must be the signed-in user's.
    const QString email = QString::fromStdString(c.body.value("callerEmail", std::string()));
    if (field(*me, "email").compare(email.trimmed(), Qt::CaseInsensitive) != 0
        || me->value("password", std::string()) != c.body.value("callerPassword", std::string()))
        return demoError(400, QStringLiteral("Your password is incorrect"));
    const qint64 requestId = c.body.value("requestId", qint64(0));
    // Only a request that is both matching and still pending is acted on. Approving the same id a
    // second time finds nothing and ends in the 404 below.
    for (auto &r : d["passwordResetRequests"]) {
        if (r.value("id", qint64(0)) != requestId || r.value("status", std::string()) != "pending")
            continue;
        DemoJson *user = userById(d, r.value("userId", qint64(0)));
        if (!user)
            return demoError(404, QStringLiteral("The user of this request no longer exists"));
        // The temporary password replaces the user's own password, and isDefaultPassword is set so
        // the next login reports it. The reply carries it back so the admin can pass it on to the
        // requester.
        const QString password = temporaryPassword();
        (*user)["password"] = str(password);
        (*user)["isDefaultPassword"] = true;
        r["status"] = "approved";
        return demoJson({{"message", "Password reset approved"},
                         {"requesterName", r.value("requesterName", std::string())},
                         {"requesterPhone", r.value("requesterPhone", std::string())},
                         {"defaultPassword", str(password)}});
    }
    return demoError(404, QStringLiteral("Reset request not found"));
}

// The dashboard uses this for purchases as well; the party's name still goes under "customer". A
// party id with no ledger gives an empty name.
DemoJson saleRow(const DemoJson &data, const DemoJson &v)
{
    const DemoJson *party = ledger(data, v.value("partyId", qint64(0)));
    return {{"saleId", v.value("id", qint64(0))},
            {"billNo", v.value("no", std::string())},
            {"customer", party ? party->value("name", std::string()) : std::string()},
            {"amount", total(v)},
            {"date", v.value("date", std::string())}};
}

StubReply dashboard(DemoCall &c, DemoStore &st)
{
    ensureExtras(st);
    if (!caller(c, st))
        return unauthorized();
    const DemoJson &d = st.data;
    // "Today" comes from the demo clock, so the voucher seeded at 09:15 by ensureExtras falls on
    // it.
    const QDate today = demoNow().date();
    const auto sameMonth = [&](const QDate &day) { return day.year() == today.year() && day.month() == today.month(); };

    double todaySale = 0, todayPurchase = 0, monthSale = 0, monthPurchase = 0, todayCollect = 0, monthCollect = 0;
    qint64 todaySaleCount = 0, todayPurchaseCount = 0, monthSaleCount = 0, monthPurchaseCount = 0;
    qint64 todayCollectCount = 0, monthCollectCount = 0;
    double cashBank = 0;
    // Cash and bank start from the opening cash plus every bank opening balance. Non-numeric bank
    // amounts count as zero.
    if (d.contains("bookOpening")) {
        cashBank += d["bookOpening"].value("cash", 0.0);
        const DemoJson banks = d["bookOpening"].value("banks", DemoJson::object());
        for (const auto &[name, amount] : banks.items())
            cashBank += amount.is_number() ? amount.get<double>() : 0.0;
    }
    QList<const DemoJson *> sales, purchases;
    // value() returns a copy, so the pointers gathered into sales and purchases point into this
    // local array and stay valid for the rest of the function.
    const DemoJson vouchers = d.value("bookVouchers", DemoJson::array());
    // A sale figure is sales less sale returns, a purchase figure purchases less purchase returns,
    // as the sale report and the GST report count them; each count is of the vouchers it adds up.
    for (const auto &v : vouchers) {
        const std::string type = v.value("type", std::string());
        const QDate day = dayOf(v);
        const double amount = total(v);
        // The recent lists take only plain sale and purchase vouchers. The totals below go by
        // saleSign and purchaseSign, so returns count in the totals but never appear as recent
        // rows.
        if (type == "sale")
            sales.append(&v);
        else if (type == "purchase")
            purchases.append(&v);
        // The chain is exclusive: a voucher counted as a sale or purchase is never also treated as
        // a receipt or a cash movement.
        if (const double sign = saleSign(v); sign != 0.0) {
            if (day == today)
                todaySale += sign * amount, ++todaySaleCount;
            // Month sale and purchase figures stop at today, but month collections below also
            // count receipts dated later in the month.
            if (sameMonth(day) && day <= today)
                monthSale += sign * amount, ++monthSaleCount;
        } else if (const double sign = purchaseSign(v); sign != 0.0) {
            if (day == today)
                todayPurchase += sign * amount, ++todayPurchaseCount;
            if (sameMonth(day) && day <= today)
                monthPurchase += sign * amount, ++monthPurchaseCount;
        } else if (type == "receipt") {
            // Every receipt adds to cash and bank whatever its date; income adds, and payment and
            // expense subtract.
            cashBank += amount;
            if (day == today)
                todayCollect += amount, ++todayCollectCount;
            if (sameMonth(day))
                monthCollect += amount, ++monthCollectCount;
        } else if (type == "income") {
            cashBank += amount;
        } else if (type == "payment" || type == "expense") {
            cashBank -= amount;
        }
    }
    // Dates are compared as text, which orders ISO-style date strings correctly. The stable sort
    // keeps store order among vouchers with the same date, and then only the first five of each
    // kind are shown.
    const auto newestFirst = [](const DemoJson *a, const DemoJson *b) {
        return a->value("date", std::string()) > b->value("date", std::string());
    };
    std::stable_sort(sales.begin(), sales.end(), newestFirst);
    std::stable_sort(purchases.begin(), purchases.end(), newestFirst);
    DemoJson recentSales = DemoJson::array(), recentPurchases = DemoJson::array();
    for (qsizetype i = 0; i < sales.size() && i < 5; ++i)
        recentSales.push_back(saleRow(d, *sales[i]));
    for (qsizetype i = 0; i < purchases.size() && i < 5; ++i)
        recentPurchases.push_back(saleRow(d, *purchases[i]));

    // Every active product at or below the level: one run out, or sold below nothing, needs
    // ordering more than one that still has a few.
    DemoJson lowStock = DemoJson::array();
    // A product without isActive counts as active, and one without stock reads as zero, so it is
    // listed as low.
    for (const auto &p : d.value("products", DemoJson::array())) {
        if (p.value("isActive", true) && p.value("stock", 0.0) <= lowStockLevel)
            lowStock.push_back({{"productId", p.value("id", qint64(0))},
                                {"productName", p.value("name", std::string())},
                                {"stock", p.value("stock", 0.0)}});
    }

    qint64 customers = 0, dueCount = 0, pendingBills = 0;
    double dueTotal = 0;
    for (const auto &party : d.value("ledgers", DemoJson::array())) {
        // Only ledgers whose type is exactly "Customer" count toward customers, dues and pending
        // bills.
        if (party.value("type", std::string()) != "Customer")
            continue;
        ++customers;
        const double balance = balanceAt(d, party, QDate());
        // Balances of 0.005 or less count as settled, so rounding leftovers do not make a customer
        // due.
        if (balance > 0.005) {
            dueTotal += balance;
            ++dueCount;
        }
        // The bills still open after every receipt and return, as dues and the bill picker show them.
        pendingBills += openBillsOf(d, party, QDate()).count;
    }

    DemoJson comparisons = DemoJson::array();
    const DemoJson branchList = d.value("branches", DemoJson::array());
    // Comparisons appear only with two or more branches. The first branch in list order gets every
    // figure, and each later branch gets zeros.
    if (branchList.is_array() && branchList.size() > 1) {
        // The demo books all belong to the first branch; the others have just opened.
        bool first = true;
        for (const auto &b : branchList) {
            comparisons.push_back({{"branchId", b.value("id", qint64(0))},
                                   {"branchName", b.value("name", std::string())},
                                   {"todaySale", first ? round2(todaySale) : 0.0},
                                   {"todaySaleCount", first ? todaySaleCount : 0},
                                   {"monthSale", first ? round2(monthSale) : 0.0},
                                   {"monthSaleCount", first ? monthSaleCount : 0},
                                   {"todayCollection", first ? round2(todayCollect) : 0.0},
                                   {"todayCollectionCount", first ? todayCollectCount : 0},
                                   {"customerDue", first ? round2(dueTotal) : 0.0},
                                   {"pendingBillsCount", first ? pendingBills : 0},
                                   {"lowStockCount", first ? qint64(lowStock.size()) : 0}});
            first = false;
        }
    }

    // Averages are zero when nothing was counted, which avoids dividing by zero; each figure is
    // rounded only after all vouchers are summed.
    return demoJson(
        {{"todayTotal", round2(todaySale)},
         {"todayCount", todaySaleCount},
         {"todayAvg", todaySaleCount ? round2(todaySale / double(todaySaleCount)) : 0.0},
         {"recentSales", recentSales},
         {"todayPurchase", round2(todayPurchase)},
         {"todayPurchaseCount", todayPurchaseCount},
         {"todayPurchaseAvg", todayPurchaseCount ? round2(todayPurchase / double(todayPurchaseCount)) : 0.0},
         {"monthSaleTotal", round2(monthSale)},
         {"monthSaleCount", monthSaleCount},
         {"monthPurchaseTotal", round2(monthPurchase)},
         {"monthPurchaseCount", monthPurchaseCount},
         {"recentPurchases", recentPurchases},
         {"lowStock", lowStock},
         {"lowStockCount", qint64(lowStock.size())},
         {"totalCustomers", customers},
         {"customerDueTotal", round2(dueTotal)},
         {"customerDueCount", dueCount},
         {"pendingBillsCount", pendingBills},
         {"todayCollection", round2(todayCollect)},
         {"todayCollectionCount", todayCollectCount},
         {"monthCollection", round2(monthCollect)},
         {"monthCollectionCount", monthCollectCount},
         {"cashBankTotal", round2(cashBank)},
         {"branchComparisons", comparisons}});
}

// Login and the reset request need no token; every other route here checks the bearer token
// through caller before answering.
DemoRoutes reg([](DemoServer &s) {
    s.route("POST", "/api/pos/login", login);
    s.route("POST", "/api/pos/request-password-reset", requestReset);
    s.route("POST", "/api/pos/change-default-password", changeDefaultPassword);
    s.route("GET", "/api/pos/pending-reset-count", pendingResetCount);
    s.route("GET", "/api/pos/password-reset-requests", resetRequests);
    s.route("POST", "/api/pos/approve-password-reset", approveReset);
    s.route("GET", "/api/pos/dashboard", dashboard);
});

} // namespace
