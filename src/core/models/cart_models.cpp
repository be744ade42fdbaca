#include "core/models/cart_models.h"

#include "core/base/money.h"

#include <cmath>
#include <cstdlib>

namespace {

// The GST is taken out of a GST-inclusive amount only for a rate above 0 (a NaN rate is not above 0).
double withoutGst(double amount, double gstRate)
{
    return gstRate > 0.0 ? amount / (gstRate / 100.0 + 1.0) : amount;
}

} // namespace

CartItem::CartItem(PosProduct product, double quantity, double rate, double discountPercent, bool useSubUnit)
    : m_product(std::move(product)),
      m_quantity(quantity),
      m_rate(rate),
      m_discountPercent(discountPercent),
      m_useSubUnit(useSubUnit && m_product.hasSubUnit())
{
}

double CartItem::gross() const
{
    // The order of the products is part of the figure: the rate is discounted first.
    const double factor = 1.0 - m_discountPercent / 100.0;
    return m_quantity * (m_rate * factor);
}

double CartItem::taxable() const { return withoutGst(gross(), m_product.gstRate); }

double CartItem::lineGst() const { return gross() - taxable(); }

CartItem CartItem::copyWith(std::optional<double> quantity, std::optional<double> rate) const
{
    CartItem out = *this;
    if (quantity)
        out.m_quantity = *quantity;
    if (rate)
        out.m_rate = *rate;
    return out;
}

Json CartItem::toSaleJson() const
{
    // The rate stays the rate of the counted unit while the quantity goes in main units.
    const double mainQuantity = m_useSubUnit ? m_quantity / m_product.qtyPerUnit : m_quantity;
    Json out = Json::object();
    out["productId"] = m_product.id;
    out["rate"] = withoutGst(m_rate, m_product.gstRate);
    out["quantity"] = mainQuantity;
    out["displayQuantity"] = m_quantity;
    out["useSubUnit"] = m_useSubUnit;
    out["discountPercent"] = m_discountPercent;
    out["gstRate"] = m_product.gstRate;
    return out;
}

SaleTotals SaleTotals::fromCart(const QList<CartItem> &items, bool discountIsPercent, double discountValue)
{
    double subTotal = 0.0;
    for (const CartItem &item : items)
        subTotal += item.taxable();
    double gstTotal = 0.0;
    for (const CartItem &item : items)
        gstTotal += item.lineGst();
    return fromValues(discountIsPercent, discountValue, subTotal, gstTotal);
}

SaleTotals SaleTotals::fromValues(bool discountIsPercent, double discountValue, double subTotal, double gstTotal)
{
    const double gross = subTotal + gstTotal;
    double discount = 0.0;
    if (discountIsPercent) {
        // A percentage is not limited: above 100 the net goes below 0 and the total stops at 0.
        discount = discountValue * gross / 100.0;
    } else if (gross > 0.0 && discountValue > 0.0) {
        // A flat discount lies between 0 and the gross; a bill whose gross is not above 0 takes none,
        // so that a discount of 0 never turns a negative bill into a zero one.
        discount = discountValue > gross ? gross : discountValue;
    }
    // The net is taken to the paisa first, so that a net that reads .50 rounds up every time and the
    // round-off shown, sent and printed is exactly the gap to the whole rupee.
    const Money net = Money::fromRupees(gross - discount);
    const Money whole = net.roundedToRupee();
    SaleTotals t;
    t.discountAmount = discount;
    t.roundOff = (whole - net).rupees();
    t.grandTotal = whole < Money() ? 0.0 : whole.rupees();
    return t;
}
