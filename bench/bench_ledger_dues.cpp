// The party statement and the dues with many rows.
// - A search keystroke on a statement holding 10,000 rows: the field, the clear button and the
//   restarted search timer, repainted synchronously (target under 16 ms; peak memory under
//   300 MB). Baseline in the same run: the same keystroke on a statement of one page (30 rows),
//   so the figure shows what the rows held add to a keystroke.
// - Exporting 10,000 statement rows (50 pages of 200) and 10,000 due parties (20 pages of 500)
//   fetched from a loopback server, as CSV and as PDF (target under 5 s each). Printed as a
//   breakdown: the fetch and the file, each timed inside the export's own runs.
// Each result is checked before it is timed.
#include "bench_support.h"
#include "fake_pos_server.h"
#include "features/ledger/due_export.h"
#include "features/ledger/party_statement_export.h"
#include "features/ledger/party_statement_screen.h"
#include "pdf_text.h"
#include "sync_wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 10000;
// Ledger 12 in this path matches the ledger id passed to the screen and to the export job.
const QString kStatement = QStringLiteral("/api/pos/ledgers/12/statement-pro");
const QString kDues = QStringLiteral("/api/pos/dues");

Session shop()
{
    Session s;
    s.companyId = 5;
    s.branchId = 2;
    s.companyName = QStringLiteral("Brook Mart");
    s.branchName = QStringLiteral("Main Road");
    return s;
}

// Every third row (i % 3 == 0) is a payment with only a credit; the others are bills with only a
// debit, and amount repeats whichever side is set. For example, i = 3 gives R-3 with a credit of
// 1000.03, and i = 5 gives S-5 with a debit of 1180.05. Rows with i % 5 == 0 get a narration
// holding a comma and double quotes. Dates cycle over 17 days from 1 March 2026.
Json statementRow(int i)
{
    const bool payment = i % 3 == 0;
    return Json{{"id", i},
                {"date", QDate(2026, 3, 1).addDays(i % 17).toString(Qt::ISODate).toStdString()},
                {"rowType", payment ? "payment" : "bill"},
                {"voucherNo", (payment ? "R-" : "S-") + std::to_string(i)},
                {"title", payment ? "Receipt" : "Sale"},
                {"narration", i % 5 ? "Against bill S-" + std::to_string(i - 1) : "Part paid, \"rest\" due"},
                {"debit", payment ? 0.0 : 1180.0 + i / 100.0},
                {"credit", payment ? 1000.0 + i / 100.0 : 0.0},
                {"amount", payment ? 1000.0 + i / 100.0 : 1180.0 + i / 100.0},
                {"balance", 2500.5 - i},
                {"mode", payment ? "UPI" : ""}};
}

Json statementPage(const Json &items, qint64 total)
{
    // Every page carries the same party header and totals, and hasMore is always false. Only items
    // and totalCount vary.
    return Json{{"partyName", "Asha Traders"}, {"partyType", "Customer"},
                {"groupName", "Retail"},       {"openingBalance", 500.0},
                {"totalBills", 1.2e7},         {"totalPayments", 9.5e6},
                {"closingBalance", 2.5e6},     {"items", items},
                {"totalCount", total},         {"hasMore", false}};
}

Json dueParty(int i)
{
    // Every ninth party (i % 9 == 0) is in advance, with totalDue -120 and advanceAmount 120.
    // Every seventh has no address, every fourth is Wholesale, and only odd i have a last payment
    // date. The mobile is "98450" followed by 10000 + i, so i = 1 gives 9845010001.
    return Json{{"partyId", i},
                {"partyName", "Party " + std::to_string(i) + " Traders"},
                {"partyType", "Customer"},
                {"groupName", i % 4 ? "Retail" : "Wholesale"},
                {"mobile", "98450" + std::to_string(10000 + i)},
                {"address", i % 7 ? "4 MG Road, Bengaluru" : ""},
                {"openingBalance", 500.0 + i / 100.0},
                {"periodBillAmount", 2950.0},
                {"periodPaidAmount", 1000.0},
                {"currentBalance", 2450.0 + i / 100.0},
                {"totalDue", i % 9 ? 2450.0 + i / 100.0 : -120.0},
                {"advanceAmount", i % 9 ? 0.0 : 120.0},
                {"voucherCount", 3},
                {"paymentCount", 1},
                {"openVoucherCount", 1 + i % 3},
                {"openBillDue", 1950.0},
                {"lastPaymentDate", i % 2 ? "2026-03-08" : ""},
                {"lastPaymentAmount", 1000.0}};
}

