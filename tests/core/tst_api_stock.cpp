/*
 * Checks the stock-item and stock-report calls of PosApi. requests_data gives each call a row with
 * the expected method, path, query and body plus the reply to serve, and requests checks the
 * current row with verifyRequest. barcodeAddress checks the barcode-print address, which is built
 * without a request. The other slots read JSON through each record's fromJson, through readError
 * for bad input, or through the calls against a FakePosServer, to check defaults, every field,
 * wrong shapes and server error texts. teaDraft and teaBody are a matching pair of draft and
 * expected save body.
 */
#include "request_case.h"

#include <QtTest>

namespace {

// Every field is set away from its default, including isActive false, so teaBody shows each key.
SaveStockItemArgs teaDraft()
{
    SaveStockItemArgs a;
    a.companyId = 5;
    a.name = QStringLiteral("Assam Tea 250g");
    a.barcode = QStringLiteral("8901234");
    a.description = QStringLiteral("Loose leaf");
    a.branchId = 2;
    a.unitId = 3;
    a.groupId = 4;
    a.hsn = QStringLiteral("0902");
    a.gstRate = 18;
    a.saleRate = 120;
    a.purchaseRate = 95.5;
    a.openingStock = 10;
    a.subUnit = QStringLiteral("Pkt");
    a.qtyPerUnit = 12;
    a.isActive = false;
    a.commission = 2.5;
    a.commissionType = QStringLiteral("Percentage");
    a.stockTrackingType = QStringLiteral("Batch");
    return a;
}

// Whole numbers in rate and quantity fields go out as 18.0, 120.0 and 12.0, and itemType goes out
// as "product" though the draft never sets it. There is no id key, so the same body serves both
// POST and PUT.
const QByteArray teaBody =
    R"({"companyId":5,"name":"Assam Tea 250g","barcode":"8901234","description":"Loose leaf","branchId":2,)"
    R"("unitId":3,"groupId":4,"hsn":"0902","itemType":"product","gstRate":18.0,"saleRate":120.0,)"
    R"("purchaseRate":95.5,"openingStock":10.0,"subUnit":"Pkt","qtyPerUnit":12.0,"isActive":false,)"
    R"("commission":2.5,"commissionType":"Percentage","stockTrackingType":"Batch"})";

} // namespace

Q_DECLARE_METATYPE(BarcodeLabelCopies)

