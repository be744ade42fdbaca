#pragma once

#include "core/models/json_read.h"
#include "core/models/payment_models.h" // PaymentSaveResponse answers the saves here too

#include <optional>

// Records of the cash and bank books, the bank statement and expenses and incomes. The server
// computes every balance and total.

// One cash or bank account over the period.
struct CashBankAccountSummary
{
    QString scope = QStringLiteral("cash"); // "cash" for the cash account, otherwise a bank
    std::optional<qint64> bankId;
    QString bankName;
    QString accountName;
    double openingBalance = 0;
    double periodIn = 0;
    double periodOut = 0;
    double closingBalance = 0;
    qint64 transactionCount = 0;

    // Exactly "cash": "Cash" is a bank scope as far as the client is concerned.
    bool isCash() const;

    static CashBankAccountSummary fromJson(const Json &json);
};

// One money movement of the cash/bank book.
struct CashBankBookRow
{
    qint64 rowId = 0; // the entry behind the row; bank-entry edits and deletes use it as their id
    QString sourceType;
    DateTime date;
    QString accountScope = QStringLiteral("cash");
    std::optional<qint64> bankId;
    QString bankName;
    QString accountName;
    QString transactionType;
    QString title;
    std::optional<qint64> partyId;
    QString partyName;
    QString referenceNo;
    QString mode;
    QString narration;
    double amountIn = 0;
    double amountOut = 0;
    double netAmount = 0;
    double runningBalance = 0;

    bool isCash() const; // accountScope is exactly "cash"

    static CashBankBookRow fromJson(const Json &json);
};

// One page of the cash/bank book.
struct CashBankBookResponse
{
    std::optional<qint64> bankId;
    QString bankName;
    double cashOpening = 0;
    double cashIn = 0;
    double cashOut = 0;
    double cashClosing = 0;
    double totalOpening = 0;
    double totalIn = 0;
    double totalOut = 0;
    double totalClosing = 0;
    qint64 totalCount = 0;
    bool hasMore = false;
    QList<CashBankAccountSummary> accounts;
    QList<CashBankBookRow> items;

    static CashBankBookResponse fromJson(const Json &json);
};

// One line of the bank statement.
struct BankStatementRow
{
    QString sourceType;
    DateTime date;
    QString entryType;
    QString mode;
    QString partyName;
    QString referenceNo;
    QString narration;
    QString branchName;
    double debit = 0;
    double credit = 0;
    double balance = 0; // the running balance after this line
    qint64 rowId = 0; // the entry behind the line, which lists it once while pages shift

    static BankStatementRow fromJson(const Json &json);
};

// One bank account the statement can be switched to.
struct BankStatementBankSummary
{
    qint64 bankId = 0;
    QString bankName;
    QString accountName;

    static BankStatementBankSummary fromJson(const Json &json);
};

// One page of the bank statement.
struct BankStatementResponse
{
    std::optional<qint64> bankId; // the account shown
    QString bankName;
    QString accountName;
    QString accountNo;
    QString branch;
    double openingBalance = 0;
    double totalCredit = 0;
    double totalDebit = 0;
    double closingBalance = 0;
    qint64 totalCount = 0;
    bool hasMore = false;
    QList<BankStatementBankSummary> banks;
    QList<BankStatementRow> items;

    static BankStatementResponse fromJson(const Json &json);
};

// One expense or income entry.
struct ExpenseIncomeItem
{
    qint64 id = 0;
    DateTime date;
    QString type; // "Expense" or "Income"
    QString mode; // "Cash" or "Online"
    std::optional<qint64> bankId;
    QString bankName;
    QString category;
    QString narration;
    double amount = 0;
    QString userName; // who entered it

    // Exactly "Expense"; every other type counts as income.
    bool isExpense() const;

    static ExpenseIncomeItem fromJson(const Json &json);
};

// One page of the expense and income list.
struct ExpenseIncomeResponse
{
    double totalExpense = 0;
    double totalIncome = 0;
    double netAmount = 0;
    qint64 totalCount = 0;
    bool hasMore = false;
    QStringList categories; // the category names in use
    QList<ExpenseIncomeItem> items;

    static ExpenseIncomeResponse fromJson(const Json &json);
};
