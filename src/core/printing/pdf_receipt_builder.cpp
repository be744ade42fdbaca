#include "core/printing/pdf_receipt_builder.h"

#include "core/printing/receipt_builder.h"
#include "core/base/bidi_controls.h"
#include "core/base/money.h"
#include "core/pdf/pdf_document.h"
#include "core/theme/app_theme.h"
#include "core/utils/formatters.h"

#include <QHash>
#include <cmath>
#include <functional>

using namespace pdf;

namespace {

TextStyle style(double size, const QColor &color = AppColors::color(AppColors::ink), bool bold = false,
                Qt::Alignment align = Qt::AlignLeft)
{
    TextStyle t;
    t.size = size;
    t.color = color;
    t.bold = bold;
    t.align = align;
    // A wrapped text keeps a point between its lines, so that no line's letters meet the next's.
    t.lineSpacing = 1;
    return t;
}

BoxStyle outlined(const Insets &padding)
{
    BoxStyle b;
    b.padding = padding;
    b.borderColor = AppColors::color(AppColors::border);
    b.borderWidth = 1;
    b.radius = 4;
    return b;
}

QString money(double v)
{
    return QStringLiteral("₹ ") + ReceiptBuilder::amount(v);
}

// Label at the left in grey, "₹ amount" at the right: beside each other on one line, or stacked,
// the label over the figure.
Block totalRow(bool stacked, const QString &labelText, double value, bool bold = false,
               const QColor &valueColor = AppColors::color(AppColors::ink))
{
    const Block label = text(labelText, style(9, AppColors::color(AppColors::mutedInk), bold));
    const Block figure = text(money(value), style(10, valueColor, bold, Qt::AlignRight));
    return padded(stacked ? column({label, figure}, 1) : oneLineRow({flex(label), fit(figure)}, 6),
                  Insets{0, 1.5, 0, 1.5});
}

// A box of total rows (rowsOf(stacked) gives them), each figure as wide as it is, whole on its
// line, and its label beside it on one line; where any of them does not fit so (a crore on the
// narrowest roll), every label over its figure, rather than a label broken in its letters ("Gra"
// over "nd") or rows of the one box laid out two ways.
Block totalsBox(const std::function<QList<Block>(bool stacked)> &rowsOf)
{
    return box(firstFitting({column(rowsOf(false)), column(rowsOf(true))}), outlined(Insets::all(8)));
}

double marginsFor(PaperSize paper)
{
    switch (paper) {
    case PaperSize::mm58:
        return 8;
    case PaperSize::mm80:
    case PaperSize::mm112:
        return 12;
    default:
        return 24;
    }
}

// The grid of the item and GST tables. A roll keeps the gaps between its figures small so that
// they leave the item's name room.
TableStyle gridStyle(PaperSize paper)
{
    TableStyle st;
    st.gridWidth = 0.5;
    st.gridColor = AppColors::color(AppColors::border);
    st.cellPadding = isRollPaper(paper) ? Insets{2, 3, 2, 3} : Insets{4, 3, 4, 3};
    st.headerFill = AppColors::color(AppColors::fieldFill);
    return st;
}

// An item's name keeps room for a word or two beside the figures.
constexpr double kItemMinWidth = 52;

} // namespace

PdfReceiptBuilder::PdfReceiptBuilder(ReceiptBill bill, PaperSize paperSize)
    // A right-to-left override in a text of the data would turn what follows it around ("00.05"
    // printed as "50.00"): the data's texts lose the marks that reorder text before anything is
    // measured, as on the slip.
    : m_bill(cleanedBill(std::move(bill), withoutBidiControls)),
      m_paperSize(paperSize)
{}

QCoro::Task<QByteArray> PdfReceiptBuilder::build() const
{
    co_return buildNow();
}

