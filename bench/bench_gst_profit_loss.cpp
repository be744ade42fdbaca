// The GST report and the item-wise profit report at shop scale (targets: 10,000 GST invoices
// through the invoice model and list with peak memory under 300 MB, the "maxRssMb" counter; their
// export, 50 pages of 200 from a loopback server then CSV and PDF, under 5 s, against fetching the
// same pages alone; an item-wise reply of 10,000 lines shown with peak memory under 300 MB; its
// PDF under 5 s, against the kit's table of the same texts made beforehand). Every result is
// checked before it is timed.

#include "bench_support.h"
#include "core/api/pos_api.h"
#include "core/reports/fetch_all_pages.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_text.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "features/gst_report/gst_invoice_row.h"
#include "features/gst_report/gst_report_screen_state.h"
#include "features/profit_loss/profit_loss_export.h"
#include "features/profit_loss/profit_loss_report_screen.h"
#include "sync_wait.h"

#include <QApplication>
#include <QUrlQuery>

namespace {

// The same 10,000 is used as the invoice count, the item-line count, the paging total (50 server
// pages of 200) and the model feed (pages of 60).
constexpr int kRows = 10000;
const QString kGst = QStringLiteral("/api/pos/accounting/gst-report");
const QString kItem = QStringLiteral("/api/pos/profit-loss/item-wise");

Session shop()
{
    Session s;
    s.companyId = 5;
    s.branchId = 2;
    s.companyName = QStringLiteral("Vale Traders");
    return s;
}

// Builds an invoice fully determined by i. The date cycles through 30 days from 1 April 2025, so i
// = 31 falls on 2 April. The GST number pads i % 10000 to four digits, so i = 7 gives "0007".
GstInvoiceItem invoice(int i)
{
    GstInvoiceItem r;
    r.saleId = i + 1;
    r.billNo = QStringLiteral("S-%1").arg(i + 1);
    r.date = DateTime(QDateTime(QDate(2025, 4, 1).addDays(i % 30), QTime(10, 15)));
    // Every invoice a party, an address and an amount of its own, as in real books.
    r.partyName = QStringLiteral("Party %1 Traders").arg(i);
    r.partyGst = QStringLiteral("29AAACA%1A1Z5").arg(i % 10000, 4, 10, QLatin1Char('0'));
    r.partyAddress = QStringLiteral("Shop %1, MG Road, Bengaluru").arg(i);
    r.voucherType = QStringLiteral("sale");
    r.voucherLabel = QStringLiteral("Sale");
    r.bucketLabel = QStringLiteral("B2B Invoices");
    r.quantity = 3;
    // Money is worked in whole paise, with each half-tax at 9% rounded half up. For i = 6: taxable
    // = 100006 and half = (900054 + 50) / 100 = 9001, giving 1000.06 taxable and 90.01 for each of
    // CGST and SGST. Because both halves come from one integer, cgst + sgst equals gstTotal
    // exactly, and invoiceAmount = taxable + 2 × half.
    const qint64 taxable = 100000 + i, half = (taxable * 9 + 50) / 100;
    r.taxable = double(taxable) / 100;
    r.cgstAmount = r.sgstAmount = double(half) / 100;
    r.gstTotal = double(2 * half) / 100;
    r.invoiceAmount = double(taxable + 2 * half) / 100;
    return r;
}

// Writes the invoice as one item of the server's reply. The type and labels are literals matching
// what invoice() sets. IGST is always 0.0, because invoice() splits tax only into CGST and SGST.
Json invoiceJson(const GstInvoiceItem &r)
{
    return Json{{"saleId", r.saleId},
                {"billNo", r.billNo.toStdString()},
                {"date", r.date.toIso().toStdString()},
                {"partyName", r.partyName.toStdString()},
                {"partyAddress", r.partyAddress.toStdString()},
                {"partyGst", r.partyGst.toStdString()},
                {"voucherType", "sale"},
                {"voucherLabel", "Sale"},
                {"bucketLabel", "B2B Invoices"},
                {"quantity", r.quantity},
                {"taxable", r.taxable},
                {"cgstAmount", r.cgstAmount},
                {"sgstAmount", r.sgstAmount},
                {"igstAmount", 0.0},
                {"gstTotal", r.gstTotal},
                {"invoiceAmount", r.invoiceAmount}};
}

// A loopback server that pages 10,000 invoices, 200 a page (bodies made once).
struct GstServer
{
    FakePosServer server;
    // One serialized body per page, indexed from 0. Page n of the request is found at index n - 1.
    QList<QByteArray> pages;

