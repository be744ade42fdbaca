// The report kit's two heavy paths: a 100,000-row CSV export of 12 cells (target under 1 s),
// and an export that gathers 10,000 rows from a loopback server in 50 pages of 200 and lays
// them out as a PDF report (target under 5 s). Each result is checked before it is timed.
// Baselines: the same precomputed cell texts appended raw to a QByteArray (what a CSV costs at
// the very least); and the fetch and the PDF, each timed inside the export's own runs, to show
// where the time of the export goes.
#include "bench_support.h"
#include "core/api/pos_api.h"
#include "core/reports/fetch_all_pages.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_text.h"
#include "core/utils/csv_writer.h"
#include "fake_pos_server.h"
#include "sync_wait.h"

#include <QGuiApplication>
#include <QUrlQuery>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCsvRows = 100000;
constexpr int kBookRows = 10000;
constexpr int kPageSize = 200;

// ---------------------------------------------------------------------------------------------
// CSV

struct CsvRow
{
    QDateTime date;
    QString scope, account, type, party, reference, mode, narration;
    double in, out, net, balance;
};

const QList<CsvRow> &csvRows()
{
    // A function-local static built by a lambda, so the 100,000 rows are generated once, on first
    // call, and never inside a timed loop.
    static const QList<CsvRow> rows = [] {
        QList<CsvRow> out;
        out.reserve(kCsvRows);
        const QDateTime start(QDate(2026, 4, 1), QTime(9, 30));
        double balance = 0;
        for (int i = 0; i < kCsvRows; ++i) {
            // Every third row (i % 3 == 0) is an outflow and the rest are inflows. For example, i
            // = 0 gives in 0 and out 480.25, and i = 1 gives in 1250.51 and out 0, so balance runs
            // -480.25 and then 770.26.
            const double in = i % 3 ? 1250.5 + i / 100.0 : 0;
            const double outAmount = i % 3 ? 0 : 480.25 + i / 100.0;
            balance += in - outAmount;
            // Dates step 97 seconds a row. Every 11th party holds quotes and a comma, and every
            // 13th narration holds a comma and a newline, so the writer's quoting path is
            // exercised and not only plain cells.
            out.append(
                {start.addSecs(i * 97LL), i % 4 ? QStringLiteral("bank") : QStringLiteral("cash"),
                 QStringLiteral("HDFC Current A/c"), QStringLiteral("Receipt"),
                 i % 11 ? QStringLiteral("Shree Traders %1").arg(i) : QStringLiteral("Shree \"Om\" Traders, Pune"),
                 QStringLiteral("RC-%1").arg(i), QStringLiteral("UPI"),
                 i % 13 ? QStringLiteral("Against bill S-%1").arg(i) : QStringLiteral("Part paid,\nrest due"), in,
                 outAmount, in - outAmount, balance});
        }
        return out;
    }();
    return rows;
}

// Same order as the cells that csvExport and preformatted emit. It is written Plain, unquoted,
// which is what lets BM_CsvExport100k check the prefix "Date,Account Scope,".
const QStringList kCsvHeader = {"Date", "Account Scope", "Account",   "Transaction", "Party",      "Reference",
                                "Mode", "Narration",     "Amount In", "Amount Out",  "Net Amount", "Running Balance"};

// The export as a screen writes it: every cell formatted and quoted.
QByteArray csvExport(const QList<CsvRow> &rows)
{
    CsvWriter csv;
    // About 160 characters a row reserved up front. A low guess only costs regrowth, not
    // correctness.
    csv.reserve(qsizetype(rows.size()) * 160);
    csv.line(kCsvHeader, CsvWriter::Plain);
    for (const CsvRow &r : rows) {
        // Twelve quoted calls, one per header name. Adding a column means changing the header,
        // CsvRow, this chain and preformatted together, or BM_CsvWriterPreformatted100k stops
        // matching.
        csv.quoted(ReportText::stamp(r.date))
            .quoted(r.scope)
            .quoted(r.account)
            .quoted(r.type)
            .quoted(r.party)
            .quoted(r.reference)
            .quoted(r.mode)
            .quoted(r.narration)
            .quoted(ReportText::fixed2(r.in))
            .quoted(ReportText::fixed2(r.out))
            .quoted(ReportText::fixed2(r.net))
            .quoted(ReportText::fixed2(r.balance))
            .endLine();
    }
    return csv.toUtf8();
}

