#include "features/pos/pos_cart.h"

#include "core/models/json_read.h"
#include "core/utils/formatters.h"

#include <cmath>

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

// ---------------------------------------------------------------------------------------------
// ReturnLimits

namespace {

// What one counted unit of the line is charged: its rate after its own discount.
double netRate(const CartItem &line)
{
    return line.rate() * (1.0 - line.discountPercent() / 100.0);
}

// Sub-units in one main unit of the product, as a line counted in the sub-unit tells it; 0 when
// no line is.
double perUnitOf(const QList<CartItem> &sold, const QList<const CartItem *> &returned)
{
    for (const CartItem &line : sold) {
        if (line.useSubUnit())
            return line.product().qtyPerUnit;
    }
    for (const CartItem *line : returned) {
        if (line->useSubUnit())
            return line->product().qtyPerUnit;
    }
    return 0.0;
}

// A quantity in thousandths, as a quantity field takes it.
double thousandths(double quantity)
{
    return std::round(quantity * 1000.0);
}

// Whether the rate is above the limit to the paisa, as both would show.
bool rateAbove(double rate, double limit)
{
    if (!jsonread::fitsMoney(limit))
        return false; // beyond any rate a field takes
    if (!jsonread::fitsMoney(rate))
        return true;
    return Money::fromRupees(rate) > Money::fromRupees(limit);
}

} // namespace

ReturnLimits::ReturnLimits(const QList<CartItem> &soldLines, const QString &billNo)
    : m_billNo(billNo)
{
    for (const CartItem &line : soldLines)
        m_sold[line.product().id].append(line);
}

QString ReturnLimits::billName() const
{
    return m_billNo.trimmed().isEmpty() ? QStringLiteral("The bill") : m_billNo;
}

QString ReturnLimits::refusalOf(const QList<CartItem> &returned) const
{
    if (m_sold.isEmpty())
        return {};
    QList<qint64> products;
    QHash<qint64, QList<const CartItem *>> byProduct;
    for (const CartItem &line : returned) {
        const qint64 id = line.product().id;
        if (!m_sold.contains(id))
            continue;
        if (!byProduct.contains(id))
            products.append(id);
        byProduct[id].append(&line);
    }
    for (const qint64 id : std::as_const(products)) {
        for (const CartItem *line : byProduct.value(id)) {
            if (QString refusal = rateRefusal(*line); !refusal.isEmpty())
                return refusal;
        }
        if (QString refusal = quantityRefusal(id, byProduct.value(id)); !refusal.isEmpty())
            return refusal;
    }
    return {};
}

QString ReturnLimits::rateRefusal(const CartItem &line) const
{
    // A line charged nothing takes back nothing, whatever its rate.
    const double kept = 1.0 - line.discountPercent() / 100.0;
    if (!(kept > 0.0))
        return {};
    // The line of the bill in the same unit, or else one in the other unit, at its highest rate.
    const QList<CartItem> sold = m_sold.value(line.product().id);
    const CartItem *same = nullptr;
    const CartItem *other = nullptr;
    for (const CartItem &s : sold) {
        const CartItem *&best = s.useSubUnit() == line.useSubUnit() ? same : other;
        if (!best || netRate(s) > netRate(*best))
            best = &s;
    }
    double limit = 0.0;
    if (same) {
        // The line as the bill sold it keeps its rate as it was: no division to round past it.
        limit = same->discountPercent() == line.discountPercent() ? same->rate() : netRate(*same) / kept;
    } else if (other) {
        const double perUnit = perUnitOf(sold, {&line});
        if (!(perUnit > 0.0))
            return {};
        const double net = line.useSubUnit() ? netRate(*other) / perUnit : netRate(*other) * perUnit;
        limit = net / kept;
    } else {
        return {};
    }
    if (!rateAbove(line.rate(), limit))
        return {};
    const PosProduct &p = line.product();
    return QStringLiteral("%1 sold %2 at %3 a %4: the return's rate can be at most that.")
        .arg(billName(), p.name, AppFormatters::currency(Money::fromRupees(limit).rupees()),
             line.useSubUnit() ? p.subUnit : p.unit);
}

QString ReturnLimits::quantityRefusal(qint64 productId, const QList<const CartItem *> &returned) const
{
    const QList<CartItem> sold = m_sold.value(productId);
    const double perUnit = perUnitOf(sold, returned);
    // Counted in the sub-unit where a line is (its count per unit is then known), else in the
    // main unit.
    const bool inSubUnit = perUnit > 0.0;
    QString unit;
    const auto counted = [&](const CartItem &line) {
        if (unit.isEmpty() && line.useSubUnit() == inSubUnit)
            unit = inSubUnit ? line.product().subUnit : line.product().unit;
        return thousandths(inSubUnit && !line.useSubUnit() ? line.quantity() * perUnit : line.quantity());
    };
    double soldQty = 0.0;
    for (const CartItem &line : sold)
        soldQty += counted(line);
    double returnedQty = 0.0;
    for (const CartItem *line : returned)
        returnedQty += counted(*line);
    if (!(returnedQty > soldQty))
        return {};
    const QString name = sold.isEmpty() ? QString() : sold.first().product().name;
    return QStringLiteral("%1 sold %2 %3 of %4: the return can take back at most that.")
        .arg(billName(), AppFormatters::quantity(soldQty / 1000.0), unit, name);
}
