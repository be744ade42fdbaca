#include "features/pos/pos_cart.h"

#include "core/models/json_read.h"
#include "core/utils/formatters.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

bool sameLine(const CartItem &a, const CartItem &b)
{
    return a.product().id == b.product().id && a.useSubUnit() == b.useSubUnit() && a.quantity() == b.quantity()
        && a.rate() == b.rate() && a.discountPercent() == b.discountPercent()
        && a.product().gstRate == b.product().gstRate;
}

bool sameProductAndUnit(const CartItem &a, const CartItem &b)
{
    return a.product().id == b.product().id && a.useSubUnit() == b.useSubUnit();
}

} // namespace

QList<CartLineKey> PosCart::keysFor(const QList<CartItem> &next)
{
    // A change keeps the order of the lines and changes one line, adds one at the end or takes
    // some away; each line of the next list is found among the present ones: first as it stands
    // (at its place, else anywhere), then as the same product and unit changed (at its place, else
    // anywhere). What is not found is a new line.
    QList<CartLineKey> keys(next.size());
    QList<bool> taken(m_lines.size(), false);
    const auto match = [&](auto &&same, bool atPlace) {
        for (qsizetype i = 0; i < next.size(); ++i) {
            if (keys[i].serial != 0)
                continue;
            const qsizetype from = atPlace ? i : 0;
            const qsizetype to = atPlace ? std::min(i + 1, m_lines.size()) : m_lines.size();
            for (qsizetype j = from; j < to; ++j) {
                if (!taken[j] && same(next[i], m_lines[j])) {
                    taken[j] = true;
                    keys[i] = m_keys[j];
                    break;
                }
            }
        }
    };
    match(sameLine, true);
    match(sameLine, false);
    match(sameProductAndUnit, true);
    match(sameProductAndUnit, false);
    for (CartLineKey &key : keys) {
        if (key.serial == 0)
            key.serial = ++m_lastSerial;
    }
    return keys;
}

void PosCart::setLines(QList<CartItem> lines)
{
    m_keys = keysFor(lines);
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
    return key.serial == 0 ? -1 : int(m_keys.indexOf(key));
}

int PosCart::lineOf(qint64 productId, bool useSubUnit) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines.at(i).product().id == productId && m_lines.at(i).useSubUnit() == useSubUnit)
            return i;
    }
    return -1;
}

QList<CartItem> PosCart::withOneMore(const PosProduct &product, bool useSubUnit, bool purchaseSide) const
{
    const bool sub = useSubUnit && product.hasSubUnit();
    QList<CartItem> next = m_lines;
    const int at = lineOf(product.id, sub);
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

// The most the returned line's rate can be to take back units of the sold line, per unit of the
// returned line, for a returned line that is charged something; none where the units cannot be
// compared (no count per unit known).
std::optional<double> rateLimit(const CartItem &returned, const CartItem &sold, double perUnit)
{
    const double kept = 1.0 - returned.discountPercent() / 100.0;
    if (sold.useSubUnit() == returned.useSubUnit()) {
        // The line as the bill sold it keeps its rate as it was: no division to round past it.
        if (sold.discountPercent() == returned.discountPercent())
            return sold.rate();
        return netRate(sold) / kept;
    }
    if (!(perUnit > 0.0))
        return std::nullopt;
    const double net = returned.useSubUnit() ? netRate(sold) / perUnit : netRate(sold) * perUnit;
    return net / kept;
}

bool chargedNothing(const CartItem &line)
{
    return !(1.0 - line.discountPercent() / 100.0 > 0.0);
}

// Whether the returned line may take back units of the sold line. A line charged nothing takes
// back nothing, whatever its rate: it may take any.
bool fitsUnder(const CartItem &returned, const CartItem &sold, double perUnit)
{
    if (chargedNothing(returned))
        return true;
    const std::optional<double> limit = rateLimit(returned, sold, perUnit);
    return limit && !rateAbove(returned.rate(), *limit);
}

} // namespace

struct ReturnLimits::Fit
{
    double perUnit = 0.0; // sub-units in one main unit; 0 when counted in the main unit
    qint64 unplaced = 0; // thousandths of the counted unit that fit no sold line
    QList<qint64> placed; // per sold line, thousandths of the counted unit taken back from it
    QList<qint64> room; // per sold line, what was there to take
    QList<bool> reached; // the sold lines the unplaced units fit (all of them full)

    bool inSubUnit() const { return perUnit > 0.0; }
    qint64 counted(const CartItem &line, double quantity) const
    {
        return qint64(thousandths(inSubUnit() && !line.useSubUnit() ? quantity * perUnit : quantity));
    }
    // What one counted unit of the sold line was charged.
    double chargeOf(const CartItem &line) const
    {
        return inSubUnit() && !line.useSubUnit() ? netRate(line) / perUnit : netRate(line);
    }
};

