#pragma once

#include <QColor>
#include <QStringList>
#include <QtTest>

class QAbstractButton;
class QRect;
class QWidget;

// What a screen reader or an automated driver cannot use on a window, found by walking its
// accessibility tree (the interfaces AT-SPI and UI Automation read):
// - a visible control with a press action and no name;
// - a clickable widget (a button, or a widget with the pointing-hand cursor) without a press
//   action, or outside the Tab order;
// - a button named with "&" whose text draws the "&" as a shortcut marker;
// - two visible texts with the same description;
// - where focus marks are checked, in the part of the window the user works in (the topmost open
//   sheet or dialog, else the window): a control whose look does not change when it takes the
//   focus from the keyboard (for a list: its current row);
// - an open menu that is not shown as a menu under what opened it, or one of its entries without
//   a name or with "&" drawn as a shortcut marker.
// A widget that is not shown, or a window without one visible control, is a problem too, so that
// a check made before a screen has shown what it built cannot pass by finding nothing.
// Each problem is one line naming the widget. Walks the whole window of `widget`, so that open
// sheets and dialogs are checked with the page under them.
// With focusMarksChecked() set, the check moves the focus over the controls (and puts it back
// where it was): a test that sets it accepts what taking the focus does on its screens.
QStringList accessibilityProblems(QWidget *widget);
// The ids of the interfaces Qt's accessibility cache holds for objects that are gone.
QStringList staleAccessibleInterfaces();
bool &focusMarksChecked();

// The buttons and fields inside the widget (the part of the window the user works in, for a
// window) whose text has less than 4.5:1 contrast with its own background, or whose icon (a
// button with no text, or the icon beside a button's words) has less than 3:1.
QStringList contrastProblems(QWidget *widget);

// One line in a test: QVERIFY_READABLE(sheet);
#define QVERIFY_READABLE(widget)                                                                                       \
    do {                                                                                                               \
        const QStringList problems_ = contrastProblems(widget);                                                        \
        QVERIFY2(problems_.isEmpty(), qPrintable(QStringLiteral("\n") + problems_.join(QLatin1Char('\n'))));           \
    } while (false)

// Every text the window of `widget` draws, in the part of the window the user works in (the
// topmost open sheet or dialog, else `widget`), whose ink stands out less from what lies under it
// than it must: 4.5:1, or 3:1 for bold text of 18 px or more. Whatever draws the text counts (a
// label, a button, a field, a delegate's or a widget's own painting); the words of a disabled
// control and a field's placeholder are hints, not text, and are exempt. Every icon drawn there
// (one colour over transparency, or an icon tile) whose ink stands out less than 3:1 from what it
// is drawn on is found too, a disabled control's excepted.
QStringList textContrastProblems(QWidget *widget);
// The same at each of the window sizes a shop's screens come in (1366 x 768 and 1920 x 1080).
QStringList textContrastProblemsAtShopSizes(QWidget *widget);

#define QVERIFY_TEXT_READABLE(widget)                                                                                  \
    do {                                                                                                               \
        const QStringList problems_ = textContrastProblemsAtShopSizes(widget);                                         \
        QVERIFY2(problems_.isEmpty(), qPrintable(QStringLiteral("\n") + problems_.join(QLatin1Char('\n'))));           \
    } while (false)

// WCAG's contrast ratio of two colours (1 to 21).
double contrastRatio(QRgb a, QRgb b);
// The contrast of a button's most distinct ink (text or icon, inside its outline) with its most
// common colour, as drawn in its window.
double buttonContrast(QAbstractButton *button);
// The same for any part of a window (in window coordinates): its most distinct ink, inside a
// 2-pixel frame, against its most common colour.
double inkContrast(QWidget *window, const QRect &area);

// What the eye finds wrong with how the window of `widget` is laid out, in the part of the window
// the user works in (the topmost open sheet or dialog, else the window), one line a problem:
// - a visible button, label, tab or field whose text is clipped: given less room than its text
//   needs, or elided ("…") without a tooltip that tells the whole text;
// - two visible controls (buttons, fields, tabs) that overlap, neither inside the other;
// - a control that reaches outside its window;
// - in the rows a list paints (through ReportPaint), a text clipped by the rectangle it is painted
//   in, elided where that rectangle holds it whole, or elided without its whole text in the row's
//   accessible text or tooltip;
// - any other widget's text as it paints it (a chip, a pill button, a field's text, a tile's
//   words): a run cut by the widget's edge or by the clip it is drawn under, or elided without its
//   whole text in the widget's tooltip or accessible name or description.
// A control scrolled out of view is judged where it is drawn: only the part inside every
// scroll area around it counts.
QStringList layoutProblems(QWidget *widget);
// The same at each of the window sizes a shop's screens come in (1366 x 768 and 1920 x 1080):
// the window is resized to each, laid out and checked, then given back its size.
QStringList layoutProblemsAtShopSizes(QWidget *widget);

// The empty fields inside the widget (in the part of the window the user works in) whose
// placeholder is drawn cut: what a field asks for must be read whole before anything is typed.
QStringList placeholderProblems(QWidget *widget);

#define QVERIFY_LAID_OUT(widget)                                                                                       \
    do {                                                                                                               \
        const QStringList problems_ = layoutProblemsAtShopSizes(widget);                                               \
        QVERIFY2(problems_.isEmpty(), qPrintable(QStringLiteral("\n") + problems_.join(QLatin1Char('\n'))));           \
    } while (false)

// One line in a test: QVERIFY_ACCESSIBLE(screen);
#define QVERIFY_ACCESSIBLE(widget)                                                                                     \
    do {                                                                                                               \
        const QStringList problems_ = accessibilityProblems(widget);                                                   \
        QVERIFY2(problems_.isEmpty(), qPrintable(QStringLiteral("\n") + problems_.join(QLatin1Char('\n'))));           \
    } while (false)

// The runs of text the widget paints itself (not its children), each as drawn: an elided run with
// its "…".
QStringList paintedTexts(QWidget *widget);

// The containers in the part of the window the user works in (a list, a scroll area of widgets)
// that Tab stops at and that show the keyboard focus as a frame around themselves instead of on
// their current row or item. A list without rows is exempt; a text box, a PDF view and a scroll
// area of one painted sheet are one field or document, not containers. Moves the focus over them
// and puts it back; accessibilityProblems() runs it where focus marks are checked.
QStringList containerFocusProblems(QWidget *widget);
