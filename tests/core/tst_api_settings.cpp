/*
 * Checks the settings and branch calls of PosApi. requests_data gives each call one row holding
 * the call, the reply to serve, and the method, path, query and body the request must carry, and
 * requests checks the current row through checkRequestRow. The other slots serve canned replies
 * from a FakePosServer and check how they are read into a text map, string lists, Json and
 * BranchSettings, and how unreadable replies and error statuses turn into error texts. printer(),
 * branch() and branchBody are fixtures shared between the request rows and the read-back test.
 */
#include "api_call_check.h"

namespace {

// Every field gets a non-default value so the savePrinterSettings row checks each key. The null
// usbPrinterName must go out as "", receiptTemplate goes out under the key "template", and the
// non-ASCII footer checks UTF-8 encoding.
PrinterSettingsArgs printer()
{
    PrinterSettingsArgs p;
    p.companyId = 5;
    p.printMode = QStringLiteral("bluetooth");
    p.paperSize = QStringLiteral("mm80");
    p.connectionType = QStringLiteral("network");
    p.networkIp = QStringLiteral("192.168.1.50");
    p.networkPort = 9100;
    p.usbPrinterName = QString();
    p.autoPrint = QStringLiteral("printAfterSale");
    p.copies = 2;
    p.footerText = QStringLiteral("Thank you – visit again ₹");
    p.receiptTemplate = QStringLiteral("detailedGst");
    p.invoiceFormat = QStringLiteral("auto");
    p.showShopDetails = true;
    p.showGstDetails = false;
    return p;
}

// Starts from forNewBranch(5) so untouched fields keep their new-branch defaults, which is why
// branchBody carries debitNoteNumberShow 1 and empty texts; only the id differs between rows.
BranchSettings branch(qint64 id)
{
    BranchSettings b = BranchSettings::forNewBranch(5);
    b.id = id;
    b.branchName = QStringLiteral("North");
    b.mobileNo = QStringLiteral("98450 12345");
    b.billHeading1 = QStringLiteral("Vale Traders");
    b.saleNumberPre = QStringLiteral("S-");
    b.saleNumberShow = 101;
    b.saleNumberPost = QStringLiteral("/25");
    b.bankId = 3;
    b.bankName = QStringLiteral("HDFC"); // never sent
    b.voucherColor = QStringLiteral("#1E88E5");
    return b;
}

// Expected save body, compared as bytes, so key order matters; it has no id and no bankName.
// branchReading also reads it back and saves it again, so it pins both reading and writing.
const QByteArray branchBody =
    R"({"companyId":5,"branchName":"North","mobileNo":"98450 12345","billHeading1":"Vale Traders",)"
    R"("billHeading2":"","billHeading3":"","billHeading4":"","billHeading5":"","upiId":"","upiName":"",)"
    R"("saleNumberPre":"S-","saleNumberShow":101,"saleNumberPost":"/25","orderNumberPre":"","orderNumberShow":0,)"
    R"("orderNumberPost":"","returnNumberPre":"","returnNumberShow":0,"returnNumberPost":"","purchaseNumberPre":"",)"
    R"("purchaseNumberShow":0,"purchaseNumberPost":"","debitNoteNumberPre":"","debitNoteNumberShow":1,)"
    R"("debitNoteNumberPost":"","saleOrderHeading":"","pageHeading":"","pageFooter":"","pageFooter2":"",)"
    R"("bankId":3,"voucherColor":"#1E88E5"})";

} // namespace

