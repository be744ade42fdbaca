// The finance voucher's three outputs, each beside the bill output it mirrors as a baseline:
// the thermal stream (target under 0.1 ms), the A5 PDF (under 150 ms) and its PNG (under 300 ms).
#include "bench_support.h"
#include "core/printing/pdf_receipt_builder.h"
#include "core/printing/receipt_builder.h"
#include "core/printing/receipt_printer.h"
#include "core/platform/pdf_print_service.h"
#include "features/finance/finance_voucher_pdf_builder.h"
#include "features/finance/finance_voucher_thermal_builder.h"
#include "finance_voucher_fixtures.h"

#include <QApplication>
#include <QImage>
#include <QPdfDocument>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

// The tests' receipt voucher, dated now, paid by UPI into a bank account, from a shop with an
// address line.
FinanceVoucherData voucher()
{
    // Starts from the shared test voucher and overrides only a few fields. Both date and createdAt
    // get the same moment, so the voucher's date and creation time agree. The payment mode and the
    // account are set so those lines are printed.
    FinanceVoucherData d = financeVoucher();
    d.session.billHeading1 = QStringLiteral("Station Road, Pune");
    d.date = DateTime::now();
    d.createdAt = d.date;
    d.mode = QStringLiteral("UPI");
    d.accountName = QStringLiteral("HDFC Current");
    return d;
}

// A three-line bill: about as much text as one voucher.
ReceiptBill bill()
{
    ReceiptBill b;
    b.session.companyName = QStringLiteral("Shree Traders");
    b.billNo = QStringLiteral("S-101");
    b.billDate = DateTime::now();
    // Rates are 100 × i, so the three items cost 100, 200 and 300 at quantity 1 each. grandTotal
    // and cashPaid are set directly to their sum, 600, rather than computed from the items.
    for (int i = 1; i <= 3; ++i) {
        PosProduct p;
        p.id = i;
        p.name = QStringLiteral("Product %1").arg(i);
        p.rate = 100 * i;
        p.gstRate = 18;
        p.hsn = QStringLiteral("1234");
        b.items.append(CartItem(p, 1, p.rate));
    }
    b.grandTotal = 600;
    b.cashPaid = 600;
    b.footerText = QStringLiteral("Thank You");
    return b;
}

// Any failed check ends the whole process with exit code 1. No timing is reported for an output
// that is wrong.
void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "result check failed: %s\n", what);
        std::exit(1);
    }
}

void BM_VoucherThermal(benchmark::State &state)
{
    const FinanceVoucherThermalBuilder builder(voucher(), PrinterConfig{PaperSize::mm80}, QStringLiteral("Thank You"),
                                               true);
    // One untimed build is checked first. It must be longer than 500 bytes, its first byte must be
    // 0x1B and its last byte 0x00.
    const ThermalBytes first = builder.build();
    check(first.size() > 500 && first.first() == 0x1B && first.last() == 0x00, "voucher stream");
    // The builder is made once outside the loop. Each iteration only calls build() again, so the
    // stream generation alone is timed. DoNotOptimize keeps each result from being dropped.
    for (auto _ : state) {
        ThermalBytes bytes = builder.build();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_VoucherThermal)->Unit(benchmark::kMicrosecond);

void BM_BillThermalBaseline(benchmark::State &state)
{
    const ReceiptBuilder builder(PrinterConfig{PaperSize::mm80}, bill());
    // The bill baseline gets a lighter check than the voucher: only a length over 300 bytes.
    check(builder.build().size() > 300, "bill stream");
    for (auto _ : state) {
        ThermalBytes bytes = builder.build();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_BillThermalBaseline)->Unit(benchmark::kMicrosecond);

void BM_VoucherPdfA5(benchmark::State &state)
{
    const FinanceVoucherPdfBuilder builder(voucher(), PaperSize::a5, QStringLiteral("Thank You"), true);
    const QByteArray first = builder.buildNow();
    // The first PDF must start with the "%PDF" header and must load as a document of exactly one
    // page.
    check(first.startsWith("%PDF") && loadPdf(first)->pageCount() == 1, "voucher PDF");
    for (auto _ : state) {
        QByteArray pdf = builder.buildNow();
        benchmark::DoNotOptimize(pdf);
    }
}
BENCHMARK(BM_VoucherPdfA5)->Unit(benchmark::kMillisecond);

void BM_BillPdfA5Baseline(benchmark::State &state)
{
    const PdfReceiptBuilder builder(bill(), PaperSize::a5);
    check(builder.buildNow().startsWith("%PDF"), "bill PDF");
    for (auto _ : state) {
        QByteArray pdf = builder.buildNow();
        benchmark::DoNotOptimize(pdf);
    }
}
BENCHMARK(BM_BillPdfA5Baseline)->Unit(benchmark::kMillisecond);

void BM_VoucherPngA5(benchmark::State &state)
{
    // The PDF is built once, outside the timed loop, so only the rasterising of its first page is
    // measured.
    const QByteArray pdf =
        FinanceVoucherPdfBuilder(voucher(), PaperSize::a5, QStringLiteral("Thank You"), true).buildNow();
    const QImage image = QImage::fromData(pdfFirstPageToPng(pdf), "PNG");
    // Each side of the image may be off by up to 2 pixels from 874 × 1240, so a rounding of a
    // pixel either way still passes.
    check(std::abs(image.width() - 874) <= 2 && std::abs(image.height() - 1240) <= 2, "voucher PNG size");
    for (auto _ : state) {
        QByteArray png = pdfFirstPageToPng(pdf);
        benchmark::DoNotOptimize(png);
    }
}
BENCHMARK(BM_VoucherPngA5)->Unit(benchmark::kMillisecond);

void BM_BillPngA5Baseline(benchmark::State &state)
{
    const QByteArray pdf = PdfReceiptBuilder(bill(), PaperSize::a5).buildNow();
    check(!pdfFirstPageToPng(pdf).isEmpty(), "bill PNG");
    for (auto _ : state) {
        QByteArray png = pdfFirstPageToPng(pdf);
        benchmark::DoNotOptimize(png);
    }
}
BENCHMARK(BM_BillPngA5Baseline)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is set unconditionally, before QApplication is constructed. This lets
    // widgets and painting run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Each voucher benchmark is passed paired with the bill benchmark it is compared against:
    // thermal, PDF, then PNG.
    return benchsupport::runBenchmarks(argc, argv,
                                       {{"BM_VoucherThermal", "BM_BillThermalBaseline"},
                                        {"BM_VoucherPdfA5", "BM_BillPdfA5Baseline"},
                                        {"BM_VoucherPngA5", "BM_BillPngA5Baseline"}});
}