    GstServer()
    {
        // Makes 50 bodies of 200 invoices each. Every body carries totalCount 10000. hasMore is
        // false only on the last one, where p = 49 makes p + 1 < 50 fail.
        for (int p = 0; p < kRows / 200; ++p) {
            Json items = Json::array();
            for (int i = p * 200; i < (p + 1) * 200; ++i)
                items.push_back(invoiceJson(invoice(i)));
            pages << QByteArray::fromStdString(
                Json{{"totalCount", kRows}, {"hasMore", p + 1 < kRows / 200}, {"items", items}}.dump());
        }
        server.onHandler("GET", kGst, [this](const StubRequest &r) {
            // The page parameter is 1-based. A missing or non-numeric page becomes 0 through
            // toInt(), which gives index -1. That index, or any page past 50, falls back to the
            // body "{}".
            const int page = QUrlQuery(r.query).queryItemValue(QStringLiteral("page")).toInt();
            return StubReply{200, "application/json", pages.value(page - 1, "{}"), 0};
        });
    }
};

void BM_GstInvoicesThroughModel(benchmark::State &st)
{
    // The model pages are precomputed outside the timing. The loop runs while p × 60 < 10000,
    // giving 167 pages: 166 of 60 and a last one of 40 (9,960 + 40).
    QList<QList<GstInvoiceItem>> pages;
    for (int p = 0; p * 60 < kRows; ++p) {
        QList<GstInvoiceItem> page;
        for (int i = p * 60; i < qMin(kRows, (p + 1) * 60); ++i)
            page << invoice(i);
        pages << page;
    }
    for (auto _ : st) {
        // The model is declared before the view. The view is therefore destroyed first, while the
        // model it points to still exists. The delegate is parented to the view.
        GstInvoiceListModel model([](const GstInvoiceItem &r) { return r.billNo; });
        ReportListView view;
        view.setRowModel(&model, new GstInvoiceRowDelegate(&view));
        view.resize(900, 800);
        view.show();
        // Appending one page at a time, with processEvents after each, makes the view handle every
        // insertion separately, 167 times per iteration.
        for (const auto &page : pages) {
            model.append(page);
            QCoreApplication::processEvents();
        }
        // Timing is paused around the check. A first-row rectangle taller than 60 means the
        // delegate actually laid out a card, not just the model holding rows.
        st.PauseTiming();
        benchsupport::check(model.rowCount() == kRows && view.visualRect(model.index(0, 0)).height() > 60,
                            "every invoice in the model and the first card laid out");
        st.ResumeTiming();
    }
    // Recorded once after all three iterations, so it reflects the process after the largest model
    // built.
    st.counters["maxRssMb"] = benchsupport::maxRssMb();
}
BENCHMARK(BM_GstInvoicesThroughModel)->Unit(benchmark::kMillisecond)->Iterations(3);

GstReportScreenState::ExportJob exportJob(const GstServer &s)
{
    // The job points PosApi at the loopback server's base URL and carries kRows as its total. The
    // empty braces and the true flag are passed as they stand.
    GstReportScreenState::ExportJob job{PosApi(s.server.baseUrl()), shop(), {}, {}, true, kRows};
    job.content.tab = gstexport::invoices;
    job.content.companyName = QStringLiteral("Vale Traders");
    // The period, 1 to 30 April, covers every date invoice() can produce.
    job.content.from = QDateTime(QDate(2025, 4, 1), QTime(0, 0));
    job.content.to = QDateTime(QDate(2025, 4, 30), QTime(0, 0));
    job.content.scope = QStringLiteral("sale");
    job.content.invoices = {invoice(0)}; // one page loaded: the export fetches every page
    return job;
}

void BM_GstInvoiceExport(benchmark::State &st)
{
    GstServer s;
    const auto job = exportJob(s);
    // One export asks for each page once: the pages it holds, no page twice.
    const int before = int(s.server.requests().size());
    const QByteArray csv = syncWait(GstReportScreenState::buildCsv(job));
    // The CSV must contain 10,001 newlines: one more than the invoice count.
    benchsupport::check(csv.count('\n') == kRows + 1, "every invoice in the CSV");
    QList<int> asked;
    for (qsizetype i = before; i < s.server.requests().size(); ++i) {
        const StubRequest &r = s.server.requests().at(i);
        if (r.path == kGst)
            asked << QUrlQuery(r.query).queryItemValue(QStringLiteral("page")).toInt();
    }
    // Sorting and then comparing with 1..50 accepts the pages in any order. A page missing,
    // repeated or beyond 50 makes the two lists differ.
    std::sort(asked.begin(), asked.end());
    QList<int> eachPage;
    for (int p = 1; p <= kRows / 200; ++p)
        eachPage << p;
    benchsupport::check(asked == eachPage,
                        "the export asked for " + std::to_string(asked.size()) + " pages, not each of "
                            + std::to_string(eachPage.size()) + " once");
    st.counters["requests"] = double(asked.size());
    // Each timed iteration runs a full CSV build and then a full PDF build from the same job, and
    // both results are kept alive.
    for (auto _ : st) {
        QByteArray c = syncWait(GstReportScreenState::buildCsv(job));
        QByteArray p = syncWait(GstReportScreenState::buildPdf(job));
        benchmark::DoNotOptimize(c);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_GstInvoiceExport)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_GstFetchPagesOnly(benchmark::State &st)
{
    GstServer s;
    const PosApi api(s.server.baseUrl());
    const Session session = shop();
    // The page fetcher captures api and session by value. fetchAllPages asks for pages of 200
    // until its stop rule ends the run.
    auto fetch = [&] {
        return syncWait(fetchAllPages(
            [api, session](qint64 page, qint64 size) {
                return api.gstReport(session, QStringLiteral("2025-04-01"), QStringLiteral("2025-04-30"),
                                     QStringLiteral("sale"), QString(), page, size);
            },
            200, PageStopRule::lastPageOrCountReached));
    };
    benchsupport::check(fetch().size() == kRows, "every page fetched");
    for (auto _ : st) {
        auto rows = fetch();
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_GstFetchPagesOnly)->Unit(benchmark::kMillisecond)->Iterations(2);

// Every caller passes the same start date and count to the shared helper, so all item benchmarks
// see identical lines.
ItemProfitLossItem line(int i)
{
    return benchsupport::profitLine(i, QDate(2025, 3, 1), 15);
}

QByteArray itemReplyText()
{
    Json items = Json::array();
    for (int i = 0; i < kRows; ++i) {
        const ItemProfitLossItem r = line(i);
        items.push_back(Json{{"date", r.date.toIso().toStdString()},
                             {"billNo", r.billNo.toStdString()},
                             {"partyName", r.partyName.toStdString()},
                             {"itemName", r.itemName.toStdString()},
                             {"qty", r.qty},
                             {"saleRate", r.saleRate},
                             {"costRate", r.costRate},
                             {"finalSale", r.finalSale},
                             {"finalCost", r.finalCost},
                             {"profitLoss", r.profitLoss},
                             {"profitPercent", r.profitPercent}});
    }
    // totalQty is written as a fixed 30000.0 rather than summed from the lines. The 10,000-line
    // body is built once per call.
    return QByteArray::fromStdString(Json{{"items", items}, {"totalQty", 30000.0}}.dump());
}

void BM_ItemProfitShown(benchmark::State &st)
{
    FakePosServer server;
    // Every GET to the item-wise path receives the same prebuilt bytes, so JSON writing on the
    // server side is not timed.
    server.on("GET", kItem, StubReply{200, "application/json", itemReplyText(), 0});
    FakePlatform fakes;
    for (auto _ : st) {
        // A new screen is built in every iteration, so each one measures its own load, parse and
        // display.
        ProfitLossReportScreen screen(PosApi(server.baseUrl()), shop(), ProfitLossReportMode::item, fakes.platform());
        screen.resize(1000, 900);
        screen.show();
        // Events are pumped in slices of at most 5 ms until loading ends. One more processEvents
        // then lets queued layout and paint work run before the check.
        while (screen.state()->isLoading())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
        st.PauseTiming();
        // The report must carry no error, must hold all 10,000 rows, and its first card must be
        // laid out taller than 60 pixels.
        benchsupport::check(!screen.state()->report()->error() && screen.state()->report()->model()->rowCount() == kRows
                                && screen.list()->visualRect(screen.state()->report()->model()->index(0, 0)).height()
                                    > 60,
                            "every line in the list and the first card laid out");
        st.ResumeTiming();
    }
    st.counters["maxRssMb"] = benchsupport::maxRssMb();
}
BENCHMARK(BM_ItemProfitShown)->Unit(benchmark::kMillisecond)->Iterations(3);

QList<ItemProfitLossItem> lines()
{
    QList<ItemProfitLossItem> out;
    for (int i = 0; i < kRows; ++i)
        out << line(i);
    return out;
}

void BM_ItemProfitPdf10k(benchmark::State &st)
{
    const QList<ItemProfitLossItem> rows = lines();
    // The export is checked once outside the loop for the period 1 to 15 March. The timed loop
    // repeats the same call.
    benchsupport::check(profitlossexport::itemPdf(rows, QDate(2025, 3, 1), QDate(2025, 3, 15)).startsWith("%PDF"),
                        "a PDF");
    for (auto _ : st) {
        QByteArray bytes = profitlossexport::itemPdf(rows, QDate(2025, 3, 1), QDate(2025, 3, 15));
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ItemProfitPdf10k)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same table, texts made beforehand, in the kit's default look: the layout work alone.
void BM_ItemPdfBaselinePreformatted10k(benchmark::State &st)
{
    QList<QStringList> texts;
    for (const ItemProfitLossItem &r : lines()) {
        // Nine values are formatted with default QString::number, and four empty strings bring
        // each row to 13 cells. That matches the 13 columns made below.
        texts << QStringList{r.billNo,
                             r.itemName,
                             QString::number(r.qty),
                             QString::number(r.saleRate),
                             QString::number(r.costRate),
                             QString::number(r.finalSale),
                             QString::number(r.finalCost),
                             QString::number(r.profitLoss),
                             QString::number(r.profitPercent),
                             QString(),
                             QString(),
                             QString(),
                             QString()};
    }
    auto build = [&] {
        // Each build makes a fresh A4 landscape document with 22-unit margins and columns headed
        // C0 to C12. Only the table layout and PDF writing are inside the timed call.
        pdf::PdfDocument doc(pdf::PageFormat::a4().landscape().withMargins(22));
        QList<ReportColumn> columns;
        for (int i = 0; i < 13; ++i)
            columns << ReportColumn{QStringLiteral("C%1").arg(i)};
        ReportTable table(columns);
        for (const QStringList &row : texts)
            table.addRow(row);
        doc.add(table.block());
        return doc.toPdf();
    };
    benchsupport::check(build().startsWith("%PDF"), "a PDF");
    for (auto _ : st) {
        QByteArray bytes = build();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ItemPdfBaselinePreformatted10k)->Unit(benchmark::kMillisecond)->Iterations(2);

// The fair baseline: the same rows over the same pages drawn straight with QPdfWriter and QPainter.
void BM_ItemPdfPlainPainter10k(benchmark::State &st)
{
    const QList<ItemProfitLossItem> rows = lines();
    // The page count of the real export is taken first, so the plain drawing baseline covers the
    // same number of pages.
    const int pages = benchsupport::pdfPages(profitlossexport::itemPdf(rows, QDate(2025, 3, 1), QDate(2025, 3, 15)));
    auto build = [&] {
        // The texts are formatted inside build, to two decimals and with the display date. Unlike
        // the preformatted baseline, the formatting cost is timed here.
        QList<QStringList> texts;
        texts.reserve(rows.size());
        for (const ItemProfitLossItem &r : rows)
            texts << QStringList{ReportText::displayDate(r.date),
                                 r.billNo,
                                 r.itemName,
                                 QString::number(r.qty, 'f', 2),
                                 QString::number(r.saleRate, 'f', 2),
                                 QString::number(r.costRate, 'f', 2),
                                 QString::number(r.finalSale, 'f', 2),
                                 QString::number(r.finalCost, 'f', 2),
                                 QString::number(r.profitLoss, 'f', 2),
                                 QString::number(r.profitPercent, 'f', 2)};
        return benchsupport::plainTablePdf(texts, pages);
    };
    // The baseline is rejected unless it produces exactly the export's page count.
    benchsupport::check(benchsupport::pdfPages(build()) == pages, "the baseline has the export's pages");
    for (auto _ : st) {
        QByteArray bytes = build();
        benchmark::DoNotOptimize(bytes);
    }
    st.counters["pages"] = pages;
}
BENCHMARK(BM_ItemPdfPlainPainter10k)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    // An existing QT_QPA_PLATFORM is kept. Offscreen is used only when the variable is empty or
    // unset.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The item PDF export is compared against both baselines. The first pair carries an extra 1.5
    // that the second leaves out. The last argument places BM_GstFetchPagesOnly beside
    // BM_GstInvoiceExport.
    return benchsupport::runBenchmarks(argc, argv,
                                       {{"BM_ItemProfitPdf10k", "BM_ItemPdfPlainPainter10k", 1.5},
                                        {"BM_ItemProfitPdf10k", "BM_ItemPdfBaselinePreformatted10k"}},
                                       {{"BM_GstInvoiceExport", {"BM_GstFetchPagesOnly"}}});
}
