/*
 * Builds the sale report's two PDFs (the GST sale taxation report and the sale summary) and a CSV
 * of each, all from one SaleReportSnapshot held in m_s. Both PDFs start from reportDocument, which
 * fixes an A4 landscape page whose header shows the company, the period and the server's totals
 * for the whole report, and whose footer shows when it was generated. The GST PDF adds one band
 * and item table per voucher. The summary PDF adds one table with a row per voucher and its total
 * rows. Totals that the file itself adds up are summed in Money, not in doubles, and cover only
 * the vouchers in the snapshot. Each CSV is written by a writer method that takes an output form,
 * so the text and UTF-8 versions share one layout.
 */
#include "features/sale_report/sale_report_documents.h"

#include "core/theme/app_theme.h"
#include "core/theme/readable_colours.h"
#include "core/base/money.h"
#include "core/pdf/pdf_layout.h"
#include "core/reports/report_columns.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_text.h"
#include "core/utils/csv_writer.h"

#include <algorithm>

using namespace pdf;

namespace {

// Every text style in this file is made here: ink and not bold unless the caller says otherwise.
TextStyle ts(double size, const QColor &color = AppColors::color(AppColors::ink), bool bold = false)
{
    return TextStyle().sized(size).colored(color).bolded(bold);
}

// Both overloads print through ReportText::fixed2, so a double and a Money read alike; the Money
// one goes through its rupee value.
QString f2(double value)
{
    return ReportText::fixed2(value);
}
QString f2(Money value)
{
    return ReportText::fixed2(value.rupees());
}
// Turns a stored rupee figure into Money, so that the sums below are added in Money rather than as
// doubles.
Money m(double rupees)
{
    return Money::fromRupees(rupees);
}
// The rupee sign joined to the two-place figure, as the voucher bands show it.
QString rupees(double value)
{
    return QStringLiteral("₹") + f2(value);
}

// A caption and its value in one paragraph, so a reader of the PDF's text finds them together.
Block labelled(const QString &caption, const QString &value, double size,
               const QColor &valueColor = AppColors::color(AppColors::ink), bool bold = false)
{
    return richText(
        {Span{caption, ts(size, AppColors::color(AppColors::mutedInk))}, Span{value, ts(size, valueColor, bold)}});
}

// An empty block held at a set width, used as the space between the items of a row.
RowItem gap(double width)
{
    return fixed(spacer(0), width);
}

// The page header of both PDFs: the company banner, the title strip with the period, and the
// server's totals for the whole report in boxes of equal width.
Block pageHeader(const SaleReportSnapshot &s, const QString &title, const QList<ReportPdf::Metric> &metrics)
{
    const QColor light = AppColors::color(AppColors::accentSoft);
    ReportPdf::Band band;
    band.companyName = s.companyName;
    // The branch name is always added, even when empty; the phone and GSTIN lines are added only
    // when they have text.
    band.lines << ReportPdf::BandLine(s.branchName, ts(9, light));
    if (!s.branchPhone.isEmpty())
        band.lines << ReportPdf::BandLine(QStringLiteral("Ph: ") + s.branchPhone, ts(8, light));
    if (!s.companyGst.isEmpty())
        band.lines << ReportPdf::BandLine(QStringLiteral("GSTIN: ") + s.companyGst, ts(8, light));
    band.fill = AppColors::color(AppColors::accent);
    band.radius = 0;
    band.padding = Insets::symmetric(14, 10);
    band.nameStyle = ts(14, AppColors::color(AppColors::accentInk), true);
    band.lineGap = 2;

    ReportPdf::TitleStrip strip;
    strip.title = title;
    // The header's period uses periodText (an en dash between the dates); the CSVs use periodLine
    // with " to ".
    strip.trailing = QStringLiteral("Period: ") + SaleReportDocuments::periodText(s.from, s.to);
    strip.fill = AppColors::color(AppColors::fieldFill);
    strip.titleStyle = ts(10, AppColors::color(AppColors::accent), true);
    strip.trailingStyle = ts(8, AppColors::color(AppColors::mutedInk));

    ReportPdf::MetricStyle boxes;
    boxes.borderColor = AppColors::color(AppColors::border);
    boxes.borderWidth = 1;
    boxes.radius = 4;
    boxes.padding = Insets::symmetric(8, 6);
    boxes.labelStyle = ts(7, AppColors::color(AppColors::mutedInk));
    boxes.valueStyle = TextStyle().sized(9).bolded();
    boxes.gap = 2;
    boxes.spacing = 6;

    // Top to bottom: the company band, the title strip, a 6 pt space, then the metric boxes.
    return column(
        {ReportPdf::companyBand(band), ReportPdf::titleStrip(strip), spacer(6), ReportPdf::metricRow(metrics, boxes)});
}

// The header block is made once and captured by value. The callback ignores both page numbers, so
// every page repeats the same header.
PdfDocument reportDocument(const SaleReportSnapshot &s, const QString &title, const QList<ReportPdf::Metric> &metrics)
{
    PdfDocument doc(PageFormat::a4().landscape().withMargins(Insets{20, 20, 20, 28}));
    doc.setTitle(title);
    const Block header = pageHeader(s, title, metrics);
    doc.setPageHeader([header](int, int) { return header; }, 8);
    doc.setPageFooter(ReportPdf::pageFooter(ReportPdf::generatedText(s.now),
                                            ts(7, AppColors::color(AppColors::mutedInk))),
                      8);
    return doc;
}

// --- GST sale taxation PDF ---

Block badge(const QString &text, const QColor &fill)
{
    // A small filled tag in 6 pt bold text, for the CR NOTE and RETURN marks beside the party.
    BoxStyle style;
    style.fill = fill;
    style.padding = Insets::symmetric(4, 1);
    style.radius = 2;
    return box(pdf::text(text, ts(6, AppColors::color(AppColors::accentInk), true)), style);
}

// A credit note is tested before a sale return, so a voucher for which both hold takes the
// credit-note fill; every other voucher takes the faint accent fill.
QColor bandFill(const SaleReportItem &r)
{
    if (r.isCreditNote())
        return AppColors::color(AppColors::dangerSoft);
    if (r.isSaleReturn())
        return AppColors::color(AppColors::highlightSoft);
    return AppColors::color(AppColors::accentFaint);
}

Block voucherBand(const SaleReportItem &r)
{
    // The party's name, then at most one badge, tested in the same order as bandFill. The flex
    // spacer at the end takes the spare width, so the name and badge stay at the left.
    QList<RowItem> party{
        fit(labelled(QStringLiteral("Party: "), r.customerName, 8, AppColors::color(AppColors::ink), true))};
    if (r.isCreditNote())
        party << gap(8) << fit(badge(QStringLiteral("CR NOTE"), AppColors::color(AppColors::danger)));
    else if (r.isSaleReturn())
        party << gap(8) << fit(badge(QStringLiteral("RETURN"), AppColors::color(AppColors::highlightInk)));
    party << flex(spacer(0));

    // The left side (bill number, date, party) is the flexible part; the right side's three
    // figures keep their fitted width and sit at the band's right edge.
    const Block left =
        row({fit(labelled(QStringLiteral("Bill No: "), r.billNo, 8, AppColors::color(AppColors::ink), true)), gap(16),
             fit(labelled(QStringLiteral("Date: "), ReportText::shortDate(r.date), 8)), gap(16),
             flex(row(party, 0, Qt::AlignVCenter))},
            0, Qt::AlignVCenter);
    const Block right =
        row({fit(labelled(QStringLiteral("Taxable: "), rupees(r.taxable), 8, AppColors::color(AppColors::ink), true)),
             gap(12),
             fit(labelled(QStringLiteral("GST: "), rupees(r.gstTotal), 8, AppColors::color(AppColors::accent), true)),
             gap(12),
             fit(labelled(QStringLiteral("Total: "), rupees(r.amount), 8, AppColors::color(AppColors::ink), true))},
            0, Qt::AlignVCenter);
    QList<Block> lines{row({flex(left), fit(right)}, 12, Qt::AlignVCenter)};

    // Phone, address and GSTIN flow as one paragraph, so a long address wraps instead of running off.
    QList<Span> second;
    const QString blank = QStringLiteral("\u2003\u2003"); // two em spaces: 14 pt at 7 pt
    // Empty fields are skipped, and the gap goes only between fields that are shown. For example,
    // with no phone, an address "X" and a GSTIN "Y", the line reads "Addr: X", a gap, then "GSTIN:
    // Y", with no gap at its start.
    auto add = [&](const QString &caption, const QString &value) {
        if (value.isEmpty())
            return;
        if (!second.isEmpty())
            second << Span{blank, ts(7, AppColors::color(AppColors::mutedInk))};
        second << Span{caption, ts(7, AppColors::color(AppColors::mutedInk))} << Span{value, ts(7)};
    };
    add(QStringLiteral("Ph: "), r.customerPhone);
    add(QStringLiteral("Addr: "), r.customerAddress);
    add(QStringLiteral("GSTIN: "), r.customerGst);
    // The second line and the space above it are added only when at least one of the three fields
    // has text.
    if (!second.isEmpty())
        lines << spacer(3) << richText(second);

    BoxStyle style;
    style.fill = bandFill(r);
    style.padding = Insets::symmetric(8, 5);
    return box(column(lines), style);
}

// The grid both report tables share: thin ruled lines, striped rows, top-aligned cells, words kept
// whole, and text no smaller than the report minimum. The header is not repeated when a table runs
// onto another page.
TableStyle ruledTable()
{
    TableStyle t;
    t.gridWidth = 0.4;
    t.gridColor = AppColors::color(AppColors::border);
    t.cellPadding = Insets::all(3);
    t.cellVerticalAlign = Qt::AlignTop;
    t.stripeFill = AppColors::color(AppColors::fieldFill);
    t.repeatHeader = false;
    t.minimumTextSize = ReportTableLook::kMinimumTextSize;
    t.wholeWords = true;
    return t;
}

// A header cell in bold accent-ink text, centred unless told otherwise.
Cell hCell(const QString &text, double size, Qt::Alignment align = Qt::AlignHCenter)
{
    return cell(text, ts(size, AppColors::color(AppColors::accentInk), true).aligned(align));
}

// A data cell: left-aligned text, or right-aligned when right is set, as the figure columns ask.
Cell dCell(const QString &text, double size, bool right = false, const QColor &color = AppColors::color(AppColors::ink),
           bool bold = false)
{
    return cell(text, ts(size, color, bold).aligned(right ? Qt::AlignRight : Qt::AlignLeft));
}

// The rate above the amount in one cell, e.g. a rate of 9 and an amount of 45 give "9.00%" over
// "45.00".
QString splitCell(double rate, double amount)
{
    return f2(rate) + QStringLiteral("%\n") + f2(amount);
}

Block itemTable(const SaleReportItem &r)
{
    // The text columns wrap between their words; the figures and HSN codes stand whole on their lines.
    static const QList<std::pair<const char *, TableColumn>>
        columns{{"#", TableColumn::fitting(0.4)},     {"Product", TableColumn::relative(2.8)},
                {"HSN", TableColumn::relative(1.0)},  {"Unit", TableColumn::relative(0.6)},
                {"Qty", TableColumn::fitting(0.6)},   {"Rate", TableColumn::fitting(1.0)},
                {"Disc%", TableColumn::fitting(0.6)}, {"Taxable", TableColumn::fitting(1.1)},
                {"GST%", TableColumn::fitting(0.6)},  {"CGST", TableColumn::fitting(1.0)},
                {"SGST", TableColumn::fitting(1.0)},  {"IGST", TableColumn::fitting(1.0)},
                {"Total", TableColumn::fitting(1.1)}};
    // The widths and header cells are built in the same pass over the thirteen columns. Only the
    // HSN column is made keptWhole.
    QList<TableColumn> widths;
    QList<Cell> header;
    for (const auto &[name, width] : columns) {
        widths << (qstrcmp(name, "HSN") == 0 ? width.keptWhole() : width);
        header << hCell(QString::fromLatin1(name), 7);
    }
    TableStyle style = ruledTable();
    style.headerFill = AppColors::color(AppColors::accent);

    QList<TableRow> rows;
    rows.reserve(r.items.size() + 1);
    Money taxable, cgst, sgst, igst, total;
    int number = 0;
    for (const SaleReportLineItem &l : r.items) {
        // Whether a line is split is decided from its CGST amount alone: SGST is shown with CGST,
        // or both are "-". IGST is shown only when its own amount is above zero.
        const bool split = l.cgstAmount > 0;
        rows << TableRow({dCell(QString::number(++number), 7, true), dCell(l.productName, 7),
                          dCell(l.hsn.isEmpty() ? QStringLiteral("-") : l.hsn, 7), dCell(l.unit, 7),
                          dCell(f2(l.quantity), 7, true), dCell(f2(l.rate), 7, true),
                          dCell(ReportText::percent(l.discountPercent), 7, true), dCell(f2(l.taxable), 7, true),
                          dCell(ReportText::percent(l.gstRate), 7, true),
                          dCell(split ? splitCell(l.cgstRate, l.cgstAmount) : QStringLiteral("-"), 7, true),
                          dCell(split ? splitCell(l.sgstRate, l.sgstAmount) : QStringLiteral("-"), 7, true),
                          dCell(l.igstAmount > 0 ? splitCell(l.igstRate, l.igstAmount) : QStringLiteral("-"), 7, true),
                          dCell(f2(l.total), 7, true, AppColors::color(AppColors::ink), true)});
        // The sub-total adds up the lines as listed, not the voucher's own taxable and total
        // figures in its band above.
        taxable += m(l.taxable);
        cgst += m(l.cgstAmount);
        sgst += m(l.sgstAmount);
        igst += m(l.igstAmount);
        total += m(l.total);
    }
    const QString none;
    // Thirteen cells, matching the header: blanks fill the columns that have no sum (#, HSN, Unit,
    // Qty, Rate, Disc%, GST%).
    rows << TableRow({dCell(none, 7),
                      dCell(QStringLiteral("Sub-total"), 7, false, AppColors::color(AppColors::ink), true),
                      dCell(none, 7), dCell(none, 7), dCell(none, 7), dCell(none, 7), dCell(none, 7),
                      dCell(f2(taxable), 7, true, AppColors::color(AppColors::ink), true), dCell(none, 7),
                      dCell(f2(cgst), 7, true, AppColors::color(AppColors::ink), true),
                      dCell(f2(sgst), 7, true, AppColors::color(AppColors::ink), true),
                      dCell(f2(igst), 7, true, AppColors::color(AppColors::ink), true),
                      dCell(f2(total), 7, true, AppColors::color(AppColors::accent), true)},
                     AppColors::color(AppColors::fieldFill));
    return table(widths, {TableRow(header)}, rows, style);
}

// The totals here add up only the vouchers in the snapshot, whereas the page header shows the
// server's totals for the whole report. The note below tells the reader so when there are more
// vouchers.
Block grandTotals(const SaleReportSnapshot &s)
{
    Money taxable, cgst, sgst, igst, gst, amount;
    for (const SaleReportItem &r : s.rows) {
        taxable += m(r.taxable);
        cgst += m(r.cgstAmount);
        sgst += m(r.sgstAmount);
        igst += m(r.igstAmount);
        gst += m(r.gstTotal);
        amount += m(r.amount);
    }
    // A plain table with no ruled lines: only the header fill and one value row.
    TableStyle style;
    style.gridWidth = 0;
    style.horizontalLines = false;
    style.verticalLines = false;
    style.cellPadding = Insets::all(3);
    style.headerFill = AppColors::color(AppColors::accent);
    style.repeatHeader = false;
    style.minimumTextSize = ReportTableLook::kMinimumTextSize;
    style.wholeWords = true;
    QList<Cell> header;
    for (const char *name : {"Taxable", "CGST", "SGST", "IGST", "Total GST", "Grand Total"})
        header << hCell(QString::fromLatin1(name), 7);
    const QList<Cell> values{dCell(f2(taxable), 7, true, AppColors::color(AppColors::ink), true),
                             dCell(f2(cgst), 7, true, AppColors::color(AppColors::ink), true),
                             dCell(f2(sgst), 7, true, AppColors::color(AppColors::ink), true),
                             dCell(f2(igst), 7, true, AppColors::color(AppColors::ink), true),
                             dCell(f2(gst), 7, true, AppColors::color(AppColors::accent), true),
                             dCell(f2(amount), 7, true, AppColors::color(AppColors::accent), true)};
    // Six columns of equal fitting weight, one per total.
    const QList<TableColumn> widths(6, TableColumn::fitting(1));

    // How many vouchers this PDF holds, which can be fewer than totalCount when hasMore is set.
    const qsizetype shown = s.rows.size();
    QList<Block> parts{text(QStringLiteral("GRAND TOTALS (%1 bills shown)").arg(shown),
                            ts(9, AppColors::color(AppColors::accent), true)),
                       spacer(6),
                       table(widths, {TableRow(header)}, {TableRow(values, AppColors::color(AppColors::fieldFill))},
                             style)};
    if (s.hasMore) {
        parts << spacer(6)
              << text(QStringLiteral("* PDF shows %1 of %2 bills (current page). Header summary reflects all %2 bills.")
                          .arg(shown)
                          .arg(s.totalCount),
                      ts(7, AppColors::color(AppColors::mutedInk)));
    }
    BoxStyle frame;
    frame.borderColor = AppColors::color(AppColors::border);
    frame.borderWidth = 1;
    frame.radius = 4;
    frame.padding = Insets::all(10);
    return box(column(parts), frame);
}

// The CSV's date form for a DateTime, through its underlying value.
QString slashDate(const DateTime &date)
{
    return ReportText::slashDate(date.value());
}

// The CSV header's period, e.g. the two slash dates with " to " between them.
QString periodLine(const QDate &from, const QDate &to)
{
    return ReportText::slashDate(from) + QStringLiteral(" to ") + ReportText::slashDate(to);
}

// What was paid of a voucher, to the paisa as its amount and balance read.
double paidOf(const SaleReportItem &r)
{
    // For example, an amount of 1180.00 with a balance of 180.00 gives 1000.00; a balance larger
    // than the amount gives a negative paid figure.
    return (m(r.amount) - m(r.balance)).rupees();
}
bool isDue(const SaleReportItem &r)
{
    // A voucher is due only when its balance is above zero; a zero or negative balance is shown as
    // settled.
    return m(r.balance).sign() > 0;
}

// The four sums of the summary's columns over some vouchers.
struct SummarySums
{
    Money amount, gst, paid, balance;
    void add(const SaleReportItem &r)
    {
        // Paid is made as paidOf makes it, so a total's Paid column equals the sum of the rows
        // above it.
        amount += m(r.amount);
        gst += m(r.gstTotal);
        paid += m(r.amount) - m(r.balance);
        balance += m(r.balance);
    }
};

// The summary's totals. Vouchers of one side add up to one TOTAL; a list that mixes sales,
// sale returns, purchases and purchase returns ("All Vouchers") is totalled kind by kind, since a
// sum of sales and purchases means nothing, with net sales (sales less sale returns) beside them.
// A credit note carries its own sign and counts with the sales.
struct SummaryTotals
{
    // KindCount is not a kind; it sizes the arrays below.
    enum Kind { Sales, SaleReturns, Purchases, PurchaseReturns, KindCount };
    SummarySums all;
    SummarySums kinds[KindCount];
    bool present[KindCount] = {};

