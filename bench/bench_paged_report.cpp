// 10,000 sale-report vouchers through the paged-report component, against the same work done as
// the screens did it before the component (rows appended straight into the list model, a type
// filter that refills the model): appending 500 pages of 20, narrowing the loaded rows to one
// voucher kind, and one scroll step with a repaint of the list. Target: within 1.2x of the direct
// figures. Also the memory that 50,000 loaded vouchers take (reported, not compared).
#include "bench_support.h"
#include "core/reports/paged_report.h"
#include "features/sale_report/sale_report_row.h"
#include "shared/reports/report_list_view.h"

#include <QApplication>
#include <QSortFilterProxyModel>

namespace {

constexpr int kVouchers = 10000;
constexpr int kPage = 20;
// Every sixth voucher from the third on is a purchase.
constexpr int kPurchases = (kVouchers + 3) / 6;

struct Page
{
    QList<SaleReportItem> items;
    bool hasMore = false;
};

using Paging = PagedReport<int, Page, SaleReportItem>;

SaleReportItem voucher(int i)
{
    return benchsupport::listVoucher(i);
}

const QList<Page> &pages(int count)
{
    static QHash<int, QList<Page>> made;
    QList<Page> &out = made[count];
    if (out.isEmpty()) {
        for (int first = 0; first < count; first += kPage) {
            Page p;
            for (int i = first; i < first + kPage; ++i)
                p.items << voucher(i);
            p.hasMore = first + kPage < count;
            out << p;
        }
    }
    return out;
}

QString rowText(const SaleReportItem &r)
{
    return r.billNo + QStringLiteral(", ") + r.customerName;
}

// Every page already at hand: the component's awaits complete at once, so what is timed is its
// own bookkeeping and the model, not the network.
std::unique_ptr<Paging> loadedPaging(int count)
{
    const QList<Page> &all = pages(count);
    auto paging =
        std::make_unique<Paging>([&all](const int &,
                                        qint64 page) -> QCoro::Task<Page> { co_return all.at(int(page) - 1); },
                                 [](const Page &p) { return p.items; }, PagedRules::replyFlag<Page>(), rowText);
    paging->reload(0);
    while (paging->hasMore())
        paging->loadMore();
    return paging;
}

class KindFilter : public QSortFilterProxyModel
{
public:
    QString kind;
    const QList<SaleReportItem> *rows = nullptr;

protected:
    bool filterAcceptsRow(int row, const QModelIndex &) const override { return rows->at(row).voucherType == kind; }
};

void BM_AppendDirect(benchmark::State &state)
{
    const QList<Page> &all = pages(kVouchers);
    for (auto _ : state) {
        ReportListModel<SaleReportItem> model(rowText);
        for (const Page &p : all)
            model.append(p.items);
        benchmark::DoNotOptimize(model.rowCount());
    }
}

void BM_AppendThroughComponent(benchmark::State &state)
{
    {
        auto check = loadedPaging(kVouchers);
        benchsupport::check(check->rows().size() == kVouchers && !check->hasMore() && check->page() == kVouchers / kPage
                                && check->rows().last().billNo == QStringLiteral("S-%1").arg(2500 + kVouchers - 1),
                            "the component did not load the 10,000 vouchers in order");
    }
    for (auto _ : state) {
        auto paging = loadedPaging(kVouchers);
        benchmark::DoNotOptimize(paging->rows().size());
    }
}

// The type filter as the screens had it: the model refilled with the rows of the kind.
void refill(ReportListModel<SaleReportItem> &shown, const QList<SaleReportItem> &rows, const QString &kind)
{
    QList<SaleReportItem> kept;
    for (const SaleReportItem &r : rows) {
        if (r.voucherType == kind)
            kept << r;
    }
    shown.clear();
    shown.append(kept);
}

void BM_FilterByRefill(benchmark::State &state)
{
    const auto paging = loadedPaging(kVouchers);
    ReportListModel<SaleReportItem> shown(rowText);
    refill(shown, paging->rows(), QStringLiteral("purchase"));
    benchsupport::check(shown.rowCount() == kPurchases, "the refilled model holds the purchases only");
    for (auto _ : state) {
        refill(shown, paging->rows(), QStringLiteral("purchase"));
        benchmark::DoNotOptimize(shown.rowCount());
    }
}

void BM_FilterThroughProxy(benchmark::State &state)
{
    const auto paging = loadedPaging(kVouchers);
    KindFilter proxy;
    proxy.rows = &paging->rows();
    proxy.setSourceModel(paging->model());
    proxy.kind = QStringLiteral("purchase");
    proxy.invalidate();
    benchsupport::check(proxy.rowCount() == kPurchases
                            && proxy.index(0, 0).data().toString().startsWith(QStringLiteral("S-2502")),
                        "the proxy shows the purchases only");
    for (auto _ : state) {
        proxy.invalidate();
        benchmark::DoNotOptimize(proxy.rowCount());
    }
}

struct ScrollList
{
    ReportListView view;
    SaleReportRowDelegate *delegate = new SaleReportRowDelegate(&view);

    explicit ScrollList(ReportListModelBase *model)
    {
        view.setRowModel(model, delegate);
        view.resize(1000, 700);
        view.show();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        view.doItemsLayout();
    }
};

void BM_ScrollStepDirect(benchmark::State &state)
{
    ReportListModel<SaleReportItem> model(rowText);
    for (const Page &p : pages(kVouchers))
        model.append(p.items);
    ScrollList list(&model);
    benchsupport::check(list.view.verticalScrollBar()->maximum() > 0, "the list scrolls");
    benchsupport::scrollSteps(state, &list.view);
}

void BM_ScrollStepThroughComponent(benchmark::State &state)
{
    const auto paging = loadedPaging(kVouchers);
    ScrollList list(paging->model());
    benchsupport::check(list.view.model()->rowCount() == kVouchers && list.view.verticalScrollBar()->maximum() > 0,
                        "the list holds the 10,000 vouchers and scrolls");
    benchsupport::scrollSteps(state, &list.view);
}

// What 50,000 loaded vouchers take, rows and model together: one run, the resident memory it added.
void BM_Memory50000(benchmark::State &state)
{
    pages(50000); // the replies themselves are the server's, not the list's
    for (auto _ : state) {
        const double before = benchsupport::peakMemoryMb();
        auto paging = loadedPaging(50000);
        benchsupport::check(paging->rows().size() == 50000, "50,000 vouchers loaded");
        state.counters["rows"] = double(paging->rows().size());
        state.counters["added_peak_MB"] = benchsupport::peakMemoryMb() - before;
    }
}

} // namespace

BENCHMARK(BM_AppendDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendThroughComponent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterByRefill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterThroughProxy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollStepDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollStepThroughComponent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memory50000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return benchsupport::runBenchmarks(argc, argv,
                                       {{"BM_AppendThroughComponent", "BM_AppendDirect", 1.2},
                                        {"BM_FilterThroughProxy", "BM_FilterByRefill", 1.2},
                                        {"BM_ScrollStepThroughComponent", "BM_ScrollStepDirect", 1.2}});
}
