#pragma once

#include "core/base/money.h"
#include "core/printing/receipt_bill.h"
#include "core/models/cart_models.h"
#include "core/models/pos_models.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// A cart line's identity: the line itself, kept while it stays in the cart (its quantity or rate
// changed, lines before it removed), so that two lines of one product in one unit, as a stored
// bill may hold them, are two lines with a card each.
struct CartLineKey
{
    quint64 serial = 0;

    bool operator==(const CartLineKey &) const = default;
};
inline size_t qHash(const CartLineKey &key, size_t seed = 0)
{
    return qHash(key.serial, seed);
}

// A line of a stored voucher as the cart loaded it, with the tax the server stored for it.
struct StoredCartLine
{
    CartItem line;
    StoredLineTax tax;
};

// The taxable value and the GST of a cart, to the paisa, as the payment sheet shows them.
struct CartTax
{
    Money taxable;
    Money gst;
};

// The billing screen's cart: its lines, indexed by product, and the lists a change makes. A
// change never edits the lines in place; it builds the next list, which the screen state
// publishes (PosScreenState::setCart) with what follows the cart.
class PosCart
{
public:
    const QList<CartItem> &lines() const { return m_lines; }
    void setLines(QList<CartItem> lines);
    bool isEmpty() const { return m_lines.isEmpty(); }
    bool hasLine(int index) const { return index >= 0 && index < m_lines.size(); }
    int indexOf(const CartLineKey &key) const;
    // The identity of the line at index; none (serial 0) out of range.
    CartLineKey keyAt(int index) const { return hasLine(index) ? m_keys.at(index) : CartLineKey{}; }
    // The first line of the product in the unit, or -1.
    int lineOf(qint64 productId, bool useSubUnit) const;
    // Quantities by product (both units added as plain numbers).
    double productQuantity(qint64 productId) const { return m_productQty.value(productId, 0.0); }
    // The index of the first line of the product, or -1.
    int firstLineOf(qint64 productId) const { return m_firstLine.value(productId, -1); }

    // One more of the product in the given unit: a new line at the unit's rate (the purchase
    // rate on the purchase side, when the product has one), or quantity + 1.
    QList<CartItem> withOneMore(const PosProduct &product, bool useSubUnit, bool purchaseSide) const;
    QList<CartItem> withLine(int index, const CartItem &item) const;
    QList<CartItem> withoutLine(int index) const;
    // Without every line of the product, in both units.
    QList<CartItem> withoutProduct(qint64 productId) const;
    // The product's lines with its stock on hand; none when no line changes.
    std::optional<QList<CartItem>> withStock(qint64 productId, double stock) const;

    // Made from each line's taxable value and GST as the bill prints them and the server stores
    // them (CartSums), so that the rows add up to the grand total with a round-off of at most
    // half a rupee.
    SaleTotals totals(bool discountIsPercent, double discountValue) const;
    double subTotal() const; // taxable value of the cart, to the paisa
    double gstTotal() const; // tax inside the tax-inclusive lines, to the paisa

    // The lines of the stored voucher the cart was loaded from (an edit, or a return of it); none
    // for a new voucher. Kept as loaded while the lines change.
    void setStoredLines(QList<StoredCartLine> stored) { m_stored = std::move(stored); }
    // For each line, the tax the server stored for it while it is still a line as loaded (same
    // product, unit, quantity, rate, line discount and GST rate); none for a line added or changed.
    QList<std::optional<StoredLineTax>> storedTaxOfLines() const;
    // The taxable value and the GST the bill shows: a line as stored counts with the figures the
    // server stored for it (so that the sheet shows what the stored bill shows), the other lines
    // as the bill's paper adds them (ReceiptBill::taxableTotal and gstTotal: per HSN code and
    // rate, each row to the paisa).
    CartTax shownTax() const;

private:
    QList<CartLineKey> keysFor(const QList<CartItem> &next);

    QList<CartItem> m_lines;
    // One identity per line. A change hands the next list over whole: each line keeps the
    // identity of the line it was made from (keysFor).
    QList<CartLineKey> m_keys;
    quint64 m_lastSerial = 0;
    QList<StoredCartLine> m_stored;
    QHash<qint64, double> m_productQty;
    QHash<qint64, int> m_firstLine;
};

// What a return against a stored bill may take back: of each line of the bill no more than it
// sold, at no more than each unit of it was charged (its rate after its own discount). A returned
// line takes back units of the bill's lines of its product charged at least its own rate, in
// either unit: the returned lines of a product must fit into the sold ones together, a line of the
// main unit counted in the sub-unit by the product's count per unit where a line of the product is
// in the sub-unit. A product the bill did not sell is refused. What returns stored from this
// screen took back is no longer there to take.
class ReturnLimits
{
public:
    ReturnLimits() = default;
    ReturnLimits(const QList<CartItem> &soldLines, const QString &billNo);

    // Whether a bill holds the returns: none for a return made without one.
    bool holds() const { return m_holds; }
    // Why the returned lines take back more than the bill has left to return, in the client's
    // words; empty when they do not, and always without a bill.
    QString refusalOf(const QList<CartItem> &returned) const;
    // These lines, a return just stored against the bill, are no longer there to take back.
    void take(const QList<CartItem> &returned);

private:
    struct Sold
    {
        CartItem line;
        double taken = 0.0; // in the line's unit
    };
    // One product: how the returned lines fit into what the bill sold of it.
    struct Fit;
    static double perUnitOf(const QList<Sold> &sold, const QList<const CartItem *> &returned);
    Fit fitOf(const QList<Sold> &sold, const QList<const CartItem *> &returned) const;
    QString rateRefusal(const QList<Sold> &sold, const CartItem &line, double perUnit) const;
    QString quantityRefusal(const QList<Sold> &sold, const QList<const CartItem *> &returned) const;
    // The bill as the words name it.
    QString billName() const;

    QHash<qint64, QList<Sold>> m_sold;
    QString m_billNo;
    bool m_holds = false;
};