    static Kind kindOf(const SaleReportItem &r)
    {
        // Purchase returns are tested first, then purchases, then sale returns; anything else
        // falls to Sales, including a credit note.
        if (r.isPurchaseReturn())
            return PurchaseReturns;
        if (r.isPurchase())
            return Purchases;
        if (r.isSaleReturn())
            return SaleReturns;
        return Sales;
    }
    static QString label(int kind)
    {
        // The labels are in the enum's order, indexed by kind.
        static const char *const labels[KindCount] = {"Sales", "Sale Returns", "Purchases", "Purchase Returns"};
        return QString::fromLatin1(labels[kind]);
    }

    explicit SummaryTotals(const QList<SaleReportItem> &rows)
    {
        // Each voucher is added both to the grand sums and to its kind's sums, and its kind is
        // marked as present.
        for (const SaleReportItem &r : rows) {
            const Kind k = kindOf(r);
            all.add(r);
            kinds[k].add(r);
            present[k] = true;
        }
    }
    // Mixed means more than one kind appears. A list of sales and credit notes alone is one kind,
    // Sales, so it gets a single TOTAL.
    bool mixed() const { return std::count(std::begin(present), std::end(present), true) > 1; }
    // A return counts against sales whichever sign the server gives its amount.
    Money netSales() const { return kinds[Sales].amount - kinds[SaleReturns].amount.abs(); }
};

// The "No. of Bills" of a summary: the vouchers it lists when it lists the whole period, so the
// count and the rows printed under it agree; else the server's count (with a note of how many
// are shown).
qint64 billCount(const SaleReportSnapshot &s)
{
    return s.hasMore ? s.totalCount : s.rows.size();
}

using SummaryColumns = ReportColumns<SaleReportItem>;

// A column that shows one QString member of the voucher as it stands, through a pointer to that
// member. The header is left-aligned unless given otherwise.
SummaryColumns::Column summaryField(const char *title, double pdfWidth, QString SaleReportItem::*member,
                                    CsvWriter::Form form, Qt::Alignment headerAlign = Qt::AlignLeft)
{
    return {.title = QString::fromLatin1(title),
            .text = [member](const SaleReportItem &r) { return r.*member; },
            .pdfWidth = TableColumn::relative(pdfWidth),
            .csvForm = form,
            .pdfHeaderAlign = headerAlign};
}

SummaryColumns::Column summaryAmount(const char *title, double pdfWidth,
                                     std::function<double(const SaleReportItem &)> value)
{
    // A figure column: the value is printed to two places and right-aligned, written plain in the
    // CSV, with its header centred.
    return {.title = QString::fromLatin1(title),
            .text = [value](const SaleReportItem &r) { return f2(value(r)); },
            .align = Qt::AlignRight,
            .pdfWidth = TableColumn::relative(pdfWidth),
            .csvForm = CsvWriter::Plain,
            .pdfHeaderAlign = Qt::AlignHCenter};
}

// The sale summary's columns: its CSV and its PDF table.
const SummaryColumns &summaryColumns()
{
    using Row = SaleReportItem;
    // Built once, on the first call. The order here is the CSV's column order, and the totals
    // lines in summaryCsvWriter rely on Amount being the ninth column.
    static const SummaryColumns columns{
        {.title = QStringLiteral("#"),
         .align = Qt::AlignRight,
         .pdfWidth = TableColumn::relative(0.5),
         .csvForm = CsvWriter::Plain,
         .pdfHeaderAlign = Qt::AlignHCenter,
         .rowNumber = true},
        summaryField("Bill No", 1.4, &Row::billNo, CsvWriter::Plain, Qt::AlignHCenter),
        {.title = QStringLiteral("Date"),
         .text = [](const Row &r) { return ReportText::shortDate(r.date); },
         .pdfWidth = TableColumn::relative(1.1),
         .csv = [](const Row &r) { return slashDate(r.date); },
         .csvForm = CsvWriter::Plain,
         .pdfHeaderAlign = Qt::AlignHCenter},
        summaryField("Party", 2.4, &Row::customerName, CsvWriter::Quoted),
        summaryField("Phone", 1.4, &Row::customerPhone, CsvWriter::Plain),
        summaryField("Address", 2.0, &Row::customerAddress, CsvWriter::Quoted),
        {.title = QStringLiteral("GSTIN"),
         .text = [](const Row &r) { return r.customerGst; },
         .pdfWidth = TableColumn::relative(1.6),
         .csvForm = CsvWriter::Plain,
         // A GSTIN is one word of fifteen letters: set smaller rather than broken over two lines.
         .pdfStyle = [](const Row &, const TextStyle &style) { return style.shrinking(); }},
        {.title = QStringLiteral("Type"),
         .text = [](const Row &r) { return SaleReportDocuments::summaryPdfKindLabel(r.voucherType); },
         .pdfWidth = TableColumn::relative(0.9),
         .csv = [](const Row &r) { return SaleReportDocuments::kindLabel(r.voucherType); },
         .csvForm = CsvWriter::Plain,
         .pdfHeaderAlign = Qt::AlignHCenter},
        summaryAmount("Amount", 1.1, [](const Row &r) { return r.amount; }),
        summaryAmount("GST", 1.0, [](const Row &r) { return r.gstTotal; }),
        summaryAmount("Paid", 1.0, paidOf),
        [] {
            // The balance column is coloured and weighted per row: red and bold when the voucher
            // is due, plain ink otherwise.
            SummaryColumns::Column balance = summaryAmount("Balance", 1.0, [](const Row &r) { return r.balance; });
            balance.pdfStyle = [](const Row &r, const TextStyle &style) {
                const bool due = isDue(r);
                return style.colored(due ? AppColors::color(AppColors::danger) : AppColors::color(AppColors::ink))
                    .bolded(due);
            };
            return balance;
        }(),
    };
    return columns;
}

} // namespace

