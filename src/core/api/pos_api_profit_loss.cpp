/*
 * Builds the queries for the item-wise and bill-wise profit-and-loss reports, awaits the server's
 * JSON through getJson and parses the object it answers with into the matching response type. Both
 * reports start from the same company, branch and period keys. The item-wise report adds bill
 * number, status and two optional ids. The bill-wise report adds status and an optional party.
 */
#include "core/api/pos_api.h"

namespace {
QString dec(qint64 v)
{
    return QString::number(v);
}

QueryList periodQuery(const Session &session, const QString &from, const QString &to)
{
    // The four keys every profit-and-loss query starts with; ids go as decimal text, so company 7
    // is sent as "7".
    return {{QStringLiteral("companyId"), dec(session.companyId)},
            {QStringLiteral("branchId"), dec(session.branchId)},
            {QStringLiteral("from"), from},
            {QStringLiteral("to"), to}};
}
} // namespace

QCoro::Task<ItemProfitLossResponse> PosApi::itemProfitLossReport(const Session &session, const QString &from,
                                                                 const QString &to, const QString &billNo,
                                                                 const QString &status, std::optional<qint64> partyId,
                                                                 std::optional<qint64> productId) const
{
    QueryList query = periodQuery(session, from, to);
    // Bill number and status are always appended, empty ones included; only the party and product
    // ids are left out when the caller gives none.
    query.append({QStringLiteral("billNo"), billNo});
    query.append({QStringLiteral("status"), status});
    if (partyId)
        query.append({QStringLiteral("partyId"), dec(*partyId)});
    if (productId)
        query.append({QStringLiteral("productId"), dec(*productId)});
    const auto reply = co_await getJson(QStringLiteral("profit-loss/item-wise"), query);
    // The reply is passed through expectObject before fromJson reads it, so the response is always
    // built from a JSON object.
    co_return ItemProfitLossResponse::fromJson(jsonread::expectObject(reply));
}

QCoro::Task<BillProfitLossResponse> PosApi::billProfitLossReport(const Session &session, const QString &from,
                                                                 const QString &to, const QString &status,
                                                                 std::optional<qint64> partyId) const
{
    QueryList query = periodQuery(session, from, to);
    query.append({QStringLiteral("status"), status});
    if (partyId)
        query.append({QStringLiteral("partyId"), dec(*partyId)});
    const auto reply = co_await getJson(QStringLiteral("profit-loss/bill-wise"), query);
    // Same reading as the item-wise report, but from the bill-wise path into its own response
    // type.
    co_return BillProfitLossResponse::fromJson(jsonread::expectObject(reply));
}
