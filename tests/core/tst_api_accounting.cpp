/*
 * Checks the three accounting reports of PosApi: the exact request each one sends, how each reply
 * is read into records, and the error text for bad replies. It also covers the defaults and type
 * rules of every record's fromJson. Request rows go through the shared request-table helpers,
 * which run one call against a fake server that answers everything and compare the single request
 * it received.
 */
#include "api_call_check.h"

class TestApiAccounting : public QObject
{
    Q_OBJECT

private slots:
    // All three carry the session's own branch.
    void requests_data()
    {
        addRequestColumns();
        const Session s = sessionFor(5, 7);
        // An empty search still appears as a bare "search" key, with no equals sign, between type
        // and page.
        QTest::newRow("day book, page 2, empty search")
            << ApiCall([s](PosApi &a) { finish(a.accountingDayBook(s, "2025-04-01", "2025-04-30", "all", "", 2, 80)); })
            << QByteArray("{}") << QByteArray("GET") << "/api/pos/accounting/day-book"
            << "companyId=5&branchId=7&from=2025-04-01&to=2025-04-30&type=all&search&page=2&pageSize=80"
            << QByteArray();
        // The slash in the search text is percent-encoded as %2F so it cannot be read as part of
        // the path.
        QTest::newRow("day book, type and search")
            << ApiCall([s](PosApi &a) {
                   finish(a.accountingDayBook(s, "2025-04-01", "2025-04-01", "salereturn", "S/12", 1, 80));
               })
            << QByteArray("{}") << QByteArray("GET") << "/api/pos/accounting/day-book"
            << "companyId=5&branchId=7&from=2025-04-01&to=2025-04-01&type=salereturn&search=S%2F12&page=1&pageSize=80"
            << QByteArray();
        QTest::newRow("overview") << ApiCall(
            [s](PosApi &a) { finish(a.accountingOverview(s, "2025-04-01", "2025-04-30")); })
                                  << QByteArray("{}") << QByteArray("GET") << "/api/pos/accounting/overview"
                                  << "companyId=5&branchId=7&from=2025-04-01&to=2025-04-30" << QByteArray();
        // The GST report sends its filter under scope instead of type, with the same search, page
        // and pageSize tail.
        QTest::newRow("gst report")
            << ApiCall([s](PosApi &a) { finish(a.gstReport(s, "2025-04-01", "2025-04-30", "sale", "", 1, 50)); })
            << QByteArray("{}") << QByteArray("GET") << "/api/pos/accounting/gst-report"
            << "companyId=5&branchId=7&from=2025-04-01&to=2025-04-30&scope=sale&search&page=1&pageSize=50"
            << QByteArray();
    }
    // Every row is checked the same way: one request, with the bearer token and a Content-Type
    // only when there is a body.
    void requests() { checkRequestRow(); }

