#pragma once

#include <QPoint>
#include <QString>
#include <functional>

class QAbstractItemView;
class QLineEdit;

// The keys that act on the current row of a list or table whose actions are painted (no widget
// per row), so that each action a row offers to the mouse is reachable from the keyboard too:
// Enter opens the row, Delete deletes it (the action asks first), the menu key or Shift+F10 offers
// the row's actions, "+" and "-" step a count. Only the actions given are bound; the view's
// accessible description names them for assistive technology.
struct RowKeyActions
{
    std::function<void(int row)> open;
    std::function<void(int row)> remove;
    // global: where the menu opens (under the row).
    std::function<void(int row, const QPoint &global)> menu;
    std::function<void(int row, int step)> step;
    QString stepName = QStringLiteral("the count"); // what "+" and "-" change, as heard
};

void installRowKeys(QAbstractItemView *view, RowKeyActions actions);

// The keys of a search-and-pick sheet, as the feature search has them: Down in the search field
// takes the focus to the first row shown (Up on that row gives it back to the field), Down and Up
// then move through the rows and Enter picks the current one (the list's activated signal).
void installPickKeys(QLineEdit *field, QAbstractItemView *list);