class TestApiStock : public QObject
{
    Q_OBJECT

private slots:
    // In this file the columns run: the call, then the expected method, path, query and body, and
    // last the reply to serve.
    void requests_data()
    {
        addRequestColumns();
        // The session from shop() supplies companyId=5 and branchId=2 to the summary and
        // item-report queries, so those calls take no company or branch argument.
        const Session s = shop();
        const QByteArray obj = "{}";

        QTest::newRow("lookups") << ApiCall([](const PosApi &a) { syncWait(a.stockItemLookups(5)); })
                                 << QByteArray("GET") << "/api/pos/stock-items/lookups"
                                 << "companyId=5" << QByteArray() << obj;
        // The arguments map in order to companyId, branchId, search, groupId, unitId, activeOnly,
        // status and page. The space in the search becomes '+', and pageSize=50 is added though it
        // is never passed.
        QTest::newRow("items")
            << ApiCall([](const PosApi &a) { syncWait(a.stockItems(5, 2, "red tea", 3, 0, false, "low", 2)); })
            << QByteArray("GET") << "/api/pos/stock-items"
            << "companyId=5&branchId=2&search=red+tea&groupId=3&unitId=0&activeOnly=false&status=low&page=2&pageSize=50"
            << QByteArray() << obj;
        // An empty search is still sent, as a bare "search" with no '=', and zero ids go out as 0
        // rather than being dropped.
        QTest::newRow("items, empty search, active only")
            << ApiCall([](const PosApi &a) { syncWait(a.stockItems(5, 0, "", 0, 7, true, "all", 1)); })
            << QByteArray("GET") << "/api/pos/stock-items"
            << "companyId=5&branchId=0&search&groupId=0&unitId=7&activeOnly=true&status=all&page=1&pageSize=50"
            << QByteArray() << obj;
        // Without an id the draft is created by a POST to the collection.
        QTest::newRow("save new") << ApiCall([](const PosApi &a) { syncWait(a.saveStockItem(teaDraft())); })
                                  << QByteArray("POST") << "/api/pos/stock-items"
                                  << "" << teaBody << obj;
        // Setting an id switches to PUT on /stock-items/12, yet the body stays teaBody with no id
        // in it.
        QTest::newRow("save existing") << ApiCall([](const PosApi &a) {
            SaveStockItemArgs d = teaDraft();
            d.id = 12;
            syncWait(a.saveStockItem(d));
        }) << QByteArray("PUT") << "/api/pos/stock-items/12"
                                       << "" << teaBody << obj;
        // A bare draft sends its defaults: branchId goes out as null, unit and group ids as 0,
        // qtyPerUnit as 1.0, isActive as true, commissionType as "Fixed" and stockTrackingType as
        // "None". The non-ASCII name is sent as is.
        QTest::newRow("save without branch")
            << ApiCall([](const PosApi &a) {
                   SaveStockItemArgs d;
                   d.companyId = 5;
                   d.name = QStringLiteral("Jeera ₹");
                   syncWait(a.saveStockItem(d));
               })
            << QByteArray("POST") << "/api/pos/stock-items"
            << ""
            << QByteArray(R"({"companyId":5,"name":"Jeera ₹","barcode":"","description":"","branchId":null,)"
                          R"("unitId":0,"groupId":0,"hsn":"","itemType":"product","gstRate":0.0,"saleRate":0.0,)"
                          R"("purchaseRate":0.0,"openingStock":0.0,"subUnit":"","qtyPerUnit":1.0,"isActive":true,)"
                          R"("commission":0.0,"commissionType":"Fixed","stockTrackingType":"None"})")
            << obj;
        // A delete succeeds with an empty reply as well as with a JSON one.
        QTest::newRow("delete, empty reply") << ApiCall([](const PosApi &a) { syncWait(a.deleteStockItem(5, 12)); })
                                             << QByteArray("DELETE") << "/api/pos/stock-items/12"
                                             << "companyId=5" << QByteArray() << QByteArray();
        QTest::newRow("delete, JSON reply") << ApiCall([](const PosApi &a) { syncWait(a.deleteStockItem(5, 12)); })
                                            << QByteArray("DELETE") << "/api/pos/stock-items/12"
                                            << "companyId=5" << QByteArray() << QByteArray(R"({"message":"Deleted"})");
        // An empty search is sent as a bare key, and companyId and branchId come from the session,
        // ahead of the "to" date.
        QTest::newRow("summary") << ApiCall([s](const PosApi &a) {
            syncWait(a.stockSummary(s, "2026-03-31", 0, "", "all"));
        }) << QByteArray("GET") << "/api/pos/stock/summary"
                                 << "companyId=5&branchId=2&to=2026-03-31&groupId=0&search&status=all" << QByteArray()
                                 << obj;
        // The '&' in the search is encoded as %26 so it does not split the query, and spaces
        // become '+'.
        QTest::newRow("summary, filtered")
            << ApiCall([s](const PosApi &a) { syncWait(a.stockSummary(s, "2026-03-31", 4, "dal & rice", "negative")); })
            << QByteArray("GET") << "/api/pos/stock/summary"
            << "companyId=5&branchId=2&to=2026-03-31&groupId=4&search=dal+%26+rice&status=negative" << QByteArray()
            << obj;
        // The item id goes into the path, and the date goes into the query as "to".
        QTest::newRow("item details") << ApiCall([s](const PosApi &a) {
            syncWait(a.stockItemDetails(12, s, "2026-03-31"));
        }) << QByteArray("GET") << "/api/pos/stock/items/12"
                                      << "companyId=5&branchId=2&to=2026-03-31" << QByteArray() << obj;
        // The transactions query adds type=all and an empty search that the call never takes. The
        // reply is "[]" because a list of movements is read.
        QTest::newRow("transactions") << ApiCall([s](const PosApi &a) {
            syncWait(a.stockItemTransactions(12, s, "2026-03-31"));
        }) << QByteArray("GET") << "/api/pos/stock/items/12/transactions"
                                      << "companyId=5&branchId=2&to=2026-03-31&type=all&search" << QByteArray()
                                      << QByteArray("[]");
        // The sale-rate and purchase-cost queries add only an empty search after the date.
        QTest::newRow("sale rates") << ApiCall([s](const PosApi &a) {
            syncWait(a.stockSaleRateHistory(12, s, "2026-03-31"));
        }) << QByteArray("GET") << "/api/pos/stock/items/12/sale-rate"
                                    << "companyId=5&branchId=2&to=2026-03-31&search" << QByteArray() << obj;
        QTest::newRow("purchase costs") << ApiCall([s](const PosApi &a) {
            syncWait(a.stockPurchaseCostHistory(12, s, "2026-03-31"));
        }) << QByteArray("GET") << "/api/pos/stock/items/12/purchase-cost"
                                        << "companyId=5&branchId=2&to=2026-03-31&search" << QByteArray() << obj;
    }
    void requests() { verifyRequest(); }

