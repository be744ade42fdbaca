/*
 * Checks that each report or book screen, opened with 40 rows in the window a 1366 x 768 laptop
 * gets, shows enough of its rows: a full screenful once its header scrolls away, and a useful part
 * before any scroll. Each data row pairs an Opener with the row counts it must meet. An Opener is
 * a lambda that stubs the fake server with one of the JSON builders below and then builds the
 * screen. showOnALaptop runs the opener into a Report, sizes and shows the window, and waits until
 * the list holds all kRows rows; each test then hands the list and its ReportScrollPage to the
 * screenful checks. The last two tests install the light theme and serve a month of books instead,
 * on both laptop and 1920 x 1080 windows, and the final one also checks the period chip's full
 * text.
 */
#include "accessibility_check.h"
#include "app/brookqvale_app.h"
#include "core/theme/app_theme.h"
#include "core/platform/preference_store.h"
#include "core/reports/report_text.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "month_books.h"
#include "features/accounting/accounting_reports_screen.h"
#include "features/finance/finance_report_screen.h"
#include "features/gst_report/gst_report_screen.h"
#include "features/profit_loss/profit_loss_report_screen.h"
#include "features/sale_report/sale_report_screen.h"
#include "features/stock/stock_summary_screen.h"
#include "features/stock_item/stock_item_screen.h"
#include "report_fixtures.h"
#include "screenful_checks.h"
#include "shared/reports/report_list_view.h"
#include "shared/reports/report_scroll_page.h"

#include <QLabel>
#include <QScrollBar>
#include <QTabBar>
#include <QtTest>
#include <functional>