QByteArray PdfReceiptBuilder::buildNow() const
{
    const PageFormat format = PrinterConfig{m_paperSize}.pdfPageFormat().withMargins(marginsFor(m_paperSize));
    // gap: the share of the designed space kept between the bill's blocks.
    auto write = [&](double gap, int *pages) {
        PdfDocument doc(format);
        doc.setTitle(QStringLiteral("Bill ") + m_bill.billNo);
        QList<Block> blocks;
        if (m_bill.showShopDetails)
            blocks << buildHeader();
        // A sale is an invoice under its tag; a return or a purchase is headed with its kind alone.
        const bool sale = m_bill.kindHeading().isEmpty();
        if (!sale || !m_bill.documentTag.isEmpty())
            blocks << spacer(8 * gap) << buildDocumentTag();
        if (sale)
            blocks << spacer(8 * gap) << invoiceTitle();
        blocks << spacer(12 * gap);
        blocks << buildBillInfo() << spacer(10 * gap);
        blocks << buildItemsTable() << spacer(8 * gap);
        blocks << buildTotals() << spacer(8 * gap);
        blocks << buildPayments();
        if (m_bill.showGstDetails && m_bill.isTaxInvoice())
            blocks << spacer(8 * gap) << buildGstTable();
        blocks << spacer(12 * gap) << buildFooter();
        doc.add(blocks);
        QByteArray out = doc.toPdf();
        *pages = doc.pageCount();
        return out;
    };
    int pages = 0;
    QByteArray pdf = write(1, &pages);
    // A short bill whose last lines (the shop's footer, the GST table) run onto a second page is
    // set again with its blocks closer together, and kept so where that holds it on one page: a
    // second sheet for a line or two is what the shop least wants to print. A longer bill keeps
    // the designed spacing over its pages.
    if (pages == 2 && !isRollPaper(m_paperSize)) {
        int tighter = 0;
        QByteArray closer = write(0.25, &tighter);
        if (tighter == 1)
            return closer;
    }
    return pdf;
}

Block PdfReceiptBuilder::buildHeader() const
{
    const Session &s = m_bill.session;
    QList<Block> lines{text(s.companyName, style(16, AppColors::color(AppColors::ink), true, Qt::AlignHCenter))};
    for (const QString &heading : s.billHeadingLines())
        lines << spacer(2) << text(heading, style(10, AppColors::color(AppColors::mutedInk), false, Qt::AlignHCenter));
    if (!s.companyGst.isEmpty())
        lines << spacer(2)
              << text(QStringLiteral("GSTIN: ") + s.companyGst,
                      style(10, AppColors::color(AppColors::mutedInk), false, Qt::AlignHCenter));
    BoxStyle b;
    b.fill = AppColors::color(AppColors::fieldFill);
    b.padding = Insets::all(10);
    return box(column(lines), b);
}

Block PdfReceiptBuilder::buildDocumentTag() const
{
    const QString kindHeading = m_bill.kindHeading();
    const QString tag = kindHeading.isEmpty() ? m_bill.documentTag.toUpper() : kindHeading;
    const bool isReturn = tag.contains(QStringLiteral("RETURN"));
    BoxStyle b;
    b.padding = Insets{8, 7, 8, 7};
    b.borderWidth = 1;
    b.radius = 6;
    b.borderColor = AppColors::color(isReturn ? AppColors::danger : AppColors::accentLine);
    b.fill = AppColors::color(isReturn ? AppColors::dangerSoft : AppColors::accentFaint);
    const QColor ink = AppColors::color(isReturn ? AppColors::danger : AppColors::accent);
    return box(text(tag, style(11, ink, true, Qt::AlignHCenter)), b);
}

Block PdfReceiptBuilder::invoiceTitle() const
{
    return text(m_bill.isTaxInvoice() ? QStringLiteral("TAX INVOICE") : QStringLiteral("RETAIL INVOICE"),
                style(12, AppColors::color(AppColors::ink), true, Qt::AlignHCenter));
}