    // Each endpoint answers with a fixed reply. The checks cover nested lists, an entry whose date
    // carries a time of day, and keys the reply leaves out.
    void replies()
    {
        FakePosServer server;
        server.onJson("GET", "/api/pos/accounting/day-book", Json::parse(R"({"from":"2025-04-01","type":"all",
            "totalCount":2,"hasMore":true,"totalAmount":1770.0,
            "summaries":[{"type":"sale","label":"Sales","amount":1770,"count":1}],
            "items":[{"id":1,"sourceType":"voucher","date":"2025-04-02T11:00:00","voucherType":"sale",
                      "voucherLabel":"Sale","voucherNo":"S-1","name":"Asha Traders","amount":1770,"referenceId":31},
                     {"sourceType":"payment","date":"2025-04-02","voucherType":"receipt","amount":500}]})"));
        server.onJson("GET", "/api/pos/accounting/overview", Json::parse(R"({"from":"2025-04-01",
            "trialBalance":[{"accountName":"Cash","groupName":"Cash-in-hand","debit":5000,"credit":0}],
            "totalDebit":5000,"totalCredit":5000,"profitLoss":[{"label":"Sales","amount":1500,"note":"net"}],
            "netProfit":420.5,"assetItems":[{"label":"Stock","amount":9000}],"equityTotal":100,
            "cashBanks":[{"scope":"cash","accountName":"Cash","closingBalance":5000,"bankId":null},
                         {"scope":"bank","accountName":"HDFC 1234","closingBalance":-20,"bankId":2}]})"));
        server.onJson("GET", "/api/pos/accounting/gst-report", Json::parse(R"({"scope":"sale","totalCount":1,
            "totalTaxable":1500,"totalCgst":135,"totalSgst":135,"totalGst":270,"totalInvoiceAmount":1770,
            "buckets":[{"code":"b2b","label":"B2B","invoiceCount":1,"taxable":1500,"gstTotal":270}],
            "hsnItems":[{"hsn":"8471","gstRate":18,"invoiceCount":1,"quantity":2,"taxable":1500}],
            "items":[{"saleId":31,"billNo":"S-1","date":"2025-04-02","partyName":"Asha Traders",
                      "partyGst":"29AAACA1111A1Z5","bucketLabel":"B2B","bucketCode":"b2b","taxable":1500,
                      "cgstAmount":135,"sgstAmount":135,"gstTotal":270,"invoiceAmount":1770}]})"));
        PosApi api(server.baseUrl());
        const Session s = sessionFor(5, 7);

        const auto book = syncWait(api.accountingDayBook(s, "2025-04-01", "2025-04-30", "all", "", 1, 80));
        QCOMPARE(book.totalCount, 2);
        QVERIFY(book.hasMore);
        QCOMPARE(book.summaries.size(), 1);
        QCOMPARE(book.summaries[0].label, QStringLiteral("Sales"));
        QCOMPARE(book.items.size(), 2);
        // The first entry's referenceId of 31 reads as a present value; the second entry has none,
        // so it reads as absent rather than 0.
        QCOMPARE(book.items[0].referenceId, std::optional<qint64>(31));
        QCOMPARE(book.items[0].date.value(), QDateTime(QDate(2025, 4, 2), QTime(11, 0)));
        QVERIFY(!book.items[1].referenceId);

        const auto books = syncWait(api.accountingOverview(s, "2025-04-01", "2025-04-30"));
        QCOMPARE(books.trialBalance.size(), 1);
        QCOMPARE(books.trialBalance[0].groupName, QStringLiteral("Cash-in-hand"));
        QCOMPARE(books.profitLoss[0].note, QStringLiteral("net"));
        QCOMPARE(books.netProfit, 420.5);
        QCOMPARE(books.assetItems.size(), 1);
        // A list the reply leaves out, such as liabilityItems, reads as empty rather than failing.
        QVERIFY(books.liabilityItems.isEmpty());
        QCOMPARE(books.cashBanks.size(), 2);
        // isCash follows each entry's scope: "cash" for the first and "bank" for the second, whose
        // negative balance is kept as -20.
        QVERIFY(books.cashBanks[0].isCash());
        QVERIFY(!books.cashBanks[1].isCash());
        QCOMPARE(books.cashBanks[1].closingBalance, -20.0);

        const auto gst = syncWait(api.gstReport(s, "2025-04-01", "2025-04-30", "sale", "", 1, 50));
        QCOMPARE(gst.totalInvoiceAmount, 1770.0);
        QCOMPARE(gst.buckets[0].label, QStringLiteral("B2B"));
        QCOMPARE(gst.hsnItems[0].gstRate, 18.0);
        QCOMPARE(gst.items[0].saleId, 31);
        QCOMPARE(gst.items[0].partyGst, QStringLiteral("29AAACA1111A1Z5"));
    }

