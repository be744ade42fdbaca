#include "core/models/sale_report_models.h"

#include "core/models/date_time_utf8.h"

SaleReportLineItem SaleReportLineItem::fromJson(const Json &json)
{
    JsonReader in(json);
    SaleReportLineItem r;
    r.productName = in.text("productName");
    r.hsn = in.text("hsn");
    r.unit = in.text("unit");
    r.quantity = in.number("quantity");
    r.rate = in.number("rate");
    r.discountPercent = in.number("discountPercent");
    r.taxable = in.number("taxable");
    r.gstRate = in.number("gstRate");
    r.cgstRate = in.number("cgstRate");
    r.cgstAmount = in.number("cgstAmount");
    r.sgstRate = in.number("sgstRate");
    r.sgstAmount = in.number("sgstAmount");
    r.igstRate = in.number("igstRate");
    r.igstAmount = in.number("igstAmount");
    r.total = in.number("total");
    in.number("gstAmount"); // not kept, but it must still be a number
    return r;
}

SaleReportItem SaleReportItem::fromJson(const Json &json)
{
    JsonReader in(json);
    SaleReportItem r;
    r.saleId = in.whole("saleId");
    r.billNo = in.text("billNo");
    r.date = in.date("date");
    r.customerName = in.text("customerName");
    r.customerPhone = in.text("customerPhone");
    r.customerAddress = in.text("customerAddress");
    r.customerGst = in.text("customerGst");
    r.taxable = in.number("taxable");
    r.cgstAmount = in.number("cgstAmount");
    r.sgstAmount = in.number("sgstAmount");
    r.igstAmount = in.number("igstAmount");
    r.gstTotal = in.number("gstTotal");
    r.amount = in.number("amount");
    r.balance = in.number("balance");
    r.voucherType = in.text("voucherType", QStringLiteral("sale"));
    r.items = in.list<SaleReportLineItem>("items");
    return r;
}

SaleReportResponse SaleReportResponse::fromJson(const Json &json)
{
    JsonReader in(json);
    SaleReportResponse r;
    // A page of thousands of vouchers converts each local time it repeats (a day's dates, dates
    // without a time) once.
    const SameZoneScope sameZone;
    r.items = in.list<SaleReportItem>("items");
    r.totalSale = in.number("totalSale");
    r.totalTaxable = in.number("totalTaxable");
    r.totalGst = in.number("totalGst");
    r.totalCount = in.whole("totalCount");
    r.hasMore = in.flag("hasMore");
    r.parties = in.list<LookupItem>("parties");
    in.number("totalDue"); // not kept, but it must still be a number
    return r;
}