// Takes the snapshot by value and moves it in; every document below reads only m_s.
SaleReportDocuments::SaleReportDocuments(SaleReportSnapshot snapshot)
    : m_s(std::move(snapshot))
{}

QString SaleReportDocuments::periodText(const QDate &from, const QDate &to)
{
    // Uses an en dash between the dates, the form shown in the PDF header.
    return ReportText::slashDate(from) + QStringLiteral(" – ") + ReportText::slashDate(to);
}

QString SaleReportDocuments::gstDocumentName(const QDate &from, const QDate &to)
{
    // The document name keeps the slash dates as they are. The file names below pass the same text
    // through ReportText::safeFileName before adding the extension.
    return QStringLiteral("SaleReport-") + ReportText::slashDate(from) + u'-' + ReportText::slashDate(to)
        + QStringLiteral(".pdf");
}

QString SaleReportDocuments::summaryDocumentName(const QDate &from, const QDate &to)
{
    return QStringLiteral("SaleSummary-") + ReportText::slashDate(from) + u'-' + ReportText::slashDate(to)
        + QStringLiteral(".pdf");
}

QString SaleReportDocuments::gstFileName(const QDate &from, const QDate &to, const QString &extension)
{
    return ReportText::safeFileName(QStringLiteral("SaleReport-") + ReportText::slashDate(from) + u'-'
                                        + ReportText::slashDate(to),
                                    true)
        + u'.' + extension;
}

