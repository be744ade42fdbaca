// The stock summary screen with a 10,000-row reply (targets: a reply applied after a filter
// change, from the request to the first paint, under 300 ms, against the bare request as
// baseline; one page-down step repainted under 16 ms, against a plain list view of one-line
// texts of the cards' row height in the same viewport; peak memory with it shown under 300 MB, as the "maxRssMb" counter), its CSV (under
// 100 ms, against the same cell texts written by hand) and its PDF (under 5 s, against the kit's
// own document with its texts made beforehand). Every result is checked before it is timed.

#include "bench_support.h"
#include "core/utils/formatters.h"
#include "core/api/pos_api.h"
#include "core/models/json_parse.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_text.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "features/stock/stock_summary_export.h"
#include "features/stock/stock_summary_screen.h"
#include "features/stock/stock_views.h"
#include "stock_summary_reply.h"
#include "sync_wait.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>

namespace {

using stockbench::replyText;

const QString kSummaryPath = QStringLiteral("/api/pos/stock/summary");

Session shop()
{
    Session s;
    s.companyId = 5;
    s.branchId = 2;
    return s;
}

// The screen with the 10,000-row reply shown, served from a loopback server.
struct ShownSummary
{
    FakePosServer server;
    FakePlatform fakes;
    std::unique_ptr<StockSummaryScreen> screen;

