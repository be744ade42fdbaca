// The money books' heavy paths:
//  - the bank statement screen taking 10,000 rows (200 pages of 50 from FakePosServer on
//    loopback) into its list model, beside the same 200 pages only fetched and parsed; the peak
//    memory after loading is printed (target under 300 MB);
//  - an export of 10,000 statement rows: 50 pages of 200 fetched, then the CSV and the PDF built
//    (target under 5 s), with the fetch, the CSV and the PDF each timed inside the export's runs.
#include "bench_support.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "features/finance/bank_statement_screen.h"
#include "features/finance/bank_statement_screen_state.h"
#include "sync_wait.h"

#include "core/platform/preference_store.h"

#include <QApplication>
#include <QFile>
#include <QUrlQuery>
#include <benchmark/benchmark.h>

namespace {

using benchsupport::check;

// The statement endpoint. `serve` registers its handler here, and the export bench counts the
// requests made to it.
const QString kPath = QStringLiteral("/api/pos/banks/statement");

// Builds a new session on each call, for company and branch 1. Every request below calls it again.
Session session()
{
    Session s;
    s.companyId = 1;
    s.branchId = 1;
    s.userId = QStringLiteral("1");
    s.userName = QStringLiteral("Demo Owner");
    s.companyName = QStringLiteral("Shree Traders");
    return s;
}

// Each field depends only on the id. Odd ids are deposits (credit 1234.5, debit 0) and even ids
// are withdrawals (debit 250, credit 0). The balance is 50000 plus the id, so id 7 gives 50007.
Json rowJson(qint64 id)
{
    return Json{{"sourceType", "bank_transfer"},
                {"date", "2026-12-05T14:30:00"},
                {"entryType", id % 2 ? "Deposit" : "Withdraw"},
                {"mode", "Online"},
                {"partyName", "Ravi Kumar " + std::to_string(id)},
                {"referenceNo", "BT-" + std::to_string(id)},
                {"narration", "Counter deposit, slip " + std::to_string(id)},
                {"branchName", "Main"},
                {"debit", id % 2 ? 0.0 : 250.0},
                {"credit", id % 2 ? 1234.5 : 0.0},
                {"balance", 50000.0 + double(id)}};
}

// Pages of the given size of a statement of `total` rows, answered by page number.
void serve(FakePosServer &server, qint64 total, int pageSize)
{
    // Every page is built and serialised once, before any request. The handler shares the strings
    // through the shared_ptr, so the lambda stays valid after `serve` returns.
    auto pages = std::make_shared<std::vector<std::string>>();
    // Ceiling division. 10,000 rows in pages of 50 gives 200 pages, and in pages of 200 gives 50;
    // 10,001 rows in pages of 50 would give 201, with one row on the last page.
    const int count = int((total + pageSize - 1) / pageSize);
    for (int p = 1; p <= count; ++p) {
        Json items = Json::array();
        // Page p holds ids (p-1)*pageSize+1 through min(total, p*pageSize), counted from 1, so
        // page 2 of 50 holds ids 51 to 100.
        for (qint64 i = (p - 1) * qint64(pageSize) + 1; i <= std::min(total, qint64(p) * pageSize); ++i)
            items.push_back(rowJson(i));
        // totalCount is the whole statement on every page. hasMore is false only on the last page.
        pages->push_back(Json{{"bankId", 2},
                              {"bankName", "HDFC Bank"},
                              {"accountName", "Main Current A/c"},
                              {"totalCount", total},
                              {"hasMore", p < count},
                              {"items", items}}
                             .dump());
    }
    server.onHandler("GET", kPath, [pages](const StubRequest &r) {
        // toInt gives 0 for a missing or non-numeric page, and 0 falls outside 1..size.
        const int p = QUrlQuery(r.query).queryItemValue(QStringLiteral("page")).toInt();
        StubReply reply;
        // Any page outside 1..count, 0 included, is answered with an empty items list, not an
        // error.
        reply.body = p >= 1 && p <= int(pages->size()) ? QByteArray::fromStdString((*pages)[p - 1])
                                                       : QByteArray("{\"items\":[]}");
        return reply;
    });
}

// Returns VmHWM, the process's peak resident set in kB, from /proc/self/status. It returns 0 when
// the file cannot be opened or has no such line, and the counter then shows 0 MB.
long peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

void BM_Statement10kThroughTheScreen(benchmark::State &state)
{
    constexpr qint64 total = 10000;
    FakePosServer server;
    serve(server, total, 50);
    FakePlatform fakes;
    MemoryPreferenceStore store;
    qsizetype loaded = 0;
    // Each iteration builds a new screen, so the rows are loaded again from page 1. The server,
    // fake platform and store are shared by both iterations.
    for (auto _ : state) {
        // The clock lambda fixes "now", so each screen starts from the same moment.
        BankStatementScreen screen(
            PosApi(server.baseUrl()), session(), fakes.platform(),
            [] { return QDateTime(QDate(2026, 12, 13), QTime(10, 30)); }, &store);
        screen.resize(1000, 800);
        // Showing the screen starts the first page load. The loop runs events in 5 ms slices until
        // that load is done.
        screen.show();
        while (screen.state()->report()->isLoading())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The other 199 pages come one at a time, each blocking up to 10 s. processEvents lets the
        // model's inserts reach the view before the next request.
        while (screen.state()->report()->hasMoreToShow()) {
            syncWait(screen.state()->report()->loadMore(), 10000);
            QCoreApplication::processEvents();
        }
        // Lays out every row now, so the layout cost falls inside the timed loop rather than in a
        // paint that never happens.
        screen.list()->doItemsLayout();
        loaded = screen.state()->visibleModel()->rowCount();
        check(loaded == total, "10,000 rows in the model");
    }
    // VmHWM is the process-wide high-water mark, so it covers everything that ran before, not only
    // this bench. It is read once, after both iterations.
    state.counters["peak_MB"] = double(peakMemoryKb()) / 1024.0;
}
BENCHMARK(BM_Statement10kThroughTheScreen)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Statement10kFetchOnlyBaseline(benchmark::State &state)
{
    constexpr qint64 total = 10000;
    FakePosServer server;
    serve(server, total, 50);
    const PosApi api(server.baseUrl());
    for (auto _ : state) {
        qsizetype rows = 0;
        // The same 200 pages of 50 are requested with no model or view; main reports this run
        // beside the screen bench.
        for (int p = 1; p <= 200; ++p)
            rows += syncWait(api.bankStatement(session(), QStringLiteral("2026-12-01"), QStringLiteral("2026-12-13"),
                                               QString(), p, 50, std::nullopt),
                             10000)
                        .items.size();
        check(rows == total, "10,000 rows fetched");
    }
}
BENCHMARK(BM_Statement10kFetchOnlyBaseline)->Unit(benchmark::kMillisecond)->Iterations(2);

// By default no rows are loaded, so the export has to fetch all `total` rows itself.
BankStatementExport exportOf(qint64 total, QList<BankStatementRow> loaded = {})
{
    BankStatementExport what;
    what.query = BankStatementQuery{QDate(2026, 12, 1), QDate(2026, 12, 13), 2, QString()};
    what.statement.totalCount = total;
    what.statement.accountName = QStringLiteral("Main Current A/c");
    what.loaded = std::move(loaded);
    what.companyName = QStringLiteral("Shree Traders");
    return what;
}

void BM_ExportStatement10kFromServer(benchmark::State &state)
{
    constexpr qint64 total = 10000;
    FakePosServer server;
    serve(server, total, 200);
    const PosApi api(server.baseUrl());
    const BankStatementExport what = exportOf(total);
    benchsupport::StepClock steps(state);
    const auto run = [&](bool timed) {
        // Untimed runs call f directly. Timed runs record it under `name`, which matches the step
        // names main lists for this bench.
        const auto step = [&](const char *name, auto &&f) { return timed ? steps.time(name, f) : f(); };
        const QList<BankStatementRow> rows =
            step("fetch", [&] { return syncWait(BankStatementScreenState::exportRows(api, session(), what), 60000); });
        const QByteArray csv = step("csv", [&] { return BankStatementScreenState::csv(rows).toUtf8(); });
        const QByteArray pdf =
            step("pdf", [&] { return BankStatementScreenState::pdf(what, rows, QDateTime::currentDateTime()); });
        // Returning all three outputs lets DoNotOptimize keep the whole pipeline.
        return std::tuple{rows.size(), csv, pdf};
    };
    // One untimed run comes first. Its output is checked, and the server's request count then
    // reflects this run alone.
    const auto [count, csv, pdf] = run(false);
    // The CSV must hold total + 1 newlines, 10,001 for 10,000 rows, and the PDF must begin with
    // the "%PDF" header.
    check(count == total && csv.count('\n') == total + 1 && pdf.startsWith("%PDF"), "10,000 rows exported");
    // 10,000 / 200 = 50. Exactly 50 requests means the fetch stopped at the last page instead of
    // asking past it.
    check(server.countTo(kPath) == 50, "50 pages of 200");
    for (auto _ : state)
        benchmark::DoNotOptimize(run(true));
}
BENCHMARK(BM_ExportStatement10kFromServer)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    // Keeps a platform that is already set and otherwise uses offscreen, so the screen can be
    // shown without a display. This must happen before QApplication is built.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The last argument reports the screen bench beside its fetch-only baseline and the export
    // bench beside its fetch, csv and pdf steps.
    return benchsupport::runBenchmarks(argc, argv, {},
                                       {{"BM_Statement10kThroughTheScreen", {"BM_Statement10kFetchOnlyBaseline"}},
                                        {"BM_ExportStatement10kFromServer", {"fetch", "csv", "pdf"}}});
}
