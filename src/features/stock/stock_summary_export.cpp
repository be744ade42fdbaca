/*
 * Builds the stock summary's CSV and PDF from one column list that is defined once. Each column
 * gives its title, how to make its PDF text, which targets it goes to, and its PDF width; a figure
 * column also gives a CSV converter. csv() and pdf() both read the same static list, so a column
 * added there appears in both files unless its targets limit it. pdf() fills the table and wraps
 * it with pdfOf, which is also offered for tables whose cells are filled elsewhere.
 */
#include "features/stock/stock_summary_export.h"

#include "core/utils/formatters.h"
#include "core/theme/app_theme.h"
#include "core/pdf/pdf_layout.h"
#include "core/reports/report_columns.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_text.h"
#include "features/stock/stock_texts.h"

namespace stockexport {

namespace {

using Row = StockSummaryItem;
using Columns = ReportColumns<Row>;

// A figure: the plain number in the CSV, formatted (quantity, money or percent) in the PDF.
Columns::Column figure(const char *title, const char *csvTitle, double Row::*member, double pdfWidth,
                       QString (*format)(double), ReportTargets in = kAllReportTargets)
{
    // A figure's PDF width uses fitting and its CSV cell uses ReportText::number on the raw
    // member. A purchase cost of 1250.5 is therefore written as a plain number in the CSV but
    // through AppFormatters::currency in the PDF.
    return {.title = QString::fromLatin1(title),
            .text = [member, format](const Row &r) { return format(r.*member); },
            .in = in,
            .pdfWidth = pdf::TableColumn::fitting(pdfWidth),
            .csv = [member](const Row &r) { return ReportText::number(r.*member); },
            .csvTitle = QString::fromLatin1(csvTitle)};
}

Columns::Column field(const char *title, const char *csvTitle, QString Row::*member, double pdfWidth,
                      ReportTargets in = kAllReportTargets)
{
    // A text column passes the member through unchanged and, unlike figure, sets no csv converter.
    // Its PDF width is relative, so the text wraps.
    return {.title = QString::fromLatin1(title),
            .text = [member](const Row &r) { return r.*member; },
            .in = in,
            .pdfWidth = pdf::TableColumn::relative(pdfWidth),
            .csvTitle = QString::fromLatin1(csvTitle)};
}

// These wrappers are plain functions matching figure's QString (*)(double) parameter, so they can
// be passed as its format.
QString qty(double v)
{
    return stock::qty(v);
}
QString pct(double v)
{
    return stock::pct(v);
}

// The stock summary's columns: the CSV and the PDF table (its widths keep every heading on one
// line at 7 points).
const Columns &stockColumns()
{
    // The list is built once, on first use, and has 18 entries. SKU, Barcode and Adjustment Qty go
    // only to the CSV, and the combined SKU/Barcode (the SKU, or the barcode when the SKU is
    // empty) goes only to the PDF. That leaves 17 CSV columns and 15 PDF columns.
    static const Columns columns{
        field("Item", "Item Name", &Row::itemName, 2.0),
        field("SKU", "", &Row::sku, 1, ReportTarget::Csv),
        field("Barcode", "", &Row::barcode, 1, ReportTarget::Csv),
        {.title = QStringLiteral("SKU/Barcode"),
         .text = [](const Row &r) { return r.sku.isEmpty() ? r.barcode : r.sku; },
         .in = ReportTarget::Pdf,
         .pdfWidth = pdf::TableColumn::relative(1.5).keptWhole()},
        field("Category", "", &Row::category, 1.3),
        figure("Opening", "Opening Stock", &Row::openingStock, 0.95, qty),
        figure("Purchase", "Purchase Qty", &Row::purchaseQty, 1, qty),
        figure("Sales", "Sales Qty", &Row::salesQty, 0.8, qty),
        figure("Pur Return", "Purchase Return Qty", &Row::purchaseReturnQty, 1.15, qty),
        figure("Sale Return", "Sales Return Qty", &Row::salesReturnQty, 1.3, qty),
        figure("Adjustment Qty", "", &Row::adjustmentQty, 1, qty, ReportTarget::Csv),
        figure("Current", "Current Stock", &Row::currentStock, 0.95, qty),
        figure("Purchase Cost", "", &Row::purchaseCost, 1.55, AppFormatters::currency),
        figure("Sale Rate", "", &Row::saleRate, 1.25, AppFormatters::currency),
        figure("Pur Value", "Stock Purchase Value", &Row::purchaseValue, 1.35, AppFormatters::currency),
        figure("Sale Value", "Stock Sale Value", &Row::saleValue, 1.35, AppFormatters::currency),
        figure("Margin", "Profit Margin", &Row::profitMargin, 0.85, pct),
        field("Status", "Stock Status", &Row::stockStatus, 1.1),
    };
    return columns;
}

} // namespace

QString csv(const QList<StockSummaryItem> &items)
{
    // The heading is written as it stands: none of its names needs quotes.
    return stockColumns().csv(items, 220);
}

QList<ReportColumn> pdfColumns()
{
    return stockColumns().pdfColumns();
}

ReportTableLook pdfLook()
{
    ReportTableLook look;
    // Headings are set at 7 points and cells at 6. The column widths above were chosen so each
    // heading fits on one line at that size.
    look.headerStyle = pdf::TextStyle().sized(7).bolded();
    look.cellStyle = pdf::TextStyle().sized(6);
    look.table.gridWidth = 1;
    look.table.gridColor = Qt::black;
    look.table.cellPadding = pdf::Insets::all(3);
    look.table.headerFill = AppColors::color(AppColors::accentSoft);
    // Cells are centred vertically, so single-line figures sit level with wrapped names in the
    // same row.
    look.table.cellVerticalAlign = Qt::AlignVCenter;
    return look;
}

QByteArray pdfOf(const ReportTable &table, const QDate &closingDate)
{
    using namespace pdf;
    PdfDocument doc(PageFormat::a4().landscape().withMargins(22));
    doc.setTitle(QStringLiteral("Stock Summary"));

    const Block heading =
        column({text(QStringLiteral("Stock Summary"), TextStyle().sized(18).bolded()), spacer(4),
                text(QStringLiteral("Closing Date: ") + ReportText::displayDate(closingDate), TextStyle().sized(10))});
    // The heading row puts the title block on the left, taking the spare width, and the fitted
    // "Inventory Report" tag on the right. There is an 8-point gap between them, and both are
    // centred vertically.
    doc.add(row({flex(heading),
                 fit(text(QStringLiteral("Inventory Report"),
                          TextStyle().bolded().colored(AppColors::color(AppColors::warning))))},
                8, Qt::AlignVCenter));
    doc.add(spacer(16));
    doc.add(table.block());
    return doc.toPdf();
}

QByteArray pdf(const QList<StockSummaryItem> &items, const QDate &closingDate)
{
    return pdfOf(stockColumns().pdfTable(items, pdfLook()), closingDate);
}

QString fileName(const QDate &closingDate, const QString &extension)
{
    // The result is "StockSummary-", then the closing date in ISO form, a dot and the extension as
    // given, with no dot added to the extension itself.
    return QStringLiteral("StockSummary-") + ReportText::isoDate(closingDate) + u'.' + extension;
}

} // namespace stockexport
