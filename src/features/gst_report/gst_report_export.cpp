#include "features/gst_report/gst_report_export.h"

#include "core/pdf/pdf_layout.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_text.h"
#include "core/utils/csv_writer.h"

namespace gstexport {

namespace {

QString count(qint64 value) { return QString::number(value); }
QString fixed(double value) { return ReportText::fixed2(value); }

} // namespace

QString fileName(const QString &scope, const QDateTime &from, const QDateTime &to, const QString &extension)
{
    return QStringLiteral("GST-") + scope + u'-' + ReportText::isoDate(from) + u'-' + ReportText::isoDate(to) + u'.'
        + extension;
}

QString title(int tab)
{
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
    CsvWriter out;
    if (c.tab == hsn) {
        out.line(QStringLiteral("HSN,GST Rate,Invoices,Qty,Taxable,CGST,SGST,IGST,GST,Total").split(u','), CsvWriter::Plain);
        for (const GstHsnSummaryItem &r : c.hsnItems) {
            out.quoted(r.hsn).quoted(fixed(r.gstRate)).quoted(count(r.invoiceCount)).quoted(fixed(r.quantity));
            for (double v : {r.taxable, r.cgstAmount, r.sgstAmount, r.igstAmount, r.gstTotal, r.invoiceAmount})
                out.quoted(fixed(v));
            out.endLine();
        }
    } else if (c.tab == invoices) {
        out.reserve(128 + c.invoices.size() * 200);
        out.line(QStringLiteral("Bill No,Date,Party,GSTIN,Type,Bucket,Qty,Taxable,CGST,SGST,IGST,GST,Total").split(u','), CsvWriter::Plain);
        for (const GstInvoiceItem &r : c.invoices) {
            out.quoted(r.billNo).quoted(ReportText::stamp(r.date)).quoted(r.partyName).quoted(r.partyGst)
                .quoted(r.voucherLabel).quoted(r.bucketLabel);
            for (double v : {r.quantity, r.taxable, r.cgstAmount, r.sgstAmount, r.igstAmount, r.gstTotal, r.invoiceAmount})
                out.quoted(fixed(v));
            out.endLine();
        }
    } else {
        out.line(QStringLiteral("Bucket,Invoices,Taxable,CGST,SGST,IGST,GST,Invoice Amount").split(u','), CsvWriter::Plain);
        for (const GstBucketSummary &r : c.buckets) {
            out.quoted(r.label).quoted(count(r.invoiceCount));
            for (double v : {r.taxable, r.cgstAmount, r.sgstAmount, r.igstAmount, r.gstTotal, r.invoiceAmount})
                out.quoted(fixed(v));
            out.endLine();
        }
    }
    return out.text();
}

QByteArray pdf(const Content &c)
{
    using namespace pdf;
    PdfDocument doc(PageFormat::a4().landscape().withMargins(18));
    doc.setTitle(title(c.tab));

    ReportPdf::Band band;
    band.companyName = c.companyName;
    band.lineGap = 4;
    band.lines << ReportPdf::BandLine(title(c.tab) + QStringLiteral(" | ") + ReportText::displayDate(c.from)
                                          + QStringLiteral(" - ") + ReportText::displayDate(c.to),
                                      TextStyle().sized(10).colored(ReportPdf::rgb(0.88, 0.95, 1.0)));
    doc.add(ReportPdf::companyBand(band));
    doc.add(spacer(12));

    ReportTableLook look;
    look.table.headerFill = ReportPdf::rgb(0.07, 0.47, 0.78);
    const auto columns = [](const QStringList &headers) {
        QList<ReportColumn> out;
        for (const QString &h : headers) {
            ReportColumn col{h, TableColumn::relative(h == u"Party" || h == u"Bucket" ? 2 : 1)};
            col.headerAlign = Qt::AlignCenter;
            out << col;
        }
        return out;
    };

    if (c.tab == hsn) {
        ReportTable table(columns({QStringLiteral("HSN"), QStringLiteral("GST Rate"), QStringLiteral("Invoices"),
                                   QStringLiteral("Qty"), QStringLiteral("Taxable"), QStringLiteral("CGST"),
                                   QStringLiteral("SGST"), QStringLiteral("IGST"), QStringLiteral("GST"),
                                   QStringLiteral("Total")}),
                          look);
        for (const GstHsnSummaryItem &r : c.hsnItems) {
            table.addRow({r.hsn.isEmpty() ? QStringLiteral("-") : r.hsn, fixed(r.gstRate), count(r.invoiceCount),
                          fixed(r.quantity), fixed(r.taxable), fixed(r.cgstAmount), fixed(r.sgstAmount),
                          fixed(r.igstAmount), fixed(r.gstTotal), fixed(r.invoiceAmount)});
        }
        doc.add(table.block());
    } else if (c.tab == invoices) {
        ReportTable table(columns({QStringLiteral("Bill"), QStringLiteral("Date"), QStringLiteral("Party"),
                                   QStringLiteral("GSTIN"), QStringLiteral("Type"), QStringLiteral("Bucket"),
                                   QStringLiteral("Qty"), QStringLiteral("Taxable"), QStringLiteral("CGST"),
                                   QStringLiteral("SGST"), QStringLiteral("IGST"), QStringLiteral("GST"),
                                   QStringLiteral("Total")}),
                          look);
        table.setRows(c.invoices.size(), [rows = c.invoices](qsizetype i) {
            const GstInvoiceItem &r = rows[i];
            return QStringList{r.billNo, ReportText::displayDate(r.date), r.partyName, r.partyGst, r.voucherLabel,
                               r.bucketLabel, fixed(r.quantity), fixed(r.taxable), fixed(r.cgstAmount),
                               fixed(r.sgstAmount), fixed(r.igstAmount), fixed(r.gstTotal), fixed(r.invoiceAmount)};
        });
        doc.add(table.block());
    } else {
        ReportTable table(columns({QStringLiteral("Bucket"), QStringLiteral("Invoices"), QStringLiteral("Taxable"),
                                   QStringLiteral("CGST"), QStringLiteral("SGST"), QStringLiteral("IGST"),
                                   QStringLiteral("GST"), QStringLiteral("Invoice")}),
                          look);
        for (const GstBucketSummary &r : c.buckets) {
            table.addRow({r.label, count(r.invoiceCount), fixed(r.taxable), fixed(r.cgstAmount), fixed(r.sgstAmount),
                          fixed(r.igstAmount), fixed(r.gstTotal), fixed(r.invoiceAmount)});
        }
        doc.add(table.block());
    }
    return doc.toPdf();
}

} // namespace gstexport
