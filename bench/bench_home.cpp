/*
 * Times two home-page paths, each against a plain baseline. One is filtering the feature catalogue
 * for "cash"; the other is building every dashboard block from a sample record, in desktop and
 * narrow layouts. Sample data and the session come from two helpers and are made once per
 * benchmark. Each benchmark checks its output once before the timed loop. main then pairs the
 * feature search with its contains() loop, and the desktop blocks with a column of plain widgets.
 */
#include "bench_support.h"
#include "features/home/dashboard_blocks.h"
#include "features/home/feature_search.h"
#include "features/home/home_shortcuts.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

// The home page is rebuilt from its record after every load, place change and resize, and the
// feature search filters its catalogue on every keystroke: both must stay well inside a frame.
namespace {

// todayTotal and customerDueTotal are the figures the dashboard check looks for. Seven recent
// sales are dated now, while the seven purchases have no date. Ten branches have month sales from
// 1,000 to 10,000, and there is one low-stock line.
DashboardData sampleDashboard()
{
    DashboardData d;
    d.todayTotal = 12500.5;
    d.monthSaleTotal = 250000;
    d.customerDueTotal = 4200;
    d.customerDueCount = 3;
    for (int i = 0; i < 7; ++i) {
        d.recentSales << DashboardSale{100 + i, QStringLiteral("INV-%1").arg(i), QStringLiteral("Customer %1").arg(i),
                                       1200, DateTime::now()};
        d.recentPurchases << DashboardSale{200 + i, QStringLiteral("PUR-%1").arg(i), QStringLiteral("Supplier"), 4000,
                                           std::nullopt};
    }
    for (int b = 1; b <= 10; ++b) {
        DashboardBranchSnapshot s;
        s.branchId = b;
        s.branchName = QStringLiteral("Branch %1").arg(b);
        s.monthSale = b * 1000.0;
        d.branchComparisons << s;
    }
    d.lowStock << DashboardLowStock{QStringLiteral("Basmati Rice"), 2.5};
    return d;
}

Session sampleSession()
{
    // The branch name "Main" is what produces the "Main Branch Pulse" text that the dashboard
    // check requires.
    Session s;
    s.userId = QStringLiteral("1");
    s.branchId = 1;
    s.branchName = QStringLiteral("Main");
    s.role = QStringLiteral("admin");
    return s;
}

void BM_FeatureSearchKeystroke(benchmark::State &state)
{
    // Every permission is granted, so the catalogue holds as many entries as any role could see.
    const RolePermissions all = RolePermissions::all();
    const QList<SearchEntry> expected =
        FeatureSearch::filtered(FeatureSearch::catalog(all, {}), QStringLiteral("cash"));
    benchsupport::check(!expected.isEmpty(), "the search for \"cash\" finds nothing");
    // Every result must contain "cash" in its title or subtitle, ignoring case, or in its joined
    // keywords. The keywords are matched case-sensitively in this check.
    for (const SearchEntry &e : expected) {
        const bool matches = e.title.contains(QStringLiteral("cash"), Qt::CaseInsensitive)
            || e.subtitle.contains(QStringLiteral("cash"), Qt::CaseInsensitive)
            || e.keywords.join(u' ').contains(QStringLiteral("cash"));
        benchsupport::check(matches, "the search for \"cash\" lists " + e.title.toStdString());
    }
    // The catalogue is rebuilt inside each iteration, as it is in the baseline, so both timings
    // include building it.
    for (auto _ : state) {
        const QList<SearchEntry> found =
            FeatureSearch::filtered(FeatureSearch::catalog(all, {}), QStringLiteral("cash"));
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FeatureSearchKeystroke)->Unit(benchmark::kMicrosecond);

// Every dashboard block of the desktop layout, built and laid out at 1200 logical pixels.
void BM_DashboardBlocks(benchmark::State &state)
{
    const DashboardData data = sampleDashboard();
    const Session session = sampleSession();
    // The benchmark is registered with 1 (desktop) and 0 (narrow). The desktop flag is passed to
    // every block that takes one.
    const bool desktop = state.range(0) != 0;
    // Three shortcuts are pinned, and the list is worked out once outside the timing.
    const QList<HomeMenuItem> shortcuts =
        HomeShortcuts::pinnedItems({},
                                   {QStringLiteral("new_sale"), QStringLiteral("receipt"),
                                    QStringLiteral("gst_report")},
                                   HomeShortcuts::catalog(RolePermissions::all(), {}));
    // This lambda serves only the untimed check. The timed loop repeats the same calls inline and
    // also resizes the page to 1200 × 2000.
    const auto build = [&](QWidget &page) {
        const DashboardBlocks blocks(data, session, {});
        blocks.summaryGrid(4, &page);
        DashboardBlocks::quickActions(shortcuts, desktop, true, &page);
        blocks.branchPulse(desktop, true, &page);
        blocks.branchComparison(desktop, &page);
        blocks.smartInsightCard(&page);
        blocks.recentActivity(desktop, &page);
        blocks.alerts(desktop, &page);
    };
    {
        // The check page lives in its own block, so its widgets are destroyed before timing
        // starts.
        QWidget page;
        build(page);
        QStringList texts;
        for (const QLabel *l : page.findChildren<QLabel *>())
            texts << l->text();
        const QString all = texts.join(u'\n');
        // The day's total and the customer dues must appear as formatted rupee amounts, ₹12,500.50
        // and ₹4,200.00. The branch pulse heading must be present too.
        benchsupport::check(all.contains(QStringLiteral("₹12,500.50")) && all.contains(QStringLiteral("₹4,200.00"))
                                && all.contains(QStringLiteral("Main Branch Pulse")),
                            "the dashboard blocks do not show the day's figures");
    }
    for (auto _ : state) {
        QWidget page;
        const DashboardBlocks blocks(data, session, {});
        blocks.summaryGrid(4, &page);
        DashboardBlocks::quickActions(shortcuts, desktop, true, &page);
        blocks.branchPulse(desktop, true, &page);
        blocks.branchComparison(desktop, &page);
        blocks.smartInsightCard(&page);
        blocks.recentActivity(desktop, &page);
        blocks.alerts(desktop, &page);
        page.resize(1200, 2000);
        // Counting the children keeps the page's construction from being optimised away. The page
        // is destroyed at the end of each iteration, so its teardown is timed as well.
        benchmark::DoNotOptimize(page.children().size());
    }
}
// This produces BM_DashboardBlocks/1 and BM_DashboardBlocks/0. main compares only the /1 desktop
// run.
BENCHMARK(BM_DashboardBlocks)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Baseline: the same keystroke over the same catalogue, filtered by a plain loop of contains().
void BM_FeatureSearchPlainBaseline(benchmark::State &state)
{
    const RolePermissions all = RolePermissions::all();
    const QString needle = QStringLiteral("cash");
    for (auto _ : state) {
        QList<SearchEntry> found;
        // The same three fields are tested as in the checked search, but the keywords are also
        // matched ignoring case.
        for (const SearchEntry &e : FeatureSearch::catalog(all, {})) {
            if (e.title.contains(needle, Qt::CaseInsensitive) || e.subtitle.contains(needle, Qt::CaseInsensitive)
                || e.keywords.join(u' ').contains(needle, Qt::CaseInsensitive))
                found << e;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FeatureSearchPlainBaseline)->Unit(benchmark::kMicrosecond);

// Baseline: as many plain labels and buttons as the desktop blocks make, with their texts, in one
// column and without style sheets: what widgets of that number cost at all.
void BM_DashboardPlainWidgetsBaseline(benchmark::State &state)
{
    QStringList texts;
    int buttons = 0;
    {
        QWidget page;
        // The desktop blocks are built once to count their labels and buttons. quickActions is not
        // built here, so its widgets are not counted.
        const DashboardBlocks blocks(sampleDashboard(), sampleSession(), {});
        blocks.summaryGrid(4, &page);
        blocks.branchPulse(true, true, &page);
        blocks.branchComparison(true, &page);
        blocks.smartInsightCard(&page);
        blocks.recentActivity(true, &page);
        blocks.alerts(true, &page);
        for (const QLabel *l : page.findChildren<QLabel *>())
            texts << l->text();
        // Any QAbstractButton subclass counts, and each is replaced below by a QToolButton with no
        // text.
        buttons = int(page.findChildren<QAbstractButton *>().size());
    }
    // More than 20 label texts are required, so the baseline is not timing an almost empty page.
    benchsupport::check(texts.size() > 20, "the blocks make their labels");
    for (auto _ : state) {
        QWidget page;
        // The layout is parented to the page. One label per counted text and one tool button per
        // counted button go into a single column, with no styling.
        auto *column = new QVBoxLayout(&page);
        for (const QString &t : texts)
            column->addWidget(new QLabel(t, &page));
        for (int i = 0; i < buttons; ++i)
            column->addWidget(new QToolButton(&page));
        page.resize(1200, 2000);
        benchmark::DoNotOptimize(page.children().size());
    }
}
BENCHMARK(BM_DashboardPlainWidgetsBaseline)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Offscreen is set only when QT_QPA_PLATFORM is empty or unset.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return benchsupport::runBenchmarks(argc, argv,
                                       {{"BM_FeatureSearchKeystroke", "BM_FeatureSearchPlainBaseline"},
                                        {"BM_DashboardBlocks/1", "BM_DashboardPlainWidgetsBaseline"}});
}