class TestApiSettings : public QObject
{
    Q_OBJECT

private slots:
    // The columns run in this order: the call, the reply to serve ("{}" or "[]" to match the shape
    // each call reads), then the expected method, path, query and body.
    void requests_data()
    {
        addRequestColumns();
        const QByteArray obj("{}");

        QTest::newRow("getPrinterSettings") << ApiCall([](PosApi &a) { finish(a.getPrinterSettings(5)); }) << obj
                                            << QByteArray("GET") << "/api/pos/printer-settings"
                                            << "companyId=5" << QByteArray();
        QTest::newRow("getPosSettings") << ApiCall([](PosApi &a) { finish(a.getPosSettings(5)); }) << obj
                                        << QByteArray("GET") << "/api/pos/pos-settings"
                                        << "companyId=5" << QByteArray();
        // The id goes into the query unchecked, so -1 arrives as companyId=-1; this call shares
        // the path of getPosSettings.
        QTest::newRow("getPosExtraSettings") << ApiCall([](PosApi &a) { finish(a.getPosExtraSettings(-1)); }) << obj
                                             << QByteArray("GET") << "/api/pos/pos-settings"
                                             << "companyId=-1" << QByteArray();
        // The footer line is built from a QString and converted with toUtf8, so the expected bytes
        // hold the UTF-8 form of its non-ASCII characters.
        QTest::newRow("savePrinterSettings")
            << ApiCall([](PosApi &a) { finish(a.savePrinterSettings(printer())); }) << QByteArray()
            << QByteArray("POST") << "/api/pos/printer-settings"
            << ""
            << QByteArray(R"({"companyId":5,"printMode":"bluetooth","paperSize":"mm80","connectionType":"network",)"
                          R"("networkIp":"192.168.1.50","networkPort":9100,"usbPrinterName":"",)"
                          R"("autoPrint":"printAfterSale","copies":2,)")
                + QStringLiteral("\"footerText\":\"Thank you – visit again ₹\",").toUtf8()
                + R"("template":"detailedGst","invoiceFormat":"auto","showShopDetails":true,"showGstDetails":false})";
        QTest::newRow("savePosSettings") << ApiCall([](PosApi &a) {
            finish(a.savePosSettings(5, {"date", "reference", "narration"}));
        }) << QByteArray() << QByteArray("POST")
                                         << "/api/pos/pos-settings"
                                         << ""
                                         << QByteArray(R"({"companyId":5,"fields":["date","reference","narration"]})");
        // An empty field list still sends "fields":[] rather than leaving the key out.
        QTest::newRow("savePosSettings, none on") << ApiCall([](PosApi &a) { finish(a.savePosSettings(5, {})); })
                                                  << QByteArray() << QByteArray("POST") << "/api/pos/pos-settings"
                                                  << "" << QByteArray(R"({"companyId":5,"fields":[]})");
        // The first flag adds "auto_fill_cash" and the second "cash_customer_details". A missing
        // customer goes out as null, while a given one is sent as a JSON string, so 42 becomes
        // "42".
        QTest::newRow("savePosExtraSettings, details only, no default customer")
            << ApiCall([](PosApi &a) { finish(a.savePosExtraSettings(5, false, true, std::nullopt)); }) << QByteArray()
            << QByteArray("POST") << "/api/pos/pos-settings"
            << ""
            << QByteArray(
                   R"({"companyId":5,"fields":["cash_customer_details"],"values":{"default_customer_id":null}})");
        QTest::newRow("savePosExtraSettings, both, customer 42")
            << ApiCall([](PosApi &a) { finish(a.savePosExtraSettings(5, true, true, 42)); }) << QByteArray()
            << QByteArray("POST") << "/api/pos/pos-settings"
            << ""
            << QByteArray(R"({"companyId":5,"fields":["auto_fill_cash","cash_customer_details"],)"
                          R"("values":{"default_customer_id":"42"}})");
        // With both flags off the list is empty, but values still carries the customer id.
        QTest::newRow("savePosExtraSettings, neither")
            << ApiCall([](PosApi &a) { finish(a.savePosExtraSettings(5, false, false, 7)); }) << QByteArray()
            << QByteArray("POST") << "/api/pos/pos-settings"
            << "" << QByteArray(R"({"companyId":5,"fields":[],"values":{"default_customer_id":"7"}})");
        QTest::newRow("branches") << ApiCall([](PosApi &a) { finish(a.branches(5)); }) << QByteArray("[]")
                                  << QByteArray("GET") << "/api/pos/branches"
                                  << "companyId=5" << QByteArray();
        QTest::newRow("saveBranch new") << ApiCall([](PosApi &a) { finish(a.saveBranch(branch(0))); }) << obj
                                        << QByteArray("POST") << "/api/pos/branches"
                                        << "" << branchBody;
        // An id that is not above zero counts as new: 0 and -4 both POST to the collection with
        // the same body.
        QTest::newRow("saveBranch negative id is new") << ApiCall([](PosApi &a) { finish(a.saveBranch(branch(-4))); })
                                                       << obj << QByteArray("POST") << "/api/pos/branches"
                                                       << "" << branchBody;
        // A positive id sends PUT to /branches/7 with the identical body; the id appears only in
        // the path.
        QTest::newRow("saveBranch stored") << ApiCall([](PosApi &a) { finish(a.saveBranch(branch(7))); }) << obj
                                           << QByteArray("PUT") << "/api/pos/branches/7"
                                           << "" << branchBody;
    }
    void requests() { checkRequestRow(); }

