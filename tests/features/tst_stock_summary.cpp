/*
 * Drives the stock summary screen and the single item details screen through a scripted fake POS
 * server and a fake platform whose share and print services record what they receive. The Summary
 * fixture scripts the summary reply first, then builds and shows the screen, because the screen
 * starts loading as soon as it is opened; `settle` then waits for that load to finish. Tests
 * filter, search, reload and export, and then check the query strings the server received, the
 * model rows, the widget texts and the bytes of the shared or printed files. `exportItem` and
 * `serveDetails` supply awkward data, such as quoted names, an empty SKU and extreme doubles, so
 * that CSV and PDF output can be compared exactly. The details tests build StockItemDetailsScreen
 * directly and serve its four endpoints.
 */
#include "core/theme/app_theme.h"
#include <QPushButton>
#include "core/theme/app_theme.h"
#include "accessibility_check.h"
#include "client_idle.h"
#include "nav/router.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "core/reports/export_run.h"
#include "features/stock/stock_item_details_screen.h"
#include "features/stock/stock_summary_export.h"
#include "features/stock/stock_summary_screen.h"
#include "pdf_text.h"
#include "request_case.h"
#include "shared/reports/date_pickers.h"
#include "shared/reports/export_menu_button.h"
#include "shared/reports/report_sheet.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/empty_view.h"
#include "shared/widgets/error_view.h"
#include "shared/widgets/snack_bar.h"
#include "report_fixtures.h"
#include "theme_checks.h"

#include <QAction>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

namespace {

using reportfixtures::stock::item;

// Every count and last-query lookup uses this path, so those numbers count summary loads only and
// never the item detail calls.
const QString kSummary = QStringLiteral("/api/pos/stock/summary");
// Item 42's base path. The details screen asks for this path and for three suffixed paths under
// it, and the routing test expects item 42 as the second row.
const QString kItem = QStringLiteral("/api/pos/stock/items/42");

// Four categories. Only "Biscuits" and "Sweet biscuits" contain "bis" in any letter case, which
// the category search test depends on, and id 2 is Grocery, which gives the expected groupId=2.
Json groups()
{
    return Json::array({Json{{"id", 1}, {"name", "Biscuits"}}, Json{{"id", 2}, {"name", "Grocery"}},
                        Json{{"id", 3}, {"name", "Soap"}}, Json{{"id", 4}, {"name", "Sweet biscuits"}}});
}

// Builds a summary reply. Only totalItems follows the rows (items.size()); every other total is
// fixed here. So the tiles read "42.50", "3" and "1" whatever rows are passed, and the default
// sale value of 5000 and purchase value of 3000 show as ₹5,000.00 and ₹3,000.00.
Json summary(const Json &items, double saleValue = 5000, double purchaseValue = 3000)
{
    return Json{{"items", items},
                {"totalItems", items.size()},
                {"totalStockQty", 42.5},
                {"totalPurchaseValue", purchaseValue},
                {"totalSaleValue", saleValue},
                {"lowStockItems", 3},
                {"outOfStockItems", 1},
                {"groups", groups()}};
}

// The item of the CSV and PDF checks: quotes and a comma in the name, no SKU, awkward numbers.
Json exportItem()
{
    // Each number is chosen for the export checks: -0.0 must keep its sign, 9e13 must be written
    // out in full, 1.5e-7 must stay in exponent form, and 1234567.8 must be grouped as
    // ₹12,34,567.80 in the PDF.
    return Json{{"itemId", 7},
                {"itemName", "Soap \"Neem\", 100g"},
                {"sku", ""},
                {"barcode", "8901234500145"},
                {"category", "Personal Care"},
                {"openingStock", 10.0},
                {"purchaseQty", 2.5},
                {"salesQty", 0.0},
                {"purchaseReturnQty", 0.0},
                {"salesReturnQty", 0.0},
                {"adjustmentQty", -0.0},
                {"currentStock", 12.5},
                {"purchaseCost", 1234567.8},
                {"saleRate", 480.0},
                {"purchaseValue", 9e13},
                {"saleValue", 1.5e-7},
                {"profitMargin", 12.5},
                {"stockStatus", "Low Stock"}};
}

// 17 columns. Counted from zero, "Current Stock" is column 10 and "Stock Purchase Value" is column
// 13, which are the indexes the number tests read. An export with no rows must equal this text
// exactly, final newline included.
const QByteArray kCsvHeader =
    "Item Name,SKU,Barcode,Category,Opening Stock,Purchase Qty,Sales Qty,Purchase Return Qty,Sales Return Qty,"
    "Adjustment Qty,Current Stock,Purchase Cost,Sale Rate,Stock Purchase Value,Stock Sale Value,Profit Margin,"
    "Stock Status\n";

// Item names in model row order, so a comparison also checks the order.
QStringList names(const ReportListModel<StockSummaryItem> *model)
{
    QStringList out;
    for (const StockSummaryItem &i : model->rows())
        out << i.itemName;
    return out;
}

// The same yyyy-MM-dd form that the "to" query parameter and the export file names use.
QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// Returns an empty string while no snack bar is showing, so QTRY_COMPARE can keep polling until
// the bar appears.
QString snackText(QWidget *w)
{
    SnackBar *bar = SnackBar::current(w);
    return bar ? bar->text() : QString();
}

// The stock summary of company 5, branch 2, against a scripted server.
struct Summary
{
    // Members are destroyed in reverse order, so the screen goes before the platform fakes and the
    // server it talks to.
    FakePosServer server;
    FakePlatform fakes;
    std::unique_ptr<StockSummaryScreen> screen;

