#pragma once

#include "shared/widgets/window_overlay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

// A write's reply that comes while the user acts on its form: late enough for every step a test
// takes meanwhile, none of which waits.
constexpr int kLateReplyMs = 1500;

// Leaves an open sheet as a user does: "Escape" in the control that has the focus, its "close
// button" (the × of its title row), or a "click beside" it on the dimmed window. False when the
// sheet offers no such way.
inline bool leaveSheet(WindowOverlay *sheet, const QString &way)
{
    if (!sheet)
        return false;
    if (way == u"Escape") {
        QWidget *focused = QApplication::focusWidget();
        QTest::keyClick(focused && sheet->isAncestorOf(focused) ? focused : sheet->panel(), Qt::Key_Escape);
        return true;
    }
    if (way == u"close button") {
        auto *close = sheet->findChild<QPushButton *>(QStringLiteral("Close"));
        if (!close)
            return false;
        QTest::mouseClick(close, Qt::LeftButton);
        return true;
    }
    const QRect panel = sheet->panel()->geometry();
    for (const QPoint at : {QPoint(4, 4), QPoint(sheet->width() - 4, 4), QPoint(4, sheet->height() / 2),
                            QPoint(sheet->width() - 4, sheet->height() / 2)}) {
        if (sheet->rect().contains(at) && !panel.contains(at)) {
            QTest::mouseClick(sheet, Qt::LeftButton, {}, at);
            return true;
        }
    }
    return false;
}

// Goes on as a user who did not see the page go: a figure, Enter, F12 and Ctrl+Enter at whatever
// has the focus, then the same into each control left of the page's sheets and dialogs that still
// exists, and a click on each button among them.
inline void keepTypingInto(const QList<QPointer<QWidget>> &left)
{
    const auto keys = [](QWidget *w) {
        QTest::keyClicks(w, QStringLiteral("500"));
        QTest::keyClick(w, Qt::Key_Return);
        QTest::keyClick(w, Qt::Key_F12);
        QTest::keyClick(w, Qt::Key_Return, Qt::ControlModifier);
    };
    if (QWidget *focused = QApplication::focusWidget())
        keys(focused);
    for (const QPointer<QWidget> &w : left) {
        if (!w)
            continue;
        if (qobject_cast<QAbstractButton *>(w.data()))
            QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        else
            keys(w);
    }
}
