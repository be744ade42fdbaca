/*
 * Lays out a report header's items either in wide rows side by side or in a narrow grid, choosing
 * by the window's width and whether every wide row fits. The items live in m_items with their
 * stretch and wide row; shown() drops empty ones, and every measure works on that list. arrange is
 * the one path behind both heightForWidth (measure only) and setGeometry (place), so both agree on
 * the mode, and only placing records it in m_wide. In wide rows, rowWidths gives stretch-0 items
 * their natural width and shares the rest by stretch, clamped to each item's limits.
 */
#include "shared/reports/report_band.h"

#include <QMap>
#include <QScrollArea>
#include <QWidget>
#include <QWidgetItem>

bool ReportBandLayout::isWideWindow(const QWidget *widget)
{
    // A null widget counts as narrow; the test reads the top-level window's width, not the band's
    // own.
    return widget && widget->window()->width() >= wideFrom;
}

ReportBandLayout::ReportBandLayout(QWidget *parent, int narrowColumns, int spacing)
    : QLayout(parent),
      m_narrowColumns(qMax(1, narrowColumns)),
      m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

ReportBandLayout::~ReportBandLayout()
{
    // Deleting a widget item leaves its widget, which stays with its parent widget.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void ReportBandLayout::setSpacing(int spacing)
{
    m_spacing = spacing;
    invalidate();
}

void ReportBandLayout::addWidget(QWidget *widget, int stretch, int wideRow)
{
    addChildWidget(widget);
    m_items << Item{new QWidgetItemV2(widget), stretch, wideRow};
    invalidate();
}

void ReportBandLayout::addLayout(QLayout *layout, int stretch, int wideRow)
{
    addChildLayout(layout);
    m_items << Item{layout, stretch, wideRow};
    invalidate();
}

void ReportBandLayout::addItem(QLayoutItem *item)
{
    // Items added through QLayout's generic path get stretch 1 and wide row 0.
    m_items << Item{item, 1, 0};
    invalidate();
}

QLayoutItem *ReportBandLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index).item : nullptr;
}

QLayoutItem *ReportBandLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    // A taken layout is unparented so the band no longer owns it; the caller does.
    QLayoutItem *item = m_items.takeAt(index).item;
    if (QLayout *layout = item->layout())
        layout->setParent(nullptr);
    invalidate();
    return item;
}

QList<ReportBandLayout::Item> ReportBandLayout::shown() const
{
    QList<Item> items;
    for (const Item &i : m_items) {
        // Empty items (such as hidden widgets) take no column, row or gap in either mode.
        if (!i.item->isEmpty())
            items << i;
    }
    return items;
}

namespace {
// The width an item of its own width (stretch 0) takes. A strip that scrolls sideways (quick
// dates) asks for a capped width; where there is room it stands as wide as what it holds.
int naturalWidth(const QLayoutItem *item)
{
    int hint = item->sizeHint().width();
    if (const auto *strip = qobject_cast<const QScrollArea *>(item->widget());
        strip && strip->widget() && strip->widgetResizable())
        hint = qMax(hint, strip->widget()->sizeHint().width() + 2 * strip->frameWidth());
    // The natural width still respects the item's minimum and maximum.
    return qBound(item->minimumSize().width(), hint, item->maximumSize().width());
}
} // namespace

QList<QList<ReportBandLayout::Item>> ReportBandLayout::wideRows() const
{
    // The QMap orders rows by their wideRow number, whatever order the items came in; the numbers
    // need not be consecutive.
    QMap<int, QList<Item>> rows;
    for (const Item &i : shown())
        rows[i.wideRow] << i;
    return rows.values();
}

bool ReportBandLayout::fitsInRow(const QList<Item> &items, int width, int spacing)
{
    int need = spacing * int(qMax(qsizetype(0), items.size() - 1));
    for (const Item &i : items)
        need += i.stretch > 0 ? i.item->minimumSize().width() : naturalWidth(i.item);
    return need <= width;
}

QList<int> ReportBandLayout::rowWidths(const QList<Item> &items, int width) const
{
    QList<int> widths(items.size(), -1);
    // Left starts as the width minus the n-1 gaps and then loses each fixed item's width.
    int left = width - m_spacing * int(qMax(qsizetype(0), items.size() - 1));
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].stretch <= 0) {
            widths[i] = naturalWidth(items[i].item);
            left -= widths[i];
        }
    }
    // Shares by stretch; an item whose share is under its minimum (or over its maximum) takes that
    // and the others share the rest.
    for (bool settled = false; !settled;) {
        settled = true;
        int stretch = 0;
        for (int i = 0; i < items.size(); ++i) {
            if (widths[i] < 0)
                stretch += items[i].stretch;
        }
        if (stretch == 0)
            break;
        for (int i = 0; i < items.size(); ++i) {
            if (widths[i] >= 0)
                continue;
            // Example: 600 left, stretches 2 and 3 give 240 and 360; if the first has minimum 300
            // it takes 300, and the loop restarts with 300 left for stretch 3 alone.
            const int share = qMax(0, left) * items[i].stretch / stretch;
            const int least = items[i].item->minimumSize().width();
            const int most = items[i].item->maximumSize().width();
            if (share < least || share > most) {
                widths[i] = share < least ? least : most;
                left -= widths[i];
                settled = false;
                // The total stretch changed, so every remaining share must be computed again.
                break;
            }
        }
        if (settled) {
            int given = 0;
            int last = -1;
            for (int i = 0; i < items.size(); ++i) {
                if (widths[i] < 0) {
                    // Example: 100 left over three stretch-1 items gives 33 each, 99 given, and
                    // the last gets 34.
                    widths[i] = qMax(0, left) * items[i].stretch / stretch;
                    given += widths[i];
                    last = i;
                }
            }
            // The pixels lost to rounding go to the last item, so the row ends at the band's edge.
            if (last >= 0)
                widths[last] += qMax(0, left) - given;
        }
    }
    return widths;
}

