// Exports at a year's scale: every large export at 1,000, 10,000 and 50,000 rows (the sale-report
// CSVs also at 100,000), each size in a process of its own so that its peak memory is its own.
// For each: the time, the peak memory (VmHWM) and the memory of the process once the rows are
// made (rows_MB: the rows an export reads are the ones the screen already holds), the longest
// stall of the window's thread while the export runs (a 1 ms timer on that thread; the export is
// built as the app builds it, on a worker thread), the pages, and the ratio of the time to a plain
// baseline run in its own process of the same run: the same rows in a table drawn straight with
// QPdfWriter and QPainter (one line a row, the header on every page, "Page n of m"), over the same
// number of pages, as a competent engineer would write it without a layout kit; for the CSVs the
// same cells, formatted inside the clock on both sides by the same functions, joined with commas
// and quoted where a cell needs it (RFC 4180), the best of three runs on both sides. The ratio is given on the clock and on the CPU time of the process. Targets at 50,000 rows: sale GST PDF under 300 MB, every other export
// under 200 MB, memory within 1.3x of 10,000 rows, stall under 50 ms, ratio at most 1.5x; the CSVs
// at 100,000 rows within 11x of 10,000. Each document is checked (pages, text) before it counts.
//
//   bench_export_scale                      every export and size
//   bench_export_scale --benchmark_filter=gst_pdf
//   bench_export_scale --child=gst_pdf:10000:kit:0 --save=gst.pdf     one run, its file kept
#include "bench_support.h"
#include "core/base/money.h"
#include "core/reports/export_run.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_text.h"
#include "features/accounting/accounting_export.h"
#include "features/finance/cash_bank_book_export.h"
#include "features/profit_loss/profit_loss_export.h"
#include "features/sale_report/sale_report_documents.h"
#include "features/stock/stock_summary_export.h"
#include "sync_wait.h"
#include "pdf_text.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPdfDocument>
#include <QProcess>
#include <QTimer>

#include <cmath>
#include <map>

namespace {

// --- rows ---------------------------------------------------------------------------------------

QList<StockSummaryItem> stockItems(int n)
{
    QList<StockSummaryItem> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        StockSummaryItem s;
        s.itemId = i + 1;
        s.itemName = QStringLiteral("Item %1 Premium Pack").arg(i);
        s.sku = QStringLiteral("SKU-%1").arg(i);
        s.barcode = QStringLiteral("890%1").arg(1000000 + i);
        s.category = QStringLiteral("Grocery");
        s.openingStock = 10 + i % 7;
        s.purchaseQty = 20;
        s.salesQty = 15 + i % 5;
        s.currentStock = s.openingStock + s.purchaseQty - s.salesQty;
        s.purchaseCost = 40;
        s.saleRate = 55;
        s.purchaseValue = s.currentStock * s.purchaseCost;
        s.saleValue = s.currentStock * s.saleRate;
        s.profitMargin = 37.5;
        s.stockStatus = QStringLiteral("In Stock");
        out << s;
    }
    return out;
}

QList<ItemProfitLossItem> profitLines(int n)
{
    QList<ItemProfitLossItem> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out << benchsupport::profitLine(i, QDate(2025, 4, 1), 365);
    return out;
}

QList<CashBankBookRow> bookRows(int n)
{
    static const QStringList types{QStringLiteral("Receipt"), QStringLiteral("Payment"), QStringLiteral("Expense")};
    QList<CashBankBookRow> out;
    out.reserve(n);
    for (int id = 0; id < n; ++id)
        out << benchsupport::cashBookRow(id, types, QDate(2025, 4, 1), 365);
    return out;
}

