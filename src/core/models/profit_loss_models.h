#pragma once

#include "core/models/json_read.h"
#include "core/models/lookup_models.h"

// Profit made on sales, bill by bill or line by line, as the server computes it. Each reply also
// brings the parties (and products) the report offers as filters. Neither report is paged.

// The profit of one bill line.
struct ItemProfitLossItem
{
    DateTime date;
    QString billNo;
    QString partyName;
    QString itemName;
    double qty = 0.0;
    double saleRate = 0.0;
    double costRate = 0.0;
    double itemDiscount = 0.0;
    double billDiscountShare = 0.0;
    double lessShare = 0.0;
    double finalSale = 0.0;
    double finalCost = 0.0;
    double profitLoss = 0.0;
    double profitPercent = 0.0;

    static ItemProfitLossItem fromJson(const Json &json);
};

struct ItemProfitLossResponse
{
    QList<ItemProfitLossItem> items;
    double totalQty = 0.0;
    double totalFinalSale = 0.0;
    double totalCost = 0.0;
    double netProfitLoss = 0.0;
    QList<LookupItem> parties;
    QList<LookupItem> products;

    static ItemProfitLossResponse fromJson(const Json &json);
};

// The profit of one bill.
struct BillProfitLossItem
{
    DateTime date;
    QString billNo;
    QString partyName;
    double totalSale = 0.0;
    double totalCost = 0.0;
    double itemDiscount = 0.0;
    double billDiscount = 0.0;
    double lessAmount = 0.0;
    double profitLoss = 0.0;
    double profitPercent = 0.0;

    static BillProfitLossItem fromJson(const Json &json);
};

struct BillProfitLossResponse
{
    QList<BillProfitLossItem> items;
    double totalSales = 0.0;
    double totalCost = 0.0;
    double totalProfit = 0.0;
    double totalLoss = 0.0;
    QList<LookupItem> parties;

    static BillProfitLossResponse fromJson(const Json &json);
};
