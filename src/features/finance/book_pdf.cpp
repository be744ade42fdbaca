/*
 * Lays out a finance book's PDF as stacked blocks with spacers of 10 between them. It also gives
 * the table look that puts the header on the accent colour.
 */
#include "features/finance/book_pdf.h"

#include "core/pdf/pdf_layout.h"
#include "core/theme/app_theme.h"

QByteArray bookPdf(const QString &companyName, const QString &title, const QList<ReportPdf::Metric> &metrics,
                   const ReportTable &table, const QDateTime &generatedAt)
{
    // Landscape A4 with a deeper bottom inset, 24 against 18 on the other sides.
    pdf::PdfDocument doc(pdf::PageFormat::a4().landscape().withMargins(pdf::Insets{18, 18, 18, 24}));
    doc.add(ReportPdf::companyBand({.companyName = companyName, .lines = {title}}));
    doc.add(pdf::spacer(10));
    doc.add(ReportPdf::metricRow(metrics));
    doc.add(pdf::spacer(10));
    doc.add(table.block());
    doc.add(pdf::spacer(10));
    doc.add(ReportPdf::generatedLine(generatedAt));
    return doc.toPdf();
}

ReportTableLook bookPdfLook()
{
    ReportTableLook look;
    look.table.headerFill = AppColors::color(AppColors::accent);
    return look;
}