    // The reply is scripted before `open`, so the first load already sees it. Passing open = false
    // lets a test queue a one-off reply, or replace this one, before the screen exists.
    explicit Summary(const Json &reply = summary(Json::array({item(42, "Marie Biscuits")})), bool open = true)
    {
        // A standing reply, returned for every request to this path. The tests depend on a reply
        // queued with enqueueJson answering first, and on a later onJson for the same path
        // replacing this one.
        server.onJson("GET", kSummary, reply);
        if (open)
            this->open();
    }
    // Builds a fresh screen on each call. Passing false leaves the first request in flight, so a
    // test can act while it is still pending.
    void open(bool waitForTheLoad = true)
    {
        // The queries the server records show companyId=5&branchId=2, which come from this shop.
        screen = std::make_unique<StockSummaryScreen>(PosApi(server.baseUrl()), shop(), fakes.platform());
        screen->resize(900, 800);
        screen->show();
        if (waitForTheLoad)
            settle();
    }
    // Polls until the screen's state reports that no load is running.
    void settle() const { QTRY_VERIFY(!screen->state()->isLoading()); }
    // The query string of the most recent summary request, without the path.
    QString lastQuery() const { return server.lastTo(kSummary).query; }
    // Opens the filter sheet and gives what it holds.
    QWidget *openSheet(QCoro::Task<> (StockSummaryScreen::*open)()) const
    {
        (screen.get()->*open)();
        // The returned task is not awaited: the sheet is looked up as soon as the call returns, so
        // it must already be showing by then. The result is null when no sheet is up.
        BottomSheet *sheet = BottomSheet::current(screen.get());
        return sheet ? sheet->content() : nullptr;
    }
    // Fires the share menu entry whose value is "print", "pdf", "excel" or "share", just as
    // picking it from the menu would.
    void exportAs(const QString &value) const { screen->shareMenu()->entry(value)->trigger(); }
    // Loads as at the day given (as the date picker would leave it).
    void loadAt(const QDate &day) const
    {
        // Goes around the date picker dialog: it sets the closing date in the state and reloads,
        // so the next query carries that date as "to".
        screen->state()->setClosingDate(day);
        screen->reload();
        settle();
    }
};

// One item's details: a purchase in its movements, a sale in its sale rates, no purchase costs.
void serveDetails(FakePosServer &server, double margin = 12.5)
{
    // Reuses the export item with a chosen margin, which the details tests read back as a
    // percentage with a loss or gain colour.
    Json it = exportItem();
    it["profitMargin"] = margin;
    server.onJson("GET", kItem, it);
    server.onJson("GET", kItem + "/transactions",
                  Json::array({Json{{"date", "2026-03-02T10:00:00"},
                                    {"transactionType", "Purchase"},
                                    {"voucherNo", "P-7"},
                                    {"partyName", "Ravi Traders"},
                                    {"inQty", 2},
                                    {"outQty", 0},
                                    {"balanceQty", 12},
                                    {"rate", 50},
                                    {"amount", 100}}}));
    // No purchase cost rows, but latest and average figures are present: the details test expects
    // the empty message anyway.
    server.onJson("GET", kItem + "/purchase-cost", Json{{"rows", Json::array()}, {"latest", 50}, {"average", 48}});
    server.onJson("GET", kItem + "/sale-rate",
                  Json{{"rows",
                        Json::array({Json{{"date", "2026-03-05"},
                                          {"customerName", "Asha"},
                                          {"salesBillNo", "S-3"},
                                          {"qty", 1.5},
                                          {"rate", 60},
                                          {"discount", 5},
                                          {"netRate", 55},
                                          {"total", 82.5}}})},
                       {"latest", 55},
                       {"average", 55},
                       {"min", 55},
                       {"max", 55}});
}

} // namespace

class TestStockSummary : public QObject
{
    Q_OBJECT

private slots:
    // ---- requests ----

    void opensWithTodayAndEveryFilterOpen()
    {
        // Exactly one summary load on opening.
        Summary t;
        QCOMPARE(t.server.countTo(kSummary), 1);
        // The parameters come in a fixed order. groupId=0 means all categories, an empty search is
        // sent as a bare "search" with no '=', and status starts as "all".
        QCOMPARE(t.lastQuery(), "companyId=5&branchId=2&to=" + today() + "&groupId=0&search&status=all");
        QCOMPARE(t.server.lastTo(kSummary).method, QByteArray("GET"));
        QCOMPARE(names(t.screen->model()), QStringList{"Marie Biscuits"});
    }

    void searchGoesOnlyWhenSubmitted()
    {
        Summary t;
        // Surrounding spaces are typed on purpose: the query later shows the search trimmed to
        // "soap".
        QTest::keyClicks(t.screen->searchField(), QStringLiteral("  soap  "));
        // Waiting until the client is idle and then finding the count still at 1 shows that typing
        // by itself sends nothing.
        QVERIFY(waitForClientIdle());
        QCOMPARE(t.server.countTo(kSummary), 1);
        QTest::keyClick(t.screen->searchField(), Qt::Key_Return);
        QTRY_COMPARE(t.server.countTo(kSummary), 2);
        // Matching "&search=soap&" with the ampersand on both sides proves the value was trimmed
        // and that the parameter still sits between groupId and status.
        QVERIFY(t.lastQuery().contains(QStringLiteral("&search=soap&")));
        t.settle();
        // The arrow button sends it too.
        QTest::mouseClick(t.screen->findChild<QWidget *>(QStringLiteral("Search")), Qt::LeftButton);
        QTRY_COMPARE(t.server.countTo(kSummary), 3);
        QVERIFY(t.lastQuery().contains(QStringLiteral("&search=soap&")));
    }

