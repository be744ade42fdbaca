/*
 * Reads lookup data used while entering a voucher with GET queries: the bundle, a customer search,
 * a customer balance and the product list. It creates customers, groups and products with POST.
 * Each create hands savedRecordReply the reply together with hasStoredId for its result type.
 */
#include "core/api/pos_api.h"
#include "core/api/unanswered_save.h"

QCoro::Task<LookupBundle> PosApi::lookups(qint64 companyId, qint64 branchId, const QString &voucherType) const
{
    // The ids are written with QString::number, which gives the same base-10 text as the dec
    // helpers used elsewhere.
    const QueryList query{{QStringLiteral("companyId"), QString::number(companyId)},
                          {QStringLiteral("branchId"), QString::number(branchId)},
                          {QStringLiteral("voucherType"), voucherType}};
    const auto reply = co_await getJson(QStringLiteral("lookups"), query);
    co_return LookupBundle::fromJson(jsonread::expectObject(reply));
}

QCoro::Task<QList<LookupItem>> PosApi::searchCustomers(qint64 companyId, const QString &term) const
{
    const QueryList query{{QStringLiteral("companyId"), QString::number(companyId)}, {QStringLiteral("term"), term}};
    const auto reply = co_await getJson(QStringLiteral("customers/search"), query);
    co_return JsonReader::listOf<LookupItem>(&jsonread::expectArray(reply));
}

QCoro::Task<CustomerBalance> PosApi::customerBalance(qint64 companyId, qint64 customerId,
                                                     const QString &voucherType) const
{
    // No branch key is sent, and the customer id goes in the path, so customer 9 gives
    // "customers/9/balance".
    const QueryList query{{QStringLiteral("companyId"), QString::number(companyId)},
                          {QStringLiteral("voucherType"), voucherType}};
    const auto reply = co_await getJson(QStringLiteral("customers/%1/balance").arg(customerId), query);
    co_return CustomerBalance::fromJson(jsonread::expectObject(reply));
}

QCoro::Task<QList<PosProduct>> PosApi::products(qint64 companyId, qint64 branchId, const QString &term,
                                                std::optional<qint64> priceListId) const
{
    QueryList query{{QStringLiteral("companyId"), QString::number(companyId)},
                    {QStringLiteral("branchId"), QString::number(branchId)},
                    {QStringLiteral("term"), term}};
    // priceListId is sent only when set. Unlike the bank filter, a set value of 0 or below is
    // still sent.
    if (priceListId)
        query.append({QStringLiteral("priceListId"), QString::number(*priceListId)});
    const auto reply = co_await getJson(QStringLiteral("products"), query);
    co_return JsonReader::listOf<PosProduct>(&jsonread::expectArray(reply));
}

QCoro::Task<LookupItem> PosApi::createCustomer(const NewCustomer &customer) const
{
    // customer.toJson builds the whole body, so the request fields are decided by NewCustomer, not
    // here.
    const auto reply = co_await postVoucher(QStringLiteral("customers"), customer.toJson());
    co_return savedRecordReply<LookupItem>(reply, hasStoredId<LookupItem>);
}

QCoro::Task<LookupItem> PosApi::createGroup(qint64 companyId, const QString &name) const
{
    // The group body carries only company and name, with no branch or user name.
    Json body = Json::object();
    body["companyId"] = companyId;
    body["name"] = jsonwrite::text(name);
    const auto reply = co_await postVoucher(QStringLiteral("groups"), body);
    co_return savedRecordReply<LookupItem>(reply, hasStoredId<LookupItem>);
}

QCoro::Task<PosProduct> PosApi::createProduct(const NewProduct &product) const
{
    const auto reply = co_await postVoucher(QStringLiteral("products"), product.toJson());
    co_return savedRecordReply<PosProduct>(reply, hasStoredId<PosProduct>);
}
