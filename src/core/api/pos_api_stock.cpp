/*
 * Wraps the stock endpoints: item lookups, the paged item list, saving and deleting an item, the
 * barcode-print address, the stock summary and four per-item reports. The per-item reports share
 * one query start from itemQuery and one path from itemPath, and each adds its own keys and path
 * suffix. saveStockItem chooses put or post by whether the item has an id. Each reply is checked
 * as an object or an array before it is parsed into its response type.
 */
#include "core/api/pos_api.h"
#include "core/api/unanswered_save.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString dec(qint64 v)
{
    return QString::number(v);
}

// The query every per-item stock report starts with.
QueryList itemQuery(const Session &session, const QString &to)
{
    // Company, branch and end date; the per-item reports append type or search after these.
    return {{u"companyId"_s, dec(session.companyId)}, {u"branchId"_s, dec(session.branchId)}, {u"to"_s, to}};
}

QString itemPath(qint64 id, const QString &tail = {})
{
    // For example, id 15 with tail "/sale-rate" gives "stock/items/15/sale-rate", and no tail
    // gives "stock/items/15".
    return u"stock/items/"_s + dec(id) + tail;
}

} // namespace

QCoro::Task<StockItemLookups> PosApi::stockItemLookups(qint64 companyId) const
{
    // GCC 12 rejects a braced query list inside a co_await expression, so each query is built first.
    const QueryList query{{u"companyId"_s, dec(companyId)}};
    const auto reply = co_await getJson(u"stock-items/lookups"_s, query);
    co_return StockItemLookups::fromJson(jsonread::expectObject(reply));
}

QCoro::Task<StockItemListResponse> PosApi::stockItems(qint64 companyId, qint64 branchId, const QString &search,
                                                      qint64 groupId, qint64 unitId, bool activeOnly,
                                                      const QString &status, qint64 page) const
{
    // Every filter is sent, so a group or unit id of 0 still goes as "0". activeOnly goes as
    // "true" or "false", and the page size is fixed at 50.
    const QueryList query{{u"companyId"_s, dec(companyId)},
                          {u"branchId"_s, dec(branchId)},
                          {u"search"_s, search},
                          {u"groupId"_s, dec(groupId)},
                          {u"unitId"_s, dec(unitId)},
                          {u"activeOnly"_s, activeOnly ? u"true"_s : u"false"_s},
                          {u"status"_s, status},
                          {u"page"_s, dec(page)},
                          {u"pageSize"_s, u"50"_s}};
    const auto reply = co_await getJson(u"stock-items"_s, query);
    co_return StockItemListResponse::fromJson(jsonread::expectObject(reply));
}

QCoro::Task<StockItem> PosApi::saveStockItem(const SaveStockItemArgs &item) const
{
    const Json body = item.toJson();
    std::optional<Json> reply;
    // An item with an id is put to "stock-items/<id>", and one without is posted. Both go through
    // the voucher calls rather than postJson and putJson.
    if (item.id)
        reply = co_await putVoucher(u"stock-items/"_s + dec(*item.id), body);
    else
        reply = co_await postVoucher(u"stock-items"_s, body);
    co_return savedRecordReply<StockItem>(reply);
}

QCoro::Task<> PosApi::deleteStockItem(qint64 companyId, qint64 id) const
{
    const QueryList query{{u"companyId"_s, dec(companyId)}};
    // The company goes as a query key and the item id goes in the path.
    co_await deleteVoucher(u"stock-items/"_s + dec(id), query);
}

// Only builds an address; nothing is sent from here.
QUrl PosApi::stockItemBarcodePrintUri(qint64 companyId, const BarcodeLabelCopies &copies) const
{
    // The n-th id and the n-th count belong together, so both lists keep the caller's order.
    QStringList ids;
    QStringList counts;
    for (const auto &[productId, count] : copies) {
        // A pair with a product id or count of 0 or less is dropped whole, so both lists keep the
        // same length. For example, (5,2), (0,3), (9,1) gives productIds "5,9" and copies "2,1".
        if (productId > 0 && count > 0) {
            ids.append(dec(productId));
            counts.append(dec(count));
        }
    }
    // When every pair was dropped, both keys still go out, with empty text.
    return address(u"stock-items/barcode-print"_s,
                   {{u"companyId"_s, dec(companyId)},
                    {u"productIds"_s, ids.join(u',')},
                    {u"copies"_s, counts.join(u',')}});
}

QCoro::Task<StockSummaryResponse> PosApi::stockSummary(const Session &session, const QString &to, qint64 groupId,
                                                       const QString &search, const QString &status) const
{
    // The itemQuery keys plus group, search and status; a groupId of 0 is sent as "0".
    const QueryList query{{u"companyId"_s, dec(session.companyId)},
                          {u"branchId"_s, dec(session.branchId)},
                          {u"to"_s, to},
                          {u"groupId"_s, dec(groupId)},
                          {u"search"_s, search},
                          {u"status"_s, status}};
    const auto reply = co_await getJson(u"stock/summary"_s, query);
    co_return StockSummaryResponse::fromJson(jsonread::expectObject(reply));
}

QCoro::Task<StockSummaryItem> PosApi::stockItemDetails(qint64 id, const Session &session, const QString &to) const
{
    const QueryList query = itemQuery(session, to);
    const auto reply = co_await getJson(itemPath(id), query);
    co_return StockSummaryItem::fromJson(jsonread::expectObject(reply));
}

QCoro::Task<QList<StockTransactionItem>> PosApi::stockItemTransactions(qint64 id, const Session &session,
                                                                       const QString &to) const
{
    QueryList query = itemQuery(session, to);
    // The transactions report asks for every type and an empty search.
    query.append({u"type"_s, u"all"_s});
    query.append({u"search"_s, QString()});
    const auto reply = co_await getJson(itemPath(id, u"/transactions"_s), query);
    // This reply is an array read element by element, unlike the other per-item reports, whose
    // replies are objects.
    co_return JsonReader::listOf<StockTransactionItem>(&jsonread::expectArray(reply));
}

QCoro::Task<SaleRateHistoryResponse> PosApi::stockSaleRateHistory(qint64 id, const Session &session,
                                                                  const QString &to) const
{
    QueryList query = itemQuery(session, to);
    // The sale-rate and purchase-cost histories differ only in their path suffix and response
    // type.
    query.append({u"search"_s, QString()});
    const auto reply = co_await getJson(itemPath(id, u"/sale-rate"_s), query);
    co_return SaleRateHistoryResponse::fromJson(jsonread::expectObject(reply));
}

QCoro::Task<PurchaseCostHistoryResponse> PosApi::stockPurchaseCostHistory(qint64 id, const Session &session,
                                                                          const QString &to) const
{
    QueryList query = itemQuery(session, to);
    query.append({u"search"_s, QString()});
    const auto reply = co_await getJson(itemPath(id, u"/purchase-cost"_s), query);
    co_return PurchaseCostHistoryResponse::fromJson(jsonread::expectObject(reply));
}
