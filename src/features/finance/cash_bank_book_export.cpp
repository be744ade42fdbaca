#include "features/finance/cash_bank_book_export.h"

#include "core/pdf/pdf_layout.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_text.h"
#include "core/theme/app_theme.h"
#include "features/finance/cash_bank_book_columns.h"

namespace cashbankexport {

QString csv(const QList<CashBankBookRow> &rows)
{
    return cashBankBookColumns().csv(rows, 160);
}

QByteArray pdf(const CashBankBookExport &what, const QList<CashBankBookRow> &rows, const QDateTime &generatedAt)
{
    pdf::PdfDocument doc(pdf::PageFormat::a4().landscape().withMargins(pdf::Insets{18, 18, 18, 24}));
    doc.add(ReportPdf::companyBand({.companyName = what.companyName, .lines = {what.pdfTitle()}}));
    doc.add(pdf::spacer(10));
    const CashBankBookResponse &b = what.book;
    doc.add(ReportPdf::metricRow({{QStringLiteral("Period"),
                                   ReportText::displayDate(what.query.from) + QStringLiteral(" - ")
                                       + ReportText::displayDate(what.query.to)},
                                  {QStringLiteral("Opening"), ReportText::money(b.totalOpening)},
                                  {QStringLiteral("In"), ReportText::money(b.totalIn)},
                                  {QStringLiteral("Out"), ReportText::money(b.totalOut)},
                                  {QStringLiteral("Closing"), ReportText::money(b.totalClosing)}}));
    doc.add(pdf::spacer(10));
    ReportTableLook look;
    look.table.headerFill = AppColors::color(AppColors::accent);
    const ReportTable table = cashBankBookColumns().pdfTable(rows, look);
    doc.add(table.block());
    doc.add(pdf::spacer(10));
    doc.add(ReportPdf::generatedLine(generatedAt));
    return doc.toPdf();
}

} // namespace cashbankexport
