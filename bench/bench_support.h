#pragma once

#include <benchmark/benchmark.h>

#include "core/models/cash_bank_models.h"
#include "core/models/profit_loss_models.h"
#include "core/theme/app_fonts.h"
#include "core/reports/report_text.h"
#include "core/utils/formatters.h"
#include "features/sale_report/sale_report_documents.h"
#include "features/sale_report/sale_report_row.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QByteArray>
#include <QFile>
#include <QScrollBar>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QStringList>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTest>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unistd.h>
#include <string>
#include <sys/resource.h>
#include <time.h>
#include <utility>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

// What every bench here shares: a check of the result before anything is timed (a fast wrong
// answer measures nothing), and the ratios of one run's figures printed after the table.
namespace benchsupport {

[[noreturn]] inline void fail(const std::string &what)
{
    std::fflush(stdout);
    std::fprintf(stderr, "bench check failed: %s\n", what.c_str());
    std::fflush(stderr);
    std::exit(2);
}

inline void check(bool ok, const std::string &what)
{
    if (!ok)
        fail(what);
}

// One figure over another of the same run (time per iteration); target 0: for information.
struct Ratio
{
    std::string name;
    std::string baseline;
    double target = 0;
    // The target holds for the time waited alone, not the processor's time: for a wait on the
    // network, where the processor's time is the same however the requests overlap.
    bool waitOnly = false;
};

// Where the time of one of the kit's runs goes, as shares of the whole. A step is a StepClock
// step of the whole's own runs, timed inside them on the same clock, so the steps split the
// whole; or, where no such step was timed, another bench of that name run alone (its caches and
// data its own, so it is no exact part). Not a ratio: a step of the kit is no baseline for the kit.
struct Breakdown
{
    std::string whole;
    std::vector<std::string> steps;
};

// This thread's processor time in seconds: the clock of a bench's CPU figure.
inline double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The steps of a bench's timed runs, each timed where it runs inside them, reported as counters
// ("step fetch" in ms a run) that a Breakdown reads.
class StepClock
{
public:
    explicit StepClock(benchmark::State &state)
        : m_state(state)
    {}
    StepClock(const StepClock &) = delete;
    StepClock &operator=(const StepClock &) = delete;
    ~StepClock()
    {
        for (const auto &[name, seconds] : m_seconds)
            m_state.counters[counterName(name)] = benchmark::Counter(seconds * 1e3, benchmark::Counter::kAvgIterations);
    }

    // f(), with its processor time added to the step's.
    template<typename F>
    auto time(const std::string &step, F &&f)
    {
        const double start = threadCpuSeconds();
        auto result = f();
        m_seconds[step] += threadCpuSeconds() - start;
        return result;
    }

