/*
 * Implements a button that swaps its icon and text for a progress ring while busy. setBusy saves
 * the enabled state, accessible description and focus on entering busy, and restores them on
 * leaving. setLabel and setIconName store their values but only show them while idle. placeRing
 * centres the ring, or puts it at the start of the busy text, and resizeEvent repeats that on each
 * resize.
 */
#include "shared/widgets/busy_button.h"

#include "shared/widgets/accessibility.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/progress_ring.h"

#include <QApplication>
#include <utility>

BusyButton::BusyButton(const QString &text, const QString &iconName, QWidget *parent)
    : QPushButton(Accessibility::literal(text), parent),
      m_label(text),
      m_ring(new ProgressRing(18, Qt::white, this))
{
    Accessibility::install();
    setAccessibleName(text);
    if (!iconName.isEmpty())
        setIconName(iconName, Qt::white);
    m_ring->hide();
}

void BusyButton::setLabel(const QString &text)
{
    m_label = text;
    setAccessibleName(text);
    if (!m_busy)
        setText(Accessibility::literal(text));
}

void BusyButton::setIconName(const QString &iconName, const QColor &color)
{
    m_icon = Icons::icon(iconName, color, 20);
    if (!m_busy)
        setIcon(m_icon);
}

void BusyButton::setRingColor(const QColor &color)
{
    m_ring->setColor(color);
}

void BusyButton::setBusy(bool busy, const QString &busyText)
{
    // Repeated calls return early, except that a busy call whose text differs from the one shown
    // goes on to replace it.
    if (busy == m_busy && (!busy || text() == busyText))
        return;
    // State is saved only on the idle-to-busy step, so a second busy call cannot overwrite it with
    // the disabled state.
    if (busy && !m_busy) {
        m_enabledBefore = isEnabled();
        m_idleDescription = accessibleDescription();
        m_hadFocus = hasFocus();
    }
    const bool wasBusy = m_busy;
    m_busy = busy;
    if (busy) {
        setEnabled(false);
        // Disabling a focused button passes its focus elsewhere, and the widget that receives it
        // is remembered.
        if (!wasBusy && m_hadFocus)
            m_focusHandedTo = QApplication::focusWidget();
        setIcon(QIcon());
        // Leading room for the ring when a text stays beside it.
        setText(busyText.isEmpty() ? QString() : QStringLiteral("      ") + Accessibility::literal(busyText));
        // The name stays the label (drivers find the button by it); the description says it is busy.
        setAccessibleDescription(busyText.isEmpty() || busyText == m_label ? tr("Busy") : busyText);
        m_ring->show();
        placeRing();
    } else {
        m_ring->hide();
        setText(Accessibility::literal(m_label));
        setIcon(m_icon);
        setAccessibleDescription(m_idleDescription);
        setEnabled(m_enabledBefore);
        QWidget *focused = QApplication::focusWidget();
        // Focus returns only if the button had it and can take it again, and if the focus now sits
        // nowhere, on the widget it was handed to, or on the window itself.
        if (std::exchange(m_hadFocus, false) && isEnabled() && isVisible()
            && (!focused || focused == m_focusHandedTo || focused == window()))
            setFocus(Qt::OtherFocusReason);
        m_focusHandedTo = nullptr;
    }
}

void BusyButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    placeRing();
}

void BusyButton::placeRing()
{
    const QSize rs = m_ring->size();
    int x = (width() - rs.width()) / 2;
    // With text shown, the ring sits at the left edge of the centred text, in the leading spaces
    // that setBusy adds.
    if (!text().isEmpty()) {
        const int textWidth = fontMetrics().horizontalAdvance(text());
        x = (width() - textWidth) / 2;
    }
    m_ring->move(x, (height() - rs.height()) / 2);
}
