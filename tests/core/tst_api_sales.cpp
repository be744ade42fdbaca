/*
 * Tests the POS client's sales calls: how voucher arguments are written as request bodies and
 * URLs, how save replies, sale details and sale reports are read into records, and which replies
 * make a call fail. Most slots are QTest pairs, where a _data slot adds named rows and the slot of
 * the same name fetches one row per run. The request rows go through addRequestColumns and
 * checkRequestRow. The helpers at the top build a bare and a full voucher together with the JSON
 * fragments their bodies are expected to contain. The sale-report tests turn each read into one
 * string, either a page or an error, so that two readers can be compared.
 */
#include "api_call_check.h"

#include <functional>
#include <limits>
#include <typeinfo>

namespace {

// Builds a product with only the fields the vouchers here use; subUnit stays empty and qtyPerUnit
// stays 0 unless they are given, which is the plain-unit case.
PosProduct product(qint64 id, double gstRate, const QString &subUnit = {}, double qtyPerUnit = 0.0)
{
    PosProduct p;
    p.id = id;
    p.gstRate = gstRate;
    p.subUnit = subUnit;
    p.qtyPerUnit = qtyPerUnit;
    return p;
}

// The session every voucher carries; the expected heads write it as companyId 5, branchId 2 and
// userName "Asha R".
Session asha()
{
    Session s = sessionFor(5, 2);
    s.userName = QStringLiteral("Asha R");
    return s;
}

// Nothing optional given: every optional key must still go, as null.
SaleVoucherArgs bareVoucher()
{
    SaleVoucherArgs a;
    a.session = asha();
    a.paidAmount = 250.0;
    // bareItems expects this line as rate 100.0 and quantity 2.0: the 125.0 given at a 25% GST
    // rate comes back as 125 / 1.25 = 100.
    a.items = {CartItem(product(41, 25.0), 2.0, 125.0)};
    return a;
}

// Starts from the bare voucher and sets every optional field, so rows can show each key written
// with a value rather than null.
SaleVoucherArgs fullVoucher()
{
    SaleVoucherArgs a = bareVoucher();
    a.customerId = 9;
    a.priceListId = 1;
    // The microseconds and the Z survive into fullHead unchanged, so a zoned date is sent at full
    // precision.
    a.billDate = DateTime::parseIso(QStringLiteral("2025-03-05T08:37:09.120456Z"));
    a.narration = QStringLiteral("Diwali order");
    a.discount = 10.0;
    a.paidAmount = 240.0;
    a.cashAmount = 200.0;
    a.onlineAmount = 40.0;
    a.bankId = 3;
    // A sub-unit line: 6 "pcs" at 12 per unit is expected in fullItems as quantity 6 / 12 = 0.5,
    // with displayQuantity 6.0 and useSubUnit true.
    a.items.append(CartItem(product(42, 0.0, QStringLiteral("pcs"), 12.0), 6.0, 5.0, 0.0, true));
    a.referenceSaleId = 77;
    a.cashCustomerName = QStringLiteral("Ravi");
    a.cashCustomerPhone = QStringLiteral("98450 12345");
    a.cashCustomerAddress = QStringLiteral("4 MG Road");
    return a;
}

// Expected opening of a bare voucher's body: each optional key is present as null, and whole
// figures are written with ".0". Rows join it with a voucherType/reference part and an items part,
// in this key order.
const QByteArray bareHead = R"({"companyId":5,"branchId":2,"userName":"Asha R","customerId":null,"priceListId":null,)"
                            R"("billDate":null,"narration":null,"discount":null,"paidAmount":250.0,"cashAmount":null,)"
                            R"("onlineAmount":null,"bankId":null,)";
// The same opening for fullVoucher; the date keeps its six fractional digits and its Z.
const QByteArray fullHead = R"({"companyId":5,"branchId":2,"userName":"Asha R","customerId":9,"priceListId":1,)"
                            R"("billDate":"2025-03-05T08:37:09.120456Z","narration":"Diwali order","discount":10.0,)"
                            R"("paidAmount":240.0,"cashAmount":200.0,"onlineAmount":40.0,"bankId":3,)";
// Closes the whole body: the items list followed by "]}", so it always comes last in a row's
// expected body.
const QByteArray bareItems = R"("items":[{"productId":41,"rate":100.0,"quantity":2.0,"displayQuantity":2.0,)"
                             R"("useSubUnit":false,"discountPercent":0.0,"gstRate":25.0}]})";
// Both lines of fullVoucher; the second shows the sub-unit conversion traced at fullVoucher.
const QByteArray fullItems = R"("items":[{"productId":41,"rate":100.0,"quantity":2.0,"displayQuantity":2.0,)"
                             R"("useSubUnit":false,"discountPercent":0.0,"gstRate":25.0},)"
                             R"({"productId":42,"rate":5.0,"quantity":0.5,"displayQuantity":6.0,)"
                             R"("useSubUnit":true,"discountPercent":0.0,"gstRate":0.0}]})";
// Walk-in keys as nulls. The return and purchase rows expect this even though fullVoucher sets all
// three texts, so only a sale sends them.
const QByteArray noWalkIn = R"("cashCustomerName":null,"cashCustomerPhone":null,"cashCustomerAddress":null,)";
// A complete save reply; it is the only reply in saveRepliesMustNameTheBill that counts as naming
// the bill.
const QByteArray saved = R"({"saleId":88,"billNo":"S-101","grandTotal":240.0,"billDate":"2025-03-05T14:07:09"})";

// Expected answers of the voucher-kind checks for one kinds_data row; Q_DECLARE_METATYPE below
// lets it be a QTest column.
struct KindFlags
{
    // Field order matches the brace lists in kinds_data: sale return, purchase, purchase return,
    // credit note.
    bool saleReturn, purchase, purchaseReturn, creditNote;
};

// Every field of a page, as text: two pages read alike exactly when these are equal. A date read
// as "now" (missing, empty, or not a date) shows as "now", as two reads a moment apart differ.
QString pageText(const SaleReportResponse &r)
{
    QStringList out;
    // Null strings print as a marker, so a null text and an empty one make different pages.
    auto text = [&out](const QString &s) { out << (s.isNull() ? QStringLiteral("<null>") : s); };
    // Seventeen significant digits print any two different doubles differently, so rounding
    // differences between readers show.
    auto real = [&out](double d) { out << QString::number(d, 'g', 17); };
    for (const SaleReportItem &v : r.items) {
        out << QStringLiteral("voucher") << QString::number(v.saleId);
        text(v.billNo);
        // Within an hour of the current time counts as "now". Other dates print as ISO text plus
        // epoch microseconds, so a difference in zone or in sub-millisecond part still shows.
        const bool now = qAbs(v.date.value().secsTo(QDateTime::currentDateTime())) < 3600;
        out << (now ? QStringLiteral("now") : v.date.toIso() + QString::number(v.date.epochMicros()));
        for (const QString &t : {v.customerName, v.customerPhone, v.customerAddress, v.customerGst, v.voucherType})
            text(t);
        for (double d : {v.taxable, v.cgstAmount, v.sgstAmount, v.igstAmount, v.gstTotal, v.amount, v.balance})
            real(d);
        for (const SaleReportLineItem &l : v.items) {
            out << QStringLiteral("line");
            for (const QString &t : {l.productName, l.hsn, l.unit})
                text(t);
            for (double d : {l.quantity, l.rate, l.discountPercent, l.taxable, l.gstRate, l.cgstRate, l.cgstAmount,
                             l.sgstRate, l.sgstAmount, l.igstRate, l.igstAmount, l.total})
                real(d);
        }
    }
    for (double d : {r.totalSale, r.totalTaxable, r.totalGst})
        real(d);
    // hasMore prints as 0 or 1.
    out << QString::number(r.totalCount) << QString::number(r.hasMore);
    for (const LookupItem &p : r.parties) {
        out << QStringLiteral("party") << QString::number(p.id);
        for (const QString &t : {p.name, p.mobile, p.address, p.gst, p.location})
            text(t);
    }
    // Joins everything with '|'; the order of fields is fixed, so equal strings mean equal pages
    // field by field.
    return out.join(u'|');
}

// A read's page, or its error's class and text.
QString outcome(const std::function<SaleReportResponse()> &read)
{
    // Either the page's text or the error's type name followed by its text, so two reads agree
    // only when they succeed alike or fail with the same name and words.
    try {
        return pageText(read());
    } catch (const AppError &e) {
        return QString::fromLatin1(typeid(e).name()) + u' ' + e.text();
    }
}

} // namespace
// Needed so KindFlags can be added with QTest::addColumn and fetched with QFETCH.
Q_DECLARE_METATYPE(KindFlags)