Block PdfReceiptBuilder::buildBillInfo() const
{
    const TextStyle label = style(9, AppColors::color(AppColors::mutedInk));
    const TextStyle value = style(10, AppColors::color(AppColors::ink));
    // Numbers, codes and the date keep to one line.
    const TextStyle code = value.shrinking();
    struct Info
    {
        QString label;
        QString value;
        TextStyle style;
    };
    QList<Info> infos{{QStringLiteral("Bill No"), m_bill.billNo, code.bolded()},
                      {QStringLiteral("Date"), AppFormatters::receiptDate(m_bill.billDate), code}};
    if (const QString against = m_bill.againstText(); !against.isEmpty())
        infos.append({QStringLiteral("Against"), against, value});
    if (m_bill.hasCustomer()) {
        infos.append({m_bill.isPurchaseSide() ? QStringLiteral("Bill From") : QStringLiteral("Customer"),
                      *m_bill.customerName, value});
        if (!m_bill.customerPhone.isEmpty())
            infos.append({QStringLiteral("Phone"), m_bill.customerPhone, code});
        if (!m_bill.customerAddress.isEmpty())
            infos.append({QStringLiteral("Address"), m_bill.customerAddress, value});
        if (!m_bill.customerGst.isEmpty())
            infos.append({QStringLiteral("GSTIN"), m_bill.customerGst, code});
    }
    TableStyle plain;
    plain.gridWidth = 0;
    plain.cellPadding = Insets{0, 2, 6, 2};
    plain.cellVerticalAlign = Qt::AlignVCenter;
    plain.repeatHeader = false;
    // The label beside its value: in a column of 70 on a page, as wide as the widest label on a
    // roll, each label on one line ("Bill No" never broken over two); where a value that keeps to
    // one line has no room beside it, under its label.
    const TextStyle wholeLabel = label.shrinking();
    QList<TableRow> beside;
    QList<TableRow> stacked;
    for (const Info &i : std::as_const(infos)) {
        beside.append({{cell(i.label, wholeLabel), cell(i.value, i.style)}});
        stacked.append({{blockCell(column({text(i.label, label), text(i.value, i.style)}, 1))}});
    }
    const TableColumn labels = isRollPaper(m_paperSize) ? TableColumn::fitting() : TableColumn::fixed(70);
    return box(firstFitting({table({labels, TableColumn::fitting(1)}, {}, beside, plain),
                             table({TableColumn::relative(1)}, {}, stacked, plain)}),
               outlined(Insets{8, 6, 8, 6}));
}

Block PdfReceiptBuilder::buildItemsTable() const
{
    // The narrowest roll sets the table a point smaller, so that a lakh amount, a rate and a
    // quantity with decimals leave the name room.
    const double size = m_paperSize == PaperSize::mm58 ? 8 : 9;
    const QColor ink = AppColors::color(AppColors::ink);
    const TextStyle head = style(size, ink, true, Qt::AlignHCenter).shrinking();
    const TextStyle centred = style(size, ink, false, Qt::AlignHCenter).shrinking();
    const TextStyle left = style(size);
    const TextStyle itemHead = style(size, ink, true);
    const TableStyle st = gridStyle(m_paperSize);
    const TextStyle label = style(size, AppColors::color(AppColors::mutedInk));
    const TextStyle figure = style(size, ink, false, Qt::AlignRight).shrinking();
    QList<TableRow> rows;
    QList<TableRow> rateUnder;
    QList<TableRow> listed;
    rows.reserve(m_bill.items.size());
    rateUnder.reserve(m_bill.items.size());
    int n = 0;
    for (const CartItem &item : m_bill.items) {
        QString name = item.product().name;
        if (item.discountPercent() > 0)
            name += QStringLiteral(" (-") + QString::number(qint64(std::round(item.discountPercent())))
                + QStringLiteral("%)");
        const Cell number = cell(QString::number(++n), centred);
        const QString quantityText = ReceiptBuilder::quantityText(item.quantity());
        const Cell quantity = cell(quantityText, centred);
        const QString rate = ReceiptBuilder::amount(item.rate());
        const QString amountText = ReceiptBuilder::amount(ReceiptBill::lineAmount(item));
        const Cell amount = cell(amountText, centred);
        rows.append({{number, cell(name, left), quantity, cell(rate, centred), amount}});
        rateUnder.append(
            {{number,
              blockCell(
                  column({text(name, left), text(rate, style(size, AppColors::color(AppColors::mutedInk)).shrinking())},
                         1)),
              quantity, amount}});
        listed.append(
            TableRow({spanned(QString::number(n) + QStringLiteral(". ") + name, 2, itemHead)}, st.headerFill));
        listed.append(TableRow({cell(QStringLiteral("Qty"), label), cell(quantityText, figure)}));
        listed.append(TableRow({cell(QStringLiteral("Rate"), label), cell(rate, figure)}));
        listed.append(TableRow({cell(QStringLiteral("Amount"), label), cell(amountText, figure)}));
    }
    // The figures' columns are never narrower than their widest figure; the item's column gives
    // way, and where it would have no room left the rate goes on a line of its own under the name.
    const TableColumn itemColumn = TableColumn::relative(3.5).atLeast(kItemMinWidth);
    const Block whole = table({TableColumn::fitting(0.5), itemColumn, TableColumn::fitting(1.0),
                               TableColumn::fitting(1.2), TableColumn::fitting(1.3)},
                              {{{cell(QStringLiteral("#"), head), cell(QStringLiteral("Item"), itemHead),
                                 cell(QStringLiteral("Qty"), head), cell(QStringLiteral("Rate"), head),
                                 cell(QStringLiteral("Amount"), head)}}},
                              rows, st);
    const Block folded =
        table({TableColumn::fitting(0.5), TableColumn::fitting(3.5).atLeast(kItemMinWidth), TableColumn::fitting(1.0),
               TableColumn::fitting(1.3)},
              {{{cell(QStringLiteral("#"), head),
                 blockCell(
                     column({text(QStringLiteral("Item"), itemHead),
                             text(QStringLiteral("Rate"), itemHead.colored(AppColors::color(AppColors::mutedInk)))},
                            1)),
                 cell(QStringLiteral("Qty"), head), cell(QStringLiteral("Amount"), head)}}},
              rateUnder, st);
    // Where the folded table has no room for its figures whole either (a crore on the narrowest
    // roll), each line as its heads beside their figures, under its number and name. The folded
    // table's item column keeps the rate whole, so it gives way to this one rather than break it.
    const Block list = table({TableColumn::fitting(1), TableColumn::fitting(1)}, {}, listed, st);
    return firstFitting({whole, folded, list});
}

