// The accounting day book at 10,000 entries.
//  - Scrolling the day book once it holds 10,000 rows, a screen a step with a synchronous repaint;
//    peak memory ("peak_MB") under 300 MB. Baseline: Qt's own list view drawing the same rows as
//    one line of text each, at the day book's row height in the same viewport, the least a list
//    of these entries can cost.
//  - The day-book export of 10,000 rows: 50 pages of 200 from a loopback FakePosServer, then the
//    CSV and the PDF, under 5 s, from a screen state that has not exported before (a second
//    export of the same query takes the rows kept from the first). Printed as a breakdown: the
//    fetch, the CSV and the PDF, each timed inside the export's own runs.
#include "bench_support.h"
#include "core/platform/preference_store.h"
#include "fake_pos_server.h"
#include "features/accounting/accounting_export.h"
#include "features/accounting/accounting_reports_screen.h"
#include "shared/reports/report_list_view.h"
#include "sync_wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QUrlQuery>

namespace {

constexpr int kRows = 10000;
const QString kOverview = QStringLiteral("/api/pos/accounting/overview");
const QString kDayBook = QStringLiteral("/api/pos/accounting/day-book");

Json entryJson(int i)
{
    static const char *const types[] = {"sale", "purchase", "receipt", "payment", "expense", "salereturn", "contra"};
    const std::string type = types[i % 7];
    Json e{{"id", i + 1},
           {"sourceType", i % 7 < 2 || i % 7 == 5 ? "voucher" : "payment"},
           {"voucherType", type},
           {"voucherLabel", type == "sale" ? "Sale" : type},
           {"voucherNo", "V-" + std::to_string(10000 + i)},
           {"name", "Party " + std::to_string(i) + " Traders"},
           {"narration", i % 3 ? "" : "Paid by UPI, order " + std::to_string(i)},
           {"date", "2025-04-" + std::string(i % 28 < 9 ? "0" : "") + std::to_string(i % 28 + 1) + "T10:15:00"},
           {"amount", 100.0 + i / 100.0}};
    if (i % 7 < 2 || i % 7 == 5)
        e["referenceId"] = i + 1;
    return e;
}

// Pages as the client asks for them, cut from one prepared list.
void serveDayBook(FakePosServer &server)
{
    static const Json all = [] {
        Json a = Json::array();
        for (int i = 0; i < kRows; ++i)
            a.push_back(entryJson(i));
        return a;
    }();
    server.onHandler("GET", kDayBook, [](const StubRequest &r) {
        const QUrlQuery q(r.query);
        const int page = q.queryItemValue(QStringLiteral("page")).toInt();
        const int size = q.queryItemValue(QStringLiteral("pageSize")).toInt();
        Json items = Json::array();
        for (int i = (page - 1) * size; i < std::min(kRows, page * size); ++i)
            items.push_back(all[size_t(i)]);
        return jsonReply(Json{{"totalCount", kRows},
                              {"hasMore", page * size < kRows},
                              {"totalAmount", 1.0e6},
                              {"summaries", Json::array()},
                              {"items", items}});
    });
    server.onJson("GET", kOverview, Json::object());
}

void waitFor(const std::function<bool()> &done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

Session books()
{
    Session s;
    s.companyId = 1;
    s.branchId = 1;
    s.companyName = QStringLiteral("Vale Traders");
    return s;
}

// The screen with page 1 loaded from the server and the other 9,920 rows appended as scrolling
// would have appended them.
struct Screen
{
    FakePosServer server;
    MemoryPreferenceStore store;
    std::unique_ptr<AccountingReportsScreen> screen;

    Screen()
    {
        serveDayBook(server);
        screen = std::make_unique<AccountingReportsScreen>(PosApi(server.baseUrl()), books(), QStringLiteral("daybook"),
                                                           AccountingReportsCallbacks{}, Platform{}, nullptr, &store);
        screen->resize(820, 900);
        screen->show();
        waitFor([this] { return !screen->state()->isLoading(); });
        QList<AccountingDayBookItem> rest;
        for (int i = 80; i < kRows; ++i)
            rest << AccountingDayBookItem::fromJson(entryJson(i));
        screen->state()->dayBookModel()->append(rest);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        benchsupport::check(screen->state()->dayBookRows().size() == kRows, "10,000 day-book rows in the model");
    }
};

Screen &screen()
{
    static Screen *s = new Screen; // kept to the end: it must not outlive the application object
    return *s;
}

void BM_DayBookScroll(benchmark::State &state)
{
    benchsupport::scrollSteps(state, screen().screen->dayBookList());
}

benchsupport::PlainRowList *plainDayBook()
{
    static benchsupport::PlainRowList *plain = [] {
        // Each row as one line of the texts its card paints.
        QAbstractItemView *cards = screen().screen->dayBookList();
        QStringList lines;
        for (int i = 0; i < cards->model()->rowCount(); ++i)
            lines << benchsupport::paintedText(cards, i);
        benchsupport::check(!lines.isEmpty() && lines.first().size() > 40, "the cards' texts for the baseline");
        return new benchsupport::PlainRowList(lines, benchsupport::PlainRowList::meanRowHeight(cards),
                                              cards->viewport()->size());
    }();
    benchsupport::check(plain->view()->verticalScrollBar()->maximum() > 0, "the plain list scrolls");
    return plain;
}

void BM_PlainTextListScroll(benchmark::State &state)
{
    benchsupport::scrollSteps(state, plainDayBook()->view());
}

// The day book and its plain list in pairs (benchsupport::scrollPairs): 9 pairs of 40 steps.
// Target: at most 1.2x on both clocks.
benchsupport::PairRatios g_pairs;

void BM_DayBookScrollPairs(benchmark::State &state)
{
    plainDayBook(); // the baseline's list, made before the clock starts
    for (auto _ : state)
        g_pairs = benchsupport::scrollPairs(screen().screen->dayBookList(), plainDayBook()->view(), 9, 40);
    state.counters["pairs"] = g_pairs.pairs;
    state.counters["median_cpu_ratio"] = g_pairs.cpu;
    state.counters["median_wall_ratio"] = g_pairs.wall;
}

struct Export
{
    FakePosServer server;
    MemoryPreferenceStore store;
    std::unique_ptr<AccountingReportsScreenState> state;

    Export()
    {
        serveDayBook(server);
        state = fresh();
    }
    // A state with page 1 shown that has exported nothing yet.
    std::unique_ptr<AccountingReportsScreenState> fresh()
    {
        auto made = std::make_unique<AccountingReportsScreenState>(
            PosApi(server.baseUrl()), books(), QStringLiteral("daybook"),
            [] { return QDateTime(QDate(2025, 4, 30), QTime(12, 0)); }, &store);
        syncWait(made->start());
        return made;
    }
};

Export &exporter()
{
    static Export *e = new Export;
    return *e;
}

void BM_DayBookExport(benchmark::State &state)
{
    Export &e = exporter();
    const auto once = [](const AccountingReportsScreenState &s, benchsupport::StepClock *steps) {
        const auto step = [steps](const char *name, auto &&f) { return steps ? steps->time(name, f) : f(); };
        const QList<AccountingDayBookItem> rows = step("fetch", [&] { return syncWait(s.dayBookRowsForExport()); });
        const QByteArray csv =
            step("csv", [&] { return accountingexport::csv(QStringLiteral("daybook"), std::nullopt, rows).toUtf8(); });
        const QByteArray pdf = step("pdf", [&] {
            return accountingexport::pdf(QStringLiteral("daybook"), std::nullopt, rows, books().companyName,
                                         QDate(2025, 4, 1), QDate(2025, 4, 30));
        });
        return std::tuple{rows.size(), csv, pdf};
    };
    const int asked = e.server.countTo(kDayBook);
    const auto [rows, csv, pdf] = once(*e.fresh(), nullptr);
    benchsupport::check(rows == kRows, "the export holds every row");
    benchsupport::check(e.server.countTo(kDayBook) - asked > 1, "the fetch asks the server for the pages");
    benchsupport::check(csv.count('\n') == kRows + 1, "one CSV line a row and the heading");
    benchsupport::check(pdf.startsWith("%PDF"), "a PDF");
    benchsupport::StepClock steps(state);
    for (auto _ : state) {
        state.PauseTiming();
        const auto s = e.fresh();
        state.ResumeTiming();
        benchmark::DoNotOptimize(once(*s, &steps));
    }
    state.counters["peak_MB"] = benchsupport::peakMemoryMb();
}

} // namespace

BENCHMARK(BM_DayBookScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextListScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayBookScrollPairs)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DayBookExport)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rc = benchsupport::runBenchmarks(argc, argv, {{"BM_DayBookScroll", "BM_PlainTextListScroll", 1.2}},
                                               {{"BM_DayBookExport", {"fetch", "csv", "pdf"}}});
    if (g_pairs.pairs > 0)
        std::printf("pairs: day book / plain list scroll, median ratio %.2fx CPU, %.2fx real time (target at most "
                    "1.20x: %s)\n",
                    g_pairs.cpu, g_pairs.wall, std::max(g_pairs.cpu, g_pairs.wall) <= 1.2 ? "met" : "MISSED");
    return rc;
}
