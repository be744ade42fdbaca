/*
 * Tests the finance voucher feature under Qt Test: the movement card's texts, colours, sizes and
 * taps, and the voucher preview screen's print, share, PDF preview, detail card, edit and delete
 * flows. Qt Test runs init before every test slot, so each test starts with cleared prefs, a new
 * FakePlatform and a new FakePosServer. open() pushes a preview screen onto a PageHost with a
 * callback that counts in m_changed, which stands for the list behind reloading. Printed and
 * shared output is read back from the platform fake's recorded PDF jobs, Bluetooth writes and
 * shares. Requests are read back from the server fake's log. Each data-driven test pairs a _data
 * slot that builds named rows with a slot that fetches them by column.
 */
#include "accessibility_check.h"
#include "client_idle.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "fake_printer.h"
#include "features/finance/finance_voucher_pdf_builder.h"
#include "features/finance/finance_voucher_preview_screen.h"
#include "features/finance/finance_voucher_thermal_builder.h"
#include "shared/reports/finance_movement_card.h"
#include "finance_voucher_fixtures.h"
#include "menu_button_check.h"
#include "core/theme/app_theme.h"
#include "core/utils/formatters.h"
#include "pdf_text.h"
#include "print_screens_support.h"
#include "receipt_fixtures.h"
#include "sheet_ways_out.h"
#include "shared/widgets/accessibility.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/focus_ring.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/text_field.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QImage>
#include <QLabel>
#include <QPdfDocument>
#include <QLineEdit>
#include <QPainter>
#include <QListView>
#include <QRegularExpression>
#include <QScrollArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QtTest>

using namespace printtest;

namespace {

// Builds the baseline movement that every card test copies before changing one or two fields, so
// each expectation differs from it only in what the test sets.
FinanceMovement movement()
{
    FinanceMovement m;
    m.title = QStringLiteral("Ravi Kumar");
    m.date = financeDate();
    m.kind = QStringLiteral("Receipt");
    // A positive 1500 is shown as ₹1,500.00 in the card's accessible description. The negative
    // balance of -250 keeps its sign as "Balance -₹250.00" in cardAmountsAndNarration.
    m.amount = 1500;
    m.balance = -250.0;
    m.reference = QStringLiteral("RV/2026/000123");
    m.detail = QStringLiteral("UPI");
    m.narration = QStringLiteral("March dues");
    return m;
}

// Voucher 77 of 500 by UPI through bank 3, as the payment report hands it over.
FinanceVoucherData upiVoucher()
{
    // Starts from the shared voucher so that only these fields differ. Its amount of 500 shows as
    // "500.00" in the edit sheet, and id 77 is the path that every PUT and DELETE stub below
    // listens on.
    FinanceVoucherData d = financeVoucher();
    d.id = 77;
    d.voucherNo = QStringLiteral("RV/2026/000077");
    // A UPI mode with a bank id is shown in the edit sheet as the checked "Online" button, and
    // bank id 3 goes back in the PUT body unless the mode is changed to Cash.
    d.mode = QStringLiteral("UPI");
    d.bankId = 3;
    d.accountName = QStringLiteral("HDFC Current");
    // This narration is what editFailureKeepsValues expects the detail card to still show after
    // the server refuses an edit.
    d.narration = QStringLiteral("first part");
    return d;
}

// Receipt 88 of 1,234.57 as each source hands it to the preview.
FinanceVoucherData fromPaymentReport()
{
    // A payment report item carries no balance fields here, so the voucher built from it is
    // expected to show and print no Balance Before, Balance After or Outstanding line.
    PaymentReportItem item;
    item.id = 88;
    item.date = financeDate();
    item.createdAt = financeDate();
    item.partyId = 14;
    item.partyName = QStringLiteral("Ravi Kumar");
    item.partyType = QStringLiteral("customer");
    item.transactionType = QStringLiteral("Receipt");
    item.mode = QStringLiteral("Cash");
    item.amount = 1234.57;
    item.signedAmount = 1234.57;
    // Each of these helpers goes through the feature's own converter for that source, with the
    // same session, so the tests check what the converter derives rather than a hand-built
    // voucher.
    return financeVoucherDataFromPaymentReportItem(financeSession(), item);
}

// A cash and bank book row of 1,234.57 in, with running balance 5084.57 after it. The expected
// Balance Before is 5084.57 − 1234.57 = 3850.00, and the row has no party due to show as
// Outstanding.
FinanceVoucherData fromCashBankRow()
{
    CashBankBookRow row;
    row.rowId = 88;
    row.date = financeDate();
    row.transactionType = QStringLiteral("Receipt");
    row.partyName = QStringLiteral("Ravi Kumar");
    row.accountName = QStringLiteral("Cash in hand");
    row.amountIn = 1234.57;
    row.netAmount = 1234.57;
    // Read as the Balance After of 5084.57 in balanceLinesOnlyWhereRead.
    row.runningBalance = 5084.57;
    return financeVoucherDataFromCashBankRow(financeSession(), row);
}

// A party statement receipt whose amount is negative because it lowers what the party owes. With
// balance 2516 after it, the expected Balance Before is 2516 + 1234.57 = 3750.57, and the due of
// 2516 becomes Outstanding.
FinanceVoucherData fromStatementRow()
{
    PartyStatementRow row;
    row.id = 88;
    row.date = financeDate();
    row.rowType = QStringLiteral("receipt");
    row.amount = -1234.57;
    row.balance = 2516;
    row.dueAmount = 2516;
    // The statement row has no party of its own in this call, so the party id 14, name and type
    // are passed alongside it.
    return financeVoucherDataFromStatementRow(financeSession(), row, 14, QStringLiteral("Ravi Kumar"),
                                              QStringLiteral("customer"));
}

// Returns the inner QLineEdit of the first TextField in the edit sheet, which is the amount field.
// Tests set and read its raw text through this and read the field's error from the TextField
// itself.
QLineEdit *amountInput(BottomSheet *sheet)
{
    return sheet->findChild<TextField *>()->input();
}

} // namespace

// Test object whose private slots Qt Test runs one by one. The platform fake, the server and the
// change counter are its shared state, and init resets all three.
class TestFinanceVoucher : public QObject
{
    Q_OBJECT

    FakePlatform m_platform;
    // Held by pointer so that init can replace it with a new server, which drops every stub and
    // recorded request of the previous test.
    std::unique_ptr<FakePosServer> m_server;
    // Counts calls of the change callback given to each screen. A test reads it to tell whether
    // the screen asked the list behind to reload.
    int m_changed = 0;

    // Builds a preview for the given voucher with an API aimed at the fake server and the fake
    // platform, then pushes it. The lambda captures this, so every screen opened in a test adds to
    // the same m_changed.
    FinanceVoucherPreviewScreen *open(PageHost &host, FinanceVoucherData data)
    {
        return host.push(new FinanceVoucherPreviewScreen(std::move(data), PosApi(m_server->baseUrl()),
                                                         m_platform.platform(), [this] { ++m_changed; }));
    }

    // Opens the edit sheet, types the amount and narration, picks the mode (empty: as it is) and saves.
    BottomSheet *editAndSave(FinanceVoucherPreviewScreen *screen, const QString &amount, const QString &narration,
                             const QString &mode = {})
    {
        // Goes through the public edit entry point, then looks up the sheet it opened. That is
        // null when the voucher may not change, and callers QVERIFY on it.
        screen->edit();
        BottomSheet *sheet = BottomSheet::current(screen);
        if (!sheet)
            return nullptr;
        amountInput(sheet)->setText(amount);
        sheet->findChild<QPlainTextEdit *>(QStringLiteral("Narration"))->setPlainText(narration);
        // The mode buttons are found by object name, so the mode must be the button's name, such
        // as "Cash"; an empty mode leaves the preselected one.
        if (!mode.isEmpty())
            sheet->findChild<QPushButton *>(mode)->click();
        // The sheet is returned even when validation refuses the save, so editRefusesBadAmounts
        // can read the field's error and check that the same sheet stays open.
        sheet->findChild<QPushButton *>(QStringLiteral("Save Changes"))->click();
        return sheet;
    }

private slots:
    // Clears stored prefs before anything else, so a printer saved by one test never steers
    // printing in the next one.
    void init()
    {
        freshPrefs();
        m_platform = FakePlatform();
        m_server = std::make_unique<FakePosServer>();
        m_changed = 0;
    }

    // ---- the movement card ----

    void cardTexts_data()
    {
        // Columns: the movement's raw title, reference and detail, then the expected shown title
        // and subtitle. The kind stays "Receipt" from movement(), which is why every subtitle
        // starts with it.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<QString>("subtitle");
        // Title, reference and detail are trimmed before use: " Ravi " shows as "Ravi" and " R-1 "
        // as "R-1", and the three parts are joined by " · ".
        QTest::newRow("all given") << " Ravi "
                                   << " R-1 "
                                   << "UPI"
                                   << "Ravi"
                                   << "Receipt · R-1 · UPI";
        // A blank title after trimming falls back to "CASH", and an empty detail adds no part to
        // the subtitle.
        QTest::newRow("blank title") << "   "
                                     << "R-1"
                                     << ""
                                     << "CASH"
                                     << "Receipt · R-1";
        // A reference and detail of only spaces are dropped, leaving the kind alone as the
        // subtitle.
        QTest::newRow("blank reference and detail") << "Ravi"
                                                    << "  "
                                                    << " "
                                                    << "Ravi"
                                                    << "Receipt";
        // The fallback title is "CASH" even when the detail is "Cash"; the detail still appears as
        // typed in the subtitle.
        QTest::newRow("detail only") << ""
                                     << ""
                                     << "Cash"
                                     << "CASH"
                                     << "Receipt · Cash";
    }

