// The ledger master list with many ledgers.
// - A search keystroke with 10,000 ledgers loaded: the field and the restarted search pause,
//   repainted synchronously (target under 16 ms; peak memory under 300 MB). Baseline in the same
//   run: the same keystroke over one page (50 ledgers), so the figure shows what the ledgers held add.
// - Exporting 10,000 ledgers fetched from a loopback server (20 pages of 500) as CSV and as PDF
//   (target under 5 s each). Printed as a breakdown: the fetch and the file, each timed inside the
//   export's own runs.
// Each result is checked before it is timed.
#include "bench_support.h"
#include "fake_pos_server.h"
#include "features/ledger/ledger_export.h"
#include "features/ledger/ledger_screen.h"
#include "pdf_text.h"
#include "sync_wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>
#include <sys/resource.h>

namespace {

constexpr int kRows = 10000;
const QString kLedgers = QStringLiteral("/api/pos/ledgers");
const QString kGroups = QStringLiteral("/api/pos/ledger-groups");

double maxRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

Session shop()
{
    Session s;
    s.companyId = 5;
    s.companyName = QStringLiteral("Brook Mart");
    s.branchName = QStringLiteral("Main Road");
    s.userName = QStringLiteral("Meena");
    return s;
}

Json ledgerRow(int i)
{
    return Json{{"id", i},
                {"name", "Party " + std::to_string(i) + (i % 5 ? " Traders" : " \"RK\" & Sons, Pune")},
                {"type", i % 3 ? "Customer" : "Creditor"},
                {"groupId", 3 + i % 4},
                {"groupName", i % 4 ? "Retail" : "Wholesale"},
                {"mobile", "98450" + std::to_string(10000 + i)},
                {"gst", i % 2 ? "29ABCDE1234F1Z5" : ""},
                {"address", i % 7 ? "4 MG Road, Bengaluru" : ""},
                {"location", "Bengaluru"},
                {"pincode", "560001"},
                {"stateId", 29},
                {"billByBill", i % 2 == 0},
                {"openingBalance", 500.0 + i / 100.0},
                {"currentBalance", 2450.0 - i / 100.0}};
}

Json slice(int page, int size, int total)
{
    Json items = Json::array();
    for (int i = (page - 1) * size; i < qMin(total, page * size); ++i)
        items.push_back(ledgerRow(i + 1));
    return Json{{"items", items}, {"totalCount", total}, {"hasMore", page * size < total}};
}

void BM_LedgerSearchKeystroke(benchmark::State &st)
{
    const int rows = int(st.range(0));
    FakePosServer server;
    // Every ledger in one reply, so the list holds them all at once.
    server.onJson("GET", kLedgers, slice(1, rows, rows));
    server.onJson("GET", kGroups, Json::array({Json{{"id", 3}, {"name", "Retail"}}}));
    PosApi::setAccessToken(QStringLiteral("token"));
    QWidget window;
    window.resize(1000, 800);
    auto *screen =
        new LedgerScreen(PosApi(server.baseUrl()), shop(), Platform{}, QStringLiteral("Customer"), {}, &window);
    screen->resize(window.size());
    window.show();
    QElapsedTimer wait;
    wait.start();
    while (screen->state()->report()->rows().size() < rows && wait.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QLineEdit *field = screen->searchField();
    field->setFocus();
    // Checked first: a keystroke changes the search, arms the pause and sends nothing.
    QTest::keyClick(field, Qt::Key_A);
    if (screen->state()->report()->rows().size() != rows || screen->state()->searchText() != u"a"
        || !screen->state()->searchTimer()->isActive() || server.countTo(kLedgers) != 1) {
        st.SkipWithError("the list or the keystroke is not as expected");
        return;
    }
    QTest::keyClick(field, Qt::Key_Backspace);
    benchsupport::keystrokeSteps(st, field, &window);
    screen->state()->searchTimer()->stop();
    if (server.countTo(kLedgers) != 1)
        st.SkipWithError("a keystroke reloaded the list");
    st.counters["rows"] = rows;
    st.counters["maxRSS_MB"] = maxRssMb();
}
BENCHMARK(BM_LedgerSearchKeystroke)
    ->Arg(50)
    ->Arg(kRows)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

enum Kind { Csv = 0, Pdf = 1 };

void BM_LedgerExport(benchmark::State &st)
{
    const bool pdf = st.range(0) == Pdf;
    FakePosServer server;
    // Pages served from bytes made once, so the timing is the client's, not the server's JSON writer.
    QHash<int, QByteArray> pages;
    for (int page = 1; page <= kRows / 500 + 1; ++page)
        pages.insert(page, QByteArray::fromStdString(slice(page, 500, kRows).dump()));
    server.onHandler("GET", kLedgers, [&pages](const StubRequest &r) {
        return StubReply{200, "application/json",
                         pages.value(QUrlQuery(r.query).queryItemValue(QStringLiteral("page")).toInt()), 0};
    });
    PosApi::setAccessToken(QStringLiteral("token"));
    const LedgerListResponse shown = LedgerListResponse::fromJson(slice(1, 50, kRows));
    const LedgerExportJob
        job{PosApi(server.baseUrl()), shop(), QStringLiteral("Customer"), LedgerQuery{}, {}, shown.items, kRows};
    const QList<LedgerParty> inMemory = syncWait(ledgerExportRows(job));
    const int pagesAsked = server.countTo(kLedgers);
    const QDateTime now(QDate(2026, 3, 17), QTime(10, 30));
    benchsupport::StepClock steps(st);
    auto run = [&](bool timed) -> QByteArray {
        const auto step = [&](const char *name, auto &&f) { return timed ? steps.time(name, f) : f(); };
        const QList<LedgerParty> rows = step("fetch", [&] { return syncWait(ledgerExportRows(job)); });
        return pdf ? step("pdf", [&] { return ledgerPdf(job, rows, now); })
                   : step("csv", [&] { return ledgerCsv(rows).toUtf8(); });
    };
    const QByteArray check = run(false);
    if (inMemory.size() != kRows || pagesAsked != kRows / 500
        || (pdf ? pdfPageCount(check) < 100 : check.count('\n') != kRows + 1)) {
        st.SkipWithError("the export is not whole");
        return;
    }
    for (auto _ : st) {
        QByteArray bytes = run(true);
        benchmark::DoNotOptimize(bytes);
    }
    st.counters["rows"] = kRows;
    st.counters["maxRSS_MB"] = maxRssMb();
}
BENCHMARK(BM_LedgerExport)->Arg(Csv)->Arg(Pdf)->ArgName("pdf")->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    return benchsupport::runBenchmarks(argc, argv,
                                       {{"BM_LedgerSearchKeystroke/10000/iterations:200/manual_time",
                                         "BM_LedgerSearchKeystroke/50/iterations:200/manual_time"}},
                                       {{"BM_LedgerExport/pdf:0/iterations:3", {"fetch", "csv"}},
                                        {"BM_LedgerExport/pdf:1/iterations:3", {"fetch", "pdf"}}});
}
