/*
 * Qt Test cases that drive a PosScreen through PosFixture, which supplies a fake server, a fake
 * Bluetooth list, a local store and a router. Each case then checks the router stack, the screen
 * state and the requests the server recorded. Each test builds its own fixture, so server counts
 * start from that test's own opening. Replies registered with onJson before a load decide what
 * that load reads. waitForClientIdle and the QTRY macros let queued requests and replies settle
 * before an assertion reads the state.
 */
#include "client_idle.h"
#include "core/theme/app_theme.h"
#include "core/theme/readable_colours.h"
#include "features/bill_preview/bill_preview_screen.h"
#include "features/pos/pos_settings_screen.h"
#include "features/pos/printer_choice_dialog.h"
#include "pos_test_support.h"
#include "sync_wait.h"

#include <QToolButton>
#include <QtTest>

// The billing screen's app-bar actions (print preview of the unsaved bill, POS settings with the
// reload after it closes) and its printer choice: restored from the saved printer, changed by the
// "Printer Settings" dialog.
using namespace postest;

namespace {

// The device shared by the Bluetooth cases. Its address is the one stored as printer_mac and
// looked up among the paired devices.
const BluetoothPrinterDevice kCounter{QStringLiteral("Counter BT"), QStringLiteral("AA:BB:CC:00:11:22")};

// Finds an app-bar button by object name. findChild returns null when no such child exists, so
// each caller relies on the action existing for the screen's current mode, even when it is hidden.
QToolButton *action(PosScreen *screen, const char *name)
{
    return screen->findChild<QToolButton *>(QString::fromLatin1(name));
}

QString previewIconColor(PosScreen *screen)
{
    // The Print Preview icon colour serves as a readout of the mode and printer state, compared
    // against QColor::name() strings.
    return action(screen, "Print Preview")->property("iconColor").toString();
}

Json savedPrinter(const char *mode, const char *paper)
{
    // The reply body for the saved-printer GET; only printMode and paperSize are asserted on by
    // the tests below.
    return Json{{"printMode", mode}, {"paperSize", paper}, {"footerText", "Thanks"}, {"copies", 2}};
}

} // namespace

// Qt pairs each slot named X_data with X and runs X once per newRow, reading the columns with
// QFETCH by name.
class TestPosScreenActions : public QObject
{
    Q_OBJECT

private slots:
    void emptyCartPreviewOpensNothing()
    {
        PosFixture f;
        PosScreen *screen = f.openReady();
        // Depth is taken before the click so the final compare proves that no page was pushed; the
        // refusal shows only as an error-styled snack bar.
        const int depth = f.router.depth();
        f.click(action(screen, "Print Preview"));
        QCOMPARE(f.snackText(), QStringLiteral("Add items to preview the bill"));
        QCOMPARE(SnackBar::current(&f.router)->style(), SnackBar::Error);
        QCOMPARE(f.router.depth(), depth);
    }

    // The unsaved bill: "PREVIEW" as its number, the cart, the totals and what was typed for
    // payment; a walk-in "Cash" customer goes without a name.
    void previewShowsTheUnsavedBill_data()
    {
        QTest::addColumn<qint64>("customerId");
        QTest::addColumn<std::optional<QString>>("customerName");
        QTest::newRow("walk-in") << qint64(1) << std::optional<QString>();
        QTest::newRow("named customer") << qint64(7) << std::optional<QString>(QStringLiteral("Ravi Traders"));
    }
    void previewShowsTheUnsavedBill()
    {
        QFETCH(qint64, customerId);
        QFETCH(std::optional<QString>, customerName);
        PosFixture f;
        PosScreen *screen = f.openReady();
        // setCustomer takes the full LookupItem, so the id is matched against the customers the
        // screen loaded.
        for (const LookupItem &c : f.state()->customers()) {
            if (c.id == customerId)
                f.state()->setCustomer(c);
        }
        f.state()->addToCart(PosProduct::fromJson(soap()));
        f.state()->addToCart(PosProduct::fromJson(milk()));
        f.state()->setCashText(QStringLiteral("150"));
        // An unparseable online amount, expected in the preview as 0.0, sits beside a cash amount
        // that parses to 150.0.
        f.state()->setOnlineText(QStringLiteral("abc"));
        f.click(action(screen, "Print Preview"));
        auto *preview = qobject_cast<BillPreviewScreen *>(f.router.currentPage());
        QVERIFY(preview);
        const ReceiptBill &bill = preview->state()->bill();
        QCOMPARE(bill.billNo, QStringLiteral("PREVIEW"));
        QCOMPARE(bill.items.size(), 2);
        // 178.0 is one soap plus one milk as priced by the soap() and milk() JSON, so changing
        // either product moves this number.
        QCOMPARE(bill.grandTotal, 178.0);
        QCOMPARE(bill.cashPaid, 150.0);
        QCOMPARE(bill.onlinePaid, 0.0);
        QCOMPARE(bill.customerName, customerName);
        QCOMPARE(bill.customerPhone, QString());
        QCOMPARE(bill.kind, BillKind::sale);
        QVERIFY(!bill.isReturn());
        QVERIFY(!preview->state()->args().paperSize);
        QCOMPARE(bill.session.companyName, QStringLiteral("Brook Mart"));
        // Popping returns to the same PosScreen instance, so the preview was pushed over it and
        // did not replace it.
        f.router.pop();
        QCOMPARE(f.router.currentPage(), screen);
    }