class TestApiSales : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the call, the reply served, then the expected method, path, query and body.
    // An empty QByteArray stands where no body is expected.
    void requests_data()
    {
        addRequestColumns();

        // Every optional key is sent as null, and a sale with no reference also sends
        // referenceSaleId as null.
        QTest::newRow("createSale, nothing optional given")
            << ApiCall([](PosApi &a) { finish(a.createSale(bareVoucher())); }) << saved << QByteArray("POST")
            << "/api/pos/sales"
            << "" << bareHead + R"("voucherType":"sale","referenceSaleId":null,)" + noWalkIn + bareItems;
        // A sale sends both its reference id 77 and the three walk-in texts as given.
        QTest::newRow("createSale, everything given") << ApiCall([](PosApi &a) { finish(a.createSale(fullVoucher())); })
                                                      << saved << QByteArray("POST") << "/api/pos/sales"
                                                      << ""
                                                      << fullHead
                + R"("voucherType":"sale","referenceSaleId":77,"cashCustomerName":"Ravi",)"
                  R"("cashCustomerPhone":"98450 12345","cashCustomerAddress":"4 MG Road",)"
                + fullItems;
        // An empty walk-in text is never sent; a blank one goes as it is (the caller trims).
        QTest::newRow("createSale, empty and blank walk-in texts") << ApiCall([](PosApi &a) {
            // A null name goes out as null, while a one-space phone goes out as " ", which is what
            // the row's body below expects.
            SaleVoucherArgs v = bareVoucher();
            v.cashCustomerName = QString();
            v.cashCustomerPhone = QStringLiteral(" ");
            finish(a.createSale(v));
        }) << saved << QByteArray("POST") << "/api/pos/sales"
                                                                   << ""
                                                                   << bareHead
                + R"("voucherType":"sale","referenceSaleId":null,"cashCustomerName":null,"cashCustomerPhone":" ",)"
                  R"("cashCustomerAddress":null,)"
                + bareItems;
        // A sale return keeps referenceSaleId 77 but sends the walk-in keys as null, even though
        // fullVoucher sets them.
        QTest::newRow("createSaleReturn")
            << ApiCall([](PosApi &a) { finish(a.createSaleReturn(fullVoucher())); }) << saved << QByteArray("POST")
            << "/api/pos/sales"
            << "" << fullHead + R"("voucherType":"salereturn","referenceSaleId":77,)" + noWalkIn + fullItems;
        // A purchase sends referenceSaleId as null although fullVoucher sets 77.
        QTest::newRow("createPurchase") << ApiCall([](PosApi &a) { finish(a.createPurchase(fullVoucher())); }) << saved
                                        << QByteArray("POST") << "/api/pos/sales"
                                        << ""
                                        << fullHead + R"("voucherType":"purchase","referenceSaleId":null,)" + noWalkIn
                + fullItems;
        // Like a sale return: the reference is kept and the walk-in keys are null.
        QTest::newRow("createPurchaseReturn")
            << ApiCall([](PosApi &a) { finish(a.createPurchaseReturn(fullVoucher())); }) << saved << QByteArray("POST")
            << "/api/pos/sales"
            << "" << fullHead + R"("voucherType":"purchasereturn","referenceSaleId":77,)" + noWalkIn + fullItems;
        // An edit is a PUT to the sale's own path. Its body holds editReason where the creating
        // calls put voucherType, referenceSaleId and the walk-in keys.
        QTest::newRow("updateSale") << ApiCall(
            [](PosApi &a) { finish(a.updateSale(12, fullVoucher(), QStringLiteral("Wrong rate"))); })
                                    << saved << QByteArray("PUT") << "/api/pos/sales/12"
                                    << "" << fullHead + R"("editReason":"Wrong rate",)" + fullItems;
        // A null edit reason is written as an empty string, not as null.
        QTest::newRow("updateSale, nothing optional given")
            << ApiCall([](PosApi &a) { finish(a.updateSale(12, bareVoucher(), QString())); }) << saved
            << QByteArray("PUT") << "/api/pos/sales/12"
            << "" << bareHead + R"("editReason":"",)" + bareItems;
        // A date parsed without a zone goes out as local wall time with milliseconds and no
        // suffix: "2025-03-05 14:07" becomes "2025-03-05T14:07:00.000". Compare fullHead, where a
        // zoned date keeps its microseconds and the Z.
        QTest::newRow("local bill date without zone")
            << ApiCall([](PosApi &a) {
                   SaleVoucherArgs v = bareVoucher();
                   v.billDate = DateTime::parseIso(QStringLiteral("2025-03-05 14:07"));
                   finish(a.updateSale(12, v, QString()));
               })
            << saved << QByteArray("PUT") << "/api/pos/sales/12"
            << ""
            << QByteArray(bareHead).replace(R"("billDate":null)", R"("billDate":"2025-03-05T14:07:00.000")")
                + R"("editReason":"",)" + bareItems;
        // The detail read sends an empty query, with no company or branch id, and no body.
        QTest::newRow("getSaleDetail, no company id") << ApiCall([](PosApi &a) { finish(a.getSaleDetail(12)); })
                                                      << QByteArray("{}") << QByteArray("GET") << "/api/pos/sales/12"
                                                      << "" << QByteArray();
        // An empty search still sends a bare "search" key with no '='. pageSize is 20 in both
        // rows, and partyId is left out when no party is given.
        QTest::newRow("saleReport without party")
            << ApiCall([](PosApi &a) { finish(a.saleReport(5, 2, "2025-04-01", "2025-04-30", "all", "all", "", 1)); })
            << QByteArray("{}") << QByteArray("GET") << "/api/pos/sales/report"
            << "companyId=5&branchId=2&from=2025-04-01&to=2025-04-30&txnType=all&dueStatus=all&search&page=1&pageSize=20"
            << QByteArray();
        // '&' in the search is encoded as %26 and spaces as '+'. The party id 9 is appended after
        // pageSize.
        QTest::newRow("saleReport with party and search")
            << ApiCall([](PosApi &a) {
                   finish(a.saleReport(5, 2, "2025-04-01", "2025-04-30", "salereturn", "due", "Ravi & Sons", 3, 9));
               })
            << QByteArray("{}") << QByteArray("GET") << "/api/pos/sales/report"
            << "companyId=5&branchId=2&from=2025-04-01&to=2025-04-30&txnType=salereturn&dueStatus=due"
               "&search=Ravi+%26+Sons&page=3&pageSize=20&partyId=9"
            << QByteArray();
    }
    // Runs the current requests_data row through the shared checker.
    void requests() { checkRequestRow(); }

    // The server stored the voucher once it answers 2xx: a reply without a usable "saleId" still
    // gives the bill, so that the user is not led to save it a second time.
    void saveReplyWithoutSaleId_data()
    {
        // Each reply names the bill but has no saleId, or has one that is null, real or text.
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("missing") << QByteArray(R"({"billNo":"S-101","grandTotal":240.0,"billDate":"2025-03-05"})");
        QTest::newRow("null") << QByteArray(
            R"({"saleId":null,"billNo":"S-101","grandTotal":240,"billDate":"2025-03-05"})");
        QTest::newRow("real") << QByteArray(
            R"({"saleId":88.0,"billNo":"S-101","grandTotal":240,"billDate":"2025-03-05"})");
        QTest::newRow("text") << QByteArray(
            R"({"saleId":"88","billNo":"S-101","grandTotal":240,"billDate":"2025-03-05"})");
    }
    void saveReplyWithoutSaleId()
    {
        QFETCH(QByteArray, reply);
        FakePosServer server;
        // The fake server answers the sale POST with the row's reply.
        server.on("POST", "/api/pos/sales", replyOf(reply));
        PosApi api(server.baseUrl());
        // The call still succeeds, and the date-only "2025-03-05" reads as that day.
        const SaleResponse r = syncWait(api.createSale(bareVoucher()));
        QCOMPARE(r.billNo, QStringLiteral("S-101"));
        QCOMPARE(r.grandTotal, 240.0);
        QCOMPARE(r.billDate.date(), QDate(2025, 3, 5));
    }

    // A voucher saved or edited with success whose reply names no bill number may be stored all
    // the same: the call fails as a lost reply does, so the form is never saved a second time as
    // if nothing had been stored, and no bill goes out without its number.
    void saveRepliesMustNameTheBill_data()
    {
        QTest::addColumn<ApiCall>("call");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("named");
        // The five saving calls. The loop crosses each of them with nine reply shapes, 45 rows in
        // all; only the last shape names the bill.
        const QList<std::pair<const char *, ApiCall>> saves{
            {"sale", [](PosApi &a) { finish(a.createSale(bareVoucher())); }},
            {"sale return", [](PosApi &a) { finish(a.createSaleReturn(bareVoucher())); }},
            {"purchase", [](PosApi &a) { finish(a.createPurchase(bareVoucher())); }},
            {"purchase return", [](PosApi &a) { finish(a.createPurchaseReturn(bareVoucher())); }},
            {"edit", [](PosApi &a) { finish(a.updateSale(12, bareVoucher(), QStringLiteral("typo"))); }},
        };
        for (const auto &[name, call] : saves) {
            QTest::addRow("%s: empty object", name) << call << QByteArray("{}") << false;
            QTest::addRow("%s: id only", name) << call << QByteArray(R"({"saleId":501})") << false;
            // An empty bill number does not count as a name, even together with a saleId.
            QTest::addRow("%s: empty bill number", name) << call << QByteArray(R"({"saleId":0,"billNo":""})") << false;
            // A bill number of spaces only does not count either.
            QTest::addRow("%s: blank bill number", name)
                << call << QByteArray(R"({"saleId":501,"billNo":"  "})") << false;
            // A numeric bill number makes the reply fail as unanswered rather than being read as
            // text.
            QTest::addRow("%s: bill number as a number", name)
                << call << QByteArray(R"({"saleId":501,"billNo":101,"grandTotal":240})") << false;
            QTest::addRow("%s: list", name) << call << QByteArray("[]") << false;
            QTest::addRow("%s: null", name) << call << QByteArray("null") << false;
            // An empty body on a success status fails the same way as a body that names nothing.
            QTest::addRow("%s: empty body", name) << call << QByteArray() << false;
            QTest::addRow("%s: whole", name) << call << saved << true;
        }
    }
    void saveRepliesMustNameTheBill()
    {
        QFETCH(ApiCall, call);
        QFETCH(QByteArray, reply);
        QFETCH(bool, named);
        // Set only by NoReplyError. The text of any other AppError is kept in otherError, so a
        // failure of another kind shows in the comparison at the end.
        bool unanswered = false;
        QString otherError;
        const QList<StubRequest> sent = requestsOf(
            [&](PosApi &a) {
                try {
                    call(a);
                } catch (const NoReplyError &e) {
                    unanswered = true;
                    // The client's own words, never a reader's type error.
                    QCOMPARE(e.text(), QStringLiteral("The server's reply does not say what it saved."));
                } catch (const AppError &e) {
                    otherError = e.text();
                }
            },
            replyOf(reply));
        // No other kind of error may come out of any row.
        QCOMPARE(otherError, QString());
        // The call fails as unanswered exactly when the reply does not name the bill.
        QCOMPARE(unanswered, !named);
        // One request each time: a reply that names nothing is not retried.
        QCOMPARE(sent.size(), 1);
    }

    void saveFailures()
    {
        FakePosServer server;
        // A 422 reply with a message makes the call fail with that message as its text.
        server.on("POST", "/api/pos/sales", replyOf(R"({"message":"Stock is not enough"})", 422));
        PosApi api(server.baseUrl());
        QCOMPARE(errorTextOf(api.createSale(bareVoucher())), QStringLiteral("Stock is not enough"));

        // A figure the writer cannot write stops the call before anything is sent.
        server.clearRequests();
        SaleVoucherArgs v = bareVoucher();
        // A NaN discount is refused before the request is sent.
        v.discount = std::numeric_limits<double>::quiet_NaN();
        QCOMPARE(errorTextOf(api.createSale(v)), QStringLiteral("A voucher figure is not a finite number"));
        v = bareVoucher();
        // An infinite quantity on a line (the second CartItem argument) is refused the same way,
        // here through a purchase.
        v.items = {CartItem(product(41, 18.0), std::numeric_limits<double>::infinity(), 10.0)};
        QCOMPARE(errorTextOf(api.createPurchase(v)), QStringLiteral("A voucher figure is not a finite number"));
        // Neither refused call reached the server.
        QCOMPARE(server.requests().size(), 0);
    }

    void saleDetail()
    {
        FakePosServer server;
        // The reply mixes forms on purpose: a zoned date, nulls, an empty walk-in name, a negative
        // due, a real product id, a line with no displayQuantity, and payments whose modes differ
        // only in case.
        server.on("GET", "/api/pos/sales/12", replyOf(R"({
            "saleId": 12, "billNo": "S-12", "billDate": "2025-03-05T14:07:09.5+05:30", "voucherType": "salereturn",
            "customerName": "Ravi", "customerId": 9, "priceListId": null, "narration": "n",
            "cashCustomerName": "", "cashCustomerPhone": null,
            "productTotal": 200, "gstTotal": 36.0, "discount": 0.4, "roundOff": 0.4, "grandTotal": 236,
            "dueAmount": -12.5,
            "items": [{"productId": 41, "productName": "Tea", "quantity": 0.5, "displayQuantity": 6, "rate": 8.33,
                       "useSubUnit": true, "cgstRate": 9, "sgstRate": 9.0, "igstRate": null},
                      {"productId": 42.9, "quantity": 3}],
            "payments": [{"mode": "Cash", "amount": 100}, {"mode": "UPI", "amount": 30, "bankName": "HDFC", "bankId": 3},
                         {"mode": "cash", "amount": 50}, {"mode": "Card", "amount": 6, "bankName": "SBI", "bankId": 4}]
        })"));
        PosApi api(server.baseUrl());
        const SaleDetail d = syncWait(api.getSaleDetail(12));
        QCOMPARE(d.saleId, 12);
        QVERIFY(d.billDate.isUtc());
        // 14:07:09.5 at +05:30 reads as 08:37:09.500 UTC.
        QCOMPARE(d.billDate.toIso(), QStringLiteral("2025-03-05T08:37:09.500Z"));
        QVERIFY(d.isSaleReturn());
        QCOMPARE(d.customerId, std::optional<qint64>(9));
        QCOMPARE(d.priceListId, std::nullopt);
        // An empty walk-in name reads as a present empty string; null or missing read as nullopt.
        QCOMPARE(d.cashCustomerName, std::optional<QString>(QString()));
        QCOMPARE(d.cashCustomerPhone, std::nullopt);
        QCOMPARE(d.cashCustomerAddress, std::nullopt);
        // The due of -12.5 in the reply reads as 0.0.
        QCOMPARE(d.dueAmount, 0.0);
        QCOMPARE(d.items.size(), 2);
        QCOMPARE(d.items[0].quantity, 0.5);
        QCOMPARE(d.items[0].displayQuantity, 6.0);
        QVERIFY(d.items[0].useSubUnit);
        // The real id 42.9 reads as the whole number 42.
        QCOMPARE(d.items[1].productId, 42);
        QCOMPARE(d.items[1].displayQuantity, 3.0); // from "quantity"
        // "Cash" 100 plus "cash" 50 gives 150, so the mode is matched without regard to case. UPI
        // 30 plus Card 6 gives 36 online.
        QCOMPARE(d.cashAmount(), 150.0);
        QCOMPARE(d.onlineAmount(), 36.0);
        // The bank name and id come from the first online payment, HDFC with id 3, not from the
        // later SBI card.
        QCOMPARE(d.onlineBankName(), QStringLiteral("HDFC"));
        QCOMPARE(d.onlineBankId(), std::optional<qint64>(3));

        // With only an upper-case cash payment, the online figures are zero, the bank name is
        // empty and the bank id is absent.
        const SaleDetail cashOnly = readRecord<SaleDetail>(R"({"payments":[{"mode":"CASH","amount":20}]})");
        QCOMPARE(cashOnly.cashAmount(), 20.0);
        QCOMPARE(cashOnly.onlineAmount(), 0.0);
        QCOMPARE(cashOnly.onlineBankName(), QString());
        QCOMPARE(cashOnly.onlineBankId(), std::nullopt);
        // An online payment with no bankId leaves the bank id absent.
        const SaleDetail unbanked = readRecord<SaleDetail>(R"({"payments":[{"mode":"UPI","amount":20}]})");
        QCOMPARE(unbanked.onlineBankId(), std::nullopt);

        // Split payments add up to the paisa, not to a binary fraction next to it.
        const SaleDetail split =
            readRecord<SaleDetail>(R"({"payments":[{"mode":"CASH","amount":0.1},{"mode":"CASH","amount":0.2},)"
                                   R"({"mode":"UPI","amount":0.1},{"mode":"CARD","amount":0.2}]})");
        // Added as plain doubles, 0.1 + 0.2 is 0.30000000000000004, so exact equality with 0.3
        // shows the sum is rounded to the paisa. The 17-digit text is printed only when the check
        // fails.
        QVERIFY2(split.cashAmount() == 0.3, qPrintable(QString::number(split.cashAmount(), 'g', 17)));
        QVERIFY2(split.onlineAmount() == 0.3, qPrintable(QString::number(split.onlineAmount(), 'g', 17)));
    }

    void defaultsFromEmptyObject()
    {
        // Taken before the read, so a default date must be at or after this instant, that is,
        // "now".
        const qint64 before = DateTime::now().epochMicros();
        const SaleDetail d = readRecord<SaleDetail>("{}");
        // A missing voucherType defaults to "sale".
        QCOMPARE(d.voucherType, QStringLiteral("sale"));
        QVERIFY(d.billDate.epochMicros() >= before);
        QCOMPARE(d.customerId, std::nullopt);
        QCOMPARE(d.cashCustomerName, std::nullopt);
        QCOMPARE(d.grandTotal, 0.0);
        QVERIFY(d.items.isEmpty() && d.payments.isEmpty());
        const SaleDetailItem i = readRecord<SaleDetailItem>("{}");
        // A line with no quantity keys has displayQuantity 0.0 and is not a sub-unit line.
        QCOMPARE(i.displayQuantity, 0.0);
        QVERIFY(!i.useSubUnit);
        const SalePayment p = readRecord<SalePayment>("{}");
        QCOMPARE(p.bankId, std::nullopt);
        QCOMPARE(p.mode, QString());

        const SaleReportResponse r = readRecord<SaleReportResponse>("{}");
        QVERIFY(r.items.isEmpty() && r.parties.isEmpty());
        QCOMPARE(r.totalSale + r.totalTaxable + r.totalGst, 0.0);
        QCOMPARE(r.totalCount, 0);
        QVERIFY(!r.hasMore);
        const SaleReportItem item = readRecord<SaleReportItem>("{}");
        QCOMPARE(item.voucherType, QStringLiteral("sale"));
        QVERIFY(item.date.epochMicros() >= before);
        QVERIFY(item.items.isEmpty());
        // A date that does not parse also falls back to now rather than failing the read.
        const SaleReportItem badDate = readRecord<SaleReportItem>(R"({"date":"yesterday"})");
        QVERIFY(badDate.date.epochMicros() >= before);
    }

    void kinds_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<KindFlags>("flags");
        QTest::newRow("missing is a sale") << QByteArray("{}") << KindFlags{false, false, false, false};
        QTest::newRow("null is a sale") << QByteArray(R"({"voucherType":null})")
                                        << KindFlags{false, false, false, false};
        QTest::newRow("sale") << QByteArray(R"({"voucherType":"sale"})") << KindFlags{false, false, false, false};
        QTest::newRow("salereturn") << QByteArray(R"({"voucherType":"salereturn"})")
                                    << KindFlags{true, false, false, false};
        QTest::newRow("SaleReturn is not")
            << QByteArray(R"({"voucherType":"SaleReturn"})") << KindFlags{false, false, false, false};
        QTest::newRow("purchase") << QByteArray(R"({"voucherType":"purchase"})")
                                  << KindFlags{false, true, false, false};
        QTest::newRow("Purchase is not") << QByteArray(R"({"voucherType":"Purchase"})")
                                         << KindFlags{false, false, false, false};
        QTest::newRow("purchasereturn") << QByteArray(R"({"voucherType":"purchasereturn"})")
                                        << KindFlags{false, false, true, false};
        QTest::newRow("creditnote") << QByteArray(R"({"voucherType":"creditnote"})")
                                    << KindFlags{false, false, false, true};
        QTest::newRow("CreditNote is not")
            << QByteArray(R"({"voucherType":"CreditNote"})") << KindFlags{false, false, false, false};
    }
    void kinds()
    {
        QFETCH(QByteArray, json);
        QFETCH(KindFlags, flags);
        // SaleDetail is checked on three kinds; the credit-note flag is checked only on the report
        // item.
        const SaleDetail d = readRecord<SaleDetail>(json.constData());
        QCOMPARE(d.isSaleReturn(), flags.saleReturn);
        QCOMPARE(d.isPurchase(), flags.purchase);
        QCOMPARE(d.isPurchaseReturn(), flags.purchaseReturn);
        const SaleReportItem r = readRecord<SaleReportItem>(json.constData());
        QCOMPARE(r.isSaleReturn(), flags.saleReturn);
        QCOMPARE(r.isPurchase(), flags.purchase);
        QCOMPARE(r.isPurchaseReturn(), flags.purchaseReturn);
        QCOMPARE(r.isCreditNote(), flags.creditNote);
    }

    // Each of these replies breaks one reading rule; the whole read fails with a type error.
    void readFailures_data()
    {
        // Each row stores the error text readError gives for its reply; the test slot only checks
        // how that text starts.
        QTest::addColumn<QString>("error");
        QTest::newRow("detail: text amount") << readError<SaleDetail>(R"({"grandTotal":"236"})");
        QTest::newRow("detail: numeric walk-in name") << readError<SaleDetail>(R"({"cashCustomerName":5})");
        QTest::newRow("detail: item not an object") << readError<SaleDetail>(R"({"items":[1]})");
        // Keys the record does not keep must still be of the right type: a text cgstRate fails the
        // read.
        QTest::newRow("detail item: unkept rate of wrong type") << readError<SaleDetailItem>(R"({"cgstRate":"9"})");
        QTest::newRow("payment: text bank id") << readError<SalePayment>(R"({"bankId":"3"})");
        QTest::newRow("save reply: numeric bill number") << readError<SaleResponse>(R"({"saleId":1,"billNo":101})");
        QTest::newRow("report: unkept totalDue of wrong type") << readError<SaleReportResponse>(R"({"totalDue":"0"})");
        // A party must carry an id; a name alone fails the read.
        QTest::newRow("report: party without id") << readError<SaleReportResponse>(R"({"parties":[{"name":"x"}]})");
        QTest::newRow("report item: lines not a list") << readError<SaleReportItem>(R"({"items":{}})");
        QTest::newRow("report line: unkept gstAmount of wrong type")
            << readError<SaleReportLineItem>(R"({"gstAmount":"1"})");
    }
    void readFailures()
    {
        QFETCH(QString, error);
        // Every read failure uses the same opening words, with the details in parentheses.
        QVERIFY2(error.startsWith(QStringLiteral("The server's reply could not be read (")), qPrintable(error));
    }

    // The sale report is read straight from the reply's text; each reply must read to the very
    // page, or fail with the very error, that reading it as a document gives. "fast" says whether
    // the text is one the straight reader takes itself (else the document reader has the last word).
    void saleReportTextReadsAsDocument_data()
    {
        // fast is true when the straight text reader takes the reply itself, and false when the
        // document reader has to decide.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("fast");
        const QByteArray json = "application/json";
        const QByteArray full = R"({"items":[{"saleId":7,"billNo":"S-7","date":"2025-04-02T10:11:12.345678",
            "customerName":"Ravi \u0022R\u0022 \t\/ \u20b9 \ud83d\ude00","customerPhone":"98450","customerAddress":"","customerGst":"29AB",
            "taxable":200,"cgstAmount":18.005,"sgstAmount":18,"igstAmount":0,"gstTotal":36,"amount":236.01,
            "balance":-1e-3,"voucherType":"purchase","items":[{"productName":"Tea","hsn":"0902","unit":"Box",
            "quantity":2,"rate":100,"discountPercent":2.5,"taxable":200,"gstRate":18,"cgstRate":9,"cgstAmount":18,
            "sgstRate":9,"sgstAmount":18,"igstRate":0,"igstAmount":0,"gstAmount":36,"total":236},
            {"productName":"Tea","hsn":"0902","unit":"Box","quantity":1}]},
            {"saleId":8,"billNo":"S-8","date":"2025-04-02T10:11:12Z","customerAddress":"","items":[]}],
            "totalSale":236.0,"totalTaxable":200,"totalGst":36,"totalDue":0,"totalCount":41.0,"hasMore":true,
            "parties":[{"id":9,"name":"Ravi","mobile":"1","address":"a","gst":"g","location":"l"},{"id":10}]})";
        QTest::newRow("full page") << 200 << json << full << true;
        // A leading byte-order mark does not stop the fast read.
        QTest::newRow("byte-order mark") << 200 << json << QByteArray("\xEF\xBB\xBF") + full << true;
        // A declared Latin-1 charset lets the lone byte 0xE9, which is not valid UTF-8, read fast.
        QTest::newRow("Latin-1 reply") << 200 << QByteArray("application/json; charset=iso-8859-1")
                                       << QByteArray(R"({"items":[{"customerName":"Caf)"
                                                     "\xE9"
                                                     R"("}]})")
                                       << true;
        QTest::newRow("empty object") << 200 << json << QByteArray("{}") << true;
        QTest::newRow("empty voucher, date now") << 200 << json << QByteArray(R"({"items":[{}]})") << true;
        // Null for every field, including lists and the flag, reads fast to the defaults.
        QTest::newRow("nulls everywhere") << 200 << json << QByteArray(R"({"items":[{"saleId":null,"billNo":null,
            "date":null,"voucherType":null,"amount":null,"items":null}],"totalSale":null,"totalDue":null,
            "totalCount":null,"hasMore":null,"parties":null})")
                                          << true;
        // Compact, spaced, empty, non-date, impossible and comma-fraction dates with a -0130 zone;
        // each row is checked only for agreeing with the document reader.
        QTest::newRow("dates of every form") << 200 << json << QByteArray(R"({"items":[{"date":"20250305"},
            {"date":"2025-03-05 14:07:09+05:30"},{"date":""},{"date":"not a date"},{"date":"2025-02-30T25:61:00"},
            {"date":"2025-03-05T14:07:09,5-0130"}]})")
                                             << true;
        // A figure beyond what Money counts is refused the long way, so the fast way leaves it too.
        QTest::newRow("whole numbers of every kind, a figure beyond the range")
            << 200 << json << QByteArray(R"({"items":[{"saleId":7.9},
            {"saleId":-7.9},{"saleId":18446744073709551615},{"saleId":1e300}],"totalCount":-3,
            "parties":[{"id":18446744073709551615}],"totalSale":18446744073709551615})")
            << false;
        // The same ids as the row above, with totalSale inside the range. Real, negative and huge
        // ids now leave the fast read in charge.
        QTest::newRow("whole numbers of every kind") << 200 << json << QByteArray(R"({"items":[{"saleId":7.9},
            {"saleId":-7.9},{"saleId":18446744073709551615},{"saleId":1e300}],"totalCount":-3,
            "parties":[{"id":18446744073709551615}],"totalSale":90071992547409})")
                                                     << true;
        // A rate of -90071992547409.93 is below the range, so the straight reader declines it.
        QTest::newRow("a figure a paisa past the range, below 0")
            << 200 << json << QByteArray(R"({"items":[{"billNo":"a","items":[{"rate":-90071992547409.93}]}]})")
            << false;
        // Keys given twice, lists included; the later value wins, and the fast read reaches the
        // same page.
        QTest::newRow("keys given twice: the last wins") << 200 << json << QByteArray(R"({"items":[{"billNo":"a",
            "items":[{"unit":"x"}],"billNo":"b","items":[{"unit":"y"},{"unit":"z"}],"date":"2025-01-01",
            "date":null}],"hasMore":true,"hasMore":null,"items":[{"billNo":"c"}],"parties":[{"id":1,"id":2}]})")
                                                         << true;
        // Unknown keys are skipped whatever their shape, even ones named "items" nested inside
        // them. A hasMore given as an object is still read fast.
        QTest::newRow("unknown keys of any shape") << 200 << json << QByteArray(R"({"x":{"items":[1,{"a":[[]]}]},
            "items":[{"extra":[{"items":5}],"billNo":"b","more":null,"items":[{"q":{"r":[true]},"unit":"u"}]}],
            "hasMore":{"a":1},"y":[[[]]]})") << true;
        // A text flag is taken by the fast read; the page must still match what the document
        // reader gives.
        QTest::newRow("flag of another type") << 200 << json << QByteArray(R"({"hasMore":"yes"})") << true;
        // A bad first value followed by a good last one: the straight reader declines, and the
        // document reader has the last word.
        QTest::newRow("first of two values bad, the last good")
            << 200 << json << QByteArray(R"({"totalSale":"x","totalSale":5,"parties":[{"id":null,"id":3}]})") << false;

        QTest::newRow("not JSON") << 200 << json << QByteArray("<html>busy</html>") << false;
        // Half of the full body, cut mid-text.
        QTest::newRow("cut short") << 200 << json << full.left(full.size() / 2) << false;
        // The syntax error must win over the type error before it, as it does when the text is
        // read as a document.
        QTest::newRow("syntax error after a type error")
            << 200 << json << QByteArray(R"({"totalSale":"x","items":[}])") << false;
        QTest::newRow("trailing text") << 200 << json << QByteArray("{} {}") << false;
        QTest::newRow("empty body") << 200 << json << QByteArray() << false;
        QTest::newRow("a list") << 200 << json << QByteArray("[]") << false;
        QTest::newRow("a number") << 200 << json << QByteArray("5") << false;
        QTest::newRow("number too large") << 200 << json << QByteArray(R"({"x":1e400})") << false;
        // 600 levels inside an unknown key are too deep, while 510 levels (next row) are taken
        // fast, so the limit lies between the two.
        QTest::newRow("nested too deep in an unknown key")
            << 200 << json << "{\"x\":" + QByteArray(600, '[') + QByteArray(600, ']') + "}" << false;
        QTest::newRow("nested to the limit")
            << 200 << json << "{\"x\":" + QByteArray(510, '[') + QByteArray(510, ']') + "}" << true;
        QTest::newRow("invalid UTF-8") << 200 << json << QByteArray("{\"items\":[{\"billNo\":\"\xC3\x28\"}]}") << false;
        QTest::newRow("text amount") << 200 << json << QByteArray(R"({"items":[{"amount":"236"}]})") << false;
        QTest::newRow("numeric bill number") << 200 << json << QByteArray(R"({"items":[{"billNo":7}]})") << false;
        QTest::newRow("numeric date") << 200 << json << QByteArray(R"({"items":[{"date":20250101}]})") << false;
        QTest::newRow("voucher not an object") << 200 << json << QByteArray(R"({"items":[{},1]})") << false;
        QTest::newRow("lines not a list") << 200 << json << QByteArray(R"({"items":[{"items":{}}]})") << false;
        QTest::newRow("line of wrong type") << 200 << json << QByteArray(R"({"items":[{"items":[[]]}]})") << false;
        QTest::newRow("unkept gstAmount of wrong type")
            << 200 << json << QByteArray(R"({"items":[{"items":[{"gstAmount":"1"}]}]})") << false;
        QTest::newRow("unkept totalDue of wrong type") << 200 << json << QByteArray(R"({"totalDue":[]})") << false;
        QTest::newRow("text whole number") << 200 << json << QByteArray(R"({"totalCount":"3"})") << false;
        QTest::newRow("party without id") << 200 << json << QByteArray(R"({"parties":[{"name":"x"}]})") << false;
        // An id followed by null is refused, since the later null is what counts.
        QTest::newRow("party id given, then null")
            << 200 << json << QByteArray(R"({"parties":[{"id":1,"id":null}]})") << false;
        // A real party id is refused, unlike saleId 7.9 above, which is accepted.
        QTest::newRow("real party id") << 200 << json << QByteArray(R"({"parties":[{"id":1.0}]})") << false;
        // A 403 carrying a full page is not a success, so the page is never taken.
        QTest::newRow("refused with a message") << 403 << json << full << false;
        QTest::newRow("server error") << 500 << json << QByteArray("{}") << false;
    }
    void saleReportTextReadsAsDocument()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, fast);
        const HttpReply reply{status, contentType, body};
        // The document reading: decode the reply, require an object, then build the page from it.
        const QString asDocument = outcome(
            [&] { return SaleReportResponse::fromJson(jsonread::expectObject(PosApiInternals::decode(reply))); });
        // The text reader must give the same page or the same error, compared through outcome.
        QCOMPARE(outcome([&] { return PosApiInternals::readSaleReport(reply); }), asDocument);
        // Passed by reference to successText; the view it returns is read while this string is
        // still in scope.
        std::string converted;
        bool taken = false;
        try {
            const std::optional<std::string_view> text = PosApiInternals::successText(reply, converted);
            // Taken only when successText gives text and the straight reader returns a value for
            // it.
            taken = text && SaleReportResponse::fromJsonText(*text).has_value();
        } catch (const AppError &) {}
        QCOMPARE(taken, fast);
    }

    // A year of vouchers holds a shop's products, HSN codes, units and kinds of voucher once, not
    // on every line of every page: two pages read apart share those texts (and still read them
    // right), while a party's own texts stay the voucher's.
    void saleReportPagesShareRecurringTexts()
    {
        // Two pages with the same two lines and voucher type, differing only in bill number and
        // party name.
        const auto page = [](const std::string &bill, const std::string &party) {
            const Json lines = Json::array({Json{{"productName", "Tea 250g Premium"}, {"hsn", "0902"}, {"unit", "Box"}},
                                            Json{{"productName", "Sugar 1kg"}, {"hsn", "1701"}, {"unit", "KG"}}});
            const Json voucher{{"billNo", bill},
                               {"customerName", party},
                               {"voucherType", "creditnote"},
                               {"items", lines}};
            return Json{{"items", Json::array({voucher})}}.dump();
        };
        const std::optional<SaleReportResponse> first = SaleReportResponse::fromJsonText(page("S-1", "Ravi"));
        const std::optional<SaleReportResponse> second = SaleReportResponse::fromJsonText(page("S-2", "Asha"));
        QVERIFY(first && second);
        const SaleReportItem &a = first->items.at(0);
        const SaleReportItem &b = second->items.at(0);
        QCOMPARE(b.items.at(0).productName, QStringLiteral("Tea 250g Premium"));
        QCOMPARE(b.items.at(1).unit, QStringLiteral("KG"));
        QVERIFY(b.isCreditNote());
        for (int l = 0; l < 2; ++l) {
            // The same constData pointer means both strings share one buffer, not merely equal
            // text.
            QCOMPARE(a.items[l].productName.constData(), b.items[l].productName.constData());
            QCOMPARE(a.items[l].hsn.constData(), b.items[l].hsn.constData());
            QCOMPARE(a.items[l].unit.constData(), b.items[l].unit.constData());
        }
        // The voucher type text is shared between the pages too.
        QCOMPARE(a.voucherType.constData(), b.voucherType.constData());
        // Party names are not shared: each voucher keeps its own.
        QCOMPARE(a.customerName, QStringLiteral("Ravi"));
        QCOMPARE(b.customerName, QStringLiteral("Asha"));
    }

    // A voucher read from a page keeps the room its lines take and no more: grown line by line,
    // its list would hold about twice that, over a year of vouchers tens of megabytes.
    void saleReportLinesKeepNoSpareRoom()
    {
        Json vouchers = Json::array();
        // Vouchers with 1, 3 and 5 lines, so the check does not pass by chance on a single size.
        for (int lines : {1, 3, 5}) {
            Json items = Json::array();
            for (int l = 0; l < lines; ++l)
                items.push_back({{"productName", "Item " + std::to_string(l)}, {"quantity", l + 1}});
            vouchers.push_back({{"billNo", "S-" + std::to_string(lines)}, {"items", items}});
        }
        const std::optional<SaleReportResponse> page =
            SaleReportResponse::fromJsonText(Json{{"items", vouchers}}.dump());
        QVERIFY(page);
        QCOMPARE(page->items.size(), 3);
        for (const SaleReportItem &v : page->items) {
            // Capacity equal to size means no spare room is held.
            QCOMPARE(v.items.capacity(), v.items.size());
            QCOMPARE(v.items.last().quantity, double(v.items.size()));
        }
    }

    void saleReportReply()
    {
        FakePosServer server;
        // A null totalDue and a null hasMore are allowed, and the real 41.0 for totalCount reads
        // as 41.
        server.on("GET", "/api/pos/sales/report", replyOf(R"({
            "items": [{"saleId": 7, "billNo": "S-7", "date": "2025-04-02", "customerName": "Ravi", "taxable": 200,
                       "gstTotal": 36, "amount": 236, "balance": 36.5, "voucherType": "purchase",
                       "items": [{"productName": "Tea", "hsn": "0902", "unit": "Box", "quantity": 2, "rate": 100,
                                  "taxable": 200, "gstRate": 18, "cgstRate": 9, "cgstAmount": 18, "sgstRate": 9,
                                  "sgstAmount": 18, "igstRate": 0, "igstAmount": 0, "gstAmount": 36, "total": 236}]}],
            "totalSale": 236.0, "totalTaxable": 200, "totalGst": 36, "totalDue": null, "totalCount": 41.0,
            "hasMore": null, "parties": [{"id": 9, "name": "Ravi"}]
        })"));
        PosApi api(server.baseUrl());
        const SaleReportResponse r = syncWait(api.saleReport(5, 2, "2025-04-01", "2025-04-30", "all", "all", "", 1));
        QCOMPARE(r.items.size(), 1);
        const SaleReportItem &v = r.items.first();
        QCOMPARE(v.saleId, 7);
        // A date-only value reads as midnight of that day, local time.
        QCOMPARE(v.date.value(), QDateTime(QDate(2025, 4, 2), QTime(0, 0)));
        QVERIFY(v.isPurchase());
        QCOMPARE(v.balance, 36.5);
        QCOMPARE(v.items.size(), 1);
        QCOMPARE(v.items[0].hsn, QStringLiteral("0902"));
        QCOMPARE(v.items[0].sgstAmount, 18.0);
        QCOMPARE(v.items[0].total, 236.0);
        QCOMPARE(r.totalCount, 41);
        // A null hasMore reads as false.
        QVERIFY(!r.hasMore);
        QCOMPARE(r.parties.size(), 1);
        QCOMPARE(r.parties[0].name, QStringLiteral("Ravi"));

        // The later handler answers the next call; a list reply fails with the read error.
        server.on("GET", "/api/pos/sales/report", replyOf("[]"));
        QVERIFY(errorTextOf(api.saleReport(5, 2, "", "", "all", "all", "", 1))
                    .startsWith(QStringLiteral("The server's reply could not be read (")));
        // A 403 whose message is null falls back to the client's own access text.
        server.on("GET", "/api/pos/sales/report", replyOf(R"({"message":null})", 403));
        QCOMPARE(errorTextOf(api.saleReport(5, 2, "", "", "all", "all", "", 1)),
                 QStringLiteral("You do not have access to this area."));
    }
};

// Runs the tests with no GUI application.
QTEST_GUILESS_MAIN(TestApiSales)
#include "tst_api_sales.moc"
