/*
 * Checks PosApi's item-wise and bill-wise profit-and-loss reports against stubbed replies. Request
 * rows give the exact query each call must send, and checkRequestRow checks them. The other tests
 * read full and empty replies, pin the exact error texts for replies of the wrong shape and for a
 * server message, and use readError to show which JSON kinds fail a read. sessionFor(5, 7) gives
 * the companyId 5 and branchId 7 that open every expected query.
 */
#include "api_call_check.h"

class TestApiProfitLoss : public QObject
{
    Q_OBJECT

private slots:
    // Not paged; party and product go only when chosen, always after the fixed keys.
    void requests_data()
    {
        addRequestColumns();
        const Session s = sessionFor(5, 7);
        // Every expected query starts with these keys, in this order, before any optional ones.
        const QString fixed = "companyId=5&branchId=7&from=2025-04-01&to=2025-04-30";
        // item and bill wrap one report call in an ApiCall. They copy s and their arguments
        // because the call runs after requests_data returns. Status is fixed at all for the item
        // report.
        auto item = [s](QString billNo, std::optional<qint64> party, std::optional<qint64> product) {
            return ApiCall([=](PosApi &a) {
                finish(a.itemProfitLossReport(s, "2025-04-01", "2025-04-30", billNo, "all", party, product));
            });
        };
        auto bill = [s](QString status, std::optional<qint64> party) {
            return ApiCall(
                [=](PosApi &a) { finish(a.billProfitLossReport(s, "2025-04-01", "2025-04-30", status, party)); });
        };
        // An empty billNo goes out as the bare key "billNo", and partyId and productId are left
        // out.
        QTest::newRow("item, nothing chosen")
            << item("", std::nullopt, std::nullopt) << QByteArray("{}") << QByteArray("GET")
            << "/api/pos/profit-loss/item-wise" << fixed + "&billNo&status=all" << QByteArray();
        QTest::newRow("item, party and product")
            << item("S-12", 4, 9) << QByteArray("{}") << QByteArray("GET") << "/api/pos/profit-loss/item-wise"
            << fixed + "&billNo=S-12&status=all&partyId=4&productId=9" << QByteArray();
        QTest::newRow("item, product only")
            << item("", std::nullopt, 9) << QByteArray("{}") << QByteArray("GET") << "/api/pos/profit-loss/item-wise"
            << fixed + "&billNo&status=all&productId=9" << QByteArray();
        // Whether the optional is set decides if the key is sent, so a party of 0 is still sent.
        QTest::newRow("item, party 0 is still a party")
            << item("", 0, std::nullopt) << QByteArray("{}") << QByteArray("GET") << "/api/pos/profit-loss/item-wise"
            << fixed + "&billNo&status=all&partyId=0" << QByteArray();
        // The bill report has no billNo, so status follows the fixed keys directly.
        QTest::newRow("bill, no party") << bill("loss", std::nullopt) << QByteArray("{}") << QByteArray("GET")
                                        << "/api/pos/profit-loss/bill-wise" << fixed + "&status=loss" << QByteArray();
        QTest::newRow("bill, party 4") << bill("profit", 4) << QByteArray("{}") << QByteArray("GET")
                                       << "/api/pos/profit-loss/bill-wise" << fixed + "&status=profit&partyId=4"
                                       << QByteArray();
    }
    void requests() { checkRequestRow(); }

