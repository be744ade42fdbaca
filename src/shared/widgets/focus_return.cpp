#include "shared/widgets/focus_return.h"

#include <QApplication>

namespace {

bool usable(const QWidget *w, const QWidget *scope)
{
    return w && (w == scope || scope->isAncestorOf(w)) && w->isVisible() && w->isEnabled()
        && w->focusPolicy() != Qt::NoFocus;
}

} // namespace

namespace FocusReturn {

QWidget *current(QWidget *scope)
{
    if (!scope)
        return nullptr;
    QWidget *focused = QApplication::focusWidget();
    if (focused && scope->isAncestorOf(focused))
        return focused;
    return scope->focusWidget();
}

QWidget *firstControl(QWidget *scope)
{
    if (!scope)
        return nullptr;
    for (QWidget *w = scope->nextInFocusChain(); w && w != scope; w = w->nextInFocusChain()) {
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

} // namespace FocusReturn
