/*
 * Works out the tax side of a receipt: whether it is a tax invoice, its footer lines, the GST
 * summary by HSN and rate, and the taxable and GST totals. Each figure comes from the stored
 * per-line taxes in storedTax when there are any, and otherwise from the cart items' own taxable
 * and GST amounts. Amounts are turned into whole paise through Money before they are added. A GST
 * amount is split into CGST and SGST halves that add back to it exactly.
 */
#include "core/api/receipt_bill.h"

#include "core/base/money.h"

#include <QHash>
#include <cmath>

bool ReceiptBill::hasGst() const
{
    for (const CartItem &item : items) {
        // One item with a positive rate is enough; an empty cart has no GST.
        if (item.product().gstRate > 0)
            return true;
    }
    return false;
}

bool ReceiptBill::isTaxInvoice() const
{
    // The switch has no default, so any value not listed falls through to the auto rule below.
    switch (invoiceFormat) {
    case InvoiceFormat::tax:
        return true;
    case InvoiceFormat::retail:
        return false;
    case InvoiceFormat::auto_:
        break;
    }
    // A GSTIN made only of spaces counts as none.
    return hasGst() || !customerGst.trimmed().isEmpty();
}

QStringList ReceiptBill::footerLines() const
{
    const QStringList pageFooters = session.pageFooterLines();
    // The session's footer lines win outright, and the bill's own footerText is then ignored.
    if (!pageFooters.isEmpty())
        return pageFooters;
    const QString footer = footerText.trimmed();
    return footer.isEmpty() ? QStringList() : QStringList{footer};
}

namespace {

// Paise by the one rule every text of an amount follows (the screen's included).
qint64 paiseOf(double amount)
{
    // NaN or infinity counts as 0 paise and never reaches Money.
    return std::isfinite(amount) ? Money::fromRupees(amount).paise() : 0;
}

// Half of an amount of paise, a half paisa away from zero.
qint64 halfOf(qint64 paise) { return paise >= 0 ? (paise + 1) / 2 : -((-paise + 1) / 2); }

// A stored line's heads in paise; a line stored without heads has its GST halved.
void storedHeads(const StoredLineTax &line, qint64 &cgst, qint64 &sgst, qint64 &igst)
{
    cgst = paiseOf(line.cgst);
    sgst = paiseOf(line.sgst);
    igst = paiseOf(line.igst);
    // The line's total gst is used only when all three heads are zero; a line with any head set
    // keeps its own heads, igst included.
    if (cgst == 0 && sgst == 0 && igst == 0) {
        const qint64 gst = paiseOf(line.gst);
        // For example, 1801 paise of GST gives 901 CGST and 900 SGST, and -1801 gives -901 and
        // -900.
        cgst = halfOf(gst);
        sgst = gst - cgst;
    }
}

GstSummaryRow &bucket(QList<GstSummaryRow> &rows, QHash<QPair<QString, double>, qsizetype> &index, const QString &hsn,
                      double rate)
{
    // Rows are keyed by HSN and rate together, so one HSN at two rates makes two rows. Rows keep
    // the order in which each key first appears.
    const QPair<QString, double> key(hsn, rate);
    auto it = index.constFind(key);
    if (it == index.constEnd()) {
        it = index.insert(key, rows.size());
        GstSummaryRow row;
        row.hsn = hsn;
        row.rate = rate;
        rows.append(row);
    }
    // The reference points into rows, and a later append can move it, so it is used before the
    // next call.
    return rows[*it];
}

} // namespace

// Copies each sale detail line's HSN, rate, amount and tax heads, so a stored sale is summarised
// from the figures it was saved with.
QList<StoredLineTax> StoredLineTax::of(const QList<SaleDetailItem> &lines)
{
    QList<StoredLineTax> out;
    out.reserve(lines.size());
    for (const SaleDetailItem &line : lines)
        out.append({line.hsn, line.gstRate, line.amount, line.cgstAmount, line.sgstAmount, line.igstAmount, line.gstAmount});
    return out;
}

QList<GstSummaryRow> ReceiptBill::gstSummary() const
{
    QList<GstSummaryRow> rows;
    QHash<QPair<QString, double>, qsizetype> index;
    // Stored taxes take precedence: when any exist, the cart items are not looked at.
    if (!storedTax.isEmpty()) {
        for (const StoredLineTax &line : storedTax) {
            // Written as !(rate > 0), so a NaN rate is skipped along with zero and negative rates.
            if (!(line.rate > 0))
                continue;
            GstSummaryRow &row = bucket(rows, index, line.hsn, line.rate);
            qint64 cgst = 0;
            qint64 sgst = 0;
            qint64 igst = 0;
            storedHeads(line, cgst, sgst, igst);
            // Each stored line is rounded to paise on its own before it is added.
            row.taxable += paiseOf(line.taxable);
            row.cgst += cgst;
            row.sgst += sgst;
            row.igst += igst;
        }
        return rows;
    }
    // The items' own GST is summed per row before it is rounded and halved, so that the row's
    // halves add up to the row's GST.
    QList<QPair<double, double>> sums;   // taxable, GST of each row
    for (const CartItem &item : items) {
        const PosProduct &p = item.product();
        if (!(p.gstRate > 0))
            continue;
        const qsizetype before = rows.size();
        const GstSummaryRow &row = bucket(rows, index, p.hsn, p.gstRate);
        // bucket added a row, so sums gets its slot and sums[i] stays in step with rows[i].
        if (rows.size() > before)
            sums.append({0.0, 0.0});
        // index gives the row's position, which is also its slot in sums.
        QPair<double, double> &sum = sums[index.value({row.hsn, row.rate})];
        sum.first += item.taxable();
        sum.second += item.lineGst();
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        GstSummaryRow &row = rows[i];
        row.taxable = paiseOf(sums[i].first);
        // For example, item GSTs of 0.45 and 0.46 at one rate sum to 91 paise, which splits into
        // 46 CGST and 45 SGST. IGST is not set from the items.
        const qint64 gst = paiseOf(sums[i].second);
        row.cgst = halfOf(gst);
        row.sgst = gst - row.cgst;
    }
    return rows;
}

double ReceiptBill::taxableTotal() const
{
    // Without stored taxes, the items' figures are summed as doubles with no rounding to paise;
    // with stored taxes, each line is rounded first.
    if (storedTax.isEmpty()) {
        double sum = 0;
        for (const CartItem &item : items)
            sum += item.taxable();
        return sum;
    }
    qint64 paise = 0;
    for (const StoredLineTax &line : storedTax)
        paise += paiseOf(line.taxable);
    return double(paise) / 100.0;
}

double ReceiptBill::gstTotal() const
{
    if (storedTax.isEmpty()) {
        double sum = 0;
        for (const CartItem &item : items)
            sum += item.lineGst();
        return sum;
    }
    qint64 paise = 0;
    for (const StoredLineTax &line : storedTax) {
        qint64 cgst = 0;
        qint64 sgst = 0;
        qint64 igst = 0;
        storedHeads(line, cgst, sgst, igst);
        // IGST counts towards the total, and so do the halves made from a line's bare GST.
        paise += cgst + sgst + igst;
    }
    return double(paise) / 100.0;
}
