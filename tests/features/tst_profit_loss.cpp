/*
 * Qt Test suite that drives the profit and loss report screen in bill-wise and item-wise modes
 * against a fake POS server and fake platform services. It checks the query string each filter
 * change sends, what the tiles, rows, empty state and error view show, and what the CSV, PDF,
 * share and print exports produce. Each screen test builds a Fixture, which registers standing
 * JSON replies for both endpoints before open() builds the screen with a fixed clock and waits for
 * the first load. Tests then click widgets found by object name and wait on the server's
 * cumulative request count and then on the state's loading flag. A few tests call static helpers
 * such as cardOf and billCsv without any screen.
 */
#include "client_idle.h"
#include "accessibility_check.h"
#include "core/base/money.h"
#include "core/theme/app_theme.h"
#include "core/theme/tone.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "features/profit_loss/profit_loss_export.h"
#include "features/profit_loss/profit_loss_report_screen.h"
#include "pdf_text.h"
#include "shared/reports/date_pickers.h"
#include "shared/reports/report_list_view.h"
#include "shared/reports/report_sheet.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/error_view.h"
#include "shared/widgets/snack_bar.h"
#include "report_fixtures.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QtTest>

namespace {

using reportfixtures::profit::billRow;

// Fixture::path picks one of these two by the screen's mode, so request counts and the last query
// follow whichever report is open.
const QString kBill = QStringLiteral("/api/pos/profit-loss/bill-wise");
const QString kItem = QStringLiteral("/api/pos/profit-loss/item-wise");
// 15 March 2025: the default period is 1 to 15 March.
const QDateTime kNow(QDate(2025, 3, 15), QTime(11, 0));

// Company and branch ids of 1 are what appear as companyId=1&branchId=1 at the head of every
// expected query.
Session plSession()
{
    Session s;
    s.companyId = 1;
    s.branchId = 1;
    s.companyName = QStringLiteral("Vale Traders");
    s.accessToken = QStringLiteral("token");
    return s;
}

// The totals stay fixed whatever items are passed, so tests that need matching totals overwrite
// them. Party order matters: row 0 is Ravi Sons (id 2) and row 1 is Asha Traders (id 3), which is
// why picking list item 1 expects partyId=3.
Json billReply(const Json &items = Json::array({billRow()}))
{
    return Json{{"items", items},
                {"totalSales", 1500.0},
                {"totalCost", 1200.0},
                {"totalProfit", 289.5},
                {"totalLoss", 0.0},
                {"parties",
                 Json::array({Json{{"id", 2}, {"name", "Ravi Sons"}}, Json{{"id", 3}, {"name", "Asha Traders"}}})}};
}

// The net value feeds both the row's profitLoss and netProfitLoss, so a negative net turns the
// whole report into a loss. Products Mouse (id 9) and Keyboard (id 10) let a search for "MOU" hide
// only Keyboard, and picking row 0 sends productId=9.
Json itemReply(double net = 289.5)
{
    Json row{{"date", "2025-03-05T10:00:00"},
             {"billNo", "S-1"},
             {"partyName", "Ravi Sons"},
             {"itemName", "Mouse"},
             {"qty", 2.0},
             {"saleRate", 750.0},
             {"costRate", 600.0},
             {"itemDiscount", 0.0},
             {"billDiscountShare", 10.0},
             {"lessShare", 0.5},
             {"finalSale", 1489.5},
             {"finalCost", 1200.0},
             {"profitLoss", net},
             {"profitPercent", 12.5}};
    return Json{{"items", Json::array({row})},
                {"totalQty", 2.0},
                {"totalFinalSale", 1489.5},
                {"totalCost", 1200.0},
                {"netProfitLoss", net},
                {"parties", Json::array({Json{{"id", 2}, {"name", "Ravi Sons"}}})},
                {"products",
                 Json::array({Json{{"id", 9}, {"name", "Mouse"}}, Json{{"id", 10}, {"name", "Keyboard"}}})}};
}

// Holds one screen under test with its fake server and platform; the fakes must outlive the
// screen, which member order ensures since screen is destroyed first.
struct Fixture
{
    FakePosServer server;
    FakePlatform fakes;
    std::unique_ptr<ProfitLossReportScreen> screen;