// The same cells formatted once, outside the timing, for the writer-only and baseline runs.
const QList<QStringList> &preformatted()
{
    // Built once like csvRows, and calling csvRows on first use, so both tables exist before any
    // timed loop asks for them.
    static const QList<QStringList> cells = [] {
        QList<QStringList> out;
        out.reserve(kCsvRows);
        for (const CsvRow &r : csvRows()) {
            out.append({ReportText::stamp(r.date), r.scope, r.account, r.type, r.party, r.reference, r.mode,
                        r.narration, ReportText::fixed2(r.in), ReportText::fixed2(r.out), ReportText::fixed2(r.net),
                        ReportText::fixed2(r.balance)});
        }
        return out;
    }();
    return cells;
}

void BM_CsvExport100k(benchmark::State &st)
{
    const QList<CsvRow> &rows = csvRows();
    // One untimed export that both checks the output and warms the static rows.
    const QByteArray check = csvExport(rows);
    // A lower bound, not an equality: every 13th narration carries an embedded newline, so the
    // bytes hold more '\n' than rows plus header.
    if (check.count('\n') < kCsvRows + 1 || !check.startsWith("Date,Account Scope,")) {
        st.SkipWithError("the CSV is not whole");
        return;
    }
    for (auto _ : st) {
        QByteArray bytes = csvExport(rows);
        benchmark::DoNotOptimize(bytes);
    }
    st.counters["rows"] = double(kCsvRows);
    // Measured from the check's bytes, which are the same size as each timed run's.
    st.counters["csv_MB"] = double(check.size()) / (1024.0 * 1024.0);
    st.counters["maxRSS_MB"] = benchsupport::maxRssMb();
}
BENCHMARK(BM_CsvExport100k)->Unit(benchmark::kMillisecond);

