/*
 * Qt Test cases for the printer settings screen. They cover loading stored settings, the choices
 * offered per print mode, the save body and local preference keys, port validation, the guards on
 * leaving, printing samples over network, Bluetooth and PDF, scanning, and the sample preview.
 * Each test opens the screen through open(), which fixes the state's clock to the sample date and
 * waits for the load. FakePlatform supplies fake Bluetooth and PDF printing that record what they
 * receive, and FakePrinter accepts network bytes on a local port. init resets preferences and the
 * server before every test, so posts and stored keys can be counted from zero.
 */
#include "core/printing/receipt_builder.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "fake_printer.h"
#include "held_keys.h"
#include "features/bill_preview/bill_preview_screen.h"
#include "features/pos/printer_settings_screen.h"
#include "features/pos/printer_settings_screen_state.h"
#include "features/pos/settings_card.h"
#include "client_idle.h"
#include "print_screens_support.h"
#include "receipt_fixtures.h"
#include "sheet_ways_out.h"
#include "shared/widgets/overlay_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace printtest;

namespace {

// A paired device with an empty name and only an address. It is listed next to kPairedPrinter and
// must show its address as its label.
const BluetoothPrinterDevice kOther{QString(), QStringLiteral("11:22:33:44:55:66")};

// Builds a stored printer with the given mode and paper. Every other field differs from the
// screen's defaults, such as port 9101, three copies and the compact template, so a real load can
// be told apart from defaults.
Json serverPrinter(const QString &mode, const QString &paper)
{
    return Json{{"printMode", mode.toStdString()},
                {"paperSize", paper.toStdString()},
                {"connectionType", "network"},
                {"networkIp", "192.168.1.80"},
                {"networkPort", 9101},
                {"usbPrinterName", "TVS RP3160"},
                {"autoPrint", "printAfterSale"},
                {"copies", 3},
                {"footerText", "Visit again"},
                {"template", "compact"},
                {"invoiceFormat", "tax"},
                {"showShopDetails", false},
                {"showGstDetails", true}};
}

// Selects everything and types over it. Typing empty text types nothing, so Backspace is needed to
// delete the selection and leave the field empty.
void setText(QLineEdit *edit, const QString &text)
{
    QVERIFY(edit);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
}

} // namespace

// Holds the fake platform and server for the current test. init replaces both, so recorded writes,
// jobs and posts start empty.
class TestPrinterSetup : public QObject
{
    Q_OBJECT

    FakePlatform m_platform;
    std::unique_ptr<FakePosServer> m_server;

    // The fixed clock keeps dates in samples the same on every run. The void lambda lets the QTRY
    // wait run inside a function that returns a pointer.
    PrinterSettingsScreen *open(PageHost &host, qint64 companyId = 1)
    {
        auto *screen =
            host.push(new PrinterSettingsScreen(PosApi(m_server->baseUrl()), companyId, m_platform.platform()));
        screen->state()->setClock([] { return sampleDate(); });
        [&] { QTRY_VERIFY(screen->state()->isLoaded()); }();
        return screen;
    }

private slots:
    // The defaults give an empty stored printer and answer every settings post with "saved".
    void init()
    {
        freshPrefs();
        m_platform = FakePlatform();
        m_server = std::make_unique<FakePosServer>();
        m_server->onJson("GET", "/api/pos/printer-settings", Json::object());
        m_server->onJson("POST", "/api/pos/printer-settings", Json{{"message", "saved"}});
    }