    void settingsActionOnlyOutsideReturns_data()
    {
        QTest::addColumn<QString>("voucherType");
        QTest::addColumn<bool>("returnMode");
        QTest::addColumn<bool>("settingsShown");
        QTest::addColumn<QString>("previewColor");
        // Each expected colour is the readable foreground on the mode's theme colour: hint for a
        // sale, highlight for a sale return, success for a purchase and danger for a purchase
        // return. The purchase-return row reaches return mode through voucherType alone, with
        // returnMode false, and still hides settings.
        QTest::newRow("sale") << "sale" << false << true
                              << AppColors::readableOn(AppColors::color(AppColors::hint)).name();
        QTest::newRow("sale return") << "sale" << true << false
                                     << AppColors::readableOn(AppColors::color(AppColors::highlight)).name();
        QTest::newRow("purchase") << "purchase" << false << true
                                  << AppColors::readableOn(AppColors::color(AppColors::success)).name();
        QTest::newRow("purchase return") << "purchasereturn" << false << false
                                         << AppColors::readableOn(AppColors::color(AppColors::danger)).name();
    }
    void settingsActionOnlyOutsideReturns()
    {
        QFETCH(QString, voucherType);
        QFETCH(bool, returnMode);
        QFETCH(bool, settingsShown);
        QFETCH(QString, previewColor);
        PosFixture f;
        routeargs::PosArgs args;
        args.voucherType = voucherType;
        args.returnMode = returnMode;
        PosScreen *screen = f.openReady(args);
        QVERIFY(action(screen, "Print Preview")->isVisible());
        QCOMPARE(action(screen, "POS Settings")->isVisible(), settingsShown);
        QCOMPARE(previewIconColor(screen), previewColor);
    }

    // Closing the hub reloads the saved printer and the voucher fields; the extra settings wait
    // for the next opening of the screen.
    void settingsHubReloadsOnClose()
    {
        PosFixture f;
        PosScreen *screen = f.openReady();
        QTRY_COMPARE(f.server.countTo(printerPath, "GET"), 1);
        QVERIFY(waitForClientIdle()); // the settings loads that run beside the lookups
        // Settings reads are counted after idle rather than fixed, so the reload on close can be
        // checked as exactly one more.
        const int settingsReads = f.server.countTo(posSettingsPath, "GET");
        QVERIFY(!f.state()->fieldOn(QStringLiteral("voucher")));

        f.click(action(screen, "POS Settings"));
        QVERIFY(qobject_cast<PosSettingsScreen *>(f.router.currentPage()));
        // The new replies are registered after the hub opens, so only a reload after closing can
        // pick up the voucher field and the pdf/a4 printer.
        f.server.onJson("GET", posSettingsPath, posSettings({"discount", "voucher"}, true));
        f.server.onJson("GET", printerPath, savedPrinter("pdf", "a4"));
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.server.countTo(printerPath, "GET"), 1); // nothing is reloaded while the hub is open

