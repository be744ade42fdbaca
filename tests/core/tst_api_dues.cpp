/*
 * Tests the dues client end to end without a real server. Request rows pair each call with the
 * method, path, query and body it must send. A fake server then returns canned JSON, and the test
 * checks how summary and voucher records are parsed. Further tests cover the error text for
 * wrong-shaped or refused replies, the defaults for missing keys, and the rules behind the status
 * label and the voucher row kinds.
 */
#include "api_call_check.h"

// Each slot pair named x_data and x runs x once per row, with the row's values fetched by column
// name.
class TestApiDues : public QObject
{
    Q_OBJECT

private slots:
    // Both calls send branch "0" even from a session in branch 7.
    void requests_data()
    {
        // Each row below streams its values in column order: the call, the body the fake server
        // replies with, then the expected method, path, query string and request body.
        addRequestColumns();
        // Company 5 from this session is what puts companyId=5 into every expected query below.
        const Session s = sessionFor(5, 7);
        // An empty search is still sent, as a bare "search" key with no "=", rather than being
        // dropped. Group 0 and the page values go out unchanged, so page 2 size 50 becomes
        // page=2&pageSize=50.
        QTest::newRow("dueSummary, empty search")
            << ApiCall([s](PosApi &a) {
                   finish(a.dueSummary(s, "Customer", "2025-04-01", "2025-04-30", 0, "due", "", 2, 50));
               })
            << QByteArray("{}") << QByteArray("GET") << "/api/pos/dues"
            << "companyId=5&branchId=0&type=Customer&from=2025-04-01&to=2025-04-30&groupId=0&status=due&search"
               "&page=2&pageSize=50"
            << QByteArray();
        // The space in the search text is form-encoded as "+", so "Shree Ganesh" becomes
        // search=Shree+Ganesh.
        QTest::newRow("dueSummary, group and search")
            << ApiCall([s](PosApi &a) {
                   finish(a.dueSummary(s, "Creditor", "2025-04-01", "2025-04-30", 6, "all", "Shree Ganesh", 1, 30));
               })
            << QByteArray("{}") << QByteArray("GET") << "/api/pos/dues"
            << "companyId=5&branchId=0&type=Creditor&from=2025-04-01&to=2025-04-30&groupId=6&status=all"
               "&search=Shree+Ganesh&page=1&pageSize=30"
            << QByteArray();
        // The party id 15 goes into the path, not the query. dueVouchers takes no paging
        // arguments, yet the query always carries page=1&pageSize=200.
        QTest::newRow("dueVouchers")
            << ApiCall([s](PosApi &a) { finish(a.dueVouchers(s, 15, "Creditor", "2025-04-01", "2025-04-30")); })
            << QByteArray("{}") << QByteArray("GET") << "/api/pos/dues/15/vouchers"
            << "companyId=5&branchId=0&type=Creditor&from=2025-04-01&to=2025-04-30&page=1&pageSize=200" << QByteArray();
    }
    // Runs once per row of requests_data, checking the recorded request against that row.
    void requests() { checkRequestRow(); }

