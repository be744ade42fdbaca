// Resident memory of the client where users notice it, each figure taken in a fresh process of
// its own (this program started again with --child=<case>), so that no case inherits another's
// heap, fonts or caches:
//  - the sale report holding 50,000 vouchers in a window, once loaded and again once scrolled
//    screen by screen to its end: target under 100 MB both times. Baseline in the same run: the
//    same vouchers as one line of text each in Qt's own list view over a plain string model, in
//    the same window under the same theme, scrolled the same way.
//  - the sign-in screen as the application opens on it: for information, against a plain Qt form
//    of the same fields in a window of the same size.
// Every voucher has a party, bill number and amounts of its own, as real books do: a list whose
// rows repeat a few hundred texts measures its caches at their smallest.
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

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr int kVouchers = 50000;
constexpr int kPage = 20;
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

// The server's first page of vouchers; the rest are appended as scrolling would append them.
Json firstPage()
{
    Json items = Json::array();
    for (int i = 0; i < kPage; ++i) {
        const SaleReportItem r = benchsupport::listVoucher(i);
        items.push_back({{"saleId", r.saleId},
                         {"billNo", r.billNo.toStdString()},
                         {"date", r.date.toIso().toStdString()},
                         {"customerName", r.customerName.toStdString()},
                         {"taxable", r.taxable},
                         {"gstTotal", r.gstTotal},
                         {"amount", r.amount},
                         {"balance", r.balance},
                         {"voucherType", r.voucherType.toStdString()}});
    }
    return {{"items", items},          {"totalSale", 1.2e8}, {"totalTaxable", 1.0e8},   {"totalGst", 1.8e7},
            {"totalCount", kVouchers}, {"hasMore", false},   {"parties", Json::array()}};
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
    server.onHandler("GET", QStringLiteral("/api/pos/sales/report"),
                     [](const StubRequest &) { return jsonReply(firstPage()); });
    Session session;
    session.companyId = 1;
    session.branchId = 1;
    SaleReportScreen screen(PosApi(server.baseUrl()), session, Platform{}, QStringLiteral("Sale Report"),
                            QStringLiteral("all"), OpenSale{}, OpenGstReport{});
    screen.resize(kWindow);
    screen.show();
    SaleReportListModel *model = screen.state()->report()->model();
    waitFor([&] { return !screen.state()->report()->isLoading() && model->rowCount() == kPage; },
            "the sale report did not load its first page");
    for (int first = kPage; first < kVouchers; first += kPage) {
        QList<SaleReportItem> page;
        page.reserve(kPage);
        for (int i = first; i < first + kPage; ++i)
            page << benchsupport::listVoucher(i);
        model->append(page);
    }
    ReportListView *list = screen.list();
    list->doItemsLayout();
    benchsupport::check(model->rowCount() == kVouchers && list->isVisible() && list->verticalScrollBar()->maximum() > 0,
                        "the sale report holds its 50,000 vouchers");
    report("loaded", memoryNow());
    const int steps = scrollToEnd(list);
    const SaleReportItem &last = model->rows().last();
    benchsupport::check(steps > kVouchers / 20
                            && list->indexAt(QPoint(list->viewport()->width() / 2, list->viewport()->height() - 40))
                                    .row()
                                > kVouchers - 20
                            && last.customerName == QStringLiteral("Customer %1 Traders").arg(kVouchers - 1),
                        "the sale report was scrolled to its last voucher");
    report("scrolled", memoryNow());
    return 0;
}

// The baseline: each voucher as one line of its own text (bill, date, party, amounts) in a plain
// list view over a string model, in a window of the same size.
int childPlainList()
{
    setUpLikeTheClient();
    QStringList texts;
    texts.reserve(kVouchers);
    for (int i = 0; i < kVouchers; ++i) {
        const SaleReportItem r = benchsupport::listVoucher(i);
        texts << QStringList{r.billNo,
                             ReportText::shortDate(r.date),
                             r.customerName,
                             ReportText::fixed2(r.amount),
                             ReportText::fixed2(r.taxable),
                             ReportText::fixed2(r.gstTotal)}
                     .join(QStringLiteral("  "));
    }
    QStringListModel model(texts);
    texts.clear();
    QListView view;
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.setUniformItemSizes(true);
    view.setModel(&model);
    view.resize(kWindow);
    view.show();
    view.doItemsLayout();
    benchsupport::check(model.rowCount() == kVouchers && view.verticalScrollBar()->maximum() > 0,
                        "the plain list holds its 50,000 rows");
    report("loaded", memoryNow());
    const int steps = scrollToEnd(&view);
    benchsupport::check(steps > 0 && view.indexAt(QPoint(10, view.viewport()->height() - 10)).row() >= kVouchers - 2,
                        "the plain list was scrolled to its last row");
    report("scrolled", memoryNow());
    return 0;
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

// The baseline: the same fields as a plain Qt form, in a window of the same size.
int childPlainForm()
{
    QApplication::setApplicationName(QStringLiteral("BrookQVale"));
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    column->addWidget(new QLabel(QStringLiteral("Sign in")));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("E-mail"), new QLineEdit);
    auto *password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Password"), password);
    column->addLayout(form);
    column->addWidget(new QPushButton(QStringLiteral("Sign in")));
    column->addStretch();
    window.resize(kWindow);
    window.show();
    settle();
    benchsupport::check(password->isVisible(), "the plain form is shown");
    report("shown", memoryNow());
    return 0;
}

// ---- the parent: each case in a process of its own ----

struct ChildFigures
{
    std::map<std::string, Memory> figures;
};

ChildFigures runChild(const char *name)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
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
                        "%.1f): %.2fx, +%.1f MB; target under 100 MB: %s\n",
                        kVouchers, f, report.rssMb, report.untrimmedMb, plain.rssMb, plain.untrimmedMb,
                        report.rssMb / plain.rssMb, report.rssMb - plain.rssMb,
                        std::max(report.rssMb, report.untrimmedMb) < 100 ? "met" : "MISSED");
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
        if (which == "plain-list")
            return childPlainList();
        if (which == "sign-in")
            return childSignIn();
        if (which == "plain-form")
            return childPlainForm();
        benchsupport::fail("no case " + which.toStdString());
    }
    QCoreApplication app(argc, argv);
    const int rc = benchsupport::runBenchmarks(argc, argv);
    printSummary();
    return rc;
}
