#include "shared/widgets/row_keys.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>

namespace {

class RowKeys : public QObject
{
public:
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
        if (!current.isValid())
            return false;
        const int row = current.row();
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
            if (m_actions.menu && (key->key() == Qt::Key_Menu ? plain : mods == Qt::ShiftModifier)) {
                const QRect r = m_view->visualRect(current);
                m_actions.menu(row, m_view->viewport()->mapToGlobal(QPoint(r.left() + 16, r.bottom())));
                return true;
            }
            break;
        case Qt::Key_Plus:
        case Qt::Key_Minus:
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

} // namespace

void installRowKeys(QAbstractItemView *view, RowKeyActions actions)
{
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
