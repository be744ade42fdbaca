/*
 * Lays one child widget out in a centred box whose width is capped at maxWidth, with padding
 * inside the box. It answers height-for-width queries so a parent layout gives it the height the
 * child needs at the current width. That height is the child's heightForWidth or size hint, never
 * below its minimum. An event filter on the child updates the geometry and re-places it whenever
 * the child's layout asks for a new size.
 */
#include "shared/widgets/responsive_shell.h"

#include <QEvent>
#include <QResizeEvent>
#include <QtMath>

ResponsiveCenter::ResponsiveCenter(QWidget *child, qreal maxWidth, QMargins padding, QWidget *parent)
    : QWidget(parent),
      m_child(child),
      m_maxWidth(maxWidth),
      m_padding(padding)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Height-for-width makes the parent layout ask heightForWidth, since a wrapping child gets
    // taller as the box narrows.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (m_child) {
        // Reparenting hands the child to this widget. m_child is a QPointer, so a child deleted
        // elsewhere reads as null in every method below.
        m_child->setParent(this);
        // The child's own size requests (a field shown, an error line added) re-centre it.
        m_child->installEventFilter(this);
        m_child->show();
    }
}

int ResponsiveCenter::childHeightFor(int innerWidth) const
{
    if (!m_child)
        return 0;
    const int wanted =
        m_child->hasHeightForWidth() ? m_child->heightForWidth(innerWidth) : m_child->sizeHint().height();
    return qMax(wanted, m_child->minimumSizeHint().height());
}

QSize ResponsiveCenter::sizeHint() const
{
    const int boxWidth = qFloor(m_maxWidth);
    const int inner = qMax(0, boxWidth - m_padding.left() - m_padding.right());
    return QSize(boxWidth, childHeightFor(inner) + m_padding.top() + m_padding.bottom());
}

QSize ResponsiveCenter::minimumSizeHint() const
{
    // No minimum width: a narrow window squeezes the box; the height is what the child needs.
    const int childMin = m_child ? qMax(0, m_child->minimumSizeHint().width()) : 0;
    // The minimum width is the child's minimum plus the side padding. A child with no minimum
    // gives 56 px with the default padding.
    const int inner = childMin;
    return QSize(inner + m_padding.left() + m_padding.right(),
                 childHeightFor(inner) + m_padding.top() + m_padding.bottom());
}

int ResponsiveCenter::heightForWidth(int width) const
{
    // With the default 400 px cap and 28 px side padding, a width of 300 gives an inner width of
    // 244. A width of 900 is capped to 400, giving 344.
    const int boxWidth = qMin(width, qFloor(m_maxWidth));
    const int inner = qMax(0, boxWidth - m_padding.left() - m_padding.right());
    return childHeightFor(inner) + m_padding.top() + m_padding.bottom();
}

void ResponsiveCenter::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChild();
}

bool ResponsiveCenter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_child && event->type() == QEvent::LayoutRequest) {
        // updateGeometry makes the parent layout query heightForWidth again, and placeChild
        // re-centres the child at the current size.
        updateGeometry();
        placeChild();
    }
    return QWidget::eventFilter(watched, event);
}

void ResponsiveCenter::placeChild()
{
    if (!m_child)
        return;
    const int boxWidth = qMin(width(), qFloor(m_maxWidth));
    const int innerWidth = qMax(0, boxWidth - m_padding.left() - m_padding.right());
    const int availableHeight = qMax(0, height() - m_padding.top() - m_padding.bottom());
    // A child that wants to grow fills the height; any other child sits in the vertical middle.
    const bool fills = m_child->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag;
    const int childHeight = fills ? availableHeight : qMin(availableHeight, childHeightFor(innerWidth));
    const int boxHeight = childHeight + m_padding.top() + m_padding.bottom();
    // In an 800 px wide widget, the 400 px box starts at x = 200. A box taller than the widget is
    // pinned to the top instead of getting a negative offset.
    const int boxLeft = (width() - boxWidth) / 2;
    const int boxTop = qMax(0, (height() - boxHeight) / 2);
    m_child->setGeometry(boxLeft + m_padding.left(), boxTop + m_padding.top(), innerWidth, childHeight);
}
