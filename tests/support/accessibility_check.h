#pragma once

#include <QStringList>
#include <QtTest>

class QWidget;

// What a screen reader or an automated driver cannot use on a window, found by walking its
// accessibility tree (the interfaces AT-SPI and UI Automation read):
// - a visible control with a press action and no name;
// - a clickable widget (a button, or a widget with the pointing-hand cursor) without a press
//   action, or outside the Tab order;
// - a button named with "&" whose text draws the "&" as a shortcut marker;
// - two visible texts with the same description.
// A widget that is not shown, or a window without one visible control, is a problem too, so that
// a check made before a screen has shown what it built cannot pass by finding nothing.
// Each problem is one line naming the widget. Walks the whole window of `widget`, so that open
// sheets and dialogs are checked with the page under them.
QStringList accessibilityProblems(QWidget *widget);

// One line in a test: QVERIFY_ACCESSIBLE(screen);
#define QVERIFY_ACCESSIBLE(widget)                                                                         \
    do {                                                                                                   \
        const QStringList problems_ = accessibilityProblems(widget);                                       \
        QVERIFY2(problems_.isEmpty(), qPrintable(QStringLiteral("\n") + problems_.join(QLatin1Char('\n')))); \
    } while (false)
