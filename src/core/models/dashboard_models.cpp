/*
 * Reads the dashboard reply into its records. DashboardData reads its overall figures, then its
 * lists of recent sales, recent purchases, low-stock products and branch snapshots, each element
 * as the matching record. Keys that the records do not keep are still read and their values
 * dropped, so they are checked just as the kept keys are.
 */
#include "core/models/dashboard_models.h"

DashboardSale DashboardSale::fromJson(const Json &json)
{
    JsonReader in(json);
    DashboardSale r;
    r.saleId = in.whole("saleId");
    r.billNo = in.text("billNo");
    r.customer = in.text("customer");
    r.amount = in.number("amount");
    // The date is optional, so a sale can be held without one.
    r.date = in.optionalDate("date");
    return r;
}

DashboardLowStock DashboardLowStock::fromJson(const Json &json)
{
    JsonReader in(json);
    DashboardLowStock r;
    r.productName = in.text("productName");
    r.stock = in.number("stock");
    in.strictWhole("productId"); // not kept, but a real id means a broken reply
    return r;
}

DashboardBranchSnapshot DashboardBranchSnapshot::fromJson(const Json &json)
{
    JsonReader in(json);
    DashboardBranchSnapshot r;
    r.branchId = in.whole("branchId");
    r.branchName = in.text("branchName");
    r.todaySale = in.number("todaySale");
    r.monthSale = in.number("monthSale");
    r.todayCollection = in.number("todayCollection");
    r.customerDue = in.number("customerDue");
    r.pendingBillsCount = in.whole("pendingBillsCount");
    r.lowStockCount = in.whole("lowStockCount");
    // Read and dropped; even the counts are read as numbers, not whole numbers.
    for (const char *key : {"todaySaleCount", "monthSaleCount", "todayCollectionCount"})
        in.number(key);
    return r;
}

DashboardData DashboardData::fromJson(const Json &json)
{
    JsonReader in(json);
    DashboardData r;
    r.todayTotal = in.number("todayTotal");
    r.todayCount = in.whole("todayCount");
    r.recentSales = in.list<DashboardSale>("recentSales");
    r.todayPurchase = in.number("todayPurchase");
    r.monthSaleTotal = in.number("monthSaleTotal");
    r.monthSaleCount = in.whole("monthSaleCount");
    r.monthPurchaseTotal = in.number("monthPurchaseTotal");
    r.monthPurchaseCount = in.whole("monthPurchaseCount");
    // Purchases are read as DashboardSale, from the same keys as sales, saleId and customer
    // included.
    r.recentPurchases = in.list<DashboardSale>("recentPurchases");
    r.lowStock = in.list<DashboardLowStock>("lowStock");
    r.lowStockCount = in.whole("lowStockCount");
    r.totalCustomers = in.whole("totalCustomers");
    r.customerDueTotal = in.number("customerDueTotal");
    r.customerDueCount = in.whole("customerDueCount");
    r.pendingBillsCount = in.whole("pendingBillsCount");
    r.todayCollection = in.number("todayCollection");
    r.todayCollectionCount = in.whole("todayCollectionCount");
    r.monthCollection = in.number("monthCollection");
    r.monthCollectionCount = in.whole("monthCollectionCount");
    r.cashBankTotal = in.number("cashBankTotal");
    r.branchComparisons = in.list<DashboardBranchSnapshot>("branchComparisons");
    // Averages and the purchase count are read and dropped.
    for (const char *key : {"todayAvg", "todayPurchaseCount", "todayPurchaseAvg"})
        in.number(key);
    return r;
}
