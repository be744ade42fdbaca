#pragma once

#include "core/models/stock_models.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

class PosApi;

// The small pure rules of the product list and form: image addresses, quantity and number texts,
// stock status labels and colours.
namespace stockitem {

// Where the product's image is: an absolute address as it stands, a server path joined to the
// server address; empty when the product has none.
QUrl imageUrl(const QString &baseUrl, const QString &imagePath);
QUrl imageUrl(const PosApi &api, const StockItem &item);

// A quantity as every stock screen shows it (AppFormatters::quantity): 12 -> "12", 2.5 -> "2.50",
// 30.9166667 -> "30.917".
QString qty(double value);
// The server's status, trimmed; "In Stock" when it sent none.
QString stockStatusLabel(const StockItem &item);
// Orange for low, out-of-stock and negative stock; blue otherwise.
QColor stockColor(const StockItem &item);

// A number as a rate, GST or commission field of the form opens with it: empty for 0, else two
// decimals rounded as money rounds ("18.00", "120.50", "120.46" for 120.456).
QString numText(double value);
// A quantity as the form's opening stock and quantity-per-unit fields open with it: empty for 0;
// two decimals when they hold it exactly ("1.00", "0.50"), otherwise the shortest text that does
// ("0.125", "19.9166667"), so that a form saved as it opened leaves the stock as it was.
QString quantityFieldText(double value);

// The first letter of the name in capitals; "?" for an empty name.
QString initialOf(const QString &name);

} // namespace stockitem

// The label selection: product id -> copies (1 to 999), in the order products were first given
// copies, so that the label page lists them as the user picked them.
class LabelCopies
{
public:
    // Copies above 0 set the product's count (at most 999; a listed product keeps its place);
    // 0 or less removes it.
    void set(qint64 productId, qint64 copies);
    qint64 copies(qint64 productId) const { return m_copies.value(productId, 0); }
    // The sum of every product's copies.
    qint64 total() const { return m_total; }
    bool isEmpty() const { return m_order.isEmpty(); }
    qsizetype size() const { return m_order.size(); }
    // The entries in the order they were first given copies.
    BarcodeLabelCopies entries() const;
    // Drops every product not among the ids given.
    void retainOnly(const QSet<qint64> &productIds);

    static constexpr qint64 maxCopies = 999;

private:
    QList<qint64> m_order;
    QHash<qint64, qint64> m_copies;
    qint64 m_total = 0;
};
