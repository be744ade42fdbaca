#pragma once

#include "core/models/json_read.h"

// The books as the server computes them: day book, trial balance, profit and loss, balance sheet,
// cash and bank balances, and the GST report. The client shows and exports these; it adds nothing up.

// One day-book entry.
struct AccountingDayBookItem
{
    QString sourceType;
    DateTime date;
    QString voucherType;
    QString voucherLabel;
    QString voucherNo;
    QString name;
    QString narration;
    double amount = 0.0;
    // For a "voucher" entry, the stored voucher it comes from; none when the server gives none (unlike 0).
    std::optional<qint64> referenceId;
    qint64 id = 0; // the entry itself, which lists it once while pages shift

    static AccountingDayBookItem fromJson(const Json &json);
};

// The total of one voucher type in the day book.
struct AccountingDayBookSummary
{
    QString type;
    QString label;
    double amount = 0.0;

    static AccountingDayBookSummary fromJson(const Json &json);
};

// One page of the day book.
struct AccountingDayBookResponse
{
    qint64 totalCount = 0;
    bool hasMore = false;
    double totalAmount = 0.0;
    QList<AccountingDayBookSummary> summaries;
    QList<AccountingDayBookItem> items;

    static AccountingDayBookResponse fromJson(const Json &json);
};

struct TrialBalanceItem
{
    QString accountName;
    QString groupName;
    QString note;
    double debit = 0.0;
    double credit = 0.0;

    static TrialBalanceItem fromJson(const Json &json);
};

// One labelled line of the profit-and-loss statement or of a balance-sheet section.
struct AccountingAmountLine
{
    QString label;
    double amount = 0.0;
    QString note;

    static AccountingAmountLine fromJson(const Json &json);
};

// The closing balance of one cash or bank account.
struct AccountingAccountBalance
{
    QString scope = QStringLiteral("cash");
    QString accountName;
    double closingBalance = 0.0;

    // Exactly "cash"; every other scope, "Cash" included, is a bank account.
    bool isCash() const;

    static AccountingAccountBalance fromJson(const Json &json);
};

// The books for a period.
struct AccountingOverviewResponse
{
    QList<TrialBalanceItem> trialBalance;
    double totalDebit = 0.0;
    double totalCredit = 0.0;
    QList<AccountingAmountLine> profitLoss;
    double totalIncome = 0.0;
    double totalExpense = 0.0;
    double grossProfit = 0.0;
    double netProfit = 0.0;
    QList<AccountingAmountLine> assetItems;
    QList<AccountingAmountLine> liabilityItems;
    QList<AccountingAmountLine> equityItems;
    double assetTotal = 0.0;
    double liabilityTotal = 0.0;
    double equityTotal = 0.0;
    QList<AccountingAccountBalance> cashBanks;

    static AccountingOverviewResponse fromJson(const Json &json);
};

// One invoice of the GST report's period.
struct GstInvoiceItem
{
    qint64 saleId = 0;
    QString billNo;
    DateTime date;
    QString partyName;
    QString partyAddress;
    QString partyGst;
    QString voucherType;
    QString voucherLabel;
    QString bucketLabel;
    double quantity = 0.0;
    double taxable = 0.0;
    double cgstAmount = 0.0;
    double sgstAmount = 0.0;
    double igstAmount = 0.0;
    double gstTotal = 0.0;
    double invoiceAmount = 0.0;

    static GstInvoiceItem fromJson(const Json &json);
};

// One HSN code at one GST rate.
struct GstHsnSummaryItem
{
    QString hsn;
    double gstRate = 0.0;
    qint64 invoiceCount = 0;
    double quantity = 0.0;
    double taxable = 0.0;
    double cgstAmount = 0.0;
    double sgstAmount = 0.0;
    double igstAmount = 0.0;
    double gstTotal = 0.0;
    double invoiceAmount = 0.0;

    static GstHsnSummaryItem fromJson(const Json &json);
};

// One GST return bucket.
struct GstBucketSummary
{
    QString label;
    qint64 invoiceCount = 0;
    double taxable = 0.0;
    double cgstAmount = 0.0;
    double sgstAmount = 0.0;
    double igstAmount = 0.0;
    double gstTotal = 0.0;
    double invoiceAmount = 0.0;

    static GstBucketSummary fromJson(const Json &json);
};

// One page of the GST report.
struct GstReportResponse
{
    qint64 totalCount = 0;
    bool hasMore = false;
    double totalTaxable = 0.0;
    double totalCgst = 0.0;
    double totalSgst = 0.0;
    double totalIgst = 0.0;
    double totalGst = 0.0;
    double totalInvoiceAmount = 0.0;
    QList<GstBucketSummary> buckets;
    QList<GstHsnSummaryItem> hsnItems;
    QList<GstInvoiceItem> items;

    static GstReportResponse fromJson(const Json &json);
};
