#include "core/printing/pdf_receipt_builder.h"

#include "core/printing/receipt_builder.h"
#include "core/base/money.h"
#include "core/pdf/pdf_document.h"
#include "core/theme/app_theme.h"
#include "core/utils/formatters.h"

#include <QHash>
#include <cmath>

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

// Label at the left in grey, "₹ amount" at the right.
Block totalRow(const QString &label, double value, bool bold = false,
               const QColor &valueColor = AppColors::color(AppColors::ink))
{
    return padded(row({flex(text(label, style(9, AppColors::color(AppColors::mutedInk), bold))),
                       flex(text(money(value), style(10, valueColor, bold, Qt::AlignRight)))}),
                  Insets{0, 1.5, 0, 1.5});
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

} // namespace

PdfReceiptBuilder::PdfReceiptBuilder(ReceiptBill bill, PaperSize paperSize)
    : m_bill(std::move(bill)),
      m_paperSize(paperSize)
{}

QCoro::Task<QByteArray> PdfReceiptBuilder::build() const
{
    co_return buildNow();
}

QByteArray PdfReceiptBuilder::buildNow() const
{
    const PageFormat format = PrinterConfig{m_paperSize}.pdfPageFormat().withMargins(marginsFor(m_paperSize));
    PdfDocument doc(format);
    doc.setTitle(QStringLiteral("Bill ") + m_bill.billNo);
    QList<Block> blocks;
    if (m_bill.showShopDetails)
        blocks << buildHeader();
    // A sale is an invoice under its tag; a return or a purchase is headed with its kind alone.
    const bool sale = m_bill.kindHeading().isEmpty();
    if (!sale || !m_bill.documentTag.isEmpty())
        blocks << spacer(8) << buildDocumentTag();
    if (sale)
        blocks << spacer(8) << invoiceTitle();
    blocks << spacer(12);
    blocks << buildBillInfo() << spacer(10);
    blocks << buildItemsTable() << spacer(8);
    blocks << buildTotals() << spacer(8);
    blocks << buildPayments();
    if (m_bill.showGstDetails && m_bill.isTaxInvoice())
        blocks << spacer(8) << buildGstTable();
    blocks << spacer(12) << buildFooter();
    doc.add(blocks);
    return doc.toPdf();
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
    auto infoRow = [](const QString &label, const QString &value, bool bold = false) {
        return padded(row({fixed(text(label, style(9, AppColors::color(AppColors::mutedInk))), 70),
                           flex(text(value, style(10, AppColors::color(AppColors::ink), bold)))}),
                      Insets{0, 2, 0, 2});
    };
    QList<Block> rows{infoRow(QStringLiteral("Bill No"), m_bill.billNo, true),
                      infoRow(QStringLiteral("Date"), AppFormatters::receiptDate(m_bill.billDate))};
    if (const QString against = m_bill.againstText(); !against.isEmpty())
        rows << infoRow(QStringLiteral("Against"), against);
    if (m_bill.hasCustomer()) {
        rows << infoRow(m_bill.isPurchaseSide() ? QStringLiteral("Bill From") : QStringLiteral("Customer"),
                        *m_bill.customerName);
        if (!m_bill.customerPhone.isEmpty())
            rows << infoRow(QStringLiteral("Phone"), m_bill.customerPhone);
        if (!m_bill.customerAddress.isEmpty())
            rows << infoRow(QStringLiteral("Address"), m_bill.customerAddress);
        if (!m_bill.customerGst.isEmpty())
            rows << infoRow(QStringLiteral("GSTIN"), m_bill.customerGst);
    }
    return box(column(rows), outlined(Insets{8, 6, 8, 6}));
}

Block PdfReceiptBuilder::buildItemsTable() const
{
    // Numbers and headings are set smaller rather than split when a narrow roll leaves no room.
    const TextStyle head = style(9, AppColors::color(AppColors::ink), true, Qt::AlignHCenter).shrinking();
    const TextStyle centred = style(9, AppColors::color(AppColors::ink), false, Qt::AlignHCenter).shrinking();
    const TextStyle left = style(9);
    QList<TableRow> rows;
    rows.reserve(m_bill.items.size());
    int n = 0;
    for (const CartItem &item : m_bill.items) {
        QString name = item.product().name;
        if (item.discountPercent() > 0)
            name += QStringLiteral(" (-") + QString::number(qint64(std::round(item.discountPercent())))
                + QStringLiteral("%)");
        rows.append({{cell(QString::number(++n), centred), cell(name, left),
                      cell(ReceiptBuilder::quantityText(item.quantity()), centred),
                      cell(ReceiptBuilder::amount(item.rate()), centred),
                      cell(ReceiptBuilder::amount(ReceiptBill::lineAmount(item)), centred)}});
    }
    TableStyle st;
    st.gridWidth = 0.5;
    st.gridColor = AppColors::color(AppColors::border);
    st.cellPadding = Insets{4, 3, 4, 3};
    st.headerFill = AppColors::color(AppColors::fieldFill);
    return table({TableColumn::relative(0.5), TableColumn::relative(3.5), TableColumn::relative(1.0),
                  TableColumn::relative(1.2), TableColumn::relative(1.3)},
                 {{{cell(QStringLiteral("#"), head),
                    cell(QStringLiteral("Item"), style(9, AppColors::color(AppColors::ink), true)),
                    cell(QStringLiteral("Qty"), head), cell(QStringLiteral("Rate"), head),
                    cell(QStringLiteral("Amount"), head)}}},
                 rows, st);
}

