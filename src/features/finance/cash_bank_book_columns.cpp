/*
 * Defines the one column list that drives the cash and bank book's wide ledger table, its CSV and
 * its PDF. Each column holds its screen text plus optional CSV and PDF text, the targets it
 * appears in, its widths and a per-row colour. The `field` and `amount` helpers build the repeated
 * plain-text and money columns. The list is built once, on the first call, and every later caller
 * gets a reference to that same list.
 */
#include "features/finance/cash_bank_book_columns.h"

#include "core/reports/report_text.h"
#include "core/utils/formatters.h"
#include "core/theme/app_theme.h"

namespace {

using Row = CashBankBookRow;
using Columns = ReportColumns<Row>;
// Short names for the targets, so a column can name several of them with `|`.
constexpr ReportTargets kCsv = ReportTarget::Csv;
constexpr ReportTargets kPdf = ReportTarget::Pdf;

// Builds a column that reads a QString member through a pointer-to-member and shows it as is. Only
// the title, text and targets are set, so everything else keeps the column's defaults. Here it is
// used for the CSV-only columns that keep apart what the table and PDF merge.
Columns::Column field(const QString &title, QString Row::*member, ReportTargets in)
{
    return {.title = title, .text = [member](const Row &r) { return r.*member; }, .in = in};
}

// A money column: currency on screen, two decimals in the files.
Columns::Column amount(const QString &title, const QString &csvTitle, double Row::*member, TableWidth width,
                       double pdfWidth, Columns::Color color, ReportTargets in = kAllReportTargets)
{
    // The screen text goes through currency formatting, while the CSV and the PDF both use the
    // same two-decimal text. Right alignment and the width apply to every target the column is in.
    // The colour callback is moved in, and the Net Amount column passes it empty.
    return {.title = title,
            .text = [member](const Row &r) { return AppFormatters::currency(r.*member); },
            .align = Qt::AlignRight,
            .in = in,
            .width = width,
            .pdfWidth = pdf::TableColumn::relative(pdfWidth),
            .csv = [member](const Row &r) { return ReportText::fixed2(r.*member); },
            .csvTitle = csvTitle,
            .pdfText = [member](const Row &r) { return ReportText::fixed2(r.*member); },
            .color = std::move(color)};
}

} // namespace

// The function-local static is built on the first call, and C++ makes that first initialisation
// thread-safe. The order of the entries is the order of the columns in every target.
const ReportColumns<CashBankBookRow> &cashBankBookColumns()
{
    // The Scope column is only in the CSV and PDF. Its text uppercases the scope, for example
    // "cash" becomes "CASH", while the CSV cell keeps the stored value under the "Account Scope"
    // heading.
    static const Columns columns{
        {.title = QStringLiteral("Date"),
         .text = [](const Row &r) { return ReportText::displayDate(r.date); },
         .width = TableWidth::shared(1.4),
         .pdfWidth = pdf::TableColumn::relative(1).keptWhole(),
         .csv = [](const Row &r) { return ReportText::stamp(r.date); }},
        {.title = QStringLiteral("Scope"),
         .text = [](const Row &r) { return r.accountScope.toUpper(); },
         .in = kCsv | kPdf,
         .csv = [](const Row &r) { return r.accountScope; },
         .csvTitle = QStringLiteral("Account Scope")},
        {.title = QStringLiteral("Account"),
         .text = [](const Row &r) { return r.accountName; },
         .width = TableWidth::shared(1.6, 180),
         .pdfWidth = pdf::TableColumn::relative(1.6)},
        {.title = QStringLiteral("Type"),
         .text = [](const Row &r) { return r.transactionType; },
         .width = TableWidth::shared(1.0),
         .csvTitle = QStringLiteral("Transaction"),
         .pdfTitle = QStringLiteral("Transaction")},
        {.title = QStringLiteral("Party / Ref"),
         .text =
             [](const Row &r) {
                 // The party name falls back to the row's title when it is empty. For example, a
                 // row with no party, the title "Rent" and the reference "R7" gives "Rent - R7".
                 const QString party = r.partyName.isEmpty() ? r.title : r.partyName;
                 return ReportText::joinNonBlank({party, r.referenceNo}, QStringLiteral(" - "));
             },
         .in = ReportTarget::Table | kPdf,
         .width = TableWidth::shared(2.0, 220),
         .pdfWidth = pdf::TableColumn::relative(1.8),
         // The title stands first even when empty, so an untitled row reads " | BT-1".
         .pdfText =
             [](const Row &r) {
                 // The PDF uses the title even when a party name exists. The reference is appended
                 // only when it is not blank after trimming, so the title "Transfer" with the
                 // reference "  " prints just "Transfer".
                 QString partyRef = r.title;
                 if (!r.referenceNo.trimmed().isEmpty())
                     partyRef += QStringLiteral(" | ") + r.referenceNo;
                 return partyRef;
             }},
        field(QStringLiteral("Party"), &Row::partyName, kCsv),
        field(QStringLiteral("Reference"), &Row::referenceNo, kCsv),
        {.title = QStringLiteral("Mode"),
         .text = [](const Row &r) { return r.mode; },
         .in = ReportTarget::Table | kCsv,
         .width = TableWidth::shared(0.9)},
        {.title = QStringLiteral("Mode / Narration"),
         .text =
             [](const Row &r) {
                 // Mode and narration share one PDF column, while the table shows Mode alone and
                 // the CSV keeps Mode and Narration as separate columns.
                 return ReportText::joinNonBlank({r.mode, r.narration}, QStringLiteral(" | "));
             },
         .in = kPdf,
         .pdfWidth = pdf::TableColumn::relative(2)},
        field(QStringLiteral("Narration"), &Row::narration, kCsv),
        amount(QStringLiteral("In"), QStringLiteral("Amount In"), &Row::amountIn, TableWidth::shared(1.1), 1,
               [](const Row &) { return AppColors::color(AppColors::success); }),
        amount(QStringLiteral("Out"), QStringLiteral("Amount Out"), &Row::amountOut, TableWidth::shared(1.1), 1,
               [](const Row &) { return AppColors::color(AppColors::warning); }),
        amount(QStringLiteral("Net Amount"), {}, &Row::netAmount, {}, 1, {}, kCsv),
        amount(QStringLiteral("Balance"), QStringLiteral("Running Balance"), &Row::runningBalance,
               TableWidth::shared(1.2), 1.1,
               [](const Row &r) {
                   // The colour is chosen per row from the sign of the balance. Below zero uses
                   // danger, and zero or above uses accentDeep, so -0.01 shows red while 0 does
                   // not.
                   return r.runningBalance < 0 ? AppColors::color(AppColors::danger)
                                               : AppColors::color(AppColors::accentDeep);
               }),
    };
    // The reference stays valid for the whole program, because it points at the function-local
    // static.
    return columns;
}
