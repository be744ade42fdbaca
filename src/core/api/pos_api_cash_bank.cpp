/*
 * Reads the cash and bank book, the bank statement and the expense/income report as paged GET
 * queries. It writes bank transfers and expense/income entries as voucher POST, PUT and DELETE
 * calls. Queries start from branchQuery and add filters, and bodies start from writerBody and add
 * the entry fields, so create and update of one kind send identical bodies. They differ only in
 * verb, path and how the reply is read. A new entry's reply goes through namedEntryReply and an
 * update's through savedRecordReply<PaymentSaveResponse>, while a delete sends only the branch
 * query.
 */
#include "core/api/pos_api.h"

#include "core/api/unanswered_save.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString dec(qint64 v)
{
    return QString::number(v);
}

// This is the shared prefix for every query in this file. Callers append to the returned list, so
// the company and branch keys always come first.
QueryList branchQuery(const Session &session)
{
    return {{u"companyId"_s, dec(session.companyId)}, {u"branchId"_s, dec(session.branchId)}};
}

// A bank filter of 0, below 0 or none means every account, and then the key is left out.
void appendBankFilter(QueryList &query, std::optional<qint64> bankId)
{
    // For example, bankId 5 appends bankId=5, while 0, -1 or std::nullopt append nothing.
    if (bankId && *bankId > 0)
        query.append({u"bankId"_s, dec(*bankId)});
}

// These are the fields common to every write body. The ids go in as JSON numbers, unlike queries,
// which carry them as text.
Json writerBody(const Session &session)
{
    return Json{{"companyId", session.companyId},
                {"branchId", session.branchId},
                {"userName", jsonwrite::text(session.userName)}};
}

// All three bank ids are optional and written through jsonwrite::optionalWhole, so every transfer
// body carries each key whether or not it is set. Which combination a given type needs is not
// checked here.
Json bankTransferBody(const Session &session, const QString &type, std::optional<qint64> bankId,
                      std::optional<qint64> fromBankId, std::optional<qint64> toBankId, double amount,
                      const DateTime &date, const QString &narration)
{
    Json body = writerBody(session);
    body["type"] = jsonwrite::text(type);
    body["bankId"] = jsonwrite::optionalWhole(bankId);
    body["fromBankId"] = jsonwrite::optionalWhole(fromBankId);
    body["toBankId"] = jsonwrite::optionalWhole(toBankId);
    // Amount and date go through jsonwrite helpers rather than raw assignment, so one helper each
    // decides their wire form for every voucher body.
    body["amount"] = jsonwrite::amount(amount);
    body["date"] = jsonwrite::date(date);
    body["narration"] = jsonwrite::text(narration);
    return body;
}

// This follows the same pattern as bankTransferBody but with mode, category and a single optional
// bankId. Every key is always written, and empty text is passed on as it is.
Json expenseIncomeBody(const Session &session, const QString &type, const QString &mode, std::optional<qint64> bankId,
                       double amount, const DateTime &date, const QString &category, const QString &narration)
{
    Json body = writerBody(session);
    body["type"] = jsonwrite::text(type);
    body["mode"] = jsonwrite::text(mode);
    body["bankId"] = jsonwrite::optionalWhole(bankId);
    body["amount"] = jsonwrite::amount(amount);
    body["date"] = jsonwrite::date(date);
    body["category"] = jsonwrite::text(category);
    body["narration"] = jsonwrite::text(narration);
    return body;
}

} // namespace

QCoro::Task<CashBankBookResponse> PosApi::cashBankBook(const Session &session, const QString &from, const QString &to,
                                                       const QString &scope, qint64 page, qint64 pageSize,
                                                       const QString &search, std::optional<qint64> bankId) const
{
    // The keys go in this order: company and branch, then the report filters, then bankId only
    // when appendBankFilter accepts it.
    QueryList query = branchQuery(session);
    query.append({{u"from"_s, from},
                  {u"to"_s, to},
                  {u"scope"_s, scope},
                  {u"search"_s, search},
                  {u"page"_s, dec(page)},
                  {u"pageSize"_s, dec(pageSize)}});
    appendBankFilter(query, bankId);
    const auto reply = co_await getJson(u"cash-bank/book"_s, query);
    co_return CashBankBookResponse::fromJson(jsonread::expectObject(reply));
}

