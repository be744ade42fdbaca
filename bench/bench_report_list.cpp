// Scrolling the sale report once it holds 10,000 vouchers (500 pages appended): each step scrolls
// one screen and repaints the list synchronously. Target: under 16 ms a step, peak memory under
// 300 MB. Baseline in the same run: Qt's own list view with its default delegate drawing the same
// rows as one line of text each, which is the least a list of these vouchers can cost.
#include "bench_support.h"
#include "fake_pos_server.h"
#include "features/sale_report/sale_report_screen.h"
#include "shared/reports/report_list_view.h"
#include "shared/reports/report_row_filter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <benchmark/benchmark.h>

namespace {

constexpr int kVouchers = 10000;
constexpr int kPage = 20;

SaleReportItem voucher(int i) { return benchsupport::listVoucher(i); }

Json firstPage()
{
    Json items = Json::array();
    for (int i = 0; i < kPage; ++i) {
        const SaleReportItem r = voucher(i);
        items.push_back({{"saleId", r.saleId}, {"billNo", r.billNo.toStdString()}, {"date", r.date.toIso().toStdString()},
                         {"customerName", r.customerName.toStdString()}, {"taxable", r.taxable}, {"gstTotal", r.gstTotal},
                         {"amount", r.amount}, {"balance", r.balance}, {"voucherType", r.voucherType.toStdString()}});
    }
    return {{"items", items}, {"totalSale", 1.2e7}, {"totalTaxable", 1.0e7}, {"totalGst", 1.8e6},
            {"totalCount", kVouchers}, {"hasMore", false}, {"parties", Json::array()}};
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

struct Report
{
    FakePosServer server;
    std::unique_ptr<SaleReportScreen> screen;

    Report()
    {
        server.onJson("GET", QStringLiteral("/api/pos/sales/report"), firstPage());
        Session s;
        s.companyId = 1;
        s.branchId = 1;
        screen = std::make_unique<SaleReportScreen>(PosApi(server.baseUrl()), s, Platform{}, QStringLiteral("Sale Report"),
                                                    QStringLiteral("all"), OpenSale{}, OpenGstReport{});
        screen->resize(1000, 800);
        screen->show();
        QElapsedTimer t;
        t.start();
        while (screen->state()->isLoading() && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The further pages, as scrolling would have appended them.
        for (int first = kPage; first < kVouchers; first += kPage) {
            QList<SaleReportItem> page;
            for (int i = first; i < first + kPage; ++i)
                page << voucher(i);
            screen->state()->model()->append(page);
        }
        settle();
    }
};

Report &report()
{
    // Kept to the end of the process: it must not outlive the application object.
    static Report *r = new Report;
    return *r;
}

void BM_SaleReportScroll(benchmark::State &state)
{
    Report &r = report();
    ReportListView *list = r.screen->list();
    if (list->model()->rowCount() != kVouchers || !list->isVisible() || list->verticalScrollBar()->maximum() <= 0) {
        state.SkipWithError("the report did not load its 10,000 vouchers");
        return;
    }
    benchsupport::scrollSteps(state, list);
}

void BM_PlainTextListScroll(benchmark::State &state)
{
    QStringList texts;
    ReportListModelBase *model = report().screen->state()->model();
    for (int i = 0; i < model->rowCount(); ++i)
        texts << model->index(i, 0).data().toString();
    QStringListModel plain(texts);
    QListView view;
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.setModel(&plain);
    view.resize(1000, report().screen->list()->viewport()->height());
    view.show();
    settle();
    if (plain.rowCount() != kVouchers) {
        state.SkipWithError("baseline rows missing");
        return;
    }
    benchsupport::scrollSteps(state, &view);
}

// What one more page costs once 10,000 rows are there: the view lays its rows out again (heights
// come from the cache), so this stays flat as pages accumulate.
void BM_AppendPageTo10000(benchmark::State &state)
{
    Report &r = report();
    SaleReportListModel *model = r.screen->state()->model();
    QList<SaleReportItem> page;
    for (int i = 0; i < kPage; ++i)
        page << voucher(i);
    for (auto _ : state) {
        model->append(page);
        r.screen->list()->doItemsLayout();
    }
    state.counters["rows"] = model->rowCount();
}

// Narrowing 10,000 loaded vouchers to one kind and back, as a type filter does: through a proxy
// over the loaded rows, against the former way of copying the kept rows into the list's model
// again. The proxy's figure is per pick (narrow or widen); "vs_refill" is its time over the copy's
// for the same picks in the same run.
void BM_FilterByTypeThroughProxy(benchmark::State &state)
{
    ReportListModel<SaleReportItem> loaded([](const SaleReportItem &r) { return r.billNo; });
    QList<SaleReportItem> rows;
    for (int i = 0; i < kVouchers; ++i)
        rows << voucher(i);
    loaded.append(rows);
    ReportRowFilter<SaleReportItem> shown(&loaded);
    const auto sales = [](const SaleReportItem &r) { return r.voucherType == u"sale"; };

    // The former way, timed over the same picks: keep the matching rows, clear, append them.
    ReportListModel<SaleReportItem> refilled([](const SaleReportItem &r) { return r.billNo; });
    QElapsedTimer clock;
    clock.start();
    constexpr int kPicks = 20;
    for (int pick = 0; pick < kPicks; ++pick) {
        QList<SaleReportItem> kept;
        for (const SaleReportItem &r : rows)
            if (pick % 2 || sales(r))
                kept << r;
        refilled.clear();
        refilled.append(kept);
    }
    const double refillNs = double(clock.nsecsElapsed()) / kPicks;

    shown.setAccepts(sales);
    if (shown.rowCount() != std::count_if(rows.begin(), rows.end(), sales) || shown.at(1).billNo != QStringLiteral("S-2501")) {
        state.SkipWithError("the filter keeps the wrong rows");
        return;
    }
    qint64 picks = 0;
    clock.restart();
    for (auto _ : state) {
        using Accepts = ReportRowFilter<SaleReportItem>::Accepts;
        shown.setAccepts(picks % 2 ? Accepts(sales) : Accepts());
        benchmark::DoNotOptimize(shown.rowCount());
        ++picks;
    }
    state.counters["vs_refill"] = double(clock.nsecsElapsed()) / double(qMax<qint64>(1, picks)) / refillNs;
}

} // namespace

BENCHMARK(BM_SaleReportScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextListScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendPageTo10000)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_FilterByTypeThroughProxy)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return benchsupport::runBenchmarks(argc, argv,
                                       {{"BM_SaleReportScroll", "BM_PlainTextListScroll"}});
}
