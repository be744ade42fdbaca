/*
 * Builds the GST report's CSV and PDF exports for one of three tables (HSN summary, invoices or
 * voucher buckets), chosen by Content::tab. Each table's columns are defined once in a
 * function-local static ReportColumns, which both export formats use, apart from each column's own
 * CSV or PDF overrides. The helpers centre every PDF header and turn figure columns to fitted
 * width. The PDF is an A4 landscape page holding a company band with the report's title and
 * period, then the chosen table.
 */
#include "features/gst_report/gst_report_export.h"

#include "core/theme/app_theme.h"
#include "core/pdf/pdf_layout.h"
#include "core/reports/report_columns.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_text.h"

namespace gstexport {

namespace {

QString count(qint64 value)
{
    return QString::number(value);
}
QString fixed(double value)
{
    return ReportText::fixed2(value);
}

// Every GST table's column: its title centred over it in the PDF, party and bucket twice as wide.
template<typename Row>
typename ReportColumns<Row>::Column column(const QString &title, std::function<QString(const Row &)> text,
                                           const QString &csvTitle = {})
{
    // Party and Bucket get relative weight 2 and every other column 1. The choice is made by
    // title, so renaming either title changes its width.
    return {.title = title,
            .text = std::move(text),
            .pdfWidth = pdf::TableColumn::relative(title == u"Party" || title == u"Bucket" ? 2 : 1),
            .csvTitle = csvTitle,
            .pdfHeaderAlign = Qt::AlignCenter};
}

template<typename Row>
typename ReportColumns<Row>::Column amount(const QString &title, double Row::*member, const QString &csvTitle = {})
{
    // A figure stands whole on its line, the text columns giving way.
    typename ReportColumns<Row>::Column c = column<Row>(
        title, [member](const Row &r) { return fixed(r.*member); }, csvTitle);
    // This keeps the weight that column chose (2 or 1) but makes the width a TableColumn::fitting
    // one, so figures are not wrapped.
    c.pdfWidth = pdf::TableColumn::fitting(c.pdfWidth.flex);
    return c;
}

template<typename Row>
typename ReportColumns<Row>::Column text(const QString &title, QString Row::*member)
{
    return column<Row>(title, [member](const Row &r) { return r.*member; });
}

// Taxable, CGST, SGST, IGST and GST: the same five figures in every table.
template<typename Row>
QList<typename ReportColumns<Row>::Column> taxes()
{
    // This works for any Row with double members named taxable, cgstAmount, sgstAmount, igstAmount
    // and gstTotal; a table lacking one fails to compile.
    return {amount(QStringLiteral("Taxable"), &Row::taxable), amount(QStringLiteral("CGST"), &Row::cgstAmount),
            amount(QStringLiteral("SGST"), &Row::sgstAmount), amount(QStringLiteral("IGST"), &Row::igstAmount),
            amount(QStringLiteral("GST"), &Row::gstTotal)};
}

const ReportColumns<GstHsnSummaryItem> &hsnColumns()
{
    using Row = GstHsnSummaryItem;
    // An empty HSN prints as "-" in the PDF and stays empty in the CSV, because pdfText replaces
    // the cell text only for the PDF. The rate and quantity go through amount, so they show two
    // decimals.
    static const ReportColumns<Row> columns(
        QList<ReportColumns<Row>::Column>{
            {.title = QStringLiteral("HSN"),
             .text = [](const Row &r) { return r.hsn; },
             .pdfWidth = pdf::TableColumn::relative(1).keptWhole(),
             .pdfText = [](const Row &r) { return r.hsn.isEmpty() ? QStringLiteral("-") : r.hsn; },
             .pdfHeaderAlign = Qt::AlignCenter},
            amount(QStringLiteral("GST Rate"), &Row::gstRate),
            column<Row>(QStringLiteral("Invoices"), [](const Row &r) { return count(r.invoiceCount); }),
            amount(QStringLiteral("Qty"), &Row::quantity)}
        + taxes<Row>() + QList<ReportColumns<Row>::Column>{amount(QStringLiteral("Total"), &Row::invoiceAmount)});
    return columns;
}

const ReportColumns<GstInvoiceItem> &invoiceColumns()
{
    using Row = GstInvoiceItem;
    // Built on the first call and then shared by every invoice export. The Bill, Date and GSTIN
    // columns set their own widths instead of taking column's relative weight.
    static const ReportColumns<Row> columns(
        QList<ReportColumns<Row>::Column>{
            // Bill numbers, dates and GSTINs are codes that must stay whole and legible: their
            // columns take at least their width, and as much more as their widest text needs.
            {.title = QStringLiteral("Bill"),
             .text = [](const Row &r) { return r.billNo; },
             .pdfWidth = pdf::TableColumn::fixed(100).keptWhole(),
             .csvTitle = QStringLiteral("Bill No"),
             .pdfHeaderAlign = Qt::AlignCenter},
            {.title = QStringLiteral("Date"),
             .text = [](const Row &r) { return ReportText::displayDate(r.date); },
             .pdfWidth = pdf::TableColumn::fixed(60).keptWhole(),
             .csv = [](const Row &r) { return ReportText::stamp(r.date); },
             .pdfHeaderAlign = Qt::AlignCenter},
            text(QStringLiteral("Party"), &Row::partyName),
            {.title = QStringLiteral("GSTIN"),
             .text = [](const Row &r) { return r.partyGst; },
             .pdfWidth = pdf::TableColumn::fixed(96).keptWhole(),
             .pdfHeaderAlign = Qt::AlignCenter},
            text(QStringLiteral("Type"), &Row::voucherLabel),
            text(QStringLiteral("Bucket"), &Row::bucketLabel),
            amount(QStringLiteral("Qty"), &Row::quantity)}
        + taxes<Row>() + QList<ReportColumns<Row>::Column>{amount(QStringLiteral("Total"), &Row::invoiceAmount)});
    return columns;
}

const ReportColumns<GstBucketSummary> &bucketColumns()
{
    using Row = GstBucketSummary;
    static const ReportColumns<Row> columns(
        QList<ReportColumns<Row>::Column>{text(QStringLiteral("Bucket"), &Row::label),
                                          column<Row>(QStringLiteral("Invoices"),
                                                      [](const Row &r) { return count(r.invoiceCount); })}
        + taxes<Row>()
        + QList<ReportColumns<Row>::Column>{
            amount(QStringLiteral("Invoice"), &Row::invoiceAmount, QStringLiteral("Invoice Amount"))});
    return columns;
}

} // namespace

QString fileName(const QString &scope, const QDateTime &from, const QDateTime &to, const QString &extension)
{
    // The scope is inserted as given and both ends are formatted with ReportText::isoDate, so
    // scope "b2b" with extension "csv" gives "GST-b2b-<from>-<to>.csv".
    return QStringLiteral("GST-") + scope + u'-' + ReportText::isoDate(from) + u'-' + ReportText::isoDate(to) + u'.'
        + extension;
}

QString title(int tab)
{
    // Any tab that is neither hsn nor invoices, including an out-of-range value, gets the summary
    // title; csv and pdf fall back to the bucket table the same way.
    switch (tab) {
    case hsn:
        return QStringLiteral("HSN Summary");
    case invoices:
        return QStringLiteral("GST Invoice Report");
    default:
        return QStringLiteral("GST Summary");
    }
}

QString csv(const Content &c)
{
    if (c.tab == hsn)
        return hsnColumns().csv(c.hsnItems);
    if (c.tab == invoices)
        return invoiceColumns().csv(c.invoices, 200);
    return bucketColumns().csv(c.buckets);
}

QByteArray pdf(const Content &c)
{
    using namespace pdf;
    // An A4 page turned landscape, with margins of 18, titled after the chosen tab.
    PdfDocument doc(PageFormat::a4().landscape().withMargins(18));
    doc.setTitle(title(c.tab));

    ReportPdf::Band band;
    band.companyName = c.companyName;
    band.lineGap = 4;
    // The band has one line: the title, then the period as display dates, e.g. "HSN Summary |
    // <from> - <to>", set at size 10 in the soft accent colour.
    band.lines << ReportPdf::BandLine(title(c.tab) + QStringLiteral(" | ") + ReportText::displayDate(c.from)
                                          + QStringLiteral(" - ") + ReportText::displayDate(c.to),
                                      TextStyle().sized(10).colored(AppColors::color(AppColors::accentSoft)));
    doc.add(ReportPdf::companyBand(band));
    doc.add(spacer(12));

    ReportTableLook look;
    // Only the header fill differs from the default look, and all three tables share it.
    look.table.headerFill = AppColors::color(AppColors::accent);
    if (c.tab == hsn)
        doc.add(hsnColumns().pdfTable(c.hsnItems, look).block());
    else if (c.tab == invoices)
        doc.add(invoiceColumns().pdfTable(c.invoices, look).block());
    else
        doc.add(bucketColumns().pdfTable(c.buckets, look).block());
    return doc.toPdf();
}

} // namespace gstexport