QString SaleReportDocuments::summaryFileName(const QDate &from, const QDate &to, const QString &extension)
{
    return ReportText::safeFileName(QStringLiteral("SaleSummary-") + ReportText::slashDate(from) + u'-'
                                        + ReportText::slashDate(to),
                                    true)
        + u'.' + extension;
}

QString SaleReportDocuments::kindLabel(const QString &voucherType)
{
    // The match is exact and lower-case. Any other text, an empty one included, is labelled
    // "Sale".
    if (voucherType == u"creditnote")
        return QStringLiteral("Credit Note");
    if (voucherType == u"salereturn")
        return QStringLiteral("Sale Return");
    if (voucherType == u"purchase")
        return QStringLiteral("Purchase");
    if (voucherType == u"purchasereturn")
        return QStringLiteral("Purchase Return");
    return QStringLiteral("Sale");
}

QString SaleReportDocuments::summaryPdfKindLabel(const QString &voucherType)
{
    // Purchases are named as such: calling them sales would mislead the accountant reading it.
    return voucherType == u"creditnote" ? QStringLiteral("CR Note") : kindLabel(voucherType);
}

QByteArray SaleReportDocuments::gstPdf() const
{
    // The header metrics are the server's totals for the whole report, so they can exceed what the
    // vouchers in this PDF add up to.
    const QString title = QStringLiteral("GST SALE TAXATION REPORT");
    PdfDocument doc =
        reportDocument(m_s, title,
                       {{QStringLiteral("No. of Bills"), QString::number(m_s.totalCount),
                         AppColors::color(AppColors::accent)},
                        {QStringLiteral("Total Taxable"), f2(m_s.totalTaxable), AppColors::color(AppColors::mutedInk)},
                        {QStringLiteral("Total GST"), f2(m_s.totalGst), AppColors::color(AppColors::accent)},
                        {QStringLiteral("Grand Total"), f2(m_s.totalSale), AppColors::color(AppColors::accent)}});
    // Each voucher's band and table are made as they are laid out: a year's vouchers are never
    // held as blocks all at once.
    doc.add(generated(m_s.rows.size(), [rows = m_s.rows](qsizetype i) {
        // The rows are captured by value, so the generator keeps its own list for as long as the
        // document lays it out.
        const SaleReportItem &r = rows[i];
        // A voucher with no items shows its band alone, followed by the same 10 pt space.
        return column({voucherBand(r), r.items.isEmpty() ? Block() : itemTable(r), spacer(10)});
    }));
    // The grand-totals box is added only when there is at least one voucher to add up.
    if (!m_s.rows.isEmpty())
        doc.add(grandTotals(m_s));
    return doc.toPdf();
}

