/*
 * Adds keyboard handling to item views through event filters whose objects are children of the
 * view. RowKeys turns Return/Enter, Delete, the menu key or Shift+F10, and plus/minus on the
 * current row into calls to whichever callbacks were supplied. It consumes a key only when it made
 * a call; otherwise the key reaches the view as usual. PickKeys moves the focus between a search
 * field and its list. installRowKeys also writes the bound keys into the view's accessible
 * description.
 */
#include "shared/widgets/row_keys.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>

namespace {

class RowKeys : public QObject
{
public:
    // Parented to the view, so the filter is deleted together with it.
    RowKeys(QAbstractItemView *view, RowKeyActions actions)
        : QObject(view),
          m_view(view),
          m_actions(std::move(actions))
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_view || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const QModelIndex current = m_view->currentIndex();
        // With no current row there is nothing to act on, so every key passes on to the view.
        if (!current.isValid())
            return false;
        const int row = current.row();
        // Keys on the number pad carry KeypadModifier. Masking it lets the pad's Enter, plus and
        // minus count as plain keys.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool plain = mods == Qt::NoModifier;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (plain && m_actions.open) {
                m_actions.open(row);
                return true;
            }
            break;
        case Qt::Key_Delete:
            if (plain && m_actions.remove) {
                m_actions.remove(row);
                return true;
            }
            break;
        case Qt::Key_Menu:
        case Qt::Key_F10:
            // The menu key must be pressed alone; F10 counts only with Shift and nothing else.
            if (m_actions.menu && (key->key() == Qt::Key_Menu ? plain : mods == Qt::ShiftModifier)) {
                const QRect r = m_view->visualRect(current);
                // The menu opens 16 px in from the row's left edge, at its bottom, mapped from
                // viewport to screen coordinates.
                m_actions.menu(row, m_view->viewport()->mapToGlobal(QPoint(r.left() + 16, r.bottom())));
                return true;
            }
            break;
        case Qt::Key_Plus:
        case Qt::Key_Minus:
            // Shift is accepted as well, since typing "+" needs it on many keyboard layouts.
            if (m_actions.step && (plain || mods == Qt::ShiftModifier)) {
                m_actions.step(row, key->key() == Qt::Key_Plus ? 1 : -1);
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QAbstractItemView *m_view;
    RowKeyActions m_actions;
};

// Moves the focus between a search field and the list of what it finds.
class PickKeys : public QObject
{
public:
    PickKeys(QLineEdit *field, QAbstractItemView *list)
        : QObject(list),
          m_field(field),
          m_list(list)
    {
        field->installEventFilter(this);
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (watched == m_field && key->key() == Qt::Key_Down) {
            const int first = firstRow();
            // With no pickable row, Down is still consumed, so the focus stays in the field.
            if (first < 0)
                return true;
            m_list->setCurrentIndex(m_list->model()->index(first, 0, m_list->rootIndex()));
            m_list->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (watched == m_list && key->key() == Qt::Key_Up) {
            const QModelIndex current = m_list->currentIndex();
            // Up on the first pickable row or above it, or with no current row, returns the focus
            // to the field. On later rows Up passes to the list and moves up a row.
            if (!current.isValid() || current.row() <= firstRow()) {
                m_field->setFocus(Qt::BacktabFocusReason);
                return true;
            }
        }
        return false;
    }

private:
    // The first row shown that can be picked, or -1.
    int firstRow() const
    {
        const QAbstractItemModel *model = m_list->model();
        if (!model)
            return -1;
        // Hidden rows are known only for a QListView; any other view checks every row.
        const auto *listView = qobject_cast<const QListView *>(m_list);
        for (int row = 0; row < model->rowCount(m_list->rootIndex()); ++row) {
            if (listView && listView->isRowHidden(row))
                continue;
            // The first row whose column 0 is selectable wins, so a non-selectable heading at row
            // 0 is skipped.
            if (model->flags(model->index(row, 0, m_list->rootIndex())) & Qt::ItemIsSelectable)
                return row;
        }
        return -1;
    }

    QLineEdit *m_field;
    QAbstractItemView *m_list;
};

} // namespace

void installPickKeys(QLineEdit *field, QAbstractItemView *list)
{
    // The list owns the filter object as its parent, so the pointer need not be kept.
    new PickKeys(field, list);
}

void installRowKeys(QAbstractItemView *view, RowKeyActions actions)
{
    // With only open and remove set, the description reads "Enter opens the row, Delete deletes
    // it".
    QStringList keys;
    if (actions.open)
        keys << QStringLiteral("Enter opens the row");
    if (actions.remove)
        keys << QStringLiteral("Delete deletes it");
    if (actions.step)
        keys << QStringLiteral("plus and minus change ") + actions.stepName;
    if (actions.menu)
        keys << QStringLiteral("the menu key or Shift+F10 lists its actions");
    view->setAccessibleDescription(keys.join(QStringLiteral(", ")));
    new RowKeys(view, std::move(actions));
}
