#include "features/stock/stock_summary_export.h"

#include "core/pdf/pdf_layout.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_text.h"
#include "core/utils/csv_writer.h"
#include "features/stock/stock_views.h"

namespace stockexport {

QString csv(const QList<StockSummaryItem> &items)
{
    static const QStringList header{
        QStringLiteral("Item Name"),         QStringLiteral("SKU"),
        QStringLiteral("Barcode"),           QStringLiteral("Category"),
        QStringLiteral("Opening Stock"),     QStringLiteral("Purchase Qty"),
        QStringLiteral("Sales Qty"),         QStringLiteral("Purchase Return Qty"),
        QStringLiteral("Sales Return Qty"),  QStringLiteral("Adjustment Qty"),
        QStringLiteral("Current Stock"),     QStringLiteral("Purchase Cost"),
        QStringLiteral("Sale Rate"),         QStringLiteral("Stock Purchase Value"),
        QStringLiteral("Stock Sale Value"),  QStringLiteral("Profit Margin"),
        QStringLiteral("Stock Status")};
    CsvWriter out;
    out.reserve(256 + items.size() * 220);
    // The heading is written as it stands: none of its names needs quotes.
    for (const QString &h : header)
        out.cell(h, CsvWriter::Plain);
    out.endLine();
    for (const StockSummaryItem &i : items) {
        out.quoted(i.itemName).quoted(i.sku).quoted(i.barcode).quoted(i.category);
        for (double v : {i.openingStock, i.purchaseQty, i.salesQty, i.purchaseReturnQty, i.salesReturnQty,
                         i.adjustmentQty, i.currentStock, i.purchaseCost, i.saleRate, i.purchaseValue, i.saleValue,
                         i.profitMargin})
            out.quoted(ReportText::number(v));
        out.quoted(i.stockStatus).endLine();
    }
    return out.text();
}

QByteArray pdf(const QList<StockSummaryItem> &items, const QDate &closingDate)
{
    using namespace pdf;
    PdfDocument doc(PageFormat::a4().landscape().withMargins(22));
    doc.setTitle(QStringLiteral("Stock Summary"));

    const Block heading = column({text(QStringLiteral("Stock Summary"), TextStyle().sized(18).bolded()), spacer(4),
                                  text(QStringLiteral("Closing Date: ") + ReportText::displayDate(closingDate),
                                       TextStyle().sized(10))});
    doc.add(row({flex(heading), fit(text(QStringLiteral("Inventory Report"),
                                         TextStyle().bolded().colored(QColor(239, 108, 0))))},
                8, Qt::AlignVCenter));
    doc.add(spacer(16));

    ReportTableLook look;
    look.headerStyle = TextStyle().sized(7).bolded();
    look.cellStyle = TextStyle().sized(6);
    look.table.gridWidth = 1;
    look.table.gridColor = Qt::black;
    look.table.cellPadding = Insets::all(3);
    look.table.headerFill = QColor(227, 242, 253);
    look.table.cellVerticalAlign = Qt::AlignVCenter;
    const auto col = [](const char *header, double flex = 1) {
        return ReportColumn{QString::fromLatin1(header), TableColumn::relative(flex)};
    };
    // Widths that keep every heading on one line at 7 points.
    ReportTable table({col("Item", 2.0), col("SKU/Barcode", 1.5), col("Category", 1.3), col("Opening", 0.95),
                       col("Purchase", 1), col("Sales", 0.8), col("Pur Return", 1.15), col("Sale Return", 1.3),
                       col("Current", 0.95), col("Purchase Cost", 1.55), col("Sale Rate", 1.25), col("Pur Value", 1.35),
                       col("Sale Value", 1.35), col("Margin", 0.85), col("Status", 1.1)},
                      look);
    table.setRows(items.size(), [items](qsizetype n) {
        const StockSummaryItem &i = items[n];
        return QStringList{i.itemName, i.sku.isEmpty() ? i.barcode : i.sku, i.category, stock::qty(i.openingStock),
                           stock::qty(i.purchaseQty), stock::qty(i.salesQty), stock::qty(i.purchaseReturnQty),
                           stock::qty(i.salesReturnQty), stock::qty(i.currentStock), stock::money(i.purchaseCost),
                           stock::money(i.saleRate), stock::money(i.purchaseValue), stock::money(i.saleValue),
                           stock::pct(i.profitMargin), i.stockStatus};
    });
    doc.add(table.block());
    return doc.toPdf();
}

QString fileName(const QDate &closingDate, const QString &extension)
{
    return QStringLiteral("StockSummary-") + ReportText::isoDate(closingDate) + u'.' + extension;
}

} // namespace stockexport