    static std::string counterName(const std::string &step) { return "step " + step; }

private:
    benchmark::State &m_state;
    std::map<std::string, double> m_seconds;
};

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit RatioReporter(std::vector<Ratio> ratios, std::vector<Breakdown> breakdowns = {})
        : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular),
          m_ratios(std::move(ratios)),
          m_breakdowns(std::move(breakdowns))
    {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred || r.iterations <= 0)
                continue;
            // By function (every argument together) and by the full name of one run
            // ("BM_Export/10000/iterations:1"), so that two arguments of one bench compare too.
            for (const std::string &key : {r.run_name.function_name, r.benchmark_name()}) {
                Sum &s = m_sums[key];
                s.real += r.real_accumulated_time / double(r.iterations);
                s.cpu += r.cpu_accumulated_time / double(r.iterations);
                ++s.runs;
                // The steps timed inside the run, in ms a run (the counters are averaged already).
                for (const auto &[name, counter] : r.counters)
                    s.steps[name] += counter.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        for (const Ratio &q : m_ratios) {
            const auto a = m_sums.find(q.name);
            const auto b = m_sums.find(q.baseline);
            if (a == m_sums.end() || b == m_sums.end() || b->second.real <= 0 || b->second.cpu <= 0)
                continue;
            // Both clocks: on a machine shared with other work the CPU time is the steadier one.
            const double real = (a->second.real / a->second.runs) / (b->second.real / b->second.runs);
            const double cpu = (a->second.cpu / a->second.runs) / (b->second.cpu / b->second.runs);
            std::printf("ratio %s / %s: %.2fx real time, %.2fx CPU time", q.name.c_str(), q.baseline.c_str(), real,
                        cpu);
            if (q.target > 0)
                std::printf(" (target at most %.2fx%s: %s)", q.target, q.waitOnly ? " real time" : "",
                            (q.waitOnly ? real : std::max(real, cpu)) <= q.target ? "met" : "MISSED");
            std::printf("\n");
        }
        for (const Breakdown &b : m_breakdowns) {
            const auto whole = m_sums.find(b.whole);
            if (whole == m_sums.end() || whole->second.cpu <= 0)
                continue;
            const double wholeCpu = whole->second.cpu / whole->second.runs;
            std::printf("breakdown of %s (%.3g ms CPU a run):", b.whole.c_str(), wholeCpu * 1e3);
            double inside = 0;
            bool allInside = true;
            for (const std::string &step : b.steps) {
                const auto own = whole->second.steps.find(StepClock::counterName(step));
                if (own != whole->second.steps.end()) {
                    const double cpu = own->second / whole->second.runs / 1e3;
                    inside += cpu;
                    std::printf(" %s %.3g ms (%.0f%%);", step.c_str(), cpu * 1e3, 100.0 * cpu / wholeCpu);
                    continue;
                }
                allInside = false;
                const auto part = m_sums.find(step);
                if (part == m_sums.end())
                    continue;
                const double cpu = part->second.cpu / part->second.runs;
                std::printf(" %s run alone %.3g ms (%.0f%%);", step.c_str(), cpu * 1e3, 100.0 * cpu / wholeCpu);
            }
            if (allInside)
                std::printf(" the rest %.3g ms (%.0f%%)", (wholeCpu - inside) * 1e3,
                            100.0 * (wholeCpu - inside) / wholeCpu);
            std::printf("\n");
        }
        std::fflush(stdout);
        ConsoleReporter::Finalize();
    }

private:
    struct Sum
    {
        double real = 0;
        double cpu = 0;
        int runs = 0;
        std::map<std::string, double> steps;
    };
    std::vector<Ratio> m_ratios;
    std::vector<Breakdown> m_breakdowns;
    std::map<std::string, Sum> m_sums;
};

