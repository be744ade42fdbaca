/*
 * Reads the typed arguments of each route from its path parameters and query, with a default for
 * each one that is missing or unreadable, and builds GST report and sale locations. Numbers are
 * read as base-10 whole numbers.
 */
#include "nav/route_args.h"

#include "core/api/pos_api.h"

namespace routeargs {

qint64 wholeOr0(const QString &text)
{
    bool ok = false;
    // Text that is not a whole number gives 0: "12a" and "" both give 0.
    const qint64 n = text.toLongLong(&ok, 10);
    return ok ? n : 0;
}

std::optional<qint64> optionalWhole(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 n = text->toLongLong(&ok, 10);
    // A value that is present but not a number is treated as if it were absent.
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

qint64 id(const RouteMatch &match)
{
    return wholeOr0(match.param(QStringLiteral("id")));
}

PosArgs pos(const RouteMatch &match)
{
    PosArgs a;
    a.editSaleId = optionalWhole(match.query(QStringLiteral("editSaleId")));
    a.returnSaleId = optionalWhole(match.query(QStringLiteral("returnSaleId")));
    const std::optional<QString> returnMode = match.query(QStringLiteral("returnMode"));
    // Only the exact texts "1" and "true" turn return mode on; "TRUE" and "yes" do not.
    a.returnMode = returnMode && (*returnMode == u"1" || *returnMode == u"true");
    a.voucherType = match.query(QStringLiteral("voucherType"), QStringLiteral("sale"));
    return a;
}

StockItemArgs stockItem(const RouteMatch &match, const QDate &today)
{
    StockItemArgs a;
    a.itemId = id(match);
    // With no "to", the closing date is today as yyyy-MM-dd.
    a.closingDate = match.query(QStringLiteral("to"), today.toString(QStringLiteral("yyyy-MM-dd")));
    return a;
}

GstReportArgs gstReport(const RouteMatch &match)
{
    GstReportArgs a;
    a.scope = match.query(QStringLiteral("scope"), QStringLiteral("sale"));
    a.search = match.query(QStringLiteral("search"), QString());
    a.tab = match.query(QStringLiteral("tab"), QStringLiteral("summary"));
    // The dates are set only when given, and each one is whatever parseIso makes of the text.
    if (const auto from = match.query(QStringLiteral("from")))
        a.from = DateTime::parseIso(*from);
    if (const auto to = match.query(QStringLiteral("to")))
        a.to = DateTime::parseIso(*to);
    return a;
}

QString financeEntryMode(const RouteMatch &match)
{
    return match.query(QStringLiteral("mode"), QStringLiteral("receipt"));
}

std::optional<QString> cashBankEntry(const RouteMatch &match)
{
    return match.query(QStringLiteral("entry"));
}

QString accountingTab(const RouteMatch &match)
{
    return match.query(QStringLiteral("tab"), QStringLiteral("daybook"));
}

QString partyType(const RouteMatch &match)
{
    return match.query(QStringLiteral("type"), QStringLiteral("Customer"));
}

} // namespace routeargs

namespace navigation {

QString gstReportLocation(const GstReportRequest &request, const QString &defaultTab)
{
    const QString day = QStringLiteral("yyyy-MM-dd");
    // The tab falls back to defaultTab. Scope and tab go in as they are, and only the search
    // passes through queryComponent.
    QString location = QStringLiteral("/gst-report?scope=") + request.scope + QStringLiteral("&tab=")
        + request.tab.value_or(defaultTab) + QStringLiteral("&from=") + request.from.toString(day)
        + QStringLiteral("&to=") + request.to.toString(day);
    // An empty or absent search adds no search parameter.
    if (request.search && !request.search->isEmpty())
        location += QStringLiteral("&search=") + PosApi::queryComponent(*request.search);
    return location;
}

QString saleLocation(qint64 saleId)
{
    return QStringLiteral("/sale/") + QString::number(saleId);
}

} // namespace navigation
