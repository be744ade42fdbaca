/*
 * Describes the bank statement's columns once, as a static table that the screen's row model and
 * delegate, the CSV writer and the PDF table all read. Each column gives a title and a screen-text
 * function. It may also set where it appears (`in`), widths for the screen and the PDF, and
 * separate CSV or PDF text and alignment. The three money columns come from `amount`, so they
 * differ only in field and colour.
 */
#include "features/finance/bank_statement_columns.h"

#include "core/reports/report_text.h"
#include "core/utils/formatters.h"
#include "core/theme/app_theme.h"

namespace {

using Columns = ReportColumns<BankStatementRow>;
using Row = BankStatementRow;
// Party / Ref uses this to stay out of the CSV, where Party and Reference appear as two separate
// columns.
constexpr ReportTargets kTableAndPdf = ReportTarget::Table | ReportTarget::Pdf;

// A money column: currency on screen, two decimals in the files (left-aligned in the PDF, as its
// other columns).
Columns::Column amount(const QString &title, double Row::*field, Columns::Color color)
{
    // One member pointer feeds all three texts, so each money column reads the same field
    // everywhere; a debit of 1250.5 shows as currency on screen and as fixed two-decimal text in
    // the CSV and PDF.
    return {.title = title,
            .text = [field](const Row &r) { return AppFormatters::currency(r.*field); },
            .align = Qt::AlignRight,
            .width = TableWidth::shared(20),
            .pdfWidth = pdf::TableColumn::fitting(1),
            .csv = [field](const Row &r) { return ReportText::fixed2(r.*field); },
            .pdfText = [field](const Row &r) { return ReportText::fixed2(r.*field); },
            .pdfAlign = Qt::AlignLeft,
            .color = std::move(color)};
}

} // namespace

// The function-local static is built on the first call and shared by reference afterwards. The
// language guarantees a single initialisation, so every caller sees the same column list.
const ReportColumns<BankStatementRow> &bankStatementColumns()
{
    static const Columns columns{
        {.title = QStringLiteral("Date"),
         .text = [](const Row &r) { return ReportText::displayDate(r.date); },
         .width = TableWidth::shared(14),
         .pdfWidth = pdf::TableColumn::relative(1).keptWhole(),
         .csv = [](const Row &r) { return ReportText::stamp(r.date); }},
        {.title = QStringLiteral("Type"),
         .text = [](const Row &r) { return r.entryType; },
         .width = TableWidth::shared(14)},
        {.title = QStringLiteral("Mode"), .text = [](const Row &r) { return r.mode; }, .width = TableWidth::shared(12)},
        {.title = QStringLiteral("Party / Ref"),
         .text =
             [](const Row &r) {
                 // Blank parts are dropped before joining, so a row with a party but no reference
                 // shows just the party name, with no dangling separator.
                 return ReportText::joinNonBlank({r.partyName, r.referenceNo}, QStringLiteral(" - "));
             },
         .in = kTableAndPdf,
         .width = TableWidth::fixed(220),
         .pdfWidth = pdf::TableColumn::relative(1.8),
         .pdfText =
             [](const Row &r) {
                 // The PDF uses " | " between party and reference, while the screen uses " - ".
                 return ReportText::joinNonBlank({r.partyName, r.referenceNo}, QStringLiteral(" | "));
             }},
        {.title = QStringLiteral("Party"), .text = [](const Row &r) { return r.partyName; }, .in = ReportTarget::Csv},
        {.title = QStringLiteral("Reference"),
         .text = [](const Row &r) { return r.referenceNo; },
         .in = ReportTarget::Csv},
        {.title = QStringLiteral("Narration"),
         .text = [](const Row &r) { return r.narration; },
         .in = ReportTarget::Csv | ReportTarget::Pdf,
         .pdfWidth = pdf::TableColumn::relative(1.8)},
        {.title = QStringLiteral("Branch"),
         .text = [](const Row &r) { return r.branchName; },
         .width = TableWidth::fixed(140)},
        amount(QStringLiteral("Debit"), &Row::debit, [](const Row &) { return AppColors::color(AppColors::warning); }),
        amount(QStringLiteral("Credit"), &Row::credit,
               [](const Row &) { return AppColors::color(AppColors::success); }),
        amount(QStringLiteral("Balance"), &Row::balance,
               [](const Row &r) {
                   // Only a negative balance gets the danger colour; zero and positive balances
                   // get the accent colour.
                   return r.balance < 0 ? AppColors::color(AppColors::danger) : AppColors::color(AppColors::accentDeep);
               }),
    };
    return columns;
}