    // A printer-settings reply becomes a map with one text per key. Numbers print as written (9100
    // gives "9100", 2.5 gives "2.5"), true gives "true", and null keeps its key with a null text.
    // A reply that is not an object yields the read-error text.
    void printerSettingsAsTexts()
    {
        FakePosServer server;
        server.on("GET", "/api/pos/printer-settings",
                  replyOf(R"({"networkPort":9100,"footerText":null,"printMode":"pdf","showGstDetails":true,)"
                          R"("copies":2.5})"));
        PosApi api(server.baseUrl());
        const QMap<QString, QString> s = syncWait(api.getPrinterSettings(5));
        QCOMPARE(s.size(), 5);
        QCOMPARE(s.value("networkPort"), QStringLiteral("9100"));
        QVERIFY(s.contains("footerText"));
        QCOMPARE(s.value("footerText"), QString());
        QCOMPARE(s.value("printMode"), QStringLiteral("pdf"));
        QCOMPARE(s.value("showGstDetails"), QStringLiteral("true"));
        QCOMPARE(s.value("copies"), QStringLiteral("2.5"));

        // A second on() for the same method and path replaces the first reply.
        server.on("GET", "/api/pos/printer-settings", replyOf("[]"));
        QVERIFY(errorTextOf(api.getPrinterSettings(5))
                    .startsWith(QStringLiteral("The server's reply could not be read (")));
    }

    // getPosSettings keeps only keys whose value is the JSON true, in reply order.
    // "narration":"true" and "pricelist":1 are left out, giving date, reference, auto_fill_cash.
    // getPosExtraSettings returns the whole object, all 8 keys, with the customer id still a
    // string.
    void posSettings()
    {
        FakePosServer server;
        server.on("GET", "/api/pos/pos-settings",
                  replyOf(R"({"date":true,"discount":false,"pricelist":1,"reference":true,"narration":"true",)"
                          R"("auto_fill_cash":true,"default_customer_id":"9","default_customer_name":"Cash"})"));
        PosApi api(server.baseUrl());
        QCOMPARE(syncWait(api.getPosSettings(5)), QStringList({"date", "reference", "auto_fill_cash"}));
        const Json extra = syncWait(api.getPosExtraSettings(5));
        QCOMPARE(extra.size(), 8u);
        QCOMPARE(extra["default_customer_id"], Json("9"));
        // Reply order is kept: if the keys were sorted, the first would be "auto_fill_cash", not
        // "date".
        QCOMPARE(extra.begin().key(), std::string("date"));

        server.on("GET", "/api/pos/pos-settings", replyOf("true"));
        QVERIFY(
            errorTextOf(api.getPosSettings(5)).startsWith(QStringLiteral("The server's reply could not be read (")));
        QVERIFY(errorTextOf(api.getPosExtraSettings(5))
                    .startsWith(QStringLiteral("The server's reply could not be read (")));
        // A 401 with an empty body gives the fixed session-expired text.
        server.on("GET", "/api/pos/pos-settings", replyOf("", 401));
        QCOMPARE(errorTextOf(api.getPosSettings(5)), QStringLiteral("Session expired. Please log in again."));
    }

