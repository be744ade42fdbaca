/*
 * Times a landscape sale report of 5,000 and 10,000 rows built with the pdf layout kit, against a
 * baseline that writes the same formatted cells over the same number of pages with benchsupport's
 * plain table writer. Before timing, the kit's report is rendered once and its text is read back
 * to prove the heading, last row, totals and page-count footer are there. The baseline takes its
 * page count from the kit's output, so both write equal pages. main compares the two with a ratio
 * of 1.5.
 */
#include "bench_support.h"
#include "core/pdf/pdf_layout.h"
#include "pdf_text.h"

#include <QGuiApplication>

#if defined(__linux__)
#include <sys/resource.h>
#endif

using namespace pdf;

namespace {

// A report as the report screens write it: company header, a landscape table with a repeated
// header and a totals row, "Page x of y" in the footer.
QByteArray tableReport(int rows)
{
    // A4 turned to landscape, with margins of 24.
    PdfDocument doc(PageFormat::a4().landscape().withMargins(24));
    doc.setTitle(QStringLiteral("Sale Report"));
    doc.setPageFooter(PdfDocument::pageNumberFooter());
    doc.add(column({text(QStringLiteral("Sample Store"), TextStyle().sized(16).bolded()),
                    text(QStringLiteral("POS Counter  |  Phone 9876543210  |  GSTIN 29ABCDE1234F1Z5"),
                         TextStyle().sized(9).colored(QColor(0x6B, 0x72, 0x80))),
                    text(QStringLiteral("01 Apr 2025 to 31 Mar 2026"), TextStyle().sized(9))},
                   2));
    doc.add(spacer(8));
    const TextStyle right = TextStyle().sized(8).aligned(Qt::AlignRight);
    const TextStyle left = TextStyle().sized(8);
    QList<TableRow> body;
    body.reserve(rows);
    double total = 0;
    // Row i has amount 100 + 0.59·i, so row 1 is 100.59 and row 10,000 is 6000.00. Taxable is
    // amount / 1.18 and each tax column is amount · 0.09 / 1.18, so row 1 gives 85.25, 7.67 and
    // 7.67.
    for (int i = 1; i <= rows; ++i) {
        const double amount = 100 + i * 0.59;
        total += amount;
        body.append({{cell(QString::number(i), left), cell(QStringLiteral("SB-%1").arg(i), left),
                      cell(QStringLiteral("%1 Apr 2025").arg(1 + i % 28, 2, 10, QLatin1Char('0')), left),
                      cell(QStringLiteral("Customer number %1 of the report").arg(i), left),
                      cell(QString::number(amount / 1.18, 'f', 2), right),
                      cell(QString::number(amount * 0.09 / 1.18, 'f', 2), right),
                      cell(QString::number(amount * 0.09 / 1.18, 'f', 2), right),
                      cell(QString::number(amount, 'f', 2), right)}});
    }
    // "Total" spans the first seven columns and the running sum sits under Amount. bold is set
    // after the row is built.
    TableRow totals{{spanned(QStringLiteral("Total"), 7, left), cell(QString::number(total, 'f', 2), right)}};
    totals.bold = true;
    body.append(totals);
    TableStyle st;
    st.headerFill = QColor(0xF3, 0xF4, 0xF6);
    const TextStyle head = TextStyle().sized(8).bolded();
    // Eight columns. The first is fixed at 30 and the others share the remaining width by weight,
    // with Party the widest at 3.
    doc.add(table({TableColumn::fixed(30), TableColumn::relative(1), TableColumn::relative(1.1),
                   TableColumn::relative(3), TableColumn::relative(1.2), TableColumn::relative(1),
                   TableColumn::relative(1), TableColumn::relative(1.2)},
                  {{{cell("#", head), cell("Bill No", head), cell("Date", head), cell("Party", head),
                     cell("Taxable", head.aligned(Qt::AlignRight)), cell("CGST", head.aligned(Qt::AlignRight)),
                     cell("SGST", head.aligned(Qt::AlignRight)), cell("Amount", head.aligned(Qt::AlignRight))}}},
                  body, st));
    // toPdf produces the finished bytes, so the timing covers building the element tree above as
    // well as writing the pages.
    return doc.toPdf();
}

// Uses getrusage's ru_maxrss, which Linux gives in kilobytes. On other platforms it returns 0, so
// max_rss_mb reads 0 there.
long maxRssKb()
{
#if defined(__linux__)
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
#else
    return 0;
#endif
}

// The report must hold every row, its totals and a footer that counts the real pages; a PDF that
// lost rows would be faster and wrong.
int checkedPageCount(int rows)
{
    const QByteArray pdf = tableReport(rows);
    const int pages = pdfPageCount(pdf);
    // More than one page proves the table broke across pages; a single page would pass the footer
    // checks trivially.
    benchsupport::check(pages > 1,
                        "the " + std::to_string(rows) + "-row report has " + std::to_string(pages) + " pages");
    // Reads the text of the first page alone and of the last page alone.
    const QString first = pdfTextSimplified(pdf, 1, 1);
    const QString last = pdfTextSimplified(pdf, pages, pages);
    benchsupport::check(first.contains(QStringLiteral("Sample Store"))
                            && first.contains(QStringLiteral("Page 1 of %1").arg(pages)),
                        "the first page lacks the heading or \"Page 1 of " + std::to_string(pages) + "\"");
    // The last page must hold the final bill number, the totals and "Page n of n", so the footer's
    // total matches the real page count.
    benchsupport::check(last.contains(QStringLiteral("SB-%1").arg(rows)) && last.contains(QStringLiteral("Total"))
                            && last.contains(QStringLiteral("Page %1 of %1").arg(pages)),
                        "the last page lacks the last row, the totals or \"Page " + std::to_string(pages) + " of "
                            + std::to_string(pages) + "\"");
    return pages;
}

void BM_TableReport(benchmark::State &state)
{
    const int rows = int(state.range(0));
    // Runs the check outside the timed loop and keeps its page count for the counter.
    const int pages = checkedPageCount(rows);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = tableReport(rows);
        // Holds the size from the last iteration. Every iteration builds the same report.
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["pages"] = pages;
    state.counters["pdf_kb"] = double(bytes) / 1024.0;
    // The peak is process-wide and never falls, so the 10,000-row run also reflects whatever ran
    // before it.
    state.counters["max_rss_mb"] = double(maxRssKb()) / 1024.0;
}
BENCHMARK(BM_TableReport)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same cells, formatted in the loop as the kit's report formats them.
QList<QStringList> plainRows(int rows)
{
    QList<QStringList> out;
    // One extra slot for the totals line.
    out.reserve(rows + 1);
    double total = 0;
    for (int i = 1; i <= rows; ++i) {
        const double amount = 100 + i * 0.59;
        total += amount;
        out << QStringList{QString::number(i),
                           QStringLiteral("SB-%1").arg(i),
                           QStringLiteral("%1 Apr 2025").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                           QStringLiteral("Customer number %1 of the report").arg(i),
                           QString::number(amount / 1.18, 'f', 2),
                           QString::number(amount * 0.09 / 1.18, 'f', 2),
                           QString::number(amount * 0.09 / 1.18, 'f', 2),
                           QString::number(amount, 'f', 2)};
    }
    // Only the first and last of the eight cells carry text; the six blanks stand where the kit's
    // span covers them.
    out << QStringList{QStringLiteral("Total"), {}, {}, {}, {}, {}, {}, QString::number(total, 'f', 2)};
    return out;
}

// Baseline: the same rows over the same pages, drawn straight with QPdfWriter and QPainter.
void BM_PlainTableReport(benchmark::State &state)
{
    const int rows = int(state.range(0));
    // The kit's report is rendered once only to learn its page count. The baseline is told to
    // spread its rows over that many pages, and the check confirms it did.
    const int pages = pdfPageCount(tableReport(rows));
    benchsupport::check(pdfPageCount(benchsupport::plainTablePdf(plainRows(rows), pages)) == pages,
                        "the baseline has the kit's pages");
    for (auto _ : state) {
        // plainRows runs inside the loop, so the baseline also pays for formatting the cells, as
        // tableReport does in the kit's bench.
        const QByteArray pdf = benchsupport::plainTablePdf(plainRows(rows), pages);
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PlainTableReport)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    // Reports the kit's bench against the baseline with a ratio of 1.5.
    return benchsupport::runBenchmarks(argc, argv, {{"BM_TableReport", "BM_PlainTableReport", 1.5}});
}
