#pragma once

#include "core/models/json_read.h"

// Party ledgers (customers, creditors, references), their groups and statements.

// One customer, creditor or reference party.
struct LedgerParty
{
    // The state every ledger is created in; also what a ledger without a stored state reads as.
    static constexpr qint64 defaultStateId = 19;

    qint64 id = 0;
    QString name;
    QString type; // "Customer", "Creditor" or "Reference"
    qint64 groupId = 0;
    QString groupName;
    QString mobile;
    QString address;
    QString gst;
    QString pan;
    QString pincode;
    QString location;
    qint64 stateId = defaultStateId;
    double openingBalance = 0.0;
    double currentBalance = 0.0;
    bool billByBill = false; // the party's dues are followed bill by bill
    std::optional<qint64> linkedReferencePartyId;

    static LedgerParty fromJson(const Json &json);
};

// One page of ledgers.
struct LedgerListResponse
{
    QList<LedgerParty> items;
    qint64 totalCount = 0;
    bool hasMore = false;

    static LedgerListResponse fromJson(const Json &json);
};

struct LedgerGroup
{
    qint64 id = 0;
    QString name;

    static LedgerGroup fromJson(const Json &json);
};

// One line of a ledger's plain statement.
struct LedgerStatementItem
{
    DateTime date;
    QString type;
    QString voucherNo;
    double debit = 0.0;
    double credit = 0.0;
    double balance = 0.0;
    QString narration;

    static LedgerStatementItem fromJson(const Json &json);
};

// One row of a party statement: a bill or a money voucher.
struct PartyStatementRow
{
    qint64 id = 0;
    DateTime date;
    QString rowType;
    QString voucherNo;
    QString title;
    QString subtitle;
    QString narration;
    double debit = 0.0;
    double credit = 0.0;
    double amount = 0.0;
    double balance = 0.0;
    double dueAmount = 0.0;
    qint64 referenceId = 0;
    QString referenceNo;
    QString mode;
    QString bankName;

    // A receipt or a payment; the server marks those rows "payment", in lower case.
    bool isPayment() const;

    static PartyStatementRow fromJson(const Json &json);
};

// One page of a party statement.
struct PartyStatementResponse
{
    QString partyName;
    QString partyType;
    QString groupName;
    QString mobile;
    QString address;
    double openingBalance = 0.0;
    double totalBills = 0.0;
    double totalPayments = 0.0;
    double closingBalance = 0.0;
    QList<PartyStatementRow> items;
    qint64 totalCount = 0;
    bool hasMore = false;

    static PartyStatementResponse fromJson(const Json &json);
};
