#pragma once

#include "core/models/json_read.h"

#include <optional>

// Records of receipts, payments, refunds and due adjustments. The server keeps the vouchers and
// works out open bills and report totals.

// The answer to every payment, due-adjustment, bank-transfer and expense/income save and update.
struct PaymentSaveResponse
{
    qint64 id = 0; // the saved record

    static PaymentSaveResponse fromJson(const Json &json);
};

// One unpaid bill of a party.
struct OpenBillItem
{
    qint64 id = 0; // the bill's voucher id
    QString billNo;
    double dueAmount = 0;

    static OpenBillItem fromJson(const Json &json);
};

// One receipt, payment or refund voucher of the payment report.
struct PaymentReportItem
{
    qint64 id = 0;
    DateTime date;
    std::optional<qint64> partyId;
    QString partyName;
    QString partyType; // "customer" or "creditor"
    QString transactionType; // the voucher kind: "Receipt" or "Payment"
    QString mode;
    std::optional<qint64> bankId;
    QString bankName;
    QString referenceNo;
    QString narration;
    double amount = 0;
    double signedAmount = 0; // a refund is a receipt whose signed amount is below 0
    DateTime createdAt;

    // The kind tests compare the server's text exactly, letter case included.
    bool isPayment() const;
    bool isRefund() const;
    // "Refund", "Payment" or "Receipt" (the last also for any kind the client does not know).
    QString kindLabel() const;

    static PaymentReportItem fromJson(const Json &json);
};

// The payment report; always its first page.
struct PaymentReportResponse
{
    QList<PaymentReportItem> items;
    double totalReceipt = 0;
    double totalRefund = 0;
    double totalPayment = 0;
    qint64 totalCount = 0;

    static PaymentReportResponse fromJson(const Json &json);
};
