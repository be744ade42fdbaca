// The finance screens' two hot paths, each beside a fair baseline:
//  - a keystroke in the party sheet over 5,000 parties, filtered, laid out and painted (target
//    under 16 ms), beside Qt's own filter proxy over an item model;
//  - 100 payment-report rows from the reply's bytes to painted cards (target under 50 ms), beside
//    the same rows from the same bytes in Qt's own list view, one line of text each at the cards'
//    row height.
#include "bench_support.h"
#include "core/api/pos_api.h"
#include "features/finance/finance_entry_screen.h"
#include "features/finance/finance_report_screen.h"
#include "shared/reports/finance_movement_card.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

// The ten names are used in turn by index modulo 10, so "Meena" at index 1 goes to every party
// with i % 10 == 1, which is 500 of the 5,000.
const char *kNames[] = {"Ravi", "Meena", "Suresh", "Asha", "Kiran", "Farhan", "Lakshmi", "Gopal", "Neha", "Arjun"};
// The eight places are used by index modulo 8, so "Pune" at index 0 lands on 625 parties; this
// gives the second search a different row set from the first.
const char *kPlaces[] = {"Pune", "Nashik", "Bengaluru", "Mysuru", "Hubli", "Chennai", "Kochi", "Indore"};

// Builds 5,000 parties with ids 1 to 5000; for i = 1 that is "Meena Traders 1", mobile "98" plus
// 10000007 (10000000 + 7), and "2 Market Road". The largest sum, 10034993, still fits the
// eight-digit field.
QList<LookupItem> parties()
{
    QList<LookupItem> out;
    for (int i = 0; i < 5000; ++i) {
        LookupItem p;
        p.id = i + 1;
        p.name = QStringLiteral("%1 Traders %2").arg(QLatin1String(kNames[i % 10])).arg(i);
        p.mobile = QStringLiteral("98%1").arg(10000000 + i * 7, 8, 10, QLatin1Char('0'));
        p.address = QStringLiteral("%1 Market Road").arg(i + 1);
        p.location = QLatin1String(kPlaces[i % 8]);
        out.append(p);
    }
    return out;
}

// Exits with status 1 when a setup check fails, so a broken screen is never timed as if it did the
// real work.
void fail(const char *what)
{
    std::fprintf(stderr, "bench_finance_entry: %s\n", what);
    std::exit(1);
}

// Types the search one way then the other, so that every iteration changes the rows.
const QString kSearches[] = {QStringLiteral("meena"), QStringLiteral("pune")};

void BM_PartySheetKeystroke(benchmark::State &state)
{
    const QList<LookupItem> list = parties();
    const FinancePartyIndex index(list);
    FinancePartySheet sheet(list, index, false, std::nullopt);
    sheet.resize(480, 700);
    sheet.show();
    // Flushes the pending show and resize events before the first search, so the check and the
    // timing start from a laid-out widget.
    QCoreApplication::processEvents();
    sheet.searchField()->setText(QStringLiteral("meena"));
    // "Recent" + 2, "All Customers", the other 498 Meenas.
    if (sheet.model()->rowCount() != 502)
        fail("the party sheet does not show the 500 matches");
    // Since ++i runs before the modulo, the first timed keystroke is "pune". The searches then
    // alternate, and none repeats the "meena" typed just above.
    int i = 0;
    for (auto _ : state) {
        sheet.searchField()->setText(kSearches[++i % 2]);
        // doItemsLayout forces the layout now rather than later, and repaint paints at once, so
        // each iteration's time includes layout and painting.
        sheet.list()->doItemsLayout();
        sheet.list()->viewport()->repaint();
    }
}

void BM_ProxyFilterBaseline(benchmark::State &state)
{
    const QList<LookupItem> list = parties();
    QStandardItemModel model;
    for (const LookupItem &p : list) {
        auto *item = new QStandardItem(p.name);
        // The filter role joins name, mobile, address and location with spaces, so one
        // fixed-string search can hit any of the four fields.
        item->setData(QStringList{p.name, p.mobile, p.address, p.location}.join(u' '), Qt::UserRole);
        model.appendRow(item);
    }
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setFilterRole(Qt::UserRole);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    QListView view;
    view.setModel(&proxy);
    view.resize(480, 700);
    view.show();
    QCoreApplication::processEvents();
    proxy.setFilterFixedString(QStringLiteral("meena"));
    // Exactly 500 here: "meena" appears only in names, and the baseline has none of the sheet's
    // extra header rows.
    if (proxy.rowCount() != 500)
        fail("the baseline filter does not find the 500 matches");
    int i = 0;
    for (auto _ : state) {
        proxy.setFilterFixedString(kSearches[++i % 2]);
        view.doItemsLayout();
        view.viewport()->repaint();
    }
}

