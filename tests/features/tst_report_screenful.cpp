#include "app/brookqvale_app.h"
#include "core/platform/preference_store.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "features/accounting/accounting_reports_screen.h"
#include "features/gst_report/gst_report_screen.h"
#include "features/sale_report/sale_report_screen.h"
#include "shared/reports/report_list_view.h"
#include "shared/reports/report_scroll_page.h"

#include <QScrollBar>
#include <QTabBar>
#include <QtTest>
#include <functional>

// What a report or book screen shows at once on a 1366 x 768 laptop once its header has
// scrolled away: a screenful of rows, not the three to five that fit under a fixed header.
namespace {

const QDateTime kNow(QDate(2025, 4, 30), QTime(11, 0));

Session books()
{
    Session s;
    s.companyId = 1;
    s.branchId = 1;
    s.userId = QStringLiteral("7");
    s.companyName = QStringLiteral("Vale Traders");
    s.accessToken = QStringLiteral("token");
    return s;
}

Json saleReport()
{
    Json items = Json::array();
    for (int i = 1; i <= 40; ++i)
        items.push_back(Json{{"saleId", 100 + i}, {"billNo", "S-" + std::to_string(i)}, {"date", "2025-04-16T14:07:09"},
                             {"customerName", "Ravi Traders"}, {"taxable", 1000.0}, {"gstTotal", 180.0},
                             {"amount", 1180.0}, {"balance", 0.0}, {"voucherType", "sale"}});
    return Json{{"items", items}, {"totalSale", 47200.0}, {"totalTaxable", 40000.0}, {"totalGst", 7200.0},
                {"totalCount", 40}, {"hasMore", false}, {"parties", Json::array()}};
}

Json dayBook()
{
    Json items = Json::array();
    for (int n = 1; n <= 40; ++n)
        items.push_back(Json{{"id", n}, {"sourceType", "voucher"}, {"voucherType", "sale"}, {"voucherLabel", "Sale"},
                             {"voucherNo", "S-" + std::to_string(n)}, {"name", "Party " + std::to_string(n)},
                             {"narration", ""}, {"date", "2025-04-05T14:30:00"}, {"amount", 100.0 + n}});
    return Json{{"totalCount", 40}, {"hasMore", false}, {"totalAmount", 4820.0},
                {"summaries", Json::array({Json{{"voucherType", "sale"}, {"label", "Sale"}, {"count", 40}, {"amount", 4820.0}}})},
                {"items", items}};
}

Json overview()
{
    return Json{{"trialBalance", Json::array()}, {"totalDebit", 0.0}, {"totalCredit", 0.0}, {"profitLoss", Json::array()},
                {"totalIncome", 0.0}, {"totalExpense", 0.0}, {"grossProfit", 0.0}, {"netProfit", 0.0},
                {"assetItems", Json::array()}, {"liabilityItems", Json::array()}, {"equityItems", Json::array()},
                {"assetTotal", 0.0}, {"liabilityTotal", 0.0}, {"equityTotal", 0.0}, {"cashBanks", Json::array()}};
}

Json gstInvoices()
{
    Json items = Json::array();
    for (int i = 1; i <= 40; ++i)
        items.push_back(Json{{"saleId", 100 + i}, {"billNo", "S-" + std::to_string(i)}, {"date", "2025-04-05T14:07:09"},
                             {"partyName", "Ravi Traders"}, {"partyGst", "29AAACA1111A1Z5"}, {"partyAddress", "MG Road"},
                             {"voucherType", "sale"}, {"voucherLabel", "Sale"}, {"bucketLabel", "B2B"}, {"quantity", 2.0},
                             {"taxable", 1000.0}, {"cgstAmount", 90.0}, {"sgstAmount", 90.0}, {"igstAmount", 0.0},
                             {"gstTotal", 180.0}, {"invoiceAmount", 1180.0}});
    return Json{{"totalCount", 40}, {"hasMore", false}, {"totalTaxable", 40000.0}, {"totalCgst", 3600.0},
                {"totalSgst", 3600.0}, {"totalIgst", 0.0}, {"totalGst", 7200.0}, {"totalInvoiceAmount", 47200.0},
                {"buckets", Json::array()}, {"hsnItems", Json::array()}, {"items", items}};
}

// A screen under test: the widget, its list and its scrolling page, once its rows are in.
struct Opened
{
    std::unique_ptr<QWidget> screen;
    ReportListView *list = nullptr;
    ReportScrollPage *page = nullptr;
};

using Opener = std::function<Opened(FakePosServer &, FakePlatform &, MemoryPreferenceStore &)>;

// Rows whose whole height is inside the list's viewport.
int wholeRowsInSight(const ReportListView *list)
{
    const QRect viewport = list->viewport()->rect();
    int count = 0;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        if (viewport.contains(list->visualRect(list->model()->index(row, 0))))
            ++count;
    }
    return count;
}

} // namespace