// The fair baseline of a PDF table: the same rows drawn straight with QPdfWriter and QPainter, as
// a competent engineer would write it without a layout kit. A4 landscape at 72 dpi, equal
// columns, one line a row (elided by the painter's clip), a filled header row repeated on every
// page, a rule under each row and "Page n of m" at the foot, over the given number of pages (the
// kit's own count, so that both write the same pages).
// heading: lines drawn at the top of every page above the table (a report's banner, title and
// totals); footer: drawn at the foot of every page beside the page number.
inline QByteArray plainTablePdf(const QList<QStringList> &rows, int pages, const QStringList &heading = {},
                                const QString &footer = {})
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(), QPageLayout::Point));
    QPainter p(&writer);
    const QString family = AppFonts::family();
    QFont cellFont(family);
    cellFont.setPointSizeF(7);
    QFont headFont(family);
    headFont.setPointSizeF(8);
    headFont.setBold(true);
    pages = std::max(1, pages);
    int columns = 1;
    for (const QStringList &r : rows)
        columns = std::max(columns, int(r.size()));
    const double left = 18, top = 18, width = 842 - 36, rowHeight = 18;
    const double colWidth = width / columns;
    const qsizetype perPage = std::max<qsizetype>(1, (rows.size() + pages - 1) / pages);
    const QPen grid(Qt::black, 0.5);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        double y = top;
        if (!heading.isEmpty()) {
            p.setFont(cellFont);
            p.setPen(Qt::black);
            for (const QString &line : heading) {
                p.drawText(QRectF(left, y, width, 10), Qt::AlignVCenter | Qt::AlignLeft, line);
                y += 10;
            }
            y += 6;
        }
        const double tableTop = y;
        p.setFont(headFont);
        p.fillRect(QRectF(left, y, width, rowHeight), QColor(0x12, 0x78, 0xC7));
        p.setPen(Qt::white);
        for (int c = 0; c < columns; ++c)
            p.drawText(QRectF(left + c * colWidth + 5, y, colWidth - 10, rowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                       QStringLiteral("Column %1").arg(c + 1));
        y += rowHeight;
        p.setFont(cellFont);
        const qsizetype first = page * perPage;
        const qsizetype last = std::min<qsizetype>(rows.size(), first + perPage);
        for (qsizetype r = first; r < last; ++r) {
            p.setPen(Qt::black);
            const QStringList &cells = rows[r];
            for (int c = 0; c < columns && c < cells.size(); ++c)
                p.drawText(QRectF(left + c * colWidth + 5, y, colWidth - 10, rowHeight),
                           Qt::AlignVCenter | Qt::AlignLeft, cells[c]);
            p.setPen(grid);
            p.drawLine(QLineF(left, y + rowHeight, left + width, y + rowHeight));
            y += rowHeight;
        }
        p.setPen(grid);
        for (int c = 0; c <= columns; ++c)
            p.drawLine(QLineF(left + c * colWidth, tableTop, left + c * colWidth, y));
        p.setPen(Qt::black);
        if (!footer.isEmpty())
            p.drawText(QRectF(left, 595 - 30, width, 12), Qt::AlignLeft, footer);
        p.drawText(QRectF(left, 595 - 30, width, 12), Qt::AlignRight,
                   QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages));
    }
    p.end();
    return buffer.data();
}

// ---- the fair baseline of a CSV ----

// One cell as RFC 4180 has it, as anyone writing a CSV by hand must: as it is, or in double
// quotes with its inner quotes doubled when it holds a comma, a quote, a CR or an LF.
inline void appendCsvCell(QByteArray &out, QStringView text)
{
    const bool quote = std::any_of(text.begin(), text.end(),
                                   [](QChar c) { return c == u',' || c == u'"' || c == u'\r' || c == u'\n'; });
    if (!quote) {
        out.append(text.toUtf8());
        return;
    }
    out.append('"');
    out.append(text.toString().replace(u'"', QStringLiteral("\"\"")).toUtf8());
    out.append('"');
}

// Lines of cells joined by commas, each line ended by "\n", quoted where a cell needs it.
inline QByteArray plainCsv(const QList<QStringList> &rows, qsizetype reserve = 0)
{
    QByteArray out;
    out.reserve(reserve);
    for (const QStringList &r : rows) {
        for (qsizetype c = 0; c < r.size(); ++c) {
            if (c)
                out.append(',');
            appendCsvCell(out, r[c]);
        }
        out.append('\n');
    }
    return out;
}

// ---- rows the benches share ----

// A sale-report voucher as the list holds it (no lines): every sixth from the third on is a
// purchase, the others sales, returns and credit notes in turn.
inline SaleReportItem listVoucher(int i)
{
    SaleReportItem r;
    r.saleId = 100000 + i;
    r.billNo = QStringLiteral("S-%1").arg(2500 + i);
    r.date = DateTime(QDateTime(QDate(2025, 4, 1 + i % 17), QTime(9 + i % 10, i % 60)));
    // Every voucher a party and amount of its own, as in real books: a list that draws the same
    // few hundred texts again and again measures its caches, not its drawing.
    r.customerName = QStringLiteral("Customer %1 Traders").arg(i);
    r.taxable = 1000.0 + i * 1.37;
    r.gstTotal = r.taxable * 0.18;
    r.amount = r.taxable + r.gstTotal;
    r.balance = i % 4 ? 0.0 : 250.5;
    static const char *const kinds[] = {"sale", "sale", "purchase", "salereturn", "purchasereturn", "creditnote"};
    r.voucherType = QString::fromLatin1(kinds[i % 6]);
    return r;
}