int ReportBandLayout::heightAt(QLayoutItem *item, int width)
{
    // Items with height-for-width (wrapping text, nested bands) get the height their given width
    // needs.
    const int h = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    return qBound(item->minimumSize().height(), h, item->maximumSize().height());
}

int ReportBandLayout::arrange(const QRect &rect, bool place) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    const QList<Item> items = shown();
    if (items.isEmpty())
        return m.top() + m.bottom();
    const QList<QList<Item>> rows = wideRows();
    // Wide mode needs both a wide window and every wide row fitting at the band's width; one row
    // too tight stacks the whole band.
    bool wide = isWideWindow(parentWidget());
    for (const QList<Item> &row : rows)
        wide = wide && fitsInRow(row, area.width(), m_spacing);
    // Only a real placement records the mode, so measuring at another width leaves isWide
    // unchanged.
    if (place)
        m_wide = wide;

    if (wide) {
        int y = area.y();
        for (const QList<Item> &row : rows) {
            const QList<int> widths = rowWidths(row, area.width());
            int height = 0;
            for (int i = 0; i < row.size(); ++i)
                height = qMax(height, heightAt(row[i].item, widths[i]));
            if (place) {
                int x = area.x();
                for (int i = 0; i < row.size(); ++i) {
                    row[i].item->setGeometry(QRect(x, y, widths[i], height));
                    x += widths[i] + m_spacing;
                }
            }
            // A row with nothing to show (no alerts today) takes no space, not even its gap.
            if (height > 0)
                y += height + m_spacing;
        }
        // The last row's gap is dropped; qMax keeps 0 when every row was empty.
        return qMax(0, y - m_spacing - area.y()) + m.top() + m.bottom();
    }

    // Columns are capped by the item count, so one item under two columns spans the whole width.
    const int columns = qMin(m_narrowColumns, int(items.size()));
    // Example: width 500, spacing 10, two columns give 245 each.
    const int columnWidth = (area.width() - m_spacing * (columns - 1)) / columns;
    int y = area.y();
    for (int first = 0; first < items.size(); first += columns) {
        const int last = qMin(int(items.size()), first + columns);
        int height = 0;
        for (int i = first; i < last; ++i)
            height = qMax(height, heightAt(items[i].item, columnWidth));
        if (place) {
            for (int i = first; i < last; ++i) {
                const int column = i - first;
                // The last column takes the pixels lost to rounding.
                const int w = column == columns - 1 ? area.right() + 1 - (area.x() + column * (columnWidth + m_spacing))
                                                    : columnWidth;
                items[i].item->setGeometry(QRect(area.x() + column * (columnWidth + m_spacing), y, w, height));
            }
        }
        y += height + m_spacing;
    }
    // Unlike wide mode, each narrow row keeps its gap even when its height is 0.
    return y - m_spacing - area.y() + m.top() + m.bottom();
}

int ReportBandLayout::heightForWidth(int width) const
{
    // A zero-height rect at x 0: only the width matters when measuring.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize ReportBandLayout::minimumSize() const
{
    // The narrow grid's least width; the least height of the compact row, which a window wide
    // enough for it gets (the height in use comes from heightForWidth).
    const QList<Item> items = shown();
    // At least one column, so an empty band adds no negative spacing.
    const int columns = qMax(1, qMin(m_narrowColumns, int(items.size())));
    int width = 0;
    int height = 0;
    for (const Item &i : items) {
        width = qMax(width, i.item->minimumSize().width());
        height = qMax(height, i.item->minimumSize().height());
    }
    const QMargins m = contentsMargins();
    return QSize(width * columns + m_spacing * (columns - 1) + m.left() + m.right(), height + m.top() + m.bottom());
}

QSize ReportBandLayout::sizeHint() const
{
    const QList<Item> items = shown();
    int width = m_spacing * int(qMax(qsizetype(0), items.size() - 1));
    int height = 0;
    for (const Item &i : items) {
        width += i.item->sizeHint().width();
        height = qMax(height, i.item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void ReportBandLayout::setGeometry(const QRect &rect)
{
    // The base call stores the rect so geometry() reports it.
    QLayout::setGeometry(rect);
    arrange(rect, true);
}