    // Item ids and copy counts go out as two comma lists paired by position, with the comma
    // encoded as %2C. A pair is dropped when its id or its count is zero or below, so of
    // {0,2},{12,0},{9,-1},{-4,2},{4,2} only {4,2} is left. With none left both keys stay, bare.
    // Order and repeated ids are kept.
    void barcodeAddress_data()
    {
        QTest::addColumn<BarcodeLabelCopies>("copies");
        QTest::addColumn<QString>("query");
        QTest::newRow("two products") << BarcodeLabelCopies{{12, 3}, {7, 1}}
                                      << "companyId=5&productIds=12%2C7&copies=3%2C1";
        QTest::newRow("zero and negative entries dropped")
            << BarcodeLabelCopies{{0, 2}, {12, 0}, {9, -1}, {-4, 2}, {4, 2}} << "companyId=5&productIds=4&copies=2";
        QTest::newRow("nothing left") << BarcodeLabelCopies{{0, 1}, {3, 0}} << "companyId=5&productIds&copies";
        QTest::newRow("order and repeats kept")
            << BarcodeLabelCopies{{7, 1}, {12, 3}, {7, 2}} << "companyId=5&productIds=7%2C12%2C7&copies=1%2C3%2C2";
    }
    void barcodeAddress()
    {
        QFETCH(BarcodeLabelCopies, copies);
        QFETCH(QString, query);
        // The access token is set while the address is built and cleared right after. The expected
        // address holds no token, and clearing keeps the static setting from reaching later tests.
        PosApi::setAccessToken(QStringLiteral("secret-token"));
        // The base URL ends in a slash, yet the expected address has a single slash before api.
        const QUrl url = PosApi(QStringLiteral("http://shop.example:8080/")).stockItemBarcodePrintUri(5, copies);
        PosApi::setAccessToken({});
        QCOMPARE(url.toString(QUrl::FullyEncoded),
                 QStringLiteral("http://shop.example:8080/api/pos/stock-items/barcode-print?") + query);
    }