// The texts a sale report card paints, in one line: the party, the kind's badge, the amount,
// the taxable and GST pills and the drill-down pill, what is left to pay, the bill number, date
// and time (about 90 letters). A plain list showing this line draws what the card draws.
inline QString saleCardText(const SaleReportItem &r)
{
    QStringList parts{r.customerName};
    const QString badge = SaleReportRowDelegate::kindBadge(r);
    if (!badge.isEmpty())
        parts << badge;
    parts << QStringLiteral("Amount  ") + AppFormatters::currency(r.amount)
          << QStringLiteral("Taxable ") + AppFormatters::currency(r.taxable)
          << QStringLiteral("GST ") + AppFormatters::currency(r.gstTotal) << QStringLiteral("GST Drilldown");
    if (r.balance > 0)
        parts << QStringLiteral("Voucher Due  ") + AppFormatters::currency(r.balance);
    parts << r.billNo << ReportText::shortDate(r.date) << ReportText::time(r.date);
    return parts.join(QStringLiteral("  "));
}

// An item profit line of bill S-(i/3+1), dated over `days` days from `firstDay`. Every bill has a
// party of its own and every line an item and rates of its own, in whole paise, as in real books.
inline ItemProfitLossItem profitLine(int i, const QDate &firstDay, int days)
{
    ItemProfitLossItem r;
    r.date = DateTime(QDateTime(firstDay.addDays(i % days), QTime(11, 0)));
    r.billNo = QStringLiteral("S-%1").arg(i / 3 + 1);
    r.partyName = QStringLiteral("Party %1").arg(i / 3 + 1);
    r.itemName = QStringLiteral("Item %1 Premium Pack").arg(i);
    r.qty = 1 + i % 5;
    const qint64 salePaise = 12000 + i;
    r.saleRate = double(salePaise) / 100;
    r.costRate = double(salePaise * 4 / 5) / 100;
    r.finalSale = double(r.qty * salePaise) / 100;
    r.finalCost = double(r.qty * (salePaise * 4 / 5)) / 100;
    r.profitLoss = double(r.qty * (salePaise - salePaise * 4 / 5)) / 100;
    r.profitPercent = r.profitLoss / r.finalSale * 100;
    return r;
}

// A cash book row of the given types in turn, dated over `days` days from `firstDay`, with a
// party and an amount of its own.
inline CashBankBookRow cashBookRow(qint64 id, const QStringList &types, const QDate &firstDay, int days)
{
    CashBankBookRow r;
    r.rowId = id;
    r.sourceType = QStringLiteral("cash");
    r.date = DateTime(QDateTime(firstDay.addDays(id % days), QTime(10, 30)));
    r.accountName = QStringLiteral("Cash in Hand");
    r.transactionType = types[int(id % types.size())];
    r.title = QStringLiteral("Ravi Kumar %1").arg(id);
    r.partyName = r.title;
    r.referenceNo = QStringLiteral("RV-%1").arg(id);
    r.mode = QStringLiteral("Cash");
    r.narration = QStringLiteral("Counter sale, bill S-%1").arg(id);
    r.amountIn = 100 + double(id) / 100;
    r.netAmount = r.amountIn;
    r.runningBalance = 50000 + id;
    return r;
}

