/*
 * Tests printer preferences against an in-memory preference store and a fake POS server. It covers
 * saving locally and then to the server, loading with server values merged over local ones, PDF
 * page sizes for each paper size, and the conversion between choice values and their names. `init`
 * installs a fresh store as the process-wide instance before every test, so stored keys never
 * carry over between tests. Asynchronous `PrinterPrefs` calls are awaited with `syncWait`. Each
 * test then checks the server's recorded requests and the store's keys.
 */
#include "core/printing/printer_prefs.h"
#include "core/platform/preference_store.h"
#include "fake_pos_server.h"
#include "sync_wait.h"

#include <QtTest>
#include <cmath>

namespace {

// Flattens a `SavedPrinter` into a string map so one `QCOMPARE` can check a whole record and
// report which key differs. Choices go through `valueName`, numbers through `QString::number`, and
// flags become "true" or "false". Tests that list only some keys look up just those.
QVariantMap describe(const SavedPrinter &p)
{
    return {{"mode", valueName(p.mode)},
            {"mac", p.mac},
            {"paper", valueName(p.paperSize)},
            {"connection", valueName(p.connection)},
            {"ip", p.networkIp},
            {"port", QString::number(p.networkPort)},
            {"usb", p.usbName},
            {"autoPrint", valueName(p.autoPrint)},
            {"copies", QString::number(p.copies)},
            {"footer", p.footerText},
            {"template", valueName(p.receiptTemplate)},
            {"format", valueName(p.invoiceFormat)},
            {"shop", p.showShopDetails ? "true" : "false"},
            {"gst", p.showGstDetails ? "true" : "false"}};
}

// The same endpoint serves GET for loading and POST for saving, and the stubs and the
// `lastTo`/`countTo` lookups all key on it.
const QString kPath = QStringLiteral("/api/pos/printer-settings");

} // namespace

// `m_store` is shared with `PreferenceStore` as its instance, so the store that `PrinterPrefs`
// reads and writes is the one the tests inspect.
class TestPrinterPrefs : public QObject
{
    Q_OBJECT

    std::shared_ptr<MemoryPreferenceStore> m_store;

    // Valid only after `init` has created `m_store`.
    PreferenceStore &store() { return *m_store; }

private slots:
    // QtTest calls `init` before each test function and before each data row, so every case starts
    // from an empty store.
    void init()
    {
        m_store = std::make_shared<MemoryPreferenceStore>();
        PreferenceStore::setInstance(m_store);
    }

    // With company 0 the save sends no request yet still counts as server-updated. The reloaded
    // record shows the default of every field that was not passed: bluetooth connection, port
    // 9100, preview after sale, one copy, the thank-you footer, detailed GST template, auto
    // format, and both flags on.
    void defaultsOfTheFirstSave()
    {
        FakePosServer server;
        const SettingsSaveResult r = syncWait(
            PrinterPrefs::save(PosApi(server.baseUrl()), 0, std::nullopt, std::nullopt, PaperSize::a4, PrintMode::pdf));
        QVERIFY(r.serverUpdated());
        QCOMPARE(server.requests().size(), 0);
        const auto loaded = syncWait(PrinterPrefs::load());
        QVERIFY(loaded);
        QCOMPARE(describe(*loaded),
                 (QVariantMap{{"mode", "pdf"},
                              {"mac", ""},
                              {"paper", "a4"},
                              {"connection", "bluetooth"},
                              {"ip", ""},
                              {"port", "9100"},
                              {"usb", ""},
                              {"autoPrint", "previewAfterSale"},
                              {"copies", "1"},
                              {"footer", "Thank You! Visit Again"},
                              {"template", "detailedGst"},
                              {"format", "auto"},
                              {"shop", "true"},
                              {"gst", "true"}}));
        // Passing `std::nullopt` for the address and the name writes neither key.
        QVERIFY(!store().contains(QStringLiteral("printer_mac")) && !store().contains(QStringLiteral("printer_name")));
    }