Q_DECLARE_METATYPE(Opener)

class TestReportScreenful : public QObject
{
    Q_OBJECT

private slots:
    void screenfulAt1366x768_data()
    {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<int>("atLeast");   // 12 rows, or 6 where each row is a card

        QTest::newRow("sale report") << Opener([](FakePosServer &server, FakePlatform &fakes, MemoryPreferenceStore &) {
            server.onJson("GET", QStringLiteral("/api/pos/sales/report"), saleReport());
            auto *screen = new SaleReportScreen(PosApi(server.baseUrl()), books(), fakes.platform(),
                                                QStringLiteral("Sale Report"), QStringLiteral("all"), {}, {},
                                                [] { return kNow; });
            return Opened{std::unique_ptr<QWidget>(screen), screen->list(), screen->page()};
        }) << 6;
        QTest::newRow("day book") << Opener([](FakePosServer &server, FakePlatform &fakes, MemoryPreferenceStore &store) {
            server.onJson("GET", QStringLiteral("/api/pos/accounting/overview"), overview());
            server.onJson("GET", QStringLiteral("/api/pos/accounting/day-book"), dayBook());
            auto *screen = new AccountingReportsScreen(PosApi(server.baseUrl()), books(), QStringLiteral("daybook"), {},
                                                       fakes.platform(), [] { return kNow; }, &store);
            return Opened{std::unique_ptr<QWidget>(screen), screen->dayBookList(), screen->page()};
        }) << 12;
        QTest::newRow("GST invoices") << Opener([](FakePosServer &server, FakePlatform &fakes, MemoryPreferenceStore &store) {
            server.onJson("GET", QStringLiteral("/api/pos/accounting/gst-report"), gstInvoices());
            routeargs::GstReportArgs args;
            args.tab = QStringLiteral("invoices");
            auto *screen = new GstReportScreen(PosApi(server.baseUrl()), books(), {}, args, fakes.platform(),
                                               [] { return kNow; }, &store);
            return Opened{std::unique_ptr<QWidget>(screen), screen->invoiceList(), screen->page()};
        }) << 6;
    }
    void screenfulAt1366x768()
    {
        QFETCH(Opener, open);
        QFETCH(int, atLeast);
        FakePosServer server;
        FakePlatform fakes;
        MemoryPreferenceStore store;
        Opened o = open(server, fakes, store);
        // The window as it opens on a 1366 x 768 screen with a 40-pixel task bar.
        o.screen->resize(BrookQValeApp::fittedSize(std::nullopt, QRect(0, 0, 1366, 728)));
        o.screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(o.screen.get()));
        QTRY_COMPARE(o.list->model()->rowCount(), 40);
        QTRY_VERIFY(o.list->isVisible());

        // The wheel over the list first scrolls the header away.
        QVERIFY(o.page->maxHeaderOffset() > 0);
        const QPoint centre = o.list->viewport()->rect().center();
        for (int i = 0; i < 40 && o.page->headerOffset() < o.page->maxHeaderOffset(); ++i) {
            QWheelEvent wheel(centre, o.list->viewport()->mapToGlobal(centre), {}, QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(o.list->viewport(), &wheel);
        }
        QCOMPARE(o.page->headerOffset(), o.page->maxHeaderOffset());
        QCOMPARE(o.list->verticalScrollBar()->value(), 0);   // the list itself has not moved yet
        o.list->doItemsLayout();
        const int rows = wholeRowsInSight(o.list);
        QVERIFY2(rows >= atLeast, qPrintable(QStringLiteral("%1 rows in sight").arg(rows)));

        // And back: the header returns once the list is at its top again.
        for (int i = 0; i < 40 && o.page->headerOffset() > 0; ++i) {
            QWheelEvent wheel(centre, o.list->viewport()->mapToGlobal(centre), {}, QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(o.list->viewport(), &wheel);
        }
        QCOMPARE(o.page->headerOffset(), 0);
    }
};

QTEST_MAIN(TestReportScreenful)
#include "tst_report_screenful.moc"