    void emptyState()
    {
        PageHost host;
        PrinterSettingsScreen *screen = open(host);
        const PrinterSettingsScreenState *s = screen->state();
        // The load asks for the company the screen was opened with.
        QCOMPARE(m_server->lastTo("/api/pos/printer-settings", "GET").query, QStringLiteral("companyId=1"));
        QCOMPARE(s->printMode(), PrintMode::bluetooth);
        QCOMPARE(s->connection(), ThermalConnection::bluetooth);
        QCOMPARE(s->paperSize(), PaperSize::mm80);
        QCOMPARE(s->autoPrint(), AutoPrintMode::previewAfterSale);
        QCOMPARE(s->invoiceFormat(), InvoiceFormat::auto_);
        QCOMPARE(s->receiptTemplate(), ReceiptTemplate::detailedGst);
        QVERIFY(s->showShopDetails() && s->showGstDetails());
        QCOMPARE(s->copies(), 1);
        QCOMPARE(s->portText(), QStringLiteral("9100"));
        QCOMPARE(s->footerText(), QStringLiteral("Thank You! Visit Again"));
        // The banner reads mode, paper and copies, and shows "1 copies" even for one copy.
        QCOMPARE(screen->bannerChips(), (QStringList{"Thermal Receipt", "80mm", "1 copies"}));
        QVERIFY(screen->findChild<QLabel *>(QStringLiteral("deviceHint")));
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("deviceHint"))->text(),
                 QStringLiteral("Tap \"Scan\" to find paired Bluetooth printers."));
        QVERIFY(screen->saveButton()->isEnabled());
        QVERIFY(screen->pill(QStringLiteral("80mm"))->isChecked());
        // A4 is not offered while the thermal mode is chosen.
        QVERIFY(!screen->pill(QStringLiteral("A4")));
    }

    // Until the stored printer is known, a save would write the defaults over it.
    void saveWaitsForTheStoredPrinter()
    {
        // The stored printer arrives late, leaving time to try a save before it is known.
        m_server->onJson("GET", "/api/pos/printer-settings", serverPrinter("pdf", "a4"), 200, 800);
        PageHost host;
        auto *screen = host.push(new PrinterSettingsScreen(PosApi(m_server->baseUrl()), 1, m_platform.platform()));
        QVERIFY(!screen->state()->isLoaded());
        QVERIFY(!screen->saveButton()->isEnabled());
        // A save before the load sends nothing and stores no local key.
        syncWait(screen->state()->save());
        QCOMPARE(m_server->countTo("/api/pos/printer-settings", "POST"), 0);
        QVERIFY(!PreferenceStore::instance().contains(QStringLiteral("printer_mode")));
        QTRY_VERIFY(screen->state()->isLoaded());
        QVERIFY(screen->saveButton()->isEnabled());
        // Once loaded, the screen shows the stored A4 paper.
        QCOMPARE(screen->state()->paperSize(), PaperSize::a4);
    }

    void loadStored_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("paper");
        QTest::addColumn<PrintMode>("shownMode");
        QTest::addColumn<PaperSize>("shownPaper");
        QTest::newRow("regular printer on 58 mm") << "pdf"
                                                  << "mm58" << PrintMode::pdf << PaperSize::mm58;
        QTest::newRow("regular printer on A4") << "pdf"
                                               << "a4" << PrintMode::pdf << PaperSize::a4;
        // A thermal printer cannot use A4, so the stored A4 is shown as 80mm.
        QTest::newRow("thermal on A4 shows 80 mm") << "bluetooth"
                                                   << "a4" << PrintMode::bluetooth << PaperSize::mm80;
        QTest::newRow("thermal on 112 mm") << "bluetooth"
                                           << "mm112" << PrintMode::bluetooth << PaperSize::mm112;
    }

    void loadStored()
    {
        QFETCH(QString, mode);
        QFETCH(QString, paper);
        QFETCH(PrintMode, shownMode);
        QFETCH(PaperSize, shownPaper);
        m_server->onJson("GET", "/api/pos/printer-settings", serverPrinter(mode, paper));
        PageHost host;
        PrinterSettingsScreen *screen = open(host);
        const PrinterSettingsScreenState *s = screen->state();
        QCOMPARE(s->printMode(), shownMode);
        QCOMPARE(s->paperSize(), shownPaper);
        QCOMPARE(s->connection(), ThermalConnection::network);
        QCOMPARE(s->ipText(), QStringLiteral("192.168.1.80"));
        QCOMPARE(s->portText(), QStringLiteral("9101"));
        QCOMPARE(s->usbText(), QStringLiteral("TVS RP3160"));
        QCOMPARE(s->autoPrint(), AutoPrintMode::printAfterSale);
        QCOMPARE(s->copies(), 3);
        QCOMPARE(s->footerText(), QStringLiteral("Visit again"));
        QCOMPARE(s->receiptTemplate(), ReceiptTemplate::compact);
        QCOMPARE(s->invoiceFormat(), InvoiceFormat::tax);
        QVERIFY(!s->showShopDetails());
        // In thermal mode with a network connection, the IP field shows the loaded address.
        if (shownMode == PrintMode::bluetooth)
            QCOMPARE(screen->field(QStringLiteral("IP Address"))->text(), QStringLiteral("192.168.1.80"));
    }

    // The stored Bluetooth printer is selected when it is paired; a Bluetooth failure while
    // loading leaves it unselected but loads everything else, and a save keeps its address.
    void storedBluetoothPrinter_data()
    {
        QTest::addColumn<bool>("bluetoothFails");
        QTest::newRow("paired") << false;
        QTest::newRow("Bluetooth error while loading") << true;
    }

    void storedBluetoothPrinter()
    {
        QFETCH(bool, bluetoothFails);
        // Stores a local printer for 58mm Bluetooth with two copies and the paired printer's
        // address. The screen is then opened for company 0.
        savePrinter(PaperSize::mm58, PrintMode::bluetooth, {.copies = 2}, kPairedPrinter.address);
        m_platform.bluetooth->devices = {kOther, kPairedPrinter};
        if (bluetoothFails)
            m_platform.bluetooth->failWith = QStringLiteral("Bluetooth adapter is off");
        PageHost host;
        PrinterSettingsScreen *screen = open(host, 0);
        QCOMPARE(screen->state()->copies(), 2);
        QCOMPARE(screen->state()->paperSize(), PaperSize::mm58);
        // The stored device is selected only when listing the paired devices succeeds.
        QCOMPARE(screen->state()->selectedDevice().has_value(), !bluetoothFails);
        // Loading leaves the device list unset, so the scan hint stays in place of a list.
        QVERIFY(!screen->state()->devices()); // loading lists nothing: the hint stays
        QVERIFY(screen->saveButton()->isEnabled());

        // Even when the device could not be selected, the save keeps its stored address.
        syncWait(screen->state()->save());
        QCOMPARE(PreferenceStore::instance().getString(QStringLiteral("printer_mac")),
                 std::optional<QString>(kPairedPrinter.address));
        QCOMPARE(PreferenceStore::instance().getInt(QStringLiteral("printer_copies")), std::optional<qint64>(2));
    }

    void choices()
    {
        m_server->onJson("GET", "/api/pos/printer-settings", serverPrinter("pdf", "a4"));
        PageHost host;
        PrinterSettingsScreen *screen = open(host);
        PrinterSettingsScreenState *s = screen->state();
        // Regular printing offers seven paper sizes, including Legal, and shows no thermal
        // connection card.
        QCOMPARE(s->offeredPaperSizes().size(), 7);
        QVERIFY(screen->pill(QStringLiteral("Legal")));
        QVERIFY(!screen->findChild<SettingsCard *>(QStringLiteral("THERMAL CONNECTION")));

        click(screen->findChild<QPushButton *>(QStringLiteral("Thermal Receipt Printer")));
        QCOMPARE(s->printMode(), PrintMode::bluetooth);
        // Switching to thermal while A4 is chosen falls back to 80mm, and only 58, 80 and 112mm
        // are offered.
        QCOMPARE(s->paperSize(), PaperSize::mm80);
        QCOMPARE(s->offeredPaperSizes(), (QList<PaperSize>{PaperSize::mm58, PaperSize::mm80, PaperSize::mm112}));
        QVERIFY(!screen->pill(QStringLiteral("A4")));
        QVERIFY(screen->findChild<SettingsCard *>(QStringLiteral("NETWORK PRINTER")));
        click(screen->findChild<QPushButton *>(QStringLiteral("Regular Printer / PDF")));
        // Going back to regular printing keeps the 80mm chosen in thermal mode.
        QCOMPARE(s->paperSize(), PaperSize::mm80);

        click(screen->pill(QStringLiteral("Compact")));
        QCOMPARE(s->receiptTemplate(), ReceiptTemplate::compact);
        auto *gst = screen->findChild<SettingsSwitchRow *>(QStringLiteral("GST Details"));
        // Turning GST details off leaves the chosen layout alone.
        click(gst->toggle()); // off: the layout stays
        QVERIFY(!s->showGstDetails());
        QCOMPARE(s->receiptTemplate(), ReceiptTemplate::compact);
        click(screen->findChild<SettingsSwitchRow *>(QStringLiteral("GST Details"))); // a tap on the row: on
        QVERIFY(s->showGstDetails());
        // Turning GST details back on switches the layout to the detailed GST template.
        QCOMPARE(s->receiptTemplate(), ReceiptTemplate::detailedGst);

        // Six increases from one stop at five, and the more-copies button is disabled at that
        // limit. Six decreases then stop at one, disabling the fewer-copies button.
        for (int i = 0; i < 6; ++i)
            s->increaseCopies();
        QCOMPARE(s->copies(), 5);
        QVERIFY(!screen->findChild<QPushButton *>(QStringLiteral("More copies"))->isEnabled());
        for (int i = 0; i < 6; ++i)
            s->decreaseCopies();
        QCOMPARE(s->copies(), 1);
        QVERIFY(!screen->findChild<QPushButton *>(QStringLiteral("Fewer copies"))->isEnabled());
        QCOMPARE(screen->bannerChips(), (QStringList{"Regular / PDF", "80mm", "1 copies"}));
    }

    // A change of any setting leaves the page's controls where they are: the focused one keeps
    // the focus, and a field being typed in keeps its text and cursor.
    void changesKeepFocusAndTyping_data()
    {
        QTest::addColumn<std::function<void(PrinterSettingsScreenState *)>>("change");
        using Change = std::function<void(PrinterSettingsScreenState *)>;
        QTest::newRow("shop details off")
            << Change([](PrinterSettingsScreenState *s) { s->setShowShopDetails(false); });
        QTest::newRow("one more copy") << Change([](PrinterSettingsScreenState *s) { s->increaseCopies(); });
        QTest::newRow("paper size") << Change([](PrinterSettingsScreenState *s) { s->setPaperSize(PaperSize::mm58); });
        QTest::newRow("regular printer") << Change([](PrinterSettingsScreenState *s) { s->selectPdf(); });
        QTest::newRow("USB connection") << Change(
            [](PrinterSettingsScreenState *s) { s->setConnection(ThermalConnection::usb); });
    }

    void changesKeepFocusAndTyping()
    {
        // Each row is a change applied straight to the state while the footer field is being typed
        // in.
        QFETCH(std::function<void(PrinterSettingsScreenState *)>, change);
        PageHost host;
        PrinterSettingsScreen *screen = open(host);
        QPointer<QLineEdit> footer = screen->field(QStringLiteral("Receipt footer text"));
        footer->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), footer.data());
        QTest::keyClick(footer, Qt::Key_End);
        QTest::keyClicks(footer, QStringLiteral(" Soo"));
        // After typing " Soo" and pressing Left, the cursor sits one place before the end.
        QTest::keyClick(footer, Qt::Key_Left);
        change(screen->state());
        // The QPointer is still set, so the field was not destroyed and rebuilt by the change.
        QVERIFY(footer);
        QCOMPARE(QApplication::focusWidget(), footer.data());
        QCOMPARE(footer->text(), QStringLiteral("Thank You! Visit Again Soo"));
        // The text is 26 characters long, so the cursor must still be at position 25.
        QCOMPARE(footer->cursorPosition(), footer->text().size() - 1);
        QCOMPARE(screen->state()->footerText(), footer->text());
    }

    // A choice made from the keyboard leaves the focus on the control that made it.
    void keyboardChoiceKeepsFocus_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("a pill") << "Print After Sale";
        QTest::newRow("a print mode") << "Regular Printer / PDF";
        QTest::newRow("a connection") << "USB";
    }

    // The button is found by object name and focused, then chosen with the Space key.
    void keyboardChoiceKeepsFocus()
    {
        QFETCH(QString, control);
        PageHost host;
        PrinterSettingsScreen *screen = open(host);
        QPointer<QPushButton> button = screen->findChild<QPushButton *>(control);
        button->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), button.data());
        QTest::keyClick(button, Qt::Key_Space);
        QVERIFY(button);
        QVERIFY(button->isChecked());
        QCOMPARE(QApplication::focusWidget(), button.data());
        // Pressing Space again on the chosen button does not clear the choice.
        QTest::keyClick(button, Qt::Key_Space); // the chosen one again: still chosen
        QVERIFY(button->isChecked());
    }

    // Columns are the typed IP, port and footer, then the IP, port and footer expected in the
    // post.
    void saveBody_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("footer");
        QTest::addColumn<QString>("savedIp");
        QTest::addColumn<int>("savedPort");
        QTest::addColumn<QString>("savedFooter");
        // Spaces around the IP and footer are trimmed, and a port of letters becomes 9100.
        QTest::newRow("letters in the port") << "  10.0.0.5 "
                                             << "abc"
                                             << " Shukriya "
                                             << "10.0.0.5" << 9100 << "Shukriya";
        // An empty port becomes 9100, and a footer of spaces becomes the default footer text.
        QTest::newRow("empty port, blank footer") << "10.0.0.6"
                                                  << ""
                                                  << "   "
                                                  << "10.0.0.6" << 9100 << "Thank You! Visit Again";
        // Spaces around the port are trimmed, and an IP of spaces is sent as an empty string.
        QTest::newRow("port with blanks, IP of blanks") << "   "
                                                        << " 9200 "
                                                        << "Bye"
                                                        << "" << 9200 << "Bye";
    }

    void saveBody()
    {
        QFETCH(QString, ip);
        QFETCH(QString, port);
        QFETCH(QString, footer);
        QFETCH(QString, savedIp);
        QFETCH(int, savedPort);
        QFETCH(QString, savedFooter);
        PageHost host;
        // Opened for company 7, so the post must carry companyId 7.
        PrinterSettingsScreen *screen = open(host, 7);
        click(screen->pill(QStringLiteral("WiFi / Network")));
        setText(screen->field(QStringLiteral("IP Address")), ip);
        setText(screen->field(QStringLiteral("Port")), port);
        setText(screen->field(QStringLiteral("Receipt footer text")), footer);
        click(screen->pill(QStringLiteral("58mm")));
        click(screen->pill(QStringLiteral("Tax Invoice")));
        click(screen->saveButton());
        QTRY_COMPARE(snackText(screen), QStringLiteral("Printer settings saved"));

        // Compares the dumped text of the sent body with the expected object, so every key and
        // value must match.
        const Json body = FakePosServer::bodyJson(m_server->lastTo("/api/pos/printer-settings", "POST"));
        // The mode stays bluetooth because the network connection belongs to the thermal mode. The
        // USB name is sent empty.
        const Json expected{{"companyId", 7},
                            {"printMode", "bluetooth"},
                            {"paperSize", "mm58"},
                            {"connectionType", "network"},
                            {"networkIp", savedIp.toStdString()},
                            {"networkPort", savedPort},
                            {"usbPrinterName", ""},
                            {"autoPrint", "previewAfterSale"},
                            {"copies", 1},
                            {"footerText", savedFooter.toStdString()},
                            {"template", "detailedGst"},
                            {"invoiceFormat", "tax"},
                            {"showShopDetails", true},
                            {"showGstDetails", true}};
        QCOMPARE(QString::fromStdString(body.dump()), QString::fromStdString(expected.dump()));
        QCOMPARE(PreferenceStore::instance().getString(QStringLiteral("printer_network_ip")),
                 std::optional<QString>(savedIp));
        // No device was chosen, so no Bluetooth address is stored.
        QVERIFY(!PreferenceStore::instance().contains(QStringLiteral("printer_mac")));
    }

    // A port is a whole number from 1 to 65535: any other number is refused in words and nothing
    // is stored (70000 would reach the printer as port 4464); text that is no number stands for
    // the usual 9100.
    void portOutsideItsRangeIsRefused_data()
    {
        QTest::addColumn<QString>("port");
        // An empty message means the save must succeed with savedPort in the body.
        QTest::addColumn<QString>("message"); // empty: saved
        QTest::addColumn<int>("savedPort");
        const QString largest = QStringLiteral("Port can be at most 65535.");
        const QString whole = QStringLiteral("Port takes a whole number, without decimals.");
        QTest::newRow("70000") << "70000" << largest << 0;
        // A long scanned code is refused as too large.
        QTest::newRow("a scanned code") << "8901234500059" << largest << 0;
        QTest::newRow("99999999.999") << "99999999.999" << whole << 0;
        QTest::newRow("0.001") << "0.001" << whole << 0;
        QTest::newRow("125.999") << "125.999" << whole << 0;
        QTest::newRow("-5") << "-5" << QStringLiteral("Port cannot be below 0.") << 0;
        QTest::newRow("0") << "0" << QStringLiteral("Port must be from 1 to 65535.") << 0;
        // These rows are accepted. "1e15" and the rupee text both fall back to 9100, while the
        // grouped "9,101" is read as 9101.
        QTest::newRow("1e15") << "1e15" << QString() << 9100;
        QTest::newRow("pasted with the sign") << QString::fromUtf8("₹ 1,234.50") << QString() << 9100;
        QTest::newRow("grouped") << "9,101" << QString() << 9101;
        QTest::newRow("the largest") << "65535" << QString() << 65535;
    }
    void portOutsideItsRangeIsRefused()
    {
        QFETCH(QString, port);
        QFETCH(QString, message);
        QFETCH(int, savedPort);
        PageHost host;
        PrinterSettingsScreen *screen = open(host, 7);
        click(screen->pill(QStringLiteral("WiFi / Network")));
        setText(screen->field(QStringLiteral("IP Address")), QStringLiteral("10.0.0.5"));
        // Pasted over what the field holds: one edit, the rupee sign included.
        QLineEdit *portField = screen->field(QStringLiteral("Port"));
        portField->setFocus();
        portField->selectAll();
        portField->insert(port);
        click(screen->saveButton());
        if (message.isEmpty()) {
            QTRY_COMPARE(snackText(screen), QStringLiteral("Printer settings saved"));
            const Json body = FakePosServer::bodyJson(m_server->lastTo("/api/pos/printer-settings", "POST"));
            QCOMPARE(body["networkPort"], Json(savedPort));
            return;
        }
        QTRY_COMPARE(snackText(screen), message);
        // The refusal is shown with the error style.
        QCOMPARE(SnackBar::current(screen)->style(), SnackBar::Error);
        QVERIFY(waitForClientIdle());
        // Nothing was posted.
        QCOMPARE(m_server->countTo("/api/pos/printer-settings", "POST"), 0);
        // Nor does the sample go to it.
        SnackBar::current(screen)->dismiss();
        QTRY_VERIFY(snackText(screen).isEmpty());
        // Printing a sample is refused with the same message.
        click(screen->printSampleButton());
        QTRY_COMPARE(snackText(screen), message);
    }

    // Leaving with a change not saved (a choice, a typed text) asks first, by Escape or the back
    // arrow: "Keep editing" stays with the change, "Discard" leaves. Untouched, or once saved, the
    // page leaves at once.
    void leavingWithUnsavedChangesAsks_data()
    {
        // Two ways out times four kinds of change gives eight rows, named like "Escape, paper
        // size".
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("change");
        for (const char *way : {"Escape", "Back"}) {
            for (const char *change : {"none", "paper size", "footer typed", "saved"})
                QTest::addRow("%s, %s", way, change) << QString::fromLatin1(way) << QString::fromLatin1(change);
        }
    }
    void leavingWithUnsavedChangesAsks()
    {
        QFETCH(QString, way);
        QFETCH(QString, change);
        PageHost host;
        // A plain widget below gives the page somewhere to return to.
        auto *below = host.push(new QWidget);
        PrinterSettingsScreen *screen = open(host);
        QCOMPARE(host.top(), screen);
        QLineEdit *footer = screen->field(QStringLiteral("Receipt footer text"));
        if (change == u"paper size") {
            click(screen->pill(QStringLiteral("58mm")));
        } else if (change == u"footer typed") {
            QTest::keyClick(footer, Qt::Key_End);
            QTest::keyClicks(footer, QStringLiteral(" Soon"));
        } else if (change == u"saved") {
            click(screen->pill(QStringLiteral("58mm")));
            click(screen->saveButton());
            QTRY_COMPARE(snackText(screen), QStringLiteral("Printer settings saved"));
        }
        const auto leave = [&] {
            if (way == u"Escape")
                QTest::keyClick(screen, Qt::Key_Escape);
            else
                screen->findChild<QAbstractButton *>(QStringLiteral("Back"))->click();
        };
        leave();
        // With no change, or with the change already saved, the page leaves without asking.
        if (change == u"none" || change == u"saved") {
            QVERIFY(!OverlayDialog::current(screen));
            QTRY_COMPARE(host.top(), below);
            return;
        }
        OverlayDialog *asked = OverlayDialog::current(screen);
        QVERIFY(asked);
        QCOMPARE(asked->titleLabel()->text(), QStringLiteral("Discard your changes?"));
        // "Keep editing" closes the question, and the page stays with its change intact.
        asked->findChild<QPushButton *>(QStringLiteral("Keep editing"))->click();
        QTRY_VERIFY(!OverlayDialog::current(screen));
        QCOMPARE(host.top(), screen);
        QCOMPARE(screen->state()->paperSize(), change == u"paper size" ? PaperSize::mm58 : PaperSize::mm80);
        QCOMPARE(footer->text(),
                 change == u"footer typed" ? QStringLiteral("Thank You! Visit Again Soon")
                                           : QStringLiteral("Thank You! Visit Again"));

        // Leaving again asks again, and "Discard" pops the page.
        leave();
        asked = OverlayDialog::current(screen);
        QVERIFY(asked);
        asked->findChild<QPushButton *>(QStringLiteral("Discard"))->click();
        QTRY_COMPARE(host.top(), below);
        QVERIFY(waitForClientIdle());
        // Discarding sends no post.
        QCOMPARE(m_server->countTo("/api/pos/printer-settings", "POST"), 0);
    }

    // The page left by Escape or its back arrow while its save is on its way holds: nothing asks
    // to discard what is being stored, nor says it will be lost, and the page stays until the
    // server has answered. Reopened, it shows what the server stored, sent once.
    void leavingWhileTheSaveIsOnItsWayHolds_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Escape") << QStringLiteral("Escape");
        QTest::newRow("Back") << QStringLiteral("Back");
    }
    void leavingWhileTheSaveIsOnItsWayHolds()
    {
        QFETCH(QString, way);
        const QString settings = QStringLiteral("/api/pos/printer-settings");
        // The server keeps what was posted and gives it back.
        m_server->onHandler("GET", settings, [this, settings](const StubRequest &) {
            const QList<StubRequest> posts = m_server->requestsTo(settings, "POST");
            return jsonReply(posts.isEmpty() ? Json::object() : FakePosServer::bodyJson(posts.last()));
        });
        // The post answers late, keeping the save in progress while the page is asked to leave.
        m_server->onJson("POST", settings, Json{{"message", "saved"}}, 200, kLateReplyMs);
        PageHost host;
        auto *below = host.push(new QWidget);
        PrinterSettingsScreen *screen = open(host);
        QCOMPARE(screen->state()->copies(), 1);
        click(screen->findChild<QPushButton *>(QStringLiteral("More copies")));
        QCOMPARE(screen->state()->copies(), 2);
        click(screen->saveButton());
        QTRY_COMPARE(m_server->countTo(settings, "POST"), 1);
        QVERIFY(screen->state()->isSaving());

        // The QPointer clears itself when the page is deleted, which shows it is gone once popped.
        QPointer<PrinterSettingsScreen> page(screen);
        const auto leave = [&] {
            if (way == u"Escape")
                QTest::keyClick(screen, Qt::Key_Escape);
            else
                screen->findChild<QAbstractButton *>(QStringLiteral("Back"))->click();
        };
        // A leave during the save is ignored and raises no discard question.
        leave();
        QVERIFY(!OverlayDialog::current(screen));
        QCOMPARE(host.top(), screen);
        QTRY_COMPARE(snackText(screen), QStringLiteral("Printer settings saved"));
        QCOMPARE(host.top(), screen);

        leave();
        QVERIFY(!OverlayDialog::current(screen));
        QTRY_COMPARE(host.top(), below);
        QTRY_VERIFY(!page);
        // The reopened page loads the two copies echoed from the post and starts with no changes.
        PrinterSettingsScreen *again = open(host);
        QCOMPARE(again->state()->copies(), 2);
        QCOMPARE(again->findChild<QLabel *>(QStringLiteral("copiesCount"))->text(), QStringLiteral("2"));
        QVERIFY(!again->state()->hasChanges());
        QVERIFY(waitForClientIdle());
        // Only one post was ever sent.
        QCOMPARE(m_server->countTo(settings, "POST"), 1);
        QCOMPARE(FakePosServer::bodyJson(m_server->lastTo(settings, "POST"))["copies"], Json(2));
    }

    // A key held down, a long figure typed or pasted into the port: the save is refused in words
    // and the port, scrolled out of sight meanwhile, comes back into sight with the focus in it,
    // its text selected for typing over. Nothing is stored.
    void longPortsAreRefusedInWordsAndShown_data()
    {
        // Rows come from the held-key cases. Cases that give zero get the range message; all
        // others get the too-large message.
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("words");
        for (const heldkeys::Case &c : heldkeys::cases())
            QTest::newRow(c.name) << c.digits << int(c.how)
                                  << (c.zero ? QStringLiteral("Port must be from 1 to 65535.")
                                             : QStringLiteral("Port can be at most 65535."));
    }
    void longPortsAreRefusedInWordsAndShown()
    {
        QFETCH(QString, digits);
        QFETCH(int, how);
        QFETCH(QString, words);
        // The 900 by 420 window is small enough for the port field to be scrolled out of sight.
        // The window is activated so focus can move.
        PageHost host(900, 420);
        host.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        PrinterSettingsScreen *screen = open(host);
        click(screen->pill(QStringLiteral("WiFi / Network")));
        setText(screen->field(QStringLiteral("IP Address")), QStringLiteral("10.0.0.5"));
        QLineEdit *port = screen->field(QStringLiteral("Port"));
        QTRY_VERIFY(port->isVisible());
        QTest::mouseClick(port, Qt::LeftButton);
        // Ctrl+A selects the field's text so the entered digits replace it.
        QTest::keyClick(port, Qt::Key_A, Qt::ControlModifier);
        heldkeys::enter(port, digits, heldkeys::Entry(how));
        QCOMPARE(port->text(), digits);

        auto *scroll = screen->findChild<QScrollArea *>(QStringLiteral("printerSettingsScroll"));
        // Scrolling to the bottom and focusing Save takes the port field out of view.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        screen->saveButton()->setFocus();
        QVERIFY(!heldkeys::inSight(port));
        QTest::keyClick(screen->saveButton(), Qt::Key_Space);
        QTRY_COMPARE(snackText(screen), words);
        // The refusal moves focus back to the port, scrolls it into view and selects its digits.
        QCOMPARE(QApplication::focusWidget(), port);
        QVERIFY(heldkeys::inSight(port));
        QCOMPARE(port->selectedText(), digits);
        QVERIFY(waitForClientIdle());
        QCOMPARE(m_server->countTo("/api/pos/printer-settings", "POST"), 0);
    }

    void saveServerFailure()
    {
        // The post fails with a 423 status and the server's message.
        m_server->onJson("POST", "/api/pos/printer-settings", Json{{"message", "Settings are locked"}}, 423);
        PageHost host;
        PrinterSettingsScreen *screen = open(host);
        click(screen->saveButton());
        QTRY_COMPARE(snackText(screen),
                     QStringLiteral("Saved on this computer; the server was not updated: Settings are locked"));
        // Despite the failure, the settings are stored locally, including the bluetooth mode.
        QCOMPARE(PreferenceStore::instance().getString(QStringLiteral("printer_mode")),
                 std::optional<QString>("bluetooth"));
    }

    void sampleErrors_data()
    {
        // Each row names the connection pill to choose and the error the sample must raise.
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("message");
        QTest::newRow("Bluetooth without a printer") << "Bluetooth"
                                                     << "Select a Bluetooth printer first.";
        QTest::newRow("network without an IP") << "WiFi / Network"
                                               << "Enter printer IP address.";
        QTest::newRow("USB") << "USB"
                             << "Use Regular Printer / PDF for USB system printers.";
    }

    void sampleErrors()
    {
        QFETCH(QString, connection);
        QFETCH(QString, message);
        PageHost host;
        PrinterSettingsScreen *screen = open(host);
        click(screen->pill(connection));
        // The IP field is looked up by its label. When it is present, it is filled with spaces
        // only.
        if (QLineEdit *ip = screen->field(QStringLiteral("IP Address")))
            setText(ip, QStringLiteral("   "));
        click(screen->printSampleButton());
        QTRY_COMPARE(snackText(screen), message);
        QCOMPARE(SnackBar::current(screen)->style(), SnackBar::Error);
        // After the refusal the sample button is usable again and no PDF job was made.
        QVERIFY(screen->printSampleButton()->isEnabled());
        QVERIFY(m_platform.pdfPrint->jobs.isEmpty());
    }

    // The network sample is the golden sample receipt, byte for byte.
    void networkSample()
    {
        // FakePrinter listens on a local port. The IP is typed with spaces around it and the port
        // is set to the printer's port.
        FakePrinter printer;
        PageHost host;
        PrinterSettingsScreen *screen = open(host);
        click(screen->pill(QStringLiteral("WiFi / Network")));
        setText(screen->field(QStringLiteral("IP Address")), QStringLiteral(" 127.0.0.1 "));
        setText(screen->field(QStringLiteral("Port")), QString::number(printer.port()));
        click(screen->printSampleButton());
        // Saving is disabled while the sample prints.
        QVERIFY(!screen->saveButton()->isEnabled());
        QVERIFY(printer.waitForClosed());
        QTRY_VERIFY(!screen->state()->isBusy());
        // The expected bytes are built from the 80mm sample bill with the same ReceiptBuilder.
        const QByteArray golden =
            thermalWireBytes(ReceiptBuilder(PrinterConfig{PaperSize::mm80}, sampleBill()).build());
        QCOMPARE(printer.received(), golden);
        QVERIFY(golden.contains("SAMPLE") && golden.contains("Sample Customer") && golden.contains("67.80"));
        QVERIFY(snackText(screen).isEmpty());
    }

    void bluetoothAndPdfSamples()
    {
        m_platform.bluetooth->devices = {kOther, kPairedPrinter};
        PageHost host;
        PrinterSettingsScreen *screen = open(host);
        click(screen->findChild<QPushButton *>(QStringLiteral("Scan")));
        // The scan lists both fake paired devices.
        QTRY_VERIFY(screen->state()->devices() && screen->state()->devices()->size() == 2);
        QVERIFY(screen->findChild<QPushButton *>(kOther.address)); // a nameless printer shows its address
        click(screen->findChild<QPushButton *>(QStringLiteral("RPP02N")));
        QCOMPARE(screen->state()->selectedDevice(), std::optional<BluetoothPrinterDevice>(kPairedPrinter));
        click(screen->pill(QStringLiteral("58mm")));
        // The 58mm sample goes out as a single Bluetooth write of the 58mm receipt bytes.
        syncWait(screen->state()->printSample());
        QCOMPARE(m_platform.bluetooth->writes.size(), 1);
        ReceiptBill b58 = sampleBill();
        QCOMPARE(m_platform.bluetooth->writes.first(),
                 thermalWireBytes(ReceiptBuilder(PrinterConfig{PaperSize::mm58}, b58).build()));

        click(screen->findChild<QPushButton *>(QStringLiteral("Regular Printer / PDF")));
        click(screen->pill(QStringLiteral("A4")));
        // In regular mode on A4, the sample becomes one PDF job named after the sample bill.
        syncWait(screen->state()->printSample());
        QCOMPARE(m_platform.pdfPrint->jobs.size(), 1);
        QCOMPARE(m_platform.pdfPrint->jobs.first().name, QStringLiteral("Bill-SAMPLE"));

        // The device chosen here is what the save stores.
        syncWait(screen->state()->save());
        QCOMPARE(PreferenceStore::instance().getString(QStringLiteral("printer_mac")),
                 std::optional<QString>(kPairedPrinter.address));
        QCOMPARE(PreferenceStore::instance().getString(QStringLiteral("printer_name")),
                 std::optional<QString>("RPP02N"));
    }

    void scans_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("nothing found") << false;
        QTest::newRow("scan fails") << true;
    }

    void scans()
    {
        QFETCH(bool, fails);
        if (fails)
            m_platform.bluetooth->failWith = QStringLiteral("Bluetooth adapter is off");
        PageHost host;
        PrinterSettingsScreen *screen = open(host);
        // The scan is awaited directly on the state. Afterwards the screen is no longer scanning
        // and the Scan button is enabled again.
        syncWait(screen->state()->scan());
        QVERIFY(!screen->state()->isScanning());
        QVERIFY(screen->findChild<QPushButton *>(QStringLiteral("Scan"))->isEnabled());
        auto *hint = screen->findChild<QLabel *>(QStringLiteral("deviceHint"));
        QVERIFY(hint);
        // A failed scan shows its error as a snack and leaves the first hint. An empty scan
        // replaces the hint with pairing advice.
        if (fails) {
            QCOMPARE(snackText(screen), QStringLiteral("Bluetooth adapter is off"));
            QCOMPARE(hint->text(), QStringLiteral("Tap \"Scan\" to find paired Bluetooth printers."));
        } else {
            QCOMPARE(hint->text(),
                     QStringLiteral("No paired devices found. Pair your printer in system Bluetooth settings."));
        }
    }

    void previewSample()
    {
        PageHost host;
        PrinterSettingsScreen *screen = open(host);
        click(screen->pill(QStringLiteral("58mm")));
        // The preview pushes a bill preview page carrying the sample bill and the chosen 58mm
        // paper.
        click(screen->previewSampleButton());
        QTRY_VERIFY(qobject_cast<BillPreviewScreen *>(host.top()));
        auto *preview = qobject_cast<BillPreviewScreen *>(host.top());
        const ReceiptBill &a = preview->state()->bill();
        QCOMPARE(a.billNo, QStringLiteral("SAMPLE"));
        QCOMPARE(preview->state()->args().paperSize, std::optional<PaperSize>(PaperSize::mm58));
        QCOMPARE(a.customerName, std::optional<QString>(QStringLiteral("Sample Customer")));
        QCOMPARE(a.grandTotal, 200.0);
        QCOMPARE(a.items.size(), 2);
        QCOMPARE(a.session.companyName, QStringLiteral("Sample Store"));
        QTRY_VERIFY(preview->thermalPreview());
        // The thermal preview of 58mm paper is 32 columns wide.
        QCOMPARE(preview->thermalPreview()->data().columns, 32);
        // Popping the preview returns to the printer settings page.
        host.router->pop();
        QTRY_COMPARE(host.top(), screen);
    }
};

// QTEST_MAIN runs every private slot. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(TestPrinterSetup)
#include "tst_printer_setup.moc"