    ShownSummary()
    {
        server.on("GET", kSummaryPath, StubReply{200, "application/json", replyText(), 0});
        screen = std::make_unique<StockSummaryScreen>(PosApi(server.baseUrl()), shop(), fakes.platform());
        screen->resize(1000, 800);
        screen->show();
        settle();
    }
    void settle() const
    {
        while (screen->state()->isLoading())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
    }
    // What a user sees: every row in the model and the first card laid out on screen.
    bool whole() const
    {
        return screen->model()->rowCount() == 10000 && screen->list()->isVisible()
            && screen->list()->visualRect(screen->model()->index(0, 0)).height() > 40;
    }
};

// Made on first use and dropped before the application object: a screen must never outlive it.
std::unique_ptr<ShownSummary> g_shown;

ShownSummary &shown()
{
    if (!g_shown)
        g_shown = std::make_unique<ShownSummary>();
    return *g_shown;
}

// Baseline: the same request and reading, without a screen.
void BM_FetchSummaryOnly(benchmark::State &st)
{
    ShownSummary &s = shown();
    const PosApi api(s.server.baseUrl());
    if (syncWait(api.stockSummary(shop(), QStringLiteral("2026-03-31"), 0, {}, QStringLiteral("all"))).items.size()
        != 10000) {
        st.SkipWithError("the reply is not whole");
        return;
    }
    for (auto _ : st) {
        StockSummaryResponse r =
            syncWait(api.stockSummary(shop(), QStringLiteral("2026-03-31"), 0, {}, QStringLiteral("all")));
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_FetchSummaryOnly)->Unit(benchmark::kMillisecond);

// A filter change: the request, the reply read into records, the list model filled again and
// the first paint of the screen.
void BM_ApplySummaryAfterFilterChange(benchmark::State &st)
{
    ShownSummary &s = shown();
    if (!s.whole()) {
        st.SkipWithError("the summary is not shown whole");
        return;
    }
    int round = 0;
    for (auto _ : st) {
        s.screen->state()->setStatus(++round % 2 ? QStringLiteral("instock") : QStringLiteral("all"));
        s.screen->reload();
        s.settle();
        s.screen->repaint();
    }
    if (!s.whole())
        st.SkipWithError("the summary is not shown whole");
    st.counters["maxRssMb"] = benchsupport::maxRssMb();
}
BENCHMARK(BM_ApplySummaryAfterFilterChange)->Unit(benchmark::kMillisecond);

void pageDown(QListView *list)
{
    QScrollBar *bar = list->verticalScrollBar();
    const int next = bar->value() + bar->pageStep();
    bar->setValue(next > bar->maximum() ? 0 : next);
    list->viewport()->repaint();
}

// One page-down step of the 10,000 cards, repainted.
void BM_ScrollPageDown(benchmark::State &st)
{
    ShownSummary &s = shown();
    ReportListView *list = s.screen->list();
    const int before = list->verticalScrollBar()->value();
    pageDown(list);
    if (!s.whole() || list->verticalScrollBar()->value() == before) {
        st.SkipWithError("the list did not scroll");
        return;
    }
    for (auto _ : st)
        pageDown(list);
    st.counters["maxRssMb"] = benchsupport::maxRssMb();
}
BENCHMARK(BM_ScrollPageDown)->Unit(benchmark::kMicrosecond);

// Baseline: a plain list view of the 10,000 rows, each one line of the texts its card paints, at
// the cards' mean row height in the same viewport, the same step.
benchsupport::PlainRowList *plainStock()
{
    static benchsupport::PlainRowList *plain = [] {
        ReportListView *cards = shown().screen->list();
        QStringList texts;
        for (int i = 0; i < cards->model()->rowCount(); ++i)
            texts << benchsupport::paintedText(cards, i);
        benchsupport::check(texts.size() == 10000 && texts.first().size() > 40, "the cards' texts for the baseline");
        return new benchsupport::PlainRowList(texts, benchsupport::PlainRowList::meanRowHeight(cards),
                                              cards->viewport()->size());
    }();
    return plain;
}

void BM_ScrollPageDownPlainList(benchmark::State &st)
{
    QListView &list = *plainStock()->view();
    const int before = list.verticalScrollBar()->value();
    pageDown(&list);
    if (list.verticalScrollBar()->value() == before) {
        st.SkipWithError("the list did not scroll");
        return;
    }
    for (auto _ : st)
        pageDown(&list);
}
BENCHMARK(BM_ScrollPageDownPlainList)->Unit(benchmark::kMicrosecond);

// The cards and their plain list in pairs (benchsupport::scrollPairs): 9 pairs of 40 steps.
// Target: at most 1.2x on both clocks.
benchsupport::PairRatios g_pairs;

void BM_ScrollPairs(benchmark::State &st)
{
    ShownSummary &s = shown();
    plainStock(); // the baseline's list, made before the clock starts
    if (!s.whole()) {
        st.SkipWithError("the cards are not all loaded");
        return;
    }
    for (auto _ : st)
        g_pairs = benchsupport::scrollPairs(s.screen->list(), plainStock()->view(), 9, 40);
    st.counters["pairs"] = g_pairs.pairs;
    st.counters["median_cpu_ratio"] = g_pairs.cpu;
    st.counters["median_wall_ratio"] = g_pairs.wall;
}
BENCHMARK(BM_ScrollPairs)->Unit(benchmark::kMillisecond)->Iterations(1);

const QList<StockSummaryItem> &items()
{
    static const QList<StockSummaryItem> rows =
        StockSummaryResponse::fromJson(Json::parse(replyText().toStdString())).items;
    return rows;
}

void BM_SummaryCsv10k(benchmark::State &st)
{
    if (stockexport::csv(items()).count(u'\n') != 10001) {
        st.SkipWithError("the CSV is not whole");
        return;
    }
    for (auto _ : st) {
        QByteArray bytes = stockexport::csv(items()).toUtf8();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_SummaryCsv10k)->Unit(benchmark::kMillisecond);

// Baseline: the 17 cell texts of every row made beforehand, joined with commas and quoted where
// a cell needs it (RFC 4180).
void BM_SummaryCsvBaselineHandWritten10k(benchmark::State &st)
{
    QList<QStringList> cells;
    for (const StockSummaryItem &i : items()) {
        QStringList line{i.itemName, i.sku, i.barcode, i.category};
        for (double v :
             {i.openingStock, i.purchaseQty, i.salesQty, i.purchaseReturnQty, i.salesReturnQty, i.adjustmentQty,
              i.currentStock, i.purchaseCost, i.saleRate, i.purchaseValue, i.saleValue, i.profitMargin})
            line << ReportText::number(v);
        line << i.stockStatus;
        cells << line;
    }
    auto write = [&cells] { return benchsupport::plainCsv(cells, qsizetype(cells.size()) * 220); };
    if (write().count('\n') != 10000) {
        st.SkipWithError("the baseline is not whole");
        return;
    }
    for (auto _ : st) {
        QByteArray bytes = write();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_SummaryCsvBaselineHandWritten10k)->Unit(benchmark::kMillisecond);

void BM_SummaryPdf10k(benchmark::State &st)
{
    const QByteArray first = stockexport::pdf(items(), QDate(2026, 3, 31));
    if (!first.startsWith("%PDF") || first.size() < 100000) {
        st.SkipWithError("the PDF is not whole");
        return;
    }
    for (auto _ : st) {
        QByteArray bytes = stockexport::pdf(items(), QDate(2026, 3, 31));
        benchmark::DoNotOptimize(bytes);
    }
    st.counters["kB"] = double(first.size()) / 1024.0;
}
BENCHMARK(BM_SummaryPdf10k)->Unit(benchmark::kMillisecond)->Iterations(3);

// Baseline: the export's own document (heading, columns, widths and look) with every cell text
// made beforehand, so that the two differ only by the formatting of the cells.
void BM_SummaryPdfBaselinePreformatted10k(benchmark::State &st)
{
    QList<QStringList> texts;
    texts.reserve(items().size());
    for (const StockSummaryItem &i : items()) {
        QStringList row{i.itemName, i.sku.isEmpty() ? i.barcode : i.sku, i.category};
        for (double v :
             {i.openingStock, i.purchaseQty, i.salesQty, i.purchaseReturnQty, i.salesReturnQty, i.currentStock})
            row << stock::qty(v);
        for (double v : {i.purchaseCost, i.saleRate, i.purchaseValue, i.saleValue})
            row << AppFormatters::currency(v);
        row << stock::pct(i.profitMargin) << i.stockStatus;
        texts << row;
    }
    auto build = [&texts] {
        ReportTable table(stockexport::pdfColumns(), stockexport::pdfLook());
        table.setRows(texts.size(), [&texts](qsizetype n) { return texts[n]; });
        return stockexport::pdfOf(table, QDate(2026, 3, 31));
    };
    // The same pages as the export, or the two are not the same work.
    benchsupport::check(benchsupport::pdfPages(build())
                            == benchsupport::pdfPages(stockexport::pdf(items(), QDate(2026, 3, 31))),
                        "the baseline has the export's pages");
    for (auto _ : st) {
        QByteArray bytes = build();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_SummaryPdfBaselinePreformatted10k)->Unit(benchmark::kMillisecond)->Iterations(3);

// The fair baseline: the same rows over the same pages drawn straight with QPdfWriter and QPainter.
void BM_SummaryPdfPlainPainter10k(benchmark::State &st)
{
    const int pages = benchsupport::pdfPages(stockexport::pdf(items(), QDate(2026, 3, 31)));
    auto build = [pages] {
        QList<QStringList> texts;
        texts.reserve(items().size());
        for (const StockSummaryItem &i : items()) {
            QStringList row{i.itemName, i.sku.isEmpty() ? i.barcode : i.sku, i.category};
            for (double v : {i.openingStock, i.purchaseQty, i.salesQty, i.purchaseReturnQty, i.salesReturnQty,
                             i.currentStock, i.purchaseCost, i.saleRate, i.purchaseValue, i.saleValue, i.profitMargin})
                row << ReportText::fixed2(v);
            row << i.stockStatus;
            texts << row;
        }
        return benchsupport::plainTablePdf(texts, pages);
    };
    benchsupport::check(benchsupport::pdfPages(build()) == pages, "the baseline has the export's pages");
    for (auto _ : st) {
        QByteArray bytes = build();
        benchmark::DoNotOptimize(bytes);
    }
    st.counters["pages"] = pages;
}
BENCHMARK(BM_SummaryPdfPlainPainter10k)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int result = benchsupport::runBenchmarks(argc, argv,
                                                   {{"BM_ScrollPageDown", "BM_ScrollPageDownPlainList", 1.2},
                                                    {"BM_SummaryCsv10k", "BM_SummaryCsvBaselineHandWritten10k"},
                                                    {"BM_SummaryPdf10k", "BM_SummaryPdfPlainPainter10k", 1.5},
                                                    {"BM_SummaryPdf10k", "BM_SummaryPdfBaselinePreformatted10k"}},
                                                   {{"BM_ApplySummaryAfterFilterChange", {"BM_FetchSummaryOnly"}}});
    if (g_pairs.pairs > 0)
        std::printf("pairs: stock cards / plain list scroll, median ratio %.2fx CPU, %.2fx real time (target at most "
                    "1.20x: %s)\n",
                    g_pairs.cpu, g_pairs.wall, std::max(g_pairs.cpu, g_pairs.wall) <= 1.2 ? "met" : "MISSED");
    g_shown.reset();
    return result;
}
