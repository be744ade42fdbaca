/*
 * Reads the product master, the product form's choice lists and the stock summary, movement,
 * sale-rate and purchase-cost replies from JSON, and writes the product save request. Each
 * fromJson builds a JsonReader over the object and fills a default-built record one key at a time.
 * List keys are read through in.list with the row type, so a response reader reaches its row
 * reader. Fallbacks passed to text and the has-checks reproduce the header's member defaults.
 * SaveStockItemArgs::toJson is the one writer.
 */
#include "core/models/stock_models.h"

namespace {

// Only the JSON value false switches a product off; a missing key, null or any other value leaves it on.
bool unlessFalse(const Json *v)
{
    // Traced cases: a null pointer gives true, JSON true gives true, the string "false" gives true
    // because it is not a boolean, and only JSON false gives false.
    return !(v && v->is_boolean() && !v->get<bool>());
}

} // namespace

// Keys that the server sends and the client drops are still read by their convention (the
// "(void)" lines): a value of the wrong JSON type fails the reply all the same.

StockItemLookups StockItemLookups::fromJson(const Json &json)
{
    const JsonReader in(json);
    StockItemLookups r;
    // Lookup lists come as id/name items. Sub-units and tracking types come as plain text lists.
    r.units = in.list<LookupItem>("units");
    r.subUnits = in.textList("subUnits");
    r.groups = in.list<LookupItem>("groups");
    r.branches = in.list<LookupItem>("branches");
    r.stockTrackingTypes = in.textList("stockTrackingTypes");
    return r;
}

StockItem StockItem::fromJson(const Json &json)
{
    const JsonReader in(json);
    StockItem r;
    r.id = in.whole("id");
    r.name = in.text("name");
    r.barcode = in.text("barcode");
    r.description = in.text("description");
    // Optional, so a product with no opening branch stays distinct from any branch id.
    r.branchId = in.optionalWhole("branchId");
    r.unitId = in.whole("unitId");
    r.unit = in.text("unit");
    r.groupId = in.whole("groupId");
    r.group = in.text("group");
    r.hsn = in.text("hsn");
    r.gstRate = in.number("gstRate");
    r.saleRate = in.number("saleRate");
    r.purchaseRate = in.number("purchaseRate");
    r.openingStock = in.number("openingStock");
    r.currentStock = in.number("currentStock");
    // The fallback matches the member default, so a product read without this key shows "In
    // Stock".
    r.stockStatus = in.text("stockStatus", QStringLiteral("In Stock"));
    r.subUnit = in.text("subUnit");
    // Checked with has first, so a product sent without this key keeps one sub-unit per unit, the
    // member default, rather than the plain number read.
    r.qtyPerUnit = in.has("qtyPerUnit") ? in.number("qtyPerUnit") : 1.0;
    r.imagePath = in.text("imagePath");
    // Read through unlessFalse rather than a flag getter, so a missing, null or non-boolean value
    // keeps the product active. Only an explicit false hides it.
    r.isActive = unlessFalse(in.value("isActive"));
    r.commission = in.number("commission");
    // Both fallbacks equal the member defaults, "Fixed" and "None", which keeps a read of an empty
    // object equal to what SaveStockItemArgs starts with.
    r.commissionType = in.text("commissionType", QStringLiteral("Fixed"));
    r.stockTrackingType = in.text("stockTrackingType", QStringLiteral("None"));
    (void)in.text("branchName");
    (void)in.text("unitFullName");
    (void)in.text("itemType");
    return r;
}

StockItemListResponse StockItemListResponse::fromJson(const Json &json)
{
    const JsonReader in(json);
    StockItemListResponse r;
    // Each element of "items" is read as a StockItem. A bad element fails the whole page.
    r.items = in.list<StockItem>("items");
    r.totalCount = in.whole("totalCount");
    // hasMore tells the list screen whether another page can be asked for. totalCount is the count
    // the server reports for the whole list.
    r.hasMore = in.flag("hasMore");
    return r;
}

StockSummaryItem StockSummaryItem::fromJson(const Json &json)
{
    const JsonReader in(json);
    StockSummaryItem r;
    // The same record serves the summary rows and the single-item details reply, so every key here
    // must be present in both.
    r.itemId = in.whole("itemId");
    r.itemName = in.text("itemName");
    r.sku = in.text("sku");
    r.barcode = in.text("barcode");
    r.category = in.text("category");
    r.openingStock = in.number("openingStock");
    r.purchaseQty = in.number("purchaseQty");
    r.purchaseReturnQty = in.number("purchaseReturnQty");
    r.salesQty = in.number("salesQty");
    r.salesReturnQty = in.number("salesReturnQty");
    r.adjustmentQty = in.number("adjustmentQty");
    r.currentStock = in.number("currentStock");
    r.purchaseCost = in.number("purchaseCost");
    r.saleRate = in.number("saleRate");
    r.purchaseValue = in.number("purchaseValue");
    r.saleValue = in.number("saleValue");
    r.profitMargin = in.number("profitMargin");
    r.stockStatus = in.text("stockStatus");
    (void)in.text("unit");
    return r;
}