// The sale report's export input: vouchers of the given number of item lines spread over the
// days of from..to, with a quote, a comma and an ampersand in every party's name (the CSV must
// quote them) and every tenth voucher a credit note.
inline SaleReportSnapshot saleSnapshot(int vouchers, int lines, const QDate &from, const QDate &to)
{
    SaleReportSnapshot s;
    s.from = from;
    s.to = to;
    s.totalCount = vouchers;
    s.companyName = QStringLiteral("Shree Balaji Stores");
    s.companyGst = QStringLiteral("29ABCDE1234F1Z5");
    s.branchName = QStringLiteral("Main Branch");
    s.branchPhone = QStringLiteral("080 2345 6789");
    s.now = QDateTime(to, QTime(18, 30));
    const qint64 days = std::max<qint64>(1, from.daysTo(to) + 1);
    s.rows.reserve(vouchers);
    for (int v = 0; v < vouchers; ++v) {
        SaleReportItem r;
        r.saleId = v;
        r.billNo = QStringLiteral("S-%1").arg(1000 + v);
        r.date = DateTime(QDateTime(from.addDays(v % days), QTime(10, v % 60)));
        r.customerName = QStringLiteral("Rao, \"Anand\" & Sons %1").arg(v);
        r.customerPhone = QStringLiteral("98450%1").arg(10000 + v % 90000);
        r.customerAddress = QStringLiteral("12 MG Road, Bengaluru");
        r.customerGst = QStringLiteral("29AAACR5055K1Z5");
        r.voucherType = v % 10 == 0 ? QStringLiteral("creditnote") : QStringLiteral("sale");
        // Every line a rate of its own, in whole paise, and its tax rounded to the paisa.
        qint64 taxable = 0, half = 0;
        for (int l = 0; l < lines; ++l) {
            const qint64 rate = 5000 + qint64(v) * lines + l;
            const qint64 lineTaxable = 2 * rate;
            const qint64 lineHalf = (lineTaxable * 9 + 50) / 100;
            SaleReportLineItem i;
            i.productName = QStringLiteral("Tea 250g, pack %1").arg(l);
            i.hsn = QStringLiteral("0902");
            i.unit = QStringLiteral("PCS");
            i.quantity = 2;
            i.rate = double(rate) / 100;
            i.taxable = double(lineTaxable) / 100;
            i.gstRate = 18;
            i.cgstRate = i.sgstRate = 9;
            i.cgstAmount = i.sgstAmount = double(lineHalf) / 100;
            i.total = double(lineTaxable + 2 * lineHalf) / 100;
            r.items << i;
            taxable += lineTaxable;
            half += lineHalf;
        }
        r.taxable = double(taxable) / 100;
        r.cgstAmount = r.sgstAmount = double(half) / 100;
        r.gstTotal = double(2 * half) / 100;
        r.amount = double(taxable + 2 * half) / 100;
        r.balance = v % 3 == 0 ? double(half) / 100 : 0;
        s.rows << r;
        s.totalTaxable += r.taxable;
        s.totalGst += r.gstTotal;
        s.totalSale += r.amount;
    }
    return s;
}

