/*
 * Lists, saves and deletes ledgers and ledger groups, and reads ledger and party statements, all
 * keyed by a company id passed in or taken from the session. A save uses PUT on the record's own
 * path when an existing record or id is given, and POST to the collection otherwise, so one method
 * serves both create and update. List replies must be arrays and are read with JsonReader::listOf;
 * object replies go through fromJson.
 */
#include "core/api/pos_api.h"
#include "core/api/unanswered_save.h"

namespace {
QString dec(qint64 v)
{
    return QString::number(v);
}
} // namespace

QCoro::Task<LedgerListResponse> PosApi::ledgers(qint64 companyId, const QString &type, const QString &search,
                                                qint64 groupId, qint64 page, qint64 pageSize) const
{
    // groupId and the paging values are sent as given, including 0.
    const QueryList query{{QStringLiteral("companyId"), dec(companyId)},
                          {QStringLiteral("type"), type},
                          {QStringLiteral("search"), search},
                          {QStringLiteral("groupId"), dec(groupId)},
                          {QStringLiteral("page"), dec(page)},
                          {QStringLiteral("pageSize"), dec(pageSize)}};
    const auto reply = co_await getJson(QStringLiteral("ledgers"), query);
    co_return LedgerListResponse::fromJson(jsonread::expectObject(reply));
}

QCoro::Task<> PosApi::saveLedger(const std::optional<LedgerParty> &stored, qint64 companyId, qint64 groupId,
                                 const QString &type, const QString &name, const QString &mobile,
                                 const QString &address, const QString &gst, const QString &pan, const QString &pincode,
                                 const QString &location, double openingBalance, bool billByBill) const
{
    Json body = Json::object();
    body["companyId"] = companyId;
    body["type"] = jsonwrite::text(type);
    body["name"] = jsonwrite::text(name);
    body["groupId"] = groupId;
    body["mobile"] = jsonwrite::text(mobile);
    body["address"] = jsonwrite::text(address);
    body["gst"] = jsonwrite::text(gst);
    body["pan"] = jsonwrite::text(pan);
    body["pincode"] = jsonwrite::text(pincode);
    body["location"] = jsonwrite::text(location);
    // On update, fields the form does not edit are copied from the stored ledger. A new ledger
    // gets LedgerParty::defaultStateId and an unset linked reference party.
    body["stateId"] = stored ? stored->stateId : LedgerParty::defaultStateId;
    body["openingBalance"] = openingBalance;
    body["billByBill"] = billByBill;
    // The key is present in every body; what an unset id is written as is decided by
    // jsonwrite::optionalWhole.
    body["linkedReferencePartyId"] = jsonwrite::optionalWhole(stored ? stored->linkedReferencePartyId : std::nullopt);

    // The reply is checked for errors only; the list reloads to show the saved ledger.
    if (stored)
        co_await putVoucher(QStringLiteral("ledgers/") + dec(stored->id), body);
    else
        co_await postVoucher(QStringLiteral("ledgers"), body);
}

QCoro::Task<> PosApi::deleteLedger(qint64 companyId, qint64 id) const
{
    // The delete is scoped by company only, with the ledger id in the path and no branch key.
    const QueryList query{{QStringLiteral("companyId"), dec(companyId)}};
    co_await deleteVoucher(QStringLiteral("ledgers/") + dec(id), query);
}

QCoro::Task<QList<LedgerGroup>> PosApi::ledgerGroups(qint64 companyId, const QString &type) const
{
    const QueryList query{{QStringLiteral("companyId"), dec(companyId)}, {QStringLiteral("type"), type}};
    const auto reply = co_await getJson(QStringLiteral("ledger-groups"), query);
    // The reply must be an array, and listOf is given a pointer to it.
    co_return JsonReader::listOf<LedgerGroup>(&jsonread::expectArray(reply));
}

QCoro::Task<LedgerGroup> PosApi::saveLedgerGroup(std::optional<qint64> id, qint64 companyId, const QString &type,
                                                 const QString &name) const
{
    Json body = Json::object();
    body["companyId"] = companyId;
    body["type"] = jsonwrite::text(type);
    body["name"] = jsonwrite::text(name);
    // Both branches store their reply in one optional so a single savedRecordReply reads it
    // afterwards. Unlike saveLedger, this call returns the saved group to the caller.
    std::optional<Json> reply;
    if (id)
        reply = co_await putVoucher(QStringLiteral("ledger-groups/") + dec(*id), body);
    else
        reply = co_await postVoucher(QStringLiteral("ledger-groups"), body);
    co_return savedRecordReply<LedgerGroup>(reply);
}

QCoro::Task<QList<LedgerStatementItem>> PosApi::ledgerStatement(qint64 companyId, qint64 id) const
{
    const QueryList query{{QStringLiteral("companyId"), dec(companyId)}};
    // The id goes into the path, so 8 gives "ledgers/8/statement". The reply is a bare array with
    // no paging.
    const auto reply = co_await getJson(QStringLiteral("ledgers/%1/statement").arg(id), query);
    co_return JsonReader::listOf<LedgerStatementItem>(&jsonread::expectArray(reply));
}

QCoro::Task<PartyStatementResponse> PosApi::partyStatement(const Session &session, qint64 partyId, const QString &from,
                                                           const QString &to, const QString &tab, const QString &search,
                                                           qint64 page, qint64 pageSize) const
{
    // Only the company is taken from the session and no branch key is sent. The statement is
    // filtered by tab and search and paged as the caller asks.
    const QueryList query{{QStringLiteral("companyId"), dec(session.companyId)},
                          {QStringLiteral("from"), from},
                          {QStringLiteral("to"), to},
                          {QStringLiteral("tab"), tab},
                          {QStringLiteral("search"), search},
                          {QStringLiteral("page"), dec(page)},
                          {QStringLiteral("pageSize"), dec(pageSize)}};
    const auto reply = co_await getJson(QStringLiteral("ledgers/%1/statement-pro").arg(partyId), query);
    co_return PartyStatementResponse::fromJson(jsonread::expectObject(reply));
}