    void cardTexts()
    {
        QFETCH(QString, title);
        QFETCH(QString, reference);
        QFETCH(QString, detail);
        QFETCH(QString, shownTitle);
        QFETCH(QString, subtitle);
        FinanceMovement m = movement();
        m.title = title;
        m.reference = reference;
        m.detail = detail;
        QCOMPARE(m.shownTitle(), shownTitle);
        QCOMPARE(m.subtitle(), subtitle);
    }

    void cardColors_data()
    {
        // Kinds are trimmed and compared without case: payment, withdraw and expense take the
        // highlight colour, while deposits, receipts and an empty kind take the focus colour.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRgb>("color");
        QTest::newRow("padded PAYMENT") << " PAYMENT " << AppColors::highlight;
        QTest::newRow("Withdraw") << "Withdraw" << AppColors::highlight;
        QTest::newRow("expense") << "expense" << AppColors::highlight;
        QTest::newRow("Deposit") << "Deposit" << AppColors::focus;
        QTest::newRow("receipt") << "Receipt" << AppColors::focus;
        QTest::newRow("empty") << "" << AppColors::focus;
    }

    void cardColors()
    {
        QFETCH(QString, kind);
        QFETCH(QRgb, color);
        FinanceMovement m = movement();
        m.kind = kind;
        // Compares the raw RGBA value, because the table holds QRgb constants from AppColors.
        QCOMPARE(m.accentColor().rgba(), color);
        m.tone = Tone::Violet; // a tone the caller gives wins over the kind's colour
        QCOMPARE(m.accentColor(), AppColors::color(AppColors::violet));
    }