// The cells of the sale report's PDFs for the plain baseline. The summary: one row of 12 cells a
// voucher. The GST report: what it prints of each voucher, drawn as rows of the plain table: the
// band's two lines (bill, date, party and the three totals; phone, address and GSTIN), the item
// table's header, one row of 13 cells an item line, and the sub-total row.
inline QList<QStringList> saleCells(const SaleReportSnapshot &s, bool gst)
{
    using RT = ReportText;
    QList<QStringList> out;
    out.reserve(s.rows.size() * (gst ? 5 : 1));
    static const QStringList header{"#",       "Product", "HSN",  "Unit", "Qty",  "Rate", "Disc%",
                                    "Taxable", "GST%",    "CGST", "SGST", "IGST", "Total"};
    for (const SaleReportItem &r : s.rows) {
        if (!gst) {
            out << QStringList{QString::number(r.saleId),
                               r.billNo,
                               RT::shortDate(r.date),
                               r.customerName,
                               r.customerPhone,
                               r.customerAddress,
                               r.customerGst,
                               r.voucherType,
                               RT::fixed2(r.amount),
                               RT::fixed2(r.gstTotal),
                               RT::fixed2(r.amount - r.balance),
                               RT::fixed2(r.balance)};
            continue;
        }
        // The band: the party's kind of voucher as its badge, amounts in rupees, and of phone,
        // address and GSTIN those the voucher has.
        const QString badge = r.isCreditNote() ? QStringLiteral("CR NOTE")
            : r.isSaleReturn()                 ? QStringLiteral("RETURN")
                                               : QString();
        out << QStringList{"Bill No: " + r.billNo,
                           "Date: " + RT::shortDate(r.date),
                           "Party: " + r.customerName,
                           badge,
                           "Taxable: ₹" + RT::fixed2(r.taxable),
                           "GST: ₹" + RT::fixed2(r.gstTotal),
                           "Total: ₹" + RT::fixed2(r.amount)};
        QStringList second;
        for (const auto &[caption, value] : {std::pair{"Ph: ", r.customerPhone}, std::pair{"Addr: ", r.customerAddress},
                                             std::pair{"GSTIN: ", r.customerGst}}) {
            if (!value.isEmpty())
                second << QString::fromUtf8(caption) + value;
        }
        out << second;
        out << header;
        // An item line as the table prints it: a split tax as its rate and amount, none as "-".
        const auto split = [](double rate, double amount) {
            return amount > 0 ? RT::fixed2(rate) + QStringLiteral("% ") + RT::fixed2(amount) : QStringLiteral("-");
        };
        int number = 0;
        for (const SaleReportLineItem &l : r.items)
            out << QStringList{QString::number(++number),
                               l.productName,
                               l.hsn.isEmpty() ? QStringLiteral("-") : l.hsn,
                               l.unit,
                               RT::fixed2(l.quantity),
                               RT::fixed2(l.rate),
                               RT::percent(l.discountPercent),
                               RT::fixed2(l.taxable),
                               RT::percent(l.gstRate),
                               split(l.cgstRate, l.cgstAmount),
                               split(l.sgstRate, l.sgstAmount),
                               split(l.igstRate, l.igstAmount),
                               RT::fixed2(l.total)};
        out << QStringList{QString(),
                           "Sub-total",
                           QString(),
                           QString(),
                           QString(),
                           QString(),
                           QString(),
                           RT::fixed2(r.taxable),
                           QString(),
                           RT::fixed2(r.cgstAmount),
                           RT::fixed2(r.sgstAmount),
                           RT::fixed2(r.igstAmount),
                           RT::fixed2(r.amount)};
    }
    return out;
}

// What the sale report's PDFs print at the top of every page, as plainTablePdf's heading: the
// company's banner, the title with the period, and the four totals with their labels.
inline QStringList saleHeading(const SaleReportSnapshot &s, const QString &title, const QStringList &metrics)
{
    QStringList out{s.companyName, s.branchName};
    if (!s.branchPhone.isEmpty())
        out << QStringLiteral("Ph: ") + s.branchPhone;
    if (!s.companyGst.isEmpty())
        out << QStringLiteral("GSTIN: ") + s.companyGst;
    out << title + QStringLiteral("    Period: ") + SaleReportDocuments::periodText(s.from, s.to);
    out << metrics.join(QStringLiteral("    "));
    return out;
}

// The GST PDF's heading: its title and the server's totals for the whole report.
inline QStringList gstHeading(const SaleReportSnapshot &s)
{
    return saleHeading(s, QStringLiteral("GST SALE TAXATION REPORT"),
                       {QStringLiteral("No. of Bills ") + QString::number(s.totalCount),
                        QStringLiteral("Total Taxable ") + ReportText::fixed2(s.totalTaxable),
                        QStringLiteral("Total GST ") + ReportText::fixed2(s.totalGst),
                        QStringLiteral("Grand Total ") + ReportText::fixed2(s.totalSale)});
}

// The pages of a PDF, as Qt PDF reads them.
inline int pdfPages(const QByteArray &pdf)
{
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buffer);
    return doc.pageCount();
}