// What a report or book screen shows at once on a 1366 x 768 laptop once its header has
// scrolled away: a screenful of rows, not the three to five that fit under a fixed header.
namespace {

// Fixed clock given to the screens that take one, so the dates they work from do not follow the
// day the test runs.
const QDateTime kNow(QDate(2025, 4, 30), QTime(11, 0));
// Every fixture builds exactly this many rows, and showOnALaptop waits for the list model to
// report this count; 40 is well above the largest required screenful of 12, so the list always has
// rows left to scroll.
constexpr int kRows = 40;
// A 1366 x 768 screen less a 40-pixel task bar.
const QRect kLaptop(0, 0, 1366, 728);

using reportfixtures::books;
using reportfixtures::wholeRowsInSight;
using reportfixtures::wholeRowsInWindow;

// Sale report reply of 40 vouchers in one page: totalCount equals kRows and hasMore is false, and
// the totals add up, 40000 taxable plus 7200 GST giving 47200.
Json saleReport()
{
    return Json{{"items", reportfixtures::sale::vouchers(kRows)},
                {"totalSale", 47200.0},
                {"totalTaxable", 40000.0},
                {"totalGst", 7200.0},
                {"totalCount", kRows},
                {"hasMore", false},
                {"parties", Json::array()}};
}

Json dayBook()
{
    // A single summary, for the sale kind, whose count and amount match the reply's totalCount and
    // totalAmount.
    return Json{{"totalCount", kRows},
                {"hasMore", false},
                {"totalAmount", 4820.0},
                {"summaries",
                 Json::array({Json{{"voucherType", "sale"}, {"label", "Sale"}, {"count", kRows}, {"amount", 4820.0}}})},
                {"items", reportfixtures::daybook::entries(1, kRows)}};
}

// Accounting overview with every list empty and every total zero, served so the accounting
// screen's overview request gets a well-formed reply without adding rows to its header.
Json overview()
{
    return Json{{"trialBalance", Json::array()},
                {"totalDebit", 0.0},
                {"totalCredit", 0.0},
                {"profitLoss", Json::array()},
                {"totalIncome", 0.0},
                {"totalExpense", 0.0},
                {"grossProfit", 0.0},
                {"netProfit", 0.0},
                {"assetItems", Json::array()},
                {"liabilityItems", Json::array()},
                {"equityItems", Json::array()},
                {"assetTotal", 0.0},
                {"liabilityTotal", 0.0},
                {"equityTotal", 0.0},
                {"cashBanks", Json::array()}};
}

Json gstInvoices()
{
    // The GST split adds up: CGST 3600 plus SGST 3600 with no IGST gives 7200, and 40000 taxable
    // plus 7200 gives the 47200 invoice amount; buckets and HSN items stay empty so only the
    // invoice list has rows.
    return Json{{"totalCount", kRows},
                {"hasMore", false},
                {"totalTaxable", 40000.0},
                {"totalCgst", 3600.0},
                {"totalSgst", 3600.0},
                {"totalIgst", 0.0},
                {"totalGst", 7200.0},
                {"totalInvoiceAmount", 47200.0},
                {"buckets", Json::array()},
                {"hsnItems", Json::array()},
                {"items", reportfixtures::gst::invoices(kRows)}};
}

// Bill-wise profit reply of 40 copies of the shared fixture's bill row, with fixed totals and no
// parties.
Json profitBills()
{
    Json items = Json::array();
    for (int i = 0; i < kRows; ++i)
        items.push_back(reportfixtures::profit::billRow());
    return Json{{"items", items},         {"totalSales", 60000.0}, {"totalCost", 48000.0},
                {"totalProfit", 11580.0}, {"totalLoss", 0.0},      {"parties", Json::array()}};
}

// Item-wise profit reply of 40 rows that differ only in bill number (S-1 to S-40). Each row sells
// 2 at 750 for 1500, less a 10 bill-discount share and a 0.5 less share, giving a final sale of
// 1489.5 against a cost of 1200 and a profit of 289.5. Times 40 that makes the totals: 80 qty,
// 59580 sale, 48000 cost and 11580 profit.
Json profitItems()
{
    Json items = Json::array();
    for (int i = 0; i < kRows; ++i)
        items.push_back(Json{{"date", "2025-04-05T10:00:00"},
                             {"billNo", "S-" + std::to_string(i + 1)},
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
                             {"profitLoss", 289.5},
                             {"profitPercent", 12.5}});
    return Json{{"items", items},           {"totalQty", 80.0},         {"totalFinalSale", 59580.0},
                {"totalCost", 48000.0},     {"netProfitLoss", 11580.0}, {"parties", Json::array()},
                {"products", Json::array()}};
}

Json stockSummary()
{
    Json items = Json::array();
    // Numbered from 1 so the 40 items carry distinct ids and names, Item 1 to Item 40.
    for (int i = 1; i <= kRows; ++i)
        items.push_back(reportfixtures::stock::item(i, "Item " + std::to_string(i)));
    return Json{{"items", items},
                {"totalItems", kRows},
                {"totalStockQty", 400.0},
                {"totalPurchaseValue", 16000.0},
                {"totalSaleValue", 20000.0},
                {"lowStockItems", 0},
                {"outOfStockItems", 0},
                {"groups", Json::array()}};
}

Json productLookups()
{
    // Empty lookups for the product screen, which asks for them as well as for its product page.
    return Json{{"units", Json::array()},
                {"subUnits", Json::array()},
                {"groups", Json::array()},
                {"branches", Json::array()},
                {"stockTrackingTypes", Json::array()}};
}

Json paymentReport()
{
    // Forty receipts of 500 each, giving the 20000 receipt total; refunds and payments are zero.
    Json items = Json::array();
    for (int i = 1; i <= kRows; ++i)
        items.push_back(reportfixtures::payments::reportItem(i, "Ravi Traders", "receipt", 500.0, 500.0));
    return Json{{"items", items},      {"totalReceipt", 20000.0}, {"totalRefund", 0.0},
                {"totalPayment", 0.0}, {"totalCount", kRows},     {"hasMore", false}};
}

// A screen under test: the widget, its list and its scrolling page, once its rows are in.
struct Opened
{
    // Owns the screen; list and page point into it and are only valid while it lives.
    std::unique_ptr<QWidget> screen;
    // The view whose rows are counted; for products it is whichever of the table or the cards the
    // width made active.
    QAbstractItemView *list = nullptr;
    ReportScrollPage *page = nullptr;
};

using Opener = std::function<Opened(FakePosServer &, FakePlatform &, MemoryPreferenceStore &)>;

} // namespace

// At global scope, as the macro needs, so Opener can be a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(Opener)

