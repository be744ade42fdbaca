/*
 * Checks the cash-and-bank calls of the point-of-sale client: the cash/bank book, bank transfers,
 * bank statements and expense/income entries. Table rows pair each PosApi call with the HTTP verb,
 * path, query and JSON body it must send, and requests() hands every row to verifyRequest. The
 * other cases serve canned JSON from a FakePosServer and check how replies become response
 * structs: defaults for missing keys, case-sensitive kinds, and the error text for mistyped,
 * misshapen or refused replies. Each call is driven to its end with syncWait before its result or
 * error is compared.
 */
#include "request_case.h"

#include <QtTest>

// Each private slot is a QtTest case; a slot whose name ends in _data fills the table that the
// slot of the same stem reads through QFETCH, once per row.
class TestApiCashBank : public QObject
{
    Q_OBJECT

private slots:
    // One row per outgoing request; the row name is what QtTest prints when that row fails.
    void requests_data()
    {
        // Declares the columns that every row below fills, in this order: the call, the verb, the
        // path, the query, the body sent, then a reply body for the call to read.
        addRequestColumns();
        // Each lambda captures the session by value, because the lambdas run later in requests(),
        // after this function has returned.
        const Session s = shop();
        // Save and update rows answer with an id, since a save whose reply names nothing fails, as
        // repliesOfTheWrongShape shows.
        const QByteArray saved = R"({"id":88})";
        // Common opening of every save and update body: the session's company, branch and user
        // name, after which each row appends its own keys.
        const QByteArray head = R"({"companyId":5,"branchId":2,"userName":"Asha",)";
        // Fixed start of every book query; each row appends search, page, pageSize and, only for a
        // positive bank, bankId.
        const QString bookQuery = "companyId=5&branchId=2&from=2026-04-01&to=2026-04-30&scope=all";

        // An empty search still goes out, as a bare "search" key with no '=', and no bankId is
        // sent when none is given.
        QTest::newRow("book, no search, no bank")
            << ApiCall([s](const PosApi &a) { syncWait(a.cashBankBook(s, "2026-04-01", "2026-04-30", "all", 1, 50)); })
            << QByteArray("GET") << "/api/pos/cash-bank/book" << bookQuery + "&search&page=1&pageSize=50"
            << QByteArray() << QByteArray("{}");
        // The bank id goes after pageSize, and page 2 passes through unchanged.
        QTest::newRow("book, bank 7 last") << ApiCall([s](const PosApi &a) {
            syncWait(a.cashBankBook(s, "2026-04-01", "2026-04-30", "all", 2, 50, "rent", 7));
        }) << QByteArray("GET") << "/api/pos/cash-bank/book"
                                           << bookQuery + "&search=rent&page=2&pageSize=50&bankId=7" << QByteArray()
                                           << QByteArray("{}");
        // A bank id of 0 counts as no bank, so the query matches the first row exactly.
        QTest::newRow("book, bank 0 left out") << ApiCall([s](const PosApi &a) {
            syncWait(a.cashBankBook(s, "2026-04-01", "2026-04-30", "all", 1, 50, "", 0));
        }) << QByteArray("GET") << "/api/pos/cash-bank/book"
                                               << bookQuery + "&search&page=1&pageSize=50" << QByteArray()
                                               << QByteArray("{}");
        // A negative id is dropped as well, so only ids above zero reach the query.
        QTest::newRow("book, negative bank left out") << ApiCall([s](const PosApi &a) {
            syncWait(a.cashBankBook(s, "2026-04-01", "2026-04-30", "all", 1, 50, "", -3));
        }) << QByteArray("GET") << "/api/pos/cash-bank/book"
                                                      << bookQuery + "&search&page=1&pageSize=50" << QByteArray()
                                                      << QByteArray("{}");
        // A contra names both banks; the unused bankId is sent as null rather than left out, and
        // the whole amount 5000 is written as 5000.0. The query column is empty because the data
        // travels in the body.
        QTest::newRow("transfer, contra") << ApiCall([s](const PosApi &a) {
            syncWait(a.saveBankTransfer(s, "Contra", std::nullopt, 3, 4, 5000, tenFifteen(), "move"));
        }) << QByteArray("POST") << "/api/pos/cash-bank/bank-transfers"
                                          << ""
                                          << head
                + R"("type":"Contra","bankId":null,"fromBankId":3,"toBankId":4,"amount":5000.0,)"
                  R"("date":"2026-04-01T10:15:00.000","narration":"move"})"
                                          << saved;
        // A deposit fills bankId and sends fromBankId and toBankId as null; an empty narration
        // goes out as "".
        QTest::newRow("transfer, deposit") << ApiCall([s](const PosApi &a) {
            syncWait(a.saveBankTransfer(s, "Deposite", 3, std::nullopt, std::nullopt, 250, tenFifteen(), ""));
        }) << QByteArray("POST") << "/api/pos/cash-bank/bank-transfers"
                                           << ""
                                           << head
                + R"("type":"Deposite","bankId":3,"fromBankId":null,"toBankId":null,"amount":250.0,)"
                  R"("date":"2026-04-01T10:15:00.000","narration":""})"
                                           << saved;
        // An update uses PUT, carries the record id 88 in the path and sends the same body shape
        // as a save.
        QTest::newRow("transfer, update") << ApiCall([s](const PosApi &a) {
            syncWait(
                a.updateBankTransfer(88, s, "Withdraw", 3, std::nullopt, std::nullopt, 10.5, tenFifteen(), "petty"));
        }) << QByteArray("PUT") << "/api/pos/cash-bank/bank-transfers/88"
                                          << ""
                                          << head
                + R"("type":"Withdraw","bankId":3,"fromBankId":null,"toBankId":null,"amount":10.5,)"
                  R"("date":"2026-04-01T10:15:00.000","narration":"petty"})"
                                          << saved;
        // A body carries the amount to the paisa: a sum a hair off in binary goes as it reads.
        QTest::newRow("transfer, to the paisa") << ApiCall([s](const PosApi &a) {
            // In binary 0.1 + 0.2 is 0.30000000000000004, yet the body must read 0.3.
            syncWait(a.saveBankTransfer(s, "Deposite", 3, std::nullopt, std::nullopt, 0.1 + 0.2, tenFifteen(), ""));
        }) << QByteArray("POST") << "/api/pos/cash-bank/bank-transfers"
                                                << ""
                                                << head
                + R"("type":"Deposite","bankId":3,"fromBankId":null,"toBankId":null,"amount":0.3,)"
                  R"("date":"2026-04-01T10:15:00.000","narration":""})"
                                                << saved;
        // A delete sends no body; the session travels only as companyId and branchId in the query,
        // and the reply is empty.
        QTest::newRow("transfer, delete") << ApiCall([s](const PosApi &a) { syncWait(a.deleteBankTransfer(88, s)); })
                                          << QByteArray("DELETE") << "/api/pos/cash-bank/bank-transfers/88"
                                          << "companyId=5&branchId=2" << QByteArray() << QByteArray();
        // With no bank the statement query carries no bankId key, and unlike the book it has no
        // scope key.
        QTest::newRow("statement, all banks")
            << ApiCall([s](const PosApi &a) {
                   syncWait(a.bankStatement(s, "2026-04-01", "2026-04-30", "", 1, 100, std::nullopt));
               })
            << QByteArray("GET") << "/api/pos/banks/statement"
            << "companyId=5&branchId=2&from=2026-04-01&to=2026-04-30&search&page=1&pageSize=100" << QByteArray()
            << QByteArray("{}");
        // A given bank goes last in the query, after pageSize, with page 3 and the search passed
        // as given.
        QTest::newRow("statement, bank 7")
            << ApiCall([s](const PosApi &a) {
                   syncWait(a.bankStatement(s, "2026-04-01", "2026-04-30", "neft", 3, 100, 7));
               })
            << QByteArray("GET") << "/api/pos/banks/statement"
            << "companyId=5&branchId=2&from=2026-04-01&to=2026-04-30&search=neft&page=3&pageSize=100&bankId=7"
            << QByteArray() << QByteArray("{}");
        // Bank 0 is left out just like std::nullopt, giving the same query as the all-banks row.
        QTest::newRow("statement, bank 0")
            << ApiCall(
                   [s](const PosApi &a) { syncWait(a.bankStatement(s, "2026-04-01", "2026-04-30", "", 1, 100, 0)); })
            << QByteArray("GET") << "/api/pos/banks/statement"
            << "companyId=5&branchId=2&from=2026-04-01&to=2026-04-30&search&page=1&pageSize=100" << QByteArray()
            << QByteArray("{}");
        // The search is form-encoded: spaces become '+' and '&' becomes %26, so "tea & snacks"
        // goes as tea+%26+snacks; type and mode pass as given.
        QTest::newRow("expense and income list")
            << ApiCall([s](const PosApi &a) {
                   syncWait(
                       a.expenseIncomeReport(s, "2026-04-01", "2026-04-30", "expense", "all", "tea & snacks", 1, 50));
               })
            << QByteArray("GET") << "/api/pos/expense-income"
            << "companyId=5&branchId=2&from=2026-04-01&to=2026-04-30&type=expense&mode=all&search=tea+%26+snacks&page=1&pageSize=50"
            << QByteArray() << QByteArray("{}");
        // Cash mode sends bankId as null; after amount come date, category and narration in that
        // order.
        QTest::newRow("expense, cash") << ApiCall([s](const PosApi &a) {
            syncWait(a.saveExpenseIncome(s, "Expense", "Cash", std::nullopt, 250, tenFifteen(), "Rent", "April"));
        }) << QByteArray("POST") << "/api/pos/expense-income"
                                       << ""
                                       << head
                + R"("type":"Expense","mode":"Cash","bankId":null,"amount":250.0,"date":"2026-04-01T10:15:00.000",)"
                  R"("category":"Rent","narration":"April"})"
                                       << saved;
        // An update of an online income sends its bank id and keeps the amount's fraction,
        // 1200.75.
        QTest::newRow("income, update") << ApiCall([s](const PosApi &a) {
            syncWait(a.updateExpenseIncome(88, s, "Income", "Online", 3, 1200.75, tenFifteen(), "Commission", ""));
        }) << QByteArray("PUT") << "/api/pos/expense-income/88"
                                        << ""
                                        << head
                + R"("type":"Income","mode":"Online","bankId":3,"amount":1200.75,"date":"2026-04-01T10:15:00.000",)"
                  R"("category":"Commission","narration":""})"
                                        << saved;
        // Same pattern as the transfer delete: id in the path, session in the query, no body.
        QTest::newRow("expense, delete") << ApiCall([s](const PosApi &a) { syncWait(a.deleteExpenseIncome(88, s)); })
                                         << QByteArray("DELETE") << "/api/pos/expense-income/88"
                                         << "companyId=5&branchId=2" << QByteArray() << QByteArray();
    }
    // Runs once for each row of requests_data.
    void requests() { verifyRequest(); }