// The process's peak resident memory in MB, as getrusage gives it.
inline double maxRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The process's peak resident memory in MB, as /proc/self/status gives it (VmHWM); 0 elsewhere.
inline double peakMemoryMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// A search field's keystrokes, a letter typed and erased in turn, each with its events handled
// and the window repainted before the step ends; the wall time of each step is the manual time.
// The first keystrokes in a shown window lay out and cache what every later one reuses, so an
// even number of them is typed before the clock starts (the field ends as it began) and the runs
// a figure is compared with start as warm as it does.
inline void keystrokeSteps(benchmark::State &state, QWidget *field, QWidget *window, int warmUp = 20)
{
    bool type = true;
    const auto stroke = [&] {
        QTest::keyClick(field, type ? Qt::Key_A : Qt::Key_Backspace);
        QCoreApplication::processEvents();
        window->repaint();
        type = !type;
    };
    for (int i = 0; i < warmUp + warmUp % 2; ++i)
        stroke();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        stroke();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

// One screen of a list down per step, back to the top at the end; repainted before the step
// ends. Counters: the rows, the 95th percentile of a step's wall time and the peak memory.
inline void scrollSteps(benchmark::State &state, QAbstractItemView *view)
{
    QScrollBar *bar = view->verticalScrollBar();
    const int step = view->viewport()->height();
    bar->setValue(0);
    std::vector<qint64> steps;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        const int next = bar->value() + step;
        bar->setValue(next > bar->maximum() ? 0 : next);
        view->viewport()->repaint();
        steps.push_back(clock.nsecsElapsed());
    }
    state.counters["rows"] = view->model()->rowCount();
    if (!steps.empty()) {
        const auto p95 = steps.begin() + std::ptrdiff_t(steps.size() * 95 / 100);
        std::nth_element(steps.begin(), p95, steps.end());
        state.counters["p95_ms"] = double(*p95) / 1e6;
    }
    state.counters["peak_MB"] = peakMemoryMb();
}

