/*
 * Reads the replies about money vouchers: save answers, a party's open bills and the payment
 * report. It also sorts each report row into refund, payment or receipt. Each fromJson reads the
 * kept keys into a fresh struct and checks the dropped keys by type only. kindLabel builds on
 * isRefund and isPayment and tests the refund case first.
 */
#include "core/models/payment_models.h"

// Keys that the server sends and the client drops are still read by their convention (the
// "(void)" lines): a value of the wrong JSON type fails the reply all the same.

PaymentSaveResponse PaymentSaveResponse::fromJson(const Json &json)
{
    const JsonReader in(json);
    PaymentSaveResponse r;
    r.id = in.whole("id");
    (void)in.text("message");
    (void)in.number("amount");
    return r;
}

OpenBillItem OpenBillItem::fromJson(const Json &json)
{
    const JsonReader in(json);
    OpenBillItem r;
    r.id = in.whole("id");
    r.billNo = in.text("billNo");
    r.dueAmount = in.number("dueAmount");
    (void)in.optionalDate("date");
    (void)in.text("voucherType");
    (void)in.number("amount");
    return r;
}

PaymentReportItem PaymentReportItem::fromJson(const Json &json)
{
    const JsonReader in(json);
    PaymentReportItem r;
    r.id = in.whole("id");
    r.date = in.date("date");
    // partyId and bankId are optional, so a voucher without a party or a bank keeps none rather
    // than an id of 0.
    r.partyId = in.optionalWhole("partyId");
    r.partyName = in.text("partyName");
    r.partyType = in.text("partyType");
    r.transactionType = in.text("transactionType");
    r.mode = in.text("mode");
    r.bankId = in.optionalWhole("bankId");
    r.bankName = in.text("bankName");
    r.referenceNo = in.text("referenceNo");
    r.narration = in.text("narration");
    r.amount = in.number("amount");
    // signedAmount carries the sign that isRefund tests, while amount is kept as sent.
    r.signedAmount = in.number("signedAmount");
    r.createdAt = in.date("createdAt");
    (void)in.whole("referenceId");
    (void)in.text("userName");
    return r;
}

bool PaymentReportItem::isPayment() const
{
    return transactionType == u"Payment";
}

bool PaymentReportItem::isRefund() const
{
    // For example, a Receipt with signedAmount -500 is a refund, while one with 500 is a plain
    // receipt. A Payment is never a refund, whatever its sign.
    return transactionType == u"Receipt" && signedAmount < 0;
}

QString PaymentReportItem::kindLabel() const
{
    // Tested first, because a refund row has transactionType "Receipt" and would otherwise fall
    // through to the Receipt label.
    if (isRefund())
        return QStringLiteral("Refund");
    if (isPayment())
        return QStringLiteral("Payment");
    return QStringLiteral("Receipt");
}

PaymentReportResponse PaymentReportResponse::fromJson(const Json &json)
{
    const JsonReader in(json);
    PaymentReportResponse r;
    r.items = in.list<PaymentReportItem>("items");
    r.totalReceipt = in.number("totalReceipt");
    r.totalRefund = in.number("totalRefund");
    r.totalPayment = in.number("totalPayment");
    // The three totals are taken as the server sends them; nothing here adds up the rows again.
    r.totalCount = in.whole("totalCount");
    // "hasMore" is not kept: the report is one page, however large.
    return r;
}
