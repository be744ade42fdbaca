#include "core/models/cart_models.h"

#include "core/base/exact_figure.h"
#include "core/base/money.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// The GST is taken out of a GST-inclusive amount only for a rate above 0 (a NaN rate is not above 0).
double withoutGst(double amount, double gstRate)
{
    return gstRate > 0.0 ? amount / (gstRate / 100.0 + 1.0) : amount;
}

// The figures of a line as they are typed and shown: the quantity to the gram, the rate with the
// decimals it carries (every paisa of a typed one, every digit of a piece rate made by division),
// the discount and the GST rate to the hundredth of a percent.
constexpr int kQuantityPlaces = 3;
constexpr int kRatePlaces = 20;
constexpr int kPercentPlaces = 2;

ExactFigure share(double percent)
{
    return ExactFigure::of(percent, kPercentPlaces) / ExactFigure::whole(100);
}

// How many significant digits the shortest text of a figure has.
int significantDigits(double figure)
{
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, figure, std::chars_format::scientific);
    if (ec != std::errc())
        return 64;
    int count = 0;
    for (const char *p = text; p != end && *p != 'e'; ++p)
        count += *p >= '0' && *p <= '9' ? 1 : 0;
    return count;
}

// A line's value as the bill prints it, its taxable value and GST to the paisa, so that the lines
// add up to the bill a discount was taken from; beyond what Money counts, its unrounded gross.
double printedValue(const CartItem &line)
{
    try {
        return (line.taxableValue() + line.gstValue()).rupees();
    } catch (const AmountRangeError &) {
        return line.gross();
    }
}

} // namespace

CartItem::CartItem(PosProduct product, double quantity, double rate, double discountPercent, bool useSubUnit)
    : m_product(std::move(product)),
      m_quantity(quantity),
      m_rate(rate),
      m_discountPercent(discountPercent),
      m_useSubUnit(useSubUnit && m_product.hasSubUnit())
{}

double CartItem::gross() const
{
    // The order of the products is part of the figure: the rate is discounted first.
    const double factor = 1.0 - m_discountPercent / 100.0;
    return m_quantity * (m_rate * factor);
}

double CartItem::taxable() const
{
    return withoutGst(gross(), m_product.gstRate);
}

double CartItem::lineGst() const
{
    return gross() - taxable();
}

Money CartItem::amount() const
{
    return taxableOf(m_quantity, m_rate, m_discountPercent, 0.0);
}

Money CartItem::taxableValue() const
{
    const double g = m_product.gstRate;
    return taxableOf(m_quantity, inclusiveRateOf(withoutGst(m_rate, g), g), m_discountPercent, g);
}

Money CartItem::gstHalf() const
{
    return gstHalfOf(taxableValue(), m_product.gstRate);
}

Money CartItem::gstValue() const
{
    const Money half = gstHalf();
    return half + half;
}

Money CartItem::taxableOf(double quantity, double rate, double discountPercent, double gstRate)
{
    ExactFigure value = ExactFigure::of(quantity, kQuantityPlaces) * ExactFigure::of(rate, kRatePlaces)
        * (ExactFigure::whole(1) - share(discountPercent));
    if (gstRate > 0.0)
        value = value / (ExactFigure::whole(1) + share(gstRate));
    return value.toMoney();
}

Money CartItem::gstHalfOf(Money taxableValue, double gstRate)
{
    if (!(gstRate > 0.0))
        return Money();
    return (ExactFigure::of(taxableValue) * share(gstRate) / ExactFigure::whole(2)).toMoney();
}

double CartItem::inclusiveRateOf(double exclusiveRate, double gstRate)
{
    if (!(gstRate > 0.0) || !std::isfinite(exclusiveRate))
        return exclusiveRate;
    const double divisor = gstRate / 100.0 + 1.0;
    const double near = exclusiveRate * divisor;
    if (!std::isfinite(near))
        return near;
    // The rates that divide to this one lie within two steps of the product either way; the
    // first of the fewest digits, counting up from below, is the one taken.
    double candidate = near;
    for (int i = 0; i < 3; ++i)
        candidate = std::nextafter(candidate, -HUGE_VAL);
    double best = near;
    int bestDigits = 0;
    for (int i = 0; i < 7; ++i, candidate = std::nextafter(candidate, HUGE_VAL)) {
        if (candidate / divisor != exclusiveRate)
            continue;
        const int digits = significantDigits(candidate);
        if (bestDigits == 0 || digits < bestDigits) {
            best = candidate;
            bestDigits = digits;
        }
    }
    return best;
}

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

CartSums CartSums::of(const QList<CartItem> &items)
{
    // The figures the bill prints, added in paise: the total rounded from them is the one the
    // printed rows add up to, with a round-off of at most half a rupee.
    Money taxable;
    Money gst;
    for (const CartItem &item : items) {
        taxable += item.taxableValue();
        gst += item.gstValue();
    }
    return {taxable.rupees(), gst.rupees()};
}

SaleTotals SaleTotals::fromCart(const QList<CartItem> &items, bool discountIsPercent, double discountValue)
{
    const CartSums sums = CartSums::of(items);
    return fromValues(discountIsPercent, discountValue, sums.subTotal, sums.gstTotal);
}

