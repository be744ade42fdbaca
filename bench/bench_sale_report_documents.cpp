// The sale report's documents over large loaded lists. Targets: the GST PDF of 2,000 vouchers of
// three lines under 3 s, and of 2,000 and 10,000 within 1.2x of its plain baseline (the pairs
// below); the summary PDF of 10,000 vouchers under 3 s; both CSVs of 10,000 vouchers of three
// lines under 0.5 s (read the times in the table).
// Baselines in the same run: a PDF of the kit's plain report table with the same number of rows
// and cells (the least a paged table of these vouchers can cost on the same layout layer), and the
// same CSV cells joined with commas by hand and quoted where a cell needs it (RFC 4180).
#include "bench_support.h"
#include "core/base/money.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_text.h"
#include "features/sale_report/sale_report_documents.h"

#include <QGuiApplication>
#include <QPdfDocument>
#include <QBuffer>

namespace {

// Vouchers of April 2025; the list holds half of those the period has.
SaleReportSnapshot snapshot(int vouchers, int lines)
{
    SaleReportSnapshot s = benchsupport::saleSnapshot(vouchers, lines, QDate(2025, 4, 1), QDate(2025, 4, 30));
    s.totalCount = vouchers * 2;
    s.totalTaxable = 1e6;
    s.totalGst = 1.8e5;
    s.totalSale = 1.18e6;
    s.hasMore = true;
    return s;
}

// The same rows in the kit's plain table: one row per item line of 13 cells, or per voucher of 12.
QByteArray plainTablePdf(const SaleReportSnapshot &s, bool perLine)
{
    pdf::PdfDocument doc(pdf::PageFormat::a4().landscape().withMargins(pdf::Insets{20, 20, 20, 28}));
    QList<ReportColumn> columns;
    for (int c = 0; c < (perLine ? 13 : 12); ++c)
        columns << ReportColumn{QStringLiteral("C%1").arg(c)};
    ReportTable table(columns);
    for (const SaleReportItem &r : s.rows) {
        if (!perLine) {
            table.addRow({QString::number(r.saleId), r.billNo, ReportText::shortDate(r.date), r.customerName,
                          r.customerPhone, r.customerAddress, r.customerGst, r.voucherType,
                          ReportText::fixed2(r.amount), ReportText::fixed2(r.gstTotal),
                          ReportText::fixed2(r.amount - r.balance), ReportText::fixed2(r.balance)});
            continue;
        }
        for (const SaleReportLineItem &l : r.items) {
            table.addRow({r.billNo, l.productName, l.hsn, l.unit, ReportText::fixed2(l.quantity),
                          ReportText::fixed2(l.rate), ReportText::percent(l.discountPercent),
                          ReportText::fixed2(l.taxable), ReportText::percent(l.gstRate),
                          ReportText::fixed2(l.cgstAmount), ReportText::fixed2(l.sgstAmount),
                          ReportText::fixed2(l.igstAmount), ReportText::fixed2(l.total)});
        }
    }
    doc.add(table.block());
    return doc.toPdf();
}

// Both CSVs' cells joined with commas by hand, each quoted where it needs it (RFC 4180): what a
// competent engineer would write without the kit.
QByteArray plainCsv(const SaleReportSnapshot &s)
{
    QByteArray out;
    out.reserve(s.rows.size() * 600);
    auto cells = [&out](const QStringList &texts) {
        for (qsizetype c = 0; c < texts.size(); ++c) {
            if (c)
                out.append(',');
            benchsupport::appendCsvCell(out, texts[c]);
        }
    };
    for (const SaleReportItem &r : s.rows) {
        const QStringList voucher{r.billNo,          ReportText::slashDate(r.date.value()),
                                  r.customerName,    r.customerPhone,
                                  r.customerAddress, r.customerGst,
                                  r.voucherType};
        cells(voucher);
        cells({QString(), ReportText::fixed2(r.amount), ReportText::fixed2(r.gstTotal),
               ReportText::fixed2(r.amount - r.balance), ReportText::fixed2(r.balance)});
        out.append('\n');
        for (const SaleReportLineItem &l : r.items) {
            cells(voucher);
            cells({QString(), l.productName, l.hsn, l.unit});
            for (double v : {l.quantity, l.rate, l.discountPercent, l.taxable, l.gstRate, l.cgstRate, l.cgstAmount,
                             l.sgstRate, l.sgstAmount, l.igstRate, l.igstAmount})
                out.append(',').append(ReportText::fixed2(v).toUtf8());
            out.append('\n');
        }
    }
    return out;
}

const SaleReportSnapshot &gstPdfInput()
{
    static const SaleReportSnapshot s = snapshot(2000, 3);
    return s;
}
const SaleReportSnapshot &tenThousand()
{
    static const SaleReportSnapshot s = snapshot(10000, 3);
    return s;
}

void BM_GstPdf2000(benchmark::State &state)
{
    const SaleReportDocuments d(gstPdfInput());
    const QByteArray pdf = d.gstPdf();
    benchsupport::check(pdf.startsWith("%PDF") && benchsupport::pdfPages(pdf) > 100, "the GST PDF has too few pages");
    for (auto _ : state)
        benchmark::DoNotOptimize(d.gstPdf());
}
BENCHMARK(BM_GstPdf2000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainTablePdf6000Lines(benchmark::State &state)
{
    benchsupport::check(benchsupport::pdfPages(plainTablePdf(gstPdfInput(), true)) > 50,
                        "the baseline PDF is too short");
    for (auto _ : state)
        benchmark::DoNotOptimize(plainTablePdf(gstPdfInput(), true));
}
BENCHMARK(BM_PlainTablePdf6000Lines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SummaryPdf10000(benchmark::State &state)
{
    const SaleReportDocuments d(tenThousand());
    const QByteArray pdf = d.summaryPdf();
    benchsupport::check(pdf.startsWith("%PDF") && benchsupport::pdfPages(pdf) > 200,
                        "the summary PDF has too few pages");
    for (auto _ : state)
        benchmark::DoNotOptimize(d.summaryPdf());
}
BENCHMARK(BM_SummaryPdf10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainTablePdf10000(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(plainTablePdf(tenThousand(), false));
}
BENCHMARK(BM_PlainTablePdf10000)->Unit(benchmark::kMillisecond)->Iterations(3);

QByteArray plainGstPdf(const SaleReportSnapshot &s, int pages)
{
    return benchsupport::plainTablePdf(benchsupport::saleCells(s, true), pages, benchsupport::gstHeading(s),
                                       ReportPdf::generatedText(s.now));
}

// The fair baselines: the same texts over the same pages drawn straight with QPdfWriter and
// QPainter (benchsupport::saleCells).
void plainPainter(benchmark::State &state, const SaleReportSnapshot &s, bool perLine, int pages)
{
    const auto pdf = [&] {
        return perLine ? plainGstPdf(s, pages) : benchsupport::plainTablePdf(benchsupport::saleCells(s, false), pages);
    };
    benchsupport::check(benchsupport::pdfPages(pdf()) == pages, "the baseline has the export's pages");
    for (auto _ : state)
        benchmark::DoNotOptimize(pdf());
    state.counters["pages"] = pages;
}

void BM_GstPdfPlainPainter2000(benchmark::State &state)
{
    plainPainter(state, gstPdfInput(), true, benchsupport::pdfPages(SaleReportDocuments(gstPdfInput()).gstPdf()));
}
BENCHMARK(BM_GstPdfPlainPainter2000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SummaryPdfPlainPainter10000(benchmark::State &state)
{
    plainPainter(state, tenThousand(), false, benchsupport::pdfPages(SaleReportDocuments(tenThousand()).summaryPdf()));
}
BENCHMARK(BM_SummaryPdfPlainPainter10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The GST PDF and its fair baseline in pairs, each side timed on this thread's processor clock,
// the side that goes first taking turns: on a shared machine the median of the pairs' ratios is
// steadier than the ratio of two runs made at different times. Target: at most 1.2x, for 2,000
// vouchers and for 10,000. Counters: the median ratio, and the bytes a page of each (the page
// content each side writes).
double g_pairRatio = 0;
double g_pairRatio10000 = 0;

void gstPdfPairs(benchmark::State &state, const SaleReportSnapshot &s, double &medianRatio)
{
    const SaleReportDocuments d(s);
    const QByteArray first = d.gstPdf();
    const int pages = benchsupport::pdfPages(first);
    benchsupport::check(benchsupport::pdfPages(plainGstPdf(s, pages)) == pages, "the baseline has the export's pages");
    // BENCH_SAVE_PDF=<file>: the document the pairs write, to compare two builds' output (and the
    // baseline's in <file>.plain.pdf).
    if (const QString path = qEnvironmentVariable("BENCH_SAVE_PDF"); !path.isEmpty()) {
        QFile out(path);
        benchsupport::check(out.open(QIODevice::WriteOnly) && out.write(first) == first.size(), "the PDF was saved");
        // Beside it, the baseline's, to compare the texts both print.
        const QByteArray plain = plainGstPdf(s, pages);
        QFile plainOut(path + QStringLiteral(".plain.pdf"));
        benchsupport::check(plainOut.open(QIODevice::WriteOnly) && plainOut.write(plain) == plain.size(),
                            "the baseline's PDF was saved");
    }
    std::vector<double> ratios;
    double kitBytes = 0, plainBytes = 0;
    for (auto _ : state) {
        double kit = 0, plain = 0;
        for (int side = 0; side < 2; ++side) {
            const bool kitSide = (side == 0) == (ratios.size() % 2 == 0);
            const double start = benchsupport::threadCpuSeconds();
            const QByteArray bytes = kitSide ? d.gstPdf() : plainGstPdf(s, pages);
            (kitSide ? kit : plain) = benchsupport::threadCpuSeconds() - start;
            (kitSide ? kitBytes : plainBytes) = double(bytes.size());
        }
        ratios.push_back(kit / plain);
    }
    std::sort(ratios.begin(), ratios.end());
    medianRatio = ratios[ratios.size() / 2];
    state.counters["pairs"] = double(ratios.size());
    state.counters["median_cpu_ratio"] = medianRatio;
    state.counters["kit_B_per_page"] = kitBytes / pages;
    state.counters["plain_B_per_page"] = plainBytes / pages;
}

void BM_GstPdfPairs(benchmark::State &state)
{
    gstPdfPairs(state, gstPdfInput(), g_pairRatio);
}
BENCHMARK(BM_GstPdfPairs)->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_GstPdfPairs10000(benchmark::State &state)
{
    gstPdfPairs(state, tenThousand(), g_pairRatio10000);
}
BENCHMARK(BM_GstPdfPairs10000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BothCsv10000(benchmark::State &state)
{
    const SaleReportDocuments d(tenThousand());
    const QString gst = d.gstCsv();
    const QString summary = d.summaryCsv();
    // Heading lines (three; four with the GSTIN), the empty line and the header, one line per item
    // line or voucher, an empty line and the total.
    benchsupport::check(gst.count(u'\n') == 5 + 30000 + 2, "the GST CSV has the wrong number of lines");
    benchsupport::check(summary.count(u'\n') == 6 + 10000 + 2, "the summary CSV has the wrong number of lines");
    // The totals, added in paise from the rows: every voucher counts, the credit notes with the sales.
    Money amount, tax, balance;
    for (const SaleReportItem &r : tenThousand().rows) {
        amount += Money::fromRupees(r.amount);
        tax += Money::fromRupees(r.gstTotal);
        balance += Money::fromRupees(r.balance);
    }
    const auto cell = [](Money m) { return u'"' + QString::number(m.rupees(), 'f', 2) + u'"'; };
    benchsupport::check(summary.endsWith(QStringLiteral("\"TOTAL\",,,,,,,,") + cell(amount) + u',' + cell(tax) + u','
                                         + cell(amount - balance) + u',' + cell(balance) + u'\n'),
                        "the summary CSV's totals are wrong");
    for (auto _ : state) {
        benchmark::DoNotOptimize(d.gstCsv());
        benchmark::DoNotOptimize(d.summaryCsv());
    }
}
BENCHMARK(BM_BothCsv10000)->Unit(benchmark::kMillisecond);

void BM_PlainCsv10000(benchmark::State &state)
{
    // Every party's name holds a comma and quotes: a line that kept them bare would have more cells.
    const QByteArray check = plainCsv(tenThousand());
    benchsupport::check(check.count('\n') == 10000 + 30000 && check.contains("\"Rao, \"\"Anand\"\" & Sons 0\""),
                        "the baseline CSV quotes the names");
    for (auto _ : state)
        benchmark::DoNotOptimize(plainCsv(tenThousand()));
}
BENCHMARK(BM_PlainCsv10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int rc = benchsupport::runBenchmarks(argc, argv,
                                               {{"BM_BothCsv10000", "BM_PlainCsv10000"},
                                                {"BM_GstPdf2000", "BM_GstPdfPlainPainter2000", 1.2},
                                                {"BM_SummaryPdf10000", "BM_SummaryPdfPlainPainter10000", 1.5},
                                                {"BM_GstPdf2000", "BM_PlainTablePdf6000Lines"},
                                                {"BM_SummaryPdf10000", "BM_PlainTablePdf10000"}});
    for (const auto &[vouchers, ratio] : {std::pair{2000, g_pairRatio}, std::pair{10000, g_pairRatio10000}}) {
        if (ratio > 0)
            std::printf("pairs: GST PDF of %d vouchers / plain painter, median CPU ratio %.2fx (target at most "
                        "1.20x: %s)\n",
                        vouchers, ratio, ratio <= 1.2 ? "met" : "MISSED");
    }
    return rc;
}