    // An empty object and one with every listed key null must give the same record, so null counts
    // as missing. The result has unitId 0, branchId unset, status "In Stock", qtyPerUnit 1,
    // isActive true, "Fixed" and "None".
    void stockItemDefaults()
    {
        for (const Json &json : {Json::object(),
                                 Json{{"isActive", nullptr},
                                      {"qtyPerUnit", nullptr},
                                      {"stockStatus", nullptr},
                                      {"commissionType", nullptr},
                                      {"stockTrackingType", nullptr},
                                      {"branchId", nullptr},
                                      {"unitId", nullptr}}}) {
            const StockItem r = StockItem::fromJson(json);
            QCOMPARE(r.id, 0);
            QCOMPARE(r.name, QString());
            QCOMPARE(r.branchId, std::nullopt);
            QCOMPARE(r.unitId, 0);
            QCOMPARE(r.stockStatus, QStringLiteral("In Stock"));
            QCOMPARE(r.qtyPerUnit, 1.0);
            QVERIFY(r.isActive);
            QCOMPARE(r.commissionType, QStringLiteral("Fixed"));
            QCOMPARE(r.stockTrackingType, QStringLiteral("None"));
            QCOMPARE(r.gstRate, 0.0);
        }
        QVERIFY(!StockItem::fromJson(Json{{"isActive", false}}).isActive);
        // Only the JSON value false switches a product off.
        QVERIFY(StockItem::fromJson(Json{{"isActive", "false"}}).isActive);
        QVERIFY(StockItem::fromJson(Json{{"isActive", 0}}).isActive);
        // An explicit 0 is a real quantity, not a missing one.
        QCOMPARE(StockItem::fromJson(Json{{"qtyPerUnit", 0}}).qtyPerUnit, 0.0);
        // Whole numbers truncate toward zero.
        QCOMPARE(StockItem::fromJson(Json{{"id", 7.9}, {"branchId", -2.9}}).branchId, std::optional<qint64>(-2));
    }