// Pages served from bytes made once, so the timing is the client's, not the server's JSON writer.
struct PagedServer
{
    FakePosServer server;
    // Keys are built from the request's page and pageSize parameters, so the same path can be
    // served at several page sizes.
    QHash<QString, QByteArray> pages; // "page/size" -> body

    void serve(const QString &path, std::function<Json(int page, int size)> make, QList<int> sizes, int rows)
    {
        for (int size : sizes) {
            // The loop makes pages up to ceil(rows / size) + 1, one past the last full page. With
            // 10,000 rows at 200 per page that is pages 1 to 51, and page 51 comes from slice with
            // no items.
            for (int page = 1; page <= (rows + size - 1) / size + 1; ++page)
                pages.insert(QStringLiteral("%1/%2").arg(page).arg(size),
                             QByteArray::fromStdString(make(page, size).dump()));
        }
        // The handler captures this, so the PagedServer has to stay where it is while requests are
        // served. A key with no stored page yields an empty body from QHash::value.
        server.onHandler("GET", path, [this](const StubRequest &r) {
            const QUrlQuery q(r.query);
            const QString key =
                q.queryItemValue(QStringLiteral("page")) + u'/' + q.queryItemValue(QStringLiteral("pageSize"));
            return StubReply{200, "application/json", pages.value(key), 0};
        });
    }
};

// Page and row numbers are 1-based. Page 2 of size 200 runs i from 200 to 399 and calls row(201)
// to row(400). A page starting at or past total returns an empty array.
Json slice(const std::function<Json(int)> &row, int page, int size, int total)
{
    Json items = Json::array();
    for (int i = (page - 1) * size; i < qMin(total, page * size); ++i)
        items.push_back(row(i + 1));
    return items;
}