QCoro::Task<PaymentSaveResponse> PosApi::saveBankTransfer(const Session &session, const QString &type,
                                                          std::optional<qint64> bankId,
                                                          std::optional<qint64> fromBankId,
                                                          std::optional<qint64> toBankId, double amount,
                                                          const DateTime &date, const QString &narration) const
{
    // Save and update share bankTransferBody, so a field added there reaches both calls.
    const Json body = bankTransferBody(session, type, bankId, fromBankId, toBankId, amount, date, narration);
    const auto reply = co_await postVoucher(u"cash-bank/bank-transfers"_s, body);
    // A new transfer's reply is read by namedEntryReply, while updates use savedRecordReply. Both
    // yield a PaymentSaveResponse.
    co_return namedEntryReply(reply);
}

QCoro::Task<PaymentSaveResponse> PosApi::updateBankTransfer(qint64 id, const Session &session, const QString &type,
                                                            std::optional<qint64> bankId,
                                                            std::optional<qint64> fromBankId,
                                                            std::optional<qint64> toBankId, double amount,
                                                            const DateTime &date, const QString &narration) const
{
    const Json body = bankTransferBody(session, type, bankId, fromBankId, toBankId, amount, date, narration);
    // The id travels in the path, not the body, so id 12 gives "cash-bank/bank-transfers/12".
    const auto reply = co_await putVoucher(u"cash-bank/bank-transfers/"_s + dec(id), body);
    co_return savedRecordReply<PaymentSaveResponse>(reply);
}

QCoro::Task<> PosApi::deleteBankTransfer(qint64 id, const Session &session) const
{
    // The delete sends company and branch as query keys and returns nothing to the caller.
    co_await deleteVoucher(u"cash-bank/bank-transfers/"_s + dec(id), branchQuery(session));
}

QCoro::Task<BankStatementResponse> PosApi::bankStatement(const Session &session, const QString &from, const QString &to,
                                                         const QString &search, qint64 page, qint64 pageSize,
                                                         std::optional<qint64> bankId) const
{
    QueryList query = branchQuery(session);
    query.append({{u"from"_s, from},
                  {u"to"_s, to},
                  {u"search"_s, search},
                  {u"page"_s, dec(page)},
                  {u"pageSize"_s, dec(pageSize)}});
    // The bank filter is optional here just as in the cash-bank book, but this query has no scope
    // key.
    appendBankFilter(query, bankId);
    const auto reply = co_await getJson(u"banks/statement"_s, query);
    co_return BankStatementResponse::fromJson(jsonread::expectObject(reply));
}

QCoro::Task<ExpenseIncomeResponse> PosApi::expenseIncomeReport(const Session &session, const QString &from,
                                                               const QString &to, const QString &type,
                                                               const QString &mode, const QString &search, qint64 page,
                                                               qint64 pageSize) const
{
    QueryList query = branchQuery(session);
    query.append({{u"from"_s, from},
                  {u"to"_s, to},
                  {u"type"_s, type},
                  {u"mode"_s, mode},
                  {u"search"_s, search},
                  {u"page"_s, dec(page)},
                  {u"pageSize"_s, dec(pageSize)}});
    // Unlike the other two reports, expense/income takes no bank filter, and type and mode are
    // sent even when empty.
    const auto reply = co_await getJson(u"expense-income"_s, query);
    co_return ExpenseIncomeResponse::fromJson(jsonread::expectObject(reply));
}

QCoro::Task<PaymentSaveResponse> PosApi::saveExpenseIncome(const Session &session, const QString &type,
                                                           const QString &mode, std::optional<qint64> bankId,
                                                           double amount, const DateTime &date, const QString &category,
                                                           const QString &narration) const
{
    const Json body = expenseIncomeBody(session, type, mode, bankId, amount, date, category, narration);
    const auto reply = co_await postVoucher(u"expense-income"_s, body);
    co_return namedEntryReply(reply);
}

QCoro::Task<PaymentSaveResponse> PosApi::updateExpenseIncome(qint64 id, const Session &session, const QString &type,
                                                             const QString &mode, std::optional<qint64> bankId,
                                                             double amount, const DateTime &date,
                                                             const QString &category, const QString &narration) const
{
    // The body is identical to the one saveExpenseIncome builds; only the PUT verb and the id in
    // the path differ.
    const Json body = expenseIncomeBody(session, type, mode, bankId, amount, date, category, narration);
    const auto reply = co_await putVoucher(u"expense-income/"_s + dec(id), body);
    co_return savedRecordReply<PaymentSaveResponse>(reply);
}

QCoro::Task<> PosApi::deleteExpenseIncome(qint64 id, const Session &session) const
{
    co_await deleteVoucher(u"expense-income/"_s + dec(id), branchQuery(session));
}