Block PdfReceiptBuilder::buildTotals() const
{
    // The figures every block of the bill shows: on a tax invoice the taxable value and the GST
    // of the GST table (as the server stored them, when known), and the round-off that takes
    // them, less the discount, to the grand total.
    const BillTotals totals = m_bill.totals();
    return totalsBox([&](bool stacked) {
        QList<Block> rows{totalRow(stacked, QStringLiteral("Subtotal"), totals.subtotal.rupees())};
        if (totals.gst.sign() > 0)
            rows << totalRow(stacked, QStringLiteral("GST"), totals.gst.rupees());
        if (totals.discount.sign() > 0)
            rows << totalRow(stacked, QStringLiteral("Discount"), -totals.discount.rupees());
        if (!totals.roundOff.isZero())
            rows << totalRow(stacked, QStringLiteral("Round Off"), totals.roundOff.rupees());
        rows << padded(divider(1, AppColors::color(AppColors::border)), Insets{0, 3, 0, 3});
        rows << totalRow(stacked, QStringLiteral("Grand Total"), m_bill.grandTotal, true,
                         AppColors::color(AppColors::accent));
        return rows;
    });
}

Block PdfReceiptBuilder::buildPayments() const
{
    // A return pays back: its box is the refund, by mode, with no change.
    const bool refund = m_bill.isReturn();
    const bool cash = Money::fromRupees(m_bill.cashPaid).sign() > 0;
    const bool online = Money::fromRupees(m_bill.onlinePaid).sign() > 0;
    const Money change = Money::fromRupees(m_bill.cashPaid) + Money::fromRupees(m_bill.onlinePaid)
        - Money::fromRupees(m_bill.grandTotal);
    const bool changeRow = change.sign() > 0 && !refund;
    if (!cash && !online && !changeRow)
        return column({});
    return totalsBox([&](bool stacked) {
        QList<Block> rows{text(refund ? QStringLiteral("Refund") : QStringLiteral("Payment"),
                               style(9, AppColors::color(AppColors::mutedInk), true)),
                          spacer(4)};
        if (cash)
            rows << totalRow(stacked, refund ? QStringLiteral("Cash") : QStringLiteral("Cash Paid"), m_bill.cashPaid);
        if (online) {
            const QString label = m_bill.onlineBankName.isEmpty()
                ? QStringLiteral("Online")
                : QStringLiteral("Online (") + m_bill.onlineBankName + u')';
            rows << totalRow(stacked, label, m_bill.onlinePaid);
        }
        if (changeRow)
            rows << totalRow(stacked, QStringLiteral("Change"), change.rupees(), false,
                             AppColors::color(AppColors::accent));
        return rows;
    });
}