QList<AccountingDayBookItem> dayBookRows(int n)
{
    QList<AccountingDayBookItem> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        AccountingDayBookItem e;
        e.sourceType = QStringLiteral("voucher");
        e.voucherType = QStringLiteral("sale");
        e.voucherLabel = QStringLiteral("Sale");
        e.voucherNo = QStringLiteral("V-%1").arg(10000 + i);
        e.name = QStringLiteral("Party %1 Traders").arg(i);
        e.narration = i % 3 ? QString() : QStringLiteral("Paid by UPI, order %1").arg(i);
        e.date = DateTime(QDateTime(QDate(2025, 4, 1).addDays(i % 365), QTime(10, 15)));
        e.amount = 100.0 + double(i) / 100;
        out << e;
    }
    return out;
}

// --- one export ---------------------------------------------------------------------------------

// What the export makes, and the same rows as plain cells for the baseline.
struct Job
{
    std::function<QByteArray()> make;
    std::function<QList<QStringList>()> cells;
    bool pdf = true;
    QString probe; // a text the document must hold
    // A CSV's baseline: the export's own cells, formatted by the same functions inside the clock
    // as the export formats them, written by a plain RFC 4180 writer (benchsupport::appendCsvCell).
    std::function<QByteArray()> plainCsv;
    // What a PDF's baseline prints on every page besides its rows (the report's heading and footer).
    QStringList heading;
    QString footer;
};

// What a competent engineer writes without the kit: each line's texts formatted and appended at
// once, cells joined by commas and quoted where they need it.
class PlainCsvLines
{
public:
    explicit PlainCsvLines(qsizetype reserve) { m_out.reserve(reserve); }
    void line(std::initializer_list<QString> cells)
    {
        bool first = true;
        for (const QString &c : cells) {
            if (!first)
                m_out.append(',');
            first = false;
            benchsupport::appendCsvCell(m_out, c);
        }
        m_out.append('\n');
    }
    QByteArray take() { return std::move(m_out); }

private:
    QByteArray m_out;
};

// The cells of the sale summary CSV, in its order (the same texts as SaleReportDocuments writes).
QByteArray plainSummaryCsv(const SaleReportSnapshot &s)
{
    using RT = ReportText;
    const auto m = [](double rupees) { return Money::fromRupees(rupees); };
    const auto f2 = [](Money v) { return RT::fixed2(v.rupees()); };
    PlainCsvLines out(512 + s.rows.size() * 160);
    const QString period = RT::slashDate(s.from) + QStringLiteral(" to ") + RT::slashDate(s.to);
    out.line({QStringLiteral("Sale Summary Report")});
    out.line({QStringLiteral("Company"), s.companyName});
    out.line({QStringLiteral("GSTIN"), s.companyGst});
    out.line({QStringLiteral("Period"), period});
    out.line({});
    out.line({QStringLiteral("#"), QStringLiteral("Bill No"), QStringLiteral("Date"), QStringLiteral("Party"),
              QStringLiteral("Phone"), QStringLiteral("Address"), QStringLiteral("GSTIN"), QStringLiteral("Type"),
              QStringLiteral("Amount"), QStringLiteral("GST"), QStringLiteral("Paid"), QStringLiteral("Balance")});
    Money amount, gst, paid, balance;
    for (qsizetype i = 0; i < s.rows.size(); ++i) {
        const SaleReportItem &r = s.rows[i];
        const Money paidHere = m(r.amount) - m(r.balance);
        out.line({QString::number(i + 1), r.billNo, RT::slashDate(r.date.value().date()), r.customerName,
                  r.customerPhone, r.customerAddress, r.customerGst, SaleReportDocuments::kindLabel(r.voucherType),
                  RT::fixed2(r.amount), RT::fixed2(r.gstTotal), f2(paidHere), RT::fixed2(r.balance)});
        amount += m(r.amount);
        gst += m(r.gstTotal);
        paid += paidHere;
        balance += m(r.balance);
    }
    out.line({});
    out.line({QStringLiteral("TOTAL"), {}, {}, {}, {}, {}, {}, {}, f2(amount), f2(gst), f2(paid), f2(balance)});
    return out.take();
}