    // Each row seeds local keys, stubs the GET reply, and states whether `load` yields a printer.
    // It lists only the result fields and stored keys that must hold the given values.
    void serverFirstMerge_data()
    {
        QTest::addColumn<QVariantMap>("local");
        QTest::addColumn<QByteArray>("reply"); // empty: the server fails
        QTest::addColumn<bool>("hasPrinter");
        QTest::addColumn<QVariantMap>("expected"); // fields of the result that must hold these values
        QTest::addColumn<QVariantMap>("stored"); // preferences afterwards

        QTest::newRow("nothing anywhere") << QVariantMap{} << QByteArray() << false << QVariantMap{} << QVariantMap{};
        // The server's copies of 2 is still written to the store, although with no print mode on
        // either side `load` yields no printer.
        QTest::newRow("nothing known by either") << QVariantMap{} << QByteArray(R"({"copies":2})") << false
                                                 << QVariantMap{} << QVariantMap{{"printer_copies", "2"}};
        QTest::newRow("server pdf, nothing local")
            << QVariantMap{}
            << QByteArray(R"({"printMode":"pdf","paperSize":"a4","connectionType":"network","networkIp":"10.0.0.9",)"
                          R"("networkPort":9101,"usbPrinterName":null,"autoPrint":"printAfterSale","copies":2,)"
                          R"("footerText":"Come again","template":"compact","invoiceFormat":"tax",)"
                          R"("showShopDetails":false,"showGstDetails":true})")
            << true
            << QVariantMap{{"mode", "pdf"},
                           {"paper", "a4"},
                           {"connection", "network"},
                           {"ip", "10.0.0.9"},
                           {"port", "9101"},
                           {"usb", ""},
                           {"autoPrint", "printAfterSale"},
                           {"copies", "2"},
                           {"footer", "Come again"},
                           {"template", "compact"},
                           {"format", "tax"},
                           {"shop", "false"},
                           {"gst", "true"}}
            << QVariantMap{{"printer_mode", "pdf"},
                           {"printer_paper_size", "a4"},
                           {"printer_connection", "network"},
                           {"printer_network_ip", "10.0.0.9"},
                           {"printer_network_port", "9101"},
                           {"printer_usb_name", ""},
                           {"printer_auto_print", "printAfterSale"},
                           {"printer_copies", "2"},
                           {"printer_footer", "Come again"},
                           {"printer_template", "compact"},
                           {"printer_invoice_format", "tax"},
                           {"printer_show_shop_details", "false"},
                           {"printer_show_gst_details", "true"}};
        // An empty server IP overwrites the local one, but an empty server footer leaves the local
        // "Local" in place.
        QTest::newRow("empty server address clears, empty footer keeps")
            << QVariantMap{{"printer_mode", "bluetooth"},
                           {"printer_network_ip", "192.168.1.50"},
                           {"printer_footer", "Local"}}
            << QByteArray(R"({"networkIp":"","footerText":""})") << true << QVariantMap{{"ip", ""}, {"footer", "Local"}}
            << QVariantMap{{"printer_network_ip", ""}, {"printer_footer", "Local"}};
        // Copies are capped: a server value of 9 is both returned and stored as 5.
        QTest::newRow("server copies 9 is 5")
            << QVariantMap{{"printer_mode", "bluetooth"}} << QByteArray(R"({"copies":9})") << true
            << QVariantMap{{"copies", "5"}} << QVariantMap{{"printer_copies", "5"}};
        // Values that are not numbers are ignored. The local 3 copies stay, and the port falls
        // back to the default 9100 because no local port was set.
        QTest::newRow("server copies not a number")
            << QVariantMap{{"printer_mode", "bluetooth"}, {"printer_copies", 3}}
            << QByteArray(R"({"copies":"x","networkPort":"91x"})") << true
            << QVariantMap{{"copies", "3"}, {"port", "9100"}} << QVariantMap{{"printer_copies", "3"}};
        // Only JSON booleans count. The string "True" leaves the local false for GST, while the
        // real `false` for shop details is applied and stored.
        QTest::newRow("flags only as true or false")
            << QVariantMap{{"printer_mode", "pdf"}, {"printer_show_gst_details", false}}
            << QByteArray(R"({"showGstDetails":"True","showShopDetails":false})") << true
            << QVariantMap{{"gst", "false"}, {"shop", "false"}} << QVariantMap{{"printer_show_shop_details", "false"}};
        // Empty strings for choices are skipped, so the local mode, paper and auto-print stay.
        // Connection stays at the default bluetooth.
        QTest::newRow("empty server choices keep the local ones")
            << QVariantMap{{"printer_mode", "pdf"}, {"printer_paper_size", "a5"}, {"printer_auto_print", "off"}}
            << QByteArray(R"({"printMode":"","paperSize":"","autoPrint":"","connectionType":""})") << true
            << QVariantMap{{"mode", "pdf"}, {"paper", "a5"}, {"autoPrint", "off"}, {"connection", "bluetooth"}}
            << QVariantMap{{"printer_mode", "pdf"}, {"printer_paper_size", "a5"}};
        // On a 500 reply `load` still returns the local record, including the Bluetooth address.
        // The stored column is empty, so no keys are checked afterwards.
        QTest::newRow("server error keeps the local copy")
            << QVariantMap{{"printer_mode", "pdf"},
                           {"printer_paper_size", "a5"},
                           {"printer_copies", "4"},
                           {"printer_mac", "AA:BB"}}
            << QByteArray() << true << QVariantMap{{"mode", "pdf"}, {"paper", "a5"}, {"copies", "4"}, {"mac", "AA:BB"}}
            << QVariantMap{};
        // Unrecognised local names read as defaults: "A4 sheet" gives mm80 and "fancy" gives
        // detailedGst. The server's "Tax" does not match "tax", so the format reads as auto, yet
        // the raw "Tax" is stored. Copies of 0 read as 1 and are written back as "1".
        QTest::newRow("unknown names read as defaults")
            << QVariantMap{{"printer_mode", "bluetooth"},
                           {"printer_paper_size", "A4 sheet"},
                           {"printer_template", "fancy"},
                           {"printer_copies", 0}}
            << QByteArray(R"({"invoiceFormat":"Tax"})") << true
            << QVariantMap{{"paper", "mm80"}, {"template", "detailedGst"}, {"format", "auto"}, {"copies", "1"}}
            << QVariantMap{{"printer_invoice_format", "Tax"}, {"printer_copies", "1"}};
    }

