#pragma once

#include "core/models/json_read.h"

// Customer and creditor dues. The server computes every amount; the client only derives the status.

// The dues of one party.
struct DueSummaryItem
{
    qint64 partyId = 0;
    QString partyName;
    QString partyType;
    QString groupName;
    QString mobile;
    QString address;
    QString gst;
    double openingBalance = 0.0;
    double periodBillAmount = 0.0;
    double periodPaidAmount = 0.0;
    double currentBalance = 0.0;
    double totalDue = 0.0;
    double advanceAmount = 0.0;
    qint64 voucherCount = 0;
    qint64 paymentCount = 0;
    qint64 openVoucherCount = 0;
    double openBillDue = 0.0;
    std::optional<DateTime> lastVoucherDate;
    std::optional<DateTime> lastPaymentDate;
    std::optional<double> lastPaymentAmount; // none when the party has never paid, unlike 0
    std::optional<DateTime> reminderDate;

    // "Payable" (a creditor is owed), "Due", "Advance" or "Clear": clear from -0.005 to 0.005,
    // both included.
    QString statusLabel() const;
    bool isClear() const;
    // 1 when the party owes (or is owed, for a creditor), -1 when it is ahead, 0 when clear.
    int statusSign() const;

    static DueSummaryItem fromJson(const Json &json);
};

// One page of parties with dues.
struct DueSummaryResponse
{
    QList<DueSummaryItem> items;
    qint64 totalCount = 0;
    bool hasMore = false;
    double totalDue = 0.0;
    double totalAdvance = 0.0;
    qint64 openVoucherCount = 0;
    double openBillDue = 0.0;

    static DueSummaryResponse fromJson(const Json &json);
};

// One row of a party's dues, with the running balance.
struct DueVoucherItem
{
    DateTime date;
    QString rowType;
    QString voucherNo;
    QString label;
    double debit = 0.0;
    double credit = 0.0;
    double balance = 0.0;
    qint64 dueDays = 0;
    QString narration;
    QString mode;
    QString bankName;

    // Case-exact: the server writes these row types capitalised.
    bool isPayment() const;
    bool isOpening() const;

    static DueVoucherItem fromJson(const Json &json);
};

// One party's vouchers for a period.
struct DueVoucherResponse
{
    QString partyName;
    QString groupName;
    QString mobile;
    QString address;
    QString gst;
    DateTime from;
    DateTime to;
    double openingBalance = 0.0;
    double totalDebit = 0.0;
    double totalCredit = 0.0;
    double closingBalance = 0.0;
    QList<DueVoucherItem> items;
    qint64 totalCount = 0;
    bool hasMore = false;

    static DueVoucherResponse fromJson(const Json &json);
};
