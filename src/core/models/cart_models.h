#pragma once

#include "core/base/money.h"
#include "core/models/json_read.h"
#include "core/models/lookup_models.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// One line of the bill being made. Rates are GST-inclusive; the taxable value is taken out of them.
// A line never changes: copyWith makes the changed one.
class CartItem
{
public:
    CartItem() = default;
    // A product without a sub-unit (hasSubUnit() false) cannot be counted in one, so the flag is
    // dropped for it: the main-unit quantity divides by qtyPerUnit, which is then not above 0.
    CartItem(PosProduct product, double quantity, double rate, double discountPercent = 0.0, bool useSubUnit = false);

    const PosProduct &product() const { return m_product; }
    // In the sub-unit when useSubUnit() is set, else in the product's main unit.
    double quantity() const { return m_quantity; }
    // GST-inclusive price of one counted unit.
    double rate() const { return m_rate; }
    double discountPercent() const { return m_discountPercent; }
    bool useSubUnit() const { return m_useSubUnit; }

    // quantity x (rate x (1 - discount/100)), GST included.
    double gross() const;
    // The gross without its GST (the gross itself when the GST rate is not above 0).
    double taxable() const;
    // gross - taxable.
    double lineGst() const;

    // The line's money as every bill shows and stores it, each figure made exactly from the
    // decimals the line is typed and shown in and rounded once, a half paisa away from zero
    // (taxableOf). Its amount, GST included; its taxable value; each of its central and state
    // halves (gstHalfOf) from that value; and its GST the two halves, which an inter-state bill
    // books whole as integrated tax. No half for a GST rate not above 0. The taxable value is
    // made from the rate the books read back from the GST-exclusive one sent (inclusiveRateOf),
    // which is the line's own rate whenever it was typed.
    Money amount() const;
    Money taxableValue() const;
    Money gstHalf() const;
    Money gstValue() const;
    // The one rule of a line's taxable value: quantity x rate x (1 - discount/100), without the
    // GST of a rate above 0 (divided by 1 + gstRate/100), to the paisa, a half paisa away from
    // zero. Each figure counts as the decimal it reads as, never its binary value: the quantity
    // to the gram, the rate with every decimal it carries, the discount and the GST rate to the
    // hundredth of a percent. 7 x 1479.58 at 12 % is exactly 9247.375, so 9247.38. Throws
    // AmountRangeError beyond what Money counts.
    static Money taxableOf(double quantity, double rate, double discountPercent, double gstRate);
    // Each half is the taxable value at half the GST rate, to the paisa, a half paisa away from
    // zero (84.75 at 18 % is 7.63 central and 7.63 state); none for a rate not above 0.
    static Money gstHalfOf(Money taxableValue, double gstRate);
    // The GST-inclusive rate that a GST-exclusive one sent for a line was divided from (see
    // toSaleJson): of the rates whose division by 1 + gstRate/100 gives exactly this double, the
    // one of the fewest digits. A rate of up to fifteen digits, as every typed rate is, comes
    // back as itself, so that the books, which receive only the GST-exclusive rate, make the
    // taxable value from the figure the counter showed. A rate that no division gives comes back
    // as the product; a GST rate not above 0 leaves the rate as it is.
    static double inclusiveRateOf(double exclusiveRate, double gstRate);

    CartItem copyWith(std::optional<double> quantity = std::nullopt, std::optional<double> rate = std::nullopt) const;

    // This line's part of a voucher body: "productId", "rate" (GST-exclusive, per counted unit,
    // the binary quotient that inclusiveRateOf reads back), "quantity" (main units),
    // "displayQuantity", "useSubUnit", "discountPercent", "gstRate".
    Json toSaleJson() const;

private:
    PosProduct m_product;
    double m_quantity = 0.0;
    double m_rate = 0.0;
    double m_discountPercent = 0.0;
    bool m_useSubUnit = false;
};

// The taxable value and the GST of a bill as it prints them: each line's taxableValue and
// gstValue, to the paisa, added up. The totals are made from these, so that subtotal + GST -
// discount + round-off is the grand total to the paisa, the round-off within half a rupee.
// Throws AmountRangeError beyond what Money counts.
struct CartSums
{
    double subTotal = 0.0;
    double gstTotal = 0.0;

    static CartSums of(const QList<CartItem> &items);
};

// Discount, round-off and grand total of the bill being made, as the books compute them: the
// discount taken to the paisa from the gross (the taxable value and the GST as printed, see
// CartSums), and the net rounded once, to the whole rupee.
struct SaleTotals
{
    double discountAmount = 0.0; // to the paisa, as shown and sent
    double roundOff = 0.0; // added to reach a whole amount; may be negative
    double grandTotal = 0.0; // never below 0

    static SaleTotals fromCart(const QList<CartItem> &items, bool discountIsPercent, double discountValue);
    // From the bill's taxable total and GST total (the payment sheet gets those two sums).
    static SaleTotals fromValues(bool discountIsPercent, double discountValue, double subTotal, double gstTotal);

    // Why a bill discount cannot be taken (a percentage outside 0 to 100, a flat amount below 0),
    // or none. A flat amount above the bill is taken as the whole bill.
    static std::optional<QString> discountError(bool discountIsPercent, double discountValue);
};

// The bill discount that a return of some of a stored bill's lines carries. Each stored line
// takes a share of the bill's discount in proportion to its value in the bill (its taxable value
// and GST as printed, which add up to the bill the discount was taken from), to the paisa, the
// shares adding up exactly to the whole discount; a returned line carries its share in proportion
// to the quantity returned, never more than the returned lines' own value. Lines are matched by
// product and unit; a line the bill did not hold carries none.
class ReturnDiscount
{
public:
    ReturnDiscount() = default;
    // A discount above the lines' value is shared as that value: a bill takes off at most itself.
    ReturnDiscount(const QList<CartItem> &billLines, Money billDiscount);

    // Whether the bill's discount was more than its lines' value, and shared as that value.
    bool cutToBill() const { return m_cutToBill; }
    // The discount the returned lines carry, each product's share held to its returned lines'
    // value. Never throws for lines whose amounts Money counts.
    Money of(const QList<CartItem> &returned) const;
    // What the returned quantities ask of the discount before each share is held to its lines'
    // value, in rupees (a quantity typed far past the bill's asks for far more than the bill took
    // off). Never throws.
    double askedOf(const QList<CartItem> &returned) const;

private:
    struct Share
    {
        Money amount;
        double quantity = 0.0;
    };
    struct Returned
    {
        double quantity = 0.0;
        double value = 0.0;
    };
    QHash<QPair<qint64, bool>, Returned> returnedOf(const QList<CartItem> &returned) const;
    // The share asked for a returned quantity of a stored line, in rupees.
    static double asked(const Share &share, double quantity);

    QHash<QPair<qint64, bool>, Share> m_shares;
    bool m_cutToBill = false;
};