void BM_CsvWriterPreformatted100k(benchmark::State &st)
{
    const QList<QStringList> &cells = preformatted();
    auto write = [&cells] {
        CsvWriter csv;
        csv.reserve(qsizetype(cells.size()) * 160);
        csv.line(kCsvHeader, CsvWriter::Plain);
        for (const QStringList &line : cells)
            csv.line(line, CsvWriter::Quoted);
        return csv.toUtf8();
    };
    // Byte-for-byte equality with the full export, so the writer-only timing is known to produce
    // exactly the export's CSV.
    if (write() != csvExport(csvRows())) {
        st.SkipWithError("the writer differs from the export");
        return;
    }
    for (auto _ : st) {
        QByteArray bytes = write();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_CsvWriterPreformatted100k)->Unit(benchmark::kMillisecond);

// A baseline CSV, checked whole before it is timed.
template<typename Write>
void timeBaseline(benchmark::State &st, Write write)
{
    // This untimed call is only a completeness check and its result is dropped. Same lower-bound
    // reason as in BM_CsvExport100k.
    if (write().count('\n') < kCsvRows + 1) {
        st.SkipWithError("the baseline is not whole");
        return;
    }
    for (auto _ : st) {
        QByteArray bytes = write();
        benchmark::DoNotOptimize(bytes);
    }
}

// The fair baseline: the same texts joined with commas by hand, each quoted where it needs it
// (RFC 4180), as a competent engineer would write a CSV without the kit.
void BM_CsvBaselineHandWritten100k(benchmark::State &st)
{
    const QList<QStringList> &cells = preformatted();
    timeBaseline(st, [&cells] {
        QByteArray out = benchsupport::plainCsv({kCsvHeader});
        // Uses the same 160-a-row figure the kit's writer reserves, so neither side gains from a
        // different sizing guess.
        out.append(benchsupport::plainCsv(cells, qsizetype(cells.size()) * 160));
        return out;
    });
}
BENCHMARK(BM_CsvBaselineHandWritten100k)->Unit(benchmark::kMillisecond);

// The baseline of the whole export: the same cells formatted inside the clock, as the export
// formats them, and written by hand.
void BM_CsvBaselineFormatting100k(benchmark::State &st)
{
    const QList<CsvRow> &rows = csvRows();
    timeBaseline(st, [&rows] {
        QByteArray out = benchsupport::plainCsv({kCsvHeader});
        // Reserved after the header is already in, which keeps those bytes.
        out.reserve(qsizetype(rows.size()) * 160);
        for (const CsvRow &r : rows) {
            // Formatted inside the lambda, and so inside the clock, to match the formatting work
            // csvExport does.
            const QString cells[] = {ReportText::stamp(r.date),
                                     r.scope,
                                     r.account,
                                     r.type,
                                     r.party,
                                     r.reference,
                                     r.mode,
                                     r.narration,
                                     ReportText::fixed2(r.in),
                                     ReportText::fixed2(r.out),
                                     ReportText::fixed2(r.net),
                                     ReportText::fixed2(r.balance)};
            for (qsizetype c = 0; c < qsizetype(std::size(cells)); ++c) {
                // A comma before every cell but the first.
                if (c)
                    out.append(',');
                benchsupport::appendCsvCell(out, cells[c]);
            }
            out.append('\n');
        }
        return out;
    });
}
BENCHMARK(BM_CsvBaselineFormatting100k)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// Fetch and PDF

Session benchSession()
{
    Session s;
    s.companyId = 5;
    s.branchId = 2;
    s.companyName = QStringLiteral("Brook Mart");
    s.userName = QStringLiteral("Asha");
    return s;
}

// 50 ready-made pages of the cash and bank book, so the server's own cost is only sending them.
struct BookServer
{
    FakePosServer server;
    // Each entry is one page's finished JSON, indexed from 0 for page 1.
    QList<QByteArray> pages;

    BookServer()
    {
        // 10,000 / 200 = 50 pages. A size that does not divide kBookRows would truncate, for
        // example 300 would give 33 pages and 9,900 rows, and fail the row check.
        const int pageCount = kBookRows / kPageSize;
        for (int p = 0; p < pageCount; ++p) {
            Json items = Json::array();
            for (int i = 0; i < kPageSize; ++i) {
                const int n = p * kPageSize + i;
                // rowId runs 1 to 10,000, so the last row's rowId confirms order and completeness.
                // runningBalance is the closed-form sum of amountIn from 0 to n. For n = 1 that is
                // 2501 + 0.01 = 2501.01, which is 1250.5 + 1250.51.
                items.push_back(Json{{"rowId", n + 1},
                                     {"date", "2026-04-01T10:15:00.000"},
                                     {"accountScope", n % 4 ? "bank" : "cash"},
                                     {"accountName", "HDFC Current A/c"},
                                     {"transactionType", "Receipt"},
                                     {"title", "Receipt"},
                                     {"partyName", "Shree Traders " + std::to_string(n)},
                                     {"referenceNo", "RC-" + std::to_string(n)},
                                     {"mode", "UPI"},
                                     {"narration", "Against bill S-" + std::to_string(n)},
                                     {"amountIn", 1250.5 + n / 100.0},
                                     {"amountOut", 0.0},
                                     {"netAmount", 1250.5 + n / 100.0},
                                     {"runningBalance", 1250.5 * (n + 1) + n * (n + 1) / 200.0}});
            }
            // hasMore is false only on the 50th page (p = 49).
            pages << QByteArray::fromStdString(
                Json{{"items", items}, {"hasMore", p + 1 < pageCount}, {"totalCount", kBookRows}}.dump());
        }
        // Captures this so the prebuilt pages are looked up at request time. The handler must not
        // outlive this BookServer.
        server.onHandler("GET", QStringLiteral("/api/pos/cash-bank/book"), [this](const StubRequest &r) {
            const int page = QUrlQuery(r.query).queryItemValue(QStringLiteral("page")).toInt();
            // Pages are numbered from 1. Page 0, a missing page parameter (toInt gives 0) or any
            // page past 50 gets an empty items list.
            const QByteArray body = page >= 1 && page <= pages.size() ? pages[page - 1] : QByteArray(R"({"items":[]})");
            return StubReply{200, "application/json", body, 0};
        });
    }
};

QList<CashBankBookRow> fetchBook(const PosApi &api, const Session &session)
{
    // syncWait blocks until fetchAllPages has gathered every page. The lambda is called with each
    // page number and size and builds that page's request.
    return syncWait(fetchAllPages(
        [&](qint64 page, qint64 size) {
            return api.cashBankBook(session, QStringLiteral("2026-04-01"), QStringLiteral("2026-04-30"),
                                    QStringLiteral("all"), page, size);
        },
        kPageSize, PageStopRule::emptyPageOrComplete));
}

// The cash and bank book report as its export lays it out: band, five metrics, nine columns.
QByteArray bookPdf(const QList<CashBankBookRow> &rows, const Session &session, int *pages)
{
    // A fixed time, so the generated-at footer text is identical on every run.
    const QDateTime now(QDate(2026, 4, 30), QTime(18, 5));
    pdf::PdfDocument doc(pdf::PageFormat::a4().landscape().withMargins({18, 18, 18, 24}));
    doc.setPageFooter(ReportPdf::pageFooter(ReportPdf::generatedText(now)));
    doc.add(
        ReportPdf::companyBand({.companyName = session.companyName, .lines = {QStringLiteral("Cash / Bank Book")}}));
    doc.add(pdf::spacer(10));
    doc.add(ReportPdf::metricRow({{QStringLiteral("Period"), QStringLiteral("01 Apr 2026 - 30 Apr 2026")},
                                  {QStringLiteral("Opening"), ReportText::money(0)},
                                  {QStringLiteral("In"), ReportText::money(12505000)},
                                  {QStringLiteral("Out"), ReportText::money(0)},
                                  {QStringLiteral("Closing"), ReportText::money(12505000)}}));
    doc.add(pdf::spacer(10));
    // Columns without a width use the default. Scope, Party / Ref and Mode / Narration are given
    // relative widths of 0.6, 1.4 and 1.6, and the three amount columns are right-aligned.
    ReportTable table({{QStringLiteral("Date")},
                       {QStringLiteral("Scope"), pdf::TableColumn::relative(0.6)},
                       {QStringLiteral("Account")},
                       {QStringLiteral("Transaction")},
                       {QStringLiteral("Party / Ref"), pdf::TableColumn::relative(1.4)},
                       {QStringLiteral("Mode / Narration"), pdf::TableColumn::relative(1.6)},
                       {QStringLiteral("In"), {}, Qt::AlignRight},
                       {QStringLiteral("Out"), {}, Qt::AlignRight},
                       {QStringLiteral("Balance"), {}, Qt::AlignRight}});
    table.reserve(rows.size());
    for (const CashBankBookRow &r : rows) {
        // Nine cells, one per column. joinNonBlank joins the non-blank parts with " | ".
        table.addRow({ReportText::displayDate(r.date), r.accountScope.toUpper(), r.accountName, r.transactionType,
                      ReportText::joinNonBlank({r.title, r.referenceNo}, QStringLiteral(" | ")),
                      ReportText::joinNonBlank({r.mode, r.narration}, QStringLiteral(" | ")),
                      ReportText::fixed2(r.amountIn), ReportText::fixed2(r.amountOut),
                      ReportText::fixed2(r.runningBalance)});
    }
    doc.add(table.block());
    const QByteArray bytes = doc.toPdf();
    *pages = doc.pageCount();
    return bytes;
}

void BM_FetchAndPdf10k(benchmark::State &st)
{
    // Lives for the whole benchmark, so the loopback server serves both the check and every timed
    // fetch.
    BookServer rig;
    const PosApi api(rig.server.baseUrl());
    const Session session = benchSession();
    int pages = 0;
    const QList<CashBankBookRow> check = fetchBook(api, session);
    const QByteArray pdfCheck = bookPdf(check, session, &pages);
    // At least 100 pages: 10,000 rows must actually spread over a many-page document, not collapse
    // into a few pages.
    if (check.size() != kBookRows || check.last().rowId != kBookRows || pages < 100 || !pdfCheck.startsWith("%PDF")) {
        st.SkipWithError("the export did not gather 10,000 rows onto a many-page PDF");
        return;
    }
    // Times each named step inside an iteration, so the fetch and PDF shares can be reported apart
    // from the total.
    benchsupport::StepClock steps(st);
    for (auto _ : st) {
        const QList<CashBankBookRow> rows = steps.time("fetch", [&] { return fetchBook(api, session); });
        // pages is overwritten each iteration with the same count as the check's.
        QByteArray bytes = steps.time("pdf", [&] { return bookPdf(rows, session, &pages); });
        benchmark::DoNotOptimize(bytes);
    }
    st.counters["rows"] = double(check.size());
    st.counters["requests"] =
        double(rig.server.countTo(QStringLiteral("/api/pos/cash-bank/book"))) / double(st.iterations() + 1);
    st.counters["pages"] = double(pages);
    st.counters["pdf_MB"] = double(pdfCheck.size()) / (1024.0 * 1024.0);
    st.counters["maxRSS_MB"] = benchsupport::maxRssMb();
}
// A fixed 3 iterations, each one a full 10,000-row fetch plus PDF.
BENCHMARK(BM_FetchAndPdf10k)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Defaults to offscreen only when no platform is set, and this must happen before the
    // application object is constructed.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    // Pairs each benchmark with its baseline and the 1.5 ratio allowed between them. The last list
    // names the steps of BM_FetchAndPdf10k recorded by StepClock.
    return benchsupport::runBenchmarks(argc, argv,
                                       {{"BM_CsvExport100k", "BM_CsvBaselineFormatting100k", 1.5},
                                        {"BM_CsvWriterPreformatted100k", "BM_CsvBaselineHandWritten100k", 1.5}},
                                       {{"BM_FetchAndPdf10k", {"fetch", "pdf"}}});
}