    // A missing field takes its default. Counters default to 0, except debitNoteNumberShow, which
    // starts at 1; voucherColor defaults to "#000000" and bankId is unset. forNewBranch gives the
    // same defaults plus the company id.
    void branchReading()
    {
        const BranchSettings empty = readRecord<BranchSettings>("{}");
        QCOMPARE(empty.id, 0);
        QCOMPARE(empty.saleNumberShow, 0);
        QCOMPARE(empty.debitNoteNumberShow, 1);
        QCOMPARE(empty.voucherColor, QStringLiteral("#000000"));
        QCOMPARE(empty.bankId, std::nullopt);
        const BranchSettings fresh = BranchSettings::forNewBranch(5);
        QCOMPARE(fresh.companyId, 5);
        QCOMPARE(fresh.id, 0);
        QCOMPARE(fresh.debitNoteNumberShow, 1);
        QCOMPARE(fresh.voucherColor, QStringLiteral("#000000"));

        // null counts as missing and falls back to the default, and a fractional number truncates,
        // so 12.9 reads as 12.
        const BranchSettings nulls = readRecord<BranchSettings>(
            R"({"debitNoteNumberShow":null,"voucherColor":null,"bankId":null,"saleNumberShow":12.9})");
        QCOMPARE(nulls.debitNoteNumberShow, 1);
        QCOMPARE(nulls.voucherColor, QStringLiteral("#000000"));
        QCOMPARE(nulls.bankId, std::nullopt);
        QCOMPARE(nulls.saleNumberShow, 12);
        // An explicit 0 is kept; only a missing or null value uses the default of 1.
        QCOMPARE(readRecord<BranchSettings>(R"({"debitNoteNumberShow":0})").debitNoteNumberShow, 0);

        // A value of the wrong JSON type fails the read rather than being converted: a number for
        // a text, or a text for the bank id.
        QVERIFY(readError<BranchSettings>(R"({"branchName":5})")
                    .startsWith(QStringLiteral("The server's reply could not be read (")));
        QVERIFY(readError<BranchSettings>(R"({"bankId":"3"})")
                    .startsWith(QStringLiteral("The server's reply could not be read (")));

        // What is read back and saved again goes out unchanged (bar id and bank name).
        const BranchSettings stored = readRecord<BranchSettings>(
            (QByteArray(branchBody).chopped(1) + R"(,"id":7,"bankName":"HDFC"})").constData());
        QCOMPARE(stored.id, 7);
        QCOMPARE(stored.bankName, QStringLiteral("HDFC"));
        // dump() must reproduce branchBody byte for byte, so toSaveJson writes keys in this order
        // and drops id and bankName.
        QCOMPARE(QByteArray::fromStdString(stored.toSaveJson().dump()), branchBody);
    }

    // The branch list reads each element as BranchSettings. saveBranch returns the record from the
    // reply, not the one sent, so the saved name is "North Side".
    void branchReplies()
    {
        FakePosServer server;
        server.on("GET", "/api/pos/branches",
                  replyOf(R"([{"id":1,"branchName":"Main"},{"id":2,"branchName":"North"}])"));
        server.on("PUT", "/api/pos/branches/7", replyOf(R"({"id":7,"companyId":5,"branchName":"North Side"})"));
        PosApi api(server.baseUrl());
        const QList<BranchSettings> list = syncWait(api.branches(5));
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[1].branchName, QStringLiteral("North"));
        const BranchSettings saved = syncWait(api.saveBranch(branch(7)));
        QCOMPARE(saved.id, 7);
        QCOMPARE(saved.branchName, QStringLiteral("North Side"));

        // Both an object wrapping the list and a list of non-objects fail the read.
        server.on("GET", "/api/pos/branches", replyOf(R"({"items":[]})"));
        QVERIFY(errorTextOf(api.branches(5)).startsWith(QStringLiteral("The server's reply could not be read (")));
        server.on("GET", "/api/pos/branches", replyOf("[1]"));
        QVERIFY(errorTextOf(api.branches(5)).startsWith(QStringLiteral("The server's reply could not be read (")));
        // On a 409 the reply's message becomes the error text.
        server.on("PUT", "/api/pos/branches/7", replyOf(R"({"message":"Name taken"})", 409));
        QCOMPARE(errorTextOf(api.saveBranch(branch(7))), QStringLiteral("Name taken"));
    }
};

QTEST_GUILESS_MAIN(TestApiSettings)
#include "tst_api_settings.moc"
