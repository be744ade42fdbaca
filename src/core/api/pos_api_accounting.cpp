/*
 * Builds the query for each of three accounting reports and awaits a JSON reply through
 * PosApi::getJson. The reply goes through jsonread::expectObject, and the result is handed to the
 * matching response type's fromJson. Every query carries the session's company and branch ids. The
 * day book and GST report also add a type or scope filter, a free-text search and page/pageSize
 * paging. No state is kept between calls.
 */
#include "core/api/pos_api.h"

namespace {
// Renders a 64-bit id or count as base-10 query text, so 42 becomes "42" and -3 becomes "-3".
QString dec(qint64 v)
{
    return QString::number(v);
}
} // namespace

QCoro::Task<AccountingDayBookResponse> PosApi::accountingDayBook(const Session &session, const QString &from,
                                                                 const QString &to, const QString &type,
                                                                 const QString &search, qint64 page,
                                                                 qint64 pageSize) const
{
    // Every key is sent even when its value is empty, so from, to, type and search pass through as
    // given. Page and pageSize are not checked here, so any range rule for them rests with the
    // server.
    const QueryList query{{QStringLiteral("companyId"), dec(session.companyId)},
                          {QStringLiteral("branchId"), dec(session.branchId)},
                          {QStringLiteral("from"), from},
                          {QStringLiteral("to"), to},
                          {QStringLiteral("type"), type},
                          {QStringLiteral("search"), search},
                          {QStringLiteral("page"), dec(page)},
                          {QStringLiteral("pageSize"), dec(pageSize)}};
    const auto reply = co_await getJson(QStringLiteral("accounting/day-book"), query);
    co_return AccountingDayBookResponse::fromJson(jsonread::expectObject(reply));
}

QCoro::Task<AccountingOverviewResponse> PosApi::accountingOverview(const Session &session, const QString &from,
                                                                   const QString &to) const
{
    // The overview takes only the date window, with no search, filter or paging keys.
    const QueryList query{{QStringLiteral("companyId"), dec(session.companyId)},
                          {QStringLiteral("branchId"), dec(session.branchId)},
                          {QStringLiteral("from"), from},
                          {QStringLiteral("to"), to}};
    const auto reply = co_await getJson(QStringLiteral("accounting/overview"), query);
    co_return AccountingOverviewResponse::fromJson(jsonread::expectObject(reply));
}

QCoro::Task<GstReportResponse> PosApi::gstReport(const Session &session, const QString &from, const QString &to,
                                                 const QString &scope, const QString &search, qint64 page,
                                                 qint64 pageSize) const
{
    const QueryList query{{QStringLiteral("companyId"), dec(session.companyId)},
                          {QStringLiteral("branchId"), dec(session.branchId)},
                          {QStringLiteral("from"), from},
                          {QStringLiteral("to"), to},
                          {QStringLiteral("scope"), scope},
                          {QStringLiteral("search"), search},
                          {QStringLiteral("page"), dec(page)},
                          {QStringLiteral("pageSize"), dec(pageSize)}};
    const auto reply = co_await getJson(QStringLiteral("accounting/gst-report"), query);
    co_return GstReportResponse::fromJson(jsonread::expectObject(reply));
}