Block PdfReceiptBuilder::buildGstTable() const
{
    const QList<GstSummaryRow> buckets = m_bill.gstSummary();
    if (buckets.isEmpty())
        return column({});
    bool split = false;
    bool integrated = false;
    for (const GstSummaryRow &b : buckets) {
        split = split || !b.cgst.isZero() || !b.sgst.isZero();
        integrated = integrated || !b.igst.isZero();
    }
    // The central and state halves unless the server booked integrated tax.
    split = split || !integrated;
    const QColor ink = AppColors::color(AppColors::ink);
    const TextStyle head = style(8, ink, true, Qt::AlignHCenter).shrinking();
    const TextStyle centred = style(8, ink, false, Qt::AlignHCenter).shrinking();
    const TextStyle hsnHead = style(8, ink, true);
    const TextStyle hsnStyle = style(8);
    auto hsnOf = [](const GstSummaryRow &b) { return b.hsn.isEmpty() ? QStringLiteral("-") : b.hsn; };

    // The heads and figures of one bucket, after its HSN code.
    QStringList heads{QStringLiteral("Taxable")};
    if (split)
        heads << QStringLiteral("CGST") << QStringLiteral("SGST");
    if (integrated)
        heads << QStringLiteral("IGST");
    heads << QStringLiteral("Total");
    auto figuresOf = [&](const GstSummaryRow &b) {
        QStringList out{ReceiptBuilder::amount(b.taxable)};
        if (split)
            out << ReceiptBuilder::amount(b.cgst) << ReceiptBuilder::amount(b.sgst);
        if (integrated)
            out << ReceiptBuilder::amount(b.igst);
        out << ReceiptBuilder::amount(b.total());
        return out;
    };
    auto figureCells = [&](const GstSummaryRow &b) {
        QList<Cell> cells;
        for (const QString &f : figuresOf(b))
            cells << cell(f, centred);
        return cells;
    };
    QList<Cell> figureHeader;
    for (const QString &h : std::as_const(heads))
        figureHeader << cell(h, head);
    const TableStyle st = gridStyle(m_paperSize);
    const int figureCount = int(heads.size());

    // In full: one row a bucket.
    QList<TableColumn> columns{TableColumn::fitting(1.2)};
    columns.append(QList<TableColumn>(figureCount, TableColumn::fitting(1)));
    QList<TableRow> rows;
    for (const GstSummaryRow &b : buckets)
        rows.append(TableRow(QList<Cell>{cell(hsnOf(b), hsnStyle)} + figureCells(b)));
    const Block whole =
        table(columns, {TableRow(QList<Cell>{cell(QStringLiteral("HSN"), hsnHead)} + figureHeader)}, rows, st);

    // Narrower: the HSN code on a line of its own over the bucket's figures.
    QList<TableRow> hsnAbove;
    for (const GstSummaryRow &b : buckets) {
        hsnAbove.append(TableRow({spanned(hsnOf(b), figureCount, hsnStyle)}));
        hsnAbove.append(TableRow(figureCells(b)));
    }
    const Block hsnOver =
        table(QList<TableColumn>(figureCount, TableColumn::fitting(1)),
              {TableRow({spanned(QStringLiteral("HSN"), figureCount, hsnHead)}), TableRow(figureHeader)}, hsnAbove, st);

    // Narrowest: each bucket as its heads beside their figures, under its HSN code.
    const TextStyle label = style(8, AppColors::color(AppColors::mutedInk));
    const TextStyle figure = style(8, ink, false, Qt::AlignRight).shrinking();
    QList<TableRow> listed;
    for (const GstSummaryRow &b : buckets) {
        listed.append(TableRow({cell(QStringLiteral("HSN"), hsnHead), cell(hsnOf(b), hsnHead.aligned(Qt::AlignRight))},
                               st.headerFill));
        const QStringList figures = figuresOf(b);
        for (qsizetype i = 0; i < figures.size(); ++i)
            listed.append(TableRow({cell(heads[i], label), cell(figures[i], figure)}));
    }
    const Block list = table({TableColumn::relative(1), TableColumn::fitting(1)}, {}, listed, st);
    return firstFitting({whole, hsnOver, list});
}

Block PdfReceiptBuilder::buildFooter() const
{
    QList<Block> lines;
    for (const QString &l : m_bill.footerLines())
        lines << text(l, style(9, AppColors::color(AppColors::mutedInk), false, Qt::AlignHCenter));
    return column(lines, 1);
}