void settle()
{
    // Five rounds of processEvents give events posted by other events a chance to run as well.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// ---------------------------------------------------------------------------------------------
// A search keystroke

void BM_StatementSearchKeystroke(benchmark::State &st)
{
    const int rows = int(st.range(0));
    FakePosServer server;
    // The whole statement in one reply, so the screen holds every row at once.
    Json items = Json::array();
    for (int i = 1; i <= rows; ++i)
        items.push_back(statementRow(i));
    // The statement comes in one reply with every row, so the screen holds all 30 or all 10,000
    // rows at once.
    server.onJson("GET", kStatement, statementPage(items, rows));
    // The token is set before the screen exists, so its first request already carries it.
    PosApi::setAccessToken(QStringLiteral("token"));
    QWidget window;
    window.resize(1000, 800);
    auto *screen =
        new PartyStatementScreen(PosApi(server.baseUrl()), shop(), Platform{}, 12, QStringLiteral("Customer"),
                                 QStringLiteral("Asha"), std::nullopt, std::nullopt, {}, &window);
    screen->resize(window.size());
    window.show();
    // The wait allows up to 30 seconds for the report to answer with all rows. Events are pumped
    // in slices of at most 20 ms.
    QElapsedTimer wait;
    wait.start();
    while ((!screen->state()->report()->hasAnswered() || screen->state()->report()->rows().size() < rows)
           && wait.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    settle();
    QLineEdit *field = screen->searchField();
    field->setFocus();
    // Checked first: a keystroke changes the search, arms the timer and sends nothing.
    QTest::keyClick(field, Qt::Key_A);
    // A count of 1 to the statement path means only the initial load has been requested. If any
    // expectation fails, the benchmark is reported as skipped with an error instead of being
    // timed.
    if (screen->state()->report()->rows().size() != rows || screen->state()->search()->text() != u"a"
        || !screen->state()->search()->timer()->isActive() || server.countTo(kStatement) != 1) {
        st.SkipWithError("the statement or the keystroke is not as expected");
        return;
    }
    // Backspace clears the "a" typed for the check, so the measured keystrokes start from an empty
    // search.
    QTest::keyClick(field, Qt::Key_Backspace);
    benchsupport::keystrokeSteps(st, field, &window);
    // The search timer is stopped so it cannot fire a reload after the measured keystrokes. The
    // request count is then checked again, which would catch a keystroke that reloaded the
    // statement.
    screen->state()->search()->timer()->stop();
    if (server.countTo(kStatement) != 1)
        st.SkipWithError("a keystroke reloaded the statement");
    st.counters["rows"] = rows;
    st.counters["maxRSS_MB"] = benchsupport::maxRssMb();
}
// Manual time and a fixed 200 iterations give the run names that main uses, such as
// BM_StatementSearchKeystroke/10000/iterations:200/manual_time.
BENCHMARK(BM_StatementSearchKeystroke)
    ->Arg(30)
    ->Arg(kRows)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

// ---------------------------------------------------------------------------------------------
// Exports of 10,000 rows fetched from the server

StatementExportJob statementJob(const QString &baseUrl)
{
    // The job holds what the screen would show: the first 30 of 10,000 rows, with a query from 1
    // to 17 March in the "timeline" mode.
    PartyStatementResponse shown =
        PartyStatementResponse::fromJson(statementPage(slice(statementRow, 1, 30, kRows), kRows));
    return StatementExportJob{PosApi(baseUrl),
                              shop(),
                              12,
                              shown,
                              StatementQuery{QDateTime(QDate(2026, 3, 1), QTime()),
                                             QDateTime(QDate(2026, 3, 17), QTime()), QStringLiteral("timeline"),
                                             QString()},
                              shown.items};
}

DueExportJob dueJob(const QString &baseUrl)
{
    // The due job starts from the first 50 parties with hasMore true. The export has to fetch the
    // rest.
    const DueSummaryResponse shown = DueSummaryResponse::fromJson(
        Json{{"items", slice(dueParty, 1, 50, kRows)}, {"totalCount", kRows}, {"hasMore", true}});
    return DueExportJob{PosApi(baseUrl),
                        shop(),
                        QStringLiteral("Customer"),
                        QStringLiteral("Customer Due"),
                        DueQuery{QDateTime(QDate(2026, 3, 1), QTime()), QDateTime(QDate(2026, 3, 17), QTime()), 0,
                                 QStringLiteral("due"), QString()},
                        {},
                        shown.items,
                        kRows};
}

// These are the benchmark arguments. Together with ArgName("pdf"), they give the run names pdf:0
// for CSV and pdf:1 for PDF.
enum Kind { Csv = 0, Pdf = 1 };

void BM_StatementExport(benchmark::State &st)
{
    const bool pdf = st.range(0) == Pdf;
    PagedServer paged;
    paged.serve(
        kStatement, [](int page, int size) { return statementPage(slice(statementRow, page, size, kRows), kRows); },
        {200}, kRows);
    PosApi::setAccessToken(QStringLiteral("token"));
    const StatementExportJob job = statementJob(paged.server.baseUrl());
    // One full fetch is done untimed, and its row count is checked with the file before timing.
    const QList<PartyStatementRow> inMemory = syncWait(statementExportRows(job));
    // A fixed moment is used so the printed output does not depend on the clock.
    const QDateTime now(QDate(2026, 3, 17), QTime(10, 30));
    benchsupport::StepClock steps(st);
    // In a timed run, each step goes through the StepClock under its name, "fetch" and then "csv"
    // or "pdf". These are the names main lists as the breakdown. An untimed run calls the steps
    // directly.
    auto run = [&](bool timed) -> QByteArray {
        const auto step = [&](const char *name, auto &&f) { return timed ? steps.time(name, f) : f(); };
        const QList<PartyStatementRow> rows = step("fetch", [&] { return syncWait(statementExportRows(job)); });
        return pdf ? step("pdf", [&] { return partyStatementPdf(job.session, job.statement, job.query, rows, now); })
                   : step("csv", [&] { return partyStatementCsv(rows).toUtf8(); });
    };
    const QByteArray check = run(false);
    // A PDF counts as whole with at least 100 pages. A CSV counts as whole with 10,001 newlines,
    // one more than the rows.
    if (inMemory.size() != kRows || (pdf ? pdfPageCount(check) < 100 : check.count('\n') != kRows + 1)) {
        st.SkipWithError("the export is not whole");
        return;
    }
    for (auto _ : st) {
        QByteArray bytes = run(true);
        benchmark::DoNotOptimize(bytes);
    }
    st.counters["rows"] = kRows;
    st.counters["maxRSS_MB"] = benchsupport::maxRssMb();
}
BENCHMARK(BM_StatementExport)->Arg(Csv)->Arg(Pdf)->ArgName("pdf")->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DueExport(benchmark::State &st)
{
    const bool pdf = st.range(0) == Pdf;
    PagedServer paged;
    paged.serve(
        kDues,
        [](int page, int size) {
            // hasMore is false from the page where page × size reaches 10,000. With a size of 500
            // that is page 20, since 20 × 500 = 10000 is not less than 10000.
            return Json{{"items", slice(dueParty, page, size, kRows)},
                        {"totalCount", kRows},
                        {"hasMore", page * size < kRows}};
        },
        {500}, kRows);
    PosApi::setAccessToken(QStringLiteral("token"));
    const DueExportJob job = dueJob(paged.server.baseUrl());
    const QList<DueSummaryItem> inMemory = syncWait(dueExportRows(job));
    const QDateTime now(QDate(2026, 3, 17), QTime(10, 30));
    benchsupport::StepClock steps(st);
    auto run = [&](bool timed) -> QByteArray {
        const auto step = [&](const char *name, auto &&f) { return timed ? steps.time(name, f) : f(); };
        const QList<DueSummaryItem> rows = step("fetch", [&] { return syncWait(dueExportRows(job)); });
        return pdf ? step("pdf", [&] { return duePdf(job, rows, now); })
                   : step("csv", [&] { return dueCsv(rows).toUtf8(); });
    };
    const QByteArray check = run(false);
    if (inMemory.size() != kRows || (pdf ? pdfPageCount(check) < 100 : check.count('\n') != kRows + 1)) {
        st.SkipWithError("the export is not whole");
        return;
    }
    for (auto _ : st) {
        QByteArray bytes = run(true);
        benchmark::DoNotOptimize(bytes);
    }
    st.counters["rows"] = kRows;
    st.counters["maxRSS_MB"] = benchsupport::maxRssMb();
}
BENCHMARK(BM_DueExport)->Arg(Csv)->Arg(Pdf)->ArgName("pdf")->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // An existing QT_QPA_PLATFORM is kept. Offscreen is used only when it is empty or unset.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The 10,000-row keystroke is paired with the 30-row one. Each export variant lists the step
    // names recorded for its breakdown. The names include the suffixes added by Arg, ArgName,
    // Iterations and UseManualTime.
    return benchsupport::runBenchmarks(argc, argv,
                                       {{"BM_StatementSearchKeystroke/10000/iterations:200/manual_time",
                                         "BM_StatementSearchKeystroke/30/iterations:200/manual_time"}},
                                       {{"BM_StatementExport/pdf:0/iterations:3", {"fetch", "csv"}},
                                        {"BM_StatementExport/pdf:1/iterations:3", {"fetch", "pdf"}},
                                        {"BM_DueExport/pdf:0/iterations:3", {"fetch", "csv"}},
                                        {"BM_DueExport/pdf:1/iterations:3", {"fetch", "pdf"}}});
}
