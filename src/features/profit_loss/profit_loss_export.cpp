/*
 * Turns the loaded profit-and-loss rows into CSV text and landscape A4 PDFs, bill-wise or
 * item-wise. Each report's columns are declared once, in a function-local static ReportColumns
 * built from small helpers that set a column's PDF width rule and its CSV text. The same column
 * list feeds both csv and pdfTable. The document template puts the heading, the period and a
 * report label above the table and returns the PDF bytes.
 */
#include "features/profit_loss/profit_loss_export.h"

#include "core/theme/app_theme.h"
#include "core/pdf/pdf_layout.h"
#include "core/reports/report_columns.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_text.h"
#include "core/utils/formatters.h"

namespace profitlossexport {

namespace {

QString num(double v)
{
    return ReportText::number(v);
}
template<typename Row>
QByteArray document(const QString &heading, const QDate &from, const QDate &to, const ReportColumns<Row> &columns,
                    const QList<Row> &rows, double headerSize, double cellSize)
{
    using namespace pdf;
    // Landscape with 22 margins gives the ten or thirteen columns their room. The left block
    // flexes and the report label takes only its own width.
    PdfDocument doc(PageFormat::a4().landscape().withMargins(22));
    doc.setTitle(heading);
    const Block left =
        column({text(heading, TextStyle().sized(18).bolded()), spacer(4),
                text(ReportText::displayDate(from) + QStringLiteral(" to ") + ReportText::displayDate(to),
                     TextStyle().sized(10))});
    doc.add(row({flex(left),
                 fit(text(QStringLiteral("Profit & Loss Report"),
                          TextStyle().bolded().colored(AppColors::color(AppColors::highlight))))},
                8, Qt::AlignVCenter));
    doc.add(spacer(16));

    ReportTableLook look;
    look.headerStyle = TextStyle().sized(headerSize).bolded();
    look.cellStyle = TextStyle().sized(cellSize);
    look.table.headerFill = AppColors::color(AppColors::accentSoft);
    look.table.cellVerticalAlign = Qt::AlignVCenter;
    // The table is the whole body: rows go in as given, with no totals row.
    doc.add(columns.pdfTable(rows, look).block());
    return doc.toPdf();
}

// A column of either report: the party and item twice as wide in the PDF.
template<typename Row>
typename ReportColumns<Row>::Column column(const QString &title, const QString &csvTitle,
                                           std::function<QString(const Row &)> text,
                                           std::function<QString(const Row &)> csv = {})
{
    // Party and Item take twice the relative share of any other column. The title test is exact,
    // so any other title stays at 1.
    return {.title = title,
            .text = std::move(text),
            .pdfWidth = pdf::TableColumn::relative(title == u"Party" || title == u"Item" ? 2 : 1),
            .csv = std::move(csv),
            .csvTitle = csvTitle};
}

// A column of figures: each stands whole on its line in the PDF, the text columns giving way.
template<typename Row>
typename ReportColumns<Row>::Column figures(typename ReportColumns<Row>::Column c)
{
    // The flex share set by column is carried over, but the width becomes fitting, so the figure
    // sets its column's width and the flexible text columns take what is left.
    c.pdfWidth = pdf::TableColumn::fitting(c.pdfWidth.flex);
    return c;
}

// A column of codes or dates: each stands whole on its line in the PDF, as a figure does.
template<typename Row>
typename ReportColumns<Row>::Column codes(typename ReportColumns<Row>::Column c)
{
    c.pdfWidth = c.pdfWidth.keptWhole();
    return c;
}

// Rupees in the PDF, the plain number in the CSV.
template<typename Row>
typename ReportColumns<Row>::Column amount(const QString &title, const QString &csvTitle, double Row::*member)
{
    // Both lambdas read the same member. The PDF shows it through AppFormatters::currency and the
    // CSV through ReportText::number, so a spreadsheet gets a plain figure.
    return figures<Row>(column<Row>(
        title, csvTitle, [member](const Row &r) { return AppFormatters::currency(r.*member); },
        [member](const Row &r) { return num(r.*member); }));
}

template<typename Row>
typename ReportColumns<Row>::Column percent(double Row::*member)
{
    // The PDF shows the value through percentText with its percent sign, and the CSV shows the
    // bare number.
    return figures<Row>(column<Row>(
        QStringLiteral("P/L %"), QStringLiteral("Profit Percent"),
        [member](const Row &r) { return percentText(r.*member); }, [member](const Row &r) { return num(r.*member); }));
}

template<typename Row>
typename ReportColumns<Row>::Column date()
{
    return codes<Row>(
        column<Row>(QStringLiteral("Date"), {}, [](const Row &r) { return ReportText::displayDate(r.date); }));
}

const ReportColumns<BillProfitLossItem> &billColumns()
{
    using Row = BillProfitLossItem;
    // The table is built on the first call and kept from then on. C++ makes that first
    // initialisation thread-safe, so calls from several threads share one table.
    static const ReportColumns<Row> columns{
        date<Row>(),
        codes<Row>(column<Row>(QStringLiteral("Bill No"), {}, [](const Row &r) { return r.billNo; })),
        column<Row>(QStringLiteral("Party"), QStringLiteral("Party Name"), [](const Row &r) { return r.partyName; }),
        amount(QStringLiteral("Sale"), QStringLiteral("Total Sale"), &Row::totalSale),
        amount(QStringLiteral("Cost"), QStringLiteral("Total Cost"), &Row::totalCost),
        amount(QStringLiteral("Item Disc"), QStringLiteral("Item Discount"), &Row::itemDiscount),
        amount(QStringLiteral("Bill Disc"), QStringLiteral("Bill Discount"), &Row::billDiscount),
        amount(QStringLiteral("Less"), QStringLiteral("Less Amount"), &Row::lessAmount),
        amount(QStringLiteral("P/L"), QStringLiteral("Profit Loss"), &Row::profitLoss),
        percent(&Row::profitPercent),
    };
    return columns;
}

const ReportColumns<ItemProfitLossItem> &itemColumns()
{
    using Row = ItemProfitLossItem;
    // Thirteen columns against the bill report's ten. itemPdf sets its text one point smaller, 7
    // and 6 against 8 and 7.
    static const ReportColumns<Row> columns{
        date<Row>(),
        codes<Row>(
            column<Row>(QStringLiteral("Bill"), QStringLiteral("Bill No"), [](const Row &r) { return r.billNo; })),
        column<Row>(QStringLiteral("Item"), QStringLiteral("Item Name"), [](const Row &r) { return r.itemName; }),
        column<Row>(
            QStringLiteral("Qty"), {}, [](const Row &r) { return AppFormatters::fixed2(r.qty); },
            [](const Row &r) { return num(r.qty); }),
        amount(QStringLiteral("Sale Rate"), {}, &Row::saleRate),
        amount(QStringLiteral("Cost Rate"), {}, &Row::costRate),
        amount(QStringLiteral("Item Disc"), QStringLiteral("Item Discount"), &Row::itemDiscount),
        amount(QStringLiteral("Bill Share"), QStringLiteral("Bill Discount Share"), &Row::billDiscountShare),
        amount(QStringLiteral("Less Share"), {}, &Row::lessShare),
        amount(QStringLiteral("Final Sale"), {}, &Row::finalSale),
        amount(QStringLiteral("Final Cost"), {}, &Row::finalCost),
        amount(QStringLiteral("P/L"), QStringLiteral("Profit Loss"), &Row::profitLoss),
        percent(&Row::profitPercent),
    };
    return columns;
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
    return AppFormatters::fixed2(value) + u'%';
}

QString billCsv(const QList<BillProfitLossItem> &rows)
{
    // The CSV comes from the same column list as the PDF, so a column added to the list shows in
    // both outputs.
    return billColumns().csv(rows);
}

QString itemCsv(const QList<ItemProfitLossItem> &rows)
{
    return itemColumns().csv(rows, 150);
}

QByteArray billPdf(const QList<BillProfitLossItem> &rows, const QDate &from, const QDate &to)
{
    // The period appears only in the PDF heading; the CSV carries just the rows.
    return document(title(true), from, to, billColumns(), rows, 8, 7);
}

QByteArray itemPdf(const QList<ItemProfitLossItem> &rows, const QDate &from, const QDate &to)
{
    return document(title(false), from, to, itemColumns(), rows, 7, 6);
}

} // namespace profitlossexport
