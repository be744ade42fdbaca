/*
 * Chooses where keyboard focus goes inside a part of the window. restore prefers a remembered
 * control that is still usable inside the scope, then the first Tab-focusable control, then the
 * scope itself. focusOpened finds a page's marked field and focuses it either at once or through a
 * one-shot watcher that waits for the field to show or become enabled. In both cases it yields
 * when focus has already moved to a typing field of the page or left the page.
 */
#include "shared/widgets/focus_return.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace {

bool usable(const QWidget *w, const QWidget *scope)
{
    // Usable means the scope or inside it, visible, enabled and able to take focus.
    return w && (w == scope || scope->isAncestorOf(w)) && w->isVisible() && w->isEnabled()
        && w->focusPolicy() != Qt::NoFocus;
}

constexpr const char *kFirstField = "pageFirstField";

bool typedInto(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w);
}

// Gives the field the focus unless the user has moved on: to another field of the page, or out of
// the page (a sheet, another page).
void focusUnlessMovedOn(QWidget *field, QWidget *page)
{
    QWidget *focused = QApplication::focusWidget();
    // Focus on the page itself, or on a non-typing control of it, does not count as moving on.
    if (focused && focused != page && (!page->isAncestorOf(focused) || typedInto(focused)))
        return;
    field->setFocus(Qt::OtherFocusReason);
}

// Waits for the marked field to show and take input (the page's content after its first load),
// once.
class FirstFieldWatch : public QObject
{
public:
    FirstFieldWatch(QWidget *field, QWidget *page)
        : QObject(field),
          m_field(field),
          m_page(page)
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool now = event->type() == QEvent::Show || event->type() == QEvent::EnabledChange;
        if (watched == m_field && now && m_page && usable(m_field, m_page)) {
            focusUnlessMovedOn(m_field, m_page);
            // The watcher removes itself after the first Show or EnabledChange that finds the
            // field usable; earlier events leave it waiting.
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_field;
    QPointer<QWidget> m_page;
};

} // namespace

namespace FocusReturn {

QWidget *current(QWidget *scope)
{
    if (!scope)
        return nullptr;
    QWidget *focused = QApplication::focusWidget();
    if (focused && scope->isAncestorOf(focused))
        return focused;
    // When the focus is outside the scope, falls back to the scope's last focused descendant.
    return scope->focusWidget();
}

QWidget *firstControl(QWidget *scope)
{
    if (!scope)
        return nullptr;
    for (QWidget *w = scope->nextInFocusChain(); w && w != scope; w = w->nextInFocusChain()) {
        // Widgets that have a focus proxy or lack Tab focus are passed over.
        if (scope->isAncestorOf(w) && !w->focusProxy() && (w->focusPolicy() & Qt::TabFocus) && w->isVisible()
            && w->isEnabled())
            return w;
    }
    return nullptr;
}

void restore(QWidget *remembered, QWidget *scope)
{
    if (!scope || !scope->isVisible())
        return;
    if (usable(remembered, scope)) {
        remembered->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (QWidget *first = firstControl(scope))
        first->setFocus(Qt::OtherFocusReason);
    else
        scope->setFocus(Qt::OtherFocusReason);
}

void markFirstField(QWidget *field)
{
    field->setProperty(kFirstField, true);
}

void focusOpened(QWidget *page)
{
    if (!page)
        return;
    QWidget *field = nullptr;
    // The first marked descendant in findChildren order wins.
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (w->property(kFirstField).toBool()) {
            field = w;
            break;
        }
    }
    if (!field)
        return;
    if (usable(field, page) && page->isVisible())
        focusUnlessMovedOn(field, page);
    else
        new FirstFieldWatch(field, page);
}

} // namespace FocusReturn
