/*
 * Turns the cash and bank book into files, using the shared column list for both the CSV and the
 * PDF table. The PDF is headed by the period and the four totals of the loaded book.
 */
#include "features/finance/cash_bank_book_export.h"

#include "core/pdf/pdf_layout.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_text.h"
#include "core/theme/app_theme.h"
#include "features/finance/book_pdf.h"
#include "features/finance/cash_bank_book_columns.h"

namespace cashbankexport {

QString csv(const QList<CashBankBookRow> &rows)
{
    return cashBankBookColumns().csv(rows, 160);
}

QByteArray pdf(const CashBankBookExport &what, const QList<CashBankBookRow> &rows, const QDateTime &generatedAt)
{
    const CashBankBookResponse &b = what.book;
    // The heading's Opening, In, Out and Closing figures are read from the book response, not
    // summed from `rows`. The period is shown as the query's from and to dates joined by " - ".
    return bookPdf(what.companyName, what.pdfTitle(),
                   {{QStringLiteral("Period"),
                     ReportText::displayDate(what.query.from) + QStringLiteral(" - ")
                         + ReportText::displayDate(what.query.to)},
                    {QStringLiteral("Opening"), ReportText::money(b.totalOpening)},
                    {QStringLiteral("In"), ReportText::money(b.totalIn)},
                    {QStringLiteral("Out"), ReportText::money(b.totalOut)},
                    {QStringLiteral("Closing"), ReportText::money(b.totalClosing)}},
                   cashBankBookColumns().pdfTable(rows, bookPdfLook()), generatedAt);
}

} // namespace cashbankexport
