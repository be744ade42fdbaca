#pragma once

#include <QDate>
#include <QList>
#include <QString>

// The named periods of the report screens, in the order the period sheet lists them.
enum class ReportPeriod {
    today,
    yesterday,
    last7Days,
    thisWeek,
    lastWeek,
    thisMonth,
    lastMonth,
    last30Days,
    thisQuarter,
    lastQuarter,
    thisFinancialYear,
    lastFinancialYear,
    custom,
};

// First and last day of a period, both included.
struct ReportDateRange
{
    QDate from;
    QDate to;

    bool operator==(const ReportDateRange &) const = default;
};

// All thirteen periods, in sheet order.
const QList<ReportPeriod> &allReportPeriods();

// "Today", "Last 7 Days", "This Financial Year", "Custom" ...: what the header and the sheet show.
QString reportPeriodLabel(ReportPeriod period);

// The days the period covers when today is the given day. Weeks start on Monday, quarters in
// January, April, July and October, financial years on 1 April. Days are counted on the calendar,
// so a change of clock never moves a date. `custom` has no rule of its own (the user picks its
// range): it gives today to today.
ReportDateRange reportPeriodRange(ReportPeriod period, const QDate &today);
