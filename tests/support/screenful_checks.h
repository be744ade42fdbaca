#pragma once

#include "accessibility_check.h"
#include "report_fixtures.h"
#include "shared/reports/report_scroll_page.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

// How much of a report or book a laptop shows: the checks the report and book screens share.
namespace screenful {

// One notch of the mouse wheel over the list (delta: -120 down, 120 up).
inline void wheel(QAbstractItemView *list, int delta)
{
    const QPoint centre = list->viewport()->rect().center();
    QWheelEvent event(centre, list->viewport()->mapToGlobal(centre), {}, QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(list->viewport(), &event);
}

// The wheel over the list first scrolls the header away, leaving at least atLeast whole rows in
// sight, and brings it back once the list is at its top again.
inline void checkHeaderScrollsAway(QAbstractItemView *list, ReportScrollPage *page, int atLeast)
{
    QVERIFY(page->maxHeaderOffset() > 0);
    for (int i = 0; i < 40 && page->headerOffset() < page->maxHeaderOffset(); ++i)
        wheel(list, -120);
    QCOMPARE(page->headerOffset(), page->maxHeaderOffset());
    QCOMPARE(list->verticalScrollBar()->value(), 0); // the list itself has not moved yet
    list->doItemsLayout();
    const int rows = reportfixtures::wholeRowsInSight(list);
    QVERIFY2(rows >= atLeast, qPrintable(QStringLiteral("%1 rows in sight").arg(rows)));

    for (int i = 0; i < 40 && page->headerOffset() > 0; ++i)
        wheel(list, 120);
    QCOMPARE(page->headerOffset(), 0);
}

// The whole rows in sight as the screen opens, once what the rows brought (figures, chips,
// breakdowns) has laid the header out again.
inline int rowsOnOpen(QAbstractItemView *list)
{
    QCoreApplication::sendPostedEvents();
    list->doItemsLayout();
    return reportfixtures::wholeRowsInWindow(list);
}

// What the screen shows as it opens, before any scroll: at least atLeast whole rows under the
// header, and nothing clipped or overlapping.
inline void checkRowsOnOpen(QWidget *screen, QAbstractItemView *list, ReportScrollPage *page, int atLeast)
{
    QCOMPARE(page->headerOffset(), 0);
    QCOMPARE(list->verticalScrollBar()->value(), 0);
    // Settled: what the rows brought (figures, chips, breakdowns) has laid the header out again.
    QCoreApplication::sendPostedEvents();
    list->doItemsLayout();
    const int rows = reportfixtures::wholeRowsInWindow(list);
    QVERIFY2(rows >= atLeast,
             qPrintable(QStringLiteral("%1 rows in sight on open under a header of %2 pixels")
                            .arg(rows)
                            .arg(page->maxHeaderOffset())));
    QVERIFY_LAID_OUT(screen);
}

} // namespace screenful