// The cells of the GST CSV, in its order: one line an item line, the voucher's cells on its first.
QByteArray plainGstCsv(const SaleReportSnapshot &s)
{
    using RT = ReportText;
    const QString none;
    PlainCsvLines out(512 + s.rows.size() * 400);
    out.line({QStringLiteral("GST Sale Taxation Report")});
    out.line({QStringLiteral("Company"), s.companyName});
    out.line({QStringLiteral("Period"), RT::slashDate(s.from) + QStringLiteral(" to ") + RT::slashDate(s.to)});
    out.line({});
    out.line({QStringLiteral("Bill No"),   QStringLiteral("Date"),       QStringLiteral("Party"),
              QStringLiteral("Phone"),     QStringLiteral("Address"),    QStringLiteral("Party GSTIN"),
              QStringLiteral("Type"),      QStringLiteral("Product"),    QStringLiteral("HSN"),
              QStringLiteral("Unit"),      QStringLiteral("Qty"),        QStringLiteral("Rate"),
              QStringLiteral("Disc%"),     QStringLiteral("Taxable"),    QStringLiteral("GST%"),
              QStringLiteral("CGST Rate"), QStringLiteral("CGST Amt"),   QStringLiteral("SGST Rate"),
              QStringLiteral("SGST Amt"),  QStringLiteral("IGST Rate"),  QStringLiteral("IGST Amt"),
              QStringLiteral("GST Total"), QStringLiteral("Grand Total")});
    Money taxable, gst, amount;
    for (const SaleReportItem &r : s.rows) {
        const QString kind = SaleReportDocuments::kindLabel(r.voucherType);
        const QString date = RT::slashDate(r.date.value().date());
        bool first = true;
        for (const SaleReportLineItem &l : r.items) {
            out.line({first ? r.billNo : none,
                      first ? date : none,
                      first ? r.customerName : none,
                      first ? r.customerPhone : none,
                      first ? r.customerAddress : none,
                      first ? r.customerGst : none,
                      first ? kind : none,
                      l.productName,
                      l.hsn,
                      l.unit,
                      RT::fixed2(l.quantity),
                      RT::fixed2(l.rate),
                      RT::fixed2(l.discountPercent),
                      RT::fixed2(l.taxable),
                      RT::fixed2(l.gstRate),
                      RT::fixed2(l.cgstRate),
                      RT::fixed2(l.cgstAmount),
                      RT::fixed2(l.sgstRate),
                      RT::fixed2(l.sgstAmount),
                      RT::fixed2(l.igstRate),
                      RT::fixed2(l.igstAmount),
                      first ? RT::fixed2(r.gstTotal) : none,
                      first ? RT::fixed2(r.amount) : none});
            first = false;
        }
        taxable += Money::fromRupees(r.taxable);
        gst += Money::fromRupees(r.gstTotal);
        amount += Money::fromRupees(r.amount);
    }
    out.line({});
    out.line({QStringLiteral("TOTAL"),
              none,
              none,
              none,
              none,
              none,
              none,
              none,
              none,
              none,
              none,
              none,
              none,
              RT::fixed2(taxable.rupees()),
              none,
              none,
              none,
              none,
              none,
              none,
              none,
              RT::fixed2(gst.rupees()),
              RT::fixed2(amount.rupees())});
    return out.take();
}

