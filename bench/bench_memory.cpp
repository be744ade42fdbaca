// Resident memory of the client where users notice it, each figure taken in a fresh process of
// its own (this program started again with --child=<case>), so that no case inherits another's
// heap, fonts or caches:
//  - the sale report holding 50,000 vouchers (BENCH_VOUCHERS=100000: twice as many) in the
//    application's window after sign-in (the shell under the screen), once loaded and again once
//    scrolled screen by screen to its end:
//    target at most 1.5x the baseline both times. The vouchers come as the server sends them (a
//    page of JSON text read by the client), each with its three item lines, phone, address and
//    GSTIN. Baseline in the same run: the same texts, one line a voucher, in Qt's own list view
//    over a plain string model, in a program of Qt Widgets alone (bench_plain_qt) with a window
//    of the same size, scrolled the same way.
//  - the sign-in screen as the application opens on it: for information, against a plain Qt form
//    of the same fields in that plain program.
// Every voucher has a party, bill number, phone, address and amounts of its own, as real books
// do: a list whose rows repeat a few hundred texts measures its caches at their smallest.
// Figures are VmRSS after malloc_trim (what the process keeps, not what glibc happens to hold
// back), VmRSS before it (what a window that never trims shows) and the peak (VmHWM), from
// /proc/self/status; the target holds for both resident figures.
#include "bench_support.h"
#include "app/app_state.h"
#include "app/brookqvale_app.h"
#include "closed_port.h"
#include "core/platform/preference_store.h"
#include "core/theme/app_theme.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "features/auth/login_screen.h"
#include "features/sale_report/sale_report_screen.h"
#include "nav/router.h"
#include "shared/reports/report_list_view.h"
#include "shared/widgets/text_field.h"

#include "sync_wait.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QScrollBar>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr int kPage = 20;
// 50,000 vouchers (a year of a busy shop), or as many as BENCH_VOUCHERS says (100000: two years),
// in whole pages.
const int kVouchers = [] {
    const int asked = qEnvironmentVariableIntValue("BENCH_VOUCHERS");
    return asked >= kPage ? asked - asked % kPage : 50000;
}();
const QSize kWindow(1000, 800);

// ---- figures of this process ----

struct Memory
{
    double rssMb = 0; // after malloc_trim
    double untrimmedMb = 0; // before it, as a window that never trims holds it
    double peakMb = 0;
};