    // Standing replies answer every request to a path; tests replace them with onJson before
    // open(), or queue one-off replies with enqueue, which are served ahead of the standing reply.
    Fixture()
    {
        server.onJson("GET", kBill, billReply());
        server.onJson("GET", kItem, itemReply());
    }
    void open(ProfitLossReportMode mode = ProfitLossReportMode::bill)
    {
        // The clock lambda pins "now" to kNow, so the default period is always 1 to 15 March 2025
        // whatever the real date.
        screen = std::make_unique<ProfitLossReportScreen>(PosApi(server.baseUrl()), plSession(), mode, fakes.platform(),
                                                          [] { return kNow; });
        screen->resize(900, 900);
        screen->show();
        // Waiting here means every test starts with exactly one request already counted and no
        // load in flight.
        QTRY_VERIFY(!state()->isLoading());
    }
    ProfitLossReportScreenState *state() const { return screen->state(); }
    QString path() const { return state()->isBill() ? kBill : kItem; }
    // The count includes the first load, so after open() it is 1 and each later reload adds one.
    int requests() const { return server.countTo(path()); }
    QString lastQuery() const { return server.lastTo(path()).query; }
    // Finds the first button with this object name; the QVERIFY2 message names the missing button.
    void click(const QString &name) const
    {
        auto *b = screen->findChild<QAbstractButton *>(name);
        QVERIFY2(b, qPrintable(name));
        b->click();
    }
    QString value(const QString &name) const
    {
        auto *l = screen->findChild<QLabel *>(name);
        return l ? l->text() : QStringLiteral("<none>");
    }
    QColor valueColor(const QString &name) const
    {
        return screen->findChild<QLabel *>(name)->palette().color(QPalette::WindowText);
    }
    ReportSheet *sheet() const
    {
        // The bottom sheet opens asynchronously, so this polls until one is current and holds a
        // ReportSheet; the assignment inside the lambda makes it truthy once found, and it returns
        // null after kTestWaitMs.
        ReportSheet *s = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                BottomSheet *b = BottomSheet::current(screen.get());
                return (s = b ? qobject_cast<ReportSheet *>(b->content()) : nullptr);
            },
            kTestWaitMs);
        return s;
    }
    // Both waits are needed: the request count shows the reload was sent, and the loading flag
    // shows its reply has been applied before the test reads the screen.
    void waitIdle(int count)
    {
        QVERIFY(server.waitForRequests(path(), count));
        QTRY_VERIFY(!state()->isLoading());
    }
};

} // namespace

class TestProfitLoss : public QObject
{
    Q_OBJECT

private slots:
    // ---- requests ----
    void billRequest()
    {
        Fixture t;
        t.open();
        // The default period runs from the first of kNow's month to kNow's date with status=all,
        // and bill mode sends no billNo key and shows no Bill No field.
        QCOMPARE(t.lastQuery(), QStringLiteral("companyId=1&branchId=1&from=2025-03-01&to=2025-03-15&status=all"));
        QVERIFY(!t.screen->findChild<QLineEdit *>(QStringLiteral("Bill No")));
        QVERIFY_ACCESSIBLE(t.screen.get());
    }