    // A date held in UTC goes out with its "Z"; the server then knows the instant.
    void utcDateInBody()
    {
        FakePosServer server;
        server.onJson("POST", "/api/pos/expense-income", Json{{"id", 5}});
        const PosApi api(server.baseUrl());
        // The source instant carries six fractional digits and a UTC marker.
        const DateTime utc = *DateTime::parseIso(u"2026-04-01T04:45:00.123456Z");
        const PaymentSaveResponse r =
            syncWait(api.saveExpenseIncome(shop(), "Expense", "Cash", std::nullopt, 1, utc, "Tea", ""));
        QCOMPARE(r.id, 5);
        // The raw text of "date" keeps all six digits and the "Z", unlike a local date, which goes
        // out with three digits and no suffix.
        QCOMPARE(QString::fromStdString(FakePosServer::bodyJson(server.last())["date"].get<std::string>()),
                 QStringLiteral("2026-04-01T04:45:00.123456Z"));
    }

    void scopes_data()
    {
        QTest::addColumn<QByteArray>("scope"); // JSON value, or empty for a missing key
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isCash");
        // A missing key and a JSON null both read as the text "cash", which counts as cash.
        QTest::newRow("missing") << QByteArray() << "cash" << true;
        QTest::newRow("null") << QByteArray("null") << "cash" << true;
        QTest::newRow("cash") << QByteArray(R"("cash")") << "cash" << true;
        // The match is case-sensitive: "Cash" is kept as sent but is not cash.
        QTest::newRow("Cash is not cash") << QByteArray(R"("Cash")") << "Cash" << false;
        QTest::newRow("bank") << QByteArray(R"("bank")") << "bank" << false;
        // An empty string is kept as empty and, unlike a missing key, is not cash.
        QTest::newRow("empty") << QByteArray(R"("")") << "" << false;
    }
    void scopes()
    {
        QFETCH(QByteArray, scope);
        QFETCH(QString, text);
        QFETCH(bool, isCash);
        Json account = Json::object();
        Json row = Json::object();
        // An empty column means the key is left out of both objects.
        if (!scope.isEmpty()) {
            // The same JSON goes into the account's "scope" and the row's "accountScope", so both
            // types are held to one rule.
            account["scope"] = Json::parse(scope.toStdString());
            row["accountScope"] = Json::parse(scope.toStdString());
        }
        const CashBankAccountSummary a = CashBankAccountSummary::fromJson(account);
        const CashBankBookRow r = CashBankBookRow::fromJson(row);
        QCOMPARE(a.scope, text);
        QCOMPARE(a.isCash(), isCash);
        QCOMPARE(r.accountScope, text);
        QCOMPARE(r.isCash(), isCash);
    }

