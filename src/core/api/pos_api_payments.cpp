/*
 * Writes payment vouchers and due adjustments, and reads open bills and the payment report for the
 * session's company and branch. Write bodies start from writerBody, and paymentBody adds the
 * payment fields so that create and update send the same fields. Reads start from branchQuery. New
 * entries are read back through namedEntryReply, updates through
 * savedRecordReply<PaymentSaveResponse>, and deletes send only the branch query.
 */
#include "core/api/pos_api.h"

#include "core/api/unanswered_save.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString dec(qint64 v)
{
    return QString::number(v);
}

// Every voucher write starts with who writes it and where.
Json writerBody(const Session &session)
{
    return Json{{"companyId", session.companyId},
                {"branchId", session.branchId},
                {"userName", jsonwrite::text(session.userName)}};
}

// bankId is optional and written through jsonwrite::optionalWhole, so the key is present in every
// payment body whether or not a bank is set.
Json paymentBody(const Session &session, qint64 partyId, const QString &partyType, const QString &transactionKind,
                 const QString &mode, std::optional<qint64> bankId, double amount, const DateTime &date,
                 const QString &narration)
{
    Json body = writerBody(session);
    body["partyId"] = partyId;
    body["partyType"] = jsonwrite::text(partyType);
    body["transactionKind"] = jsonwrite::text(transactionKind);
    body["mode"] = jsonwrite::text(mode);
    body["bankId"] = jsonwrite::optionalWhole(bankId);
    body["amount"] = jsonwrite::amount(amount);
    body["date"] = jsonwrite::date(date);
    body["narration"] = jsonwrite::text(narration);
    return body;
}

// The keys are company then branch, and callers append their own keys after them.
QueryList branchQuery(const Session &session)
{
    return {{u"companyId"_s, dec(session.companyId)}, {u"branchId"_s, dec(session.branchId)}};
}

} // namespace

QCoro::Task<PaymentSaveResponse> PosApi::savePayment(const Session &session, qint64 partyId, const QString &partyType,
                                                     const QString &transactionKind, const QString &mode,
                                                     std::optional<qint64> bankId, double amount, const DateTime &date,
                                                     const QString &narration, std::optional<qint64> referenceId) const
{
    Json body = paymentBody(session, partyId, partyType, transactionKind, mode, bankId, amount, date, narration);
    // referenceId is added only on create; updatePayment sends its body without this key.
    body["referenceId"] = jsonwrite::optionalWhole(referenceId);
    const auto reply = co_await postVoucher(u"payments"_s, body);
    co_return namedEntryReply(reply);
}

QCoro::Task<PaymentSaveResponse> PosApi::updatePayment(qint64 id, const Session &session, qint64 partyId,
                                                       const QString &partyType, const QString &transactionKind,
                                                       const QString &mode, std::optional<qint64> bankId, double amount,
                                                       const DateTime &date, const QString &narration) const
{
    const Json body = paymentBody(session, partyId, partyType, transactionKind, mode, bankId, amount, date, narration);
    // The id is carried in the path, so 40 gives "payments/40".
    const auto reply = co_await putVoucher(u"payments/"_s + dec(id), body);
    co_return savedRecordReply<PaymentSaveResponse>(reply);
}

QCoro::Task<> PosApi::deletePayment(qint64 id, const Session &session) const
{
    // The delete sends company and branch as query keys and returns nothing.
    co_await deleteVoucher(u"payments/"_s + dec(id), branchQuery(session));
}

QCoro::Task<PaymentSaveResponse> PosApi::dueAdjust(const Session &session, qint64 partyId, const QString &partyType,
                                                   double amount, const DateTime &date, const QString &narration) const
{
    // A due adjustment builds on writerBody directly, not paymentBody, so it carries no mode,
    // bankId or transactionKind.
    Json body = writerBody(session);
    body["partyId"] = partyId;
    body["partyType"] = jsonwrite::text(partyType);
    body["amount"] = jsonwrite::amount(amount);
    body["date"] = jsonwrite::date(date);
    body["narration"] = jsonwrite::text(narration);
    const auto reply = co_await postVoucher(u"payments/due-adjust"_s, body);
    co_return namedEntryReply(reply);
}

QCoro::Task<QList<OpenBillItem>> PosApi::openBills(const Session &session, qint64 partyId,
                                                   const QString &partyType) const
{
    QueryList query = branchQuery(session);
    // partyId and partyType are appended after company and branch.
    query.append({u"partyId"_s, dec(partyId)});
    query.append({u"partyType"_s, partyType});
    const auto reply = co_await getJson(u"payments/open-bills"_s, query);
    co_return JsonReader::listOf<OpenBillItem>(&jsonread::expectArray(reply));
}

QCoro::Task<PaymentReportResponse> PosApi::paymentReport(const Session &session, const QString &from, const QString &to,
                                                         qint64 pageSize, const QString &partyType,
                                                         const QString &txnType, const QString &search) const
{
    QueryList query = branchQuery(session);
    // The report always asks for page 1 with mode "all"; the caller sets only pageSize, so rows
    // beyond that size are not requested.
    query.append({{u"from"_s, from},
                  {u"to"_s, to},
                  {u"partyType"_s, partyType},
                  {u"txnType"_s, txnType},
                  {u"mode"_s, u"all"_s},
                  {u"search"_s, search},
                  {u"page"_s, u"1"_s},
                  {u"pageSize"_s, dec(pageSize)}});
    const auto reply = co_await getJson(u"payments/report"_s, query);
    co_return PaymentReportResponse::fromJson(jsonread::expectObject(reply));
}
