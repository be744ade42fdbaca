/*
 * Works out the figures a printed bill shows from a ReceiptBill: its kind heading, the bill a
 * return is against, its footer lines, its GST summary and its totals block. Tax comes from the
 * server's stored lines when any are given, else from each cart item's own tax, and taxableTotal,
 * gstTotal and totals branch the same way so that every block agrees. Each amount is turned into
 * paise before it is added. cleanSessionTexts and cleanedBill run a caller's text function over
 * every printable string before any layout measures it.
 */
#include "core/printing/receipt_bill.h"

#include "core/base/money.h"
#include "core/utils/formatters.h"

#include <QHash>
#include <algorithm>
#include <cmath>

void cleanSessionTexts(Session &s, QString (*clean)(const QString &))
{
    for (QString *t : {&s.companyName, &s.companyGst, &s.userName, &s.billHeading1, &s.billHeading2, &s.billHeading3,
                       &s.billHeading4, &s.billHeading5, &s.pageFooter, &s.pageFooter2})
        *t = clean(*t);
}

ReceiptBill cleanedBill(ReceiptBill b, QString (*clean)(const QString &))
{
    cleanSessionTexts(b.session, clean);
    for (QString *t : {&b.billNo, &b.onlineBankName, &b.customerPhone, &b.customerAddress, &b.customerGst,
                       &b.documentTag, &b.againstBillNo, &b.footerText})
        *t = clean(*t);
    if (b.customerName)
        *b.customerName = clean(*b.customerName);
    // The product is read as a copy, so the cleaned texts go back by building the item anew with
    // its quantity, rate, discount and sub-unit unchanged.
    for (CartItem &item : b.items) {
        PosProduct p = item.product();
        for (QString *t : {&p.name, &p.unit, &p.subUnit, &p.hsn})
            *t = clean(*t);
        item = CartItem(p, item.quantity(), item.rate(), item.discountPercent(), item.useSubUnit());
    }
    for (StoredLineTax &line : b.storedTax)
        line.hsn = clean(line.hsn);
    return b;
}

BillKind billKindOf(const QString &voucherType, bool returnFlag)
{
    // Lower-casing lets "SaleReturn" match. The purchase kinds are tested before the return flag,
    // so ("Purchase", true) is still a purchase, not a purchase return.
    const QString type = voucherType.toLower();
    if (type == u"purchase")
        return BillKind::purchase;
    if (type == u"purchasereturn")
        return BillKind::purchaseReturn;
    if (returnFlag || type == u"salereturn")
        return BillKind::saleReturn;
    return BillKind::sale;
}

QString ReceiptBill::kindHeading() const
{
    switch (kind) {
    case BillKind::saleReturn:
        return QStringLiteral("SALE RETURN");
    case BillKind::purchase:
        return QStringLiteral("PURCHASE");
    case BillKind::purchaseReturn:
        return QStringLiteral("PURCHASE RETURN");
    case BillKind::sale:
        break;
    }
    return {};
}

QString ReceiptBill::againstText() const
{
    // A sale or a purchase gets nothing here, even when an against number is set.
    if (!isReturn() || againstBillNo.isEmpty())
        return {};
    // The date is appended only when it is present and valid.
    return againstBillDate && againstBillDate->isValid()
        ? againstBillNo + QStringLiteral(", ") + AppFormatters::date(*againstBillDate)
        : againstBillNo;
}

bool ReceiptBill::hasGst() const
{
    for (const CartItem &item : items) {
        if (item.product().gstRate > 0)
            return true;
    }
    return false;
}

bool ReceiptBill::isTaxInvoice() const
{
    switch (invoiceFormat) {
    case InvoiceFormat::tax:
        return true;
    case InvoiceFormat::retail:
        return false;
    case InvoiceFormat::auto_:
        break;
    }
    // In auto mode, a GSTIN made only of blanks counts as no GSTIN.
    return hasGst() || !customerGst.trimmed().isEmpty();
}

QString ReceiptBill::personLabel() const
{
    return isPurchaseSide() ? QStringLiteral("Entered by:") : QStringLiteral("Cashier:");
}

QStringList ReceiptBill::footerLines() const
{
    if (isPurchaseSide())
        return {};
    // The session's page footers win over the printer's footer text whenever there are any.
    const QStringList pageFooters = session.pageFooterLines();
    if (!pageFooters.isEmpty())
        return pageFooters;
    const QString footer = footerText.trimmed();
    return footer.isEmpty() ? QStringList() : QStringList{footer};
}

