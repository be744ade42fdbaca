#pragma once

#include <QList>
#include <functional>

class QScrollArea;
class QWidget;

// A scroll area of items that are read rather than pressed (the lines of a statement, the tiles of
// a strip) is one stop of the Tab order that shows the focus on its current item, the way a list
// shows it on its current row, and never as a frame around the whole area: the focus ring goes
// around that item. The arrow keys, Home and End, Page Up and Page Down move the current item and
// bring it into view; a screen reader hears the item it lands on. Any other scroll area of widgets
// is no stop of the Tab order at all (a keyboard habit, Accessibility::install): Tab goes to the
// controls it holds, which scroll into view as they take the focus.
namespace ItemFocus {

// `items` gives the items in reading order; it is asked each time, so the items may be rebuilt.
void install(QScrollArea *area, std::function<QList<QWidget *>()> items);

// Whether `area` shows its focus on its items (install() was called on it).
bool installedOn(const QWidget *area);

// The item that shows the focus while `area` has it: the last one moved to while it still stands,
// else the first in view; none for a widget without items.
QWidget *current(const QWidget *area);

} // namespace ItemFocus
