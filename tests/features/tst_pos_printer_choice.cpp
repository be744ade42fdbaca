/*
 * Exercises the billing screen's printer choice: restoring a saved choice from the server's
 * printer settings plus the locally stored address, the dialog's mode, paper and device sections,
 * and what Save writes to the preference store and posts to the server. PrinterFixture installs an
 * in-memory preference store as the shared instance, stubs every POST to the settings path as a
 * success, and installs a fresh store on destruction so stored keys do not carry into the next
 * slot. A fake Bluetooth link supplies paired devices or a failure. Tests either open the dialog
 * directly or run PrinterChoiceDialog::choose as a task, then await it with syncWait after their
 * clicks.
 */
#include "core/platform/preference_store.h"
#include "fake_bluetooth_printer_link.h"
#include "client_idle.h"
#include "fake_pos_server.h"
#include "fake_printer.h"
#include "features/pos/printer_choice_dialog.h"
#include "sheet_ways_out.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/snack_bar.h"
#include "sync_wait.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

// The billing screen's printer choice: what the saved printer brings back, what the "Printer
// Settings" dialog offers, and what its Save stores locally and sends to the server.
namespace {

// Both the GET of the stored settings and the POST on save use this path.
const QString printerPath = QStringLiteral("/api/pos/printer-settings");

// A named paired device, and one with an empty name used to check that a nameless device is shown
// by its address.
const BluetoothPrinterDevice kCounter{QStringLiteral("Counter BT"), QStringLiteral("AA:BB:CC:00:11:22")};
const BluetoothPrinterDevice kNameless{QString(), QStringLiteral("66:55:44:33:22:11")};

// A complete stored settings object in which only mode and paper vary. The save test expects every
// other field to come back unchanged in the POST body.
Json serverPrinter(const char *mode, const char *paper)
{
    return Json{{"companyId", 3},
                {"printMode", mode},
                {"paperSize", paper},
                {"connectionType", "bluetooth"},
                {"networkIp", "192.168.1.50"},
                {"networkPort", 9100},
                {"usbPrinterName", ""},
                {"autoPrint", "printAfterSale"},
                {"copies", 3},
                {"footerText", "Come again"},
                {"template", "compact"},
                {"invoiceFormat", "tax"},
                {"showShopDetails", false},
                {"showGstDetails", true}};
}

struct PrinterFixture
{
    FakePosServer server;
    // Shared pointers, so the dialog and the restore call hold the same fake link and store that
    // the test inspects.
    std::shared_ptr<FakeBluetoothPrinterLink> link = std::make_shared<FakeBluetoothPrinterLink>();
    std::shared_ptr<MemoryPreferenceStore> store = std::make_shared<MemoryPreferenceStore>();
    QWidget window;

    PrinterFixture()
    {
        // Installed before any dialog opens, so loads and saves during the test read and write
        // this store.
        PreferenceStore::setInstance(store);
        // A default POST stub. Tests that need a different reply register their own afterwards,
        // and that one answers instead.
        server.onJson("POST", printerPath, Json::object());
        window.resize(900, 800);
        window.show();
    }
    ~PrinterFixture() { PreferenceStore::setInstance(std::make_shared<MemoryPreferenceStore>()); }

    PosApi api() const { return PosApi(server.baseUrl()); }
    PrinterChoiceDialog *open(const PrinterChoice &initial)
    {
        // The dialog gets the window as parent, company id 3 and the fixture's link. present shows
        // it without waiting for a result.
        auto *dialog = new PrinterChoiceDialog(&window, initial, api(), 3, link);
        dialog->present();
        return dialog;
    }
    // Clicks the widget's centre. A failing QVERIFY2 returns only from this helper, so the test is
    // marked failed but the caller keeps running.
    static void click(QWidget *w)
    {
        QVERIFY2(w, "widget not found");
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
};

// Lists the text of each paper chip the dialog currently offers, in the order choiceValues gives.
// A size with no chip is skipped.
QStringList chipsShown(PrinterChoiceDialog *d)
{
    QStringList out;
    for (PaperSize size : choiceValues<PaperSize>()) {
        if (QPushButton *chip = d->paperChip(size))
            out << chip->text();
    }
    return out;
}

// Returns the text of the first chip whose chosen property is true, or an empty string when none
// is.
QString chosenChip(PrinterChoiceDialog *d)
{
    for (PaperSize size : choiceValues<PaperSize>()) {
        QPushButton *chip = d->paperChip(size);
        if (chip && chip->property("chosen").toBool())
            return chip->text();
    }
    return {};
}

} // namespace

// Lets std::optional<PrinterChoice> serve as a QTest data column, as the restore rows need.
Q_DECLARE_METATYPE(std::optional<PrinterChoice>)

class TestPosPrinterChoice : public QObject
{
    Q_OBJECT

private slots:
    void init() { PosApi::setAccessToken(QStringLiteral("token")); }