StockSummaryResponse StockSummaryResponse::fromJson(const Json &json)
{
    const JsonReader in(json);
    StockSummaryResponse r;
    // The totals are read as the server sends them and are not summed from items, so they stay as
    // reported even when the items list is only part of the data.
    r.items = in.list<StockSummaryItem>("items");
    r.totalItems = in.whole("totalItems");
    r.totalStockQty = in.number("totalStockQty");
    r.totalPurchaseValue = in.number("totalPurchaseValue");
    r.totalSaleValue = in.number("totalSaleValue");
    r.lowStockItems = in.whole("lowStockItems");
    r.outOfStockItems = in.whole("outOfStockItems");
    r.groups = in.list<LookupItem>("groups");
    (void)in.whole("negativeStockItems");
    return r;
}

StockTransactionItem StockTransactionItem::fromJson(const Json &json)
{
    const JsonReader in(json);
    StockTransactionItem r;
    // Read through the reader's date getter, so a malformed date fails the row and with it the
    // list that holds it.
    r.date = in.date("date");
    r.transactionType = in.text("transactionType");
    r.voucherNo = in.text("voucherNo");
    r.partyName = in.text("partyName");
    r.inQty = in.number("inQty");
    r.outQty = in.number("outQty");
    r.balanceQty = in.number("balanceQty");
    r.rate = in.number("rate");
    r.amount = in.number("amount");
    // referenceId and reference both point at the voucher behind the movement, one as a number and
    // one as the server's text.
    r.referenceId = in.whole("referenceId");
    r.reference = in.text("reference");
    return r;
}

SaleRateHistoryItem SaleRateHistoryItem::fromJson(const Json &json)
{
    const JsonReader in(json);
    SaleRateHistoryItem r;
    r.date = in.date("date");
    r.customerName = in.text("customerName");
    r.salesBillNo = in.text("salesBillNo");
    r.qty = in.number("qty");
    r.rate = in.number("rate");
    r.discount = in.number("discount");
    r.netRate = in.number("netRate");
    r.total = in.number("total");
    return r;
}

SaleRateHistoryResponse SaleRateHistoryResponse::fromJson(const Json &json)
{
    const JsonReader in(json);
    SaleRateHistoryResponse r;
    // latest, average, min and max are the server's figures over the sales. They are read, never
    // derived from rows.
    r.rows = in.list<SaleRateHistoryItem>("rows");
    r.latest = in.number("latest");
    r.average = in.number("average");
    r.min = in.number("min");
    r.max = in.number("max");
    return r;
}

PurchaseCostHistoryItem PurchaseCostHistoryItem::fromJson(const Json &json)
{
    const JsonReader in(json);
    PurchaseCostHistoryItem r;
    r.date = in.date("date");
    r.supplierName = in.text("supplierName");
    r.purchaseBillNo = in.text("purchaseBillNo");
    r.qty = in.number("qty");
    r.rate = in.number("rate");
    r.discount = in.number("discount");
    r.netRate = in.number("netRate");
    r.total = in.number("total");
    return r;
}

PurchaseCostHistoryResponse PurchaseCostHistoryResponse::fromJson(const Json &json)
{
    const JsonReader in(json);
    PurchaseCostHistoryResponse r;
    // Mirrors the sale-rate reader key for key, with supplier and purchase bill in place of
    // customer and sale bill.
    r.rows = in.list<PurchaseCostHistoryItem>("rows");
    r.latest = in.number("latest");
    r.average = in.number("average");
    r.min = in.number("min");
    r.max = in.number("max");
    return r;
}

Json SaveStockItemArgs::toJson() const
{
    // The body is built in one initialiser. "itemType" is always the literal "product" whatever
    // the caller set, and the optional id is left out, so a new product and an update send the
    // same body.
    return Json{
        {"companyId", companyId},
        {"name", jsonwrite::text(name)},
        {"barcode", jsonwrite::text(barcode)},
        {"description", jsonwrite::text(description)},
        {"branchId", jsonwrite::optionalWhole(branchId)},
        {"unitId", unitId},
        {"groupId", groupId},
        {"hsn", jsonwrite::text(hsn)},
        {"itemType", "product"},
        {"gstRate", gstRate},
        {"saleRate", saleRate},
        {"purchaseRate", purchaseRate},
        {"openingStock", openingStock},
        {"subUnit", jsonwrite::text(subUnit)},
        {"qtyPerUnit", qtyPerUnit},
        {"isActive", isActive},
        {"commission", commission},
        {"commissionType", jsonwrite::text(commissionType)},
        {"stockTrackingType", jsonwrite::text(stockTrackingType)},
    };
}