    // Each failure has a fixed message. An empty body with status 200 is read as nothing, not as
    // an empty object. A 500 with no body falls back to naming the status. An HTML page is named
    // as not JSON even under a 502.
    void replyFailures_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("array") << QByteArray("[]") << 200
                               << "The server's reply could not be read (expected object, got list).";
        QTest::newRow("empty") << QByteArray() << 200
                               << "The server's reply could not be read (expected object, got nothing).";
        QTest::newRow("server error") << QByteArray() << 500 << "Request failed (500)";
        QTest::newRow("html page") << QByteArray("<html></html>") << 502
                                   << "The server's reply is not JSON (it starts with '<').";
    }
    void replyFailures()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(QString, error);
        const Session s = sessionFor(5, 7);
        const QList<ApiCall> calls{
            [&](PosApi &a) { finish(a.accountingDayBook(s, "", "", "all", "", 1, 80)); },
            [&](PosApi &a) { finish(a.accountingOverview(s, "", "")); },
            [&](PosApi &a) { finish(a.gstReport(s, "", "", "all", "", 1, 50)); },
        };
        // The same reply must give the same message from all three reports, each run against its
        // own fresh server.
        for (const ApiCall &call : calls) {
            QCOMPARE(errorOf(call, replyOf(reply, status)), error);
        }
    }

    // Missing keys fall back to zero, false or an empty list. A flag given as text ("yes") reads
    // as false instead of failing, unlike the text totalCount in the read failures below.
    void defaults()
    {
        const auto book = readRecord<AccountingDayBookResponse>(R"({"hasMore":"yes"})");
        QCOMPARE(book.totalCount, 0);
        QVERIFY(!book.hasMore);
        QCOMPARE(book.totalAmount, 0.0);
        QVERIFY(book.summaries.isEmpty());
        QVERIFY(book.items.isEmpty());

        // A missing entry date takes the current time, so it is checked against a time taken just
        // before reading.
        const DateTime before = DateTime::now();
        const auto entry = readRecord<AccountingDayBookItem>("{}");
        QVERIFY(!entry.referenceId);
        QVERIFY(entry.date >= before);
        // An explicit referenceId of 0 is kept as 0, not treated as absent.
        QCOMPARE(readRecord<AccountingDayBookItem>(R"({"referenceId":0})").referenceId, std::optional<qint64>(0));

        const auto books = readRecord<AccountingOverviewResponse>("{}");
        QVERIFY(books.trialBalance.isEmpty() && books.profitLoss.isEmpty() && books.assetItems.isEmpty());
        QVERIFY(books.liabilityItems.isEmpty() && books.equityItems.isEmpty() && books.cashBanks.isEmpty());
        QCOMPARE(books.totalDebit, 0.0);
        QCOMPARE(books.netProfit, 0.0);
        QCOMPARE(books.equityTotal, 0.0);

        const auto gst = readRecord<GstReportResponse>("{}");
        QVERIFY(gst.buckets.isEmpty() && gst.hsnItems.isEmpty() && gst.items.isEmpty());
        QCOMPARE(gst.totalCount, 0);
        QVERIFY(!gst.hasMore);
        QCOMPARE(gst.totalGst, 0.0);
        const auto invoice = readRecord<GstInvoiceItem>("{}");
        QCOMPARE(invoice.saleId, 0);
        QVERIFY(invoice.date >= before && invoice.date <= DateTime::now());
        QCOMPARE(readRecord<GstHsnSummaryItem>("{}").invoiceCount, 0);
        QCOMPARE(readRecord<GstBucketSummary>("{}").label, QString());
        QCOMPARE(readRecord<TrialBalanceItem>("{}").credit, 0.0);
    }

    // Each row's error is computed while the table is built. Every one must be a read error: a
    // number given as text, text given as a number, an object where a list belongs, or a list
    // element of the wrong type.
    void readFailures_data()
    {
        QTest::addColumn<QString>("error");
        QTest::newRow("day book total as text") << readError<AccountingDayBookResponse>(R"({"totalCount":"2"})");
        QTest::newRow("day book summaries as object") << readError<AccountingDayBookResponse>(R"({"summaries":{}})");
        QTest::newRow("entry reference as text") << readError<AccountingDayBookItem>(R"({"referenceId":"31"})");
        QTest::newRow("entry amount as text") << readError<AccountingDayBookItem>(R"({"amount":"1"})");
        QTest::newRow("entry date as number") << readError<AccountingDayBookItem>(R"({"date":1})");
        QTest::newRow("summary label as number") << readError<AccountingDayBookSummary>(R"({"label":1})");
        QTest::newRow("trial balance debit as text") << readError<TrialBalanceItem>(R"({"debit":"1"})");
        QTest::newRow("line note as number") << readError<AccountingAmountLine>(R"({"note":1})");
        QTest::newRow("account scope as number") << readError<AccountingAccountBalance>(R"({"scope":1})");
        QTest::newRow("overview cashBanks element") << readError<AccountingOverviewResponse>(R"({"cashBanks":[1]})");
        QTest::newRow("invoice saleId as text") << readError<GstInvoiceItem>(R"({"saleId":"31"})");
        QTest::newRow("hsn count as text") << readError<GstHsnSummaryItem>(R"({"invoiceCount":"1"})");
        QTest::newRow("bucket taxable as text") << readError<GstBucketSummary>(R"({"taxable":"1"})");
        QTest::newRow("gst hsnItems as text") << readError<GstReportResponse>(R"({"hsnItems":"none"})");
    }
    // Only the common start is checked, because the bracketed detail differs from row to row.
    void readFailures()
    {
        QFETCH(QString, error);
        QVERIFY2(error.startsWith(QStringLiteral("The server's reply could not be read (")), qPrintable(error));
    }

    // A missing or null scope defaults to "cash", but any text given is kept exactly, even an
    // empty one. isCash compares exactly, so "Cash" and "cash " are not cash.
    void accountScope_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<bool>("isCash");
        QTest::newRow("missing") << QByteArray("{}") << "cash" << true;
        QTest::newRow("null") << QByteArray(R"({"scope":null})") << "cash" << true;
        QTest::newRow("cash") << QByteArray(R"({"scope":"cash"})") << "cash" << true;
        QTest::newRow("Cash") << QByteArray(R"({"scope":"Cash"})") << "Cash" << false;
        QTest::newRow("padded") << QByteArray(R"({"scope":"cash "})") << "cash " << false;
        QTest::newRow("empty") << QByteArray(R"({"scope":""})") << "" << false;
        QTest::newRow("bank") << QByteArray(R"({"scope":"bank"})") << "bank" << false;
    }
    void accountScope()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, scope);
        QFETCH(bool, isCash);
        const auto account = readRecord<AccountingAccountBalance>(json.constData());
        QCOMPARE(account.scope, scope);
        QCOMPARE(account.isCash(), isCash);
    }
};

QTEST_GUILESS_MAIN(TestApiAccounting)
#include "tst_api_accounting.moc"