    // The canned replies carry more keys than are checked. This shows that extra keys are read
    // without failing the parse.
    void replies()
    {
        FakePosServer server;
        server.onJson("GET", "/api/pos/dues", Json::parse(R"({"from":"2025-04-01","partyType":"Customer",
            "items":[{"partyId":15,"partyName":"Asha Traders","partyType":"Customer","groupId":3,
                      "totalDue":1250.5,"voucherCount":4,"openVoucherCount":2,"openBillDue":1250.5,
                      "lastVoucherDate":"2025-04-20","lastPaymentDate":"","lastPaymentAmount":0,
                      "reminderDate":"2025-05-01T09:00:00Z"}],
            "totalCount":1,"hasMore":false,"totalDue":1250.5,"totalAdvance":0,"openVoucherCount":2,
            "openBillDue":1250.5,"netBalance":1250.5})"));
        server.onJson("GET", "/api/pos/dues/15/vouchers", Json::parse(R"({"partyName":"Asha Traders",
            "from":"2025-04-01","to":"2025-04-30","openingBalance":100,"totalDebit":1500,"totalCredit":349.5,
            "closingBalance":1250.5,"items":[{"date":"2025-04-01","rowType":"Opening","balance":100},
              {"date":"2025-04-03","rowType":"Sale","voucherNo":"S-9","debit":1500,"balance":1600,"dueDays":27},
              {"date":"2025-04-10","rowType":"Payment","credit":349.5,"balance":1250.5,"mode":"Bank",
               "bankName":"HDFC","billAmount":0}],"totalCount":3,"hasMore":false})"));
        // The client points at the fake server, which answers by method and path.
        PosApi api(server.baseUrl());
        const Session s = sessionFor(5, 1);

        const DueSummaryResponse dues =
            syncWait(api.dueSummary(s, "Customer", "2025-04-01", "2025-04-30", 0, "all", "", 1, 30));
        QCOMPARE(dues.items.size(), 1);
        QCOMPARE(dues.totalDue, 1250.5);
        QCOMPARE(dues.openVoucherCount, 2);
        const DueSummaryItem &p = dues.items.first();
        QCOMPARE(p.partyId, 15);
        // A Customer with a positive totalDue of 1250.5 is labelled "Due", matching the status
        // table further down.
        QCOMPARE(p.statusLabel(), QStringLiteral("Due"));
        QCOMPARE(p.lastVoucherDate->date(), QDate(2025, 4, 20));
        // An empty lastPaymentDate string reads as no date. A lastPaymentAmount of 0, by contrast,
        // is kept as a present zero, so empty text and zero are handled differently.
        QVERIFY(!p.lastPaymentDate);
        QCOMPARE(p.lastPaymentAmount, std::optional<double>(0.0));
        // The trailing "Z" in the reminder time makes the parsed value UTC.
        QVERIFY(p.reminderDate->isUtc());

        // The same session and period are reused, and the fake server supplies the three-row
        // ledger for party 15.
        const DueVoucherResponse v = syncWait(api.dueVouchers(s, 15, "Customer", "2025-04-01", "2025-04-30"));
        QCOMPARE(v.from.date(), QDate(2025, 4, 1));
        QCOMPARE(v.closingBalance, 1250.5);
        QCOMPARE(v.items.size(), 3);
        // The rowType strings "Opening" and "Payment" drive isOpening and isPayment. Row 1, a
        // "Sale", is neither.
        QVERIFY(v.items[0].isOpening());
        QCOMPARE(v.items[1].dueDays, 27);
        QVERIFY(v.items[2].isPayment());
        QCOMPARE(v.items[2].bankName, QStringLiteral("HDFC"));
    }

