#pragma once

#include <QPointer>
#include <QWidget>

// Where the keyboard goes back to when a page, sheet or dialog above a part of the window closes:
// the control that had the focus there, or the part's first control, so that Escape and Tab work
// at once and the focus ring shows where the user is.
namespace FocusReturn {

// The control of `scope` that has the focus now, else the one that had it last.
QWidget *current(QWidget *scope);
// The first control of `scope` in Tab order that can take the focus now, or none.
QWidget *firstControl(QWidget *scope);
// Focuses `remembered` when it is still a usable control inside `scope`, else the scope's first
// control, else the scope itself (which then hears the keys nothing else takes).
void restore(QWidget *remembered, QWidget *scope);

// The field a page opens with the focus in, where typing is expected (the search of a list), in
// place of its first control.
void markFirstField(QWidget *field);
// Gives a page that has just opened its marked field: now, or as soon as the field shows when the
// page opens on a loading view, unless the focus has gone to a field of the page or left the page
// (a sheet over it) meanwhile.
void focusOpened(QWidget *page);

} // namespace FocusReturn