    void statusChipFiltersAndNamesTheStatus()
    {
        Summary t;
        QWidget *sheet = t.openSheet(&StockSummaryScreen::openFilterSheet);
        QVERIFY(sheet);
        // The filter sheet opens with the "All" chip checked, which matches status=all in the
        // first query.
        QVERIFY(sheet->findChild<QPushButton *>(QStringLiteral("All"))->isChecked());
        QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("Out")), Qt::LeftButton);
        QTRY_COMPARE(t.server.countTo(kSummary), 2);
        // The "Out" chip reloads with status=out, the last parameter of the query.
        QVERIFY(t.lastQuery().endsWith(QStringLiteral("&status=out")));
        t.settle();
        auto *row = t.screen->findChild<QAbstractButton *>(QStringLiteral("Filter"));
        // The filter row's caption gains " • Out". Its accessible name stays "Filter", and its
        // description repeats the full caption.
        QVERIFY(row->text().endsWith(QStringLiteral(" \u2022 Out")));
        QCOMPARE(row->accessibleName(), QStringLiteral("Filter"));
        QCOMPARE(row->accessibleDescription(), row->text());
    }

    void categorySheetChoosesSearchesAndClears()
    {
        Summary t;
        QWidget *sheet = t.openSheet(&StockSummaryScreen::pickGroup);
        QVERIFY(sheet);
        // Picking Grocery sends its id from `groups()`, which is 2.
        QTest::mouseClick(sheet->findChild<OptionRow *>(QStringLiteral("Grocery")), Qt::LeftButton);
        QTRY_COMPARE(t.server.countTo(kSummary), 2);
        QVERIFY(t.lastQuery().contains(QStringLiteral("&groupId=2&")));
        t.settle();
        auto *row = t.screen->findChild<QAbstractButton *>(QStringLiteral("Filter"));
        QVERIFY(row->text().contains(QStringLiteral(" \u2022 Grocery \u2022 ")));

        sheet = t.openSheet(&StockSummaryScreen::pickGroup);
        // When the sheet is opened again, the current choice is marked as selected.
        QVERIFY(sheet->findChild<OptionRow *>(QStringLiteral("Grocery"))->isSelected());
        QVERIFY(!sheet->findChild<OptionRow *>(QStringLiteral("Soap"))->isSelected());
        // "BIS" in capitals must match "Biscuits" and "Sweet biscuits", so the category search
        // ignores letter case and matches anywhere in the name.
        QTest::keyClicks(sheet->findChild<QLineEdit *>(QStringLiteral("Search categories")), QStringLiteral("BIS"));
        QStringList shown;
        for (OptionRow *option : sheet->findChildren<OptionRow *>()) {
            if (option->isVisibleTo(sheet))
                shown << option->text();
        }
        QCOMPARE(shown, (QStringList{"Biscuits", "Sweet biscuits"}));

        // Closed without a choice: back to all categories, and loaded again.
        BottomSheet::current(t.screen.get())->dismiss();
        QTRY_COMPARE(t.server.countTo(kSummary), 3);
        QVERIFY(t.lastQuery().contains(QStringLiteral("&groupId=0&")));
        t.settle();
        QVERIFY(row->text().contains(QStringLiteral(" \u2022 All categories \u2022 ")));
    }

    void overlappingLoadsKeepTheNewest_data()
    {
        QTest::addColumn<int>("firstStatus");
        // The older, slower request either succeeds or fails; either way its late answer must be
        // dropped.
        QTest::newRow("older reply late") << 200;
        QTest::newRow("older failure late") << 500;
    }
    void overlappingLoadsKeepTheNewest()
    {
        QFETCH(int, firstStatus);
        // The standing reply holds only "B item", out of stock; it answers the second load. With
        // open = false, the queued reply below can answer first.
        Summary t(summary(Json::array({item(2, "B item", "Grocery", "Out of Stock", 0)})), false);
        const Json first =
            firstStatus == 200 ? summary(Json::array({item(1, "A item")})) : Json{{"message", "Slow failure"}};
        // A one-off reply, held back for 500 ms, with status firstStatus. It answers the first
        // load, which the second load then overtakes.
        t.server.enqueueJson("GET", kSummary, first, firstStatus, 500);
        t.open(false); // the first load waits for its late answer
        // Waiting until the first request has reached the server makes sure the second load really
        // overlaps it.
        QVERIFY(t.server.waitForRequests(kSummary, 1));
        t.screen->state()->setStatus(QStringLiteral("out"));
        t.screen->reload();
        // The second, newer reply arrives before the delayed first one.
        QTRY_COMPARE(names(t.screen->model()), QStringList{"B item"});
        QVERIFY(!t.screen->state()->isLoading());
        QCOMPARE(t.server.countTo(kSummary), 2);
        QVERIFY(t.lastQuery().endsWith(QStringLiteral("&status=out")));
        // By now the first, late reply has arrived: the rows, the error state, the stored summary
        // and the shown body must all still be those of the newer load.
        QVERIFY(waitForClientIdle()); // the first answer has come by now
        QCOMPARE(names(t.screen->model()), QStringList{"B item"});
        QVERIFY(!t.screen->state()->report()->error());
        QCOMPARE(t.screen->state()->stored()->summary.items.size(), 1);
        QVERIFY(!qobject_cast<ErrorView *>(t.screen->shownBody()));
    }

    // ---- what the summary shows ----

    void tilesShowTheTotals()
    {
        Summary t;
        QStringList labels, values;
        // Each tile's accessible name and description repeat its label and value, so screen
        // readers read what is drawn.
        for (stock::SummaryTile *tile : t.screen->tiles()) {
            labels << tile->label();
            values << tile->value();
            QCOMPARE(tile->accessibleName(), tile->label());
            QCOMPARE(tile->accessibleDescription(), tile->value());
        }
        QCOMPARE(labels,
                 (QStringList{"Closing Value", "Total Items", "Total Stock Qty", "Purchase Value", "Sale Value",
                              "Low Stock", "Out of Stock"}));
        // The closing value shows the sale value (5000). Total items is 1 because one row was
        // passed, and 42.5 shows with two decimals.
        QCOMPARE(values, (QStringList{"₹5,000.00", "1", "42.50", "₹3,000.00", "₹5,000.00", "3", "1"}));
    }

    // With a search the totals are the found items': each tile still shows its figure whole, at the
    // shop's window sizes, and is no wider than its words need.
    void tilesShowTheirFiguresWholeWithASearch_data()
    {
        QTest::addColumn<double>("saleValue");
        QTest::addColumn<double>("purchaseValue");
        QTest::addColumn<QString>("closingShown");
        QTest::newRow("thousands") << 9561.6 << 7171.2 << QStringLiteral("₹9,561.60");
        // Amounts use Indian digit grouping: 123456789.5 becomes ₹12,34,56,789.50.
        QTest::newRow("crores") << 123456789.5 << 98765432.1 << QStringLiteral("₹12,34,56,789.50");
    }
    void tilesShowTheirFiguresWholeWithASearch()
    {
        QFETCH(double, saleValue);
        QFETCH(double, purchaseValue);
        QFETCH(QString, closingShown);
        Summary t;
        // This replaces the standing reply after the first load, so only the search load receives
        // the new totals.
        t.server.onJson("GET", kSummary,
                        summary(Json::array({item(42, "Bath Soap"), item(43, "Neem Soap")}), saleValue, purchaseValue));
        QTest::keyClicks(t.screen->searchField(), QStringLiteral("soap"));
        QTest::keyClick(t.screen->searchField(), Qt::Key_Return);
        QTRY_COMPARE(t.server.countTo(kSummary), 2);
        t.settle();
        // Checks three window sizes. The painted texts must equal the label and value exactly, so
        // a figure that is elided, wrapped or cut short fails the check.
        for (const QSize size : {QSize(1366, 768), QSize(1920, 1080), QSize(900, 800)}) {
            t.screen->resize(size);
            QCoreApplication::processEvents();
            for (stock::SummaryTile *tile : t.screen->tiles()) {
                QVERIFY(tile->isVisible());
                const QStringList painted = paintedTexts(tile);
                QVERIFY2(painted == (QStringList{tile->label(), tile->value()}),
                         qPrintable(QStringLiteral("%1 x %2: ").arg(size.width()).arg(size.height())
                                    + painted.join(QStringLiteral(" | "))));
            }
        }
        QCOMPARE(t.screen->tiles().first()->value(), closingShown);
    }

    void quantitiesAndColours()
    {
        // Quantity format: whole numbers without decimals, other values with two decimals, and up
        // to three decimals when a third is needed (0.333).
        QCOMPARE(stock::qty(12.0), QStringLiteral("12"));
        QCOMPARE(stock::qty(2.5), QStringLiteral("2.50"));
        QCOMPARE(stock::qty(-3.0), QStringLiteral("-3"));
        QCOMPARE(stock::qty(0.333), QStringLiteral("0.333")); // to the gram, as the counter shows it
        // Status colours: surrounding spaces and letter case are ignored for "Low Stock". A bare
        // "LOW" or an empty status falls back to the muted colour, while negative and out-of-stock
        // statuses get the danger colour.
        QCOMPARE(stock::statusColor(QStringLiteral(" Low Stock ")), AppColors::color(AppColors::warning));
        QCOMPARE(stock::statusColor(QStringLiteral("LOW")), AppColors::color(AppColors::mutedInk));
        QCOMPARE(stock::statusColor(QStringLiteral("Negative Stock")), AppColors::color(AppColors::danger));
        QCOMPARE(stock::statusColor(QStringLiteral("OUT OF STOCK")), AppColors::color(AppColors::danger));
        QCOMPARE(stock::statusColor(QString()), AppColors::color(AppColors::mutedInk));
    }

    void itemCardsReadAsTheyShow()
    {
        // This call passes no cost or sale rate, so the ₹40.00 and ₹50.00 expected below come from
        // the fixture's item. An empty category is read as "No category".
        Summary t(
            summary(Json::array({item(42, "Marie Biscuits", "", "Low Stock", 7.25), item(43, "Atta", "Grocery")})));
        const QModelIndex first = t.screen->model()->index(0, 0);
        QCOMPARE(first.data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral(
                     "Marie Biscuits, No category, Stock: 7.25 pcs, Cost ₹40.00  \u2022  Sale ₹50.00, Low Stock"));
        // The second item is given no stock figure, and its card reads "10 pcs".
        QVERIFY(t.screen->model()
                    ->index(1, 0)
                    .data(Qt::AccessibleTextRole)
                    .toString()
                    .startsWith(QStringLiteral("Atta, Grocery, Stock: 10 pcs")));
        // Both cards are drawn by the delegate, with room for their lines.
        QVERIFY(t.screen->list()->visualRect(first).height() > 60);
        QVERIFY(t.screen->list()->visualRect(t.screen->model()->index(1, 0)).isValid());
    }

    // One stock reads as one figure: the summary's card and the item's details show it to the gram
    // as the counter and the product list do, a count a hair off whole as whole.
    void aStockShowsOneFigure_data()
    {
        QTest::addColumn<double>("current");
        QTest::addColumn<QString>("shown");
        // 19.9166667 × 12 is 239.0000004, a hair above whole, so it must show as "239". 30.9166667
        // rounds to three decimals, "30.917", and 2.5 shows as "2.50".
        QTest::newRow("239 pieces as boxes of 12") << 19.9166667 * 12 << "239";
        QTest::newRow("boxes to the gram") << 30.9166667 << "30.917";
        QTest::newRow("weighed") << 2.345 << "2.345";
        QTest::newRow("half") << 2.5 << "2.50";
    }
    void aStockShowsOneFigure()
    {
        QFETCH(double, current);
        QFETCH(QString, shown);
        Summary t(summary(Json::array({item(42, "Neem Soap", "Soap", "In Stock", current)})));
        QVERIFY(t.screen->model()
                    ->index(0, 0)
                    .data(Qt::AccessibleTextRole)
                    .toString()
                    .startsWith(QStringLiteral("Neem Soap, Soap, Stock: ") + shown + QStringLiteral(" pcs, ")));

        // Serves the four detail endpoints, then replaces the item reply so that its current stock
        // matches the summary row's.
        serveDetails(t.server);
        Json detail = exportItem();
        detail["currentStock"] = current;
        t.server.onJson("GET", kItem, detail);
        StockItemDetailsScreen screen(PosApi(t.server.baseUrl()), shop(), 42, QStringLiteral("2026-03-31"),
                                      t.fakes.platform());
        screen.resize(900, 900);
        screen.show();
        QTRY_VERIFY(!screen.state()->isLoading());
        // The details header must show the same figure as the summary card.
        QCOMPARE(screen.findChild<QWidget *>(QStringLiteral("Current Stock"))
                     ->findChild<QLabel *>(QStringLiteral("metricValue"))
                     ->text(),
                 shown);
    }

    // The item list paints the page's colour itself, and the screen looks as with the page
    // showing through it.
    void itemListPaintsThePageBehindIt()
    {
        // The page's colour comes from the application's theme.
        AppTheme::light().install();
        // Clears the application style sheet when the scope ends, so later tests do not inherit
        // the installed theme.
        const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        Summary t(
            summary(Json::array({item(42, "Marie Biscuits", "", "Low Stock", 7.25), item(43, "Atta", "Grocery")})));
        ReportListView *list = t.screen->list();
        // The list holds a valid backdrop colour taken from the theme.
        QVERIFY(list->backdrop().isValid());
        const QImage opaque = t.screen->grab().toImage();
        list->setOpaqueBackdrop(false);
        // The screen grabbed with the list painting its own backdrop must match, pixel for pixel,
        // the screen grabbed with the list see-through.
        QVERIFY(opaque == t.screen->grab().toImage());
    }

    void emptyListKeepsTilesAndFilters()
    {
        // No rows and zero totals.
        Summary t(summary(Json::array(), 0, 0));
        // An empty object name marks the summary page, as opposed to the error page, which the
        // failure tests identify by type.
        QCOMPARE(t.screen->shownBody()->objectName(), QString()); // the summary page
        auto *empty = t.screen->findChild<EmptyView *>(QStringLiteral("emptyStock"));
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->text(), QStringLiteral("No stock item found"));
        QVERIFY(t.screen->findChild<QWidget *>(QStringLiteral("filterCard"))->isVisible());
        QVERIFY(t.screen->tiles().first()->isVisible());
        // With no rows, the list is hidden and the empty view takes its place, while the tiles and
        // the filter card stay visible.
        QVERIFY(!t.screen->list()->isVisible());
    }

    void failureShowsTheWholeTextAndRetryRecovers()
    {
        Summary t(summary(Json::array({item(42, "Marie Biscuits")})), false);
        // A one-off failure answers the first load; the retry then receives the standing reply set
        // by the constructor.
        t.server.enqueueJson("GET", kSummary, Json{{"message", "Stock service is down"}}, 500);
        t.open();
        auto *error = qobject_cast<ErrorView *>(t.screen->shownBody());
        QVERIFY(error);
        // The server's message is shown in full.
        QCOMPARE(error->text(), QStringLiteral("Stock service is down"));
        QTest::mouseClick(error->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(t.server.countTo(kSummary), 2);
        t.settle();
        QVERIFY(t.screen->list()->isVisible());
        QCOMPARE(names(t.screen->model()), QStringList{"Marie Biscuits"});
    }

    void tappingAnItemOpensItsDetails()
    {
        // An empty standing reply, replaced on the next line before anything loads.
        Summary t({}, false);
        t.server.onJson("GET", kSummary, summary(Json::array({item(41, "Atta"), item(42, "Marie Biscuits")})));
        t.server.onJson("GET", kItem + "*", Json::object());
        Router router;
        // The router builds the summary screen itself, so the tap goes through real navigation.
        router.addRoute(QStringLiteral("/stock-summary"), [&](const RouteMatch &) -> QWidget * {
            return new StockSummaryScreen(PosApi(t.server.baseUrl()), shop(), t.fakes.platform());
        });
        // The details route returns a plain widget, so only the pushed location is checked and no
        // details screen is built.
        router.addRoute(QStringLiteral("/stock-summary/item/:id"),
                        [](const RouteMatch &) -> QWidget * { return new QWidget; });
        router.resize(900, 800);
        router.show();
        router.start(QStringLiteral("/stock-summary"));
        auto *screen = qobject_cast<StockSummaryScreen *>(router.currentPage());
        QTRY_VERIFY(!screen->state()->isLoading());
        // A fixed closing date, so the pushed route carries a known "to" value.
        screen->state()->setClosingDate(QDate(2026, 3, 31));
        screen->reload();
        QTRY_VERIFY(!screen->state()->isLoading());
        // Row 1 is the second card, which is item 42 after Atta (41).
        const QRect second = screen->list()->partRect(1, {});
        QTest::mouseClick(screen->list()->viewport(), Qt::LeftButton, {}, second.center());
        // The tapped item's id and the screen's closing date both go into the route.
        QCOMPARE(router.location(), QStringLiteral("/stock-summary/item/42?to=2026-03-31"));
        // A depth of 2 means the details page was pushed on top of the summary rather than
        // replacing it.
        QCOMPARE(router.depth(), 2);
    }

    // ---- exports ----

    void csvIsQuotedByteForByte()
    {
        Summary t(summary(Json::array({exportItem()})));
        t.exportAs(QStringLiteral("excel"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        // The file was exported on the day it was loaded, which is today, so its name carries
        // today's date.
        const FakeShareService::File file = t.fakes.share->shared[0].file;
        QCOMPARE(file.mimeType, QStringLiteral("text/csv"));
        QCOMPARE(file.fileName, "StockSummary-" + today() + ".csv");
        QCOMPARE(t.fakes.share->shared[0].subject, QString());
        // Every cell is quoted, and quotes inside a value are doubled. An empty SKU becomes "".
        // Numbers keep at least one decimal, so 10 becomes "10.0", -0.0 keeps its sign, 9e13 is
        // written out in full, and 1.5e-7 stays in exponent form.
        QCOMPARE(
            file.bytes,
            kCsvHeader
                + "\"Soap \"\"Neem\"\", 100g\",\"\",\"8901234500145\",\"Personal Care\",\"10.0\",\"2.5\",\"0.0\","
                  "\"0.0\",\"0.0\",\"-0.0\",\"12.5\",\"1234567.8\",\"480.0\",\"90000000000000.0\",\"1.5e-7\",\"12.5\","
                  "\"Low Stock\"\n");
    }

    void csvNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("cell");
        QTest::newRow("small") << 0.000001 << "0.000001";
        QTest::newRow("wide whole") << 12345678901234.5 << "12345678901234.5";
        // 0.1 + 0.2 is not exactly 0.3 as a double, and its shortest round-trip form is
        // 0.30000000000000004.
        QTest::newRow("sum") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("negative") << -2.0 << "-2.0";
    }
    void csvNumbers()
    {
        QFETCH(double, value);
        QFETCH(QString, cell);
        Json row = exportItem();
        row["currentStock"] = value;
        Summary t(summary(Json::array({row})));
        t.exportAs(QStringLiteral("excel"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        const QStringList cells =
            QString::fromUtf8(t.fakes.share->shared[0].file.bytes).split(u'\n')[1].split(QStringLiteral("\",\""));
        QCOMPARE(cells[10], cell); // "Current Stock"
    }

    // A reply holds no figure beyond what the client counts to the paisa (it is refused as too
    // large to read); the file still writes any double in its shortest round-trip form.
    void csvWritesWideNumbersInTheirShortestForm()
    {
        // Calls the CSV writer directly on a default item, with no screen or server involved.
        StockSummaryItem item;
        item.purchaseValue = 1e21;
        item.currentStock = 1.2345678901234568e20;
        const QStringList cells = stockexport::csv({item}).split(u'\n')[1].split(QStringLiteral("\",\""));
        // 1.2345678901234568e20 is still written as a plain integer with ".0", while 1e21 switches
        // to exponent form ("1e+21").
        QCOMPARE(cells[10], QStringLiteral("123456789012345680000.0")); // "Current Stock"
        QCOMPARE(cells[13], QStringLiteral("1e+21")); // "Stock Purchase Value"
    }

    void withoutASummaryTheFilesHoldHeadersOnly()
    {
        Summary t({}, false);
        // The first load fails, so there is no stored summary.
        t.server.enqueueJson("GET", kSummary, Json{{"message", "Down"}}, 500);
        t.open();
        QVERIFY(qobject_cast<ErrorView *>(t.screen->shownBody()));
        t.exportAs(QStringLiteral("excel"));
        t.exportAs(QStringLiteral("pdf"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 2);
        // The exports still run: the CSV holds just the header, and the PDF ends with its column
        // header "Margin Status".
        QCOMPARE(t.fakes.share->shared[0].file.bytes, kCsvHeader);
        const QString text = pdfTextSimplified(t.fakes.share->shared[1].file.bytes);
        QVERIFY2(text.endsWith(QStringLiteral("Margin Status")), qPrintable(text));
        // With no load ever done, the PDF's closing date is today's date, in dd MMM yyyy form.
        QVERIFY(text.contains(QStringLiteral("Closing Date: ")
                              + QDate::currentDate().toString(QStringLiteral("dd MMM yyyy"))));
    }

    void summaryPdf()
    {
        Summary t(summary(Json::array({exportItem()})), false);
        t.open();
        // Loading at 31 March sets the date that goes into the file name and the heading.
        t.loadAt(QDate(2026, 3, 31));
        t.exportAs(QStringLiteral("pdf"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        const FakeShareService::File file = t.fakes.share->shared[0].file;
        QCOMPARE(file.mimeType, QStringLiteral("application/pdf"));
        QCOMPARE(file.fileName, QStringLiteral("StockSummary-2026-03-31.pdf"));
        // 841.89 × 595.28 points is an A4 page laid sideways (landscape).
        const QSizeF page = pdfPageSize(file.bytes);
        QVERIFY(qAbs(page.width() - 841.89) < 0.5);
        QVERIFY(qAbs(page.height() - 595.28) < 0.5);
        const QString text = pdfTextSimplified(file.bytes);
        for (const char *expected : {"Stock Summary",
                                     "Closing Date: 31 Mar 2026",
                                     "Inventory Report",
                                     "Item",
                                     "SKU/Barcode",
                                     "Category",
                                     "Opening",
                                     "Purchase",
                                     "Sales",
                                     "Pur Return",
                                     "Sale Return",
                                     "Current",
                                     "Purchase Cost",
                                     "Sale Rate",
                                     "Pur Value",
                                     "Sale Value",
                                     "Margin",
                                     "Status",
                                     "8901234500145",
                                     "₹12,34,567.80",
                                     "12.50%",
                                     "12.50",
                                     "Low Stock"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        // The PDF drops the adjustment column, which the CSV keeps.
        QVERIFY(!text.contains(QStringLiteral("Adjustment")));
        // Opening 10 and purchase 2.50 follow the category.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Personal Care 10 2.50 0 0 0 12.50"))),
                 qPrintable(text));
    }

    void longSummaryRunsOverPagesWithTheirHeaders()
    {
        Json items = Json::array();
        // 600 rows are enough to force the PDF onto more than one page.
        for (int i = 0; i < 600; ++i)
            items.push_back(item(i + 1, "Product " + std::to_string(i + 1)));
        Summary t(summary(items));
        t.exportAs(QStringLiteral("pdf"));
        t.exportAs(QStringLiteral("share"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 2);
        const QByteArray pdf = t.fakes.share->shared[0].file.bytes;
        const int pages = pdfPageCount(pdf);
        QVERIFY(pages > 1);
        // Every page repeats the table header, found through its "SKU/Barcode" column.
        for (int p = 1; p <= pages; ++p)
            QVERIFY2(pdfText(pdf, p, p).contains(QStringLiteral("SKU/Barcode")), qPrintable(QString::number(p)));
        // The last row appears on the last page, so no row is lost between pages.
        QVERIFY(pdfText(pdf, pages, pages).contains(QStringLiteral("Product 600")));
        // "PDF" and "Share" make the same file (apart from the moment it was written).
        const QRegularExpression stamp(QStringLiteral("/CreationDate \\([^)]*\\)"));
        QCOMPARE(QString::fromLatin1(pdf).remove(stamp),
                 QString::fromLatin1(t.fakes.share->shared[1].file.bytes).remove(stamp));
        // Shared PDFs are named like the PDF export, with the load date.
        QCOMPARE(t.fakes.share->shared[1].file.fileName, "StockSummary-" + today() + ".pdf");
    }

    void exportsKeepTheDateOfTheirRows()
    {
        Summary t(summary(Json::array({exportItem()})), false);
        t.open();
        t.loadAt(QDate(2026, 3, 31));
        // A date picked since whose load fails: the stored rows stay those of 31 March.
        t.server.enqueueJson("GET", kSummary, Json{{"message", "Down"}}, 500);
        t.screen->pickDate();
        auto *picker = qobject_cast<DatePickerDialog *>(OverlayDialog::current(t.screen.get()));
        QVERIFY(picker);
        picker->calendar()->setSelectedDate(QDate(2026, 3, 15));
        QTest::mouseClick(picker->okButton(), Qt::LeftButton);
        QTRY_COMPARE(t.server.countTo(kSummary), 3);
        QVERIFY(t.lastQuery().contains(QStringLiteral("&to=2026-03-15&")));
        t.settle();
        // The failed load shows the error view, but the exports below still use the rows stored
        // from 31 March.
        QVERIFY(qobject_cast<ErrorView *>(t.screen->shownBody()));

        t.exportAs(QStringLiteral("excel"));
        t.exportAs(QStringLiteral("print"));
        QTRY_COMPARE(t.fakes.share->shared.size(), 1);
        QTRY_COMPARE(t.fakes.pdfPrint->jobs.size(), 1);
        // The CSV takes its date from its rows (31 March), not from the date picked since (15
        // March).
        QCOMPARE(t.fakes.share->shared[0].file.fileName, QStringLiteral("StockSummary-2026-03-31.csv"));
        QVERIFY(t.fakes.share->shared[0].file.bytes.contains("Personal Care"));
        QCOMPARE(t.fakes.pdfPrint->jobs[0].name, QStringLiteral("Stock Summary"));
        QVERIFY(pdfTextSimplified(t.fakes.pdfPrint->jobs[0].pdf).contains(QStringLiteral("Closing Date: 31 Mar 2026")));
        // The share menu stays usable after a failed load.
        QVERIFY(t.screen->shareMenu()->isEnabled());
    }

    // Exports asked for one after another while the first still builds: each runs once its
    // turn comes, in order. One cancelled, running or waiting, hands on no file and shows
    // nothing, and no export asks the server for anything.
    void exportsStartedTogether_data()
    {
        QTest::addColumn<QStringList>("exports");
        QTest::addColumn<int>("cancelled");
        QTest::addColumn<QStringList>("files");
        // `cancelled` indexes the exports list, with -1 meaning none are cancelled. `files` lists
        // the results expected, in order.
        QTest::newRow("all finish") << QStringList{"excel", "pdf", "print"} << -1 << QStringList{"csv", "pdf", "print"};
        QTest::newRow("running one cancelled") << QStringList{"pdf", "excel"} << 0 << QStringList{"csv"};
        QTest::newRow("waiting one cancelled")
            << QStringList{"excel", "pdf", "print"} << 1 << QStringList{"csv", "print"};
    }
    void exportsStartedTogether()
    {
        QFETCH(QStringList, exports);
        QFETCH(int, cancelled);
        QFETCH(QStringList, files);
        Json items = Json::array();
        // 600 rows keep the first export busy long enough for the others to queue behind it.
        for (int i = 0; i < 600; ++i)
            items.push_back(item(i + 1, "Product " + std::to_string(i + 1)));
        Summary t(summary(items));
        // The request count before exporting; it must not change, since exports use the stored
        // rows.
        const int requests = t.server.countTo(kSummary);
        QList<QObject *> panels;
        for (const QString &e : exports) {
            t.exportAs(e);
            // Each export's progress panel, hidden until the export has run for a moment.
            for (QObject *p : t.screen->window()->findChildren<QFrame *>(QStringLiteral("exportProgress"))) {
                if (!panels.contains(p))
                    panels << p;
            }
        }
        QCOMPARE(panels.size(), exports.size());
        if (cancelled >= 0)
            panels[cancelled]->findChild<QPushButton *>(QStringLiteral("exportCancel"))->click();

        // Printed output goes to the print fake, not the share fake. For example,
        // {"csv","pdf","print"} gives 2 shares and 1 print job.
        const qsizetype shares = files.size() - files.count(QStringLiteral("print"));
        QTRY_COMPARE(t.fakes.share->shared.size(), shares);
        QTRY_COMPARE(t.fakes.pdfPrint->jobs.size(), files.size() - shares);
        QStringList made;
        // Shares are listed in the order they arrived, and the print is appended last, which
        // matches the rows where print is the last file.
        for (const auto &s : std::as_const(t.fakes.share->shared))
            made << (s.file.mimeType == u"text/csv" ? QStringLiteral("csv") : QStringLiteral("pdf"));
        if (!t.fakes.pdfPrint->jobs.isEmpty())
            made << QStringLiteral("print");
        QCOMPARE(made, files);
        // Whole files: the rows of one export never mix with those of another.
        for (const auto &s : std::as_const(t.fakes.share->shared)) {
            if (s.file.mimeType == u"application/pdf")
                QVERIFY(pdfText(s.file.bytes, pdfPageCount(s.file.bytes), pdfPageCount(s.file.bytes))
                            .contains(QStringLiteral("Product 600")));
            else
                QCOMPARE(s.file.bytes.count('\n'), 601);
        }
        // A cancelled export shows no snack bar, nothing fetches again, and no export run is left
        // registered.
        QVERIFY(!SnackBar::current(t.screen.get()));
        QCOMPARE(t.server.countTo(kSummary), requests);
        QVERIFY(!ExportRun::current());
    }

    void failedExportsSayWhy()
    {
        Summary t;
        // Makes the share fake fail with this message, which the snack bar repeats after a fixed
        // prefix, in the error style.
        t.fakes.share->failWith = QStringLiteral("No space left");
        t.exportAs(QStringLiteral("excel"));
        QTRY_COMPARE(snackText(t.screen.get()), QStringLiteral("Export stopped, no file was written: No space left"));
        QCOMPARE(SnackBar::current(t.screen.get())->style(), SnackBar::Error);
        SnackBar::current(t.screen.get())->dismiss();
        // A print the user cancels is not an error: no snack bar appears.
        t.fakes.pdfPrint->cancel = true;
        t.exportAs(QStringLiteral("print"));
        QVERIFY(waitForClientIdle());
        QVERIFY(!SnackBar::current(t.screen.get()));
    }

    void menuAndControlsAreNamed()
    {
        Summary t;
        ExportMenuButton *menu = t.screen->shareMenu();
        QCOMPARE(menu->accessibleName(), QStringLiteral("Share"));
        // The menu's values, in order, are also its entry keys, which `exportAs` relies on.
        QCOMPARE(menu->values(), (QStringList{"print", "pdf", "excel", "share"}));
        QStringList labels;
        for (const QString &v : menu->values())
            labels << menu->entry(v)->text();
        QCOMPARE(labels, (QStringList{"Print", "PDF", "Excel", "Share"}));
        QCOMPARE(t.screen->searchField()->accessibleName(), QStringLiteral("Search item name / barcode / SKU"));
        QVERIFY(t.screen->findChild<QWidget *>(QStringLiteral("Refresh")));
    }

    // ---- one item's details ----

    void detailsSendTheFourRequestsTogether()
    {
        FakePosServer server;
        FakePlatform fakes;
        // Every endpoint answers after 3000 ms. The transactions endpoint returns a list, while
        // the others return objects.
        for (const QString &path : {kItem, kItem + "/transactions", kItem + "/purchase-cost", kItem + "/sale-rate"})
            server.onJson("GET", path, path == kItem + "/transactions" ? Json::array() : Json::object(), 200, 3000);
        StockItemDetailsScreen screen(PosApi(server.baseUrl()), shop(), 42, QStringLiteral("2026-03-31"),
                                      fakes.platform());
        screen.show();
        // Each answer takes three seconds: one after another, the second could not even be asked for
        // before the first answer, so all four inside that time means they went out together.
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 4, 2500);
        QVERIFY(screen.state()->isLoading());
        // Every details request carries the company, branch and date. Transactions add type=all,
        // and the three history endpoints add a bare "search".
        const QString base = QStringLiteral("companyId=5&branchId=2&to=2026-03-31");
        QCOMPARE(server.lastTo(kItem).query, base);
        QCOMPARE(server.lastTo(kItem + "/transactions").query, base + "&type=all&search");
        QCOMPARE(server.lastTo(kItem + "/purchase-cost").query, base + "&search");
        QCOMPARE(server.lastTo(kItem + "/sale-rate").query, base + "&search");
        QTRY_VERIFY(!screen.state()->isLoading());
        // An empty object name marks the normal body, not the error view.
        QCOMPARE(screen.shownBody()->objectName(), QString());
    }

    void transactionColours_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("icon");
        // Expected colour and icon for each transaction type.
        QTest::newRow("purchase") << "Purchase" << AppColors::color(AppColors::success) << "call_received";
        QTest::newRow("purchase return") << "Purchase Return" << AppColors::color(AppColors::highlight)
                                         << "assignment_return";
        QTest::newRow("sales") << "Sales" << AppColors::color(AppColors::danger) << "call_made";
        QTest::newRow("sales return") << "Sales Return" << AppColors::color(AppColors::highlight)
                                      << "assignment_return";
        // "Sale" without the final s does not match the sales rule and falls back to the muted
        // colour, as "Opening Stock" does.
        QTest::newRow("sale") << "Sale" << AppColors::color(AppColors::mutedInk) << "inventory_2";
        QTest::newRow("adjustment") << "Stock Adjustment" << AppColors::color(AppColors::focus) << "tune";
        QTest::newRow("opening") << "Opening Stock" << AppColors::color(AppColors::mutedInk) << "inventory_2";
        // "PURCHASE Ledger" is treated like "Purchase", so letter case and extra words do not stop
        // the match.
        QTest::newRow("ledger line") << "PURCHASE Ledger" << AppColors::color(AppColors::success) << "call_received";
    }
    void transactionColours()
    {
        QFETCH(QString, type);
        QFETCH(QColor, colour);
        QFETCH(QString, icon);
        QCOMPARE(stock::txnColor(type), colour);
        QCOMPARE(stock::txnIcon(type), icon);
    }

    void detailsShowTheItemAndItsTabs_data()
    {
        QTest::addColumn<double>("margin");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour");
        // -1.234 rounds to "-1.23%" in the danger colour; a margin of exactly 0 counts as no loss
        // and uses the success colour.
        QTest::newRow("loss") << -1.234 << "-1.23%" << AppColors::color(AppColors::danger).name();
        QTest::newRow("even") << 0.0 << "0.00%" << AppColors::color(AppColors::success).name();
    }
    void detailsShowTheItemAndItsTabs()
    {
        QFETCH(double, margin);
        QFETCH(QString, text);
        QFETCH(QString, colour);
        ThemeChecks::InstalledTheme theme;
        FakePosServer server;
        FakePlatform fakes;
        serveDetails(server, margin);
        StockItemDetailsScreen screen(PosApi(server.baseUrl()), shop(), 42, QStringLiteral("2026-03-31"),
                                      fakes.platform());
        screen.resize(900, 900);
        screen.show();
        QTRY_VERIFY(!screen.state()->isLoading());

        QCOMPARE(screen.findChild<QLabel *>(QStringLiteral("itemName"))->text(), QStringLiteral("Soap \"Neem\", 100g"));
        // The category and barcode are joined by two spaces. The SKU is empty, so it does not
        // appear.
        QCOMPARE(screen.findChild<QLabel *>(QStringLiteral("itemCategory"))->text(),
                 QStringLiteral("Personal Care  8901234500145"));
        QCOMPARE(screen.findChild<QLabel *>(QStringLiteral("stockStatus"))->text(), QStringLiteral("Low Stock"));
        auto *marginValue =
            screen.findChild<QWidget *>(QStringLiteral("Margin"))->findChild<QLabel *>(QStringLiteral("metricValue"));
        QCOMPARE(marginValue->text(), text);
        QCOMPARE(ThemeChecks::inkOf(marginValue), QColor(colour));
        QCOMPARE(screen.findChild<QWidget *>(QStringLiteral("Current Stock"))
                     ->findChild<QLabel *>(QStringLiteral("metricValue"))
                     ->text(),
                 QStringLiteral("12.50"));

        QStringList tabs;
        for (int i = 0; i < screen.tabs()->count(); ++i)
            tabs << screen.tabs()->tabText(i);
        // Five tabs: Purchase Cost is index 2, Sale Cost is 3 and Stock Ledger is 4, which are the
        // indexes used below.
        QCOMPARE(tabs, (QStringList{"Timeline", "Transactions", "Purchase Cost", "Sale Cost", "Stock Ledger"}));
        // The transaction row reads its date in dd MMM yyyy form and its amounts in rupees.
        QCOMPARE(screen.tabList(1)->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral(
                     "Purchase, 02 Mar 2026  P-7, Bal 12, Ravi Traders, In: 2, Out: 0, Rate: ₹50.00, Amount: ₹100.00"));
        const QString ledger = screen.tabList(4)->model()->index(0, 0).data(Qt::AccessibleTextRole).toString();
        QVERIFY2(ledger.startsWith(QStringLiteral("Purchase Ledger, ")), qPrintable(ledger));
        // Each ledger side pairs a quantity with its amount, and a zero side shows ₹0.00.
        QVERIFY2(ledger.contains(QStringLiteral(", In: 2 | ₹100.00   Out: 0 | ₹0.00, ")), qPrintable(ledger));

        // Rows missing: the empty message, whatever the figures say.
        EmptyView *empty = screen.shownEmpty(2);
        QVERIFY(empty);
        QCOMPARE(empty->text(), QStringLiteral("No purchase cost history found"));
        QVERIFY(!screen.shownEmpty(3));
        QCOMPARE(
            screen.tabList(3)->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(),
            QStringLiteral(
                "S-3, 05 Mar 2026  Asha, Qty: 1.50, Rate: ₹60.00, Discount: ₹5.00, Net Rate: ₹55.00, Total: ₹82.50"));

        // The quick actions pick the history tabs.
        QTest::mouseClick(screen.findChild<QPushButton *>(QStringLiteral("Sale Cost")), Qt::LeftButton);
        QCOMPARE(screen.tabs()->currentIndex(), 3);
        QTest::mouseClick(screen.findChild<QPushButton *>(QStringLiteral("Purchase Cost")), Qt::LeftButton);
        QCOMPARE(screen.tabs()->currentIndex(), 2);
        // Refresh keeps the tab.
        QTest::mouseClick(screen.findChild<QWidget *>(QStringLiteral("Refresh")), Qt::LeftButton);
        QTRY_COMPARE(server.countTo(kItem), 2);
        QTRY_VERIFY(!screen.state()->isLoading());
        QCOMPARE(screen.tabs()->currentIndex(), 2);
    }

    // Every tab of the details reads: the chips of a movement ("Rate", "Amount") and its icon on
    // their washes, the header's figures, at each shop size.
    void detailsReadOnEveryTab()
    {
        ThemeChecks::InstalledTheme theme;
        FakePosServer server;
        FakePlatform fakes;
        serveDetails(server);
        StockItemDetailsScreen screen(PosApi(server.baseUrl()), shop(), 42, QStringLiteral("2026-03-31"),
                                      fakes.platform());
        screen.resize(1100, 800);
        screen.show();
        QTRY_VERIFY(!screen.state()->isLoading());
        // Each tab is shown in turn and waited on until its list or its empty message is up,
        // before contrast is checked at the shop window sizes.
        for (int tab = 0; tab < screen.tabs()->count(); ++tab) {
            screen.tabs()->setCurrentIndex(tab);
            QTRY_VERIFY(screen.tabList(tab)->isVisible() || screen.shownEmpty(tab));
            const QStringList problems = textContrastProblemsAtShopSizes(&screen);
            QVERIFY2(problems.isEmpty(),
                     qPrintable(screen.tabs()->tabText(tab) + QStringLiteral(":\n") + problems.join(u'\n')));
        }
    }

    void oneFailedRequestShowsTheErrorAlone()
    {
        FakePosServer server;
        FakePlatform fakes;
        server.onJson("GET", kItem, exportItem());
        server.onJson("GET", kItem + "/transactions", Json::array());
        server.onJson("GET", kItem + "/purchase-cost", Json::object());
        // Only the first sale-rate request fails; the retry receives the standing empty object.
        server.enqueueJson("GET", kItem + "/sale-rate", Json{{"message", "Rates unavailable"}}, 500);
        server.onJson("GET", kItem + "/sale-rate", Json::object());
        StockItemDetailsScreen screen(PosApi(server.baseUrl()), shop(), 42, QStringLiteral("2026-03-31"),
                                      fakes.platform());
        screen.show();
        QTRY_VERIFY(!screen.state()->isLoading());
        auto *error = qobject_cast<ErrorView *>(screen.shownBody());
        QVERIFY(error);
        QCOMPARE(error->text(), QStringLiteral("Rates unavailable"));
        // A single failed request hides everything: even the item and purchase cost, which did
        // load, are not kept.
        QVERIFY(!screen.state()->item());
        QVERIFY(!screen.state()->purchaseCost());
        QVERIFY(!screen.tabs()->isVisible());

        // Retrying sends the requests again, and the sale-rate endpoint is now asked a second
        // time.
        QTest::mouseClick(error->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(server.countTo(kItem + "/sale-rate"), 2);
        QTRY_VERIFY(!screen.state()->isLoading());
        QVERIFY(screen.tabs()->isVisible());
        // Nothing moved: the three movement tabs say so.
        QCOMPARE(screen.shownEmpty(0)->text(), QStringLiteral("No movement found"));
        QCOMPARE(screen.shownEmpty(1)->text(), QStringLiteral("No transaction found"));
        QCOMPARE(screen.shownEmpty(4)->text(), QStringLiteral("No stock ledger found"));
        QCOMPARE(screen.shownEmpty(3)->text(), QStringLiteral("No sale rate history found"));
    }

    void stockHistoryPdf_data()
    {
        QTest::addColumn<bool>("withMovements");
        QTest::newRow("movements") << true;
        QTest::newRow("none") << false;
    }
    void stockHistoryPdf()
    {
        QFETCH(bool, withMovements);
        FakePosServer server;
        FakePlatform fakes;
        server.onJson("GET", kItem, exportItem());
        // Either one sales movement or none.
        server.onJson("GET", kItem + "/transactions",
                      withMovements ? Json::array({Json{{"date", "2026-03-02T10:00:00"},
                                                        {"transactionType", "Sales"},
                                                        {"voucherNo", "S-9"},
                                                        {"partyName", "Asha"},
                                                        {"inQty", 0},
                                                        {"outQty", 2.5},
                                                        {"balanceQty", 10},
                                                        {"rate", 480},
                                                        {"amount", 1200}}})
                                    : Json::array());
        server.onJson("GET", kItem + "/purchase-cost", Json::object());
        server.onJson("GET", kItem + "/sale-rate", Json::object());
        StockItemDetailsScreen screen(PosApi(server.baseUrl()), shop(), 42, QStringLiteral("2026-03-31"),
                                      fakes.platform());
        screen.show();
        QTRY_VERIFY(!screen.state()->isLoading());
        // Share and Print each build the history PDF. The shared file is named after the item id,
        // and the print job is titled "Stock History".
        QTest::mouseClick(screen.findChild<QPushButton *>(QStringLiteral("Share")), Qt::LeftButton);
        QTest::mouseClick(screen.findChild<QPushButton *>(QStringLiteral("Print")), Qt::LeftButton);
        QTRY_COMPARE(fakes.share->shared.size(), 1);
        QTRY_COMPARE(fakes.pdfPrint->jobs.size(), 1);
        const FakeShareService::File file = fakes.share->shared[0].file;
        QCOMPARE(file.fileName, QStringLiteral("StockHistory-42.pdf"));
        QCOMPARE(file.mimeType, QStringLiteral("application/pdf"));
        QCOMPARE(fakes.pdfPrint->jobs[0].name, QStringLiteral("Stock History"));
        const QString text = pdfTextSimplified(file.bytes);
        // The heading uses the ISO date passed to the screen, while rows show dates as dd MMM
        // yyyy, quantities as 2.50 and amounts grouped in rupees.
        QVERIFY2(text.startsWith(QStringLiteral("Soap \"Neem\", 100g Stock History up to 2026-03-31 "
                                                "Date Type Voucher Party In Out Balance Rate Amount")),
                 qPrintable(text));
        if (withMovements)
            QVERIFY2(text.endsWith(QStringLiteral("02 Mar 2026 Sales S-9 Asha 0 2.50 10 ₹480.00 ₹1,200.00")),
                     qPrintable(text));
        else
            QVERIFY2(text.endsWith(QStringLiteral("Rate Amount")), qPrintable(text));

        // A failed share shows the same snack bar wording as the summary exports.
        fakes.share->failWith = QStringLiteral("Share failed");
        QTest::mouseClick(screen.findChild<QPushButton *>(QStringLiteral("Share")), Qt::LeftButton);
        QTRY_COMPARE(snackText(&screen), QStringLiteral("Export stopped, no file was written: Share failed"));
    }
};

// Creates the application object that the widgets need and runs every private slot as a test; the
// moc include supplies the Q_OBJECT code for this class, which is declared in a .cpp file.
QTEST_MAIN(TestStockSummary)
#include "tst_stock_summary.moc"