Job job(const QString &name, int n)
{
    using RT = ReportText;
    if (name == u"gst_pdf" || name == u"summary_pdf" || name == u"gst_csv" || name == u"summary_csv") {
        auto s = std::make_shared<SaleReportSnapshot>(
            benchsupport::saleSnapshot(n, 1, QDate(2025, 4, 1), QDate(2026, 3, 31)));
        Job j;
        j.pdf = name.endsWith(u"pdf");
        j.probe = QStringLiteral("S-%1").arg(1000 + n - 1);
        if (name == u"gst_pdf") {
            j.make = [s] { return SaleReportDocuments(*s).gstPdf(); };
            j.heading = benchsupport::gstHeading(*s);
            j.footer = ReportPdf::generatedText(s->now);
        } else if (name == u"summary_pdf") {
            j.make = [s] { return SaleReportDocuments(*s).summaryPdf(); };
        } else if (name == u"gst_csv") {
            j.make = [s] { return SaleReportDocuments(*s).gstCsvUtf8(); };
        } else {
            j.make = [s] { return SaleReportDocuments(*s).summaryCsvUtf8(); };
        }
        if (name == u"gst_csv")
            j.plainCsv = [s] { return plainGstCsv(*s); };
        else if (name == u"summary_csv")
            j.plainCsv = [s] { return plainSummaryCsv(*s); };
        j.cells = [s, name] {
            if (name.endsWith(u"pdf"))
                return benchsupport::saleCells(*s, name == u"gst_pdf");
            QList<QStringList> out;
            out.reserve(s->rows.size());
            for (const SaleReportItem &r : s->rows) {
                QStringList c{r.billNo,
                              RT::slashDate(r.date.value()),
                              r.customerName,
                              r.customerPhone,
                              r.customerGst,
                              r.voucherType,
                              RT::fixed2(r.amount),
                              RT::fixed2(r.gstTotal),
                              RT::fixed2(r.balance)};
                if (name.startsWith(u"gst")) {
                    const SaleReportLineItem &l = r.items.first();
                    c << l.productName << l.hsn << RT::fixed2(l.quantity) << RT::fixed2(l.taxable)
                      << RT::fixed2(l.cgstAmount) << RT::fixed2(l.sgstAmount);
                }
                out << c;
            }
            return out;
        };
        return j;
    }
    if (name == u"stock_pdf") {
        auto items = std::make_shared<QList<StockSummaryItem>>(stockItems(n));
        return {[items] { return stockexport::pdf(*items, QDate(2026, 3, 31)); },
                [items] {
                    QList<QStringList> out;
                    for (const StockSummaryItem &i : *items)
                        out << QStringList{i.itemName,
                                           i.sku,
                                           i.category,
                                           RT::fixed2(i.openingStock),
                                           RT::fixed2(i.purchaseQty),
                                           RT::fixed2(i.salesQty),
                                           RT::fixed2(i.currentStock),
                                           RT::fixed2(i.purchaseValue),
                                           RT::fixed2(i.saleValue),
                                           i.stockStatus};
                    return out;
                },
                true, QStringLiteral("Item %1 Premium Pack").arg(n - 1)};
    }
    if (name == u"item_profit_pdf") {
        auto lines = std::make_shared<QList<ItemProfitLossItem>>(profitLines(n));
        return {[lines] { return profitlossexport::itemPdf(*lines, QDate(2025, 4, 1), QDate(2026, 3, 31)); },
                [lines] {
                    QList<QStringList> out;
                    for (const ItemProfitLossItem &r : *lines)
                        out << QStringList{RT::slashDate(r.date.value()),
                                           r.billNo,
                                           r.partyName,
                                           r.itemName,
                                           RT::fixed2(r.qty),
                                           RT::fixed2(r.saleRate),
                                           RT::fixed2(r.costRate),
                                           RT::fixed2(r.profitLoss),
                                           RT::fixed2(r.profitPercent)};
                    return out;
                },
                true, QStringLiteral("S-%1").arg((n - 1) / 3 + 1)};
    }
    if (name == u"cash_book_pdf") {
        auto rows = std::make_shared<QList<CashBankBookRow>>(bookRows(n));
        return {[rows] {
                    CashBankBookExport what;
                    what.query = CashBankBookQuery{QDate(2025, 4, 1), QDate(2026, 3, 31)};
                    what.book.totalCount = rows->size();
                    what.companyName = QStringLiteral("Shree Traders");
                    return cashbankexport::pdf(what, *rows, QDateTime(QDate(2026, 4, 1), QTime(9, 0)));
                },
                [rows] {
                    QList<QStringList> out;
                    for (const CashBankBookRow &r : *rows)
                        out << QStringList{RT::slashDate(r.date.value()),
                                           r.accountName,
                                           r.transactionType,
                                           r.title,
                                           r.referenceNo,
                                           r.mode,
                                           RT::fixed2(r.amountIn),
                                           RT::fixed2(r.amountOut),
                                           RT::fixed2(r.runningBalance)};
                    return out;
                },
                true, QStringLiteral("RV-%1").arg(n - 1)};
    }
    auto rows = std::make_shared<QList<AccountingDayBookItem>>(dayBookRows(n));
    return {[rows] {
                return accountingexport::pdf(QStringLiteral("daybook"), std::nullopt, *rows,
                                             QStringLiteral("Vale Traders"), QDate(2025, 4, 1), QDate(2026, 3, 31));
            },
            [rows] {
                QList<QStringList> out;
                for (const AccountingDayBookItem &e : *rows)
                    out << QStringList{RT::slashDate(e.date.value()), e.voucherLabel, e.voucherNo, e.name, e.narration,
                                       RT::fixed2(e.amount)};
                return out;
            },
            true, QStringLiteral("V-%1").arg(10000 + n - 1)};
}

double rssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// The CPU time of every thread of the process so far: steadier than the clock on a machine that
// other work shares, so the ratio to the baseline is given on both.
double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// One timed build of the export or its baseline: its time and CPU time in ms.
std::pair<double, double> timedRun(const Job &j, bool plain, const QList<QStringList> &cells, int pages,
                                   QByteArray &bytes, FileContent &document, double &stallMs)
{
    const double cpuBefore = cpuMs();
    QElapsedTimer clock;
    clock.start();
    if (plain) {
        bytes = j.pdf ? benchsupport::plainTablePdf(cells, pages, j.heading, j.footer) : j.plainCsv();
        stallMs = double(clock.nsecsElapsed()) / 1e6;
    } else {
        // As the app runs it: off the window's thread, which keeps a 1 ms timer going.
        QElapsedTimer tick;
        tick.start();
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            stallMs = std::max(stallMs, double(tick.nsecsElapsed()) / 1e6);
            tick.restart();
        });
        timer.start(1);
        auto run = std::make_shared<ExportRun>();
        ExportRun::Scope scope(run);
        bytes = syncWait(ExportRun::offThread(j.make), 3600 * 1000);
        stallMs = std::max(stallMs, double(tick.nsecsElapsed()) / 1e6);
        // A PDF is written to a temporary file, as the app hands it to the save dialog or the
        // printer; it is read back only to be checked, once the figures are taken.
        document = run->document();
    }
    return {double(clock.nsecsElapsed()) / 1e6, cpuMs() - cpuBefore};
}

