#include "features/profit_loss/profit_loss_export.h"

#include "core/pdf/pdf_layout.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_text.h"
#include "core/utils/csv_writer.h"
#include "core/utils/formatters.h"

namespace profitlossexport {

namespace {

QString num(double v) { return ReportText::number(v); }
QString money(double v) { return AppFormatters::currency(v); }

// rowCount rows, each made by texts(i) as the table is laid out.
QByteArray document(const QString &heading, const QDate &from, const QDate &to, const QStringList &headers,
                    qsizetype rowCount, std::function<QStringList(qsizetype)> texts, double headerSize, double cellSize)
{
    using namespace pdf;
    PdfDocument doc(PageFormat::a4().landscape().withMargins(22));
    doc.setTitle(heading);
    const Block left = column({text(heading, TextStyle().sized(18).bolded()), spacer(4),
                               text(ReportText::displayDate(from) + QStringLiteral(" to ") + ReportText::displayDate(to),
                                    TextStyle().sized(10))});
    doc.add(row({flex(left), fit(text(QStringLiteral("Profit & Loss Report"),
                                      TextStyle().bolded().colored(QColor(0xFF, 0x8A, 0x00))))},
                8, Qt::AlignVCenter));
    doc.add(spacer(16));

    ReportTableLook look;
    look.headerStyle = TextStyle().sized(headerSize).bolded();
    look.cellStyle = TextStyle().sized(cellSize);
    look.table.headerFill = QColor(0xE3, 0xF2, 0xFD);
    look.table.cellVerticalAlign = Qt::AlignVCenter;
    QList<ReportColumn> columns;
    for (const QString &h : headers) {
        const bool wide = h == u"Party" || h == u"Item";
        columns << ReportColumn{h, TableColumn::relative(wide ? 2 : 1)};
    }
    ReportTable table(columns, look);
    table.setRows(rowCount, std::move(texts));
    doc.add(table.block());
    return doc.toPdf();
}

} // namespace

QString filePrefix(bool bill, const QDate &from, const QDate &to)
{
    return (bill ? QStringLiteral("BillWiseProfitLoss-") : QStringLiteral("ItemWiseProfitLoss-"))
        + ReportText::isoDate(from) + u'-' + ReportText::isoDate(to);
}

QString title(bool bill)
{
    return bill ? QStringLiteral("Bill Wise Profit / Loss") : QStringLiteral("Item Wise Profit / Loss");
}

QString percentText(double value)
{
    return QString::number(value, 'f', 2) + u'%';
}

QString billCsv(const QList<BillProfitLossItem> &rows)
{
    CsvWriter out;
    out.reserve(128 + rows.size() * 120);
    out.line(QStringLiteral("Date,Bill No,Party Name,Total Sale,Total Cost,Item Discount,Bill Discount,Less Amount,"
                             "Profit Loss,Profit Percent").split(u','), CsvWriter::Plain);
    for (const BillProfitLossItem &r : rows) {
        out.quoted(ReportText::displayDate(r.date)).quoted(r.billNo).quoted(r.partyName);
        for (double v : {r.totalSale, r.totalCost, r.itemDiscount, r.billDiscount, r.lessAmount, r.profitLoss, r.profitPercent})
            out.quoted(num(v));
        out.endLine();
    }
    return out.text();
}

QString itemCsv(const QList<ItemProfitLossItem> &rows)
{
    CsvWriter out;
    out.reserve(160 + rows.size() * 150);
    out.line(QStringLiteral("Date,Bill No,Item Name,Qty,Sale Rate,Cost Rate,Item Discount,Bill Discount Share,"
                             "Less Share,Final Sale,Final Cost,Profit Loss,Profit Percent").split(u','), CsvWriter::Plain);
    for (const ItemProfitLossItem &r : rows) {
        out.quoted(ReportText::displayDate(r.date)).quoted(r.billNo).quoted(r.itemName);
        for (double v : {r.qty, r.saleRate, r.costRate, r.itemDiscount, r.billDiscountShare, r.lessShare, r.finalSale,
                         r.finalCost, r.profitLoss, r.profitPercent})
            out.quoted(num(v));
        out.endLine();
    }
    return out.text();
}

QByteArray billPdf(const QList<BillProfitLossItem> &rows, const QDate &from, const QDate &to)
{
    const auto cells = [rows](qsizetype i) {
        const BillProfitLossItem &r = rows[i];
        return QStringList{ReportText::displayDate(r.date), r.billNo, r.partyName, money(r.totalSale),
                           money(r.totalCost), money(r.itemDiscount), money(r.billDiscount), money(r.lessAmount),
                           money(r.profitLoss), percentText(r.profitPercent)};
    };
    return document(title(true), from, to,
                    {QStringLiteral("Date"), QStringLiteral("Bill No"), QStringLiteral("Party"), QStringLiteral("Sale"),
                     QStringLiteral("Cost"), QStringLiteral("Item Disc"), QStringLiteral("Bill Disc"),
                     QStringLiteral("Less"), QStringLiteral("P/L"), QStringLiteral("P/L %")},
                    rows.size(), cells, 8, 7);
}

QByteArray itemPdf(const QList<ItemProfitLossItem> &rows, const QDate &from, const QDate &to)
{
    const auto cells = [rows](qsizetype i) {
        const ItemProfitLossItem &r = rows[i];
        return QStringList{ReportText::displayDate(r.date), r.billNo, r.itemName, QString::number(r.qty, 'f', 2),
                           money(r.saleRate), money(r.costRate), money(r.itemDiscount), money(r.billDiscountShare),
                           money(r.lessShare), money(r.finalSale), money(r.finalCost), money(r.profitLoss),
                           percentText(r.profitPercent)};
    };
    return document(title(false), from, to,
                    {QStringLiteral("Date"), QStringLiteral("Bill"), QStringLiteral("Item"), QStringLiteral("Qty"),
                     QStringLiteral("Sale Rate"), QStringLiteral("Cost Rate"), QStringLiteral("Item Disc"),
                     QStringLiteral("Bill Share"), QStringLiteral("Less Share"), QStringLiteral("Final Sale"),
                     QStringLiteral("Final Cost"), QStringLiteral("P/L"), QStringLiteral("P/L %")},
                    rows.size(), cells, 7, 6);
}

} // namespace profitlossexport
