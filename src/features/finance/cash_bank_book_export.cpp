#include "features/finance/cash_bank_book_export.h"

#include "core/pdf/pdf_layout.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_text.h"
#include "core/utils/csv_writer.h"

namespace cashbankexport {

QString csv(const QList<CashBankBookRow> &rows)
{
    CsvWriter out;
    out.reserve(160 * (rows.size() + 1));
    out.line({QStringLiteral("Date"), QStringLiteral("Account Scope"), QStringLiteral("Account"),
              QStringLiteral("Transaction"), QStringLiteral("Party"), QStringLiteral("Reference"), QStringLiteral("Mode"),
              QStringLiteral("Narration"), QStringLiteral("Amount In"), QStringLiteral("Amount Out"),
              QStringLiteral("Net Amount"), QStringLiteral("Running Balance")},
             CsvWriter::Plain);
    for (const CashBankBookRow &r : rows) {
        out.quoted(ReportText::stamp(r.date))
            .quoted(r.accountScope)
            .quoted(r.accountName)
            .quoted(r.transactionType)
            .quoted(r.partyName)
            .quoted(r.referenceNo)
            .quoted(r.mode)
            .quoted(r.narration)
            .quoted(ReportText::fixed2(r.amountIn))
            .quoted(ReportText::fixed2(r.amountOut))
            .quoted(ReportText::fixed2(r.netAmount))
            .quoted(ReportText::fixed2(r.runningBalance))
            .endLine();
    }
    return out.text();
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
    look.table.headerFill = ReportPdf::rgb(0.07, 0.47, 0.78);
    ReportTable table({{QStringLiteral("Date")},
                       {QStringLiteral("Scope")},
                       {QStringLiteral("Account"), pdf::TableColumn::relative(1.6)},
                       {QStringLiteral("Transaction")},
                       {QStringLiteral("Party / Ref"), pdf::TableColumn::relative(1.8)},
                       {QStringLiteral("Mode / Narration"), pdf::TableColumn::relative(2)},
                       {QStringLiteral("In"), pdf::TableColumn::relative(1), Qt::AlignRight},
                       {QStringLiteral("Out"), pdf::TableColumn::relative(1), Qt::AlignRight},
                       {QStringLiteral("Balance"), pdf::TableColumn::relative(1.1), Qt::AlignRight}},
                      look);
    table.setRows(rows.size(), [rows](qsizetype i) {
        const CashBankBookRow &r = rows[i];
        // The title stands first even when empty, so an untitled row reads " | BT-1".
        QString partyRef = r.title;
        if (!r.referenceNo.trimmed().isEmpty())
            partyRef += QStringLiteral(" | ") + r.referenceNo;
        return QStringList{ReportText::displayDate(r.date), r.accountScope.toUpper(), r.accountName, r.transactionType,
                           partyRef, ReportText::joinNonBlank({r.mode, r.narration}, QStringLiteral(" | ")),
                           ReportText::fixed2(r.amountIn), ReportText::fixed2(r.amountOut),
                           ReportText::fixed2(r.runningBalance)};
    });
    doc.add(table.block());
    doc.add(pdf::spacer(10));
    doc.add(ReportPdf::generatedLine(generatedAt));
    return doc.toPdf();
}

} // namespace cashbankexport