namespace {

// One report screen with its fakes, as a test holds it.
struct Report
{
    FakePosServer server;
    FakePlatform fakes;
    MemoryPreferenceStore store;
    // Declared last so it is destroyed first: the screen goes before the server, platform and
    // store it was built against.
    Opened opened;
};

// Opens the screen in the window it gets on a screen of the given area (a 1366 x 768 screen with
// a 40-pixel task bar unless told), with its first page of rows shown.
void showOnALaptop(Report &report, const Opener &open, const QRect &area = kLaptop)
{
    // The opener builds the screen against this report's own fakes, so each test row starts from a
    // fresh server and preference store.
    report.opened = open(report.server, report.fakes, report.store);
    Opened &o = report.opened;
    // The window takes the size the application fits to the given area, so rows are counted in
    // that window and not in the whole screen.
    o.screen->resize(BrookQValeApp::fittedSize(std::nullopt, area));
    o.screen->show();
    // A failed QVERIFY or QTRY here returns only from this helper, which is why each caller checks
    // QTest::currentTestFailed before measuring.
    QVERIFY(QTest::qWaitForWindowExposed(o.screen.get()));
    // Waits for the stubbed reply to fill the list; a count other than 40 fails here, before any
    // row counting.
    QTRY_COMPARE(o.list->model()->rowCount(), kRows);
    QTRY_VERIFY(o.list->isVisible());
}

} // namespace

// The onOpen data function reuses the screenful table, so both measures run over the same eight
// screens with their own thresholds.
class TestReportScreenful : public QObject
{
    Q_OBJECT

private slots:
    // One row per screen: how to open it with 40 rows, and how many must be in sight.
    void screenfulAt1366x768_data()
    {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<int>("atLeast"); // 12 rows, or 6 where each row is a card
        QTest::addColumn<int>("onOpen"); // before any scroll: 8 rows, or 4 cards

        // Rows asking for 6 and 4 are card lists; only the day book and products, whose rows are
        // table rows, ask for 12 and 8.
        QTest::newRow("sale report") << Opener([](FakePosServer &server, FakePlatform &fakes, MemoryPreferenceStore &) {
            server.onJson("GET", QStringLiteral("/api/pos/sales/report"), saleReport());
            auto *screen =
                new SaleReportScreen(PosApi(server.baseUrl()), books(), fakes.platform(), QStringLiteral("Sale Report"),
                                     QStringLiteral("all"), {}, {}, [] { return kNow; });
            return Opened{std::unique_ptr<QWidget>(screen), screen->list(), screen->page()};
        }) << 6 << 4;
        QTest::newRow("day book") << Opener(
            [](FakePosServer &server, FakePlatform &fakes, MemoryPreferenceStore &store) {
                // The overview and the day book are both stubbed before the screen is built, so
                // either request it makes on opening is answered.
                server.onJson("GET", QStringLiteral("/api/pos/accounting/overview"), overview());
                server.onJson("GET", QStringLiteral("/api/pos/accounting/day-book"), dayBook());
                auto *screen = new AccountingReportsScreen(
                    PosApi(server.baseUrl()), books(), QStringLiteral("daybook"), {}, fakes.platform(),
                    [] { return kNow; }, &store);
                return Opened{std::unique_ptr<QWidget>(screen), screen->dayBookList(), screen->page()};
            }) << 12 << 8;
        QTest::newRow("GST invoices") << Opener(
            [](FakePosServer &server, FakePlatform &fakes, MemoryPreferenceStore &store) {
                server.onJson("GET", QStringLiteral("/api/pos/accounting/gst-report"), gstInvoices());
                routeargs::GstReportArgs args;
                // Opens the GST screen on its invoices tab, so its invoice list is the one filled
                // and measured.
                args.tab = QStringLiteral("invoices");
                auto *screen = new GstReportScreen(
                    PosApi(server.baseUrl()), books(), {}, args, fakes.platform(), [] { return kNow; }, &store);
                return Opened{std::unique_ptr<QWidget>(screen), screen->invoiceList(), screen->page()};
            }) << 6 << 4;
        QTest::newRow("bill-wise profit and loss") << Opener(
            [](FakePosServer &server, FakePlatform &fakes, MemoryPreferenceStore &) {
                server.onJson("GET", QStringLiteral("/api/pos/profit-loss/bill-wise"), profitBills());
                // The same screen class serves both profit rows; the mode picks the bill-wise or
                // item-wise endpoint and list.
                auto *screen = new ProfitLossReportScreen(PosApi(server.baseUrl()), books(), ProfitLossReportMode::bill,
                                                          fakes.platform(), [] { return kNow; });
                return Opened{std::unique_ptr<QWidget>(screen), screen->list(), screen->page()};
            }) << 6 << 4;
        QTest::newRow("item-wise profit and loss") << Opener(
            [](FakePosServer &server, FakePlatform &fakes, MemoryPreferenceStore &) {
                server.onJson("GET", QStringLiteral("/api/pos/profit-loss/item-wise"), profitItems());
                auto *screen = new ProfitLossReportScreen(PosApi(server.baseUrl()), books(), ProfitLossReportMode::item,
                                                          fakes.platform(), [] { return kNow; });
                return Opened{std::unique_ptr<QWidget>(screen), screen->list(), screen->page()};
            }) << 6 << 4;
        QTest::newRow("stock summary") << Opener(
            [](FakePosServer &server, FakePlatform &fakes, MemoryPreferenceStore &) {
                server.onJson("GET", QStringLiteral("/api/pos/stock/summary"), stockSummary());
                auto *screen = new StockSummaryScreen(PosApi(server.baseUrl()), books(), fakes.platform());
                return Opened{std::unique_ptr<QWidget>(screen), screen->list(), screen->page()};
            }) << 6 << 4;
        QTest::newRow("products") << Opener([](FakePosServer &server, FakePlatform &fakes, MemoryPreferenceStore &) {
            server.onJson("GET", QStringLiteral("/api/pos/stock-items/lookups"), productLookups());
            server.onJson("GET", QStringLiteral("/api/pos/stock-items"),
                          reportfixtures::products::page(1, kRows, kRows, false));
            auto *screen = new StockItemScreen(PosApi(server.baseUrl()), books(), fakes.urlLauncher);
            // The width picks the table or the cards.
            screen->resize(BrookQValeApp::fittedSize(std::nullopt, kLaptop));
            // Sized to the laptop window before it is returned, so activeList is the list that
            // width chose, before showOnALaptop resizes it again.
            return Opened{std::unique_ptr<QWidget>(screen), screen->activeList(), screen->page()};
        }) << 12 << 8;
        QTest::newRow("payment report") << Opener(
            [](FakePosServer &server, FakePlatform &fakes, MemoryPreferenceStore &) {
                server.onJson("GET", QStringLiteral("/api/pos/payments/report"), paymentReport());
                // The payment report takes the fixed time as a value rather than through a clock
                // lambda.
                auto *screen = new FinanceReportScreen(PosApi(server.baseUrl()), books(), fakes.platform(), kNow);
                return Opened{std::unique_ptr<QWidget>(screen), screen->list(), screen->page()};
            }) << 6 << 4;
    }