    // Seeding uses `setValue` with raw variants, so rows can store an int 3 or a bool false where
    // the code expects strings.
    void serverFirstMerge()
    {
        QFETCH(QVariantMap, local);
        QFETCH(QByteArray, reply);
        QFETCH(bool, hasPrinter);
        QFETCH(QVariantMap, expected);
        QFETCH(QVariantMap, stored);
        for (auto it = local.cbegin(); it != local.cend(); ++it)
            store().setValue(it.key(), it.value());
        FakePosServer server;
        // An empty reply column means the server fails with a 500 and a JSON message.
        if (reply.isEmpty())
            server.on("GET", kPath, StubReply{500, "application/json", R"({"message":"down"})"});
        else
            server.on("GET", kPath, StubReply{200, "application/json", reply});

        // Company 12 must reach the server as the `companyId` query, checked on the next line.
        const auto loaded = syncWait(PrinterPrefs::load(PosApi(server.baseUrl()), 12));
        QCOMPARE(server.lastTo(kPath).query, QStringLiteral("companyId=12"));
        QCOMPARE(bool(loaded), hasPrinter);
        if (loaded) {
            const QVariantMap all = describe(*loaded);
            // Comparing "key=value" strings makes a failure message name the field that differs.
            for (auto it = expected.cbegin(); it != expected.cend(); ++it)
                QCOMPARE(it.key() + '=' + all.value(it.key()).toString(), it.key() + '=' + it.value().toString());
        }
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            QCOMPARE(it.key() + '=' + store().value(it.key()).toString(), it.key() + '=' + it.value().toString());
        // Loading never writes the printer name, in any row.
        QVERIFY(!store().contains(QStringLiteral("printer_name")));
    }