    void replies()
    {
        FakePosServer server;
        server.onJson("GET", "/api/pos/profit-loss/item-wise", Json::parse(R"({"items":[{"saleId":31,"partyId":4,
            "productId":9,"date":"2025-04-02T11:00:00","billNo":"S-1","partyName":"Asha Traders","itemName":"Mouse",
            "qty":2,"saleRate":885,"costRate":600,"itemDiscount":0,"billDiscountShare":10,"lessShare":0,
            "finalSale":1490,"finalCost":1200,"profitLoss":290,"profitPercent":24.17}],
            "totalQty":2,"totalFinalSale":1490,"totalCost":1200,"netProfitLoss":290,
            "parties":[{"id":4,"name":"Asha Traders"}],"products":[{"id":9,"name":"Mouse"}]})"));
        server.onJson("GET", "/api/pos/profit-loss/bill-wise", Json::parse(R"({"items":[{"saleId":31,
            "date":"2025-04-02","billNo":"S-1","partyName":"Asha Traders","totalSale":1490,"totalCost":1200,
            "billDiscount":10,"profitLoss":290,"profitPercent":24.17}],"totalSales":1490,"totalCost":1200,
            "totalProfit":290,"totalLoss":0,"parties":[{"id":4,"name":"Asha Traders"}]})"));
        PosApi api(server.baseUrl());
        const Session s = sessionFor(5, 7);

        // Passing {} for party and product means none is chosen.
        const auto items = syncWait(api.itemProfitLossReport(s, "2025-04-01", "2025-04-30", "", "all", {}, {}));
        QCOMPARE(items.items.size(), 1);
        QCOMPARE(items.items[0].itemName, QStringLiteral("Mouse"));
        QCOMPARE(items.items[0].billDiscountShare, 10.0);
        QCOMPARE(items.items[0].profitPercent, 24.17);
        QCOMPARE(items.netProfitLoss, 290.0);
        QCOMPARE(items.parties.size(), 1);
        QCOMPARE(items.products[0].id, 9);

        const auto bills = syncWait(api.billProfitLossReport(s, "2025-04-01", "2025-04-30", "all", {}));
        QCOMPARE(bills.items.size(), 1);
        // A date-only value such as "2025-04-02" still reads as that day.
        QCOMPARE(bills.items[0].date.date(), QDate(2025, 4, 2));
        QCOMPARE(bills.items[0].billDiscount, 10.0);
        QCOMPARE(bills.totalProfit, 290.0);
        QCOMPARE(bills.parties[0].name, QStringLiteral("Asha Traders"));
    }

    void replyFailures_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        // Each row is run against both report calls. The texts are exact and name the kind
        // expected and the kind got.
        QTest::newRow("array") << QByteArray("[]") << 200
                               << "The server's reply could not be read (expected object, got list).";
        QTest::newRow("empty") << QByteArray() << 200
                               << "The server's reply could not be read (expected object, got nothing).";
        QTest::newRow("row not an object")
            << QByteArray(R"({"items":[null]})") << 200
            << "The server's reply could not be read (expected an object in the list, got null).";
        // With status 422, the server's own message becomes the error text.
        QTest::newRow("server message") << QByteArray(R"({"message":"Period too long"})") << 422 << "Period too long";
    }
    void replyFailures()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(QString, error);
        const Session s = sessionFor(5, 7);
        // The lambdas capture s by reference and are used only inside this slot, while s is alive.
        const QList<ApiCall> calls{
            [&](PosApi &a) { finish(a.itemProfitLossReport(s, "", "", "", "all", {}, {})); },
            [&](PosApi &a) { finish(a.billProfitLossReport(s, "", "", "all", {})); },
        };
        for (const ApiCall &call : calls) {
            // replyOf(reply, status) supplies the answer each call gets, and errorOf returns the
            // error text the call ends with.
            const QString got = errorOf(call, replyOf(reply, status));
            QCOMPARE(got, error);
        }
    }

    void defaults()
    {
        // readRecord<T> reads the given JSON text. An empty object gives empty lists and zero
        // totals.
        const auto items = readRecord<ItemProfitLossResponse>("{}");
        QVERIFY(items.items.isEmpty() && items.parties.isEmpty() && items.products.isEmpty());
        QCOMPARE(items.totalQty, 0.0);
        QCOMPARE(items.netProfitLoss, 0.0);
        const auto bills = readRecord<BillProfitLossResponse>("{}");
        QVERIFY(bills.items.isEmpty() && bills.parties.isEmpty());
        QCOMPARE(bills.totalSales, 0.0);
        QCOMPARE(bills.totalLoss, 0.0);

        // A missing date defaults to the current time, so it must fall between before and a later
        // now(). The bill row is checked against before only.
        const DateTime before = DateTime::now();
        const auto line = readRecord<ItemProfitLossItem>(R"({"billNo":"S-1"})");
        QVERIFY(line.date >= before && line.date <= DateTime::now());
        QCOMPARE(line.profitPercent, 0.0);
        const auto bill = readRecord<BillProfitLossItem>("{}");
        QVERIFY(bill.date >= before);
        QCOMPARE(bill.profitPercent, 0.0);
        QCOMPARE(bill.billNo, QString());
    }

    // Kept fields fail on the wrong kind; parties and products need a JSON integer id. The row
    // keys the report does not keep ("saleId", ...) are not looked at.
    void readFailures_data()
    {
        QTest::addColumn<QString>("error");
        // The error text is computed when the row is built, and the slot then checks only its
        // prefix.
        QTest::newRow("party id 2.5") << readError<BillProfitLossResponse>(R"({"parties":[{"id":2.5,"name":"A"}]})");
        QTest::newRow("party id missing") << readError<ItemProfitLossResponse>(R"({"parties":[{"name":"A"}]})");
        QTest::newRow("product id as text") << readError<ItemProfitLossResponse>(R"({"products":[{"id":"9"}]})");
        QTest::newRow("products as object") << readError<ItemProfitLossResponse>(R"({"products":{}})");
        QTest::newRow("qty as text") << readError<ItemProfitLossItem>(R"({"qty":"2"})");
        QTest::newRow("item name as number") << readError<ItemProfitLossItem>(R"({"itemName":9})");
        QTest::newRow("bill date as number") << readError<BillProfitLossItem>(R"({"date":20250402})");
        QTest::newRow("bill total as text") << readError<BillProfitLossResponse>(R"({"totalSales":"1"})");
    }
    void readFailures()
    {
        QFETCH(QString, error);
        QVERIFY2(error.startsWith(QStringLiteral("The server's reply could not be read (")), qPrintable(error));
    }

    void unkeptRowKeysAreIgnored()
    {
        // An empty QString from readError means the read succeeded, even with these wrongly typed
        // keys present.
        QCOMPARE(readError<ItemProfitLossItem>(R"({"saleId":"31","partyId":null,"productId":[]})"), QString());
        QCOMPARE(readError<BillProfitLossItem>(R"({"saleId":"31","partyId":{}})"), QString());
    }
};

// The tests run without a GUI application. The moc include is needed for the Q_OBJECT class in
// this .cpp.
QTEST_GUILESS_MAIN(TestApiProfitLoss)
#include "tst_api_profit_loss.moc"
