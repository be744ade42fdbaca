/*
 * Turns the books' quick periods into translated chip labels and into the two moments each one
 * stands for, given the current time. It also formats a from..to period as one line of text.
 */
#include "features/finance/book_data.h"

#include "core/reports/report_text.h"

#include <QObject>

QString bookQuickDateLabel(BookQuickDate quick)
{
    switch (quick) {
    case BookQuickDate::today:
        return QObject::tr("Today");
    case BookQuickDate::yesterday:
        return QObject::tr("Yesterday");
    case BookQuickDate::thisMonth:
        return QObject::tr("This month");
    case BookQuickDate::lastMonth:
        return QObject::tr("Last month");
    case BookQuickDate::last30Days:
        return QObject::tr("Last 30 days");
    }
    // Reached only for a value outside the enum, which then gets an empty label.
    return {};
}

std::pair<QDateTime, QDateTime> bookQuickDateRange(BookQuickDate quick, const QDateTime &now)
{
    const QDate today = now.date();
    // Midnight of a day in local time; the month-based ranges start from it.
    const auto at = [](const QDate &d) { return QDateTime(d, QTime(0, 0), Qt::LocalTime); };
    switch (quick) {
    case BookQuickDate::today:
        return {now, now};
    case BookQuickDate::yesterday: {
        // A fixed 24 hours back, not the start of the previous day: at 09:30 it gives 09:30 of the
        // day before.
        const QDateTime y = now.addSecs(-24 * 3600);
        return {y, y};
    }
    case BookQuickDate::thisMonth:
        return {at(QDate(today.year(), today.month(), 1)), now};
    case BookQuickDate::lastMonth: {
        // Stepping the 1st back one month rolls the year by itself: in January this gives 1
        // December of the year before.
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
        // The last day is first + daysInMonth - 1: for a 30-day month, 1 + 29 gives the 30th. Both
        // ends are at 00:00.
        return {at(first), at(first.addDays(first.daysInMonth() - 1))};
    }
    case BookQuickDate::last30Days:
        // 29 days back plus today counts 30 days inclusively.
        return {now.addDays(-29), now};
    }
    return {now, now};
}

QString bookPeriodText(const QDate &from, const QDate &to)
{
    return ReportText::displayDate(from) + QStringLiteral(" - ") + ReportText::displayDate(to);
}
