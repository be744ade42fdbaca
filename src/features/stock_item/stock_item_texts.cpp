/*
 * Turns product fields into the texts and addresses the stock item screens show, and keeps the
 * label selection as a map of copies plus the order in which products were picked and a running
 * total that each change updates.
 */
#include "features/stock_item/stock_item_texts.h"

#include "core/theme/app_theme.h"
#include "core/api/pos_api.h"
#include "core/utils/formatters.h"

#include <QLocale>
#include <cmath>

namespace stockitem {

QUrl imageUrl(const QString &baseUrl, const QString &imagePath)
{
    QString path = imagePath.trimmed();
    // Backslash paths are turned into slashes, so "img\a.png" becomes "img/a.png".
    path.replace(u'\\', u'/');
    if (path.isEmpty())
        return {};
    if (path.startsWith(u"http://") || path.startsWith(u"https://"))
        return QUrl(path);
    // The slash is trimmed on both sides so that exactly one joins them: base "B/" and path
    // "/img/a.png" give "B/img/a.png".
    QString base = baseUrl;
    if (base.endsWith(u'/'))
        base.chop(1);
    if (path.startsWith(u'/'))
        path.remove(0, 1);
    return QUrl(base + u'/' + path);
}

QUrl imageUrl(const PosApi &api, const StockItem &item)
{
    return imageUrl(api.baseUrl(), item.imagePath);
}

QString qty(double value)
{
    return AppFormatters::quantity(value);
}

QString stockStatusLabel(const StockItem &item)
{
    const QString status = item.stockStatus.trimmed();
    return status.isEmpty() ? QStringLiteral("In Stock") : status;
}

QColor stockColor(const StockItem &item)
{
    // Case is ignored, so "Low Stock", "Out of Stock" and "Negative" all get the highlight colour.
    const QString s = item.stockStatus.toLower();
    if (s.contains(u"negative") || s.contains(u"out") || s.contains(u"low"))
        return AppColors::color(AppColors::highlight);
    return AppColors::color(AppColors::focus);
}

QString numText(double value)
{
    // Zero, NaN and infinity all open the field empty.
    if (value == 0 || !std::isfinite(value))
        return {};
    return AppFormatters::fixed2(value);
}

QString quantityFieldText(double value)
{
    if (value == 0 || !std::isfinite(value))
        return {};
    const QString two = QString::number(value, 'f', 2);
    // 0.5 gives "0.50", which reads back as 0.5 and is kept; 0.125 gives "0.13", which does not,
    // so "0.125" is used.
    if (two.toDouble() == value)
        return two;
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString initialOf(const QString &name)
{
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper();
}

} // namespace stockitem

void LabelCopies::set(qint64 productId, qint64 copies)
{
    const qint64 before = m_copies.value(productId, 0);
    if (copies <= 0) {
        // Clearing a product that has no copies changes nothing.
        if (m_copies.remove(productId)) {
            m_order.removeOne(productId);
            m_total -= before;
        }
        return;
    }
    const qint64 kept = std::min(copies, maxCopies);
    // A product already listed keeps its place when its count changes.
    if (!m_copies.contains(productId))
        m_order.append(productId);
    m_copies.insert(productId, kept);
    // The total moves by the difference: going from 3 to 5 copies adds 2.
    m_total += kept - before;
}

BarcodeLabelCopies LabelCopies::entries() const
{
    BarcodeLabelCopies out;
    out.reserve(m_order.size());
    for (const qint64 id : m_order)
        out.append({id, m_copies.value(id)});
    return out;
}

void LabelCopies::retainOnly(const QSet<qint64> &productIds)
{
    // Walks backwards so removeAt does not shift the entries still to be visited.
    for (qsizetype i = m_order.size() - 1; i >= 0; --i) {
        const qint64 id = m_order.at(i);
        if (!productIds.contains(id)) {
            // take removes the entry and returns its copies, which come off the total.
            m_total -= m_copies.take(id);
            m_order.removeAt(i);
        }
    }
}
