/*
 * Turns a frame into a tappable card. A left press then release inside the frame, or Space, Return
 * or Enter while it is focused, all go through click(), which emits tapped() and then runs the tap
 * action. The accessibility control built in the constructor reads the frame's fields through
 * lambdas on each query. So a later setOnTap, setChecked or setAccessibleRole is seen without
 * building the control again. A positive ratio switches on height-for-width, so layouts derive the
 * height from the width they give.
 */
#include "shared/widgets/tap_frame.h"

#include "shared/widgets/accessibility.h"

#include <QKeyEvent>
#include <QMouseEvent>

TapFrame::TapFrame(QWidget *parent)
    : QFrame(parent)
{
    // Focusable once it has something to do.
    setFocusPolicy(Qt::NoFocus);
    Accessibility::Control control;
    control.press = [this] { click(); };
    // Without a tap action it reports a plain grouping, so a card with nothing to do is not
    // announced as a button.
    control.role = [this] { return m_onTap ? m_role : QAccessible::Grouping; };
    control.active = [this] { return bool(m_onTap); };
    control.checked = [this]() -> std::optional<bool> {
        // Gives nullopt until setChecked has been called once, so a frame never made checkable
        // reports no checked state.
        return m_checkable ? std::optional<bool>(m_checked) : std::nullopt;
    };
    Accessibility::makeControl(this, std::move(control));
}

void TapFrame::setOnTap(std::function<void()> onTap)
{
    m_onTap = std::move(onTap);
    setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(m_onTap ? Qt::StrongFocus : Qt::NoFocus);
}

void TapFrame::setChecked(bool checked)
{
    // The first call always counts as a change, because only then does the frame become checkable;
    // later calls notify only when the state flips.
    const bool changed = !m_checkable || m_checked != checked;
    m_checkable = true;
    m_checked = checked;
    if (changed)
        Accessibility::notifyStateChanged(this);
}

void TapFrame::setAspectRatio(double widthToHeight)
{
    m_ratio = widthToHeight;
    QSizePolicy policy = sizePolicy();
    // A ratio of zero or below turns height-for-width off, and sizing falls back to QFrame's own.
    policy.setHeightForWidth(m_ratio > 0);
    setSizePolicy(policy);
    updateGeometry();
}

int TapFrame::heightForWidth(int width) const
{
    // For example, width 300 with ratio 1.5 gives lround(200.0) = 200.
    return m_ratio > 0 ? int(std::lround(width / m_ratio)) : QFrame::heightForWidth(width);
}

QSize TapFrame::sizeHint() const
{
    const QSize hint = QFrame::sizeHint();
    return m_ratio > 0 ? QSize(hint.width(), heightForWidth(hint.width())) : hint;
}

void TapFrame::mousePressEvent(QMouseEvent *event)
{
    // A press with any other button clears the flag, so a right press followed by a left release
    // does not click.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TapFrame::mouseReleaseEvent(QMouseEvent *event)
{
    // A release after the pointer has left the frame cancels the tap.
    const bool inside = rect().contains(event->position().toPoint());
    if (m_pressed && inside && event->button() == Qt::LeftButton)
        click();
    m_pressed = false;
    event->accept();
}

void TapFrame::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QFrame::keyPressEvent(event);
}

void TapFrame::click()
{
    emit tapped();
    // The action may lead away and delete this card; take a copy first.
    if (const auto action = m_onTap)
        action();
}
