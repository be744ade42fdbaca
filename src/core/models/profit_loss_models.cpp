/*
 * Reads the two profit reports: one line per bill line, or one line per bill. Each comes with the
 * totals the server computed and the filter lists that go with the report. Each response reads its
 * rows through the row type's fromJson, then its totals, then parties (and, for the line report,
 * products) as LookupItem lists. Every filter entry therefore goes through LookupItem's strict id
 * reading.
 */
#include "core/models/profit_loss_models.h"

ItemProfitLossItem ItemProfitLossItem::fromJson(const Json &json)
{
    const JsonReader in(json);
    ItemProfitLossItem r;
    r.date = in.date("date");
    r.billNo = in.text("billNo");
    r.partyName = in.text("partyName");
    r.itemName = in.text("itemName");
    r.qty = in.number("qty");
    r.saleRate = in.number("saleRate");
    r.costRate = in.number("costRate");
    r.itemDiscount = in.number("itemDiscount");
    r.billDiscountShare = in.number("billDiscountShare");
    r.lessShare = in.number("lessShare");
    // finalSale, finalCost and profitLoss are read as sent. Nothing here works them out again from
    // qty and the rates, so the figures appear exactly as the server gives them.
    r.finalSale = in.number("finalSale");
    r.finalCost = in.number("finalCost");
    r.profitLoss = in.number("profitLoss");
    // profitPercent is also the server's figure, not computed from profitLoss here.
    r.profitPercent = in.number("profitPercent");
    return r;
}

ItemProfitLossResponse ItemProfitLossResponse::fromJson(const Json &json)
{
    const JsonReader in(json);
    ItemProfitLossResponse r;
    r.items = in.list<ItemProfitLossItem>("items");
    r.totalQty = in.number("totalQty");
    r.totalFinalSale = in.number("totalFinalSale");
    r.totalCost = in.number("totalCost");
    r.netProfitLoss = in.number("netProfitLoss");
    // Both filter lists go through LookupItem::fromJson, so each entry's id is read with
    // strictWhole.
    r.parties = in.list<LookupItem>("parties");
    r.products = in.list<LookupItem>("products");
    return r;
}

BillProfitLossItem BillProfitLossItem::fromJson(const Json &json)
{
    const JsonReader in(json);
    BillProfitLossItem r;
    r.date = in.date("date");
    r.billNo = in.text("billNo");
    r.partyName = in.text("partyName");
    r.totalSale = in.number("totalSale");
    r.totalCost = in.number("totalCost");
    r.itemDiscount = in.number("itemDiscount");
    r.billDiscount = in.number("billDiscount");
    r.lessAmount = in.number("lessAmount");
    r.profitLoss = in.number("profitLoss");
    r.profitPercent = in.number("profitPercent");
    return r;
}

BillProfitLossResponse BillProfitLossResponse::fromJson(const Json &json)
{
    const JsonReader in(json);
    BillProfitLossResponse r;
    r.items = in.list<BillProfitLossItem>("items");
    r.totalSales = in.number("totalSales");
    r.totalCost = in.number("totalCost");
    r.totalProfit = in.number("totalProfit");
    // Profit and loss arrive as two separate totals here, unlike the line report's single
    // netProfitLoss.
    r.totalLoss = in.number("totalLoss");
    r.parties = in.list<LookupItem>("parties");
    return r;
}