    // Every row must give identical text for both dues calls, so these messages are shared by the
    // two operations.
    void replyFailures_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        // The message names the shape expected and what came instead: a list where an object was
        // wanted.
        QTest::newRow("array") << QByteArray("[]") << 200
                               << "The server's reply could not be read (expected object, got list).";
        // An empty body with status 200 is reported as "got nothing", not parsed as an empty
        // object.
        QTest::newRow("empty") << QByteArray() << 200
                               << "The server's reply could not be read (expected object, got nothing).";
        // A non-object element inside "items" fails the whole reply, naming the element's kind.
        QTest::newRow("item not an object")
            << QByteArray(R"({"items":[3]})") << 200
            << "The server's reply could not be read (expected an object in the list, got integer).";
        // A 403 maps to a fixed access message whatever the body holds.
        QTest::newRow("forbidden") << QByteArray() << 403 << "You do not have access to this area.";
    }
    void replyFailures()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(QString, error);
        const Session s = sessionFor(5, 1);
        // Both calls are run against the same canned reply for each row. The lambdas capture the
        // session by reference, which holds because the loop ends before s goes out of scope.
        for (const ApiCall &call :
             {ApiCall([&](PosApi &a) { finish(a.dueSummary(s, "Customer", "", "", 0, "all", "", 1, 30)); }),
              ApiCall([&](PosApi &a) { finish(a.dueVouchers(s, 15, "Customer", "", "")); })}) {
            // errorOf runs the call against the canned reply and returns the error text it raised.
            const QString got = errorOf(call, replyOf(reply, status));
            QCOMPARE(got, error);
        }
    }

    // A hasMore given as the text "true" is ignored and leaves the flag false instead of failing
    // the read. The readFailures rows show that numbers and text of the wrong kind are rejected
    // instead.
    void defaults()
    {
        const auto page = readRecord<DueSummaryResponse>(R"({"hasMore":"true"})");
        QVERIFY(page.items.isEmpty());
        QCOMPARE(page.totalCount, 0);
        QVERIFY(!page.hasMore);
        QCOMPARE(page.totalDue, 0.0);
        QCOMPARE(page.totalAdvance, 0.0);
        QCOMPARE(page.openVoucherCount, 0);
        QCOMPARE(page.openBillDue, 0.0);

        // An empty object yields zeros and absent optionals, and a totalDue of 0 gives the "Clear"
        // label.
        const auto p = readRecord<DueSummaryItem>("{}");
        QCOMPARE(p.partyId, 0);
        QCOMPARE(p.partyType, QString());
        QCOMPARE(p.totalDue, 0.0);
        QCOMPARE(p.voucherCount, 0);
        QVERIFY(!p.lastVoucherDate);
        QVERIFY(!p.lastPaymentDate);
        QVERIFY(!p.lastPaymentAmount);
        QVERIFY(!p.reminderDate);
        QCOMPARE(p.statusLabel(), QStringLiteral("Clear"));
        // An explicit null and a missing key both leave lastPaymentAmount absent. A number such as
        // 250 makes it present.
        QVERIFY(!readRecord<DueSummaryItem>(R"({"lastPaymentAmount":null})").lastPaymentAmount);
        QCOMPARE(readRecord<DueSummaryItem>(R"({"lastPaymentAmount":250})").lastPaymentAmount,
                 std::optional<double>(250.0));
        // A date string that does not parse leaves the optional date absent rather than raising an
        // error.
        QVERIFY(!readRecord<DueSummaryItem>(R"({"lastVoucherDate":"soon"})").lastVoucherDate);

        // This timestamp is taken before reading so that dates defaulted at read time can be
        // bracketed.
        const DateTime before = DateTime::now();
        const auto v = readRecord<DueVoucherResponse>("{}");
        // Missing from and to values in a voucher reply default to the current time, not to an
        // empty date.
        QVERIFY(v.from >= before && v.to >= before);
        QVERIFY(v.items.isEmpty());
        QCOMPARE(v.closingBalance, 0.0);
        const auto row = readRecord<DueVoucherItem>("{}");
        // A missing row date is filled with the time of the read, so it must fall between the two
        // now() calls.
        QVERIFY(row.date >= before && row.date <= DateTime::now());
        QCOMPARE(row.dueDays, 0);
        QVERIFY(!row.isPayment());
        QVERIFY(!row.isOpening());
        // A real dueDays is cut to a whole number, so 12.7 reads as 12.
        QCOMPARE(readRecord<DueVoucherItem>(R"({"dueDays":12.7})").dueDays, 12);
    }

    // Each row's error text is produced while the table is built, so only its prefix is checked in
    // readFailures. Every row here puts a value of the wrong kind under a known key, and the read
    // must fail rather than fall back to a default.
    void readFailures_data()
    {
        QTest::addColumn<QString>("error");
        QTest::newRow("partyId as text") << readError<DueSummaryItem>(R"({"partyId":"15"})");
        QTest::newRow("partyName as number") << readError<DueSummaryItem>(R"({"partyName":15})");
        QTest::newRow("totalDue as text") << readError<DueSummaryItem>(R"({"totalDue":"12.5"})");
        QTest::newRow("voucherCount as flag") << readError<DueSummaryItem>(R"({"voucherCount":true})");
        QTest::newRow("lastPaymentAmount as text") << readError<DueSummaryItem>(R"({"lastPaymentAmount":"0"})");
        QTest::newRow("reminderDate as number") << readError<DueSummaryItem>(R"({"reminderDate":20250501})");
        QTest::newRow("summary totalCount as text") << readError<DueSummaryResponse>(R"({"totalCount":"1"})");
        QTest::newRow("summary items as object") << readError<DueSummaryResponse>(R"({"items":{}})");
        QTest::newRow("vouchers from as number") << readError<DueVoucherResponse>(R"({"from":1})");
        QTest::newRow("vouchers row not an object") << readError<DueVoucherResponse>(R"({"items":["x"]})");
        QTest::newRow("row dueDays as text") << readError<DueVoucherItem>(R"({"dueDays":"3"})");
        QTest::newRow("row debit as text") << readError<DueVoucherItem>(R"({"debit":"3"})");
    }
    void readFailures()
    {
        QFETCH(QString, error);
        // The full text is passed to QVERIFY2 so that a mismatch shows which message came back.
        QVERIFY2(error.startsWith(QStringLiteral("The server's reply could not be read (")), qPrintable(error));
    }

    void status_data()
    {
        QTest::addColumn<double>("totalDue");
        QTest::addColumn<QString>("partyType");
        QTest::addColumn<QString>("label");
        // Clear covers totalDue from -0.005 to 0.005 inclusive. For example, 0.0049 is Clear
        // whether the party is a Customer or a Creditor.
        QTest::newRow("under half a paisa owed") << 0.0049 << "Customer"
                                                 << "Clear";
        QTest::newRow("under half a paisa ahead") << -0.0049 << "Customer"
                                                  << "Clear";
        // Half a paisa either way is still settled; anything past it is not.
        QTest::newRow("half a paisa owed") << 0.005 << "Customer"
                                           << "Clear";
        QTest::newRow("half a paisa ahead") << -0.005 << "Creditor"
                                            << "Clear";
        // Just past the band, a positive total is "Payable" for a Creditor. A negative total is
        // "Advance" for either type.
        QTest::newRow("a hair past half a paisa owed") << 0.0050001 << "Creditor"
                                                       << "Payable";
        QTest::newRow("a hair past half a paisa ahead") << -0.0050001 << "Customer"
                                                        << "Advance";
        QTest::newRow("zero") << 0.0 << "Creditor"
                              << "Clear";
        QTest::newRow("just over, customer") << 0.0051 << "Customer"
                                             << "Due";
        QTest::newRow("just over, creditor") << 0.0051 << "Creditor"
                                             << "Payable";
        // The type match is case-sensitive. "creditor" in lower case, or any other type such as
        // "Reference", owing a positive amount is labelled "Due".
        QTest::newRow("creditor in lower case") << 1200.0 << "creditor"
                                                << "Due";
        QTest::newRow("reference") << 10.0 << "Reference"
                                   << "Due";
        QTest::newRow("just under") << -0.0051 << "Customer"
                                    << "Advance";
        QTest::newRow("creditor advance") << -300.0 << "Creditor"
                                          << "Advance";
    }
    // The item is built directly, so statusLabel depends only on totalDue and partyType. isClear
    // must agree with the "Clear" label on every row.
    void status()
    {
        QFETCH(double, totalDue);
        QFETCH(QString, partyType);
        QFETCH(QString, label);
        DueSummaryItem item;
        item.totalDue = totalDue;
        item.partyType = partyType;
        QCOMPARE(item.statusLabel(), label);
        QCOMPARE(item.isClear(), label == QLatin1String("Clear"));
    }

    // Row kinds match only the exact capitalised words, so "payment" and "opening" in lower case
    // are neither kind.
    void voucherRowKinds_data()
    {
        QTest::addColumn<QString>("rowType");
        QTest::addColumn<bool>("isPayment");
        QTest::addColumn<bool>("isOpening");
        QTest::newRow("Payment") << "Payment" << true << false;
        QTest::newRow("payment") << "payment" << false << false;
        QTest::newRow("Opening") << "Opening" << false << true;
        QTest::newRow("opening") << "opening" << false << false;
        QTest::newRow("Sale") << "Sale" << false << false;
    }
    void voucherRowKinds()
    {
        QFETCH(QString, rowType);
        QFETCH(bool, isPayment);
        QFETCH(bool, isOpening);
        // A one-key object is parsed through fromJson directly, so every other field takes its
        // default.
        Json row = Json::object();
        row["rowType"] = rowType.toStdString();
        const DueVoucherItem item = DueVoucherItem::fromJson(row);
        QCOMPARE(item.isPayment(), isPayment);
        QCOMPARE(item.isOpening(), isOpening);
    }
};

QTEST_GUILESS_MAIN(TestApiDues)
#include "tst_api_dues.moc"