    // Without a company no request is made, yet `load` still returns a printer built from the
    // local mode alone.
    void noServerWithoutCompany()
    {
        store().setString(QStringLiteral("printer_mode"), QStringLiteral("bluetooth"));
        FakePosServer server;
        QVERIFY(syncWait(PrinterPrefs::load(PosApi(server.baseUrl()), 0)));
        QCOMPARE(server.requests().size(), 0);
    }

    // The 9 copies asked for are capped to 5, both in the POST body and in the store. The body has
    // fourteen keys: fields not passed carry defaults, such as an empty USB name and GST details
    // on.
    void saveWritesLocallyThenTheServer()
    {
        FakePosServer server;
        server.onJson("POST", kPath, Json{{"ok", true}});
        const SettingsSaveResult r =
            syncWait(PrinterPrefs::save(PosApi(server.baseUrl()), 7, QStringLiteral("AA:BB:CC:DD:EE:FF"),
                                        QStringLiteral("RPP02N"), PaperSize::mm58, PrintMode::bluetooth,
                                        {.connection = ThermalConnection::network,
                                         .networkIp = QStringLiteral("10.0.0.5"),
                                         .networkPort = 9101,
                                         .autoPrint = AutoPrintMode::printAfterSale,
                                         .copies = 9,
                                         .footerText = QStringLiteral("Bye"),
                                         .receiptTemplate = ReceiptTemplate::compact,
                                         .invoiceFormat = InvoiceFormat::retail,
                                         .showShopDetails = false}));
        QVERIFY(r.serverUpdated());
        QCOMPARE(server.countTo(kPath, "POST"), 1);
        // Fourteen keys; the Bluetooth address and name stay on this machine.
        QCOMPARE(QString::fromUtf8(server.lastTo(kPath).body),
                 QStringLiteral(
                     R"({"companyId":7,"printMode":"bluetooth","paperSize":"mm58","connectionType":"network",)"
                     R"("networkIp":"10.0.0.5","networkPort":9101,"usbPrinterName":"","autoPrint":"printAfterSale",)"
                     R"("copies":5,"footerText":"Bye","template":"compact","invoiceFormat":"retail",)"
                     R"("showShopDetails":false,"showGstDetails":true})"));
        QCOMPARE(FakePosServer::bodyJson(server.lastTo(kPath)).size(), 14u);
        QCOMPARE(store().getString(QStringLiteral("printer_mac")), QStringLiteral("AA:BB:CC:DD:EE:FF"));
        QCOMPARE(store().getString(QStringLiteral("printer_name")), QStringLiteral("RPP02N"));
        QCOMPARE(store().getInt(QStringLiteral("printer_copies")), 5);
        QCOMPARE(store().getString(QStringLiteral("printer_connection")), QStringLiteral("network"));

        // A save without a printer leaves the stored address and name as they were.
        syncWait(PrinterPrefs::save(PosApi(server.baseUrl()), 7, std::nullopt, std::nullopt, PaperSize::mm80,
                                    PrintMode::bluetooth));
        QCOMPARE(store().getString(QStringLiteral("printer_mac")), QStringLiteral("AA:BB:CC:DD:EE:FF"));
        QCOMPARE(store().getString(QStringLiteral("printer_name")), QStringLiteral("RPP02N"));
        // The second save passes no options, so copies go back to the default 1, while the stored
        // address and name are kept because they were passed as `std::nullopt`.
        QCOMPARE(store().getInt(QStringLiteral("printer_copies")), 1);
    }