// In a process of its own: one export of n rows, as the app makes it ("kit") or the baseline
// ("plain", over the given number of pages). Prints "time_ms peak_MB rows_MB stall_ms pages".
int child(const QString &name, int n, bool plain, int pages, const QString &savePath)
{
    Job j = job(name, n);
    // A PDF's baseline draws cells made before the clock (its kit formats inside it, a small share
    // of a PDF); a CSV's baseline formats its cells inside the clock, as the export does.
    QList<QStringList> cells;
    if (plain && j.pdf)
        cells = j.cells();
    const double rowsMb = rssMb();
    AppFonts::family();

    QByteArray bytes;
    FileContent document;
    double stallMs = 0;
    // A CSV takes a fraction of a second (10,000 rows some tens of ms, where one stall of a shared
    // machine is several times the run): the best of at least three runs and of as many as fill
    // half a second, on both sides. A PDF runs once.
    double ms = 0, cpu = 0, spent = 0;
    for (int run = 0; run < (j.pdf ? 1 : 3) || (!j.pdf && spent < 500 && run < 50); ++run) {
        bytes.clear();
        const auto [runMs, runCpu] = timedRun(j, plain, cells, pages, bytes, document, stallMs);
        ms = run == 0 ? runMs : std::min(ms, runMs);
        cpu = run == 0 ? runCpu : std::min(cpu, runCpu);
        spent += runMs;
    }
    const double peak = benchsupport::peakMemoryMb();
    const qint64 fileBytes = document.isOnDisk() ? document.size() : bytes.size();
    if (document.isOnDisk())
        bytes = document.toByteArray();

    int made = 0;
    if (j.pdf) {
        made = benchsupport::pdfPages(bytes);
        benchsupport::check(made > 0 && (!plain || made == pages), "the PDF has the pages it should");
        // The last row reads back from the last pages (the totals may follow it onto a page of their own).
        benchsupport::check(plain || pdfText(bytes, std::max(1, made - 1), made).contains(j.probe),
                            "the PDF ends with the last row");
    } else {
        benchsupport::check(bytes.count('\n') >= n && bytes.contains(j.probe.toUtf8()), "the CSV is whole");
    }
    if (!savePath.isEmpty()) {
        QFile file(savePath);
        benchsupport::check(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(),
                            "the export is saved");
    }
    std::printf("%.1f %.1f %.1f %.1f %d %.1f %.1f\n", ms, peak, rowsMb, stallMs, made,
                double(fileBytes) / (1024.0 * 1024.0), cpu);
    return 0;
}

struct Figures
{
    double ms = 0, peakMb = 0, rowsMb = 0, stallMs = 0;
    int pages = 0;
    double fileMb = 0; // the finished file, written to disk as its pages are made
    double cpuMs = 0;
};

Figures runChild(const QString &name, int n, bool plain, int pages)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The kit and the baseline keep freed memory alike, as the client does once it builds a
    // document: with glibc's defaults the side with the smaller heap faults its pages in again
    // after every page it frees.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MALLOC_TRIM_THRESHOLD_"), QString::number(64 * 1024 * 1024));
    env.insert(QStringLiteral("MALLOC_TOP_PAD_"), QString::number(16 * 1024 * 1024));
    env.insert(QStringLiteral("MALLOC_MMAP_THRESHOLD_"), QString::number(32 * 1024 * 1024));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--child=%1:%2:%3:%4").arg(name).arg(n).arg(plain ? u"plain" : u"kit").arg(pages)});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        benchsupport::fail("the export of " + name.toStdString() + " failed");
    const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
    if (f.size() != 7)
        benchsupport::fail("no figures from " + name.toStdString());
    return {f[0].toDouble(), f[1].toDouble(), f[2].toDouble(), f[3].toDouble(),
            f[4].toInt(),    f[5].toDouble(), f[6].toDouble()};
}

std::map<std::string, std::map<int, std::pair<Figures, Figures>>> g_results;

void BM_Export(benchmark::State &state, QString name)
{
    const int n = int(state.range(0));
    Figures kit, plain;
    for (auto _ : state) {
        kit = runChild(name, n, false, 0);
        plain = runChild(name, n, true, std::max(1, kit.pages));
        state.SetIterationTime(kit.ms / 1000.0);
    }
    state.counters["peak_MB"] = kit.peakMb;
    state.counters["rows_MB"] = kit.rowsMb;
    state.counters["stall_ms"] = kit.stallMs;
    state.counters["pages"] = kit.pages;
    state.counters["file_MB"] = kit.fileMb;
    state.counters["plain_ms"] = plain.ms;
    state.counters["plain_MB"] = plain.peakMb;
    state.counters["x_plain"] = kit.ms / std::max(0.1, plain.ms);
    state.counters["x_plain_cpu"] = kit.cpuMs / std::max(0.1, plain.cpuMs);
    g_results[name.toStdString()][n] = {kit, plain};
}