        f.router.pop();
        // Popping closes the hub; the screen then sends one more GET to each path, both carrying
        // companyId=3.
        QVERIFY(f.server.waitForRequests(printerPath, 2));
        QVERIFY(f.server.waitForRequests(posSettingsPath, settingsReads + 1));
        QCOMPARE(f.server.lastTo(printerPath, "GET").query, QStringLiteral("companyId=3"));
        QCOMPARE(f.server.lastTo(posSettingsPath, "GET").query, QStringLiteral("companyId=3"));
        QTRY_VERIFY(f.state()->fieldOn(QStringLiteral("voucher")));
        QTRY_COMPARE(f.state()->checkout()->printMode(), PrintMode::pdf);
        QCOMPARE(f.state()->checkout()->paperSize(), PaperSize::a4);
        // The extra settings in the new reply are not applied by this reload.
        QVERIFY(!f.state()->extra().autoFillCash);
        QVERIFY(waitForClientIdle());
        // The final count, taken after idle, rules out a second settings reload.
        QCOMPARE(f.server.countTo(posSettingsPath, "GET"), settingsReads + 1);
    }

    // On opening the screen takes the saved Bluetooth printer when it is paired here.
    void startUpRestoresThePairedPrinter_data()
    {
        QTest::addColumn<QString>("pairedAddress");
        QTest::addColumn<bool>("found");
        QTest::newRow("paired") << kCounter.address << true;
        // Same device name with another address, so the match goes by address, not by name.
        QTest::newRow("not paired") << QStringLiteral("00:00:00:00:00:09") << false;
    }
    void startUpRestoresThePairedPrinter()
    {
        QFETCH(QString, pairedAddress);
        QFETCH(bool, found);
        PosFixture f;
        f.server.onJson("GET", printerPath, savedPrinter("bluetooth", "mm58"));
        // The MAC comes from the local store while the server reply gives mode and paper; the
        // device is restored only when the stored address is in the paired list.
        f.store->setString(QStringLiteral("printer_mac"), kCounter.address);
        f.fake.bluetooth->devices = {BluetoothPrinterDevice{QStringLiteral("Counter BT"), pairedAddress}};
        PosScreen *screen = f.openReady();
        QTRY_COMPARE(f.fake.bluetooth->listRequests, 1);
        // The paired list comes at once; what the screen makes of it, and of the saved
        // printer's reply, has run once the client is idle.
        QVERIFY(waitForClientIdle());
        QCOMPARE(f.state()->checkout()->device().has_value(), found);
        // When the device is not found, paper stays mm80 instead of the saved mm58, while print
        // mode still follows the reply as bluetooth.
        QCOMPARE(f.state()->checkout()->paperSize(), found ? PaperSize::mm58 : PaperSize::mm80);
        QCOMPARE(f.state()->checkout()->printMode(), PrintMode::bluetooth);
        QCOMPARE(previewIconColor(screen),
                 found ? AppColors::readableOn(AppColors::color(AppColors::focus)).name()
                       : AppColors::readableOn(AppColors::color(AppColors::hint)).name());

        // The dialog opens on the screen's choice: with the unpaired printer, no device and no Save.
        auto task = screen->selectPrinter();
        auto *dialog = f.router.window()->findChild<PrinterChoiceDialog *>();
        QVERIFY(dialog);
        QCOMPARE(dialog->choice().device.has_value(), found);
        QTRY_COMPARE(dialog->deviceRows().size(), 1);
        QCOMPARE(dialog->saveButton()->isEnabled(), found);
        // done() closes the dialog without a Save, which lets syncWait finish the task.
        dialog->done();
        syncWait(std::move(task));
    }

    // A Save in PDF mode leaves the screen without a device, so the preview icon turns grey.
    void dialogSaveChangesTheScreensChoice()
    {
        PosFixture f;
        f.fake.bluetooth->devices = {kCounter};
        PosScreen *screen = f.openReady();
        auto task = screen->selectPrinter();
        auto *dialog = f.router.window()->findChild<PrinterChoiceDialog *>();
        // The device rows fill in after the Bluetooth list arrives, so the test waits with QTRY
        // before clicking.
        QTRY_VERIFY(dialog->deviceRow(kCounter.address));
        f.click(dialog->deviceRow(kCounter.address));
        f.click(dialog->paperChip(PaperSize::mm112));
        f.click(dialog->saveButton());
        syncWait(std::move(task));
        QCOMPARE(f.state()->checkout()->device(), std::optional<BluetoothPrinterDevice>(kCounter));
        QCOMPARE(f.state()->checkout()->paperSize(), PaperSize::mm112);
        QCOMPARE(previewIconColor(screen), AppColors::readableOn(AppColors::color(AppColors::focus)).name());

        auto second = screen->selectPrinter();
        dialog = nullptr;
        // The second dialog is taken as the current overlay, so the new dialog is the one that
        // gets checked.
        QTRY_VERIFY((dialog = qobject_cast<PrinterChoiceDialog *>(OverlayDialog::current(&f.router))));
        // chosen marks the device remembered from the first Save.
        QVERIFY(dialog->deviceRow(kCounter.address)->property("chosen").toBool());
        f.click(dialog->modeOption(PrintMode::pdf));
        f.click(dialog->saveButton());
        syncWait(std::move(second));
        QVERIFY(!f.state()->checkout()->device());
        QCOMPARE(f.state()->checkout()->printMode(), PrintMode::pdf);
        QCOMPARE(f.state()->checkout()->paperSize(), PaperSize::mm112);
        QCOMPARE(previewIconColor(screen), AppColors::readableOn(AppColors::color(AppColors::hint)).name());
        // The POST body shows that Save sent the pdf mode to the server.
        QCOMPARE(FakePosServer::bodyJson(f.server.lastTo(printerPath, "POST"))["printMode"], Json("pdf"));
    }
};

// QTEST_MAIN builds the application object and runs every slot; the moc include supplies the
// Q_OBJECT meta-code for a class defined in a .cpp file.
QTEST_MAIN(TestPosScreenActions)
#include "tst_pos_screen_actions.moc"
