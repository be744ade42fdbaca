#pragma once

#include <QAbstractButton>
#include <QSignalBlocker>

// Checkable buttons that choose something (chips, segments, tabs, switches) act on toggled, not on
// clicked: a screen reader's check action toggles a button without clicking it, and a choice
// bound to clicked would then show as made while nothing was chosen. A screen that shows its own
// state on such a button sets it with setCheckedQuietly, so that showing a choice never makes one.
namespace ChoiceButtons {

inline void setCheckedQuietly(QAbstractButton *button, bool checked)
{
    const QSignalBlocker quiet(button);
    button->setChecked(checked);
    button->update();
}

} // namespace ChoiceButtons