QByteArray SaleReportDocuments::summaryPdf() const
{
    const QString title = QStringLiteral("SALE SUMMARY REPORT");
    // These sums are taken over the vouchers in the snapshot, the same rows the total rows below
    // are made from.
    const SummaryTotals sums(m_s.rows);
    // A mixed list's sale total is made from the same rows as its kind totals below.
    const QString totalSale = sums.mixed() ? f2(sums.netSales()) : f2(m_s.totalSale);
    // The bill count comes from billCount, so it agrees with the rows printed when the whole
    // period is shown.
    PdfDocument doc = reportDocument(m_s, title,
                                     {{QStringLiteral("No. of Bills"), QString::number(billCount(m_s)),
                                       AppColors::color(AppColors::accent)},
                                      {QStringLiteral("Total Sale"), totalSale, AppColors::color(AppColors::accent)}});

    // Figures and codes (a bill number, a date, a phone number, a GSTIN) stand whole on their lines,
    // the columns of words giving way, their words kept whole too while the room allows.
    enum Holds { Words, Codes, Figures };
    // Describes one PDF column: its header, its width weight, where its header sits, and what it
    // holds, which sets how its width behaves.
    struct Column
    {
        const char *header;
        double width;
        Qt::Alignment headerAlign;
        Holds holds = Words;
    };
    // Twelve columns, in the order rowAt makes its cells and totalRow makes its label and figures;
    // changing one list means changing the others.
    static const QList<Column>
        columns{{"#", 0.5, Qt::AlignHCenter, Figures},      {"Bill No", 1.4, Qt::AlignHCenter, Codes},
                {"Date", 1.1, Qt::AlignHCenter, Codes},     {"Party", 2.4, Qt::AlignLeft},
                {"Phone", 1.4, Qt::AlignLeft, Codes},       {"Address", 2.0, Qt::AlignLeft},
                {"GSTIN", 1.6, Qt::AlignLeft, Codes},       {"Type", 0.9, Qt::AlignHCenter},
                {"Amount", 1.1, Qt::AlignHCenter, Figures}, {"GST", 1.0, Qt::AlignHCenter, Figures},
                {"Paid", 1.0, Qt::AlignHCenter, Figures},   {"Balance", 1.0, Qt::AlignHCenter, Figures}};
    QList<TableColumn> widths;
    QList<Cell> header;
    for (const Column &c : columns) {
        // For example, "Amount" holds Figures and gets a fitting width, "Phone" holds Codes and
        // gets a relative width kept whole, and "Party" holds Words and may wrap.
        widths << (c.holds == Figures     ? TableColumn::fitting(c.width)
                       : c.holds == Codes ? TableColumn::relative(c.width).keptWhole()
                                          : TableColumn::relative(c.width));
        header << hCell(QString::fromLatin1(c.header), 8, c.headerAlign);
    }
    TableStyle style = ruledTable();
    style.headerFill = AppColors::color(AppColors::accent);
    // The summary uses 8 pt text, so its cells get 4 pt of padding instead of the shared 3.
    style.cellPadding = Insets::all(4);

    QList<TableRow> totalRows;
    // With no vouchers there are no total rows, so the table is its header alone.
    if (!m_s.rows.isEmpty()) {
        auto white = [](const QString &text, bool right) {
            return cell(text,
                        ts(8, AppColors::color(AppColors::accentInk), true)
                            .aligned(right ? Qt::AlignRight : Qt::AlignLeft));
        };
        // The label goes in the Bill No column, six blanks cover Date to Type, and four figures
        // fill Amount to Balance. figures.value returns an empty string past the list's end, so
        // NET SALES fills only Amount.
        const auto totalRow = [&white](const QString &label, const QStringList &figures) {
            QList<Cell> totals{white({}, false), white(label, false)};
            for (int i = 0; i < 6; ++i)
                totals << white({}, false);
            for (int i = 0; i < 4; ++i)
                totals << white(figures.value(i), true);
            return TableRow(totals, AppColors::color(AppColors::accent));
        };
        const auto figures = [](const SummarySums &t) {
            return QStringList{f2(t.amount), f2(t.gst), f2(t.paid), f2(t.balance)};
        };
        // In a mixed list all four kinds get a TOTAL row, even a kind that does not appear, which
        // then reads zero. NET SALES follows them.
        if (sums.mixed()) {
            for (int k = 0; k < SummaryTotals::KindCount; ++k)
                totalRows << totalRow(QStringLiteral("TOTAL ") + SummaryTotals::label(k), figures(sums.kinds[k]));
            totalRows << totalRow(QStringLiteral("NET SALES"), {f2(sums.netSales())});
        } else {
            totalRows << totalRow(QStringLiteral("TOTAL"), figures(sums.all));
        }
    }
    // The rows are made as the table is laid out: a year's vouchers never hold their cells at once.
    const qsizetype count = m_s.rows.size();
    // Indices past the vouchers map into the total rows. For example, with 10 vouchers and 5 total
    // rows, index 12 gives totalRows[2].
    const auto rowAt = [rows = m_s.rows, totalRows](qsizetype i) {
        if (i >= rows.size())
            return totalRows.at(i - rows.size());
        const SaleReportItem &r = rows[i];
        // Paid is derived per row, as in the CSV's Paid column; the balance is shown red and bold
        // when it is due.
        const double paidHere = paidOf(r);
        const bool due = isDue(r);
        return TableRow({dCell(QString::number(i + 1), 8, true), dCell(r.billNo, 8),
                         dCell(ReportText::shortDate(r.date), 8), dCell(r.customerName, 8), dCell(r.customerPhone, 8),
                         dCell(r.customerAddress, 8), dCell(r.customerGst, 8),
                         dCell(summaryPdfKindLabel(r.voucherType), 8), dCell(f2(r.amount), 8, true),
                         dCell(f2(r.gstTotal), 8, true), dCell(f2(paidHere), 8, true),
                         dCell(f2(r.balance), 8, true,
                               due ? AppColors::color(AppColors::danger) : AppColors::color(AppColors::ink), due)});
    };
    // The table is told its full row count (vouchers plus total rows) and asks rowAt for each row
    // as it lays them out.
    doc.add(table(widths, {TableRow(header)}, count + totalRows.size(), rowAt, style));
    // The note appears only when the server has more vouchers than the snapshot holds.
    if (m_s.hasMore) {
        doc.add(spacer(6));
        doc.add(text(
            QStringLiteral("* Report shows %1 of %2 bills (current page).").arg(m_s.rows.size()).arg(m_s.totalCount),
            ts(7, AppColors::color(AppColors::mutedInk))));
    }
    return doc.toPdf();
}

