#include "shared/widgets/focus_ring.h"

#include "shared/widgets/item_focus.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QPainter>
#include <QScrollBar>

namespace {

QPointer<FocusRing> &ring()
{
    static QPointer<FocusRing> instance;
    return instance;
}

} // namespace

FocusRing::FocusRing()
    : QWidget(nullptr)
{
    setObjectName(QStringLiteral("focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // No background is drawn under the ring, not even one that a style sheet of the control it
    // lies in gives every widget ("QWidget { background: ... }"): the ring alone is painted.
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    // A drawing, not a part of the window a screen reader should list.
    setAccessibleName(QString());
}

QWidget *FocusRing::target()
{
    return ring() ? ring()->m_target.data() : nullptr;
}

void FocusRing::focusChanged(QWidget *focused, Qt::FocusReason reason)
{
    // A page that keeps the focus while it has no control to give it to (a screen still loading)
    // is no control: a ring around it would frame the whole window.
    const bool page = focused && focused->focusPolicy() == Qt::NoFocus;
    if (!focused || reason == Qt::MouseFocusReason || focused->inherits("QMenu") || focused->isWindow() || page) {
        if (ring())
            ring()->detach();
        return;
    }
    if (!ring())
        ring() = new FocusRing;
    ring()->attach(focused);
}

namespace {

// The box the ring goes around for a focused widget: a bare field inside a frame drawn as the
// field (a search bar with its icon and clear button) is marked around that frame, outside its
// fill, with the frame's padding between the ring and the text; an area of items around its
// current item.
QWidget *ringedBox(QWidget *target)
{
    if (QWidget *item = ItemFocus::current(target))
        return item;
    QWidget *parent = target->parentWidget();
    if (qobject_cast<QLineEdit *>(target) && target->property("themeRole").toString() == u"bare" && parent
        && qobject_cast<QFrame *>(parent) && parent->property("themeRole").toString() == u"field")
        return parent;
    return target;
}

} // namespace

void FocusRing::attach(QWidget *target)
{
    detach();
    m_target = target;
    m_view = qobject_cast<QAbstractItemView *>(target);
    m_box = m_view ? nullptr : ringedBox(target);
    QWidget *host = m_view ? m_view->viewport() : m_box.data();
    setParent(host);
    host->installEventFilter(this);
    if (host != target)
        target->installEventFilter(this);
    if (m_view) {
        const auto replace = [this] { place(); };
        if (QItemSelectionModel *selection = m_view->selectionModel())
            m_connections << connect(selection, &QItemSelectionModel::currentChanged, this, replace);
        m_connections << connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, replace);
        m_connections << connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, replace);
    }
    place();
    show();
    raise();
}

void FocusRing::detach()
{
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    if (m_target) {
        m_target->removeEventFilter(this);
        if (m_box)
            m_box->removeEventFilter(this);
        if (m_view)
            m_view->viewport()->removeEventFilter(this);
    }
    m_target = nullptr;
    m_view = nullptr;
    m_box = nullptr;
    hide();
    // Off any widget, so that it never goes down with one.
    setParent(nullptr);
}

void FocusRing::place()
{
    if (!m_target)
        return;
    QRect r = m_box ? m_box->rect() : m_target->rect();
    if (m_view) {
        r = m_view->viewport()->rect();
        const QModelIndex current = m_view->currentIndex();
        if (current.isValid())
            r = m_view->visualRect(current).intersected(r);
    }
    setGeometry(r);
    raise();
    update();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::LayoutRequest:
        place();
        break;
    case QEvent::ChildAdded:
        // A child added later would be drawn over the ring.
        if (watched == parentWidget())
            QMetaObject::invokeMethod(this, &QWidget::raise, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent *)
{
    if (width() < 6 || height() < 6)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal radius = qMin(8.0, qMin(width(), height()) / 2.0 - 2);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(outerColor(), 2));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
    p.setPen(QPen(Qt::white, 1));
    p.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), qMax(0.0, radius - 2), qMax(0.0, radius - 2));
}