Block PdfReceiptBuilder::buildTotals() const
{
    // The figures every block of the bill shows: on a tax invoice the taxable value and the GST
    // of the GST table (as the server stored them, when known), and the round-off that takes
    // them, less the discount, to the grand total.
    const BillTotals totals = m_bill.totals();
    QList<Block> rows{totalRow(QStringLiteral("Subtotal"), totals.subtotal.rupees())};
    if (totals.gst.sign() > 0)
        rows << totalRow(QStringLiteral("GST"), totals.gst.rupees());
    if (totals.discount.sign() > 0)
        rows << totalRow(QStringLiteral("Discount"), -totals.discount.rupees());
    if (!totals.roundOff.isZero())
        rows << totalRow(QStringLiteral("Round Off"), totals.roundOff.rupees());
    rows << padded(divider(1, AppColors::color(AppColors::border)), Insets{0, 3, 0, 3});
    rows << totalRow(QStringLiteral("Grand Total"), m_bill.grandTotal, true, AppColors::color(AppColors::accent));
    return box(column(rows), outlined(Insets::all(8)));
}

Block PdfReceiptBuilder::buildPayments() const
{
    // A return pays back: its box is the refund, by mode, with no change.
    const bool refund = m_bill.isReturn();
    QList<Block> rows;
    if (Money::fromRupees(m_bill.cashPaid).sign() > 0)
        rows << totalRow(refund ? QStringLiteral("Cash") : QStringLiteral("Cash Paid"), m_bill.cashPaid);
    if (Money::fromRupees(m_bill.onlinePaid).sign() > 0) {
        const QString label = m_bill.onlineBankName.isEmpty()
            ? QStringLiteral("Online")
            : QStringLiteral("Online (") + m_bill.onlineBankName + u')';
        rows << totalRow(label, m_bill.onlinePaid);
    }
    const Money change = Money::fromRupees(m_bill.cashPaid) + Money::fromRupees(m_bill.onlinePaid)
        - Money::fromRupees(m_bill.grandTotal);
    if (change.sign() > 0 && !refund)
        rows << totalRow(QStringLiteral("Change"), change.rupees(), false, AppColors::color(AppColors::accent));
    if (rows.isEmpty())
        return column({});
    rows.prepend(spacer(4));
    rows.prepend(text(refund ? QStringLiteral("Refund") : QStringLiteral("Payment"),
                      style(9, AppColors::color(AppColors::mutedInk), true)));
    return box(column(rows), outlined(Insets::all(8)));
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
    const TextStyle head = style(8, AppColors::color(AppColors::ink), true, Qt::AlignHCenter).shrinking();
    const TextStyle centred = style(8, AppColors::color(AppColors::ink), false, Qt::AlignHCenter).shrinking();
    QList<TableColumn> columns{TableColumn::relative(1.2), TableColumn::relative(1)};
    QList<Cell> header{cell(QStringLiteral("HSN"), style(8, AppColors::color(AppColors::ink), true)),
                       cell(QStringLiteral("Taxable"), head)};
    if (split) {
        columns << TableColumn::relative(1) << TableColumn::relative(1);
        header << cell(QStringLiteral("CGST"), head) << cell(QStringLiteral("SGST"), head);
    }
    if (integrated) {
        columns << TableColumn::relative(1);
        header << cell(QStringLiteral("IGST"), head);
    }
    columns << TableColumn::relative(1);
    header << cell(QStringLiteral("Total"), head);
    QList<TableRow> rows;
    for (const GstSummaryRow &b : buckets) {
        QList<Cell> cells{cell(b.hsn.isEmpty() ? QStringLiteral("-") : b.hsn, style(8)),
                          cell(ReceiptBuilder::amount(b.taxable), centred)};
        if (split)
            cells << cell(ReceiptBuilder::amount(b.cgst), centred) << cell(ReceiptBuilder::amount(b.sgst), centred);
        if (integrated)
            cells << cell(ReceiptBuilder::amount(b.igst), centred);
        cells << cell(ReceiptBuilder::amount(b.total()), centred);
        rows.append(TableRow(cells));
    }
    TableStyle st;
    st.gridWidth = 0.5;
    st.gridColor = AppColors::color(AppColors::border);
    st.cellPadding = Insets{4, 3, 4, 3};
    st.headerFill = AppColors::color(AppColors::fieldFill);
    return table(columns, {TableRow(header)}, rows, st);
}

Block PdfReceiptBuilder::buildFooter() const
{
    QList<Block> lines;
    for (const QString &l : m_bill.footerLines())
        lines << text(l, style(9, AppColors::color(AppColors::mutedInk), false, Qt::AlignHCenter));
    return column(lines);
}
