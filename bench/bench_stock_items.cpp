#include "bench_support.h"
#include "core/reports/report_list_model.h"
#include "features/stock_item/product_image_cache.h"
#include "features/stock_item/stock_item_delegates.h"
#include "features/stock_item/stock_item_screen_state.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <benchmark/benchmark.h>

// The product list holds every page the user scrolled through: appending a page and repainting a
// scroll step must stay cheap at 10,000 rows, and so must the memory they take.
namespace {

const QString kBase = QStringLiteral("http://127.0.0.1:1");

QList<StockItem> rows(int first, int count)
{
    QList<StockItem> out;
    out.reserve(count);
    for (int i = first; i < first + count; ++i) {
        StockItem s;
        s.id = i;
        s.name = QStringLiteral("Product %1 Basmati Rice Premium 25 kg").arg(i);
        s.barcode = QStringLiteral("89012345%1").arg(i, 5, 10, QLatin1Char('0'));
        s.group = QStringLiteral("Grocery");
        s.unit = QStringLiteral("Bag");
        s.gstRate = 5;
        s.saleRate = 892.5 + i;
        s.currentStock = i % 17;
        s.stockStatus = i % 17 < 5 ? QStringLiteral("Low Stock") : QStringLiteral("In Stock");
        s.imagePath = QStringLiteral("uploads/items/%1.png").arg(i);
        out.append(s);
    }
    return out;
}

// A table set up as the screen sets it up.
struct Table
{
    LabelCopies copies;
    ReportListModel<StockItem> list{[](const StockItem &s) { return s.name; }};
    StockItemListModel model{&list, &copies, kBase};
    ProductImageCache images{400, 96};
    QTableView view;
    StockItemTableDelegate delegate{&model, &images};

    explicit Table(bool painted = true)
    {
        view.setModel(&model);
        if (painted)
            view.setItemDelegate(&delegate);
        view.verticalHeader()->hide();
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setDefaultSectionSize(StockItemTableDelegate::rowHeight);
        view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view.resize(1200, 800);
        view.show();
        QCoreApplication::processEvents();
    }
    // The thumbnails of every row that can come on screen in the run, as the cache would hold them.
    void cacheThumbnails(int firstRow, int count)
    {
        QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(0x19, 0xA7, 0xFF));
        for (int r = firstRow; r < firstRow + count && r < model.rowCount(); ++r)
            images.put(model.imageUrlAt(r), image);
    }
};

// A page of 50 appended to 9,950 rows shown in the table; the event loop runs after the change so
// that work the view defers counts too. Painting is held back: a scroll step is measured apart.
void BM_AppendPage(benchmark::State &state)
{
    Table t;
    t.view.setUpdatesEnabled(false);
    const QList<StockItem> base = rows(1, 9950);
    const QList<StockItem> page = rows(9951, 50);
    t.list.clear();
    t.list.append(base);
    t.list.append(page);
    if (t.model.rowCount() != 10000 || t.model.at(9999).id != 10000 || t.view.model()->rowCount() != 10000) {
        state.SkipWithError("append lost rows");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // The screen's rows are its own (no copy shares them), so appending never copies them.
        QList<StockItem> own = base;
        own.detach();
        t.list.clear();
        t.list.append(own);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        t.list.append(page);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(t.model.rowCount());
    }
}
BENCHMARK(BM_AppendPage)->Unit(benchmark::kMicrosecond);

// Baseline: the same append with no view attached, which is what the rows alone cost.
void BM_AppendPageNoView(benchmark::State &state)
{
    LabelCopies copies;
    ReportListModel<StockItem> list([](const StockItem &s) { return s.name; });
    StockItemListModel model(&list, &copies, kBase);
    const QList<StockItem> base = rows(1, 9950);
    const QList<StockItem> page = rows(9951, 50);
    for (auto _ : state) {
        state.PauseTiming();
        QList<StockItem> own = base;
        own.detach();
        list.clear();
        list.append(own);
        state.ResumeTiming();
        list.append(page);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_AppendPageNoView)->Unit(benchmark::kMicrosecond);

// One wheel step (three rows) of the 10,000-row table, repainted at once. Arg 1: the painted
// cells; arg 0: Qt's plain text cells over the same model, as the baseline.
void BM_TableScrollStep(benchmark::State &state)
{
    Table t(state.range(0) != 0);
    t.list.clear();
    t.list.append(rows(1, 10000));
    QCoreApplication::processEvents();
    QScrollBar *bar = t.view.verticalScrollBar();
    const int start = 5000 * StockItemTableDelegate::rowHeight;
    t.cacheThumbnails(4990, 400);
    bar->setValue(start);
    t.view.viewport()->repaint();
    if (t.view.indexAt(QPoint(10, 10)).row() != 5000
        || t.images.state(t.model.imageUrlAt(5000)) != ProductImageCache::State::Ready) {
        state.SkipWithError("table not at row 5000 with its thumbnails");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        bar->setValue(start + (step++ % 100) * 3 * StockItemTableDelegate::rowHeight);
        t.view.viewport()->repaint();
    }
}
BENCHMARK(BM_TableScrollStep)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

qint64 peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Peak memory of the process with 10,000 rows shown and scrolled through once.
void BM_PeakMemory10kRows(benchmark::State &state)
{
    for (auto _ : state) {
        Table t;
        for (int p = 0; p < 200; ++p)
            t.list.append(rows(p * 50 + 1, 50));
        QCoreApplication::processEvents();
        QScrollBar *bar = t.view.verticalScrollBar();
        if (t.model.rowCount() != 10000 || bar->maximum() < 10000 * StockItemTableDelegate::rowHeight / 2) {
            state.SkipWithError("10,000 rows not laid out");
            return;
        }
        const int step = std::max(1, bar->maximum() / 40);
        for (int v = 0; v <= bar->maximum(); v += step) {
            bar->setValue(v);
            t.view.viewport()->repaint();
        }
        benchmark::DoNotOptimize(t.model.rowCount());
    }
    state.counters["peakMB"] = double(peakKb()) / 1024.0;
}
BENCHMARK(BM_PeakMemory10kRows)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return benchsupport::runBenchmarks(argc, argv,
                                       {{"BM_AppendPage", "BM_AppendPageNoView"},
                                        {"BM_TableScrollStep/1", "BM_TableScrollStep/0"}});
}