    // Each field is read from the key of the same name, and whole numbers such as gstRate 5 read
    // into doubles as 5.0. branchName, unitFullName and itemType are in the reply but are not
    // checked.
    void stockItemReadsEveryField()
    {
        const Json json = Json::parse(R"({"id":12,"name":"Tea","barcode":"890","description":"Loose",
            "branchId":2,"branchName":"Main","unitId":3,"unit":"Kg","unitFullName":"Kilogram","groupId":4,
            "group":"Beverages","hsn":"0902","itemType":"product","gstRate":5,"saleRate":120.5,"purchaseRate":95.25,
            "openingStock":10,"currentStock":7.5,"stockStatus":"Low Stock","subUnit":"Pkt","qtyPerUnit":4,
            "imagePath":"/img/12.png","isActive":true,"commission":1.5,"commissionType":"Percentage",
            "stockTrackingType":"Batch"})");
        const StockItem r = StockItem::fromJson(json);
        QCOMPARE(r.id, 12);
        QCOMPARE(r.name, QStringLiteral("Tea"));
        QCOMPARE(r.barcode, QStringLiteral("890"));
        QCOMPARE(r.description, QStringLiteral("Loose"));
        QCOMPARE(r.branchId, std::optional<qint64>(2));
        QCOMPARE(r.unitId, 3);
        QCOMPARE(r.unit, QStringLiteral("Kg"));
        QCOMPARE(r.groupId, 4);
        QCOMPARE(r.group, QStringLiteral("Beverages"));
        QCOMPARE(r.hsn, QStringLiteral("0902"));
        QCOMPARE(r.gstRate, 5.0);
        QCOMPARE(r.saleRate, 120.5);
        QCOMPARE(r.purchaseRate, 95.25);
        QCOMPARE(r.openingStock, 10.0);
        QCOMPARE(r.currentStock, 7.5);
        QCOMPARE(r.stockStatus, QStringLiteral("Low Stock"));
        QCOMPARE(r.subUnit, QStringLiteral("Pkt"));
        QCOMPARE(r.qtyPerUnit, 4.0);
        QCOMPARE(r.imagePath, QStringLiteral("/img/12.png"));
        QVERIFY(r.isActive);
        QCOMPARE(r.commission, 1.5);
        QCOMPARE(r.commissionType, QStringLiteral("Percentage"));
        QCOMPARE(r.stockTrackingType, QStringLiteral("Batch"));
    }

    // The list and lookups replies, read through the operations.
    void listAndLookups()
    {
        FakePosServer server;
        server.onJson("GET", "/api/pos/stock-items",
                      Json::parse(
                          R"({"items":[{"id":1,"name":"A"},{"id":2,"name":"B"}],"totalCount":57,"hasMore":true})"));
        server.onJson("GET", "/api/pos/stock-items/lookups",
                      Json::parse(R"({"units":[{"id":1,"name":"Kg"}],"subUnits":["Box",6,null],
                                     "groups":[{"id":4,"name":"Tea"}],"branches":[{"id":2,"name":"Main"}],
                                     "stockTrackingTypes":["None","Batch"]})"));
        const PosApi api(server.baseUrl());

        const StockItemListResponse page = syncWait(api.stockItems(5, 2, "", 0, 0, false, "all", 1));
        QCOMPARE(page.items.size(), 2);
        QCOMPARE(page.items[1].name, QStringLiteral("B"));
        QCOMPARE(page.totalCount, 57);
        QVERIFY(page.hasMore);
        // hasMore turns true only on the JSON true; the text "true" reads as false rather than
        // failing.
        QVERIFY(!StockItemListResponse::fromJson(Json{{"hasMore", "true"}}).hasMore);

        const StockItemLookups l = syncWait(api.stockItemLookups(5));
        QCOMPARE(l.units.value(0).name, QStringLiteral("Kg"));
        // Sub-unit entries of any type become text: 6 gives "6" and null gives "null".
        QCOMPARE(l.subUnits, (QStringList{"Box", "6", "null"}));
        QCOMPARE(l.groups.value(0).id, 4);
        QCOMPARE(l.branches.value(0).name, QStringLiteral("Main"));
        QCOMPARE(l.stockTrackingTypes, (QStringList{"None", "Batch"}));

        // Missing lists read as empty rather than failing.
        const StockItemLookups none = StockItemLookups::fromJson(Json::object());
        QVERIFY(none.units.isEmpty() && none.subUnits.isEmpty() && none.branches.isEmpty());
    }

    // Every summary and item field is read from the key of the same name; the twelve item figures
    // are compared as one list, in the order given.
    void summaryReadsEveryField()
    {
        const Json json = Json::parse(R"({"items":[{"itemId":12,"itemName":"Tea","sku":"T-1","barcode":"890",
            "category":"Beverages","unit":"Kg","openingStock":1,"purchaseQty":2,"purchaseReturnQty":3,"salesQty":4,
            "salesReturnQty":5,"adjustmentQty":6,"currentStock":7,"purchaseCost":8,"saleRate":9,"purchaseValue":10,
            "saleValue":11,"profitMargin":12.5,"stockStatus":"Low Stock"}],"totalItems":40,"totalStockQty":41.5,
            "totalPurchaseValue":42,"totalSaleValue":43,"lowStockItems":3,"outOfStockItems":2,"negativeStockItems":1,
            "groups":[{"id":4,"name":"Beverages"}]})");
        const StockSummaryResponse r = StockSummaryResponse::fromJson(json);
        QCOMPARE(r.totalItems, 40);
        QCOMPARE(r.totalStockQty, 41.5);
        QCOMPARE(r.totalPurchaseValue, 42.0);
        QCOMPARE(r.totalSaleValue, 43.0);
        QCOMPARE(r.lowStockItems, 3);
        QCOMPARE(r.outOfStockItems, 2);
        QCOMPARE(r.groups.value(0).name, QStringLiteral("Beverages"));
        QCOMPARE(r.items.size(), 1);
        const StockSummaryItem &i = r.items[0];
        QCOMPARE(i.itemId, 12);
        QCOMPARE(i.itemName, QStringLiteral("Tea"));
        QCOMPARE(i.sku, QStringLiteral("T-1"));
        QCOMPARE(i.barcode, QStringLiteral("890"));
        QCOMPARE(i.category, QStringLiteral("Beverages"));
        const QList<double> figures{i.openingStock,   i.purchaseQty,   i.purchaseReturnQty, i.salesQty,
                                    i.salesReturnQty, i.adjustmentQty, i.currentStock,      i.purchaseCost,
                                    i.saleRate,       i.purchaseValue, i.saleValue,         i.profitMargin};
        QCOMPARE(figures, (QList<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12.5}));
        QCOMPARE(i.stockStatus, QStringLiteral("Low Stock"));

        // An empty object gives zeros and an empty status; unlike StockItem, there is no "In
        // Stock" default.
        const StockSummaryItem empty = StockSummaryItem::fromJson(Json::object());
        QCOMPARE(empty.itemId, 0);
        QCOMPARE(empty.stockStatus, QString());
        QCOMPARE(empty.profitMargin, 0.0);
    }

    // Movement dates without a time are read as local midnight and dates with a trailing Z as UTC.
    // A missing or unreadable date is replaced by the time of reading.
    void historiesAndMovements()
    {
        FakePosServer server;
        server.onJson("GET", "/api/pos/stock/items/12/transactions",
                      Json::parse(
                          R"([{"date":"2026-03-05","transactionType":"Sale","voucherNo":"S-9","partyName":"Ravi",
                                      "inQty":0,"outQty":2,"balanceQty":8,"rate":120,"amount":240,"referenceId":91,
                                      "reference":"sale"},{"transactionType":"Opening"},{"date":"not a date"}])"));
        server.onJson("GET", "/api/pos/stock/items/12/sale-rate",
                      Json::parse(R"({"rows":[{"date":"2026-03-05T10:00:00Z","customerName":"Ravi","salesBillNo":"S-9",
                                     "qty":2,"rate":125,"discount":5,"netRate":120,"total":240}],
                                     "latest":120,"average":118.5,"min":110,"max":125})"));
        server.onJson("GET", "/api/pos/stock/items/12/purchase-cost",
                      Json::parse(R"({"rows":[{"date":"2026-02-01","supplierName":"Tea Co","purchaseBillNo":"P-3",
                                     "qty":10,"rate":100,"discount":4.5,"netRate":95.5,"total":955}],
                                     "latest":95.5,"average":96,"min":94,"max":99})"));
        const PosApi api(server.baseUrl());
        const Session s = shop();

        // This time is taken before the call so the test can show that movements 1 and 2, which
        // have no readable date, carry a time from the read. The check allows one second below it.
        const QDateTime before = QDateTime::currentDateTime();
        const QList<StockTransactionItem> moves = syncWait(api.stockItemTransactions(12, s, "2026-03-31"));
        QCOMPARE(moves.size(), 3);
        const StockTransactionItem &m = moves[0];
        QCOMPARE(m.date.value(), QDateTime(QDate(2026, 3, 5), QTime(0, 0), Qt::LocalTime));
        QCOMPARE(m.transactionType, QStringLiteral("Sale"));
        QCOMPARE(m.voucherNo, QStringLiteral("S-9"));
        QCOMPARE(m.partyName, QStringLiteral("Ravi"));
        QCOMPARE((QList<double>{m.inQty, m.outQty, m.balanceQty, m.rate, m.amount}),
                 (QList<double>{0, 2, 8, 120, 240}));
        QCOMPARE(m.referenceId, 91);
        QCOMPARE(m.reference, QStringLiteral("sale"));
        // A movement without a readable date carries the time it was read.
        QVERIFY(moves[1].date.value() >= before.addSecs(-1) && moves[2].date.value() >= before.addSecs(-1));
        QCOMPARE(moves[1].transactionType, QStringLiteral("Opening"));
        // A screen can copy a movement under another kind.
        StockTransactionItem copy{m.date,       QStringLiteral("Sale Return"),
                                  m.voucherNo,  m.partyName,
                                  m.inQty,      m.outQty,
                                  m.balanceQty, m.rate,
                                  m.amount,     m.referenceId,
                                  m.reference};
        // The brace list above fills StockTransactionItem members in declaration order, so
        // reordering its fields would break this copy.
        QCOMPARE(copy.transactionType, QStringLiteral("Sale Return"));
        QCOMPARE(copy.reference, m.reference);

        const SaleRateHistoryResponse sales = syncWait(api.stockSaleRateHistory(12, s, "2026-03-31"));
        QCOMPARE((QList<double>{sales.latest, sales.average, sales.min, sales.max}),
                 (QList<double>{120, 118.5, 110, 125}));
        QCOMPARE(sales.rows.size(), 1);
        const SaleRateHistoryItem &sr = sales.rows[0];
        QVERIFY(sr.date.isUtc());
        QCOMPARE(sr.date.value(), QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC));
        QCOMPARE(sr.customerName, QStringLiteral("Ravi"));
        QCOMPARE(sr.salesBillNo, QStringLiteral("S-9"));
        QCOMPARE((QList<double>{sr.qty, sr.rate, sr.discount, sr.netRate, sr.total}),
                 (QList<double>{2, 125, 5, 120, 240}));

        const PurchaseCostHistoryResponse buys = syncWait(api.stockPurchaseCostHistory(12, s, "2026-03-31"));
        QCOMPARE((QList<double>{buys.latest, buys.average, buys.min, buys.max}), (QList<double>{95.5, 96, 94, 99}));
        // rows.value(0) returns a default row if the list is empty, so the comparisons below fail
        // instead of indexing out of range.
        const PurchaseCostHistoryItem &pr = buys.rows.value(0);
        QCOMPARE(pr.supplierName, QStringLiteral("Tea Co"));
        QCOMPARE(pr.purchaseBillNo, QStringLiteral("P-3"));
        QCOMPARE((QList<double>{pr.qty, pr.rate, pr.discount, pr.netRate, pr.total}),
                 (QList<double>{10, 100, 4.5, 95.5, 955}));

        // Missing rows and totals default to an empty list and 0.
        QVERIFY(SaleRateHistoryResponse::fromJson(Json::object()).rows.isEmpty());
        QCOMPARE(PurchaseCostHistoryResponse::fromJson(Json::object()).max, 0.0);
    }

    // Each row pairs a readError reader for one record type with JSON that holds one field of the
    // wrong kind, or has the wrong top-level shape. Every row must fail with the read-error
    // prefix. Fields the record does not keep, such as branchName or negativeStockItems, are still
    // type-checked.
    void readingFailures_data()
    {
        QTest::addColumn<Reader>("read");
        QTest::addColumn<QByteArray>("json");
        auto row = [](const char *name, Reader r, const char *json) { QTest::newRow(name) << r << QByteArray(json); };
        const Reader item = readError<StockItem>;
        const Reader list = readError<StockItemListResponse>;
        const Reader summary = readError<StockSummaryResponse>;
        const Reader summaryItem = readError<StockSummaryItem>;
        const Reader lookups = readError<StockItemLookups>;
        const Reader move = readError<StockTransactionItem>;
        const Reader sales = readError<SaleRateHistoryResponse>;
        const Reader buys = readError<PurchaseCostHistoryResponse>;
        row("item: number as name", item, R"({"name":5})");
        row("item: text as rate", item, R"({"gstRate":"18"})");
        row("item: text as id", item, R"({"id":"12"})");
        row("item: text as branch", item, R"({"branchId":"2"})");
        row("item: dropped branchName of the wrong kind", item, R"({"branchName":3})");
        row("item: dropped itemType of the wrong kind", item, R"({"itemType":false})");
        row("list: items not a list", list, R"({"items":{}})");
        row("list: element not an object", list, R"({"items":[1]})");
        row("list: text as totalCount", list, R"({"totalCount":"5"})");
        row("summary: text as lowStockItems", summary, R"({"lowStockItems":"3"})");
        row("summary: dropped negativeStockItems of the wrong kind", summary, R"({"negativeStockItems":"1"})");
        row("summary: groups not a list", summary, R"({"groups":"all"})");
        row("summary item: dropped unit of the wrong kind", summaryItem, R"({"unit":1})");
        row("summary item: text as currentStock", summaryItem, R"({"currentStock":"7"})");
        row("lookups: subUnits not a list", lookups, R"({"subUnits":"Box"})");
        // A lookup unit must carry an id; a missing id fails the read instead of defaulting to 0
        // as it does for StockItem.
        row("lookups: unit without an id", lookups, R"({"units":[{"name":"Kg"}]})");
        row("movement: number as date", move, R"({"date":20260305})");
        row("movement: text as referenceId", move, R"({"referenceId":"91"})");
        row("sale rates: text as latest", sales, R"({"latest":"120"})");
        row("purchase costs: row not an object", buys, R"({"rows":["x"]})");
        // A list where an object is expected fails too.
        row("not an object", item, R"([])");
    }
    void readingFailures()
    {
        QFETCH(Reader, read);
        QFETCH(QByteArray, json);
        // The JSON goes in as the failure message, so a failing row shows its input.
        QVERIFY2(read(Json::parse(json.toStdString()))
                     .startsWith(QStringLiteral("The server's reply could not be read (")),
                 json.constData());
    }

    // The rows are an object, an empty body, bare text and a list of numbers, none of them a list
    // of objects.
    void repliesOfTheWrongShape_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("object") << QByteArray("{}");
        QTest::newRow("empty body") << QByteArray();
        QTest::newRow("text") << QByteArray(R"("none")");
        QTest::newRow("list of numbers") << QByteArray("[1]");
    }
    // The movements reply must be a list of objects; anything else fails and no list is returned.
    void repliesOfTheWrongShape()
    {
        QFETCH(QByteArray, reply);
        FakePosServer server;
        // An empty reply is served without a content type; the others are served as
        // application/json.
        server.on("GET", "/api/pos/stock/items/12/transactions",
                  StubReply{200, reply.isEmpty() ? QByteArray() : QByteArray("application/json"), reply, 0});
        // The summary needs an object, so an empty list fails it as well.
        server.onJson("GET", "/api/pos/stock/summary", Json::array());
        const PosApi api(server.baseUrl());
        QVERIFY(errorTextOf(api.stockItemTransactions(12, shop(), "2026-03-31"))
                    .startsWith("The server's reply could not be read ("));
        QVERIFY(errorTextOf(api.stockSummary(shop(), "2026-03-31", 0, "", "all"))
                    .startsWith("The server's reply could not be read ("));
    }

    // An error reply's message field becomes the error text, for a 409 on delete and a 400 on
    // save.
    void serverErrors()
    {
        FakePosServer server;
        server.onJson("DELETE", "/api/pos/stock-items/12", Json{{"message", "Item has transactions"}}, 409);
        server.onJson("POST", "/api/pos/stock-items", Json{{"message", "Barcode already used"}}, 400);
        const PosApi api(server.baseUrl());
        QCOMPARE(errorTextOf(api.deleteStockItem(5, 12)), QStringLiteral("Item has transactions"));
        QCOMPARE(errorTextOf(api.saveStockItem(teaDraft())), QStringLiteral("Barcode already used"));
    }
};

QTEST_GUILESS_MAIN(TestApiStock)
#include "tst_api_stock.moc"
