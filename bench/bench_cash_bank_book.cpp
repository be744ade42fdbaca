// The cash and bank book's hot paths:
//  - the ledger with 10,000 rows loaded under the type "Receipt": one more page of 50 appended,
//    filtered and laid out (target under 16 ms, one frame), beside the same page under "all";
//    the peak memory after loading is printed (target under 300 MB);
//  - an export of 10,000 book rows: 50 pages of 200 fetched from FakePosServer on loopback, then
//    the CSV and the PDF built (target under 5 s), each step timed inside the export's runs.
#include "bench_support.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "features/finance/cash_bank_book_export.h"
#include "features/finance/cash_bank_book_screen_state.h"
#include "features/finance/cash_bank_ledger_screen.h"
#include "features/finance/cash_bank_ledger_screen_state.h"
#include "sync_wait.h"

#include <QApplication>
#include <QFile>
#include <QUrlQuery>
#include <benchmark/benchmark.h>

namespace {

using benchsupport::check;

// The same session serves the ledger screen and the export's fetch, so both send the same company
// and branch.
Session session()
{
    Session s;
    s.companyId = 5;
    s.branchId = 2;
    s.userId = QStringLiteral("17");
    s.userName = QStringLiteral("Demo Owner");
    s.companyName = QStringLiteral("Shree Traders");
    return s;
}

// Rows cycle through these four type names; the filter check in ledgerAppend expects exactly a
// quarter of 10,000 rows, 2,500, to be receipts.
CashBankBookRow makeRow(qint64 id)
{
    static const QStringList types{QStringLiteral("Receipt"), QStringLiteral("Payment"), QStringLiteral("Deposite"),
                                   QStringLiteral("Expense")};
    return benchsupport::cashBookRow(id, types, QDate(2026, 12, 1), 13);
}

// Holds rows first to first+count-1. hasMore stays true while the page ends at or before total:
// first 9951, count 50, total 20000 gives 10001 <= 20000, true; first 19951 gives 20001, false.
CashBankBookResponse page(qint64 first, int count, qint64 total)
{
    CashBankBookResponse b;
    b.totalCount = total;
    b.hasMore = first + count <= total;
    for (int i = 0; i < count; ++i)
        b.items << makeRow(first + i);
    return b;
}

// Serialises the same row makeRow builds, so the server's pages carry the fields the client
// parses; amountOut is always 0 and the scope is always cash.
Json rowJson(qint64 id)
{
    const CashBankBookRow r = makeRow(id);
    return Json{{"rowId", id},
                {"sourceType", "cash"},
                {"date", r.date.toIso().toStdString()},
                {"accountScope", "cash"},
                {"accountName", "Cash in Hand"},
                {"transactionType", r.transactionType.toStdString()},
                {"title", r.title.toStdString()},
                {"partyName", r.partyName.toStdString()},
                {"referenceNo", r.referenceNo.toStdString()},
                {"mode", "Cash"},
                {"narration", r.narration.toStdString()},
                {"amountIn", r.amountIn},
                {"amountOut", 0.0},
                {"netAmount", r.netAmount},
                {"runningBalance", r.runningBalance}};
}

// Peak resident memory in kB from the VmHWM line ("VmHWM:" is 6 characters, then the number before
// " kB"); 0 when the file cannot be read or has no such line.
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

void ledgerAppend(benchmark::State &state, const QString &type)
{
    FakePlatform fakes;
    CashBankLedgerArgs args{QDate(2026, 12, 1), QDate(2026, 12, 13), QStringLiteral("all"), type};
    // No server: the pages are applied as their replies would be.
    CashBankLedgerScreen screen(PosApi(QStringLiteral("http://127.0.0.1:9")), session(), args, fakes.platform());
    screen.resize(1000, 800);
    screen.show();
    // With 20,000 as the total, hasMore stays true on every page appended below: the last one,
    // page 356, ends at row 17,800.
    constexpr qint64 total = 20000;
    CashBankLedgerReport *report = screen.state()->report();
    // Page 1 goes through the reload path, as a first reply would. Pages 2 to 200 go straight into
    // the model, which makes 200 pages of 50, 10,000 rows.
    report->applyFirstPage(report->beginReload(args), page(1, 50, total));
    for (qint64 p = 2; p <= 200; ++p)
        report->model()->append(page((p - 1) * 50 + 1, 50, total).items);
    // Lets pending events run once, so the appends are handled before the rows are counted.
    QCoreApplication::processEvents();
    check(screen.state()->report()->rows().size() == 10000, "10,000 rows loaded");
    const int visible = screen.state()->visibleModel()->rowCount();
    check(type == u"all" ? visible == 10000 : visible == 2500, "the type filter keeps the receipts");
    // Taken after loading and before the timed appends, so it measures the loaded ledger.
    state.counters["peak_MB"] = double(peakMemoryKb()) / 1024.0;
    // Page numbers go on from the 200 loaded pages: page 201 holds ids 10001 to 10050.
    qint64 next = 201;
    const auto appendPage = [&] {
        report->model()->append(page((next - 1) * 50 + 1, 50, total).items);
        // Lays the list out at once, so each timed step includes the layout and does not leave it
        // to a later event.
        screen.list()->doItemsLayout();
        ++next;
    };
    // The first appends after loading size the list's buffers, under either type: both sides
    // start the clock past them.
    for (int i = 0; i < 5; ++i)
        appendPage();
    for (auto _ : state)
        appendPage();
    // Counts the 5 warm-up appends too: with 150 iterations, 155 pages of 50 give 17,750 rows.
    check(screen.state()->report()->rows().size() == 10000 + (next - 201) * 50, "pages appended");
}

void BM_LedgerAppendPageReceipt(benchmark::State &state)
{
    ledgerAppend(state, QStringLiteral("Receipt"));
}
BENCHMARK(BM_LedgerAppendPageReceipt)->Unit(benchmark::kMillisecond)->Iterations(150);

void BM_LedgerAppendPageAllBaseline(benchmark::State &state)
{
    ledgerAppend(state, QStringLiteral("all"));
}
BENCHMARK(BM_LedgerAppendPageAllBaseline)->Unit(benchmark::kMillisecond)->Iterations(150);

CashBankBookExport exportOf(qint64 total)
{
    // Carries a first page of 50 with the full total, as a loaded screen would; the export fetches
    // the rest itself.
    CashBankBookExport what;
    what.query = CashBankBookQuery{QDate(2026, 12, 1), QDate(2026, 12, 13)};
    what.book = page(1, 50, total);
    what.companyName = QStringLiteral("Shree Traders");
    return what;
}

void BM_ExportBook10kFromServer(benchmark::State &state)
{
    constexpr qint64 total = 10000;
    FakePosServer server;
    // The 50 replies are serialised once, before any clock, so the handler only copies a prepared
    // string.
    std::vector<std::string> pages;
    for (int p = 1; p <= 50; ++p) {
        Json items = Json::array();
        for (int i = 0; i < 200; ++i)
            items.push_back(rowJson((p - 1) * 200 + i + 1));
        pages.push_back(Json{{"totalCount", total}, {"hasMore", p < 50}, {"items", items}}.dump());
    }
    server.onHandler("GET", QStringLiteral("/api/pos/cash-bank/book"), [&pages](const StubRequest &r) {
        const int p = QUrlQuery(r.query).queryItemValue(QStringLiteral("page")).toInt();
        StubReply reply;
        // A page outside 1 to 50 gets an empty item list.
        reply.body = p >= 1 && p <= 50 ? QByteArray::fromStdString(pages[p - 1]) : QByteArray("{\"items\":[]}");
        return reply;
    });
    const PosApi api(server.baseUrl());
    const CashBankBookExport what = exportOf(total);
    benchsupport::StepClock steps(state);
    const auto run = [&](bool timed) {
        const auto step = [&](const char *name, auto &&f) { return timed ? steps.time(name, f) : f(); };
        const QList<CashBankBookRow> rows =
            step("fetch", [&] { return syncWait(CashBankBookScreenState::exportRows(api, session(), what), 60000); });
        const QByteArray csv = step("csv", [&] { return cashbankexport::csv(rows).toUtf8(); });
        const QByteArray pdf =
            step("pdf", [&] { return cashbankexport::pdf(what, rows, QDateTime::currentDateTime()); });
        return std::tuple{rows.size(), csv, pdf};
    };
    // One untimed run checks the output before any timing counts.
    const auto [count, csv, pdf] = run(false);
    check(count == total && csv.count('\n') == total + 1 && pdf.startsWith("%PDF"), "10,000 rows exported");
    // Exactly 50 requests: the export fetches every page at 200 rows, page 1 included, and does
    // not reuse the 50-row page it holds.
    check(server.countTo(QStringLiteral("/api/pos/cash-bank/book")) == 50, "50 pages of 200");
    for (auto _ : state)
        benchmark::DoNotOptimize(run(true));
}
BENCHMARK(BM_ExportBook10kFromServer)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    // Keeps a platform set in the environment. Otherwise it uses offscreen, so the widgets can be
    // built without a display.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Pairs the Receipt append with its "all" baseline. The export's report is split into its
    // fetch, csv and pdf steps.
    return benchsupport::runBenchmarks(argc, argv, {{"BM_LedgerAppendPageReceipt", "BM_LedgerAppendPageAllBaseline"}},
                                       {{"BM_ExportBook10kFromServer", {"fetch", "csv", "pdf"}}});
}
