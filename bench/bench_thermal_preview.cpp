/*
 * Benchmarks two steps of the thermal receipt preview against plain baselines: replaying ESC/POS
 * receipt bytes into preview lines, and drawing those lines into a preview PDF. Each case builds a
 * synthetic long bill with longBill, turns it into 80 mm receipt bytes with ReceiptBuilder, and
 * checks the result once before the timed loop. The baselines time building the same bytes from
 * the bill, and drawing the same lines straight onto a single QPdfWriter page.
 */
#include "bench_support.h"
#include "core/printing/receipt_builder.h"
#include "core/platform/pdf_print_service.h"
#include "features/bill_preview/thermal_text_preview.h"

#include <QApplication>
#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>

namespace {

// A long bill as the billing screen makes it: n lines at mixed GST rates, paid in cash.
ReceiptBill longBill(int items)
{
    ReceiptBill b;
    b.session.companyName = QStringLiteral("Sample Store");
    b.session.branchName = QStringLiteral("POS Counter");
    b.session.userName = QStringLiteral("Sample");
    b.billNo = QStringLiteral("S-1001");
    b.billDate = DateTime::now();
    double total = 0;
    for (int i = 1; i <= items; ++i) {
        PosProduct p;
        p.id = i;
        p.name = QStringLiteral("Product number %1 with a fairly long name").arg(i);
        // Rates cycle through 10..59; item 7 costs 17.
        p.rate = 10 + (i % 50);
        // i = 1 gives 12, i = 2 gives 5, i = 3 gives 18, so all three rates recur.
        p.gstRate = (i % 3 == 0) ? 18 : (i % 3 == 1) ? 12 : 5;
        p.hsn = QString::number(1000 + i % 40);
        p.unit = QStringLiteral("PCS");
        b.items.append(CartItem(p, 1 + i % 3, p.rate));
        // Quantities cycle through 1..3 as in the CartItem above, so the total matches the cart;
        // item 2 adds 12 × 3 = 36.
        total += p.rate * (1 + i % 3);
    }
    b.grandTotal = total;
    b.cashPaid = total;
    b.customerName = QStringLiteral("Asha Traders");
    b.footerText = QStringLiteral("Thank You! Visit Again");
    return b;
}

void BM_Replay(benchmark::State &state)
{
    const int items = int(state.range(0));
    const ThermalBytes bytes = ReceiptBuilder(PrinterConfig{PaperSize::mm80}, longBill(items)).build();
    // The same 48 is passed to ThermalPreviewData and the baseline, so every case replays
    // identical lines.
    const QList<ThermalPreviewLine> replayed = thermalpreview::escPosBytesToPreviewLines(bytes, 48);
    QString text;
    for (const ThermalPreviewLine &l : replayed)
        text += l.text() + u'\n';
    // The trailing space makes the search match only the last item: with 100 items, "Product
    // number 100 " cannot be satisfied by item 10 or 1000.
    benchsupport::check(replayed.size() > items && text.contains(QStringLiteral("Product number %1 ").arg(items))
                            && text.contains(QStringLiteral("Asha Traders")),
                        "the replayed receipt lacks its last item or its customer");
    for (auto _ : state) {
        auto lines = thermalpreview::escPosBytesToPreviewLines(bytes, 48);
        benchmark::DoNotOptimize(lines);
    }
    // Reports the receipt size, which is fixed for a given item count.
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_Replay)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_PreviewPdf(benchmark::State &state)
{
    const ThermalBytes bytes = ReceiptBuilder(PrinterConfig{PaperSize::mm80}, longBill(int(state.range(0)))).build();
    const ThermalPreviewData data{thermalpreview::escPosBytesToPreviewLines(bytes, 48), PaperSize::mm80, 48};
    const int pages = loadPdf(thermalpreview::buildThermalPreviewPdf(data))->pageCount();
    // A single page shows the preview kept the receipt as one roll instead of splitting it.
    benchsupport::check(pages == 1, "the preview PDF has " + std::to_string(pages) + " pages, not one roll");
    for (auto _ : state) {
        const QByteArray pdf = thermalpreview::buildThermalPreviewPdf(data);
        benchmark::DoNotOptimize(pdf);
    }
}
BENCHMARK(BM_PreviewPdf)->Arg(100)->Unit(benchmark::kMillisecond);

// Baseline of the replay: building the same bytes from the bill.
void BM_ReceiptBytesBaseline(benchmark::State &state)
{
    const ReceiptBill bill = longBill(int(state.range(0)));
    for (auto _ : state) {
        // Uses the same config as BM_Replay, so producing the bytes can be compared with parsing
        // them.
        ThermalBytes bytes = ReceiptBuilder(PrinterConfig{PaperSize::mm80}, bill).build();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReceiptBytesBaseline)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Baseline of the preview PDF: the same lines drawn straight with QPdfWriter and QPainter in a
// fixed-pitch font on one roll as tall as they need.
void BM_PlainRollPdfBaseline(benchmark::State &state)
{
    const ThermalBytes bytes = ReceiptBuilder(PrinterConfig{PaperSize::mm80}, longBill(int(state.range(0)))).build();
    QStringList lines;
    for (const ThermalPreviewLine &l : thermalpreview::escPosBytesToPreviewLines(bytes, 48))
        lines << l.text();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // At 72 dpi, device units are points, so the page size and drawing coordinates below are
        // in points.
        writer.setResolution(72);
        const double lineHeight = 11;
        // 227 points is about 80 mm. The height adds a 10-point margin above and below to 11
        // points a line; 150 lines give 1670 points.
        writer.setPageSize(QPageSize(QSizeF(227, 20 + lines.size() * lineHeight), QPageSize::Point));
        writer.setPageMargins(QMarginsF());
        QPainter p(&writer);
        QFont mono(QStringLiteral("DejaVu Sans Mono"));
        mono.setPointSizeF(7);
        p.setFont(mono);
        double y = 10;
        for (const QString &line : lines) {
            p.drawText(QPointF(8, y + 8), line);
            y += lineHeight;
        }
        // Ending the painter finishes the PDF into the buffer before its data is read.
        p.end();
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_PlainRollPdfBaseline)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is built, so the benchmarks run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Pairs each benchmark with its baseline.
    return benchsupport::runBenchmarks(argc, argv,
                                       {{"BM_Replay", "BM_ReceiptBytesBaseline"},
                                        {"BM_PreviewPdf", "BM_PlainRollPdfBaseline"}});
}
