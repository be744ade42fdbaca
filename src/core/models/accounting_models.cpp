/*
 * Builds each accounting and GST response from the server's JSON, one field per key, through a
 * JsonReader made over the object. Scalar fields go through the reader's text, date, number,
 * whole, optionalWhole and flag reads, and nested arrays through its list template with the item
 * type, so a page response nests summary and item structs that are read the same way. No state is
 * shared and the reads need no particular order. Every amount stays the double the server sent,
 * with no Money conversion and no total recomputed here.
 */
#include "core/models/accounting_models.h"

AccountingDayBookItem AccountingDayBookItem::fromJson(const Json &json)
{
    const JsonReader in(json);
    AccountingDayBookItem r;
    r.sourceType = in.text("sourceType");
    r.date = in.date("date");
    r.voucherType = in.text("voucherType");
    r.voucherLabel = in.text("voucherLabel");
    r.voucherNo = in.text("voucherNo");
    r.name = in.text("name");
    r.narration = in.text("narration");
    r.amount = in.number("amount");
    r.referenceId = in.optionalWhole("referenceId");
    r.id = in.whole("id");
    return r;
}

AccountingDayBookSummary AccountingDayBookSummary::fromJson(const Json &json)
{
    const JsonReader in(json);
    AccountingDayBookSummary r;
    r.type = in.text("type");
    r.label = in.text("label");
    r.amount = in.number("amount");
    return r;
}

AccountingDayBookResponse AccountingDayBookResponse::fromJson(const Json &json)
{
    const JsonReader in(json);
    AccountingDayBookResponse r;
    // totalAmount and the summaries are taken as sent; nothing here checks them against items,
    // which hold only this page.
    r.totalCount = in.whole("totalCount");
    r.hasMore = in.flag("hasMore");
    r.totalAmount = in.number("totalAmount");
    r.summaries = in.list<AccountingDayBookSummary>("summaries");
    r.items = in.list<AccountingDayBookItem>("items");
    return r;
}

// A row carries debit and credit as two separate figures rather than one signed balance, each read
// as a double.
TrialBalanceItem TrialBalanceItem::fromJson(const Json &json)
{
    const JsonReader in(json);
    TrialBalanceItem r;
    r.accountName = in.text("accountName");
    r.groupName = in.text("groupName");
    r.note = in.text("note");
    r.debit = in.number("debit");
    r.credit = in.number("credit");
    return r;
}

AccountingAmountLine AccountingAmountLine::fromJson(const Json &json)
{
    const JsonReader in(json);
    AccountingAmountLine r;
    r.label = in.text("label");
    r.amount = in.number("amount");
    r.note = in.text("note");
    return r;
}

bool AccountingAccountBalance::isCash() const
{
    return scope == QLatin1String("cash");
}

AccountingAccountBalance AccountingAccountBalance::fromJson(const Json &json)
{
    const JsonReader in(json);
    AccountingAccountBalance r;
    // This fallback makes an entry sent without a scope count as cash under isCash, the same as a
    // default-built balance.
    r.scope = in.text("scope", QStringLiteral("cash"));
    r.accountName = in.text("accountName");
    r.closingBalance = in.number("closingBalance");
    return r;
}

AccountingOverviewResponse AccountingOverviewResponse::fromJson(const Json &json)
{
    const JsonReader in(json);
    AccountingOverviewResponse r;
    r.trialBalance = in.list<TrialBalanceItem>("trialBalance");
    // The debit and credit totals are the server's own and are not summed from trialBalance, so an
    // unbalanced pair is kept as sent.
    r.totalDebit = in.number("totalDebit");
    r.totalCredit = in.number("totalCredit");
    r.profitLoss = in.list<AccountingAmountLine>("profitLoss");
    r.totalIncome = in.number("totalIncome");
    r.totalExpense = in.number("totalExpense");
    r.grossProfit = in.number("grossProfit");
    r.netProfit = in.number("netProfit");
    r.assetItems = in.list<AccountingAmountLine>("assetItems");
    r.liabilityItems = in.list<AccountingAmountLine>("liabilityItems");
    r.equityItems = in.list<AccountingAmountLine>("equityItems");
    r.assetTotal = in.number("assetTotal");
    r.liabilityTotal = in.number("liabilityTotal");
    r.equityTotal = in.number("equityTotal");
    r.cashBanks = in.list<AccountingAccountBalance>("cashBanks");
    return r;
}

GstInvoiceItem GstInvoiceItem::fromJson(const Json &json)
{
    const JsonReader in(json);
    GstInvoiceItem r;
    // saleId reads as a whole number and each figure as a double, so the amounts keep the server's
    // form rather than going through Money.
    r.saleId = in.whole("saleId");
    r.billNo = in.text("billNo");
    r.date = in.date("date");
    r.partyName = in.text("partyName");
    r.partyAddress = in.text("partyAddress");
    r.partyGst = in.text("partyGst");
    r.voucherType = in.text("voucherType");
    r.voucherLabel = in.text("voucherLabel");
    r.bucketLabel = in.text("bucketLabel");
    r.quantity = in.number("quantity");
    r.taxable = in.number("taxable");
    r.cgstAmount = in.number("cgstAmount");
    r.sgstAmount = in.number("sgstAmount");
    r.igstAmount = in.number("igstAmount");
    r.gstTotal = in.number("gstTotal");
    r.invoiceAmount = in.number("invoiceAmount");
    return r;
}

GstHsnSummaryItem GstHsnSummaryItem::fromJson(const Json &json)
{
    const JsonReader in(json);
    GstHsnSummaryItem r;
    r.hsn = in.text("hsn");
    r.gstRate = in.number("gstRate");
    r.invoiceCount = in.whole("invoiceCount");
    r.quantity = in.number("quantity");
    r.taxable = in.number("taxable");
    r.cgstAmount = in.number("cgstAmount");
    r.sgstAmount = in.number("sgstAmount");
    r.igstAmount = in.number("igstAmount");
    r.gstTotal = in.number("gstTotal");
    r.invoiceAmount = in.number("invoiceAmount");
    return r;
}

GstBucketSummary GstBucketSummary::fromJson(const Json &json)
{
    const JsonReader in(json);
    GstBucketSummary r;
    r.label = in.text("label");
    r.invoiceCount = in.whole("invoiceCount");
    r.taxable = in.number("taxable");
    r.cgstAmount = in.number("cgstAmount");
    r.sgstAmount = in.number("sgstAmount");
    r.igstAmount = in.number("igstAmount");
    r.gstTotal = in.number("gstTotal");
    r.invoiceAmount = in.number("invoiceAmount");
    return r;
}

GstReportResponse GstReportResponse::fromJson(const Json &json)
{
    const JsonReader in(json);
    GstReportResponse r;
    // This is read like the day book's page: the totals and the bucket and HSN summaries come from
    // the server and are not rebuilt from the invoices in items.
    r.totalCount = in.whole("totalCount");
    r.hasMore = in.flag("hasMore");
    r.totalTaxable = in.number("totalTaxable");
    r.totalCgst = in.number("totalCgst");
    r.totalSgst = in.number("totalSgst");
    r.totalIgst = in.number("totalIgst");
    r.totalGst = in.number("totalGst");
    r.totalInvoiceAmount = in.number("totalInvoiceAmount");
    r.buckets = in.list<GstBucketSummary>("buckets");
    r.hsnItems = in.list<GstHsnSummaryItem>("hsnItems");
    r.items = in.list<GstInvoiceItem>("items");
    return r;
}
