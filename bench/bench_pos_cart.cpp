// The billing screen's hot paths: one more product on a long cart (the state alone, and with the
// screen's panes redrawing from it), a scanned barcode from the search field to the cart line
// against a loopback server with a shop-sized catalogue, and the client's peak memory with a
// 500-line cart on screen. Each bench checks its result once before it is timed.
#include "bench_support.h"
#include "closed_port.h"
#include "core/platform/preference_store.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "features/pos/cart_pane.h"
#include "features/pos/pos_screen.h"
#include "features/pos/product_search_pane.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QUrlQuery>
#include <cmath>
#include <sys/resource.h>

namespace {

constexpr int kLines = 500; // the long cart
constexpr int kCatalogue = 600; // what the server lists for an empty search term
constexpr int kScanned = kLines + 1; // in the catalogue, not yet in the cart, sold by the piece
constexpr int kWaitMs = 5000; // a loopback reply later than this is a failure, not a figure

using benchsupport::check;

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

Json productJson(const PosProduct &p)
{
    Json j{{"id", p.id},
           {"name", p.name.toStdString()},
           {"barcode", p.barcode.toStdString()},
           {"rate", p.rate},
           {"gstRate", p.gstRate},
           {"stock", p.stock},
           {"unit", p.unit.toStdString()}};
    if (!p.subUnit.isEmpty()) {
        j["subUnit"] = p.subUnit.toStdString();
        j["qtyPerUnit"] = p.qtyPerUnit;
    }
    return j;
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

// Processes events until done() holds; false after kWaitMs, so that a lost reply fails the bench.
template<typename Done>
bool waitFor(Done done)
{
    QDeadlineTimer deadline(kWaitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// The last line is the product just added, once, and the totals count it.
void checkAdded(const PosScreenState &state, const PosProduct &extra, double totalBefore)
{
    const QList<CartItem> &cart = state.cart();
    check(cart.size() == kLines + 1,
          "the cart has " + std::to_string(cart.size()) + " lines, expected " + std::to_string(kLines + 1));
    check(cart.last().product().id == extra.id && cart.last().quantity() == 1.0,
          "the added line is not the product at quantity 1");
    const SaleTotals fresh = SaleTotals::fromCart(cart, state.discountIsPercent(), state.discountValue());
    check(std::abs(state.totals().grandTotal - fresh.grandTotal) < 0.005 && state.totals().grandTotal > totalBefore,
          "the totals do not count the added line");
}

// A screen against a loopback server whose catalogue the search filters as the server does.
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
        auto catalogue = std::make_shared<QList<PosProduct>>();
        for (int i = 0; i < kCatalogue; ++i)
            catalogue->append(productNo(i));
        server.onHandler("GET", QStringLiteral("/api/pos/products"), [catalogue](const StubRequest &r) {
            const QString term =
                QUrlQuery(r.query).queryItemValue(QStringLiteral("term"), QUrl::FullyDecoded).trimmed();
            Json found = Json::array();
            for (const PosProduct &p : *catalogue) {
                if (term.isEmpty() || p.barcode == term || p.name.contains(term, Qt::CaseInsensitive))
                    found.push_back(productJson(p));
            }
            return jsonReply(found);
        });
        screen = new PosScreen(PosApi(server.baseUrl()), benchSession(), {}, {}, {}, {},
                               PosScreenServices{fake.platform(), fake.bluetooth});
        screen->resize(1280, 800);
        screen->show();
        screen->activateWindow();
        check(waitFor([this] { return !screen->state()->customers().isEmpty(); }), "the screen's lookups did not load");
        // Focusing the empty search field lists the whole catalogue.
        screen->focusSearch();
        check(waitFor(
                  [this] { return screen->state()->products().size() == kCatalogue && !screen->state()->searching(); }),
              "the catalogue did not reach the product list");
        settle(50);
    }
    ~ScreenRig() { delete screen; }

    PosScreenState *state() const { return screen->state(); }
    QLineEdit *searchField() const { return screen->productPane()->searchField(); }

    // What a scanner does: the digits and Enter into the search field, then, once the reply lists
    // the product, Down to its row and Enter on it. False when the reply never comes.
    bool scan(const QString &code)
    {
        QLineEdit *field = searchField();
        QTest::keyClicks(field, code);
        QTest::keyClick(field, Qt::Key_Return);
        const bool listed = waitFor([&] {
            const QList<PosProduct> &rows = state()->products();
            return !state()->searching() && rows.size() == 1 && rows.first().barcode == code
                && screen->productPane()->list()->isVisible();
        });
        if (!listed)
            return false;
        QTest::keyClick(field, Qt::Key_Down);
        QTest::keyClick(screen->productPane()->list(), Qt::Key_Return);
        return true;
    }
};

void BM_AddToLongCart_State(benchmark::State &st)
{
    PosScreenState state(PosApi(closedServerUrl()), benchSession(), {});
    const PosProduct extra = productNo(kScanned);
    const QList<CartItem> cart = longCart();
    state.setCart(cart);
    const double before = state.totals().grandTotal;
    state.addToCart(extra);
    checkAdded(state, extra, before);
    for (auto _ : st) {
        st.PauseTiming();
        state.setCart(cart);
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
    PosScreenState *state = rig.state();
    const PosProduct extra = productNo(kScanned);
    const QList<CartItem> cart = longCart();
    state->setCart(cart);
    settle();
    const double before = state->totals().grandTotal;
    state->addToCart(extra);
    settle();
    checkAdded(*state, extra, before);
    // The pane builds cards only for the lines in view: scrolled down, the new line has its card.
    CartPane *pane = rig.screen->cartPane();
    check(pane->countLabel()->text() == QStringLiteral("%1 items").arg(kLines + 1),
          "the cart pane does not count the new line");
    const CartLineCard *card = pane->revealCard(kLines);
    check(card && card->item().product().id == extra.id, "the cart pane has no card for the new line");
    pane->revealCard(0);
    settle();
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
void BM_AddToLongCart_Screen(benchmark::State &st)
{
    addToLongCartOnScreen(st, false);
}
void BM_AddToLongCart_ScreenRepaint(benchmark::State &st)
{
    addToLongCartOnScreen(st, true);
}
BENCHMARK(BM_AddToLongCart_Screen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddToLongCart_ScreenRepaint)->Unit(benchmark::kMicrosecond);

// A scanner types the code and Enter into the search field; the server's reply lists the product
// and the keyboard puts its row into the cart (500 lines there already).
void BM_BarcodeToCartLine(benchmark::State &st)
{
    ScreenRig rig;
    PosScreenState *state = rig.state();
    state->setCart(longCart());
    settle();
    const PosProduct scanned = productNo(kScanned);
    const auto reset = [&] {
        rig.searchField()->clear();
        rig.searchField()->setFocus();
        state->setProducts({});
        QCoreApplication::processEvents();
    };
    reset();
    check(rig.scan(scanned.barcode), "no reply listed the scanned product within " + std::to_string(kWaitMs) + " ms");
    check(state->cart().size() == kLines + 1 && state->cart().last().product().id == scanned.id
              && state->productQuantity(scanned.id) == 1.0,
          "the scanned product did not reach the cart as a new line");

    for (auto _ : st) {
        st.PauseTiming();
        reset();
        const double before = state->productQuantity(scanned.id);
        st.ResumeTiming();
        if (!rig.scan(scanned.barcode)) {
            st.SkipWithError("no reply listed the scanned product in time");
            break;
        }
        if (state->productQuantity(scanned.id) != before + 1) {
            st.SkipWithError("the scan did not reach the cart line");
            break;
        }
    }
}
BENCHMARK(BM_BarcodeToCartLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

// Peak resident memory of the whole client process with a 500-line cart drawn.
void BM_PeakMemoryLongCart(benchmark::State &st)
{
    ScreenRig rig;
    for (auto _ : st) {
        rig.state()->setCart(longCart());
        settle(50);
    }
    check(rig.screen->cartPane()->countLabel()->text() == QStringLiteral("%1 items").arg(kLines)
              && !rig.screen->cartPane()->cards().isEmpty(),
          "the cart pane does not show the long cart");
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
    return benchsupport::runBenchmarks(argc, argv, {},
                                       {{"BM_AddToLongCart_Screen", {"BM_AddToLongCart_State"}},
                                        {"BM_AddToLongCart_ScreenRepaint", {"BM_AddToLongCart_State"}}});
}
