/*
 * Builds the expense and income book's column set once and returns it by reference, for the table,
 * the CSV and the PDF alike. Most text columns come from text(), which reads a QString member of
 * the row through a pointer-to-member. Date, Amount and Action are written out in full. The amount
 * shows as currency in the table and with two decimals in CSV and PDF, coloured by whether the row
 * is an expense.
 */
#include "features/finance/expense_income_columns.h"

#include "core/reports/report_text.h"
#include "core/utils/formatters.h"
#include "core/theme/app_theme.h"

namespace {

using Row = ExpenseIncomeItem;
using Columns = ReportColumns<Row>;

// Plain cells are quoted when they hold a comma, a quote, an LF or a CR: a bare CR would split
// the row in spreadsheet readers.
Columns::Column text(const QString &title, QString Row::*field, TableWidth width, double pdfWidth = 1,
                     ReportTargets in = kAllReportTargets)
{
    // pdfWidth is a relative weight: in the list below, a column weighted 2 gets twice the PDF
    // width of one weighted 1.
    return {.title = title,
            .text = [field](const Row &r) { return r.*field; },
            .in = in,
            .width = width,
            .pdfWidth = pdf::TableColumn::relative(pdfWidth),
            .csvForm = CsvWriter::Plain};
}

} // namespace

const ReportColumns<ExpenseIncomeItem> &expenseIncomeColumns()
{
    // A function-local static, built on the first call; every caller gets the same object. User
    // appears only in CSV and PDF, Action only in the table, and the PDF keeps the date whole.
    static const Columns columns{
        {.title = QStringLiteral("Date"),
         .text = [](const Row &r) { return ReportText::displayDate(r.date); },
         .width = TableWidth::shared(3),
         .pdfWidth = pdf::TableColumn::relative(1).keptWhole(),
         .csvForm = CsvWriter::Plain},
        text(QStringLiteral("Type"), &Row::type, TableWidth::shared(2)),
        text(QStringLiteral("Mode"), &Row::mode, TableWidth::shared(2)),
        text(QStringLiteral("Bank"), &Row::bankName, TableWidth::fixed(150), 1.3),
        text(QStringLiteral("Category"), &Row::category, TableWidth::fixed(170), 1.4),
        text(QStringLiteral("Narration"), &Row::narration, TableWidth::fixed(240), 2),
        text(QStringLiteral("User"), &Row::userName, {}, 1, ReportTarget::Csv | ReportTarget::Pdf),
        {.title = QStringLiteral("Amount"),
         .text = [](const Row &r) { return AppFormatters::currency(r.amount); },
         .align = Qt::AlignRight,
         .width = TableWidth::shared(3),
         .csv = [](const Row &r) { return ReportText::fixed2(r.amount); },
         .csvForm = CsvWriter::Plain,
         .pdfText = [](const Row &r) { return ReportText::fixed2(r.amount); },
         .color =
             [](const Row &r) {
                 // Expenses take the warning colour; all other rows take the success colour.
                 return r.isExpense() ? AppColors::color(AppColors::warning) : AppColors::color(AppColors::success);
             },
         .emphasised = true},
        // The row's Edit/Delete menu, drawn by the table's delegate.
        {.title = QStringLiteral("Action"),
         .text = [](const Row &) { return QString(); },
         .align = Qt::AlignHCenter,
         .in = ReportTarget::Table,
         .width = TableWidth::fixed(kActionColumnWidth)},
    };
    // The reference stays valid for the whole program, because the static is never rebuilt.
    return columns;
}
