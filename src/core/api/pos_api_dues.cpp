/*
 * Fetches a company's due summary and one party's due vouchers. Both queries pin branchId to
 * allBranches instead of the session's branch, and both parse an object reply into their response
 * type. dueSummary pages as the caller asks, while dueVouchers always asks for a single fixed
 * page.
 */
#include "core/api/pos_api.h"

namespace {
QString dec(qint64 v)
{
    return QString::number(v);
}
// Dues are followed across the whole company, never per branch.
const QString allBranches = QStringLiteral("0");
} // namespace

QCoro::Task<DueSummaryResponse> PosApi::dueSummary(const Session &session, const QString &type, const QString &from,
                                                   const QString &to, qint64 groupId, const QString &status,
                                                   const QString &search, qint64 page, qint64 pageSize) const
{
    const QueryList query{{QStringLiteral("companyId"), dec(session.companyId)},
                          {QStringLiteral("branchId"), allBranches},
                          {QStringLiteral("type"), type},
                          {QStringLiteral("from"), from},
                          {QStringLiteral("to"), to},
                          {QStringLiteral("groupId"), dec(groupId)},
                          {QStringLiteral("status"), status},
                          {QStringLiteral("search"), search},
                          {QStringLiteral("page"), dec(page)},
                          {QStringLiteral("pageSize"), dec(pageSize)}};
    const auto reply = co_await getJson(QStringLiteral("dues"), query);
    co_return DueSummaryResponse::fromJson(jsonread::expectObject(reply));
}

QCoro::Task<DueVoucherResponse> PosApi::dueVouchers(const Session &session, qint64 partyId, const QString &type,
                                                    const QString &from, const QString &to) const
{
    const QueryList query{{QStringLiteral("companyId"), dec(session.companyId)},
                          {QStringLiteral("branchId"), allBranches},
                          {QStringLiteral("type"), type},
                          {QStringLiteral("from"), from},
                          {QStringLiteral("to"), to},
                          {QStringLiteral("page"), QStringLiteral("1")},
                          {QStringLiteral("pageSize"), QStringLiteral("200")}};
    // partyId goes into the path through QString::arg, so 31 gives "dues/31/vouchers".
    const auto reply = co_await getJson(QStringLiteral("dues/%1/vouchers").arg(partyId), query);
    co_return DueVoucherResponse::fromJson(jsonread::expectObject(reply));
}