// Builds 100 items. Every third item (34 in all) is a Payment and the rest are Receipts; the
// amount is 250 + 17.5·i. For i = 3, the amount is 302.5 and signedAmount is -302.5. Narration is
// empty when i % 4 == 0.
QByteArray reportReply()
{
    Json items = Json::array();
    for (int i = 0; i < 100; ++i) {
        const bool payment = i % 3 == 0;
        const double amount = 250 + i * 17.5;
        items.push_back({{"id", i + 1},
                         {"date", "2026-03-17T10:15:00"},
                         {"partyId", 14},
                         {"partyName", "Ravi Kumar " + std::to_string(i)},
                         {"partyType", "customer"},
                         {"transactionType", payment ? "Payment" : "Receipt"},
                         {"mode", i % 2 ? "Cash" : "Online"},
                         {"bankName", "HDFC Bank"},
                         {"referenceNo", "R-" + std::to_string(i)},
                         {"narration", i % 4 ? "Part payment against the March bills" : ""},
                         {"amount", amount},
                         {"signedAmount", payment ? -amount : amount}});
    }
    // The totals are fixed values and are not summed from the items.
    const Json reply = {{"items", items},
                        {"totalReceipt", 1000},
                        {"totalRefund", 0},
                        {"totalPayment", 0},
                        {"totalCount", 100}};
    // Serialised once, so every iteration of both report benchmarks parses the same bytes.
    return QByteArray::fromStdString(reply.dump());
}

// Samples every third pixel in each direction and returns true at the first one darker than
// mid-grey. On a white-filled image this shows that something was drawn.
bool hasInk(const QImage &image)
{
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            if (qGray(image.pixel(x, y)) < 128)
                return true;
        }
    }
    return false;
}

void BM_ReportRowsToPainted(benchmark::State &state)
{
    const QByteArray bytes = reportReply();
    ReportListModel<PaymentReportItem> model({});
    FinanceReportRowDelegate delegate;
    // Zero margins, the same as in the baseline's measuring pass, so both views work from the same
    // row heights.
    delegate.setRowMargins(QMargins(0, 0, 0, 0));
    ReportListView view;
    view.setRowModel(&model, &delegate);
    view.resize(720, 900);
    view.show();
    QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    // Each pass parses, empties the model and the delegate's heights, appends, lays out and
    // renders, so every iteration starts from the same empty state as the first.
    auto once = [&] {
        const PaymentReportResponse r = PaymentReportResponse::fromJson(Json::parse(bytes.toStdString()));
        model.clear();
        delegate.clearHeights();
        model.append(r.items);
        view.doItemsLayout();
        // Refilling with white keeps one pass's drawing from reaching the next pass's ink check.
        image.fill(Qt::white);
        view.viewport()->render(&image);
    };
    // One untimed pass, checked for 100 rows and visible ink before the loop starts.
    once();
    if (model.rowCount() != 100 || !hasInk(image))
        fail("the report rows were not painted");
    for (auto _ : state)
        once();
}

// Baseline: the same rows from the same bytes into Qt's own list view as one line of text each,
// at the cards' mean row height in the same viewport, laid out and painted.
void BM_PlainListBaseline(benchmark::State &state)
{
    const QByteArray bytes = reportReply();
    int rowHeight = 0;
    QSize viewport;
    {
        ReportListModel<PaymentReportItem> model({});
        FinanceReportRowDelegate delegate;
        delegate.setRowMargins(QMargins(0, 0, 0, 0));
        ReportListView cards;
        cards.setRowModel(&model, &delegate);
        cards.resize(720, 900);
        cards.show();
        model.append(PaymentReportResponse::fromJson(Json::parse(bytes.toStdString())).items);
        cards.doItemsLayout();
        rowHeight = benchsupport::PlainRowList::meanRowHeight(&cards);
        viewport = cards.viewport()->size();
    }
    benchsupport::PlainRowList plain({}, rowHeight, viewport);
    QImage image(viewport, QImage::Format_ARGB32_Premultiplied);
    auto once = [&] {
        const PaymentReportResponse r = PaymentReportResponse::fromJson(Json::parse(bytes.toStdString()));
        QStringList lines;
        lines.reserve(r.items.size());
        for (const PaymentReportItem &item : r.items)
            lines << item.partyName + QStringLiteral("  ") + QString::number(item.amount, 'f', 2);
        plain.model()->setStringList(lines);
        plain.view()->doItemsLayout();
        image.fill(Qt::white);
        plain.view()->viewport()->render(&image);
        // Returns the row count so the first call can double as the setup check.
        return plain.model()->rowCount();
    };
    if (once() != 100 || !hasInk(image))
        fail("the baseline rows were not painted");
    for (auto _ : state)
        once();
}

} // namespace

// Reported in milliseconds to match the 16 ms and 50 ms targets.
BENCHMARK(BM_PartySheetKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProxyFilterBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportRowsToPainted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainListBaseline)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Defaults to the offscreen platform so the run needs no display, unless the caller has
    // already chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Passes the benchmarks in pairs, each hot path beside its baseline.
    return benchsupport::runBenchmarks(argc, argv,
                                       {{"BM_PartySheetKeystroke", "BM_ProxyFilterBaseline"},
                                        {"BM_ReportRowsToPainted", "BM_PlainListBaseline"}});
}
