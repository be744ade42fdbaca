#include "bench_support.h"
#include "core/api/receipt_builder.h"
#include "core/platform/pdf_print_service.h"
#include "features/bill_preview/thermal_text_preview.h"

#include <QApplication>
#include <QPdfDocument>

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
        p.rate = 10 + (i % 50);
        p.gstRate = (i % 3 == 0) ? 18 : (i % 3 == 1) ? 12 : 5;
        p.hsn = QString::number(1000 + i % 40);
        p.unit = QStringLiteral("PCS");
        b.items.append(CartItem(p, 1 + i % 3, p.rate));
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
    const QList<ThermalPreviewLine> replayed = thermalpreview::escPosBytesToPreviewLines(bytes, 48);
    QString text;
    for (const ThermalPreviewLine &l : replayed)
        text += l.text() + u'\n';
    benchsupport::check(replayed.size() > items && text.contains(QStringLiteral("Product number %1 ").arg(items))
                            && text.contains(QStringLiteral("Asha Traders")),
                        "the replayed receipt lacks its last item or its customer");
    for (auto _ : state) {
        auto lines = thermalpreview::escPosBytesToPreviewLines(bytes, 48);
        benchmark::DoNotOptimize(lines);
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_Replay)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_PreviewPdf(benchmark::State &state)
{
    const ThermalBytes bytes = ReceiptBuilder(PrinterConfig{PaperSize::mm80}, longBill(int(state.range(0)))).build();
    const ThermalPreviewData data{thermalpreview::escPosBytesToPreviewLines(bytes, 48), PaperSize::mm80, 48};
    const int pages = loadPdf(thermalpreview::buildThermalPreviewPdf(data))->pageCount();
    benchsupport::check(pages == 1, "the preview PDF has " + std::to_string(pages) + " pages, not one roll");
    for (auto _ : state) {
        const QByteArray pdf = thermalpreview::buildThermalPreviewPdf(data);
        benchmark::DoNotOptimize(pdf);
    }
}
BENCHMARK(BM_PreviewPdf)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return benchsupport::runBenchmarks(argc, argv);
}