// Two lists scrolled side by side: blocks of `steps` screen steps on each (each step repainted),
// the list that goes first taking turns, each block timed on this thread's processor clock and on
// the wall clock. On a shared machine the median of the pairs' ratios (view / baseline) is steadier
// than the ratio of two runs made seconds apart, which a burst of other work can land on one side.
struct PairRatios
{
    double cpu = 0;
    double wall = 0;
    int pairs = 0;
};
inline PairRatios scrollPairs(QAbstractItemView *view, QAbstractItemView *baseline, int pairs, int steps)
{
    const auto block = [steps](QAbstractItemView *v, double *cpu, double *wall) {
        QScrollBar *bar = v->verticalScrollBar();
        const int step = v->viewport()->height();
        QElapsedTimer clock;
        clock.start();
        const double start = threadCpuSeconds();
        for (int i = 0; i < steps; ++i) {
            const int next = bar->value() + step;
            bar->setValue(next > bar->maximum() ? 0 : next);
            v->viewport()->repaint();
        }
        *cpu = threadCpuSeconds() - start;
        *wall = double(clock.nsecsElapsed()) / 1e9;
    };
    std::vector<double> cpuRatios;
    std::vector<double> wallRatios;
    for (int p = 0; p < pairs; ++p) {
        double cpu[2] = {};
        double wall[2] = {};
        for (int turn = 0; turn < 2; ++turn) {
            const int side = (p % 2 == 0) ? turn : 1 - turn; // 0: the view, 1: the baseline
            block(side == 0 ? view : baseline, &cpu[side], &wall[side]);
        }
        cpuRatios.push_back(cpu[0] / cpu[1]);
        wallRatios.push_back(wall[0] / wall[1]);
    }
    const auto median = [](std::vector<double> &v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    return {median(cpuRatios), median(wallRatios), pairs};
}

// The texts a list's delegate paints for a row, in the order it paints them, joined by two
// blanks: the line a plain baseline of that list shows, so that it draws what the cards draw.
// The row is painted on a device that keeps the text of each text item and draws nothing.
inline QString paintedText(QAbstractItemView *view, int row)
{
    class Engine : public QPaintEngine
    {
    public:
        Engine()
            : QPaintEngine(QPaintEngine::AllFeatures)
        {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawTextItem(const QPointF &, const QTextItem &item) override
        {
            if (!item.text().isEmpty())
                texts << item.text();
        }
        Type type() const override { return QPaintEngine::User; }
        QStringList texts;
    };
    class Device : public QPaintDevice
    {
    public:
        QPaintEngine *paintEngine() const override { return &engine; }
        int metric(PaintDeviceMetric m) const override
        {
            switch (m) {
            case PdmWidth:
            case PdmHeight:
                return 4000;
            case PdmWidthMM:
            case PdmHeightMM:
                return 1058;
            case PdmDepth:
                return 32;
            case PdmNumColors:
                return INT_MAX;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return int(QPaintDevice::devicePixelRatioFScale());
            default:
                return 96; // the dots per inch
            }
        }
        mutable Engine engine;
    };
    const QModelIndex index = view->model()->index(row, 0);
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.widget = view;
    option.font = view->font();
    option.state |= QStyle::State_Enabled;
    option.rect = QRect(0, 0, view->viewport()->width(), view->sizeHintForRow(row));
    Device device;
    {
        QPainter painter(&device);
        painter.setFont(view->font());
        view->itemDelegate()->paint(&painter, option, index);
    }
    return device.engine.texts.join(QStringLiteral("  "));
}

// The fair baseline of a list of painted cards: Qt's own list view showing the same rows as one
// line of text each, at the cards' mean row height and with the same viewport, so that a step
// paints as many rows on both sides. Uniform sizes, as anyone would set for equal rows.
class PlainRowList
{
public:
    PlainRowList(const QStringList &texts, int rowHeight, const QSize &viewport)
        : m_model(texts),
          m_delegate(rowHeight)
    {
        m_view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        m_view.setUniformItemSizes(true);
        m_view.setItemDelegate(&m_delegate);
        m_view.setModel(&m_model);
        m_view.setFrameShape(QFrame::NoFrame);
        m_view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_view.show();
        for (int round = 0; round < 2; ++round) { // the frame's share is known once it is laid out
            m_view.resize(viewport + (m_view.size() - m_view.viewport()->size()));
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
        }
        check(m_view.viewport()->size() == viewport && (texts.isEmpty() || m_view.sizeHintForRow(0) == rowHeight),
              "the plain list has the cards' viewport and row height (" + std::to_string(m_view.viewport()->width())
                  + "x" + std::to_string(m_view.viewport()->height()) + " against " + std::to_string(viewport.width())
                  + "x" + std::to_string(viewport.height()) + ", rows " + std::to_string(m_view.sizeHintForRow(0))
                  + " against " + std::to_string(rowHeight) + ")");
    }
    QListView *view() { return &m_view; }
    QStringListModel *model() { return &m_model; }

    // The mean height of the first rows of a list of cards (all of them up to a few hundred).
    static int meanRowHeight(const QAbstractItemView *cards)
    {
        const int rows = std::min(cards->model()->rowCount(), 600);
        qint64 total = 0;
        for (int i = 0; i < rows; ++i)
            total += cards->sizeHintForRow(i);
        return rows > 0 ? int((total + rows / 2) / rows) : 20;
    }

private:
    class Rows : public QStyledItemDelegate
    {
    public:
        explicit Rows(int height)
            : m_height(height)
        {}
        QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
        {
            return {QStyledItemDelegate::sizeHint(option, index).width(), m_height};
        }

    private:
        int m_height;
    };
    QStringListModel m_model;
    Rows m_delegate;
    QListView m_view;
};

// Runs the registered benches (command-line flags as usual) and prints the ratios and the
// breakdowns at the end.
inline int runBenchmarks(int argc, char **argv, std::vector<Ratio> ratios = {}, std::vector<Breakdown> breakdowns = {})
{
#ifdef __GLIBC__
    // Freed memory stays with the process for every bench and its baseline alike, as the client
    // keeps it once it builds a document. With glibc's defaults whichever side happens to run with
    // a small heap gives its pages back after each document and faults them in again, so a part
    // could cost more than the whole it belongs to.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TOP_PAD, 16 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter(std::move(ratios), std::move(breakdowns));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace benchsupport