// The ratios that the table cannot show: to the baseline, and of one size to another.
void printSummary()
{
    std::printf("\n%-16s %7s %10s %9s %9s %9s %9s %9s %8s %8s\n", "export", "rows", "time_ms", "peak_MB", "rows_MB",
                "file_MB", "stall_ms", "plain_ms", "x_plain", "x_cpu");
    for (const auto &[name, sizes] : g_results) {
        for (const auto &[n, f] : sizes) {
            std::printf("%-16s %7d %10.1f %9.1f %9.1f %9.1f %9.1f %9.1f %7.2fx %7.2fx\n", name.c_str(), n, f.first.ms,
                        f.first.peakMb, f.first.rowsMb, f.first.fileMb, f.first.stallMs, f.second.ms,
                        f.first.ms / std::max(0.1, f.second.ms), f.first.cpuMs / std::max(0.1, f.second.cpuMs));
        }
        const bool csv = name.find("csv") != std::string::npos;
        const int big = csv ? 100000 : 50000;
        if (csv && sizes.count(big)) {
            const auto &[kit, plain] = sizes.at(big);
            const double real = kit.ms / std::max(0.1, plain.ms);
            const double cpu = kit.cpuMs / std::max(0.1, plain.cpuMs);
            std::printf(
                "ratio %s / plain writer at %d rows: %.2fx real time, %.2fx CPU time (target at most 1.5x: %s)\n",
                name.c_str(), big, real, cpu, std::max(real, cpu) <= 1.5 ? "met" : "MISSED");
        }
        if (sizes.count(big) && sizes.count(10000)) {
            const Figures &a = sizes.at(big).first;
            const Figures &b = sizes.at(10000).first;
            if (csv) {
                // The target holds for the CPU time: the real time of the short run swings with
                // the machine's load however many runs it takes the best of, so it is shown for
                // information only. The plain writer's growth over the same rows shows what the
                // machine itself adds.
                const Figures &pa = sizes.at(big).second;
                const Figures &pb = sizes.at(10000).second;
                const double growth = a.ms / std::max(0.1, b.ms);
                const double growthCpu = a.cpuMs / std::max(0.1, b.cpuMs);
                std::printf("ratio %s time %d / 10000 rows: %.2fx CPU time (target at most 11x: %s), %.2fx real time; "
                            "plain writer %.2fx CPU, %.2fx real\n",
                            name.c_str(), big, growthCpu, growthCpu <= 11 ? "met" : "MISSED", growth,
                            pa.cpuMs / std::max(0.1, pb.cpuMs), pa.ms / std::max(0.1, pb.ms));
            } else {
                std::printf("ratio %s peak memory %d / 10000 rows: %.2fx (target at most 1.3x); without the rows the "
                            "screen holds: %.1f / %.1f MB = %.2fx\n",
                            name.c_str(), big, a.peakMb / b.peakMb, a.peakMb - a.rowsMb, b.peakMb - b.rowsMb,
                            (a.peakMb - a.rowsMb) / std::max(0.1, b.peakMb - b.rowsMb));
            }
        }
    }
    std::fflush(stdout);
}

void registerAll()
{
    for (const char *name :
         {"gst_pdf", "summary_pdf", "stock_pdf", "item_profit_pdf", "cash_book_pdf", "day_book_pdf"}) {
        benchmark::RegisterBenchmark(name, BM_Export, QString::fromLatin1(name))
            ->Arg(1000)
            ->Arg(10000)
            ->Arg(50000)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    for (const char *name : {"gst_csv", "summary_csv"}) {
        benchmark::RegisterBenchmark(name, BM_Export, QString::fromLatin1(name))
            ->Arg(10000)
            ->Arg(100000)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    QString childArg;
    QString savePath;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(u"--child="))
            childArg = arg.mid(8);
        else if (arg.startsWith(u"--save="))
            savePath = arg.mid(7);
    }
    if (!childArg.isEmpty()) {
        const QStringList p = childArg.split(u':');
        return child(p[0], p[1].toInt(), p[2] == u"plain", p[3].toInt(), savePath);
    }
    registerAll();
    const int result = benchsupport::runBenchmarks(argc, argv);
    printSummary();
    return result;
}