ReturnLimits::ReturnLimits(const QList<CartItem> &soldLines, const QString &billNo)
    : m_billNo(billNo),
      m_holds(true)
{
    for (const CartItem &line : soldLines)
        m_sold[line.product().id].append({line, 0.0});
}

QString ReturnLimits::billName() const
{
    return m_billNo.trimmed().isEmpty() ? QStringLiteral("The bill") : m_billNo;
}

double ReturnLimits::perUnitOf(const QList<Sold> &sold, const QList<const CartItem *> &returned)
{
    // Counted in the sub-unit where a line is (its count per unit is then known), else in the
    // main unit.
    for (const Sold &s : sold) {
        if (s.line.useSubUnit() && s.line.product().qtyPerUnit > 0.0)
            return s.line.product().qtyPerUnit;
    }
    for (const CartItem *line : returned) {
        if (line->useSubUnit() && line->product().qtyPerUnit > 0.0)
            return line->product().qtyPerUnit;
    }
    return 0.0;
}

ReturnLimits::Fit ReturnLimits::fitOf(const QList<Sold> &sold, const QList<const CartItem *> &returned) const
{
    Fit fit;
    fit.perUnit = perUnitOf(sold, returned);
    const qsizetype nReturned = returned.size();
    const qsizetype nSold = sold.size();
    QList<qint64> left(nReturned);
    for (qsizetype j = 0; j < nReturned; ++j)
        left[j] = std::max<qint64>(0, fit.counted(*returned[j], returned[j]->quantity()));
    fit.room = QList<qint64>(nSold);
    for (qsizetype k = 0; k < nSold; ++k)
        fit.room[k] = std::max<qint64>(0, fit.counted(sold[k].line, sold[k].line.quantity() - sold[k].taken));
    QList<QList<bool>> fits(nReturned, QList<bool>(nSold));
    for (qsizetype j = 0; j < nReturned; ++j) {
        for (qsizetype k = 0; k < nSold; ++k)
            fits[j][k] = fitsUnder(*returned[j], sold[k].line, fit.perUnit);
    }
    // A unit goes back first where it was charged least among the lines it fits, which leaves the
    // dearer lines for what a later return brings back at their rates.
    QList<qsizetype> order(nSold);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return fit.chargeOf(sold[a].line) < fit.chargeOf(sold[b].line); });

    // The largest quantity the returned lines can place on the sold lines (each returned line on
    // those it fits, each sold line up to its room): augmenting paths, shortest first, moving
    // what a returned line placed to another line it fits where that frees the room needed.
    QList<QList<qint64>> flow(nReturned, QList<qint64>(nSold, 0));
    fit.placed = QList<qint64>(nSold, 0);
    constexpr qsizetype start = -1;
    constexpr qsizetype unseen = -2;
    for (;;) {
        QList<qsizetype> soldFrom(nSold, unseen); // the returned line a sold line was reached from
        QList<qsizetype> returnedFrom(nReturned, unseen); // the sold line it was reached back from
        QList<qsizetype> queue;
        for (qsizetype j = 0; j < nReturned; ++j) {
            if (left[j] > 0) {
                returnedFrom[j] = start;
                queue.append(j);
            }
        }
        qsizetype end = unseen;
        for (qsizetype q = 0; q < queue.size() && end == unseen; ++q) {
            const qsizetype j = queue[q];
            for (const qsizetype k : std::as_const(order)) {
                if (!fits[j][k] || soldFrom[k] != unseen)
                    continue;
                soldFrom[k] = j;
                if (fit.room[k] > fit.placed[k]) {
                    end = k;
                    break;
                }
                for (qsizetype i = 0; i < nReturned; ++i) {
                    if (returnedFrom[i] == unseen && flow[i][k] > 0) {
                        returnedFrom[i] = k;
                        queue.append(i);
                    }
                }
            }
        }
        if (end == unseen) {
            fit.reached = QList<bool>(nSold);
            for (qsizetype k = 0; k < nSold; ++k)
                fit.reached[k] = soldFrom[k] != unseen;
            break;
        }
        qint64 amount = fit.room[end] - fit.placed[end];
        for (qsizetype k = end;;) {
            const qsizetype j = soldFrom[k];
            if (returnedFrom[j] == start) {
                amount = std::min(amount, left[j]);
                break;
            }
            amount = std::min(amount, flow[j][returnedFrom[j]]);
            k = returnedFrom[j];
        }
        fit.placed[end] += amount;
        for (qsizetype k = end;;) {
            const qsizetype j = soldFrom[k];
            flow[j][k] += amount;
            if (returnedFrom[j] == start) {
                left[j] -= amount;
                break;
            }
            flow[j][returnedFrom[j]] -= amount;
            k = returnedFrom[j];
        }
    }
    for (const qint64 l : std::as_const(left))
        fit.unplaced += l;
    return fit;
}