QString SaleReportDocuments::summaryCsv() const
{
    // The text and UTF-8 forms come from the same writer method; only the writer's output form
    // differs.
    return summaryCsvWriter(CsvWriter::Text).text();
}

QByteArray SaleReportDocuments::summaryCsvUtf8() const
{
    return summaryCsvWriter(CsvWriter::Utf8).toUtf8();
}

QString SaleReportDocuments::gstCsv() const
{
    return gstCsvWriter(CsvWriter::Text).text();
}

QByteArray SaleReportDocuments::gstCsvUtf8() const
{
    return gstCsvWriter(CsvWriter::Utf8).toUtf8();
}

CsvWriter SaleReportDocuments::summaryCsvWriter(CsvWriter::Output output) const
{
    CsvWriter csv(output);
    // Room is set aside up front, about 160 characters per voucher plus a head, so the text is not
    // reallocated as it grows.
    csv.reserve(512 + m_s.rows.size() * 160);
    csv.quoted(QStringLiteral("Sale Summary Report")).endLine();
    csv.quoted(QStringLiteral("Company")).quoted(m_s.companyName).endLine();
    // The summary CSV names the company GSTIN only when there is one; the GST CSV never names it.
    if (!m_s.companyGst.isEmpty())
        csv.quoted(QStringLiteral("GSTIN")).quoted(m_s.companyGst).endLine();
    csv.quoted(QStringLiteral("Period")).quoted(periodLine(m_s.from, m_s.to)).endLine();
    // A blank line parts the report head from the table.
    csv.endLine();
    summaryColumns().writeCsvHeader(csv);
    // The index is passed in so the "#" column can number the row.
    for (qsizetype i = 0; i < m_s.rows.size(); ++i)
        summaryColumns().writeCsvRow(csv, m_s.rows[i], i);
    csv.endLine();
    const SummaryTotals sums(m_s.rows);
    // The label sits under "#", seven blanks cover Bill No to Type, and the figures fall under
    // Amount, GST, Paid and Balance. This is one column to the left of where the PDF puts its
    // label.
    const auto totalLine = [&csv](const QString &label, const QList<Money> &figures) {
        csv.quoted(label);
        for (int i = 0; i < 7; ++i)
            csv.plain({});
        for (const Money figure : figures)
            csv.quoted(f2(figure));
        csv.endLine();
    };
    const auto figures = [](const SummarySums &t) { return QList<Money>{t.amount, t.gst, t.paid, t.balance}; };
    // Mixed lists get the same rows as the PDF: a TOTAL per kind, then NET SALES with a single
    // figure under Amount.
    if (sums.mixed()) {
        for (int k = 0; k < SummaryTotals::KindCount; ++k)
            totalLine(QStringLiteral("TOTAL ") + SummaryTotals::label(k), figures(sums.kinds[k]));
        totalLine(QStringLiteral("NET SALES"), {sums.netSales()});
    } else {
        totalLine(QStringLiteral("TOTAL"), figures(sums.all));
    }
    return csv;
}