    void screenfulAt1366x768()
    {
        QFETCH(Opener, open);
        QFETCH(int, atLeast);
        Report report;
        showOnALaptop(report, open);
        // Stops here when showOnALaptop failed, so the checks never run on a screen whose rows did
        // not load.
        if (QTest::currentTestFailed())
            return;
        // Scrolls the header away and requires at least atLeast whole rows in sight.
        screenful::checkHeaderScrollsAway(report.opened.list, report.opened.page, atLeast);
    }

    // What the screen shows as it opens, before any scroll: the header (hero, figures, filters)
    // leaves the list room for a useful part of the report on a laptop.
    void onOpenAt1366x768_data() { screenfulAt1366x768_data(); }
    void onOpenAt1366x768()
    {
        QFETCH(Opener, open);
        QFETCH(int, onOpen);
        Report report;
        showOnALaptop(report, open);
        if (QTest::currentTestFailed())
            return;
        // Counts the rows in sight with the header at rest, against the onOpen threshold.
        screenful::checkRowsOnOpen(report.opened.screen.get(), report.opened.list, report.opened.page, onOpen);
    }

    // The same measure with a month of real-sized books: six voucher kinds' totals, a net loss
    // note and long names, in the window of a 1366 x 768 laptop and of a 1920 x 1080 screen.
    void onOpenWithAMonthsBooks_data()
    {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<int>("onOpen");
        // Serves a month of books rather than the 40-row fixtures, then opens the day book as in
        // the table above.
        const Opener dayBook([](FakePosServer &server, FakePlatform &fakes, MemoryPreferenceStore &store) {
            monthbooks::serve(server);
            auto *screen = new AccountingReportsScreen(
                PosApi(server.baseUrl()), books(), QStringLiteral("daybook"), {}, fakes.platform(), [] { return kNow; },
                &store);
            return Opened{std::unique_ptr<QWidget>(screen), screen->dayBookList(), screen->page()};
        });
        const Opener itemProfit([](FakePosServer &server, FakePlatform &fakes, MemoryPreferenceStore &) {
            monthbooks::serve(server);
            auto *screen = new ProfitLossReportScreen(PosApi(server.baseUrl()), books(), ProfitLossReportMode::item,
                                                      fakes.platform(), [] { return kNow; });
            return Opened{std::unique_ptr<QWidget>(screen), screen->list(), screen->page()};
        });
        // 1920 x 1040 is a 1920 x 1080 screen less the same 40-pixel task bar as kLaptop; each
        // size gets one row per screen.
        for (const QRect &area : {kLaptop, QRect(0, 0, 1920, 1040)}) {
            const QByteArray size = area == kLaptop ? "1366x768" : "1920x1080";
            // The day book must show 8 rows and the item-wise profit 4 cards on both window sizes.
            QTest::addRow("day book at %s", size.constData()) << dayBook << area << 8;
            QTest::addRow("item-wise profit and loss at %s", size.constData()) << itemProfit << area << 4;
        }
    }
    void onOpenWithAMonthsBooks()
    {
        QFETCH(Opener, open);
        QFETCH(QRect, area);
        QFETCH(int, onOpen);
        // As the application draws them: with its theme (for this measure only, so that the
        // measures above stay as they were taken).
        AppTheme::light().install();
        Report report;
        showOnALaptop(report, open, area);
        if (QTest::currentTestFailed())
            return;
        // An offset of 0 proves nothing has scrolled yet, so the count is what the screen shows as
        // it opens.
        QCOMPARE(report.opened.page->headerOffset(), 0);
        const int rows = screenful::rowsOnOpen(report.opened.list);
        // On failure the message gives the rows counted and the header's maximum offset, to show
        // how much room the header took.
        QVERIFY2(rows >= onOpen,
                 qPrintable(QStringLiteral("%1 rows in sight on open under a header of %2 pixels")
                                .arg(rows)
                                .arg(report.opened.page->maxHeaderOffset())));
    }