QString ReturnLimits::refusalOf(const QList<CartItem> &returned) const
{
    if (!m_holds)
        return {};
    QList<qint64> products;
    QHash<qint64, QList<const CartItem *>> byProduct;
    for (const CartItem &line : returned) {
        const qint64 id = line.product().id;
        if (!m_sold.contains(id))
            return QStringLiteral("%1 did not sell %2: a return against it takes back only what it sold.")
                .arg(billName(), line.product().name);
        if (!byProduct.contains(id))
            products.append(id);
        byProduct[id].append(&line);
    }
    for (const qint64 id : std::as_const(products)) {
        const QList<Sold> sold = m_sold.value(id);
        const QList<const CartItem *> lines = byProduct.value(id);
        const double perUnit = perUnitOf(sold, lines);
        for (const CartItem *line : lines) {
            if (QString refusal = rateRefusal(sold, *line, perUnit); !refusal.isEmpty())
                return refusal;
        }
        if (QString refusal = quantityRefusal(sold, lines); !refusal.isEmpty())
            return refusal;
    }
    return {};
}

QString ReturnLimits::rateRefusal(const QList<Sold> &sold, const CartItem &line, double perUnit) const
{
    if (chargedNothing(line))
        return {};
    // The dearest line of the bill, in either unit, as the returned line counts it.
    std::optional<double> limit;
    for (const Sold &s : sold) {
        const std::optional<double> l = rateLimit(line, s.line, perUnit);
        if (l && (!limit || *l > *limit))
            limit = l;
    }
    if (!limit || !rateAbove(line.rate(), *limit))
        return {};
    const PosProduct &p = line.product();
    return QStringLiteral("%1 sold %2 at %3 a %4: the return's rate can be at most that.")
        .arg(billName(), p.name, AppFormatters::currency(Money::fromRupees(*limit).rupees()),
             line.useSubUnit() ? p.subUnit : p.unit);
}

QString ReturnLimits::quantityRefusal(const QList<Sold> &sold, const QList<const CartItem *> &returned) const
{
    const Fit fit = fitOf(sold, returned);
    if (fit.unplaced <= 0)
        return {};
    QString unit;
    for (const Sold &s : sold) {
        if (unit.isEmpty() && s.line.useSubUnit() == fit.inSubUnit())
            unit = fit.inSubUnit() ? s.line.product().subUnit : s.line.product().unit;
    }
    for (const CartItem *line : returned) {
        if (unit.isEmpty() && line->useSubUnit() == fit.inSubUnit())
            unit = fit.inSubUnit() ? line->product().subUnit : line->product().unit;
    }
    // The lines the units that do not fit could go to are full: those, or the whole bill's lines
    // of the product where they fit none.
    bool some = false;
    bool all = true;
    for (const bool reached : fit.reached) {
        some = some || reached;
        all = all && reached;
    }
    qint64 soldQty = 0;
    qint64 room = 0;
    bool taken = false;
    std::optional<double> lowest;
    for (qsizetype k = 0; k < sold.size(); ++k) {
        if (some && !fit.reached[k])
            continue;
        soldQty += fit.counted(sold[k].line, sold[k].line.quantity());
        room += fit.room[k];
        taken = taken || sold[k].taken > 0.0;
        const double charge = fit.chargeOf(sold[k].line);
        if (!lowest || charge < *lowest)
            lowest = charge;
    }
    const QString name = sold.isEmpty() ? QString() : sold.first().line.product().name;
    const QString qty = AppFormatters::quantity(double(taken ? room : soldQty) / 1000.0);
    if (all || !some || !lowest) {
        if (taken)
            return QStringLiteral("%1 has %2 %3 of %4 left to return: the return can take back at most that.")
                .arg(billName(), qty, unit, name);
        return QStringLiteral("%1 sold %2 %3 of %4: the return can take back at most that.")
            .arg(billName(), qty, unit, name);
    }
    const QString rate = AppFormatters::currency(Money::fromRupees(*lowest).rupees());
    if (taken)
        return QStringLiteral("%1 has %2 %3 of %4 left to return at %5 a %3 or more: no more can go back at that rate.")
            .arg(billName(), qty, unit, name, rate);
    return QStringLiteral("%1 sold %2 %3 of %4 at %5 a %3 or more: no more can go back at that rate.")
        .arg(billName(), qty, unit, name, rate);
}

void ReturnLimits::take(const QList<CartItem> &returned)
{
    QHash<qint64, QList<const CartItem *>> byProduct;
    for (const CartItem &line : returned) {
        if (m_sold.contains(line.product().id))
            byProduct[line.product().id].append(&line);
    }
    for (auto it = byProduct.cbegin(); it != byProduct.cend(); ++it) {
        QList<Sold> &sold = m_sold[it.key()];
        const Fit fit = fitOf(sold, it.value());
        for (qsizetype k = 0; k < sold.size(); ++k) {
            double quantity = double(fit.placed[k]) / 1000.0;
            if (fit.inSubUnit() && !sold[k].line.useSubUnit())
                quantity /= fit.perUnit;
            sold[k].taken += quantity;
        }
    }
}