    // A 409 reply's "message" becomes `serverError`, and `warningText` prefixes it with a note
    // that only the local copy was saved.
    void saveReportsAServerFailure()
    {
        FakePosServer server;
        server.onJson("POST", kPath, Json{{"message", "Settings are locked"}}, 409);
        const SettingsSaveResult r = syncWait(
            PrinterPrefs::save(PosApi(server.baseUrl()), 7, std::nullopt, std::nullopt, PaperSize::a5, PrintMode::pdf));
        QCOMPARE(r.serverError, QStringLiteral("Settings are locked"));
        QCOMPARE(r.warningText(),
                 QStringLiteral("Saved on this computer; the server was not updated: Settings are locked"));
        // The local copy was written before the server was asked.
        QCOMPARE(store().getString(QStringLiteral("printer_mode")), QStringLiteral("pdf"));
        QCOMPARE(store().getString(QStringLiteral("printer_paper_size")), QStringLiteral("a5"));
    }

    // Sizes are in points, at 72 per inch. For example, 80 mm gives 80 × 72 / 25.4 ≈ 226.77. Roll
    // margins are 5 mm (≈14.17 points) except mm112, which has none. A5 and A4 use 20 mm, and
    // letter and legal use one inch.
    void pdfPageFormat_data()
    {
        QTest::addColumn<PaperSize>("paper");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height"); // infinite for a roll
        QTest::addColumn<double>("margin");
        // Roll rows use the infinite `endless` value as their height, which the test detects with
        // `std::isinf`.
        const double inf = pdf::PageFormat::endless;
        QTest::newRow("mm58") << PaperSize::mm58 << 161.5748031496063 << inf << 14.173228346456694;
        QTest::newRow("mm80") << PaperSize::mm80 << 226.7716535433071 << inf << 14.173228346456694;
        QTest::newRow("mm112") << PaperSize::mm112 << 317.4803149606299 << inf << 0.0;
        QTest::newRow("a5") << PaperSize::a5 << 419.5275590551181 << 595.275590551181 << 56.69291338582677;
        QTest::newRow("a4") << PaperSize::a4 << 595.275590551181 << 841.8897637795275 << 56.69291338582677;
        QTest::newRow("letter") << PaperSize::letter << 612.0 << 792.0 << 72.0;
        QTest::newRow("legal") << PaperSize::legal << 612.0 << 1008.0 << 72.0;
    }

    void pdfPageFormat()
    {
        QFETCH(PaperSize, paper);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, margin);
        // A `PrinterConfig` built from the paper size alone is enough to derive the page format.
        const pdf::PageFormat f = PrinterConfig{paper}.pdfPageFormat();
        // An absolute tolerance of 1e-9 absorbs rounding in the millimetre-to-point conversion.
        QVERIFY(std::abs(f.width - width) < 1e-9);
        // Roll sizes must report `isEndless`, and only for them is the height comparison skipped.
        QCOMPARE(f.isEndless(), std::isinf(height));
        if (!std::isinf(height))
            QVERIFY(std::abs(f.height - height) < 1e-9);
        for (double m : {f.margins.left, f.margins.top, f.margins.right, f.margins.bottom})
            QVERIFY(std::abs(m - margin) < 1e-9);
    }

    // `auto_` is named "auto", name lookup is case-sensitive ("A4" gives nothing), and
    // `choiceValues` lists the connections in this order. Even letter paper reports a thermal line
    // width of 48.
    void choiceNames()
    {
        QCOMPARE(valueName(InvoiceFormat::auto_), QStringLiteral("auto"));
        QCOMPARE(valueName(AutoPrintMode::previewAfterSale), QStringLiteral("previewAfterSale"));
        QCOMPARE(choiceFromName<PaperSize>(u"legal"), PaperSize::legal);
        QCOMPARE(choiceFromName<PaperSize>(u"A4"), std::nullopt);
        QCOMPARE(choiceValues<ThermalConnection>(),
                 (QList<ThermalConnection>{ThermalConnection::bluetooth, ThermalConnection::network,
                                           ThermalConnection::usb}));
        QCOMPARE(PrinterConfig{PaperSize::letter}.thermalLineWidth(), 48);
    }
};

// Generates `main` on `QCoreApplication`, without a GUI. The `moc` include is needed because the
// `Q_OBJECT` class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestPrinterPrefs)
#include "tst_printer_prefs.moc"