namespace {

// To the paisa by the one rule every text of an amount follows (the screen's included).
Money moneyOf(double amount)
{
    // NaN or infinity becomes zero, so that one bad stored figure cannot spoil a sum.
    return std::isfinite(amount) ? Money::fromRupees(amount) : Money();
}

// Half of an amount, a half paisa away from zero.
Money halfOf(Money amount)
{
    const qint64 paise = amount.paise();
    // Rounds away from zero: 5 paise gives 3, -5 gives -3, and 4 gives 2.
    return Money::fromPaise(paise >= 0 ? (paise + 1) / 2 : -((-paise + 1) / 2));
}

// A stored line's heads; a line stored without heads has its GST halved.
void storedHeads(const StoredLineTax &line, Money &cgst, Money &sgst, Money &igst)
{
    cgst = moneyOf(line.cgst);
    sgst = moneyOf(line.sgst);
    igst = moneyOf(line.igst);
    // Only a line with all three heads at zero is halved, and its IGST stays zero. For example, a
    // stored GST of 0.05 gives CGST 0.03 and SGST 0.02, so the halves still add up to the stored
    // GST.
    if (cgst.isZero() && sgst.isZero() && igst.isZero()) {
        const Money gst = moneyOf(line.gst);
        cgst = halfOf(gst);
        sgst = gst - cgst;
    }
}

// The index maps each (HSN, rate) pair to its position in rows, which keeps rows in the order the
// pairs first appear. The returned reference must be used before the next call, because an append
// can move the rows.
GstSummaryRow &bucket(QList<GstSummaryRow> &rows, QHash<QPair<QString, double>, qsizetype> &index, const QString &hsn,
                      double rate)
{
    const QPair<QString, double> key(hsn, rate);
    auto it = index.constFind(key);
    if (it == index.constEnd()) {
        it = index.insert(key, rows.size());
        GstSummaryRow row;
        row.hsn = hsn;
        row.rate = rate;
        rows.append(row);
    }
    return rows[*it];
}

} // namespace

QList<StoredLineTax> StoredLineTax::of(const QList<SaleDetailItem> &lines)
{
    QList<StoredLineTax> out;
    out.reserve(lines.size());
    for (const SaleDetailItem &line : lines)
        out.append(
            {line.hsn, line.gstRate, line.amount, line.cgstAmount, line.sgstAmount, line.igstAmount, line.gstAmount});
    return out;
}

QList<GstSummaryRow> GstSummaryRow::ofStored(const QList<StoredLineTax> &lines)
{
    QList<GstSummaryRow> rows;
    QHash<QPair<QString, double>, qsizetype> index;
    for (const StoredLineTax &line : lines) {
        // Written as !(rate > 0) so that a NaN rate is skipped along with zero and negative rates.
        if (!(line.rate > 0))
            continue;
        GstSummaryRow &row = bucket(rows, index, line.hsn, line.rate);
        Money cgst, sgst, igst;
        storedHeads(line, cgst, sgst, igst);
        row.taxable += moneyOf(line.taxable);
        row.cgst += cgst;
        row.sgst += sgst;
        row.igst += igst;
    }
    return rows;
}

GstSummaryRow GstSummaryRow::sum(const QList<GstSummaryRow> &rows)
{
    GstSummaryRow all;
    for (const GstSummaryRow &r : rows) {
        all.taxable += r.taxable;
        all.cgst += r.cgst;
        all.sgst += r.sgst;
        all.igst += r.igst;
    }
    return all;
}

QList<GstSummaryRow> ReceiptBill::gstSummary() const
{
    if (!storedTax.isEmpty())
        return GstSummaryRow::ofStored(storedTax);
    // Each line's tax by the one rule the books store it by (CartItem::gstHalf), then added: the
    // row's central and state halves are equal, and the rows add up to what the server stores.
    QList<GstSummaryRow> rows;
    QHash<QPair<QString, double>, qsizetype> index;
    for (const CartItem &item : items) {
        const PosProduct &p = item.product();
        // The same test as for stored lines: items with no GST, or a NaN rate, get no summary row.
        if (!(p.gstRate > 0))
            continue;
        GstSummaryRow &row = bucket(rows, index, p.hsn, p.gstRate);
        const Money half = item.gstHalf();
        row.taxable += item.taxableValue();
        row.cgst += half;
        row.sgst += half;
    }
    return rows;
}

Money StoredLineTax::taxableValue() const
{
    return moneyOf(taxable);
}

Money StoredLineTax::gstValue() const
{
    Money cgstPart, sgstPart, igstPart;
    storedHeads(*this, cgstPart, sgstPart, igstPart);
    return cgstPart + sgstPart + igstPart;
}

Money ReceiptBill::taxableTotal() const
{
    Money sum;
    if (!storedTax.isEmpty()) {
        for (const StoredLineTax &line : storedTax)
            sum += line.taxableValue();
        return sum;
    }
    // The summary leaves out items without GST, so those items are added here at their line
    // amounts.
    sum = GstSummaryRow::sum(gstSummary()).taxable;
    for (const CartItem &item : items) {
        if (!(item.product().gstRate > 0))
            sum += lineAmount(item);
    }
    return sum;
}

Money ReceiptBill::gstTotal() const
{
    if (storedTax.isEmpty())
        return GstSummaryRow::sum(gstSummary()).gst();
    Money sum;
    for (const StoredLineTax &line : storedTax)
        sum += line.gstValue();
    return sum;
}

Money ReceiptBill::lineAmount(const CartItem &item)
{
    return item.amount();
}

Money ReceiptBill::linesTotal() const
{
    Money sum;
    for (const CartItem &item : items)
        sum += lineAmount(item);
    return sum;
}

BillTotals ReceiptBill::totals() const
{
    BillTotals t;
    // On a retail invoice the GST stays zero and the subtotal is the lines as printed.
    if (isTaxInvoice()) {
        t.subtotal = taxableTotal();
        t.gst = gstTotal();
    } else {
        t.subtotal = linesTotal();
    }
    // A discount is printed only above 0, and only what is printed is added.
    t.discount = std::max(moneyOf(discount), Money());
    t.grandTotal = moneyOf(grandTotal);
    // The round-off carries whatever difference is left. For example, a subtotal of 100.00, GST of
    // 18.00, no discount and a grand total of 118.50 give a round-off of 0.50.
    t.roundOff = t.grandTotal - (t.subtotal + t.gst - t.discount);
    return t;
}
