#include "core/models/cart_models.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

// The GST is taken out of a GST-inclusive amount only for a rate above 0 (a NaN rate is not above 0).
double withoutGst(double amount, double gstRate)
{
    return gstRate > 0.0 ? amount / (gstRate / 100.0 + 1.0) : amount;
}

// The amount to the paisa as its decimal reads, half a paisa away from zero. The gross is a sum of
// back-calculated taxable values and GST, so a net that reads 1244.50 may hold 1244.4999999999998;
// its shortest decimal form still reads 1244.5, and that is the amount the bill shows.
double toPaise(double amount)
{
    if (!std::isfinite(amount))
        return amount;
    char text[400];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, std::fabs(amount), std::chars_format::fixed);
    if (ec != std::errc())
        return std::round(amount * 100.0) / 100.0;
    const std::string_view digits(text, std::size_t(end - text));
    const auto point = digits.find('.');
    const std::string_view whole = digits.substr(0, point);
    const std::string_view frac = point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
    const auto digitAt = [&](std::size_t i) { return i < frac.size() ? frac[i] - '0' : 0; };
    // Whole rupees beyond 2^53 paise have no fraction left to round.
    if (whole.size() > 15)
        return amount;
    long long paise = 0;
    for (const char c : whole)
        paise = paise * 10 + (c - '0');
    paise = paise * 100 + digitAt(0) * 10 + digitAt(1);
    if (digitAt(2) >= 5)
        ++paise;
    const double out = double(paise) / 100.0;
    return amount < 0.0 ? -out : out;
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
    const double net = toPaise(gross - discount);
    const double whole = std::round(net);   // halves away from zero
    SaleTotals t;
    t.discountAmount = discount;
    t.roundOff = whole - net;
    const double total = net + t.roundOff;
    t.grandTotal = total < 0.0 ? 0.0 : total;
    return t;
}
