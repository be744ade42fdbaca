/*
 * Names the report periods and turns each one into an inclusive date range counted from a given
 * day. allReportPeriods keeps one static list in sheet order, and reportPeriodLabel gives each
 * period's text. reportPeriodRange uses QDate day arithmetic and firstOfMonth, which accepts month
 * numbers below 1, so previous-month and previous-quarter ranges need no special handling at the
 * turn of the year.
 */
#include "core/reports/report_period.h"

namespace {

// The 1st of a month counted from a year, where month 0 is December of the year before and
// month -2 October of it, as "the 1st of month m - 1" in January needs.
QDate firstOfMonth(int year, int month)
{
    const int zeroBased = month - 1;
    // Floor division by 12, since C++ division truncates toward zero: month 0 gives zeroBased -1,
    // shift -1 and month -1 + 12 + 1 = 12, December of the year before.
    const int yearShift = zeroBased >= 0 ? zeroBased / 12 : -((11 - zeroBased) / 12);
    return QDate(year + yearShift, zeroBased - yearShift * 12 + 1, 1);
}

} // namespace

const QList<ReportPeriod> &allReportPeriods()
{
    static const QList<ReportPeriod> periods = {
        ReportPeriod::today,       ReportPeriod::yesterday,         ReportPeriod::last7Days,
        ReportPeriod::thisWeek,    ReportPeriod::lastWeek,          ReportPeriod::thisMonth,
        ReportPeriod::lastMonth,   ReportPeriod::last30Days,        ReportPeriod::thisQuarter,
        ReportPeriod::lastQuarter, ReportPeriod::thisFinancialYear, ReportPeriod::lastFinancialYear,
        ReportPeriod::custom,
    };
    return periods;
}

QString reportPeriodLabel(ReportPeriod period)
{
    switch (period) {
    case ReportPeriod::today:
        return QStringLiteral("Today");
    case ReportPeriod::yesterday:
        return QStringLiteral("Yesterday");
    case ReportPeriod::last7Days:
        return QStringLiteral("Last 7 Days");
    case ReportPeriod::thisWeek:
        return QStringLiteral("This Week");
    case ReportPeriod::lastWeek:
        return QStringLiteral("Last Week");
    case ReportPeriod::thisMonth:
        return QStringLiteral("This Month");
    case ReportPeriod::lastMonth:
        return QStringLiteral("Last Month");
    case ReportPeriod::last30Days:
        return QStringLiteral("Last 30 Days");
    case ReportPeriod::thisQuarter:
        return QStringLiteral("This Quarter");
    case ReportPeriod::lastQuarter:
        return QStringLiteral("Last Quarter");
    case ReportPeriod::thisFinancialYear:
        return QStringLiteral("This Financial Year");
    case ReportPeriod::lastFinancialYear:
        return QStringLiteral("Last Financial Year");
    case ReportPeriod::custom:
        return QStringLiteral("Custom");
    }
    return {};
}

ReportDateRange reportPeriodRange(ReportPeriod period, const QDate &today)
{
    const QDate d = today;
    const int y = d.year();
    const int m = d.month();
    const int weekday = d.dayOfWeek(); // Monday 1 .. Sunday 7
    // First month of the current quarter: May (5) gives (4 / 3) * 3 + 1 = 4.
    const int q = ((m - 1) / 3) * 3 + 1;
    switch (period) {
    case ReportPeriod::today:
        return {d, d};
    case ReportPeriod::yesterday:
        return {d.addDays(-1), d.addDays(-1)};
    case ReportPeriod::last7Days:
        // Seven days including today start six days back; the 30-day period likewise starts 29
        // back.
        return {d.addDays(-6), d};
    case ReportPeriod::thisWeek:
        return {d.addDays(-(weekday - 1)), d};
    case ReportPeriod::lastWeek: {
        // On a Wednesday (3) this steps back 9 days to the Monday of the week before; on a Sunday
        // (7) it steps back 13.
        const QDate monday = d.addDays(-(weekday + 6));
        return {monday, monday.addDays(6)};
    }
    case ReportPeriod::thisMonth:
        return {firstOfMonth(y, m), d};
    case ReportPeriod::lastMonth:
        // The day before this month's 1st is last month's last day, so QDate supplies the month
        // lengths and leap years.
        return {firstOfMonth(y, m - 1), firstOfMonth(y, m).addDays(-1)};
    case ReportPeriod::last30Days:
        return {d.addDays(-29), d};
    case ReportPeriod::thisQuarter:
        return {firstOfMonth(y, q), d};
    case ReportPeriod::lastQuarter:
        // In February q is 1, so q - 3 is -2 and the range runs from 1 October to 31 December of
        // the year before.
        return {firstOfMonth(y, q - 3), firstOfMonth(y, q).addDays(-1)};
    case ReportPeriod::thisFinancialYear:
        // Before April the financial year began on 1 April of the year before.
        return {QDate(m >= 4 ? y : y - 1, 4, 1), d};
    case ReportPeriod::lastFinancialYear: {
        const QDate from(m >= 4 ? y - 1 : y - 2, 4, 1);
        return {from, QDate(from.year() + 1, 3, 31)};
    }
    case ReportPeriod::custom:
        return {d, d};
    }
    // Reached only for a value outside the enumerators.
    return {d, d};
}