    // The words a card paints read on it: the voucher line and the amount of a receipt (sky blue
    // kind) and of a payment (orange kind) are in inks that stand 4.5:1 from the card.
    void cardWordsRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("receipt") << QStringLiteral("Receipt");
        QTest::newRow("payment") << QStringLiteral("Payment");
    }
    void cardWordsRead()
    {
        QFETCH(QString, kind);
        // A local widget that fills the surface colour and paints one card over it, so the
        // readability check sees the card on the colour it is shown on.
        class Card : public QWidget
        {
        public:
            FinanceMovement m;
            void paintEvent(QPaintEvent *) override
            {
                QPainter p(this);
                p.fillRect(rect(), AppColors::color(AppColors::surface));
                // Painted with the chevron on, so that its ink is part of what the readability
                // check sees.
                FinanceMovementCardPainter::paint(p, rect(), m, font(), {.chevron = true});
            }
        };
        Card card;
        card.m = movement();
        card.m.kind = kind;
        card.m.reference = QStringLiteral("R-1");
        card.m.detail = QStringLiteral("Cash");
        // Sized with the painter's own heightFor at width 420, so no line is clipped before the
        // check reads it.
        card.resize(420, FinanceMovementCardPainter::heightFor(card.m, 420, card.font()));
        card.show();
        // The window must be exposed before the check, because it reads what was actually painted.
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QVERIFY_TEXT_READABLE(&card);
    }

    void cardAmountsAndNarration()
    {
        FinanceMovement m = movement();
        // A negative amount is shown without its sign: -1500 gives ₹1,500.00. The balance keeps
        // its sign.
        m.amount = -1500;
        QCOMPARE(m.amountText(), QStringLiteral("₹1,500.00"));
        QCOMPARE(m.balanceText(), QStringLiteral("Balance -₹250.00"));
        // The date comes from financeDate(), which these tests expect to fall on 17 March 2026.
        QCOMPARE(m.dateText(), QStringLiteral("17 Mar 2026"));

        // A blank narration takes no line; an absent balance shows none.
        const QFont font;
        // Baseline height at width 360 with the one-line narration from movement(); the narration
        // checks below compare against it.
        const int withNarration = FinanceMovementCardPainter::heightFor(m, 360, font);
        m.narration = QStringLiteral("   ");
        QCOMPARE(m.shownNarration(), QString());
        QVERIFY(FinanceMovementCardPainter::heightFor(m, 360, font) < withNarration);
        // With the balance unset, balanceText is empty rather than showing a zero.
        m.balance.reset();
        QCOMPARE(m.balanceText(), QString());
        // A long narration takes at most two lines.
        m.narration = QString(40, u'x').append(u' ').repeated(30);
        const int twoLines = FinanceMovementCardPainter::heightFor(m, 360, font);
        m.narration = QString(40, u'x') + u' ' + QString(40, u'x');
        // Two forty-letter words already fill the narration's room, so the same height for thirty
        // words shows that the card stops growing after two lines.
        QCOMPARE(FinanceMovementCardPainter::heightFor(m, 360, font), twoLines);
    }

    void cardTapAndChevron()
    {
        // A card built with neither a tap action nor showChevron draws no chevron.
        FinanceMovementCard still(movement());
        QVERIFY(!still.showsChevron());
        FinanceMovement m = movement();
        m.showChevron = true;
        // Asking for a chevron alone does not make the card focusable, since there is nothing to
        // run on a tap.
        FinanceMovementCard chevronOnly(m);
        QVERIFY(chevronOnly.showsChevron());
        QCOMPARE(chevronOnly.focusPolicy(), Qt::NoFocus);

        int taps = 0;
        // Giving a tap callback is enough to show the chevron. The lambda counts each run so the
        // test can tell a mouse click from a key press.
        FinanceMovementCard tappable(movement(), [&taps] { ++taps; });
        QVERIFY(tappable.showsChevron());
        // Screen readers hear the title as the name and get the amount in the description.
        QCOMPARE(tappable.accessibleName(), QStringLiteral("Ravi Kumar"));
        QVERIFY(tappable.accessibleDescription().contains(QStringLiteral("₹1,500.00")));
        tappable.resize(360, tappable.heightForWidth(360));
        tappable.show();
        // Both a mouse click at the centre and Return on the focused card run the callback, one
        // run each, which gives the count of 2.
        QTest::mouseClick(&tappable, Qt::LeftButton, {}, tappable.rect().center());
        QTest::keyClick(&tappable, Qt::Key_Return);
        QCOMPARE(taps, 2);
        QTest::mouseClick(&chevronOnly, Qt::LeftButton); // nothing to run, nothing happens
        // A non-null grab shows the card can paint at the size it chose for width 360.
        QVERIFY(!tappable.grab().isNull());
    }

    // The list delegate sizes each row by its own content and paints it.
    void cardDelegate()
    {
        // The model only supplies two empty rows; the delegate takes each row's movement from the
        // lambda by row number.
        QStandardItemModel model(2, 1);
        QList<FinanceMovement> rows{movement(), movement()};
        // The second row has no narration, so its size hint must be smaller than the first's.
        rows[1].narration.clear();
        QListView view;
        auto *delegate =
            new FinanceMovementDelegate([&rows](const QModelIndex &i) { return rows.value(i.row()); }, true, &view);
        view.setItemDelegate(delegate);
        view.setModel(&model);
        view.resize(400, 400);
        view.show();
        QStyleOptionViewItem option;
        // Only the width of the option's rect matters here; the zero height shows that the
        // delegate derives the height itself, from the content at width 360.
        option.rect = QRect(0, 0, 360, 0);
        const int first = delegate->sizeHint(option, model.index(0, 0)).height();
        // The delegate is expected to use exactly the painter's heightFor, so the list rows and
        // the standalone card agree.
        QCOMPARE(first, FinanceMovementCardPainter::heightFor(rows[0], 360, option.font));
        QVERIFY(delegate->sizeHint(option, model.index(1, 0)).height() < first);
        QVERIFY(!view.grab().isNull());
    }

    // ---- the preview: print ----

    void printWithoutSavedPrinter()
    {
        // No printer is saved after init, so Print falls back to the platform's PDF printing.
        PageHost host;
        FinanceVoucherPreviewScreen *screen = open(host, financeVoucher());
        // The app bar title is the upper-case kind followed by the voucher number.
        QCOMPARE(screen->appBar()->title(), QStringLiteral("RECEIPT: RV/2026/000123"));
        click(screen->barButton(QStringLiteral("Print")));
        QTRY_COMPARE(m_platform.pdfPrint->jobs.size(), 1);
        const auto job = m_platform.pdfPrint->jobs.first();
        QCOMPARE(job.name, QStringLiteral("RV/2026/000123"));
        const QSizeF a5 = pdfPageSize(job.pdf);
        // 419.53 by 595.28 points is an A5 page; half a point is allowed for rounding.
        QVERIFY(qAbs(a5.width() - 419.53) < 0.5 && qAbs(a5.height() - 595.28) < 0.5);
        const QString text = pdfTextSimplified(job.pdf);
        QVERIFY(text.contains(QStringLiteral("Thank You")));
        QVERIFY(text.contains(QStringLiteral("YOUR COMPANY LOGO")));
        QVERIFY(text.contains(QStringLiteral("Main Branch")));
        // Busy must clear first, because a failure would only show as a snack after the print
        // finishes.
        QTRY_VERIFY(!screen->state()->isBusy());
        QVERIFY(snackText(screen).isEmpty());
    }

    // The saved printer has Bluetooth mode but a network connection, and the job goes over TCP to
    // the local fake printer.
    void printNetworkThermal()
    {
        FakePrinter printer;
        savePrinter(PaperSize::mm58, PrintMode::bluetooth,
                    {.connection = ThermalConnection::network,
                     .networkIp = QStringLiteral("127.0.0.1"),
                     .networkPort = printer.port(),
                     .footerText = QStringLiteral(" Thank You ")});
        PageHost host;
        FinanceVoucherPreviewScreen *screen = open(host, financeVoucher());
        // While the thermal job runs, the PDF and share actions are disabled, but the PDF preview
        // stays available.
        click(screen->titlePrintButton());
        QVERIFY(!screen->barButton(QStringLiteral("PDF"))->isEnabled());
        QVERIFY(!screen->titleShareButton()->isEnabled());
        QVERIFY(screen->previewPdfButton()->isEnabled());
        // The fake printer closing its connection marks the end of the job, so everything received
        // can be compared as a whole.
        QVERIFY(printer.waitForClosed());
        // The expected bytes come from the same thermal builder at 58 mm with the same footer.
        // thermalWireBytes turns them into the exact stream that must arrive.
        const ThermalBytes expected = FinanceVoucherThermalBuilder(financeVoucher(), PrinterConfig{PaperSize::mm58},
                                                                   QStringLiteral(" Thank You "), true)
                                          .build();
        QCOMPARE(printer.received(), thermalWireBytes(expected));
        // A readable line of the slip, with the voucher number padded to its column, checked
        // directly in the raw bytes.
        QVERIFY(printer.received().contains("Voucher No:       RV/2026/000123"));
        QTRY_VERIFY(screen->barButton(QStringLiteral("PDF"))->isEnabled());
        // A network print that succeeds never falls back to PDF printing.
        QVERIFY(m_platform.pdfPrint->jobs.isEmpty());
    }

    void printNetworkRefused()
    {
        // closedPort gives a local port with no listener, so the connection is refused.
        savePrinter(PaperSize::mm80, PrintMode::bluetooth,
                    {.connection = ThermalConnection::network,
                     .networkIp = QStringLiteral("127.0.0.1"),
                     .networkPort = closedPort()});
        PageHost host;
        FinanceVoucherPreviewScreen *screen = open(host, financeVoucher());
        click(screen->barButton(QStringLiteral("Print")));
        QTRY_VERIFY(snackText(screen).startsWith(QStringLiteral("Print failed: ")));
        // The text after the "Print failed: " prefix must not be empty, so the refusal's own
        // reason is shown.
        QVERIFY(snackText(screen).size() > QStringLiteral("Print failed: ").size());
        QCOMPARE(SnackBar::current(screen)->style(), SnackBar::Error);
        // Print becomes enabled again after the failure, so the user can retry.
        QTRY_VERIFY(screen->barButton(QStringLiteral("Print"))->isEnabled());
    }

    void printBluetooth_data()
    {
        // With a paired printer, a Bluetooth write is expected whose ruler of '=' has exactly the
        // given number of columns. Without one, a PDF print of the given page width is expected
        // instead.
        QTest::addColumn<PaperSize>("paper");
        QTest::addColumn<bool>("paired");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("pdfWidth"); // 0: no PDF
        // A4 in Bluetooth mode prints as 48 columns and 112 mm as 64. The checks below confirm
        // there is a ruler of exactly that many and none longer.
        QTest::newRow("A4, paired: 48 columns") << PaperSize::a4 << true << 48 << 0.0;
        QTest::newRow("112 mm, paired: 64 columns") << PaperSize::mm112 << true << 64 << 0.0;
        // When the saved printer is not among the devices, printing falls back to PDF: 80 mm gives
        // a roll page 226.77 points wide, which is 80 mm, and A4 gives 595.28, which is A4's
        // width.
        QTest::newRow("80 mm, not paired: roll PDF") << PaperSize::mm80 << false << 0 << 226.77;
        QTest::newRow("A4, not paired: boxed A4 PDF") << PaperSize::a4 << false << 0 << 595.28;
    }

    void printBluetooth()
    {
        QFETCH(PaperSize, paper);
        QFETCH(bool, paired);
        QFETCH(int, columns);
        QFETCH(double, pdfWidth);
        // The printer is saved by the paired device's address, so a match depends on that address
        // being among the listed devices.
        savePrinter(paper, PrintMode::bluetooth, {}, kPairedPrinter.address);
        // Another device is always listed, so a print that takes the first device instead of the
        // saved one would write to the wrong one.
        m_platform.bluetooth->devices = {{QStringLiteral("Other"), QStringLiteral("11:22:33:44:55:66")}};
        if (paired)
            m_platform.bluetooth->devices.append(kPairedPrinter);
        PageHost host;
        FinanceVoucherPreviewScreen *screen = open(host, financeVoucher());
        // Calls the state's print directly and waits on it, skipping the buttons, so the output is
        // complete when the checks start.
        syncWait(screen->state()->print());
        if (paired) {
            QCOMPARE(m_platform.bluetooth->writes.size(), 1);
            const QByteArray &wire = m_platform.bluetooth->writes.first();
            QVERIFY(wire.contains(QByteArray(columns, '=') + '\n'));
            QVERIFY(!wire.contains(QByteArray(columns + 1, '=')));
            QVERIFY(m_platform.pdfPrint->jobs.isEmpty());
        } else {
            QVERIFY(m_platform.bluetooth->writes.isEmpty());
            QCOMPARE(m_platform.pdfPrint->jobs.size(), 1);
            QVERIFY(qAbs(pdfPageSize(m_platform.pdfPrint->jobs.first().pdf).width() - pdfWidth) < 0.5);
        }
        QVERIFY(snackText(screen).isEmpty());
    }

    // ---- the preview: shares and the PDF ----

    void sharesUseOnePdf()
    {
        // Runs the three shares and then a print, in that order, on one screen, and then compares
        // their outputs with each other.
        PageHost host;
        FinanceVoucherPreviewScreen *screen = open(host, financeVoucher());
        syncWait(screen->state()->sharePdf());
        syncWait(screen->state()->shareImage());
        syncWait(screen->state()->share());
        syncWait(screen->state()->print());
        const auto &shared = m_platform.share->shared;
        QCOMPARE(shared.size(), 3);
        // Slashes in the voucher number become hyphens in the file name: RV/2026/000123 becomes
        // RV-2026-000123.pdf.
        QCOMPARE(shared[0].file.fileName, QStringLiteral("RV-2026-000123.pdf"));
        QCOMPARE(shared[0].file.mimeType, QStringLiteral("application/pdf"));
        // The PDF and image shares carry no subject. The third share carries "RECEIPT " plus the
        // voucher number and sends the same PNG bytes as the image share.
        QCOMPARE(shared[0].subject, QString());
        QCOMPARE(shared[1].file.fileName, QStringLiteral("RV-2026-000123.png"));
        QCOMPARE(shared[1].file.mimeType, QStringLiteral("image/png"));
        QCOMPARE(shared[1].subject, QString());
        QCOMPARE(shared[2].subject, QStringLiteral("RECEIPT RV/2026/000123"));
        QCOMPARE(shared[2].file.bytes, shared[1].file.bytes);
        const QImage png = QImage::fromData(shared[1].file.bytes, "PNG");
        // 874 by 1240 pixels is what an A5 page comes to at 150 dots per inch; two pixels are
        // allowed either way.
        QVERIFY2(qAbs(png.width() - 874) <= 2 && qAbs(png.height() - 1240) <= 2,
                 qPrintable(QStringLiteral("%1x%2").arg(png.width()).arg(png.height())));
        // The printed PDF is byte for byte the shared one, and the shared PNG equals page one of
        // that PDF rendered. All four outputs therefore come from one built PDF.
        QCOMPARE(m_platform.pdfPrint->jobs.first().pdf, shared[0].file.bytes);
        QCOMPARE(pdfFirstPageToPng(shared[0].file.bytes), shared[1].file.bytes);
    }

    void shareFailureShown_data()
    {
        // One row per bar button that shares; each must report the same failure.
        QTest::addColumn<QString>("button");
        QTest::newRow("PDF") << "PDF";
        QTest::newRow("Image") << "Image";
        QTest::newRow("WhatsApp") << "WhatsApp";
    }

    void shareFailureShown()
    {
        QFETCH(QString, button);
        // Makes every share on the fake platform fail with this message, which must appear after
        // the "Share failed: " prefix.
        m_platform.share->failWith = QStringLiteral("Disk full");
        PageHost host;
        FinanceVoucherPreviewScreen *screen = open(host, financeVoucher());
        click(screen->barButton(button));
        QTRY_COMPARE(snackText(screen), QStringLiteral("Share failed: Disk full"));
        QCOMPARE(SnackBar::current(screen)->style(), SnackBar::Error);
        // The button comes back enabled after the failure, so the share can be retried.
        QTRY_VERIFY(screen->barButton(button)->isEnabled());
    }

    void shareDismissedIsQuiet()
    {
        // The user closing the share sheet is not an error and produces no snack.
        m_platform.share->dismiss = true;
        PageHost host;
        FinanceVoucherPreviewScreen *screen = open(host, financeVoucher());
        syncWait(screen->state()->sharePdf());
        QVERIFY(snackText(screen).isEmpty());
    }

    // The preview sheet shows the voucher's page whole in its view, at a size that fills it, and
    // rings the focus on that page, never as a frame round the whole view across the sheet's
    // corners.
    void previewPdfSheet()
    {
        Accessibility::install();
        // A 1366 by 768 window, so the preview pane's expected height is int(768 × 0.86) = 660.
        PageHost host(1366, 768);
        FinanceVoucherPreviewScreen *screen = open(host, financeVoucher());
        // The window must be active for keyboard focus, and so for the focus ring, to appear.
        host.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        // Focus arrives by Tab and the sheet is opened with Space, a keyboard path, so the focus
        // ring is expected on what takes focus in the sheet.
        screen->previewPdfButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(screen->previewPdfButton(), Qt::Key_Space);
        QTRY_VERIFY(BottomSheet::current(screen));
        BottomSheet *sheet = BottomSheet::current(screen);
        // Opening the preview builds the PDF and keeps it in the state.
        QVERIFY(screen->state()->hasPdf());
        auto *pane = sheet->findChild<QWidget *>(QStringLiteral("voucherPdfPreview"));
        QVERIFY(pane);
        QCOMPARE(pane->height(), int(768 * 0.86));
        auto *view = sheet->findChild<QAbstractScrollArea *>(QStringLiteral("pdfView"));
        QVERIFY(view);
        // Focus moves into the PDF view once the sheet opens.
        QTRY_VERIFY(view->hasFocus());

        // One page, drawn, whole in view and as large as the view lets it be.
        const auto pages = sheet->findChildren<QLabel *>(QRegularExpression(QStringLiteral("^pdfPage")));
        QCOMPARE(pages.size(), 1);
        QLabel *page = pages.first();
        QCOMPARE(page->accessibleName(), QStringLiteral("Page 1 of 1"));
        // QTRY because the page's pixmap may be set after the sheet appears.
        QTRY_VERIFY(!page->pixmap().isNull());
        QWidget *viewport = view->viewport();
        // The page's rectangle in viewport coordinates; it must lie fully inside the viewport.
        const QRect onView(page->mapTo(viewport, QPoint(0, 0)), page->size());
        QVERIFY2(viewport->rect().contains(onView),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                .arg(onView.x())
                                .arg(onView.y())
                                .arg(onView.width())
                                .arg(onView.height())
                                .arg(viewport->width())
                                .arg(viewport->height())));
        // At least one side must take more than 80% of the viewport, so the page is not drawn
        // needlessly small.
        QVERIFY(onView.height() > viewport->height() * 0.8 || onView.width() > viewport->width() * 0.8);
        // An A5 page keeps its shape.
        QVERIFY(qAbs(double(page->height()) / page->width() - 595.0 / 420.0) < 0.02);

        // The focus ring goes round the page, not round the view.
        const auto shownRing = [] {
            QWidget *ring = nullptr;
            for (QWidget *w : QApplication::allWidgets())
                if (w->objectName() == u"focusRing" && w->isVisible())
                    ring = w;
            return ring;
        };
        QTRY_VERIFY2(shownRing(),
                     qPrintable(FocusRing::target() ? FocusRing::target()->objectName() : QString("none")));
        QWidget *ring = shownRing();
        // The ring is a child of the page label, which places it on the page rather than around
        // the scroll view.
        QCOMPARE(ring->parentWidget(), page);
        // containerFocusProblems must find nothing in the sheet; an empty list is the pass.
        QCOMPARE(containerFocusProblems(sheet), QStringList());
    }

    // ---- the preview: the detail card ----

    void detailCard()
    {
        PageHost host;
        // The shared voucher plus an address, so that all twelve detail rows appear, in this
        // order.
        FinanceVoucherData d = financeVoucher();
        d.address = QStringLiteral("12 MG Road");
        FinanceVoucherPreviewScreen *screen = open(host, d);
        QCOMPARE(screen->detailLabels(),
                 (QStringList{"Date", "Created Time", "Party", "Mobile", "Address", "Mode", "Bill No", "Bill Amount",
                              "Balance Before", "Balance After", "Outstanding", "Narration"}));
        // Created Time shows the voucher's time of day with AM or PM.
        QCOMPARE(screen->detailValue(QStringLiteral("Created Time")), QStringLiteral("10:15 AM"));
        // Balance After of 700 follows from 1200 before and the 500 paid.
        QCOMPARE(screen->detailValue(QStringLiteral("Balance After")), QStringLiteral("₹700.00"));

        // Clearing these removes their rows, except Party, which stays and shows "-". Mobile, Mode
        // and Bill Amount stay. An outstanding of zero is also dropped, not shown as ₹0.00.
        d.partyName.clear();
        d.address.clear();
        d.billNo.clear();
        d.narration.clear();
        d.outstandingAfter = 0;
        d.balanceBefore.reset();
        d.balanceAfter.reset();
        // A second screen on the same host; it is pushed above the first, which the test no longer
        // reads.
        FinanceVoucherPreviewScreen *bare = open(host, d);
        QCOMPARE(bare->detailLabels(), (QStringList{"Date", "Created Time", "Party", "Mobile", "Mode", "Bill Amount"}));
        QCOMPARE(bare->detailValue(QStringLiteral("Party")), QStringLiteral("-"));
    }

    // A balance line is shown and printed only where the voucher's source read it from the books;
    // the payment report reads none, the account's book no party due.
    void balanceLinesOnlyWhereRead_data()
    {
        // Each row is a voucher built by one source's converter, followed by the three amounts
        // expected on the card and in print.
        QTest::addColumn<FinanceVoucherData>("voucher");
        // Rupees and paise as the thermal receipt writes them; empty where the line is left out.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("outstanding");
        // The payment report reads no balances, so all three lines are left out.
        QTest::newRow("payment report") << fromPaymentReport() << ""
                                        << ""
                                        << "";
        // The account's book gives before and after, 3850.00 and 5084.57, but has no party due, so
        // there is no Outstanding.
        QTest::newRow("cash and bank book") << fromCashBankRow() << "3850.00"
                                            << "5084.57"
                                            << "";
        // The statement gives all three: before 3750.57, after 2516.00, and its due 2516.00 as
        // Outstanding.
        QTest::newRow("party statement") << fromStatementRow() << "3750.57"
                                         << "2516.00"
                                         << "2516.00";
        // The shared voucher carries the server's balances: 1200 before, less the 500 paid, leaves
        // 700 after and 700 outstanding.
        QTest::newRow("entry with the server's balances") << financeVoucher() << "1200.00"
                                                          << "700.00"
                                                          << "700.00";
    }

    void balanceLinesOnlyWhereRead()
    {
        QFETCH(FinanceVoucherData, voucher);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, outstanding);
        // Turns the slip's "3850.00" into the app's currency text, ₹3,850.00, for the card and PDF
        // checks.
        const auto shown = [](const QString &rupees) { return AppFormatters::currency(rupees.toDouble()); };
        // "Label : value"; a narrow roll may wrap the label's last word under the value.
        const auto pdfShows = [](const QString &text, const QString &label, const QString &value) {
            QStringList words = label.split(u' ');
            const QString last = words.takeLast();
            return text.contains(label + QStringLiteral(" : ") + value)
                || (!words.isEmpty() && text.contains(words.join(u' ') + QStringLiteral(" : ") + value + u' ' + last));
        };
        // Each tuple holds the card label, the slip's label prefix, the PDF label and the expected
        // amount. Outstanding is printed as "Outstanding:" on the slip but as "Outstanding Due" in
        // both PDFs.
        const QList<std::tuple<QString, QString, QString, QString>> lines{
            {QStringLiteral("Balance Before"), QStringLiteral("Balance Before:"), QStringLiteral("Balance Before"),
             before},
            {QStringLiteral("Balance After"), QStringLiteral("Balance After:"), QStringLiteral("Balance After"), after},
            {QStringLiteral("Outstanding"), QStringLiteral("Outstanding:"), QStringLiteral("Outstanding Due"),
             outstanding},
        };

        PageHost host;
        FinanceVoucherPreviewScreen *screen = open(host, voucher);
        const QStringList thermal =
            thermalLines(FinanceVoucherThermalBuilder(voucher, PrinterConfig{PaperSize::mm80}, {}, true).build());
        // The 80 mm roll PDF and the boxed A4 PDF, each reduced to plain text with whitespace
        // simplified.
        const QString roll = pdfTextSimplified(FinanceVoucherPdfBuilder(voucher, PaperSize::mm80, {}, true).buildNow());
        const QString boxed = pdfTextSimplified(FinanceVoucherPdfBuilder(voucher, PaperSize::a4, {}, true).buildNow());
        for (const auto &[card, printed, pdf, amount] : lines) {
            // Slip lines that start with the label, such as "Balance Before:".
            const QStringList printedLines = thermal.filter(QRegularExpression(QStringLiteral("^") + printed));
            // An empty amount means the line must be missing from the card, the slip and both
            // PDFs.
            if (amount.isEmpty()) {
                QVERIFY2(!screen->detailLabels().contains(card), qPrintable(card));
                QVERIFY2(printedLines.isEmpty(), qPrintable(printedLines.join(u'\n')));
                QVERIFY2(!roll.contains(pdf), qPrintable(roll));
                QVERIFY2(!boxed.contains(pdf), qPrintable(boxed));
                continue;
            }
            QCOMPARE(screen->detailValue(card), shown(amount));
            QCOMPARE(printedLines.size(), 1);
            // The slip writes the amount after "Rs." with two decimals, for example " Rs.3850.00"
            // at the line's end.
            QVERIFY2(printedLines.first().endsWith(QStringLiteral(" Rs.") + amount), qPrintable(printedLines.first()));
            QVERIFY2(pdfShows(roll, pdf, shown(amount)), qPrintable(roll));
            QVERIFY2(pdfShows(boxed, pdf, shown(amount)), qPrintable(boxed));
        }
    }

    // ---- the preview: who may edit and delete ----

    void modifiable_data()
    {
        // The rows show when Edit and Delete appear in the bar. An Adjust mode, a missing party id
        // or a blank party type shuts both out. A payment needs the Admin role, while receipts and
        // refunds are open to User as well.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("hasParty");
        QTest::addColumn<QString>("partyType");
        QTest::addColumn<bool>("modifiable");
        QTest::newRow("receipt") << "RECEIPT"
                                 << "Cash"
                                 << "Admin" << true << "customer" << true;
        QTest::newRow("due adjustment") << "RECEIPT"
                                        << "Adjust"
                                        << "Admin" << true << "customer" << false;
        QTest::newRow("no party id") << "RECEIPT"
                                     << "Cash"
                                     << "Admin" << false << "customer" << false;
        QTest::newRow("blank party type") << "RECEIPT"
                                          << "Cash"
                                          << "Admin" << true << "  " << false;
        QTest::newRow("payment, admin") << "PAYMENT"
                                        << "Cash"
                                        << "Admin" << true << "creditor" << true;
        QTest::newRow("payment, user") << "PAYMENT"
                                       << "Cash"
                                       << "User" << true << "creditor" << false;
        QTest::newRow("receipt, user") << "RECEIPT"
                                       << "Cash"
                                       << "User" << true << "customer" << true;
        QTest::newRow("refund, user") << "REFUND"
                                      << "Online"
                                      << "User" << true << "customer" << true;
    }

    void modifiable()
    {
        QFETCH(QString, title);
        QFETCH(QString, mode);
        QFETCH(QString, role);
        QFETCH(bool, hasParty);
        QFETCH(QString, partyType);
        QFETCH(bool, modifiable);
        FinanceVoucherData d = financeVoucher();
        d.title = title;
        // The kind is the lower-cased title, so "PAYMENT" rows carry the kind "payment".
        d.kind = title.toLower();
        d.mode = mode;
        d.session.role = role;
        d.partyType = partyType;
        if (!hasParty)
            d.partyId.reset();
        PageHost host;
        FinanceVoucherPreviewScreen *screen = open(host, d);
        QStringList labels;
        // Collects the bar's button texts in their order; Edit and Delete, when present, come
        // after the four print and share buttons.
        for (QPushButton *b : screen->barButtons())
            labels << b->text();
        QStringList expected{"Print", "PDF", "Image", "WhatsApp"};
        if (modifiable)
            expected << "Edit"
                     << "Delete";
        QCOMPARE(labels, expected);
        // The menu always lists both entries; they do nothing for a voucher that may not change.
        QVERIFY(screen->menuEditAction()->isEnabled() && screen->menuDeleteAction()->isEnabled());
        // Triggering Edit opens a sheet only for a voucher that may change.
        screen->menuEditAction()->trigger();
        QCOMPARE(BottomSheet::current(screen) != nullptr, modifiable);
        // The sheet is closed and its closing waited for, so the Delete check starts with no sheet
        // in the way.
        if (BottomSheet *sheet = BottomSheet::current(screen))
            sheet->done(0);
        QTRY_VERIFY(!BottomSheet::current(screen));
        screen->menuDeleteAction()->trigger();
        // Likewise, Delete asks for confirmation only when the voucher may change; otherwise
        // nothing opens.
        QCOMPARE(OverlayDialog::current(screen) != nullptr, modifiable);
    }

    // ---- the preview: edit ----

    void editSendsUpdate()
    {
        // The server answers the update for voucher 77 with success; the test then checks the
        // exact request and what the screen shows after it.
        m_server->onJson("PUT", "/api/pos/payments/77", Json{{"id", 77}, {"message", "Updated"}});
        PageHost host;
        FinanceVoucherPreviewScreen *screen = open(host, upiVoucher());
        // The PDF is built before the edit so that it can be compared with the one built after.
        const QByteArray before = syncWait(screen->state()->buildPdf());
        screen->edit();
        BottomSheet *sheet = BottomSheet::current(screen);
        QVERIFY(sheet);
        // The amount field opens with two decimals, and the voucher's UPI mode is offered as the
        // checked Online button.
        QCOMPARE(amountInput(sheet)->text(), QStringLiteral("500.00"));
        QVERIFY(sheet->findChild<QPushButton *>(QStringLiteral("Online"))->isChecked());
        QCOMPARE(sheet->findChild<QPushButton *>(QStringLiteral("Voucher Date"))->text(),
                 QStringLiteral("17 Mar 2026"));
        amountInput(sheet)->setText(QStringLiteral("750"));
        // The narration's surrounding spaces are trimmed before sending, as the body shows "part".
        sheet->findChild<QPlainTextEdit *>(QStringLiteral("Narration"))->setPlainText(QStringLiteral(" part "));
        click(sheet->findChild<QPushButton *>(QStringLiteral("Save Changes")));
        QVERIFY(m_server->waitForRequests(QStringLiteral("/api/pos/payments/77")));
        const StubRequest r = m_server->lastTo(QStringLiteral("/api/pos/payments/77"));
        QCOMPARE(r.method, QByteArray("PUT"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        // The body carries the session's company, branch and user, the party, the kind in lower
        // case, Online with bank id 3 kept, the amount as a double, the date with milliseconds and
        // no zone, and the trimmed narration, in this key order.
        QCOMPARE(r.body,
                 QByteArray(R"({"companyId":5,"branchId":2,"userName":"Asha","partyId":14,"partyType":"customer",)"
                            R"("transactionKind":"receipt","mode":"Online","bankId":3,"amount":750.0,)"
                            R"("date":"2026-03-17T10:15:00.000","narration":"part"})"));
        // One change callback after a successful update, so the list behind reloads once.
        QTRY_COMPARE(m_changed, 1);
        QTRY_VERIFY(!screen->state()->isBusy());
        // The screen's data takes the new amount and keeps the account name, since the mode stayed
        // on a bank.
        QCOMPARE(screen->state()->data().amount, 750.0);
        QCOMPARE(screen->state()->data().accountName, QStringLiteral("HDFC Current"));
        QCOMPARE(screen->detailValue(QStringLiteral("Narration")), QStringLiteral("part"));
        // The cached PDF is dropped after the edit, so the next build reflects the new amount.
        QVERIFY(!screen->state()->hasPdf());
        const QByteArray after = syncWait(screen->state()->buildPdf());
        QVERIFY(after != before);
        QVERIFY(pdfTextSimplified(after).contains(QStringLiteral("Paid Amount : ₹750.00")));
        // The balances were read around 500: for 750 they are not known, so none is shown.
        QVERIFY(!pdfTextSimplified(after).contains(QStringLiteral("Balance")));
        QVERIFY(!screen->detailLabels().contains(QStringLiteral("Balance After")));
        QCOMPARE(m_changed, 1);
        // A successful edit leaves the preview on top; only a delete pops it.
        QCOMPARE(host.top(), screen);
    }

    // After an edit of the amount, the card, both PDFs and the slip show the new amount wherever they
    // show the voucher's own: a statement's receipt knows no bill amount apart from it. A bill the
    // entry picked keeps its own amount.
    void editedAmountShownEverywhere_data()
    {
        // Each row gives a voucher, the amount typed in the edit, and the bill amount expected
        // afterwards.
        QTest::addColumn<FinanceVoucherData>("voucher");
        QTest::addColumn<double>("edited");
        QTest::addColumn<double>("billAmount");
        PartyStatementRow row;
        row.id = 77;
        row.date = financeDate();
        row.rowType = QStringLiteral("payment");
        row.title = QStringLiteral("Receipt");
        row.voucherNo = QStringLiteral("R-1032");
        row.referenceNo = QStringLiteral("S-1030");
        // A statement receipt of 5000: its bill amount is its own amount, so editing to 4000 must
        // show 4000 as the bill amount as well.
        row.credit = 5000;
        row.amount = -5000;
        row.balance = 8322;
        row.dueAmount = 8322;
        row.mode = QStringLiteral("Cash");
        QTest::newRow("statement receipt of 5,000 to 4,000")
            << financeVoucherDataFromStatementRow(financeSession(), row, 14, QStringLiteral("Asha Traders"),
                                                  QStringLiteral("Customer"))
            << 4000.0 << 4000.0;
        FinanceVoucherData entry = financeVoucher();
        entry.id = 77;
        // A voucher against a bill due of 1,200 keeps the bill's 1200 when the paid amount is
        // edited to 400.
        QTest::newRow("entry against a bill due of 1,200") << entry << 400.0 << 1200.0;
    }

    void editedAmountShownEverywhere()
    {
        QFETCH(FinanceVoucherData, voucher);
        QFETCH(double, edited);
        QFETCH(double, billAmount);
        m_server->onJson("PUT", "/api/pos/payments/77", Json{{"id", 77}});
        PageHost host;
        FinanceVoucherPreviewScreen *screen = open(host, voucher);
        // ReceiptBuilder::amount writes the edited number as the slip does, with two decimals, and
        // the field accepts that text.
        QVERIFY(editAndSave(screen, ReceiptBuilder::amount(edited), QString()));
        QTRY_COMPARE(m_changed, 1);
        QTRY_VERIFY(!screen->state()->isBusy());

        // The old amount in currency text; after the edit no label, PDF or slip line may still
        // show it.
        const QString was = AppFormatters::currency(voucher.amount);
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("voucherAmount"))->text(), AppFormatters::currency(edited));
        QCOMPARE(screen->detailValue(QStringLiteral("Bill Amount")), AppFormatters::currency(billAmount));
        // Every label on the screen is checked, not just the amount, so a stale copy anywhere
        // fails the test and is named by its object name.
        for (const QLabel *l : screen->findChildren<QLabel *>())
            QVERIFY2(!l->text().contains(was), qPrintable(l->objectName() + u' ' + l->text()));

        // The PDFs and the slip are built from the screen's edited data, not from the voucher the
        // test started with.
        const FinanceVoucherData &d = screen->state()->data();
        const QString roll = pdfTextSimplified(FinanceVoucherPdfBuilder(d, PaperSize::mm80, {}, true).buildNow());
        QVERIFY2(roll.contains(QStringLiteral("Bill Amount : ") + AppFormatters::currency(billAmount)),
                 qPrintable(roll));
        QVERIFY2(!roll.contains(was), qPrintable(roll));
        const QString boxed = pdfTextSimplified(FinanceVoucherPdfBuilder(d, PaperSize::a4, {}, true).buildNow());
        // The A4 PDF shows the bill amount followed by the paid amount, for example "₹1,200.00
        // ₹400.00".
        QVERIFY2(boxed.contains(AppFormatters::currency(billAmount) + u' ' + AppFormatters::currency(edited)),
                 qPrintable(boxed));
        QVERIFY2(!boxed.contains(was), qPrintable(boxed));
        const QStringList slip =
            thermalLines(FinanceVoucherThermalBuilder(d, PrinterConfig{PaperSize::mm80}, {}, true).build());
        // Needs a slip line that starts with "Bill Amount:" and ends with "Rs." plus the bill
        // amount. The amount is escaped because its dot would otherwise match any character.
        QVERIFY2(!slip.filter(QRegularExpression(QStringLiteral("^Bill Amount:.*Rs\\.")
                                                 + QRegularExpression::escape(ReceiptBuilder::amount(billAmount))
                                                 + u'$'))
                      .isEmpty(),
                 qPrintable(slip.join(u'\n')));
        // No slip line may contain "Rs." followed by the old amount.
        QVERIFY2(slip.filter(QStringLiteral("Rs.") + ReceiptBuilder::amount(voucher.amount)).isEmpty(),
                 qPrintable(slip.join(u'\n')));
    }

    // An edit that moves the voucher's money, account or day leaves the balances read before it
    // behind; a narration or a time of day keeps them.
    void editedCopyBalances_data()
    {
        // Balances are kept only when the money, the account and the calendar day are unchanged.
        // UPI offered as Online counts as the same account, and a later time on the same day keeps
        // them. 500.01 instead of 500, Cash instead of the bank, or the next day drops all three.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("amount");
        QTest::addColumn<DateTime>("date");
        QTest::addColumn<bool>("kept");
        const DateTime sameDayLater(QDateTime(QDate(2026, 3, 17), QTime(18, 0)));
        QTest::newRow("narration only, UPI offered as Online") << "Online" << 500.0 << financeDate() << true;
        QTest::newRow("time of day only") << "Online" << 500.0 << sameDayLater << true;
        QTest::newRow("amount") << "Online" << 500.01 << financeDate() << false;
        QTest::newRow("account to cash") << "Cash" << 500.0 << financeDate() << false;
        QTest::newRow("day") << "Online" << 500.0 << DateTime(QDateTime(QDate(2026, 3, 18), QTime(10, 15))) << false;
    }

    void editedCopyBalances()
    {
        QFETCH(QString, mode);
        QFETCH(double, amount);
        QFETCH(DateTime, date);
        QFETCH(bool, kept);
        const FinanceVoucherData d = upiVoucher();
        // editedCopy is called as a static function on the UPI voucher, with no screen or server;
        // the narration "new" is changed in every row.
        const FinanceVoucherData copy =
            FinanceVoucherPreviewScreenState::editedCopy(d, date, mode, amount, QStringLiteral("new"));
        // Each balance is either the original value or nullopt, never a recomputed one.
        QCOMPARE(copy.balanceBefore, kept ? d.balanceBefore : std::nullopt);
        QCOMPARE(copy.balanceAfter, kept ? d.balanceAfter : std::nullopt);
        QCOMPARE(copy.outstandingAfter, kept ? d.outstandingAfter : std::nullopt);
    }

    void editToCash()
    {
        // Switching to Cash with the same amount and an empty narration still sends an update.
        m_server->onJson("PUT", "/api/pos/payments/77", Json{{"id", 77}});
        PageHost host;
        FinanceVoucherPreviewScreen *screen = open(host, upiVoucher());
        QVERIFY(editAndSave(screen, QStringLiteral("500"), QStringLiteral(""), QStringLiteral("Cash")));
        QVERIFY(m_server->waitForRequests(QStringLiteral("/api/pos/payments/77")));
        const Json body = FakePosServer::bodyJson(m_server->lastTo(QStringLiteral("/api/pos/payments/77")));
        QCOMPARE(QString::fromStdString(body["mode"].get<std::string>()), QStringLiteral("Cash"));
        // Cash goes out with a null bank id, and afterwards the screen's data has no account name
        // and no bank id.
        QVERIFY(body["bankId"].is_null());
        QTRY_COMPARE(m_changed, 1);
        QCOMPARE(screen->state()->data().accountName, QString());
        QVERIFY(!screen->state()->data().bankId);
        QCOMPARE(screen->detailValue(QStringLiteral("Mode")), QStringLiteral("Cash"));
    }

    // A picked day replaces the voucher's day and keeps its time; Cancel keeps the day.
    void editDate()
    {
        m_server->onJson("PUT", "/api/pos/payments/77", Json{{"id", 77}});
        PageHost host;
        FinanceVoucherPreviewScreen *screen = open(host, upiVoucher());
        screen->edit();
        // The menu's Edit is triggered while the sheet is open, so the sheet found below must
        // still be the first one.
        screen->menuEditAction()->trigger(); // a second sheet does not open
        BottomSheet *sheet = BottomSheet::current(screen);
        QVERIFY(sheet);
        auto *dateButton = sheet->findChild<QPushButton *>(QStringLiteral("Voucher Date"));
        // The first round picks 1 March and cancels; the second picks 20 March and confirms. Only
        // the second may change the date button.
        for (int answer : {0, 1}) {
            click(dateButton);
            OverlayDialog *dialog = OverlayDialog::current(screen);
            QVERIFY(dialog);
            auto *calendar = dialog->findChild<QCalendarWidget *>();
            // The calendar allows dates from 1 January 2020 to 1 January 2100.
            QCOMPARE(calendar->minimumDate(), QDate(2020, 1, 1));
            QCOMPARE(calendar->maximumDate(), QDate(2100, 1, 1));
            calendar->setSelectedDate(answer ? QDate(2026, 3, 20) : QDate(2026, 3, 1));
            click(dialog->findChild<QPushButton *>(answer ? QStringLiteral("OK") : QStringLiteral("Cancel")));
            QTRY_VERIFY(!OverlayDialog::current(screen));
        }
        QCOMPARE(dateButton->text(), QStringLiteral("20 Mar 2026"));
        click(sheet->findChild<QPushButton *>(QStringLiteral("Save Changes")));
        QVERIFY(m_server->waitForRequests(QStringLiteral("/api/pos/payments/77")));
        // Exactly one PUT, so the two date rounds sent nothing by themselves.
        QCOMPARE(m_server->countTo(QStringLiteral("/api/pos/payments/77")), 1);
        const Json body = FakePosServer::bodyJson(m_server->lastTo(QStringLiteral("/api/pos/payments/77")));
        // The picked day keeps the voucher's time: 20 March at 10:15, sent with milliseconds.
        QCOMPARE(QString::fromStdString(body["date"].get<std::string>()), QStringLiteral("2026-03-20T10:15:00.000"));
        QTRY_COMPARE(screen->detailValue(QStringLiteral("Date")), QStringLiteral("20 Mar 2026"));
    }

    void editKinds_data()
    {
        // The kind the voucher carries goes out, whatever its title says.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("kind");
        QTest::newRow("payment") << "PAYMENT"
                                 << "payment";
        QTest::newRow("refund") << "REFUND"
                                << "refund";
        QTest::newRow("cash collection") << "CASH COLLECT"
                                         << "receipt";
        QTest::newRow("receipt") << "RECEIPT"
                                 << "receipt";
        QTest::newRow("a receipt whose title names a payment") << "PAYMENT RECEIVED"
                                                               << "receipt";
        QTest::newRow("a payment whose title names a refund") << "REFUND PAYOUT"
                                                              << "payment";
    }

    // Each voucher is saved with amount 10 and narration "x", and the sent transactionKind must
    // equal the kind column, not anything read from the title.
    void editKinds()
    {
        QFETCH(QString, title);
        QFETCH(QString, kind);
        m_server->onJson("PUT", "/api/pos/payments/77", Json{{"id", 77}});
        FinanceVoucherData d = upiVoucher();
        d.title = title;
        d.kind = kind;
        PageHost host;
        FinanceVoucherPreviewScreen *screen = open(host, d);
        QVERIFY(editAndSave(screen, QStringLiteral("10"), QStringLiteral("x")));
        QVERIFY(m_server->waitForRequests(QStringLiteral("/api/pos/payments/77")));
        const Json body = FakePosServer::bodyJson(m_server->lastTo(QStringLiteral("/api/pos/payments/77")));
        QCOMPARE(QString::fromStdString(body["transactionKind"].get<std::string>()), kind);
    }

    // The amount takes paise, up to ₹99,99,99,999.99; anything else is refused at the field in
    // words, and the sheet stays open with nothing sent.
    void editRefusesBadAmounts_data()
    {
        // Columns: the typed text and the error the amount field must show.
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        const QString notNumber = QStringLiteral("Amount: type a number, like 1200, 1,200 or 1,20,000.");
        const QString paise = QStringLiteral("Amount takes rupees and paise: at most 2 decimals.");
        // Zero and empty both read "Enter amount"; sixteen zeros are still zero and read the same.
        QTest::newRow("zero") << "0"
                              << "Enter amount";
        QTest::newRow("negative") << "-5"
                                  << "Amount cannot be below 0.";
        QTest::newRow("not a number") << "abc" << notNumber;
        QTest::newRow("empty") << ""
                               << "Enter amount";
        // A 13-digit number, such as one typed by a scanner, is far above the cap of
        // 99,99,99,999.99, which is 999,999,999.99.
        QTest::newRow("a scanned code") << "8901234500059"
                                        << "Amount can be at most ₹99,99,99,999.99.";
        // Exponent notation is not taken as a number.
        QTest::newRow("1e15") << "1e15" << notNumber;
        // A key held down, or a long number pasted.
        const QString tooLarge = QStringLiteral("Amount can be at most ₹99,99,99,999.99.");
        QTest::newRow("sixteen 0s") << QString(16, u'0') << "Enter amount";
        QTest::newRow("sixteen 9s") << QString(16, u'9') << tooLarge;
        // Rows named "14 digits" to "16 digits", each the first digits of 1234567890123456 and
        // each over the cap.
        for (const int digits : {14, 15, 16})
            QTest::addRow("%d digits", digits) << QStringLiteral("1234567890123456").left(digits) << tooLarge;
        QTest::newRow("40 digits pasted") << QString(40, u'7') << tooLarge;
        // 99999999.999 is under the cap but has three decimals, so the decimals rule reports it.
        QTest::newRow("99999999.999") << "99999999.999" << paise;
        QTest::newRow("0.001") << "0.001" << paise;
        QTest::newRow("125.999") << "125.999" << paise;
    }

    void editRefusesBadAmounts()
    {
        QFETCH(QString, amount);
        QFETCH(QString, message);
        PageHost host;
        FinanceVoucherPreviewScreen *screen = open(host, upiVoucher());
        BottomSheet *sheet = editAndSave(screen, amount, QStringLiteral("x"));
        QVERIFY(sheet);
        // The error is read from the TextField, as the text shown at the field.
        QCOMPARE(sheet->findChild<TextField *>()->error(), message);
        // Waits until the client is idle, so that any request the refused save might have sent
        // would already be logged.
        QVERIFY(waitForClientIdle());
        QCOMPARE(BottomSheet::current(screen), sheet); // still open
        // No request of any kind reached the server, and the change callback never ran.
        QVERIFY(m_server->requests().isEmpty());
        QCOMPARE(m_changed, 0);
    }

    // What the field takes goes to the server as it shows: a pasted sign and Indian grouping.
    void editTakesAPastedAmount()
    {
        // A rupee sign, a space and Indian grouping are stripped: "₹ 1,23,456.50" goes out as
        // 123456.5.
        m_server->onJson("PUT", "/api/pos/payments/77", Json{{"id", 77}, {"message", "Updated"}});
        PageHost host;
        FinanceVoucherPreviewScreen *screen = open(host, upiVoucher());
        QVERIFY(editAndSave(screen, QString::fromUtf8("₹ 1,23,456.50"), QStringLiteral("x")));
        QVERIFY(m_server->waitForRequests(QStringLiteral("/api/pos/payments/77")));
        const Json body = FakePosServer::bodyJson(m_server->lastTo(QStringLiteral("/api/pos/payments/77")));
        QCOMPARE(body["amount"], Json(123456.5));
    }

    void editFailureKeepsValues()
    {
        // The server refuses with 400 and its own message, which must appear after the "Edit
        // failed: " prefix.
        m_server->onJson("PUT", "/api/pos/payments/77", Json{{"message", "Amount exceeds the bill"}}, 400);
        PageHost host;
        FinanceVoucherPreviewScreen *screen = open(host, upiVoucher());
        QVERIFY(editAndSave(screen, QStringLiteral("750"), QStringLiteral("x")));
        QTRY_VERIFY(snackText(screen).startsWith(QStringLiteral("Edit failed: ")));
        QVERIFY(snackText(screen).contains(QStringLiteral("Amount exceeds the bill")));
        QCOMPARE(SnackBar::current(screen)->style(), SnackBar::Error);
        QTRY_VERIFY(!screen->state()->isBusy());
        // A refused update leaves the screen's data as it was: amount 500 and the old narration.
        QCOMPARE(screen->state()->data().amount, 500.0);
        QCOMPARE(screen->detailValue(QStringLiteral("Narration")), QStringLiteral("first part"));
        // No change callback after a refusal, since the books did not change.
        QCOMPARE(m_changed, 0);
        // Edit is enabled again after the failure.
        QVERIFY(screen->barButton(QStringLiteral("Edit"))->isEnabled());
    }

    // The edit went out and no reply came: the voucher may be changed, so the text says where to
    // look, and the preview keeps what it showed.
    void editWithALostReplySaysWhereToLook()
    {
        // The server drops the connection instead of answering the update.
        StubReply drop;
        drop.dropConnection = true;
        m_server->on("PUT", "/api/pos/payments/77", drop);
        PageHost host;
        FinanceVoucherPreviewScreen *screen = open(host, upiVoucher());
        QVERIFY(editAndSave(screen, QStringLiteral("750"), QStringLiteral("x")));
        QTRY_COMPARE(snackText(screen),
                     QStringLiteral("The server did not answer. The voucher may have been saved: "
                                    "check the payment report before saving again."));
        QTRY_VERIFY(!screen->state()->isBusy());
        // Exactly one PUT: a lost reply is not retried, since the voucher may already be saved.
        QCOMPARE(m_server->countTo(QStringLiteral("/api/pos/payments/77"), "PUT"), 1);
        // The screen keeps the old amount, because the outcome is unknown.
        QCOMPARE(screen->state()->data().amount, 500.0);
        QVERIFY(screen->barButton(QStringLiteral("Edit"))->isEnabled());
        // The list behind reads the books again, as after an edit.
        QCOMPARE(m_changed, 1);
    }

    // The edit sheet holds while its update runs and stays, with what was typed, when the server
    // refuses the update or its reply is lost, saying why; Save again stores the same edit and
    // closes the sheet on it.
    void editSheetStaysUntilTheEditIsStored_data()
    {
        // Columns: the status of the first update, where 0 means a lost reply, and the snack text
        // expected for it.
        QTest::addColumn<int>("status"); // of the first update; 0: the connection dropped
        QTest::addColumn<QString>("told");
        QTest::newRow("refused (400)") << 400 << "Edit failed: Voucher is locked for the day";
        QTest::newRow("refused (500)") << 500 << "Edit failed: Voucher is locked for the day";
        QTest::newRow("reply lost") << 0
                                    << "The server did not answer. The voucher may have been saved: check the "
                                       "payment report before saving again.";
    }
    void editSheetStaysUntilTheEditIsStored()
    {
        QFETCH(int, status);
        QFETCH(QString, told);
        const QString path = QStringLiteral("/api/pos/payments/77");
        int updates = 0;
        // The handler refuses or loses the first update after kLateReplyMs and answers every later
        // one with success, so the second save stores the edit.
        m_server->onHandler("PUT", path, [&](const StubRequest &) {
            if (++updates > 1)
                return jsonReply(Json{{"id", 77}, {"message", "Updated"}});
            StubReply first =
                status ? jsonReply(Json{{"message", "Voucher is locked for the day"}}, status) : lostReply(0);
            // The delay keeps the first update running long enough for the checks on the held
            // sheet.
            first.delayMs = kLateReplyMs;
            return first;
        });
        PageHost host;
        FinanceVoucherPreviewScreen *screen = open(host, upiVoucher());
        // QPointer because the sheet is deleted after it closes; the checks below then see null
        // instead of a dangling pointer.
        const QPointer<BottomSheet> sheet = editAndSave(screen, QStringLiteral("175"), QStringLiteral("paid in part"));
        QVERIFY(sheet);
        QPointer<QPushButton> save = sheet->findChild<QPushButton *>(QStringLiteral("Save Changes"));
        QVERIFY(save);
        // Once the request is logged, its reply is still delayed, so the sheet is caught
        // mid-update.
        QVERIFY(m_server->waitForRequests(path));
        // While it runs the sheet holds: Escape leaves it open and asks nothing.
        QVERIFY(sheet && sheet->isOpen());
        QVERIFY(!save->isEnabled());
        // Escape goes to the amount field; during the update it neither closes the sheet nor asks
        // to discard changes.
        QTest::keyClick(amountInput(sheet), Qt::Key_Escape);
        QVERIFY(sheet->isOpen());
        QVERIFY(!OverlayDialog::current(screen));

        QTRY_COMPARE(snackText(screen), told);
        QTRY_VERIFY(save->isEnabled());
        QVERIFY(sheet && sheet->isOpen());
        // After the failure, the typed amount and narration are still in the sheet, ready to be
        // saved again.
        QCOMPARE(amountInput(sheet)->text(), QStringLiteral("175"));
        QCOMPARE(sheet->findChild<QPlainTextEdit *>(QStringLiteral("Narration"))->toPlainText(),
                 QStringLiteral("paid in part"));
        // The screen's data does not change until an update succeeds.
        QCOMPARE(screen->state()->data().amount, 500.0);

        click(save);
        // The sheet counts as gone if it was deleted or is no longer open.
        QTRY_VERIFY(!sheet || !sheet->isOpen());
        QVERIFY(waitForClientIdle());
        QCOMPARE(updates, 2);
        const QList<StubRequest> sent = m_server->requestsTo(path, "PUT");
        // The two PUT bodies are identical, so the retry sent the same edit.
        QCOMPARE(sent.constFirst().body, sent.constLast().body);
        QCOMPARE(FakePosServer::bodyJson(sent.constLast())["amount"], Json(175.0));
        QCOMPARE(screen->state()->data().amount, 175.0);
        QCOMPARE(screen->detailValue(QStringLiteral("Narration")), QStringLiteral("paid in part"));
    }

    // ---- the preview: delete ----

    void deleteCancelled()
    {
        // Cancelling the confirmation sends nothing and leaves the preview on top.
        PageHost host;
        FinanceVoucherPreviewScreen *screen = open(host, upiVoucher());
        click(screen->barButton(QStringLiteral("Delete")));
        OverlayDialog *dialog = OverlayDialog::current(screen);
        QVERIFY(dialog);
        // The title is "Delete " plus the voucher's title and "?", and one label names the voucher
        // number.
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Delete RECEIPT?"));
        const QList<QLabel *> texts = dialog->findChildren<QLabel *>();
        QVERIFY(std::any_of(texts.begin(), texts.end(), [](QLabel *l) {
            return l->text() == QStringLiteral("Voucher RV/2026/000077 will be deleted.");
        }));
        click(dialog->findChild<QPushButton *>(QStringLiteral("Cancel")));
        QTRY_VERIFY(!OverlayDialog::current(screen));
        // Waits for idle before checking that no request was sent.
        QVERIFY(waitForClientIdle());
        QVERIFY(m_server->requests().isEmpty());
        QCOMPARE(host.top(), screen);
    }

    void deleteConfirmed()
    {
        // The server answers the delete for voucher 77 with success.
        m_server->onJson("DELETE", "/api/pos/payments/77", Json{{"message", "Deleted"}});
        PageHost host;
        // A plain widget is pushed first, so a successful delete must pop back to it.
        QWidget *below = host.push(new QWidget);
        // QPointer because the screen is destroyed when it is popped after the delete.
        QPointer<FinanceVoucherPreviewScreen> screen = open(host, upiVoucher());
        screen->menuDeleteAction()->trigger();
        OverlayDialog *dialog = OverlayDialog::current(screen);
        QVERIFY(dialog);
        click(dialog->findChild<QPushButton *>(QStringLiteral("Delete")));
        QVERIFY(m_server->waitForRequests(QStringLiteral("/api/pos/payments/77")));
        const StubRequest r = m_server->lastTo(QStringLiteral("/api/pos/payments/77"));
        QCOMPARE(r.method, QByteArray("DELETE"));
        // The delete carries the session's company and branch as query parameters.
        QCOMPARE(r.query, QStringLiteral("companyId=5&branchId=2"));
        QTRY_COMPARE(m_changed, 1);
        // After the change callback runs, the preview is popped and the widget below is on top.
        QTRY_COMPARE(host.top(), below);
    }

    // A refused delete is told as failed. One whose outcome is open (the server answers by sending
    // it on to another address, as a server that adds a trailing slash does; the connection drops;
    // a gateway answers an empty 502) is not told as done, nor as failed: it may have been done, so
    // the text says where to look, and the list behind reads the books again. The preview stays
    // either way, and the redirect is not followed.
    void deleteFailureStays_data()
    {
        // Columns: the reply status, its body, a Location header, the expected snack and the
        // expected number of change callbacks.
        QTest::addColumn<int>("status"); // 0: the connection dropped after the request
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("changed");
        const QString mayBeDeleted = QStringLiteral("The server did not answer. The voucher may have been deleted: "
                                                    "check the payment report before deleting it again.");
        // A 409 with a message is a clear refusal: the snack says it failed, and the list is not
        // reloaded.
        QTest::newRow("refused") << 409 << QByteArray(R"({"message":"Voucher is locked"})") << QByteArray()
                                 << "Delete failed: Voucher is locked" << 0;
        // A 302 or 307 to the path with a trailing slash is not followed. Because the outcome is
        // unknown, the list reloads once and the snack says where to look.
        QTest::newRow("redirected") << 302 << QByteArray() << QByteArray("/api/pos/payments/77/") << mayBeDeleted << 1;
        QTest::newRow("redirected, 307") << 307 << QByteArray() << QByteArray("/api/pos/payments/77/") << mayBeDeleted
                                         << 1;
        // A dropped connection and an empty 502 are handled like the redirect.
        QTest::newRow("dropped connection") << 0 << QByteArray() << QByteArray() << mayBeDeleted << 1;
        QTest::newRow("empty 502") << 502 << QByteArray() << QByteArray() << mayBeDeleted << 1;
    }
    void deleteFailureStays()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, location);
        QFETCH(QString, shown);
        QFETCH(int, changed);
        // Status, content type, body and a fourth field of 0, with the connection dropped for
        // status 0.
        StubReply reply{status, "application/json", body, 0};
        reply.dropConnection = status == 0;
        reply.location = location;
        m_server->on("DELETE", "/api/pos/payments/77", reply);
        // The trailing-slash path answers both GET and DELETE with success, so a followed redirect
        // would be logged there; the last check expects none.
        for (const char *method : {"GET", "DELETE"})
            m_server->onJson(method, "/api/pos/payments/77/", Json{{"message", "Deleted"}});
        PageHost host;
        FinanceVoucherPreviewScreen *screen = open(host, upiVoucher());
        // Opens the confirmation directly, without the bar or the menu, then confirms it.
        screen->confirmDelete();
        click(OverlayDialog::current(screen)->findChild<QPushButton *>(QStringLiteral("Delete")));
        QTRY_COMPARE(snackText(screen), shown);
        QTRY_VERIFY(!screen->state()->isBusy());
        // Whatever the outcome, the preview stays on top.
        QCOMPARE(host.top(), screen);
        QCOMPARE(m_changed, changed);
        QVERIFY(waitForClientIdle());
        // Exactly one DELETE to the voucher's path: no retry and no follow-up request.
        QCOMPARE(m_server->countTo(QStringLiteral("/api/pos/payments/77"), "DELETE"), 1);
        QCOMPARE(m_server->countTo(QStringLiteral("/api/pos/payments/77/")), 0);
    }

    // "More actions" shows its icon alone, without the style's menu arrow, and opens Edit and
    // Delete from the mouse and from the keyboard.
    void moreActionsMenu_data()
    {
        // One row per way of opening the menu: a mouse click, Space, Enter and Alt+Down.
        QTest::addColumn<QString>("how");
        for (const char *how : {"click", "space", "enter", "alt+down"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }
    void moreActionsMenu()
    {
        QFETCH(QString, how);
        // Saves the app font and palette, because installing the light theme changes app-wide
        // state that later tests would inherit.
        const QFont font = QGuiApplication::font();
        const QPalette palette = QGuiApplication::palette();
        AppTheme::light().install();
        PageHost host;
        FinanceVoucherPreviewScreen *screen = open(host, upiVoucher());
        auto *more = screen->findChild<QToolButton *>(QStringLiteral("More actions"));
        QVERIFY(more);
        QCOMPARE(more->accessibleName(), QStringLiteral("More actions"));
        // Both results are taken while the theme is installed, and the checks wait until after it
        // is undone.
        const bool plain = menubutton::drawsNoMenuArrow(more);
        const QStringList entries = menubutton::entriesOpenedBy(more, how);
        // Style sheet, font and palette are restored before any QVERIFY, since a failing check
        // returns at once and would skip the restore.
        qApp->setStyleSheet(QString());
        QGuiApplication::setFont(font);
        QGuiApplication::setPalette(palette);
        QVERIFY(plain);
        QCOMPARE(entries, (QStringList{"Edit", "Delete"}));
    }

    // Every control a user acts on is named for screen readers and tests.
    void controlsNamed()
    {
        // Only buttons visible in the screen count. Each must have both an accessible name and an
        // object name, and a failure prints the one that is set to identify the button.
        PageHost host;
        FinanceVoucherPreviewScreen *screen = open(host, upiVoucher());
        for (QAbstractButton *b : screen->findChildren<QAbstractButton *>()) {
            if (!b->isVisibleTo(screen))
                continue;
            QVERIFY2(!b->accessibleName().isEmpty(), qPrintable(b->objectName()));
            QVERIFY2(!b->objectName().isEmpty(), qPrintable(b->accessibleName()));
        }
    }
};

// Creates the QApplication that the widget tests need and runs every private slot. The moc include
// is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFinanceVoucher)
#include "tst_finance_voucher.moc"
