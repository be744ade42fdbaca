#pragma once

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

// One notch of the mouse wheel over the middle of w, delivered as the window system delivers it:
// Qt then hands the focus by the wheel and passes a turn nobody takes on to the parents, which it
// does for no event a test sends itself.
inline void turnWheelOver(QWidget *w, int notches = -1)
{
    const QPoint middle = w->rect().center();
    QWidget *target = w->childAt(middle) ? w->childAt(middle) : w;
    const QPoint local = target->mapFrom(w, middle);
    QWheelEvent turn(QPointF(local), QPointF(target->mapToGlobal(local)), QPoint(), QPoint(0, 120 * notches),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // As QTest sends its mouse events: sendEvent() would mark the turn as the program's own.
    QSpontaneKeyEvent::setSpontaneous(&turn);
    qApp->notify(target, &turn);
}