SaleTotals SaleTotals::fromValues(bool discountIsPercent, double discountValue, double subTotal, double gstTotal)
{
    const double gross = subTotal + gstTotal;
    const Money grossMoney = Money::fromRupees(gross);
    // The discount is taken to the paisa before the net is made: it is the figure the bill shows
    // and the voucher sends, and the server makes the stored total from the amount it receives.
    Money discount;
    if (discountIsPercent) {
        // A percentage outside 0 to 100 is refused before a save (discountError); until it is
        // corrected the figures shown stay those of a bill that could be stored.
        discount = Money::fromRupees(std::clamp(discountValue, 0.0, 100.0) * gross / 100.0);
    } else if (grossMoney > Money() && discountValue > 0.0) {
        // A flat discount lies between 0 and the gross; a bill whose gross is not above 0 takes none,
        // so that a discount of 0 never turns a negative bill into a zero one.
        discount = std::min(Money::fromRupees(discountValue), grossMoney);
    }
    // The net is rounded once, to the rupee; it is not taken to the paisa first, which would turn
    // a net of 16.495 into 16.50 and then 17.
    const double net = gross - discount.rupees();
    const Money whole = Money::wholeRupeesOf(net);
    SaleTotals t;
    t.discountAmount = discount.rupees();
    t.roundOff = whole.rupees() - net;
    t.grandTotal = whole.isNegative() ? 0.0 : whole.rupees();
    return t;
}

std::optional<QString> SaleTotals::discountError(bool discountIsPercent, double discountValue)
{
    if (discountIsPercent && discountValue > 100.0)
        return QStringLiteral("Discount cannot be more than 100%");
    if (discountValue < 0.0)
        return QStringLiteral("Discount cannot be negative");
    return std::nullopt;
}

ReturnDiscount::ReturnDiscount(const QList<CartItem> &billLines, Money billDiscount)
{
    if (billDiscount <= Money())
        return;
    QList<qint64> weights;
    weights.reserve(billLines.size());
    qint64 whole = 0;
    for (const CartItem &line : billLines) {
        const qint64 w = std::max<qint64>(0, Money::fromRupees(printedValue(line)).paise());
        weights.append(w);
        whole += w;
    }
    if (whole <= 0)
        return;
    // Held to the bill's value, no line's share passes the line's own value.
    m_cutToBill = billDiscount.paise() > whole;
    const qint64 discount = std::min(billDiscount.paise(), whole);
    // Each line's exact share is discount x value / bill value; cutting each down to the paisa
    // leaves a few paise over, which go one each to the lines that lost the largest fractions.
    QList<qint64> parts(weights.size());
    QList<std::pair<qint64, int>> cut;
    cut.reserve(weights.size());
    qint64 given = 0;
    for (int i = 0; i < weights.size(); ++i) {
        const __int128 exact = __int128(discount) * weights.at(i);
        parts[i] = qint64(exact / whole);
        given += parts.at(i);
        cut.append({qint64(exact % whole), i});
    }
    std::stable_sort(cut.begin(), cut.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (qint64 k = 0; k < discount - given; ++k)
        ++parts[cut.at(int(k)).second];
    for (int i = 0; i < billLines.size(); ++i) {
        const CartItem &line = billLines.at(i);
        Share &share = m_shares[{line.product().id, line.useSubUnit()}];
        share.amount += Money::fromPaise(parts.at(i));
        share.quantity += line.quantity();
    }
}

QHash<QPair<qint64, bool>, ReturnDiscount::Returned> ReturnDiscount::returnedOf(const QList<CartItem> &returned) const
{
    QHash<QPair<qint64, bool>, Returned> out;
    for (const CartItem &line : returned) {
        Returned &r = out[{line.product().id, line.useSubUnit()}];
        r.quantity += line.quantity();
        r.value += printedValue(line);
    }
    return out;
}

double ReturnDiscount::asked(const Share &share, double quantity)
{
    // The whole line back carries its whole share, with no division to round.
    if (!(share.quantity > 0.0))
        return 0.0;
    const double q = std::max(0.0, quantity);
    return q == share.quantity ? share.amount.rupees() : share.amount.rupees() * (q / share.quantity);
}

Money ReturnDiscount::of(const QList<CartItem> &returned) const
{
    const auto lines = returnedOf(returned);
    Money sum;
    for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
        const auto share = m_shares.constFind(it.key());
        if (share == m_shares.cend())
            continue;
        // A rate typed down, or a quantity typed up, asks for more than the lines are worth.
        const double part = std::min(asked(*share, it->quantity), std::max(0.0, it->value));
        if (jsonread::fitsMoney(part))
            sum += Money::fromRupees(part);
    }
    return sum;
}

double ReturnDiscount::askedOf(const QList<CartItem> &returned) const
{
    const auto lines = returnedOf(returned);
    double sum = 0.0;
    for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
        const auto share = m_shares.constFind(it.key());
        if (share != m_shares.cend())
            sum += asked(*share, it->quantity);
    }
    return sum;
}