    // The screen's choice as restored from the saved printer (server copy laid over the local one).
    void restoreFromSavedPrinter_data()
    {
        // Each row gives the server's mode and paper, the locally stored address, and the expected
        // result. PDF keeps any paper. Bluetooth keeps a thermal width but falls back to 80 mm for
        // a page size such as A5. A stored address that is not among the paired devices, or no
        // saved mode, restores nothing.
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QByteArray>("paper");
        QTest::addColumn<QString>("localMac");
        QTest::addColumn<std::optional<PrinterChoice>>("expected");
        QTest::newRow("pdf keeps any page")
            << QByteArray("pdf") << QByteArray("a4") << QString()
            << std::optional<PrinterChoice>(PrinterChoice{PrintMode::pdf, PaperSize::a4, {}});
        QTest::newRow("paired bluetooth on 58 mm")
            << QByteArray("bluetooth") << QByteArray("mm58") << kCounter.address
            << std::optional<PrinterChoice>(PrinterChoice{PrintMode::bluetooth, PaperSize::mm58, kCounter});
        QTest::newRow("paired bluetooth with a page size prints on 80 mm")
            << QByteArray("bluetooth") << QByteArray("a5") << kCounter.address
            << std::optional<PrinterChoice>(PrinterChoice{PrintMode::bluetooth, PaperSize::mm80, kCounter});
        QTest::newRow("saved bluetooth printer not paired")
            << QByteArray("bluetooth") << QByteArray("mm58") << QStringLiteral("00:00:00:00:00:01")
            << std::optional<PrinterChoice>();
        QTest::newRow("nothing saved") << QByteArray() << QByteArray() << QString() << std::optional<PrinterChoice>();
    }
    void restoreFromSavedPrinter()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QByteArray, paper);
        QFETCH(QString, localMac);
        QFETCH(std::optional<PrinterChoice>, expected);
        PrinterFixture f;
        // An empty mode stands for nothing saved, which is served as an empty JSON object.
        if (mode.isEmpty())
            f.server.onJson("GET", printerPath, Json::object());
        else
            f.server.onJson("GET", printerPath, serverPrinter(mode.constData(), paper.constData()));
        if (!localMac.isEmpty())
            f.store->setString(QStringLiteral("printer_mac"), localMac);
        // Both devices are paired, and only the named one matches the stored address in the rows
        // that restore a device.
        f.link->devices = {kNameless, kCounter};

