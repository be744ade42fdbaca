#include "features/pos/pos_cart.h"

void PosCart::setLines(QList<CartItem> lines)
{
    m_lines = std::move(lines);
    m_productQty.clear();
    m_firstLine.clear();
    m_productQty.reserve(m_lines.size());
    m_firstLine.reserve(m_lines.size());
    for (int i = 0; i < m_lines.size(); ++i) {
        const CartItem &line = m_lines.at(i);
        m_productQty[line.product().id] += line.quantity();
        if (!m_firstLine.contains(line.product().id))
            m_firstLine.insert(line.product().id, i);
    }
}

int PosCart::indexOf(const CartLineKey &key) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        if (CartLineKey::of(m_lines.at(i)) == key)
            return i;
    }
    return -1;
}

QList<CartItem> PosCart::withOneMore(const PosProduct &product, bool useSubUnit, bool purchaseSide) const
{
    const bool sub = useSubUnit && product.hasSubUnit();
    QList<CartItem> next = m_lines;
    const int at = indexOf({product.id, sub});
    if (at < 0) {
        // What is bought (or sent back to the supplier) is costed at its purchase rate, when the
        // product has one; the sale rate is what it is sold at.
        const double unitRate = purchaseSide && product.purchaseRate > 0.0 ? product.purchaseRate : product.rate;
        const double rate = sub ? unitRate / product.qtyPerUnit : unitRate;
        next.append(CartItem(product, 1.0, rate, 0.0, sub));
    } else {
        next[at] = next.at(at).copyWith(next.at(at).quantity() + 1.0);
    }
    return next;
}

QList<CartItem> PosCart::withLine(int index, const CartItem &item) const
{
    QList<CartItem> next = m_lines;
    if (hasLine(index))
        next[index] = item;
    return next;
}

QList<CartItem> PosCart::withoutLine(int index) const
{
    QList<CartItem> next = m_lines;
    if (hasLine(index))
        next.removeAt(index);
    return next;
}

QList<CartItem> PosCart::withoutProduct(qint64 productId) const
{
    QList<CartItem> next;
    next.reserve(m_lines.size());
    for (const CartItem &line : m_lines) {
        if (line.product().id != productId)
            next.append(line);
    }
    return next;
}

std::optional<QList<CartItem>> PosCart::withStock(qint64 productId, double stock) const
{
    bool changed = false;
    QList<CartItem> next = m_lines;
    for (CartItem &line : next) {
        if (line.product().id != productId || line.product().stock == stock)
            continue;
        PosProduct product = line.product();
        product.stock = stock;
        line = CartItem(product, line.quantity(), line.rate(), line.discountPercent(), line.useSubUnit());
        changed = true;
    }
    if (!changed)
        return std::nullopt;
    return next;
}

SaleTotals PosCart::totals(bool discountIsPercent, double discountValue) const
{
    return SaleTotals::fromCart(m_lines, discountIsPercent, discountValue);
}

double PosCart::subTotal() const
{
    return CartSums::of(m_lines).subTotal;
}

double PosCart::gstTotal() const
{
    return CartSums::of(m_lines).gstTotal;
}

namespace {

bool sameLine(const CartItem &a, const CartItem &b)
{
    return a.product().id == b.product().id && a.useSubUnit() == b.useSubUnit() && a.quantity() == b.quantity()
        && a.rate() == b.rate() && a.discountPercent() == b.discountPercent()
        && a.product().gstRate == b.product().gstRate;
}

} // namespace

QList<std::optional<StoredLineTax>> PosCart::storedTaxOfLines() const
{
    QList<std::optional<StoredLineTax>> out;
    out.reserve(m_lines.size());
    QList<bool> taken(m_stored.size(), false);
    for (const CartItem &line : m_lines) {
        std::optional<StoredLineTax> tax;
        for (qsizetype i = 0; i < m_stored.size() && !tax; ++i) {
            if (!taken[i] && sameLine(line, m_stored[i].line)) {
                taken[i] = true;
                tax = m_stored[i].tax;
            }
        }
        out.append(tax);
    }
    return out;
}

CartTax PosCart::shownTax() const
{
    const QList<std::optional<StoredLineTax>> stored = storedTaxOfLines();
    CartTax shown;
    QList<CartItem> others;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (stored[i]) {
            shown.taxable += stored[i]->taxableValue();
            shown.gst += stored[i]->gstValue();
        } else {
            others.append(m_lines[i]);
        }
    }
    // The rest as the bill being made prints them: each line's taxable value and GST by the one
    // rule the server stores them by, then added, so that the sheet shows the GST and round-off
    // of the receipt, the PDF bill and the stored bill.
    ReceiptBill bill;
    bill.items = std::move(others);
    shown.taxable += bill.taxableTotal();
    shown.gst += bill.gstTotal();
    return shown;
}