    // The item-wise profit and loss's filters on a laptop and a desktop screen: the period chip
    // reads its whole range, end date included, and nothing in the header is cut.
    void itemProfitFiltersShowWhole_data()
    {
        QTest::addColumn<QRect>("area");
        // The laptop and desktop windows as in onOpenWithAMonthsBooks.
        QTest::newRow("1366x768") << kLaptop;
        QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1040);
    }
    void itemProfitFiltersShowWhole()
    {
        QFETCH(QRect, area);
        AppTheme::light().install();
        // Clears the application style sheet on every return, including the early ones after a
        // failed check.
        const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        Report report;
        showOnALaptop(
            report,
            [](FakePosServer &server, FakePlatform &fakes, MemoryPreferenceStore &) {
                monthbooks::serve(server);
                auto *screen = new ProfitLossReportScreen(PosApi(server.baseUrl()), books(), ProfitLossReportMode::item,
                                                          fakes.platform(), [] { return kNow; });
                return Opened{std::unique_ptr<QWidget>(screen), screen->list(), screen->page()};
            },
            area);
        if (QTest::currentTestFailed())
            return;
        // Delivers posted events, such as pending layout requests, so the label's text and its
        // tile's width are final before they are read.
        QCoreApplication::sendPostedEvents();
        // Finds the period chip's value label by object name; the test fails if the screen has
        // none.
        auto *range = report.opened.screen->findChild<QLabel *>(QStringLiteral("Date Range value"));
        QVERIFY(range);
        // The cast holds because this test's opener always builds a ProfitLossReportScreen.
        const auto *state = static_cast<ProfitLossReportScreen *>(report.opened.screen.get())->state();
        // The expected text joins the state's from and to dates with " - ", so a label cut at its
        // end, losing the end date, fails the comparison.
        const QString whole =
            ReportText::displayDate(state->from()) + QStringLiteral(" - ") + ReportText::displayDate(state->to());
        // On failure the message shows the text drawn and the tile's width and minimum width, to
        // tell a cut text from a narrow tile.
        QVERIFY2(range->text() == whole,
                 qPrintable(QStringLiteral("\"%1\" on a tile of %2 px, minimum %3")
                                .arg(range->text())
                                .arg(range->parentWidget()->width())
                                .arg(range->parentWidget()->minimumWidth())));
        QVERIFY_LAID_OUT(report.opened.screen.get());
    }
};

QTEST_MAIN(TestReportScreenful)
#include "tst_report_screenful.moc"
