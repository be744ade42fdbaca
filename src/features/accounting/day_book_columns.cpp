#include "features/accounting/day_book_columns.h"

#include "core/reports/report_text.h"
#include "core/utils/formatters.h"
#include "core/theme/app_theme.h"

namespace {

using Row = AccountingDayBookItem;
using Columns = ReportColumns<Row>;

Columns::Column text(const QString &title, QString Row::*member, TableWidth width, double pdfWidth)
{
    return {.title = title,
            .text = [member](const Row &r) { return r.*member; },
            .width = width,
            .pdfWidth = pdf::TableColumn::relative(pdfWidth)};
}

} // namespace

const ReportColumns<AccountingDayBookItem> &dayBookColumns()
{
    // Voucher number, name and narration keep their widths on screen; the others share what is
    // left. The number's width holds a GST invoice number of sixteen characters whole from the
    // width the table starts at; the name and narration give way to it.
    static const Columns columns{
        {.title = QStringLiteral("Date"),
         .text = [](const Row &r) { return ReportText::displayDate(r.date); },
         .width = TableWidth::shared(26),
         .pdfWidth = pdf::TableColumn::relative(1.1).keptWhole(),
         .csv = [](const Row &r) { return ReportText::stamp(r.date); }},
        text(QStringLiteral("Type"), &Row::voucherLabel, TableWidth::shared(24), 1),
        // A row without a number shows a dash; the files keep the number as sent.
        {.title = QStringLiteral("Voucher No"),
         .text = [](const Row &r) { return r.voucherNo.isEmpty() ? QStringLiteral("-") : r.voucherNo; },
         .width = TableWidth::fixed(160),
         .pdfWidth = pdf::TableColumn::relative(1).keptWhole(),
         .csv = [](const Row &r) { return r.voucherNo; },
         .pdfText = [](const Row &r) { return r.voucherNo; }},
        text(QStringLiteral("Name"), &Row::name, TableWidth::fixed(200), 1.8),
        text(QStringLiteral("Narration"), &Row::narration, TableWidth::fixed(200), 2.4),
        {.title = QStringLiteral("Amount"),
         .text = [](const Row &r) { return AppFormatters::currency(r.amount); },
         .align = Qt::AlignRight,
         .width = TableWidth::shared(28),
         .csv = [](const Row &r) { return ReportText::fixed2(r.amount); },
         .pdfText = [](const Row &r) { return ReportText::fixed2(r.amount); },
         .color = [](const Row &) { return AppColors::color(AppColors::accentDeep); },
         .emphasised = true},
    };
    return columns;
}
