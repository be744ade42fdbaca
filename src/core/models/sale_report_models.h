#pragma once

#include "core/models/json_read.h"
#include "core/models/lookup_models.h"

#include <QList>
#include <QString>
#include <optional>
#include <string_view>

// One line of a voucher in the sale report.
struct SaleReportLineItem
{
    QString productName;
    QString hsn;
    QString unit;
    double quantity = 0.0;
    double rate = 0.0;
    double discountPercent = 0.0;
    double taxable = 0.0;
    double gstRate = 0.0;
    double cgstRate = 0.0;
    double cgstAmount = 0.0;
    double sgstRate = 0.0;
    double sgstAmount = 0.0;
    double igstRate = 0.0;
    double igstAmount = 0.0;
    double total = 0.0;

    static SaleReportLineItem fromJson(const Json &json);
};

// One voucher of the sale report.
struct SaleReportItem
{
    qint64 saleId = 0;
    QString billNo;
    DateTime date;
    QString customerName;
    QString customerPhone;
    QString customerAddress;
    QString customerGst;
    double taxable = 0.0;
    double cgstAmount = 0.0;
    double sgstAmount = 0.0;
    double igstAmount = 0.0;
    double gstTotal = 0.0;
    double amount = 0.0; // the voucher's total
    double balance = 0.0; // left to pay
    QString voucherType = QStringLiteral("sale");
    QList<SaleReportLineItem> items;

    static SaleReportItem fromJson(const Json &json);

    // Exact, case-sensitive comparisons of the kind text; a voucher of none of these kinds is a sale.
    bool isPurchase() const { return voucherType == QLatin1String("purchase"); }
    bool isPurchaseReturn() const { return voucherType == QLatin1String("purchasereturn"); }
    bool isSaleReturn() const { return voucherType == QLatin1String("salereturn"); }
    bool isCreditNote() const { return voucherType == QLatin1String("creditnote"); }
};

// One page of the sale and purchase report, with the totals of everything the filters match.
struct SaleReportResponse
{
    QList<SaleReportItem> items;
    double totalSale = 0.0;
    double totalTaxable = 0.0;
    double totalGst = 0.0;
    qint64 totalCount = 0;
    bool hasMore = false;
    QList<LookupItem> parties; // the parties the report may be narrowed to

    static SaleReportResponse fromJson(const Json &json);
    // The same page read straight from the reply's JSON text, without a Json document in
    // between: a page of thousands of vouchers costs more as a document (a node and a key per
    // field, all freed again) than as the records themselves. None when the text is anything
    // but a well-formed page whose every value reads as fromJson reads it (a syntax error, a
    // value of the wrong type, a list nested too deep): fromJson over the parsed text then says
    // what is wrong, in the words it always used.
    static std::optional<SaleReportResponse> fromJsonText(std::string_view text);
};
