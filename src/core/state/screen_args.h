#pragma once

#include "core/models/date_time.h"

#include <QDate>
#include <QString>
#include <optional>

// What a screen state is opened with. The router reads these from a location (nav/route_args.h
// names them there too); the states take them without knowing of routes.

// The billing screen: a new bill, an edit or a return of a saved one.
struct PosArgs
{
    std::optional<qint64> editSaleId;
    std::optional<qint64> returnSaleId;
    bool returnMode = false;
    QString voucherType = QStringLiteral("sale");
};

// The GST report as it opens: scope, search, tab and period.
struct GstReportArgs
{
    QString scope = QStringLiteral("sale");
    QString search;
    QString tab = QStringLiteral("summary");
    std::optional<DateTime> from;
    std::optional<DateTime> to;
};

// A screen's request to open the GST report for a period (the sale report and sale detail).
struct GstReportRequest
{
    QString scope;
    QDate from;
    QDate to;
    std::optional<QString> search;
    std::optional<QString> tab; // none: the opener's default tab
};