    void expenseKinds_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("isExpense");
        QTest::newRow("Expense") << "Expense" << true;
        // Only the exact text "Expense" counts; a lower-case spelling does not.
        QTest::newRow("lower-case expense") << "expense" << false;
        QTest::newRow("Income") << "Income" << false;
        QTest::newRow("empty") << "" << false;
    }
    void expenseKinds()
    {
        QFETCH(QString, type);
        QFETCH(bool, isExpense);
        QCOMPARE(ExpenseIncomeItem::fromJson(Json{{"type", type.toStdString()}}).isExpense(), isExpense);
    }

    void bookReadsEveryField()
    {
        FakePosServer server;
        // The reply sets every key of the book, one account and one row, each with a distinct
        // value so a field read from the wrong key shows up.
        server.onJson("GET", "/api/pos/cash-bank/book", Json::parse(R"({
            "from":"2026-04-01","to":"2026-04-30","scope":"all","search":"","bankId":3,"bankName":"SBI",
            "cashOpening":1,"cashIn":2,"cashOut":3,"cashClosing":4,"bankOpening":5,"bankIn":6,"bankOut":7,"bankClosing":8,
            "totalOpening":9,"totalIn":10,"totalOut":11,"totalClosing":12,"totalCount":40,"hasMore":true,
            "accounts":[{"scope":"bank","bankId":3,"bankName":"SBI","accountName":"SBI Current","accountNo":"001",
                         "openingBalance":100,"periodIn":20,"periodOut":5,"closingBalance":115,"transactionCount":4}],
            "items":[{"rowId":88,"sourceType":"bank_transfer","date":"2026-04-02T09:30:00","accountScope":"bank",
                      "bankId":3,"bankName":"SBI","accountName":"SBI Current","transactionType":"Deposite",
                      "title":"Cash deposit","partyId":9,"partyName":"Ravi","referenceNo":"BT-88","mode":"Online",
                      "narration":"till","amountIn":500,"amountOut":0,"netAmount":500,"runningBalance":600,
                      "voucherType":"contra","referenceId":12}]})"));
        const PosApi api(server.baseUrl());
        const CashBankBookResponse r = syncWait(api.cashBankBook(shop(), "2026-04-01", "2026-04-30", "all", 1, 50));
        // bankId is optional, so a present 3 reads as a filled optional.
        QCOMPARE(r.bankId, std::optional<qint64>(3));
        QCOMPARE(r.bankName, QStringLiteral("SBI"));
        QCOMPARE((QList<double>{r.cashOpening, r.cashIn, r.cashOut, r.cashClosing, r.totalOpening, r.totalIn,
                                r.totalOut, r.totalClosing}),
                 (QList<double>{1, 2, 3, 4, 9, 10, 11, 12}));
        QCOMPARE(r.totalCount, 40);
        QVERIFY(r.hasMore);

        QCOMPARE(r.accounts.size(), 1);
        const CashBankAccountSummary &a = r.accounts[0];
        QCOMPARE(a.scope, QStringLiteral("bank"));
        QCOMPARE(a.bankId, std::optional<qint64>(3));
        QCOMPARE(a.bankName, QStringLiteral("SBI"));
        QCOMPARE(a.accountName, QStringLiteral("SBI Current"));
        QCOMPARE((QList<double>{a.openingBalance, a.periodIn, a.periodOut, a.closingBalance}),
                 (QList<double>{100, 20, 5, 115}));
        QCOMPARE(a.transactionCount, 4);

        QCOMPARE(r.items.size(), 1);
        const CashBankBookRow &i = r.items[0];
        QCOMPARE(i.rowId, 88);
        QCOMPARE(i.sourceType, QStringLiteral("bank_transfer"));
        // A date with no zone suffix reads as local time.
        QCOMPARE(i.date.value(), QDateTime(QDate(2026, 4, 2), QTime(9, 30), Qt::LocalTime));
        QCOMPARE(i.accountScope, QStringLiteral("bank"));
        QCOMPARE(i.bankId, std::optional<qint64>(3));
        QCOMPARE(i.bankName, QStringLiteral("SBI"));
        QCOMPARE(i.accountName, QStringLiteral("SBI Current"));
        QCOMPARE(i.transactionType, QStringLiteral("Deposite"));
        QCOMPARE(i.title, QStringLiteral("Cash deposit"));
        QCOMPARE(i.partyId, std::optional<qint64>(9));
        QCOMPARE(i.partyName, QStringLiteral("Ravi"));
        QCOMPARE(i.referenceNo, QStringLiteral("BT-88"));
        QCOMPARE(i.mode, QStringLiteral("Online"));
        QCOMPARE(i.narration, QStringLiteral("till"));
        QCOMPARE((QList<double>{i.amountIn, i.amountOut, i.netAmount, i.runningBalance}),
                 (QList<double>{500, 0, 500, 600}));

        // An empty object reads as defaults rather than failing.
        const CashBankBookResponse empty = CashBankBookResponse::fromJson(Json::object());
        QCOMPARE(empty.bankId, std::nullopt);
        QVERIFY(!empty.hasMore && empty.items.isEmpty() && empty.accounts.isEmpty());
        const CashBankBookRow bareRow = CashBankBookRow::fromJson(Json::object());
        // A missing rowId reads 0, while the optional ids read as none.
        QCOMPARE(bareRow.rowId, 0);
        QCOMPARE(bareRow.partyId, std::nullopt);
        QCOMPARE(bareRow.bankId, std::nullopt);
    }

    void statementReadsEveryField()
    {
        FakePosServer server;
        server.onJson("GET", "/api/pos/banks/statement", Json::parse(R"({
            "bankId":3,"bankName":"SBI","accountName":"SBI Current","accountNo":"001","branch":"MG Road",
            "from":"2026-04-01","to":"2026-04-30","search":"",
            "openingBalance":100,"totalCredit":50,"totalDebit":20,"closingBalance":130,"totalCount":2,"hasMore":false,
            "banks":[{"bankId":3,"bankName":"SBI","accountName":"SBI Current","accountNo":"001","branch":"MG Road",
                      "currentBalance":130},{}],
            "items":[{"sourceType":"payment","date":"2026-04-03","entryType":"Receipt","mode":"Online",
                      "partyName":"Ravi","referenceNo":"R-1","narration":"neft","branchName":"Main",
                      "debit":0,"credit":50,"balance":150,"rowId":1,"partyId":9,"referenceId":2}]})"));
        const PosApi api(server.baseUrl());
        // The call asks for bank 3, matching the bank named in the canned reply.
        const BankStatementResponse r = syncWait(api.bankStatement(shop(), "2026-04-01", "2026-04-30", "", 1, 100, 3));
        QCOMPARE(r.bankId, std::optional<qint64>(3));
        QCOMPARE(r.bankName, QStringLiteral("SBI"));
        QCOMPARE(r.accountName, QStringLiteral("SBI Current"));
        QCOMPARE(r.accountNo, QStringLiteral("001"));
        QCOMPARE(r.branch, QStringLiteral("MG Road"));
        QCOMPARE((QList<double>{r.openingBalance, r.totalCredit, r.totalDebit, r.closingBalance}),
                 (QList<double>{100, 50, 20, 130}));
        QCOMPARE(r.totalCount, 2);
        QVERIFY(!r.hasMore);
        // The empty second bank object is kept in the list rather than skipped.
        QCOMPARE(r.banks.size(), 2);
        QCOMPARE(r.banks[0].bankId, 3);
        QCOMPARE(r.banks[0].bankName, QStringLiteral("SBI"));
        QCOMPARE(r.banks[0].accountName, QStringLiteral("SBI Current"));
        QCOMPARE(r.banks[1].bankId, 0); // a bank without an id reads 0, not none
        // value(0) yields a default row if items is empty, so the checks fail instead of reading
        // out of range.
        const BankStatementRow &i = r.items.value(0);
        QCOMPARE(i.sourceType, QStringLiteral("payment"));
        // The reply gives only a calendar date, so only that part is compared.
        QCOMPARE(i.date.date(), QDate(2026, 4, 3));
        QCOMPARE(i.entryType, QStringLiteral("Receipt"));
        QCOMPARE(i.mode, QStringLiteral("Online"));
        QCOMPARE(i.partyName, QStringLiteral("Ravi"));
        QCOMPARE(i.referenceNo, QStringLiteral("R-1"));
        QCOMPARE(i.narration, QStringLiteral("neft"));
        QCOMPARE(i.branchName, QStringLiteral("Main"));
        QCOMPARE((QList<double>{i.debit, i.credit, i.balance}), (QList<double>{0, 50, 150}));

        // An empty statement reply leaves bankId as none, unlike the 0 of a bank summary.
        QCOMPARE(BankStatementResponse::fromJson(Json::object()).bankId, std::nullopt);
    }

    void expenseIncomeReadsEveryField()
    {
        FakePosServer server;
        // hasMore arrives as the string "true" and the categories mix text, numbers and a boolean.
        server.onJson("GET", "/api/pos/expense-income", Json::parse(R"({
            "from":"2026-04-01","to":"2026-04-30","type":"all","mode":"all","search":"",
            "totalExpense":250,"totalIncome":1200.75,"netAmount":950.75,"totalCount":2,"hasMore":"true",
            "categories":["Rent",5,5.0,true],
            "items":[{"id":88,"date":"2026-04-01T10:15:00","type":"Expense","mode":"Online","bankId":3,
                      "bankName":"SBI","category":"Rent","narration":"April","amount":250,"userName":"Asha"},{}]})"));
        const PosApi api(server.baseUrl());
        const ExpenseIncomeResponse r =
            syncWait(api.expenseIncomeReport(shop(), "2026-04-01", "2026-04-30", "all", "all", "", 1, 50));
        QCOMPARE((QList<double>{r.totalExpense, r.totalIncome, r.netAmount}), (QList<double>{250, 1200.75, 950.75}));
        QCOMPARE(r.totalCount, 2);
        QVERIFY(!r.hasMore); // only the JSON value true means more
        // Scalar categories are turned into text: 5 reads "5", 5.0 keeps "5.0", true reads "true".
        QCOMPARE(r.categories, (QStringList{"Rent", "5", "5.0", "true"}));
        QCOMPARE(r.items.size(), 2);
        const ExpenseIncomeItem &i = r.items[0];
        QCOMPARE(i.id, 88);
        // The item's date has no zone, so it reads as local time like the book row.
        QCOMPARE(i.date.value(), QDateTime(QDate(2026, 4, 1), QTime(10, 15), Qt::LocalTime));
        QCOMPARE(i.type, QStringLiteral("Expense"));
        QCOMPARE(i.mode, QStringLiteral("Online"));
        QCOMPARE(i.bankId, std::optional<qint64>(3));
        QCOMPARE(i.bankName, QStringLiteral("SBI"));
        QCOMPARE(i.category, QStringLiteral("Rent"));
        QCOMPARE(i.narration, QStringLiteral("April"));
        QCOMPARE(i.amount, 250.0);
        QCOMPARE(i.userName, QStringLiteral("Asha"));
        QVERIFY(i.isExpense());
        // The empty second item reads id 0, no bank, and is not an expense.
        QCOMPARE(r.items[1].id, 0);
        QCOMPARE(r.items[1].bankId, std::nullopt);
        QVERIFY(!r.items[1].isExpense());
    }

    void readingFailures_data()
    {
        // Reader takes parsed JSON and returns error text; each row pairs one with a JSON object
        // that must fail to read.
        QTest::addColumn<Reader>("read");
        QTest::addColumn<QByteArray>("json");
        // Adds one named row from a reader and a JSON text.
        auto row = [](const char *name, Reader r, const char *json) { QTest::newRow(name) << r << QByteArray(json); };
        // readError is instantiated once per response type, so each row tests that type's reader
        // alone.
        const Reader book = readError<CashBankBookResponse>;
        const Reader account = readError<CashBankAccountSummary>;
        const Reader bookRow = readError<CashBankBookRow>;
        const Reader statement = readError<BankStatementResponse>;
        const Reader line = readError<BankStatementRow>;
        const Reader bank = readError<BankStatementBankSummary>;
        const Reader list = readError<ExpenseIncomeResponse>;
        const Reader entry = readError<ExpenseIncomeItem>;
        // Numbers sent as text are not converted; "2" for cashIn fails the read.
        row("book: text as cashIn", book, R"({"cashIn":"2"})");
        row("book: text as bankId", book, R"({"bankId":"3"})");
        row("book: items not a list", book, R"({"items":"none"})");
        row("book: account not an object", book, R"({"accounts":[3]})");
        // Keys that the read-back tests never compare still fail the read when their JSON kind is
        // wrong.
        row("book: dropped bankOpening of the wrong kind", book, R"({"bankOpening":"5"})");
        row("book: dropped from of the wrong kind", book, R"({"from":20260401})");
        row("book: dropped scope of the wrong kind", book, R"({"scope":1})");
        // An account's scope must be text; only a missing key or null falls back to "cash".
        row("account: number as scope", account, R"({"scope":1})");
        row("account: dropped accountNo of the wrong kind", account, R"({"accountNo":1})");
        row("row: text as amountIn", bookRow, R"({"amountIn":"5"})");
        row("row: dropped referenceId of the wrong kind", bookRow, R"({"referenceId":"12"})");
        row("row: dropped voucherType of the wrong kind", bookRow, R"({"voucherType":2})");
        row("statement: banks not a list", statement, R"({"banks":{}})");
        row("statement: dropped search of the wrong kind", statement, R"({"search":0})");
        row("line: dropped rowId of the wrong kind", line, R"({"rowId":"1"})");
        row("line: dropped partyId of the wrong kind", line, R"({"partyId":true})");
        row("bank: dropped currentBalance of the wrong kind", bank, R"({"currentBalance":"130"})");
        row("bank: dropped branch of the wrong kind", bank, R"({"branch":1})");
        row("list: categories not a list", list, R"({"categories":"Rent"})");
        row("list: dropped mode of the wrong kind", list, R"({"mode":1})");
        row("list: dropped to of the wrong kind", list, R"({"to":[]})");
        row("entry: text as amount", entry, R"({"amount":"250"})");
        // An entry's category must be text, even though the list's categories accept numbers.
        row("entry: number as category", entry, R"({"category":1})");
    }
    void readingFailures()
    {
        QFETCH(Reader, read);
        QFETCH(QByteArray, json);
        // Only the fixed opening of the message is checked; the JSON text is printed if the check
        // fails.
        QVERIFY2(read(Json::parse(json.toStdString()))
                     .startsWith(QStringLiteral("The server's reply could not be read (")),
                 json.constData());
    }

    void repliesOfTheWrongShape()
    {
        FakePosServer server;
        // An array where an object is expected makes the book read fail.
        server.onJson("GET", "/api/pos/cash-bank/book", Json::array());
        // A save answered with status 200 and nothing in the reply.
        server.on("POST", "/api/pos/cash-bank/bank-transfers", StubReply{200, QByteArray(), QByteArray(), 0});
        // An update answered with a bare JSON string instead of an object.
        server.onJson("PUT", "/api/pos/expense-income/88", Json("saved"));
        const PosApi api(server.baseUrl());
        const Session s = shop();
        QVERIFY(errorTextOf(api.cashBankBook(s, "2026-04-01", "2026-04-30", "all", 1, 50))
                    .startsWith("The server's reply could not be read ("));
        // A save's reply of the wrong shape may follow a stored save: told in the client's own words.
        const QString unnamed = QStringLiteral("The server's reply does not say what it saved.");
        // Both the empty reply and the string reply give the same text, whichever call was made.
        QCOMPARE(errorTextOf(api.saveBankTransfer(s, "Contra", std::nullopt, 3, 4, 1, tenFifteen(), "")), unnamed);
        QCOMPARE(errorTextOf(api.updateExpenseIncome(88, s, "Expense", "Cash", std::nullopt, 1, tenFifteen(), "", "")),
                 unnamed);
    }

    void serverErrors()
    {
        FakePosServer server;
        // A 400 reply with a message makes that message the error text word for word.
        server.onJson("POST", "/api/pos/cash-bank/bank-transfers", Json{{"message", "Banks must differ"}}, 400);
        // A 500 with nothing in the reply leaves no message, so the client's own text names the
        // status.
        server.on("DELETE", "/api/pos/expense-income/88", StubReply{500, QByteArray(), QByteArray(), 0});
        const PosApi api(server.baseUrl());
        const Session s = shop();
        // The client sends bank 3 to bank 3 as given; the refusal comes only from the server's
        // reply.
        QCOMPARE(errorTextOf(api.saveBankTransfer(s, "Contra", std::nullopt, 3, 3, 1, tenFifteen(), "")),
                 QStringLiteral("Banks must differ"));
        QCOMPARE(errorTextOf(api.deleteExpenseIncome(88, s)), QStringLiteral("Request failed (500)"));
    }
};

// Runs the tests under a console application with no GUI; the moc include after it is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestApiCashBank)
#include "tst_api_cash_bank.moc"
