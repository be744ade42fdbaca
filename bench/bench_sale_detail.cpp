// The sale detail screen with a 500-line voucher: from opening the screen on a loopback server to
// the cards drawn, against the fetch and decode of the same reply alone; and its 80 mm reprint
// bytes, against the receipt builder given the same lines ready-made.
#include "bench_support.h"
#include "core/printing/receipt_builder.h"
#include "core/platform/preference_store.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "features/sale_detail/sale_detail_body.h"
#include "features/sale_detail/sale_detail_screen.h"
#include "sync_wait.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDeadlineTimer>
#include <QListView>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <iostream>

namespace {

constexpr int kLines = 500;
const QString kPath = QStringLiteral("/api/pos/sales/42");

// Each line i gets rate 100 + i % 50, quantity 1 + i % 4 and GST of 18% when i is a multiple of 3,
// else 5%. For example, i = 7 gives rate 107, quantity 4, amount 428 and tax 21.4, split into CGST
// and SGST halves of 10.7. The running sums feed the voucher totals.
Json longVoucher()
{
    Json items = Json::array();
    double taxable = 0, gst = 0;
    for (int i = 0; i < kLines; ++i) {
        const double rate = 100.0 + i % 50;
        const double qty = 1 + i % 4;
        const double gstRate = i % 3 ? 5.0 : 18.0;
        const double amount = rate * qty;
        const double tax = amount * gstRate / 100;
        taxable += amount;
        gst += tax;
        items.push_back({{"productId", 1000 + i},
                         {"productName", "Basmati Rice 5kg pack " + std::to_string(i)},
                         {"hsn", std::to_string(1000 + i % 40)},
                         {"unit", "PCS"},
                         {"quantity", qty},
                         {"displayQuantity", qty},
                         {"rate", rate},
                         {"discountPercent", 0.0},
                         {"amount", amount},
                         {"gstRate", gstRate},
                         {"gstAmount", tax},
                         {"cgstAmount", tax / 2},
                         {"sgstAmount", tax / 2},
                         {"igstAmount", 0.0},
                         {"useSubUnit", false}});
    }
    // The totals are the sums of the lines, so grandTotal is taxable plus GST. The single cash
    // payment covers exactly that amount, which is why dueAmount is 0.
    return {{"saleId", 42},
            {"billNo", "S-5001"},
            {"billDate", "2025-04-05T10:30:00"},
            {"voucherType", "sale"},
            {"customerName", "Ravi Traders"},
            {"customerPhone", "98220 98220"},
            {"customerAddress", "12 MG Road"},
            {"customerGst", "29ABCDE1234F1Z5"},
            {"customerLocation", "Bengaluru"},
            {"productTotal", taxable},
            {"gstTotal", gst},
            {"discount", 0.0},
            {"roundOff", 0.0},
            {"grandTotal", taxable + gst},
            {"dueAmount", 0.0},
            {"items", items},
            {"payments", Json::array({Json{{"mode", "Cash"}, {"amount", taxable + gst}, {"bankName", ""}}})}};
}

Session benchSession()
{
    Session s;
    s.userName = QStringLiteral("Asha");
    s.companyId = 3;
    s.companyName = QStringLiteral("Brook Mart");
    s.branchId = 2;
    s.branchName = QStringLiteral("Main Road");
    return s;
}

// Sets up the process-wide fakes (an in-memory preference store and the access token) and
// registers both GET replies. This happens before any screen or state makes its first request.
struct Server
{
    FakePosServer server;
    Server()
    {
        PreferenceStore::setInstance(std::make_shared<MemoryPreferenceStore>());
        PosApi::setAccessToken(QStringLiteral("token"));
        server.onJson("GET", kPath, longVoucher());
        server.onJson("GET", QStringLiteral("/api/pos/printer-settings"), Json::object());
    }
};

// A function-local static is built on the first call, which comes from inside a benchmark after
// main has made the QApplication. Every benchmark then shares the same server and registered
// replies.
Server &server()
{
    static Server s;
    return s;
}

// Setup or content errors end the run with exit status 1, so no time is ever reported for wrong
// work.
void fail(const char *why)
{
    std::cerr << "bench_sale_detail: " << why << std::endl;
    std::exit(1);
}

// Opens the screen and waits until the voucher's cards are laid out and drawn once.
void showOnce(QWidget &window, FakePlatform &fake, bool check)
{
    // The screen is parented to the window so it takes the window's size and is shown inside it.
    // It is still deleted explicitly at the end of each call, so screens never pile up across
    // iterations.
    auto *screen =
        new SaleDetailScreen(PosApi(server().server.baseUrl()), benchSession(), 42, {}, {}, fake.platform(), &window);
    screen->resize(window.size());
    screen->show();
    // The loop polls the event loop in 5 ms slices until the body exists and is visible. It gives
    // up after 10 s rather than hanging if the fetch never completes.
    QDeadlineTimer deadline(10000);
    while (!(screen->body() && screen->body()->isVisible())) {
        if (deadline.hasExpired())
            fail("the voucher was not shown");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Grabbing forces a full paint, so the time includes drawing the cards and not only building
    // them.
    const QPixmap drawn = screen->grab();
    benchmark::DoNotOptimize(drawn);
    // Only the untimed first call checks that the model holds all 500 rows and that the last title
    // ends with " pack 499" (i runs from 0 to 499).
    if (check) {
        const QAbstractItemModel *items = screen->body()->itemsView()->model();
        if (items->rowCount() != kLines
            || !items->index(kLines - 1, 0).data(SaleItemsModel::TitleRole).toString().endsWith(u" pack 499"))
            fail("the items card does not hold the voucher's lines");
    }
    // Deleting and then processing events lets the events posted by the teardown run inside this
    // call, not during the next timed iteration.
    delete screen;
    QCoreApplication::processEvents();
}

void BM_FetchOnly(benchmark::State &state)
{
    const PosApi api(server().server.baseUrl());
    // One untimed fetch confirms that the reply decodes to all 500 lines before timing starts.
    if (syncWait(api.getSaleDetail(42)).items.size() != kLines)
        fail("the reply does not hold the voucher");
    for (auto _ : state) {
        SaleDetail detail = syncWait(api.getSaleDetail(42));
        benchmark::DoNotOptimize(detail);
    }
}
BENCHMARK(BM_FetchOnly)->Unit(benchmark::kMillisecond);

void BM_OpenAndShow(benchmark::State &state)
{
    FakePlatform fake;
    QWidget window;
    window.resize(1000, 800);
    window.show();
    // The first call is checked and left out of the timing loop. The timed calls skip the check.
    showOnce(window, fake, true);
    for (auto _ : state)
        showOnce(window, fake, false);
}
BENCHMARK(BM_OpenAndShow)->Unit(benchmark::kMillisecond);

// The same lines as the reprint makes them, handed to the builder ready-made.
void BM_ReceiptOfReadyLines(benchmark::State &state)
{
    // A state with no screen and a default Platform. The bill is made once, outside the loop, so
    // only the builder is timed.
    SaleDetailScreenState detail(PosApi(server().server.baseUrl()), benchSession(), 42, Platform());
    syncWait(detail.loadDetail());
    const ReceiptBill bill = detail.receiptBill();
    for (auto _ : state) {
        const ThermalBytes bytes = ReceiptBuilder(PrinterConfig{PaperSize::mm80}, bill).build();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReceiptOfReadyLines)->Unit(benchmark::kMillisecond);

// The reprint: the stored voucher made into a bill (rates with GST again) and laid out for 80 mm.
void BM_ReprintBytes(benchmark::State &state)
{
    SaleDetailScreenState detail(PosApi(server().server.baseUrl()), benchSession(), 42, Platform());
    syncWait(detail.loadDetail());
    if (!detail.detail())
        fail("the voucher was not loaded");
    // The untimed check looks for the 500th line, numbered "500." in the wire bytes, which proves
    // every line reached the receipt.
    const QByteArray wire =
        thermalWireBytes(ReceiptBuilder(PrinterConfig{PaperSize::mm80}, detail.receiptBill()).build());
    if (!wire.contains("500. Basmati Rice 5kg pack 499"))
        fail("the receipt does not hold the last line");
    for (auto _ : state) {
        // Each iteration rebuilds the bill from the stored voucher and converts it to wire bytes.
        // Its gap to BM_ReceiptOfReadyLines is that bill-making and wire step.
        const QByteArray bytes =
            thermalWireBytes(ReceiptBuilder(PrinterConfig{PaperSize::mm80}, detail.receiptBill()).build());
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReprintBytes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Selecting the offscreen platform before QApplication is constructed lets the widgets show
    // and paint without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return benchsupport::runBenchmarks(argc, argv, {},
                                       {{"BM_OpenAndShow", {"BM_FetchOnly"}},
                                        {"BM_ReprintBytes", {"BM_ReceiptOfReadyLines"}}});
}
