// Scrolling the sale report once it holds 10,000 vouchers (500 pages appended): each step scrolls
// one screen and repaints the list synchronously. Target: within 1.2x of the baseline, under 16 ms
// a step at the 95th percentile, peak memory under 300 MB. Baseline in the same run: Qt's own
// list view drawing the same rows as one line of text each, at the cards' row height in the same
// viewport (so a step paints as many rows), which is the least a list of these vouchers can cost.
// A further page as the window takes it (request, reply read, rows appended, list laid out and
// repainted at its end), against the same page fetched the same way and appended to
// that plain list: target within 1.5x of its wall time.
#include "bench_support.h"
#include "fake_pos_server.h"
#include "features/sale_report/sale_report_screen.h"
#include "shared/reports/report_list_view.h"
#include "core/reports/report_row_filter.h"
#include "sync_wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QTimer>
#include <QUrlQuery>
#include <benchmark/benchmark.h>

namespace {

constexpr int kVouchers = 10000;
constexpr int kPage = 20;

SaleReportItem voucher(int i)
{
    return benchsupport::listVoucher(i);
}

// Page `page` (from 1) of the server's vouchers; more follow while `more`.
Json replyPage(qint64 page, bool more)
{
    Json items = Json::array();
    for (int i = int(page - 1) * kPage % kVouchers, end = i + kPage; i < end; ++i) {
        const SaleReportItem r = voucher(i);
        items.push_back({{"saleId", r.saleId},
                         {"billNo", r.billNo.toStdString()},
                         {"date", r.date.toIso().toStdString()},
                         {"customerName", r.customerName.toStdString()},
                         {"taxable", r.taxable},
                         {"gstTotal", r.gstTotal},
                         {"amount", r.amount},
                         {"balance", r.balance},
                         {"voucherType", r.voucherType.toStdString()}});
    }
    return {{"items", items},          {"totalSale", 1.2e7}, {"totalTaxable", 1.0e7},   {"totalGst", 1.8e6},
            {"totalCount", kVouchers}, {"hasMore", more},    {"parties", Json::array()}};
}

qint64 pageAsked(const StubRequest &r)
{
    return QUrlQuery(r.query).queryItemValue(QStringLiteral("page")).toLongLong();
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

    // more: the server has pages beyond the ones loaded (the list asks for them near its end).
    explicit Report(bool more = false)
    {
        server.onHandler("GET", QStringLiteral("/api/pos/sales/report"), [more](const StubRequest &r) {
            return jsonReply(replyPage(std::max<qint64>(1, pageAsked(r)), more));
        });
        Session s;
        s.companyId = 1;
        s.branchId = 1;
        screen =
            std::make_unique<SaleReportScreen>(PosApi(server.baseUrl()), s, Platform{}, QStringLiteral("Sale Report"),
                                               QStringLiteral("all"), OpenSale{}, OpenGstReport{});
        screen->resize(1000, 800);
        screen->show();
        QElapsedTimer t;
        t.start();
        // A short first page leaves the list's end in sight, which asks for the next one at once.
        while ((screen->state()->report()->isLoading() || screen->state()->report()->isLoadingMore())
               && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The further pages, as scrolling would have appended them.
        for (int first = kPage; first < kVouchers; first += kPage) {
            QList<SaleReportItem> page;
            for (int i = first; i < first + kPage; ++i)
                page << voucher(i);
            screen->state()->report()->model()->append(page);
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

// The same 10,000 vouchers, the server holding further pages.
Report &pagedReport()
{
    static Report *r = new Report(true);
    return *r;
}

// The baseline of the sale report's list: each row as the texts its card paints, in one line, at
// the cards' mean row height in the list's viewport.
benchsupport::PlainRowList &plainList()
{
    static benchsupport::PlainRowList *plain = [] {
        ReportListView *cards = report().screen->list();
        QStringList texts;
        for (const SaleReportItem &r : report().screen->state()->report()->model()->rows())
            texts << benchsupport::saleCardText(r);
        return new benchsupport::PlainRowList(texts, benchsupport::PlainRowList::meanRowHeight(cards),
                                              cards->viewport()->size());
    }();
    return *plain;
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
    benchsupport::PlainRowList &plain = plainList();
    if (plain.model()->rowCount() != kVouchers) {
        state.SkipWithError("baseline rows missing");
        return;
    }
    benchsupport::scrollSteps(state, plain.view());
}

void toEnd(QAbstractItemView *view)
{
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    view->viewport()->repaint();
}

// Whether the last row is the last of one of the server's pages.
bool endsAPage(const SaleReportItem &r)
{
    return (r.billNo.mid(2).toInt() - 2500) % kPage == kPage - 1;
}

// A further page through the screen as a user gets it: the list scrolled to its end asks for the
// next page, which is fetched, read, appended, laid out and repainted there.
void BM_AppendPageThroughScreen(benchmark::State &state)
{
    Report &r = pagedReport();
    SaleReportScreenState *s = r.screen->state();
    ReportListView *list = r.screen->list();
    int rows = s->report()->model()->rowCount();
    auto nextPage = [&] {
        toEnd(list);
        // Asleep in the event loop until events come, as syncWait waits for the baseline's page.
        QElapsedTimer waited;
        waited.start();
        QTimer wake;
        wake.start(100);
        while ((s->report()->model()->rowCount() == rows || s->report()->isLoadingMore()) && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        const int added = s->report()->model()->rowCount() - rows;
        rows = s->report()->model()->rowCount();
        return added;
    };
    const int added = nextPage();
    benchsupport::check(added == kPage && endsAPage(s->report()->model()->rows().last()) && s->report()->hasMore(),
                        "the screen appended the server's next page (" + std::to_string(added) + " rows, the last "
                            + s->report()->model()->rows().last().billNo.toStdString() + ")");
    const int measuredBefore = list->rowDelegate()->measureCount();
    for (auto _ : state)
        nextPage();
    toEnd(list);
    state.counters["rows"] = s->report()->model()->rowCount();
    // Rows measured a page: the page's own rows, if the heights of the others are kept.
    state.counters["measured_per_page"] =
        double(list->rowDelegate()->measureCount() - measuredBefore) / double(std::max<qint64>(1, state.iterations()));
}

// Baseline: the same page fetched through the same client call, its rows appended to the plain
// list as their text, the list at its end and repainted.
void BM_AppendPagePlainList(benchmark::State &state)
{
    Report &r = pagedReport();
    benchsupport::PlainRowList &plain = plainList();
    const PosApi api(r.server.baseUrl());
    qint64 page = 1;
    auto append = [&] {
        const SaleReportResponse reply =
            syncWait(api.saleReport(1, 1, QStringLiteral("2025-04-01"), QStringLiteral("2025-04-30"),
                                    QStringLiteral("all"), QStringLiteral("all"), QString(), ++page));
        QStringListModel *model = plain.model();
        const int first = model->rowCount();
        model->insertRows(first, int(reply.items.size()));
        for (int i = 0; i < reply.items.size(); ++i)
            model->setData(model->index(first + i), benchsupport::saleCardText(reply.items[i]));
        toEnd(plain.view());
    };
    const int before = plain.model()->rowCount();
    append();
    benchsupport::check(plain.model()->rowCount() == before + kPage, "the plain list appended the page");
    for (auto _ : state)
        append();
    state.counters["rows"] = plain.model()->rowCount();
}

// What one more page costs once 10,000 rows are there: the view lays its rows out again (heights
// come from the cache), so this stays flat as pages accumulate.
void BM_AppendPageTo10000(benchmark::State &state)
{
    Report &r = report();
    SaleReportListModel *model = r.screen->state()->report()->model();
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
    if (shown.rowCount() != std::count_if(rows.begin(), rows.end(), sales)
        || shown.at(1).billNo != QStringLiteral("S-2501")) {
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
BENCHMARK(BM_AppendPageThroughScreen)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_AppendPagePlainList)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_FilterByTypeThroughProxy)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return benchsupport::runBenchmarks(argc, argv,
                                       {{"BM_SaleReportScroll", "BM_PlainTextListScroll", 1.2},
                                        {"BM_AppendPageThroughScreen", "BM_AppendPagePlainList", 1.5}});
}
