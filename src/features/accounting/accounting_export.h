#pragma once

#include "core/models/accounting_models.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// The files of the accounting reports: the CSV shared as "Excel CSV" and the A4-landscape PDF that
// is shared and printed, for one tab. Amounts are written as the server sent them, with two
// decimals, no grouping and no currency sign.
namespace accountingexport {

// "Day Book", "Trial Balance", "Profit & Loss", "Balance Sheet" (also for an unknown key).
QString title(const QString &tabKey);
// "Accounting-daybook-2025-04-01-2025-04-30.csv"
QString fileName(const QString &tabKey, const QDate &from, const QDate &to, const QString &extension);

// The day book's rows with the time of day; the other tabs from the overview (the heading line
// alone when none is loaded). Every cell but the heading is quoted; every line ends with "\n".
QString csv(const QString &tabKey, const std::optional<AccountingOverviewResponse> &overview,
            const QList<AccountingDayBookItem> &rows);

// The company band ("Company" when the name is blank) with "<title> | <period>", then the tab's
// tables; day-book dates without the time.
QByteArray pdf(const QString &tabKey, const std::optional<AccountingOverviewResponse> &overview,
               const QList<AccountingDayBookItem> &rows, const QString &companyName, const QDate &from,
               const QDate &to);

} // namespace accountingexport