double statusFieldMb(const QByteArray &status, const char *field)
{
    for (const QByteArray &line : status.split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

void settle()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

QByteArray procStatus()
{
    QFile file(QStringLiteral("/proc/self/status"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Memory memoryNow()
{
    settle();
    Memory m;
    m.untrimmedMb = statusFieldMb(procStatus(), "VmRSS:");
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    const QByteArray status = procStatus();
    m.rssMb = statusFieldMb(status, "VmRSS:");
    m.peakMb = statusFieldMb(status, "VmHWM:");
    return m;
}

// What a child prints for the parent: "<figure> <rss MB> <untrimmed rss MB> <peak MB>".
void report(const char *figure, const Memory &m)
{
    std::printf("%s %.2f %.2f %.2f\n", figure, m.rssMb, m.untrimmedMb, m.peakMb);
    std::fflush(stdout);
}

void waitFor(const std::function<bool()> &done, const char *what)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 60000)
            benchsupport::fail(what);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// The application as main() sets it up: names, locale and the installed theme.
void setUpLikeTheClient()
{
    QApplication::setApplicationName(QStringLiteral("BrookQVale"));
    QApplication::setOrganizationName(QStringLiteral("BrookQVale"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    AppTheme::light().install();
}

// ---- the lists ----

// A voucher as the server sends it: the list's voucher with the party's phone, address and
// GSTIN, and three item lines of a shop's few hundred products.
Json voucherJson(int i)
{
    const SaleReportItem r = benchsupport::listVoucher(i);
    Json lines = Json::array();
    static const char *const units[] = {"PCS", "KG", "BOX", "LTR"};
    for (int l = 0; l < 3; ++l) {
        const int product = (i * 7 + l * 131) % 400;
        const double rate = 40 + product * 1.25;
        const double taxable = 2 * rate;
        lines.push_back({{"productName", QStringLiteral("Product %1 Premium Pack").arg(product).toStdString()},
                         {"hsn", QStringLiteral("%1").arg(902 + product % 40, 4, 10, QLatin1Char('0')).toStdString()},
                         {"unit", units[product % 4]},
                         {"quantity", 2},
                         {"rate", rate},
                         {"discountPercent", 0},
                         {"taxable", taxable},
                         {"gstRate", 18},
                         {"cgstRate", 9},
                         {"cgstAmount", taxable * 0.09},
                         {"sgstRate", 9},
                         {"sgstAmount", taxable * 0.09},
                         {"igstRate", 0},
                         {"igstAmount", 0},
                         {"gstAmount", taxable * 0.18},
                         {"total", taxable * 1.18}});
    }
    return {{"saleId", r.saleId},
            {"billNo", r.billNo.toStdString()},
            {"date", r.date.toIso().toStdString()},
            {"customerName", r.customerName.toStdString()},
            {"customerPhone", QStringLiteral("98450%1").arg(10000 + i % 90000).toStdString()},
            {"customerAddress",
             QStringLiteral("%1, MG Road, Bengaluru 5600%2").arg(i % 900 + 1).arg(i % 90 + 10).toStdString()},
            {"customerGst", QStringLiteral("29AAACR%1K1Z5").arg(i % 10000, 4, 10, QLatin1Char('0')).toStdString()},
            {"taxable", r.taxable},
            {"cgstAmount", r.gstTotal / 2},
            {"sgstAmount", r.gstTotal / 2},
            {"igstAmount", 0},
            {"gstTotal", r.gstTotal},
            {"amount", r.amount},
            {"balance", r.balance},
            {"voucherType", r.voucherType.toStdString()},
            {"items", lines}};
}

// The server's page `page` (from 0) of vouchers, as the JSON text it sends.
std::string pageText(int page)
{
    Json items = Json::array();
    for (int i = page * kPage; i < (page + 1) * kPage; ++i)
        items.push_back(voucherJson(i));
    const Json reply{{"items", items},          {"totalSale", 1.2e8}, {"totalTaxable", 1.0e8},   {"totalGst", 1.8e7},
                     {"totalCount", kVouchers}, {"hasMore", false},   {"parties", Json::array()}};
    return reply.dump();
}

// The vouchers of a page as the client reads the server's text.
QList<SaleReportItem> readPage(int page)
{
    std::optional<SaleReportResponse> reply = SaleReportResponse::fromJsonText(pageText(page));
    if (!reply || reply->items.size() != kPage)
        benchsupport::fail("a page of vouchers did not read");
    return std::move(reply->items);
}

// What the list's row of a voucher holds as text, in one line: what its card paints, the party's
// phone, address and GSTIN, and each item line's product, HSN, unit and figures.
QString voucherLine(const SaleReportItem &r)
{
    QStringList parts{benchsupport::saleCardText(r), r.customerPhone, r.customerAddress, r.customerGst};
    for (const SaleReportLineItem &l : r.items)
        parts << l.productName << l.hsn << l.unit << ReportText::fixed2(l.quantity) << ReportText::fixed2(l.rate)
              << ReportText::fixed2(l.taxable) << ReportText::percent(l.gstRate) << ReportText::fixed2(l.total);
    return parts.join(QStringLiteral("  "));
}

// One screen down per step, each step painted, until the list's end is in sight.
int scrollToEnd(QAbstractItemView *view)
{
    QScrollBar *bar = view->verticalScrollBar();
    const int step = std::max(1, view->viewport()->height());
    int steps = 0;
    bar->setValue(0);
    view->viewport()->repaint();
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + step);
        view->viewport()->repaint();
        ++steps;
    }
    return steps;
}

int childSaleReport()
{
    setUpLikeTheClient();
    FakePosServer server;
    server.onHandler("GET", QStringLiteral("/api/pos/sales/report"), [](const StubRequest &) {
        return StubReply{200, QByteArray("application/json"), QByteArray::fromStdString(pageText(0)), 0};
    });
    MemoryPreferenceStore prefs;
    prefs.setString(BrookQValeAppState::baseUrlKey(), server.baseUrl());
    FakePlatform fakes;
    BrookQValeApp window(prefs, fakes.platform());
    window.state()->setMinimumSplashMs(0);
    Session session;
    session.userId = QStringLiteral("7");
    session.userName = QStringLiteral("Asha");
    session.email = QStringLiteral("asha@vale.example");
    session.companyId = 1;
    session.companyName = QStringLiteral("Shree Balaji Stores");
    session.branchId = 1;
    session.branchName = QStringLiteral("Main Branch");
    session.role = QStringLiteral("Admin");
    session.accessToken = QStringLiteral("token-abc");
    session.accessTokenExpiresUtc = DateTime(QDateTime::currentDateTimeUtc().addDays(1));
    syncWait(window.state()->writeStoredSession(session));
    window.resize(kWindow);
    window.show();
    window.start();
    waitFor(
        [&] {
            return window.router()->currentPage() && !qobject_cast<LoginScreen *>(window.router()->currentPage())
                && window.state()->session().has_value();
        },
        "the application did not open signed in");
    window.router()->push(QStringLiteral("/sale-report"));
    SaleReportScreen *screen = nullptr;
    waitFor([&] { return (screen = qobject_cast<SaleReportScreen *>(window.router()->currentPage())) != nullptr; },
            "the sale report did not open");
    SaleReportListModel *model = screen->state()->report()->model();
    waitFor([&] { return !screen->state()->report()->isLoading() && model->rowCount() == kPage; },
            "the sale report did not load its first page");
    for (int page = 1; page < kVouchers / kPage; ++page)
        model->append(readPage(page));
    ReportListView *list = screen->list();
    list->doItemsLayout();
    const SaleReportItem &last = model->rows().last();
    benchsupport::check(model->rowCount() == kVouchers && list->isVisible() && list->verticalScrollBar()->maximum() > 0
                            && last.items.size() == 3 && !last.customerAddress.isEmpty() && !last.customerGst.isEmpty(),
                        "the sale report holds its 50,000 vouchers with their lines");
    report("loaded", memoryNow());
    const int steps = scrollToEnd(list);
    benchsupport::check(steps > kVouchers / 20
                            && list->indexAt(QPoint(list->viewport()->width() / 2, list->viewport()->height() - 40))
                                    .row()
                                > kVouchers - 20
                            && last.customerName == QStringLiteral("Customer %1 Traders").arg(kVouchers - 1),
                        "the sale report was scrolled to its last voucher");
    report("scrolled", memoryNow());
    return 0;
}

// The baseline's texts: a line a voucher, read from the same pages, written to a file that the
// plain program shows.
QString plainListTexts()
{
    static const QString path = [] {
        const QString file =
            QDir::temp().filePath(QStringLiteral("bench_memory_%1.txt").arg(QCoreApplication::applicationPid()));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            benchsupport::fail("the baseline's texts could not be written");
        for (int page = 0; page < kVouchers / kPage; ++page) {
            for (const SaleReportItem &r : readPage(page)) {
                const QString line = voucherLine(r);
                benchsupport::check(!line.contains(u'\n'), "a voucher's texts are one line");
                out.write(line.toUtf8());
                out.write("\n");
            }
        }
        return file;
    }();
    return path;
}

// ---- the sign-in screen ----

int childSignIn()
{
    setUpLikeTheClient();
    MemoryPreferenceStore prefs;
    // Nothing listens there: the app opens on the sign-in screen without a stored session.
    prefs.setString(QStringLiteral("baseUrl"), closedServerUrl());
    FakePlatform fakes;
    BrookQValeApp window(prefs, fakes.platform());
    window.state()->setMinimumSplashMs(0);
    window.resize(kWindow);
    window.show();
    window.start();
    waitFor([&] { return qobject_cast<LoginScreen *>(window.router()->currentPage()) != nullptr; },
            "the application did not open on the sign-in screen");
    LoginScreen *login = qobject_cast<LoginScreen *>(window.router()->currentPage());
    benchsupport::check(login->isVisible() && login->emailField()->isVisible(), "the sign-in form is shown");
    report("shown", memoryNow());
    return 0;
}

// ---- the parent: each case in a process of its own ----

struct ChildFigures
{
    std::map<std::string, Memory> figures;
};

// A case of this program, or of the plain one (bench_plain_qt beside it) for the baselines.
ChildFigures runChild(const char *name)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString plain = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_plain_qt");
    if (qstrcmp(name, "plain-list") == 0)
        child.start(plain, {QStringLiteral("list"), plainListTexts()});
    else if (qstrcmp(name, "plain-form") == 0)
        child.start(plain, {QStringLiteral("form")});
    else
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child=%1").arg(QLatin1String(name))});
    if (!child.waitForFinished(10 * 60 * 1000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        benchsupport::fail(std::string("the case ") + name + " failed");
    ChildFigures out;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() == 4)
            out.figures[parts[0].toStdString()] = {parts[1].toDouble(), parts[2].toDouble(), parts[3].toDouble()};
    }
    return out;
}

std::map<std::string, ChildFigures> &results()
{
    static std::map<std::string, ChildFigures> all;
    return all;
}

void measure(benchmark::State &state, const char *name, const std::vector<std::string> &figures)
{
    ChildFigures got;
    for (auto _ : state)
        got = runChild(name);
    for (const std::string &f : figures) {
        if (!got.figures.count(f)) {
            state.SkipWithError("a figure is missing");
            return;
        }
        state.counters[f + "_MB"] = got.figures[f].rssMb;
        state.counters[f + "_untrimmed_MB"] = got.figures[f].untrimmedMb;
    }
    double peak = 0;
    for (const auto &[f, m] : got.figures)
        peak = std::max(peak, m.peakMb);
    state.counters["peak_MB"] = peak;
    results()[name] = got;
}

void BM_SaleReport50kMemory(benchmark::State &state)
{
    measure(state, "sale-report", {"loaded", "scrolled"});
}
void BM_PlainList50kMemory(benchmark::State &state)
{
    measure(state, "plain-list", {"loaded", "scrolled"});
}
void BM_SignInMemory(benchmark::State &state)
{
    measure(state, "sign-in", {"shown"});
}
void BM_PlainFormMemory(benchmark::State &state)
{
    measure(state, "plain-form", {"shown"});
}

void printSummary()
{
    auto figure = [](const char *name, const char *f) {
        const auto it = results().find(name);
        return it == results().end() || !it->second.figures.count(f) ? Memory() : it->second.figures.at(f);
    };
    for (const char *f : {"loaded", "scrolled"}) {
        const Memory report = figure("sale-report", f);
        const Memory plain = figure("plain-list", f);
        if (report.rssMb > 0 && plain.rssMb > 0)
            std::printf("memory: sale report of %d vouchers %s %.1f MB (untrimmed %.1f), plain list %.1f MB (untrimmed "
                        "%.1f): %.2fx (untrimmed %.2fx), +%.1f MB; target at most 1.5x: %s\n",
                        kVouchers, f, report.rssMb, report.untrimmedMb, plain.rssMb, plain.untrimmedMb,
                        report.rssMb / plain.rssMb, report.untrimmedMb / plain.untrimmedMb, report.rssMb - plain.rssMb,
                        std::max(report.rssMb / plain.rssMb, report.untrimmedMb / plain.untrimmedMb) <= 1.5 ? "met"
                                                                                                            : "MISSED");
    }
    const Memory signIn = figure("sign-in", "shown");
    const Memory form = figure("plain-form", "shown");
    if (signIn.rssMb > 0 && form.rssMb > 0)
        std::printf("memory: sign-in screen %.1f MB (untrimmed %.1f), plain form %.1f MB (untrimmed %.1f): +%.1f MB\n",
                    signIn.rssMb, signIn.untrimmedMb, form.rssMb, form.untrimmedMb, signIn.rssMb - form.rssMb);
    std::fflush(stdout);
}

} // namespace

BENCHMARK(BM_SaleReport50kMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainList50kMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SignInMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainFormMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (!arg.startsWith("--child="))
            continue;
        const QByteArray which = arg.mid(8);
        QApplication app(argc, argv);
        if (which == "sale-report")
            return childSaleReport();
        if (which == "sign-in")
            return childSignIn();
        benchsupport::fail("no case " + which.toStdString());
    }
    QApplication app(argc, argv); // the plain list's texts are set as the client sets them
    setUpLikeTheClient();
    const int rc = benchsupport::runBenchmarks(argc, argv);
    printSummary();
    QFile::remove(plainListTexts());
    return rc;
}