        // Context object passed to the restore call; it lives until the slot ends, past the wait.
        QObject alive;
        const auto restored = syncWait(restoreSavedPrinterChoice(f.api(), 3, f.link, &alive));
        QCOMPARE(restored, expected);
        // The GET carries only the company id.
        QCOMPARE(f.server.lastTo(printerPath, "GET").query, QStringLiteral("companyId=3"));
    }

    void restoreSurvivesAFailingAdapter()
    {
        PrinterFixture f;
        f.server.onJson("GET", printerPath, serverPrinter("bluetooth", "mm80"));
        f.store->setString(QStringLiteral("printer_mac"), kCounter.address);
        // Listing paired devices fails, and restore then yields an empty choice even though the
        // server and the store name a Bluetooth printer.
        f.link->failWith = QStringLiteral("Bluetooth is off");
        QObject alive;
        QCOMPARE(syncWait(restoreSavedPrinterChoice(f.api(), 3, f.link, &alive)), std::optional<PrinterChoice>());
    }

    void paperChoicesFollowTheMode()
    {
        PrinterFixture f;
        f.link->devices = {kCounter};
        PrinterChoiceDialog *d = f.open(PrinterChoice{PrintMode::pdf, PaperSize::a4, std::nullopt});
        QVERIFY(d->modeOption(PrintMode::pdf)->isSelected());
        QVERIFY(!d->modeOption(PrintMode::bluetooth)->isSelected());
        // PDF mode offers all seven sizes, with the thermal widths first.
        QCOMPARE(chipsShown(d), (QStringList{"58mm", "80mm", "112mm", "A5", "A4", "Letter", "Legal"}));
        QCOMPARE(chosenChip(d), QStringLiteral("A4"));
        QVERIFY(d->saveButton()->isEnabled());
        QVERIFY(!d->scanningText()->isVisibleTo(d)); // no device section in PDF mode

        f.click(d->paperChip(PaperSize::a5));
        QCOMPARE(chosenChip(d), QStringLiteral("A5"));
        // Switching to Bluetooth limits the chips to the three thermal widths and moves the chosen
        // A5 to 80 mm.
        f.click(d->modeOption(PrintMode::bluetooth));
        QCOMPARE(chipsShown(d), (QStringList{"58mm", "80mm", "112mm"}));
        QCOMPARE(chosenChip(d), QStringLiteral("80mm"));
        QVERIFY(!d->saveButton()->isEnabled()); // no device chosen yet

        // Back in PDF the 80 mm pick is kept and all seven chips return.
        f.click(d->modeOption(PrintMode::pdf));
        QCOMPARE(chosenChip(d), QStringLiteral("80mm"));
        QCOMPARE(chipsShown(d).size(), 7);
        // Closes the dialog opened through open, which no task awaits.
        d->done();
    }

    void unpairedSavedPrinterShowsNoDevice()
    {
        PrinterFixture f;
        f.link->devices = {kNameless, kCounter};
        // What the screen holds after a saved printer that is not paired: the starting choice.
        PrinterChoiceDialog *d = f.open(PrinterChoice{});
        QVERIFY(d->modeOption(PrintMode::bluetooth)->isSelected());
        QCOMPARE(chosenChip(d), QStringLiteral("80mm"));
        // Device rows appear once the link's listing answers, and exactly one listing request is
        // made for them.
        QTRY_COMPARE(d->deviceRows().size(), 2);
        QCOMPARE(f.link->listRequests, 1);
        QVERIFY(!d->scanningText()->isVisibleTo(d));
        for (QWidget *row : d->deviceRows())
            QVERIFY(!row->property("chosen").toBool());
        QVERIFY(!d->saveButton()->isEnabled());
        QVERIFY(!d->chosenDeviceLine()->isVisibleTo(d));

        // A device without a name is listed and shown by its address.
        QWidget *nameless = d->deviceRow(kNameless.address);
        QVERIFY(nameless);
        QCOMPARE(nameless->findChild<QLabel *>(QStringLiteral("deviceName"))->text(), kNameless.address);

        // Picking a device marks its row, enables Save and shows a line that names it.
        f.click(d->deviceRow(kCounter.address));
        QVERIFY(d->deviceRow(kCounter.address)->property("chosen").toBool());
        QVERIFY(d->saveButton()->isEnabled());
        QVERIFY(d->chosenDeviceLine()->isVisibleTo(d));
        QVERIFY(d->chosenDeviceLine()->text().contains(QStringLiteral("Counter BT")));
        d->done();
    }

    void noPairedDevicesKeepsScanning()
    {
        PrinterFixture f;
        f.link->failWith = QStringLiteral("No adapter");
        PrinterChoiceDialog *d = f.open(PrinterChoice{PrintMode::bluetooth, PaperSize::mm58, std::nullopt});
        // The listing fails, so the dialog keeps its scanning text and cannot save in Bluetooth
        // mode. PDF needs no device, so switching to it enables Save.
        QTRY_COMPARE(f.link->listRequests, 1);
        QVERIFY(d->scanningText()->isVisibleTo(d));
        QCOMPARE(d->scanningText()->text(),
                 QStringLiteral("Scanning paired devices…\nMake sure Bluetooth is ON and printer is paired."));
        QVERIFY(!d->saveButton()->isEnabled());
        f.click(d->modeOption(PrintMode::pdf));
        QVERIFY(d->saveButton()->isEnabled());
        d->done();
    }

    // Save stores the choice and keeps every other printer setting as stored; the Bluetooth
    // address and name never leave this machine.
    void saveKeepsOtherSettingsAndTheMacLocal()
    {
        PrinterFixture f;
        f.server.onJson("GET", printerPath, serverPrinter("pdf", "a4"));
        f.link->devices = {kCounter};
        QWidget *anchor = &f.window;
        // choose presents the dialog and returns a task that completes when the dialog closes. The
        // dialog is then found as a child of the anchor.
        auto task = PrinterChoiceDialog::choose(anchor, PrinterChoice{PrintMode::pdf, PaperSize::a4, std::nullopt},
                                                f.api(), 3, f.link);
        auto *d = f.window.findChild<PrinterChoiceDialog *>();
        QVERIFY(d);
        f.click(d->modeOption(PrintMode::bluetooth));
        f.click(d->paperChip(PaperSize::mm58));
        // The device row exists only after the link's listing answers, hence the poll.
        QTRY_VERIFY(d->deviceRow(kCounter.address));
        f.click(d->deviceRow(kCounter.address));
        f.click(d->saveButton());

        const std::optional<PrinterChoice> saved = syncWait(std::move(task));
        QCOMPARE(saved, std::optional<PrinterChoice>(PrinterChoice{PrintMode::bluetooth, PaperSize::mm58, kCounter}));
        QVERIFY(f.server.waitForRequests(printerPath));
        const StubRequest post = f.server.lastTo(printerPath, "POST");
        // Compared byte for byte: only printMode and paperSize differ from the stored settings,
        // and the keys follow the order of serverPrinter.
        QCOMPARE(
            post.body,
            QByteArray(
                R"({"companyId":3,"printMode":"bluetooth","paperSize":"mm58","connectionType":"bluetooth",)"
                R"("networkIp":"192.168.1.50","networkPort":9100,"usbPrinterName":"","autoPrint":"printAfterSale",)"
                R"("copies":3,"footerText":"Come again","template":"compact","invoiceFormat":"tax",)"
                R"("showShopDetails":false,"showGstDetails":true})"));
        QVERIFY(!post.body.contains("AA:BB"));
        // The address and the name go only to the local store, under printer_mac and printer_name,
        // next to the mode.
        QCOMPARE(f.store->getString(QStringLiteral("printer_mac")), std::optional<QString>(kCounter.address));
        QCOMPARE(f.store->getString(QStringLiteral("printer_name")),
                 std::optional<QString>(QStringLiteral("Counter BT")));
        QCOMPARE(f.store->getString(QStringLiteral("printer_mode")),
                 std::optional<QString>(QStringLiteral("bluetooth")));
    }

    // Saving in PDF mode without a device keeps the stored device; the screen gets no device.
    void savePdfDropsTheDeviceFromTheChoiceOnly()
    {
        PrinterFixture f;
        // Nothing stored on the server, so the other fields of the POST fall back to defaults.
        f.server.onJson("GET", printerPath, Json::object());
        f.store->setString(QStringLiteral("printer_mac"), kCounter.address);
        f.link->devices = {kCounter};
        QWidget *anchor = &f.window;
        auto task = PrinterChoiceDialog::choose(anchor, PrinterChoice{PrintMode::bluetooth, PaperSize::mm80, kCounter},
                                                f.api(), 3, f.link);
        auto *d = f.window.findChild<PrinterChoiceDialog *>();
        f.click(d->modeOption(PrintMode::pdf));
        f.click(d->paperChip(PaperSize::a5));
        f.click(d->saveButton());
        const auto saved = syncWait(std::move(task));
        QCOMPARE(saved, std::optional<PrinterChoice>(PrinterChoice{PrintMode::pdf, PaperSize::a5, std::nullopt}));
        const Json body = FakePosServer::bodyJson(f.server.lastTo(printerPath, "POST"));
        QCOMPARE(body["printMode"], Json("pdf"));
        QCOMPARE(body["paperSize"], Json("a5"));
        // Defaults where nothing was stored.
        QCOMPARE(body["footerText"], Json("Thank You! Visit Again"));
        QCOMPARE(body["copies"], Json(1));
        QCOMPARE(f.store->getString(QStringLiteral("printer_mac")), std::optional<QString>(kCounter.address));
    }

    // The dialog shows no thermal connection: a printer on the network keeps its connection and
    // address through a save here, and takes Bluetooth only when a Bluetooth printer is picked.
    void saveKeepsTheStoredConnection_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("connection");
        QTest::newRow("PDF chosen over a network printer") << QStringLiteral("pdf") << QStringLiteral("network");
        QTest::newRow("paper changed on the screen's device") << QStringLiteral("paper") << QStringLiteral("network");
        QTest::newRow("Bluetooth printer picked") << QStringLiteral("pick") << QStringLiteral("bluetooth");
    }
    void saveKeepsTheStoredConnection()
    {
        QFETCH(QString, steps);
        QFETCH(QString, connection);
        PrinterFixture f;
        // A local fake printer listening on a port. That port is stored as the network port so a
        // print can reach it.
        FakePrinter network;
        f.server.onJson("GET", printerPath, Json::object());
        f.store->setString(QStringLiteral("printer_mode"), QStringLiteral("bluetooth"));
        f.store->setString(QStringLiteral("printer_connection"), QStringLiteral("network"));
        f.store->setString(QStringLiteral("printer_network_ip"), QStringLiteral("127.0.0.1"));
        f.store->setInt(QStringLiteral("printer_network_port"), network.port());
        f.link->devices = {kCounter};
        // The paper row starts on the paired device and so needs no pick. The other rows start
        // from the default choice.
        const PrinterChoice initial =
            steps == u"paper" ? PrinterChoice{PrintMode::bluetooth, PaperSize::mm80, kCounter} : PrinterChoice{};
        auto task = PrinterChoiceDialog::choose(&f.window, initial, f.api(), 3, f.link);
        auto *d = f.window.findChild<PrinterChoiceDialog *>();
        QVERIFY(d);
        if (steps == u"pdf") {
            f.click(d->modeOption(PrintMode::pdf));
        } else if (steps == u"paper") {
            f.click(d->paperChip(PaperSize::mm58));
        } else {
            // The pick row waits for the device list before clicking its row.
            QTRY_VERIFY(d->deviceRow(kCounter.address));
            f.click(d->deviceRow(kCounter.address));
        }
        f.click(d->saveButton());
        QVERIFY(syncWait(std::move(task)).has_value());

        const Json body = FakePosServer::bodyJson(f.server.lastTo(printerPath, "POST"));
        // Bluetooth replaces the stored connection only in the pick row. The network address and
        // port reach the server unchanged in every row.
        QCOMPARE(body["connectionType"], Json(connection.toStdString()));
        QCOMPARE(body["networkIp"], Json("127.0.0.1"));
        QCOMPARE(body["networkPort"], Json(network.port()));
        QCOMPARE(f.store->getString(QStringLiteral("printer_connection")), std::optional<QString>(connection));
        if (connection != u"network")
            return;

        // Back on the thermal printer, a receipt still reaches it over the network.
        std::optional<SavedPrinter> saved = syncWait(PrinterPrefs::load(f.api(), 3));
        QVERIFY(saved);
        saved->mode = PrintMode::bluetooth;
        SavedPrinterJob job;
        // The thermal callback's bytes must reach the fake network printer unchanged. The PDF
        // callback returns false, so the print succeeding shows it was not taken.
        job.thermal = [](const SavedPrinter &) { return ThermalBytes{0x1B, 0x40, 'O', 'K'}; };
        job.pdf = []() -> QCoro::Task<bool> { co_return false; };
        QVERIFY(syncWait(printToSavedPrinter(saved, f.link, std::move(job))));
        QVERIFY(network.waitForClosed());
        QCOMPARE(network.received(), QByteArray("\x1B@OK"));
        // Nothing went over the Bluetooth link.
        QVERIFY(f.link->writes.isEmpty());
    }

    // The choice is kept on this computer whatever the server says; a server that did not take it
    // is told, not passed off as saved. A second press while the save runs sends nothing more.
    void aServerThatDidNotTakeTheChoiceIsTold_data()
    {
        QTest::addColumn<bool>("serverTakesIt");
        QTest::newRow("server took it") << true;
        QTest::newRow("server refused") << false;
    }
    void aServerThatDidNotTakeTheChoiceIsTold()
    {
        QFETCH(bool, serverTakesIt);
        PrinterFixture f;
        f.server.onJson("GET", printerPath, Json::object());
        // Both replies come after 150 ms, so the second click lands while the save is still
        // running.
        if (serverTakesIt)
            f.server.onJson("POST", printerPath, Json::object(), 200, 150);
        else
            f.server.onJson("POST", printerPath, Json{{"message", "Printer settings are locked"}}, 403, 150);
        QWidget *anchor = &f.window;
        auto task = PrinterChoiceDialog::choose(anchor, PrinterChoice{PrintMode::pdf, PaperSize::a4, std::nullopt},
                                                f.api(), 3, f.link);
        auto *d = f.window.findChild<PrinterChoiceDialog *>();
        f.click(d->paperChip(PaperSize::a5));
        f.click(d->saveButton());
        // Saving starts with the click itself, so the flag is already set when the second click
        // comes.
        QVERIFY(d->state()->isSaving());
        f.click(d->saveButton());
        const auto saved = syncWait(std::move(task));
        QCOMPARE(saved, std::optional<PrinterChoice>(PrinterChoice{PrintMode::pdf, PaperSize::a5, std::nullopt}));
        QCOMPARE(f.server.countTo(printerPath, "POST"), 1);
        // The mode is stored locally in both rows, whatever the server answered.
        QCOMPARE(f.store->getString(QStringLiteral("printer_mode")), std::optional<QString>(QStringLiteral("pdf")));
        SnackBar *bar = SnackBar::current(&f.window);
        if (serverTakesIt) {
            QVERIFY(!bar);
        } else {
            QVERIFY(bar);
            // The message joins a fixed prefix with the server's message field.
            QCOMPARE(bar->text(),
                     QStringLiteral("Saved on this computer; the server was not updated: Printer settings are locked"));
            QCOMPARE(bar->style(), SnackBar::Error);
        }
    }

    // The choice on its way to the server: Cancel, Escape and a click beside the dialog wait for the
    // answer, which closes it with the choice saved; it is sent once.
    void theDialogHoldsWhileTheChoiceIsOnItsWay_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Cancel") << QStringLiteral("Cancel");
        QTest::newRow("Escape") << QStringLiteral("Escape");
        QTest::newRow("click beside") << QStringLiteral("click beside");
    }
    void theDialogHoldsWhileTheChoiceIsOnItsWay()
    {
        QFETCH(QString, way);
        PrinterFixture f;
        f.server.onJson("GET", printerPath, Json::object());
        // kLateReplyMs delays the answer, so every attempt to leave happens while the POST is
        // still pending.
        f.server.onJson("POST", printerPath, Json::object(), 200, kLateReplyMs);
        auto task = PrinterChoiceDialog::choose(&f.window, PrinterChoice{PrintMode::pdf, PaperSize::a4, std::nullopt},
                                                f.api(), 3, f.link);
        // A QPointer, so the check below can tell whether the dialog was deleted.
        QPointer<PrinterChoiceDialog> d = f.window.findChild<PrinterChoiceDialog *>();
        QVERIFY(d);
        f.click(d->paperChip(PaperSize::a5));
        f.click(d->saveButton());
        QTRY_COMPARE(f.server.countTo(printerPath, "POST"), 1);
        QVERIFY(d->state()->isSaving());
        if (way == u"Cancel")
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("Cancel")), Qt::LeftButton);
        else
            QVERIFY(leaveSheet(d, way));
        // The pending save kept the dialog open through the attempt to leave, and the task
        // completes only when the reply arrives.
        QVERIFY(d && d->isOpen());

        const auto saved = syncWait(std::move(task));
        QCOMPARE(saved, std::optional<PrinterChoice>(PrinterChoice{PrintMode::pdf, PaperSize::a5, std::nullopt}));
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(printerPath, "POST"), 1);
        QVERIFY(!SnackBar::current(&f.window));
    }

    void cancelSavesNothing()
    {
        PrinterFixture f;
        f.link->devices = {kCounter};
        QWidget *anchor = &f.window;
        auto task = PrinterChoiceDialog::choose(anchor, PrinterChoice{}, f.api(), 3, f.link);
        auto *d = f.window.findChild<PrinterChoiceDialog *>();
        QTRY_VERIFY(d->deviceRow(kCounter.address));
        f.click(d->deviceRow(kCounter.address));
        // Cancel with a device picked but not saved: the task yields no choice, no POST goes out
        // and printer_mode is never written.
        f.click(d->findChild<QPushButton *>(QStringLiteral("Cancel")));
        QCOMPARE(syncWait(std::move(task)), std::optional<PrinterChoice>());
        QCOMPARE(f.server.countTo(printerPath, "POST"), 0);
        QVERIFY(!f.store->contains(QStringLiteral("printer_mode")));
    }
};

QTEST_MAIN(TestPosPrinterChoice)
#include "tst_pos_printer_choice.moc"
