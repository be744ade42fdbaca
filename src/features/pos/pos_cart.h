#pragma once

#include "core/models/cart_models.h"
#include "core/models/pos_models.h"

#include <QHash>
#include <QList>
#include <optional>

// A cart line's identity: one line per product and unit.
struct CartLineKey
{
    qint64 productId = 0;
    bool useSubUnit = false;

    static CartLineKey of(const CartItem &item) { return {item.product().id, item.useSubUnit()}; }
    bool operator==(const CartLineKey &) const = default;
};
inline size_t qHash(const CartLineKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.productId, key.useSubUnit);
}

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

    // Unrounded, as the totals are made from them.
    SaleTotals totals(bool discountIsPercent, double discountValue) const;
    double subTotal() const; // taxable value of the cart
    double gstTotal() const; // tax inside the tax-inclusive lines

private:
    QList<CartItem> m_lines;
    QHash<qint64, double> m_productQty;
    QHash<qint64, int> m_firstLine;
};
