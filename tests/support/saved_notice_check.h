#pragma once

#include "shared/widgets/snack_bar.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// A "Saved to …" notice shows all it says: its words and its "Open folder" button wholly inside it,
// and the words in the height they need.
inline void checkSavedNoticeWhole(SnackBar *bar)
{
    QVERIFY(bar);
    auto *label = bar->findChild<QLabel *>(QStringLiteral("snackBarText"));
    auto *open = bar->findChild<QPushButton *>(QStringLiteral("Open folder"));
    QVERIFY(label && open && open->isVisible());
    const QRect inside = bar->rect();
    QVERIFY2(inside.contains(label->geometry()) && inside.contains(open->geometry()),
             qPrintable(QStringLiteral("bar %1 px tall: text %2 px, button %3 px at %4")
                            .arg(bar->height())
                            .arg(label->height())
                            .arg(open->height())
                            .arg(open->y())));
    QVERIFY(open->height() >= open->minimumSizeHint().height());
    QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
             qPrintable(QStringLiteral("%1 px of text in %2")
                            .arg(label->heightForWidth(label->width()))
                            .arg(label->height())));
}

// Each enabled button of the panel (of a sheet or dialog opened while a notice shows) takes the
// click meant for it through the window: none lies under the notice, and what the window finds at
// its centre is the button. The buttons it found, for the caller to press.
inline QList<QAbstractButton *> checkPanelButtonsFree(QWidget *window, QWidget *panel)
{
    QList<QAbstractButton *> free;
    SnackBar *notice = SnackBar::current(window);
    for (QAbstractButton *button : panel->findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || !button->isEnabled())
            continue;
        // Cut by the widgets around it: a button scrolled out of view is not pressed there.
        QRect drawn(button->mapTo(window, QPoint()), button->size());
        for (QWidget *p = button->parentWidget(); p && p != window; p = p->parentWidget())
            drawn &= QRect(p->mapTo(window, QPoint()), p->size());
        if (drawn.isEmpty())
            continue;
        const QString name = button->accessibleName().isEmpty() ? button->text() : button->accessibleName();
        if (notice) {
            [&] {
                QVERIFY2(!notice->geometry().intersects(drawn), qPrintable(name + QStringLiteral(" under the notice")));
            }();
        }
        QWidget *hit = window->childAt(drawn.center());
        [&] {
            QVERIFY2(hit == button || button->isAncestorOf(hit),
                     qPrintable(name + QStringLiteral(": a click there reaches ")
                                + (hit ? QString::fromLatin1(hit->metaObject()->className()) + u' ' + hit->objectName()
                                       : QStringLiteral("nothing"))));
        }();
        free << button;
    }
    return free;
}

// A click through the window at the centre of the control, where the user would press it.
inline void clickThroughWindow(QWidget *window, QWidget *control)
{
    QRect drawn(control->mapTo(window, QPoint()), control->size());
    for (QWidget *p = control->parentWidget(); p && p != window; p = p->parentWidget())
        drawn &= QRect(p->mapTo(window, QPoint()), p->size());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, drawn.center());
}
