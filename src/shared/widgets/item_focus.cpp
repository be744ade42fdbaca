#include "shared/widgets/item_focus.h"

#include "shared/widgets/accessibility.h"
#include "shared/widgets/focus_ring.h"

#include <QAccessible>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

const char *const kName = "itemFocus";

class ItemFocusFilter : public QObject
{
public:
    ItemFocusFilter(QScrollArea *area, std::function<QList<QWidget *>()> items)
        : QObject(area),
          m_area(area),
          m_watchedArea(area),
          m_watchedViewport(area->viewport()),
          m_items(std::move(items))
    {
        setObjectName(QLatin1String(kName));
        area->setFocusPolicy(Qt::StrongFocus);
        area->installEventFilter(this);
        area->viewport()->installEventFilter(this);
    }

    QWidget *current()
    {
        const QList<QWidget *> items = shownItems();
        if (m_current && items.contains(m_current.data()))
            return m_current;
        // The first item in view, as a list gives Tab its first row without scrolling.
        const QRect view = m_area->viewport()->rect();
        m_current = nullptr;
        for (QWidget *item : items) {
            const QRect at(item->mapTo(m_area->viewport(), QPoint(0, 0)), item->size());
            if (view.intersects(at)) {
                m_current = item;
                break;
            }
        }
        if (!m_current && !items.isEmpty())
            m_current = items.first();
        return m_current;
    }

protected:
    // The area still sends events while it is destroyed (its focus cleared, its viewport going),
    // when it is a scroll area no more: what was watched is told apart by the addresses kept as
    // plain objects, and the area is neither asked nor cast to anything until a key is pressed on
    // it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_watchedArea && event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && move(key->key()))
                return true;
        } else if (watched == m_watchedViewport && event->type() == QEvent::ChildAdded) {
            // The items were built again under a new content widget while the area has the focus:
            // the ring went with the old item and comes back on the new current one.
            QPointer<QScrollArea> area(m_area);
            QTimer::singleShot(0, m_area, [area] {
                if (area && area->hasFocus())
                    FocusRing::focusChanged(area, Qt::OtherFocusReason);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QList<QWidget *> shownItems() const
    {
        QList<QWidget *> out;
        for (QWidget *item : m_items()) {
            if (item && item->isVisibleTo(m_area) && m_area->isAncestorOf(item))
                out.append(item);
        }
        return out;
    }

    bool move(int key)
    {
        const QList<QWidget *> items = shownItems();
        QWidget *from = current();
        if (!from)
            return false;
        const qsizetype at = items.indexOf(from);
        qsizetype to = at;
        switch (key) {
        case Qt::Key_Down:
        case Qt::Key_Right:
            to = at + 1;
            break;
        case Qt::Key_Up:
        case Qt::Key_Left:
            to = at - 1;
            break;
        case Qt::Key_Home:
            to = 0;
            break;
        case Qt::Key_End:
            to = items.size() - 1;
            break;
        case Qt::Key_PageDown:
        case Qt::Key_PageUp: {
            // A page on: as many items as the area shows at once.
            const QRect view = m_area->viewport()->rect();
            qsizetype inView = 0;
            for (QWidget *item : items)
                inView += view.intersects(QRect(item->mapTo(m_area->viewport(), QPoint(0, 0)), item->size())) ? 1 : 0;
            const qsizetype step = qMax<qsizetype>(1, inView - 1);
            to = key == Qt::Key_PageDown ? at + step : at - step;
            break;
        }
        default:
            return false;
        }
        to = qBound<qsizetype>(0, to, items.size() - 1);
        m_current = items.at(to);
        Accessibility::scrollIntoView(m_current);
        FocusRing::focusChanged(m_area, Qt::OtherFocusReason);
        if (QAccessible::isActive()) {
            QAccessibleEvent focused(m_current.data(), QAccessible::Focus);
            QAccessible::updateAccessibility(&focused);
        }
        return true;
    }

    // The filter is a child of the area and goes with it.
    QScrollArea *const m_area;
    const QObject *const m_watchedArea;
    const QObject *const m_watchedViewport;
    std::function<QList<QWidget *>()> m_items;
    QPointer<QWidget> m_current;
};

} // namespace

namespace ItemFocus {

void install(QScrollArea *area, std::function<QList<QWidget *>()> items)
{
    new ItemFocusFilter(area, std::move(items));
}

bool installedOn(const QWidget *area)
{
    return area && area->findChild<QObject *>(QLatin1String(kName), Qt::FindDirectChildrenOnly);
}

QWidget *current(const QWidget *area)
{
    // The filter is the one child of that name (it has no meta-object of its own to find it by).
    QObject *filter = area ? area->findChild<QObject *>(QLatin1String(kName), Qt::FindDirectChildrenOnly) : nullptr;
    return filter ? static_cast<ItemFocusFilter *>(filter)->current() : nullptr;
}

} // namespace ItemFocus