CsvWriter SaleReportDocuments::gstCsvWriter(CsvWriter::Output output) const
{
    CsvWriter csv(output);
    // About 400 characters are set aside per voucher, since each voucher can take several item
    // lines.
    csv.reserve(512 + m_s.rows.size() * 400);
    csv.quoted(QStringLiteral("GST Sale Taxation Report")).endLine();
    csv.quoted(QStringLiteral("Company")).quoted(m_s.companyName).endLine();
    csv.quoted(QStringLiteral("Period")).quoted(periodLine(m_s.from, m_s.to)).endLine();
    csv.endLine();
    // Twenty-three headers. The loops below count columns from 1 in this order: Product is column
    // 8, Taxable 14, GST Total 22 and Grand Total 23.
    csv.line({QStringLiteral("Bill No"),   QStringLiteral("Date"),       QStringLiteral("Party"),
              QStringLiteral("Phone"),     QStringLiteral("Address"),    QStringLiteral("Party GSTIN"),
              QStringLiteral("Type"),      QStringLiteral("Product"),    QStringLiteral("HSN"),
              QStringLiteral("Unit"),      QStringLiteral("Qty"),        QStringLiteral("Rate"),
              QStringLiteral("Disc%"),     QStringLiteral("Taxable"),    QStringLiteral("GST%"),
              QStringLiteral("CGST Rate"), QStringLiteral("CGST Amt"),   QStringLiteral("SGST Rate"),
              QStringLiteral("SGST Amt"),  QStringLiteral("IGST Rate"),  QStringLiteral("IGST Amt"),
              QStringLiteral("GST Total"), QStringLiteral("Grand Total")},
             CsvWriter::Plain);
    const QString none;
    Money taxable, gst, amount;
    for (const SaleReportItem &r : m_s.rows) {
        const QString kind = kindLabel(r.voucherType);
        const QString date = slashDate(r.date);
        // A voucher with no items still gets one line: its own fields, blanks for columns 8 to 13,
        // its taxable figure, blanks for columns 15 to 21, then its GST total and amount.
        if (r.items.isEmpty()) {
            csv.plain(r.billNo)
                .plain(date)
                .quoted(r.customerName)
                .plain(r.customerPhone)
                .quoted(r.customerAddress)
                .plain(r.customerGst)
                .plain(kind);
            for (int i = 8; i <= 13; ++i)
                csv.plain(none);
            csv.plain(f2(r.taxable));
            for (int i = 15; i <= 21; ++i)
                csv.plain(none);
            csv.plain(f2(r.gstTotal)).plain(f2(r.amount)).endLine();
        }
        // Only a voucher's first item line carries its bill fields and its GST total and grand
        // total. Later lines leave them blank, so each voucher's figures are counted once when the
        // sheet is summed.
        bool first = true;
        for (const SaleReportLineItem &l : r.items) {
            if (first) {
                csv.plain(r.billNo)
                    .plain(date)
                    .quoted(r.customerName)
                    .plain(r.customerPhone)
                    .quoted(r.customerAddress)
                    .plain(r.customerGst)
                    .plain(kind);
            } else {
                // Seven blanks stand for the voucher fields, quoted in the same places the first
                // line quotes them.
                csv.plain(none).plain(none).quoted(none).plain(none).quoted(none).plain(none).plain(none);
            }
            csv.quoted(l.productName)
                .plain(l.hsn)
                .plain(l.unit)
                .plain(f2(l.quantity))
                .plain(f2(l.rate))
                .plain(f2(l.discountPercent))
                .plain(f2(l.taxable))
                .plain(f2(l.gstRate))
                .plain(f2(l.cgstRate))
                .plain(f2(l.cgstAmount))
                .plain(f2(l.sgstRate))
                .plain(f2(l.sgstAmount))
                .plain(f2(l.igstRate))
                .plain(f2(l.igstAmount));
            if (first)
                csv.plain(f2(r.gstTotal)).plain(f2(r.amount));
            else
                csv.plain(none).plain(none);
            csv.endLine();
            first = false;
        }
        // The totals add the voucher figures, not the item lines, and a voucher counts whether it
        // has items or not.
        taxable += m(r.taxable);
        gst += m(r.gstTotal);
        amount += m(r.amount);
    }
    csv.endLine();
    // TOTAL goes in column 1, twelve blanks cover columns 2 to 13, and the taxable, GST and grand
    // totals land under Taxable, GST Total and Grand Total.
    csv.quoted(QStringLiteral("TOTAL"));
    for (int i = 2; i <= 13; ++i)
        csv.plain(none);
    csv.quoted(f2(taxable));
    for (int i = 15; i <= 21; ++i)
        csv.plain(none);
    csv.quoted(f2(gst)).quoted(f2(amount)).endLine();
    return csv;
}
