#pragma once

#include <QAccessible>
#include <QString>
#include <functional>
#include <optional>

class QAction;
class QLineEdit;
class QToolButton;
class QWidget;

// How the shared controls show themselves to screen readers and automated drivers (the Qt
// accessibility tree that AT-SPI and UI Automation read), and the keyboard habits every screen
// shares:
// - a widget made a control with makeControl() is a button (or the role given) with a name and
//   the press action, whatever class it is;
// - an icon button inside a line edit is a named button when its action has a text, and a plain
//   graphic when it is only a decoration;
// - Enter presses the focused button, as Space does;
// - a widget that takes the focus is scrolled into view in the scroll areas around it;
// - a scroll area of widgets is no stop of the Tab order (the controls inside are), unless it
//   shows the focus on its current item (ItemFocus); one of a single painted sheet is a document;
// - the wheel over a drop-down, spin box or date field without the focus scrolls the form (WheelGuard).
// install() is idempotent and runs by itself when the application starts.
namespace Accessibility {

void install();

// A text for a button, tab or menu entry: "&" shows as written instead of marking a shortcut.
QString literal(const QString &text);

struct Control
{
    // What the press action does (a click on the widget).
    std::function<void()> press;
    // The role it shows (a button when unset).
    std::function<QAccessible::Role()> role;
    // Whether it is checked now, or none when it is not checkable (unset: not checkable).
    std::function<std::optional<bool>()> checked;
    // Whether it acts as a control now (unset: always); when not, it has no press action.
    std::function<bool()> active;
};

// Makes a widget that reacts to clicks a control: the given role, its accessible name (or, when
// it has none, the texts of the labels inside it) and a press action. Call it in the widget's
// constructor, before anything asks for its interface.
void makeControl(QWidget *widget, Control control);

// Tells assistive technology that a control's checked state changed.
void notifyStateChanged(QWidget *widget);

// Takes a widget a screen replaces (a body built anew after a reload, cards laid out again) out of
// the accessibility tree and deletes it once the event loop turns: the focus leaves it, it is
// hidden and taken off its parent while whole, and every interface Qt cached for it or a widget
// inside it is dropped first, so that no request of a screen reader, then or later, reaches an
// interface of a widget that is gone. The widget may be running the click that led here.
void retire(QWidget *widget);

// Brings the widget into view in every scroll area around it.
void scrollIntoView(QWidget *widget);

// The button a line edit shows for one of its icon actions, reachable with Tab so that a
// keyboard user can press it. Its name is the action's text.
QToolButton *fieldButton(QLineEdit *edit, QAction *action);

} // namespace Accessibility