    void itemFiltersGoWithTheRequest()
    {
        Fixture t;
        t.open(ProfitLossReportMode::item);
        // Item mode sends billNo as a bare key with no '=' while the field is empty.
        QCOMPARE(t.lastQuery(),
                 QStringLiteral("companyId=1&branchId=1&from=2025-03-01&to=2025-03-15&billNo&status=all"));
        QVERIFY_ACCESSIBLE(t.screen.get());

        t.click(QStringLiteral("Party"));
        ReportSheet *parties = t.sheet();
        QVERIFY(parties);
        auto *list = parties->findChild<QListWidget *>(QStringLiteral("lookupList"));
        // Emitting itemClicked stands in for a tap, and each pick reloads, which is why the totals
        // go to 2 and then 3.
        emit list->itemClicked(list->item(0));
        t.waitIdle(2);
        t.click(QStringLiteral("Item"));
        ReportSheet *items = t.sheet();
        auto *products = items->findChild<QListWidget *>(QStringLiteral("lookupList"));
        // The sheet's search narrows the list as the user types.
        QTest::keyClicks(items->findChild<QLineEdit *>(QStringLiteral("Search...")), QStringLiteral("MOU"));
        // The search matches case-insensitively here: "MOU" keeps Mouse visible and hides
        // Keyboard.
        QVERIFY(!products->item(0)->isHidden() && products->item(1)->isHidden());
        emit products->itemClicked(products->item(0));
        t.waitIdle(3);

        auto *billNo = t.screen->findChild<QLineEdit *>(QStringLiteral("Bill No"));
        // The surrounding spaces are typed on purpose; the later query shows billNo=S-1, so the
        // value is trimmed.
        QTest::keyClicks(billNo, QStringLiteral(" S-1 "));
        // Letting pending events run first means any request sent on typing would already be
        // counted.
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.requests(), 3); // typing alone sends nothing
        QTest::keyClick(billNo, Qt::Key_Return);
        t.waitIdle(4);
        // Parameters keep a fixed order: billNo before status, with partyId and productId appended
        // after status.
        QCOMPARE(t.lastQuery(),
                 QStringLiteral("companyId=1&branchId=1&from=2025-03-01&to=2025-03-15&billNo=S-1&status=all"
                                "&partyId=2&productId=9"));
        QCOMPARE(t.value(QStringLiteral("Item value")), QStringLiteral("Mouse"));
    }

    void everyChipTapLoads()
    {
        Fixture t;
        t.open();
        // The second click hits the chip that is already checked and still sends a request (3 in
        // all), and Profit stays the only checked chip.
        t.click(QStringLiteral("Profit"));
        t.waitIdle(2);
        t.click(QStringLiteral("Profit"));
        t.waitIdle(3);
        QVERIFY(t.lastQuery().endsWith(QStringLiteral("status=profit")));
        QVERIFY(t.screen->findChild<QPushButton *>(QStringLiteral("Profit"))->isChecked());
        QVERIFY(!t.screen->findChild<QPushButton *>(QStringLiteral("All"))->isChecked());
    }

    // Under the application's theme (white text on its buttons) an unpicked chip still draws dark,
    // readable text on its light fill.
    void unpickedChipsAreReadableUnderTheTheme()
    {
        // Installing the theme changes app-wide stylesheet and palette, so both are saved here and
        // put back before the verdict.
        const QString savedSheet = qApp->styleSheet();
        const QPalette savedPalette = QGuiApplication::palette();
        AppTheme::light().install();
        Fixture t;
        t.open();
        auto *chip = t.screen->findChild<QPushButton *>(QStringLiteral("Loss"));
        QVERIFY(chip);
        QVERIFY(!chip->isChecked());
        // Counts pixels with grey below 140; more than 10 of them means the chip's text was drawn
        // dark on its light fill.
        const QImage image = chip->grab().toImage();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 140 ? 1 : 0;
        // Restoring before QVERIFY2 matters because a failing QVERIFY2 returns at once and would
        // leave the theme installed for later tests.
        qApp->setStyleSheet(savedSheet);
        QGuiApplication::setPalette(savedPalette);
        QVERIFY2(dark > 10, qPrintable(QString::number(dark)));
    }

    void dismissingThePartySheetClearsThePick()
    {
        Fixture t;
        t.open();
        t.click(QStringLiteral("Party"));
        auto *list = t.sheet()->findChild<QListWidget *>(QStringLiteral("lookupList"));
        // Item 1 is Asha Traders, id 3 in billReply.
        emit list->itemClicked(list->item(1));
        t.waitIdle(2);
        QCOMPARE(t.value(QStringLiteral("Party value")), QStringLiteral("Asha Traders"));
        QVERIFY(t.lastQuery().endsWith(QStringLiteral("&partyId=3")));
        t.click(QStringLiteral("Party"));
        ReportSheet *again = t.sheet();
        QVERIFY(again);
        QVERIFY_ACCESSIBLE(again);
        // Closing without a pick clears the party back to "All parties" and reloads, so the query
        // again ends at status=all with no partyId.
        again->closeButton()->click();
        t.waitIdle(3);
        QCOMPARE(t.value(QStringLiteral("Party value")), QStringLiteral("All parties"));
        QVERIFY(t.lastQuery().endsWith(QStringLiteral("status=all")));
    }

    // Down from the search field takes the first party shown, Enter picks it.
    void partySheetPicksFromTheKeyboard()
    {
        Fixture t;
        t.open();
        t.click(QStringLiteral("Party"));
        ReportSheet *sheet = t.sheet();
        QVERIFY(sheet);
        auto *search = sheet->findChild<QLineEdit *>(QStringLiteral("Search..."));
        auto *list = sheet->findChild<QListWidget *>(QStringLiteral("lookupList"));
        // Down from the search field moves to row 0; a second Down on the list moves to row 1, and
        // Return picks that row.
        QTest::keyClick(search, Qt::Key_Down);
        QCOMPARE(list->currentRow(), 0);
        QTest::keyClick(list, Qt::Key_Down);
        const QString second = list->item(1)->text();
        QTest::keyClick(list, Qt::Key_Return);
        t.waitIdle(2);
        QCOMPARE(t.value(QStringLiteral("Party value")), second);
    }

    void aCancelledPeriodPickerSendsNothing()
    {
        Fixture t;
        t.open();
        t.click(QStringLiteral("Date Range"));
        DateRangePickerDialog *picker = nullptr;
        QTRY_VERIFY((picker = qobject_cast<DateRangePickerDialog *>(OverlayDialog::current(t.screen.get()))));
        // Cancel closes the picker without a reload, so the count stays at the first load's 1.
        picker->findChild<QPushButton *>(QStringLiteral("Cancel"))->click();
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.requests(), 1);
        t.click(QStringLiteral("Date Range"));
        QTRY_VERIFY((picker = qobject_cast<DateRangePickerDialog *>(OverlayDialog::current(t.screen.get()))));
        // Saving a range reloads with the new dates, and the label shows them as "dd MMM yyyy - dd
        // MMM yyyy".
        picker->setRange(DateRange{QDate(2025, 2, 1), QDate(2025, 2, 28)});
        picker->saveButton()->click();
        t.waitIdle(2);
        QCOMPARE(t.lastQuery(), QStringLiteral("companyId=1&branchId=1&from=2025-02-01&to=2025-02-28&status=all"));
        QCOMPARE(t.value(QStringLiteral("Date Range value")), QStringLiteral("01 Feb 2025 - 28 Feb 2025"));
    }

    void sessionExpiredShowsRetryWithTheFullText()
    {
        Fixture t;
        // The queued 401 answers only the first load; the retry falls through to the standing
        // reply with one row.
        t.server.enqueue("GET", kBill, StubReply{401, "application/json", "{}"});
        t.open();
        auto *error = t.screen->findChild<ErrorView *>();
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("Session expired. Please log in again."));
        QCOMPARE(error->retryButton()->text(), QStringLiteral("Retry"));
        error->retryButton()->click();
        t.waitIdle(2);
        QVERIFY(!error->isVisible());
        QCOMPARE(t.state()->report()->model()->rowCount(), 1);
    }

    void onlyTheNewestReplyShows()
    {
        Fixture t;
        t.open();
        // The first queued reply has two rows and is set to come late; the second has one row of
        // 3.00, so if the late reply overwrote it the row count would be 2.
        t.server.enqueueJson("GET", kBill, billReply(Json::array({billRow(1.0), billRow(2.0)})), 200, 500);
        t.server.enqueueJson("GET", kBill, billReply(Json::array({billRow(3.0)})));
        // Each Refresh sends a new request; waiting for totals 2 and then 3 makes sure both are in
        // flight before the test checks the result.
        t.screen->findChild<QToolButton *>(QStringLiteral("Refresh"))->click();
        QVERIFY(t.server.waitForRequests(kBill, 2));
        t.screen->findChild<QToolButton *>(QStringLiteral("Refresh"))->click();
        QVERIFY(t.server.waitForRequests(kBill, 3));
        QTRY_VERIFY(!t.state()->isLoading());
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.state()->report()->model()->rowCount(), 1);
        // billRow(3.0) shows as ₹3.00, so this is the newer reply's row.
        QCOMPARE(t.state()->report()->model()->at(0).amount, QStringLiteral("₹3.00"));
    }

    // ---- rows and tiles ----
    // The export buttons keep the layout's spacing between them, side by side or wrapped, and
    // each gets the width its text and icon need.
    void exportButtonsKeepTheirSpacing_data()
    {
        // At 900 px the four buttons fit on one row; at 340 px they must wrap.
        QTest::addColumn<int>("width");
        QTest::newRow("one row") << 900;
        QTest::newRow("wrapped") << 340;
    }
    void exportButtonsKeepTheirSpacing()
    {
        QFETCH(int, width);
        const QString savedSheet = qApp->styleSheet();
        // The scope guard restores the stylesheet even when a QVERIFY2 below returns early.
        const auto restore = qScopeGuard([&] { qApp->setStyleSheet(savedSheet); });
        AppTheme::light().install();
        Fixture t;
        t.open();
        t.screen->resize(width, 900);
        QList<QPushButton *> buttons;
        for (const QString &name :
             {QStringLiteral("Print"), QStringLiteral("PDF"), QStringLiteral("Excel"), QStringLiteral("Share")}) {
            auto *b = t.screen->findChild<QPushButton *>(name);
            QVERIFY2(b, qPrintable(name));
            buttons << b;
        }
        QWidget *bar = buttons.first()->parentWidget();
        // Waits for the layout to settle to the new width before any geometry is read.
        QTRY_VERIFY(bar->width() <= width);
        for (QPushButton *b : buttons) {
            QVERIFY2(b->isVisible(), qPrintable(b->objectName()));
            // A width below the size hint would mean text or icon is clipped.
            QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->objectName() + QStringLiteral(" is clipped")));
            QVERIFY2(bar->rect().contains(b->geometry()),
                     qPrintable(b->objectName() + QStringLiteral(" leaves its bar")));
        }
        for (int i = 0; i < buttons.size(); ++i) {
            for (int j = i + 1; j < buttons.size(); ++j) {
                const QRect a = buttons[i]->geometry(), b = buttons[j]->geometry();
                const QString pair = buttons[i]->objectName() + QStringLiteral(" / ") + buttons[j]->objectName();
                // Side by side the gap runs across, one above the other it runs down.
                const bool sameRow = a.top() < b.bottom() && b.top() < a.bottom();
                // QRect::right() is left + width - 1, hence the trailing -1: a at left 0 and width
                // 80 has right 79, and b at left 88 gives 88 - 79 - 1 = 8 blank pixels. qMax
                // covers either order.
                const int gap = sameRow ? qMax(b.left() - a.right(), a.left() - b.right()) - 1
                                        : qMax(b.top() - a.bottom(), a.top() - b.bottom()) - 1;
                QVERIFY2(gap >= 8, qPrintable(pair + QStringLiteral(": %1 px apart").arg(gap)));
            }
        }
    }

    void rowColoursAndPercentages_data()
    {
        QTest::addColumn<double>("profit");
        QTest::addColumn<double>("percent");
        QTest::addColumn<QRgb>("color");
        QTest::addColumn<QString>("text");
        // A zero profit takes the success colour, and a loss of even one paisa takes danger.
        QTest::newRow("zero") << 0.0 << 12.5 << AppColors::success << "12.50%";
        QTest::newRow("just below") << -0.01 << -3.0 << AppColors::danger << "-3.00%";
        // -0.004 rounds to "0.00%" with no minus sign, and the colour follows the profit of zero,
        // not the percent's sign.
        QTest::newRow("percent rounding to zero") << 0.0 << -0.004 << AppColors::success << "0.00%";
    }
    void rowColoursAndPercentages()
    {
        QFETCH(double, profit);
        QFETCH(double, percent);
        QFETCH(QRgb, color);
        QFETCH(QString, text);
        BillProfitLossItem row;
        row.profitLoss = profit;
        row.profitPercent = percent;
        // cardOf is static, so tone and percent text are checked without building a screen.
        const ProfitLossRowCard card = ProfitLossReportScreenState::cardOf(row);
        QCOMPARE(AppColors::of(card.amountTone).rgba(), color);
        QCOMPARE(card.percent, text);
    }

    void tiles()
    {
        Fixture t;
        t.server.onJson("GET", kItem, itemReply(-5));
        t.open(ProfitLossReportMode::item);
        // Tile 3 is the net figure; a net of -5 gives Danger and "-₹5.00", and quantity shows two
        // decimals.
        QCOMPARE(t.state()->tiles()[3].label, QStringLiteral("Net Profit / Loss"));
        QCOMPARE(t.state()->tiles()[3].tone, Tone::Danger);
        QCOMPARE(t.value(QStringLiteral("Net Profit / Loss")), QStringLiteral("-₹5.00"));
        QCOMPARE(t.value(QStringLiteral("Total Qty")), QStringLiteral("2.00"));

        Fixture b;
        // This reply carries only zero totals and no items, so tile 2 stays Success and tile 3
        // stays Danger at zero, and the empty state is shown.
        b.server.onJson("GET", kBill, Json{{"totalLoss", 0.0}, {"totalProfit", 0.0}});
        b.open();
        QCOMPARE(b.state()->tiles()[2].tone, Tone::Success);
        QCOMPARE(b.state()->tiles()[3].tone, Tone::Danger);
        QVERIFY(b.screen->findChild<QLabel *>(QStringLiteral("emptyTitle"))->isVisible());
    }

    // The bill-wise figures add up as they stand: sales less what the bills gave away less the
    // cost is the profit less the loss.
    void billTotalsAddUp_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("discount");
        QTest::newRow("one bill, discount and less")
            << QByteArray::fromStdString(billReply().dump()) << QStringLiteral("₹10.50");
        // A loss bill with 200 sale, 250 cost and 5 less gives -55.
        Json loss = billRow(-55);
        loss["billNo"] = "S-2";
        loss["totalSale"] = 200.0;
        loss["totalCost"] = 250.0;
        loss["billDiscount"] = 0.0;
        loss["lessAmount"] = 5.0;
        // A profit bill with 1000 sale, 700 cost and 30 discount gives 270.
        Json profit = billRow(270);
        profit["totalSale"] = 1000.0;
        profit["totalCost"] = 700.0;
        profit["billDiscount"] = 30.0;
        profit["lessAmount"] = 0.0;
        // Totals: 1200 - 35 - 950 = 215, which equals 270 - 55.
        Json reply = billReply(Json::array({profit, loss}));
        reply["totalSales"] = 1200.0;
        reply["totalCost"] = 950.0;
        reply["totalProfit"] = 270.0;
        reply["totalLoss"] = 55.0;
        QTest::newRow("a profit and a loss") << QByteArray::fromStdString(reply.dump()) << QStringLiteral("₹35.00");
        // No bills and all totals zero should show ₹0.00 discount and still satisfy the identity.
        Json none = billReply(Json::array());
        for (const char *total : {"totalSales", "totalCost", "totalProfit", "totalLoss"})
            none[total] = 0.0;
        QTest::newRow("no bills") << QByteArray::fromStdString(none.dump()) << QStringLiteral("₹0.00");
    }

    void billTotalsAddUp()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, discount);
        Fixture f;
        const Json json = Json::parse(reply.toStdString());
        f.server.onJson("GET", kBill, json);
        f.open();
        QCOMPARE(f.value(QStringLiteral("Total Discount")), discount);
        // Strips the rupee sign and thousands commas before parsing; a failed parse gives 0 and
        // logs the label's actual text so the failing compare can be read.
        const auto shown = [&f](const char *label) {
            QString text = f.value(QString::fromLatin1(label));
            text.remove(u'₹').remove(u',');
            bool ok = false;
            const double rupees = text.toDouble(&ok);
            if (!ok)
                qWarning() << label << "reads" << f.value(QString::fromLatin1(label));
            return Money::fromRupees(rupees);
        };
        // Checked in Money rather than double so that paisa rounding cannot make an exact identity
        // fail.
        QCOMPARE(shown("Total Sales") - shown("Total Discount") - shown("Total Cost"),
                 shown("Total Profit") - shown("Total Loss"));
        // The server's own totals are shown as they came.
        QCOMPARE(shown("Total Sales"), Money::fromRupees(json.value("totalSales", 0.0)));
        QCOMPARE(shown("Total Profit"), Money::fromRupees(json.value("totalProfit", 0.0)));
    }

    // ---- exports ----
    void csvNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Whole numbers keep ".0", fractions use the shortest text that reads back to the same
        // double (0.30000000000000004), and very small or very large values switch to exponent
        // form.
        QTest::newRow("whole") << 1500.0 << "1500.0";
        QTest::newRow("half") << 12.5 << "12.5";
        QTest::newRow("negative") << -3.25 << "-3.25";
        QTest::newRow("sum") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("millionth") << 0.000001 << "0.000001";
        QTest::newRow("small") << 1e-7 << "1e-7";
        QTest::newRow("large") << 1e21 << "1e+21";
    }
    void csvNumbers()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        BillProfitLossItem row;
        row.totalSale = value;
        const QString csv = profitlossexport::billCsv({row});
        QVERIFY2(csv.section(u'\n', 1, 1).section(u',', 3, 3) == u'"' + text + u'"', qPrintable(csv));
    }

    void billExports()
    {
        // An empty list still yields the header, ended by a single newline.
        QCOMPARE(profitlossexport::billCsv({}).count(u'\n'), 1);
        Fixture t;
        t.open();
        t.click(QStringLiteral("Excel"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        const FakeShareService::File csv = t.fakes.share->shared[0].file;
        QCOMPARE(csv.fileName, QStringLiteral("BillWiseProfitLoss-2025-03-01-2025-03-15.csv"));
        QCOMPARE(csv.mimeType, QStringLiteral("text/csv"));
        // The header is unquoted while every data cell is quoted; quotes inside the party name are
        // doubled, and its comma stays inside the quotes.
        QCOMPARE(csv.bytes,
                 QByteArray("Date,Bill No,Party Name,Total Sale,Total Cost,Item Discount,Bill Discount,Less Amount,"
                            "Profit Loss,Profit Percent\n"
                            "\"05 Mar 2025\",\"S-1\",\"Ravi \"\"RK\"\" Sons, Pune\",\"1500.0\",\"1200.0\",\"0.0\","
                            "\"10.0\",\"0.5\",\"289.5\",\"19.3\"\n"));

        t.click(QStringLiteral("PDF"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 2);
        t.click(QStringLiteral("Share"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 3);
        const FakeShareService::File pdf = t.fakes.share->shared[1].file;
        const FakeShareService::File shared = t.fakes.share->shared[2].file;
        QCOMPARE(pdf.fileName, QStringLiteral("BillWiseProfitLoss-2025-03-01-2025-03-15.pdf"));
        QCOMPARE(shared.fileName, pdf.fileName);
        QCOMPARE(shared.mimeType, QStringLiteral("application/pdf"));
        // Share produces the same file name and PDF text as the PDF button.
        QCOMPARE(pdfText(shared.bytes), pdfText(pdf.bytes));
        const QString text = pdfTextSimplified(pdf.bytes);
        QVERIFY2(text.contains(QStringLiteral("01 Mar 2025 to 15 Mar 2025")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Profit & Loss Report")));
        // The PDF shows money with grouping and two decimals and the percent with two decimals,
        // unlike the CSV's bare numbers.
        QVERIFY(text.contains(QStringLiteral("₹1,500.00")));
        QVERIFY(text.contains(QStringLiteral("19.30%")));

        t.click(QStringLiteral("Print"));
        QTRY_COMPARE(t.fakes.pdfPrint->jobs.size(), 1);
        // The request count still equals the first load, so none of the four exports reloaded the
        // report.
        QCOMPARE(t.fakes.pdfPrint->jobs[0].name, QStringLiteral("Bill Wise Profit / Loss"));
        QCOMPARE(t.requests(), 1); // exports send nothing
    }

    void itemCsvHasThirteenCellsAndNoParty()
    {
        Fixture t;
        t.open(ProfitLossReportMode::item);
        t.click(QStringLiteral("Excel"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        const QString csv = QString::fromUtf8(t.fakes.share->shared[0].file.bytes);
        QCOMPARE(t.fakes.share->shared[0].file.fileName,
                 QStringLiteral("ItemWiseProfitLoss-2025-03-01-2025-03-15.csv"));
        const QStringList lines = csv.split(u'\n');
        // The trailing newline leaves an empty last element after splitting, so 3 means the
        // header, one row and an empty string.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].split(u',').size(), 13);
        QCOMPARE(lines[1],
                 QStringLiteral(
                     "\"05 Mar 2025\",\"S-1\",\"Mouse\",\"2.0\",\"750.0\",\"600.0\",\"0.0\",\"10.0\",\"0.5\","
                     "\"1489.5\",\"1200.0\",\"289.5\",\"12.5\""));
        // The item export leaves out the party name that the row carries.
        QVERIFY(!csv.contains(QStringLiteral("Ravi")));
    }

    void failedExportsShowTheSnackBar_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("share") << "Share";
        QTest::newRow("print") << "Print";
    }
    void failedExportsShowTheSnackBar()
    {
        QFETCH(QString, button);
        Fixture t;
        t.open();
        // Both fakes fail with the same message, so either button is expected to reach the same
        // snack bar text.
        t.fakes.share->failWith = QStringLiteral("Sharing is off");
        t.fakes.pdfPrint->failWith = QStringLiteral("Sharing is off");
        t.click(button);
        QTRY_VERIFY(SnackBar::current(t.screen.get()));
        // The screen prefixes the service's failure text with its own message, shown in the error
        // style.
        QCOMPARE(SnackBar::current(t.screen.get())->text(),
                 QStringLiteral("Export stopped, no file was written: Sharing is off"));
        QCOMPARE(SnackBar::current(t.screen.get())->style(), SnackBar::Error);
    }
};

QTEST_MAIN(TestProfitLoss)
#include "tst_profit_loss.moc"
