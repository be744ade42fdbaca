// The billing screen's hot paths: one more product on a long cart (the state alone, and with the
// screen's panes redrawing from it), a scanned barcode from the search field to the cart line
// against a loopback server, and the client's peak memory with a 500-line cart on screen.
#include "core/platform/preference_store.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "features/pos/cart_pane.h"
#include "features/pos/pos_screen.h"
#include "features/pos/product_search_pane.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

constexpr int kLines = 500;

Session benchSession()
{
    Session s;
    s.userName = QStringLiteral("Asha");
    s.companyId = 3;
    s.companyName = QStringLiteral("Brook Mart");
    s.branchId = 2;
    s.branchName = QStringLiteral("Main Road");
    s.role = QStringLiteral("admin");
    return s;
}

PosProduct productNo(int i)
{
    PosProduct p;
    p.id = 1000 + i;
    p.name = QStringLiteral("Basmati Rice 5kg pack %1").arg(i);
    p.barcode = QStringLiteral("89010%1").arg(10000 + i);
    p.rate = 100.0 + i % 50;
    p.gstRate = i % 3 ? 5.0 : 18.0;
    p.stock = 40;
    p.unit = QStringLiteral("PCS");
    if (i % 7 == 0) {
        p.subUnit = QStringLiteral("KG");
        p.qtyPerUnit = 5;
    }
    return p;
}

QList<CartItem> longCart()
{
    QList<CartItem> cart;
    cart.reserve(kLines);
    for (int i = 0; i < kLines; ++i) {
        const PosProduct p = productNo(i);
        cart.append(CartItem(p, 1 + i % 4, p.rate, i % 5 ? 0.0 : 2.5));
    }
    return cart;
}

void settle(int ms = 0)
{
    QDeadlineTimer t(ms);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    } while (!t.hasExpired());
}

// A screen against a loopback server that knows one barcode.
struct ScreenRig
{
    FakePosServer server;
    FakePlatform fake;
    PosScreen *screen = nullptr;

    ScreenRig()
    {
        PreferenceStore::setInstance(std::make_shared<MemoryPreferenceStore>());
        PosApi::setAccessToken(QStringLiteral("token"));
        server.onJson("GET", QStringLiteral("/api/pos/lookups"),
                      Json{{"customers", Json::array({Json{{"id", 1}, {"name", "Cash"}}})},
                           {"priceLists", Json::array({Json{{"id", 1}, {"name", "Retail"}}})}});
        server.onJson("GET", QStringLiteral("/api/pos/pos-settings"), Json{{"discount", true}});
        server.onJson("GET", QStringLiteral("/api/pos/printer-settings"), Json::object());
        const PosProduct p = productNo(kLines + 1);
        server.onJson("GET", QStringLiteral("/api/pos/products"),
                      Json::array({Json{{"id", p.id}, {"name", p.name.toStdString()}, {"barcode", p.barcode.toStdString()},
                                        {"rate", p.rate}, {"gstRate", p.gstRate}, {"stock", p.stock}, {"unit", "PCS"}}}));
        screen = new PosScreen(PosApi(server.baseUrl()), benchSession(), {}, {}, {}, {},
                               PosScreenServices{fake.platform(), fake.bluetooth});
        screen->resize(1280, 800);
        screen->show();
        QDeadlineTimer ready(5000);
        while (screen->state()->customers().isEmpty() && !ready.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    ~ScreenRig() { delete screen; }
};

void BM_AddToLongCart_State(benchmark::State &st)
{
    PosScreenState state(PosApi(QStringLiteral("http://127.0.0.1:9")), benchSession(), {});
    state.setCart(longCart());
    const PosProduct extra = productNo(kLines + 1);
    for (auto _ : st) {
        st.PauseTiming();
        state.setCart(longCart());
        st.ResumeTiming();
        state.addToCart(extra);
        const SaleTotals t = state.totals();
        benchmark::DoNotOptimize(t.grandTotal);
    }
    st.counters["lines"] = double(state.cart().size());
}
BENCHMARK(BM_AddToLongCart_State)->Unit(benchmark::kMicrosecond);

// The same with the screen's listeners (product rows, cart cards, totals bar, tabs) updating
// from the change; with repaint also lets the window draw the change before the next one.
void addToLongCartOnScreen(benchmark::State &st, bool repaint)
{
    ScreenRig rig;
    PosScreenState *state = rig.screen->state();
    rig.screen->focusSearch();   // the result rows on screen too
    settle(200);
    state->setCart(longCart());
    settle();
    const PosProduct extra = productNo(kLines + 1);
    const QList<CartItem> cart = longCart();
    for (auto _ : st) {
        st.PauseTiming();
        state->setCart(cart);
        QCoreApplication::processEvents();
        st.ResumeTiming();
        state->addToCart(extra);
        benchmark::DoNotOptimize(state->totals().grandTotal);
        if (repaint)
            QCoreApplication::processEvents();
    }
    st.counters["lines"] = double(state->cart().size());
    st.counters["rows"] = double(state->products().size());
}
void BM_AddToLongCart_Screen(benchmark::State &st) { addToLongCartOnScreen(st, false); }
void BM_AddToLongCart_ScreenRepaint(benchmark::State &st) { addToLongCartOnScreen(st, true); }
BENCHMARK(BM_AddToLongCart_Screen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddToLongCart_ScreenRepaint)->Unit(benchmark::kMicrosecond);


// A scanner types the code and Enter into the search field; the reply lists the product and
// Enter on it puts it into the cart (500 lines there already).
void BM_BarcodeToCartLine(benchmark::State &st)
{
    ScreenRig rig;
    PosScreenState *state = rig.screen->state();
    state->setCart(longCart());
    settle();
    QLineEdit *field = rig.screen->productPane()->searchField();
    const QString code = productNo(kLines + 1).barcode;
    double before = 0;
    for (auto _ : st) {
        st.PauseTiming();
        state->setProducts({});
        before = state->productQuantity(productNo(kLines + 1).id);
        field->clear();
        st.ResumeTiming();

        field->setText(code);
        emit field->returnPressed();
        while (state->products().isEmpty() || state->searching())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        emit rig.screen->productPane()->productChosen(state->products().first());
        QCoreApplication::processEvents();
        if (state->productQuantity(productNo(kLines + 1).id) != before + 1)
            st.SkipWithError("the line did not reach the cart");
    }
}
BENCHMARK(BM_BarcodeToCartLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

// Peak resident memory of the whole client process with a 500-line cart drawn.
void BM_PeakMemoryLongCart(benchmark::State &st)
{
    ScreenRig rig;
    for (auto _ : st) {
        rig.screen->state()->setCart(longCart());
        settle(50);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    st.counters["maxRSS_MB"] = double(usage.ru_maxrss) / 1024.0;
    st.counters["cards"] = double(rig.screen->cartPane()->cards().size());
}
BENCHMARK(BM_PeakMemoryLongCart)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
