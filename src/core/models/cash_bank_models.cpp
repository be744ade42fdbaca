/*
 * Reads the server's replies for the cash and bank book, the bank statement and the expense and
 * income list into their records. Each fromJson reads one JSON object through a JsonReader, key by
 * key. A page record reads its own totals, then its nested lists of account summaries, bank
 * choices or rows, each element as the matching record. The isCash and isExpense tests compare the
 * stored type text exactly, so their result depends on what fromJson put there, fallbacks
 * included.
 */
#include "core/models/cash_bank_models.h"

// Keys that the server sends and the client drops are still read by their convention (the
// "(void)" lines): a value of the wrong JSON type fails the reply all the same.

CashBankAccountSummary CashBankAccountSummary::fromJson(const Json &json)
{
    const JsonReader in(json);
    CashBankAccountSummary r;
    // The fallback "cash" matches the field's own default, so a summary whose scope falls back
    // reads as the cash account in isCash.
    r.scope = in.text("scope", QStringLiteral("cash"));
    // bankId is read with optionalWhole and stays an optional, unlike the required id of
    // BankStatementBankSummary.
    r.bankId = in.optionalWhole("bankId");
    r.bankName = in.text("bankName");
    r.accountName = in.text("accountName");
    r.openingBalance = in.number("openingBalance");
    r.periodIn = in.number("periodIn");
    r.periodOut = in.number("periodOut");
    r.closingBalance = in.number("closingBalance");
    r.transactionCount = in.whole("transactionCount");
    (void)in.text("accountNo");
    return r;
}

bool CashBankAccountSummary::isCash() const
{
    // The comparison is exact, so surrounding blanks also make a scope count as a bank.
    return scope == u"cash";
}

CashBankBookRow CashBankBookRow::fromJson(const Json &json)
{
    const JsonReader in(json);
    CashBankBookRow r;
    r.rowId = in.whole("rowId");
    r.sourceType = in.text("sourceType");
    r.date = in.date("date");
    // Same fallback as the summary's scope, so a row whose scope falls back counts as cash in
    // isCash.
    r.accountScope = in.text("accountScope", QStringLiteral("cash"));
    r.bankId = in.optionalWhole("bankId");
    r.bankName = in.text("bankName");
    r.accountName = in.text("accountName");
    r.transactionType = in.text("transactionType");
    r.title = in.text("title");
    r.partyId = in.optionalWhole("partyId");
    r.partyName = in.text("partyName");
    r.referenceNo = in.text("referenceNo");
    r.mode = in.text("mode");
    r.narration = in.text("narration");
    r.amountIn = in.number("amountIn");
    r.amountOut = in.number("amountOut");
    // netAmount and runningBalance are taken as sent, not worked out from amountIn and amountOut,
    // so a row's figures agree with each other only as far as the reply's do.
    r.netAmount = in.number("netAmount");
    r.runningBalance = in.number("runningBalance");
    (void)in.text("voucherType");
    (void)in.whole("referenceId");
    return r;
}

bool CashBankBookRow::isCash() const
{
    return accountScope == u"cash";
}

CashBankBookResponse CashBankBookResponse::fromJson(const Json &json)
{
    const JsonReader in(json);
    CashBankBookResponse r;
    r.bankId = in.optionalWhole("bankId");
    r.bankName = in.text("bankName");
    // Only the cash figures and the all-account totals are kept; the bank-only figures are read
    // and dropped below.
    r.cashOpening = in.number("cashOpening");
    r.cashIn = in.number("cashIn");
    r.cashOut = in.number("cashOut");
    r.cashClosing = in.number("cashClosing");
    r.totalOpening = in.number("totalOpening");
    r.totalIn = in.number("totalIn");
    r.totalOut = in.number("totalOut");
    r.totalClosing = in.number("totalClosing");
    r.totalCount = in.whole("totalCount");
    r.hasMore = in.flag("hasMore");
    r.accounts = in.list<CashBankAccountSummary>("accounts");
    r.items = in.list<CashBankBookRow>("items");
    (void)in.optionalDate("from");
    (void)in.optionalDate("to");
    (void)in.text("scope");
    (void)in.text("search");
    (void)in.number("bankOpening");
    (void)in.number("bankIn");
    (void)in.number("bankOut");
    (void)in.number("bankClosing");
    return r;
}

BankStatementRow BankStatementRow::fromJson(const Json &json)
{
    const JsonReader in(json);
    BankStatementRow r;
    r.sourceType = in.text("sourceType");
    r.date = in.date("date");
    r.entryType = in.text("entryType");
    r.mode = in.text("mode");
    r.partyName = in.text("partyName");
    r.referenceNo = in.text("referenceNo");
    r.narration = in.text("narration");
    r.branchName = in.text("branchName");
    r.debit = in.number("debit");
    r.credit = in.number("credit");
    // The balance is taken as sent and is not checked against debit and credit.
    r.balance = in.number("balance");
    r.rowId = in.whole("rowId");
    (void)in.whole("partyId");
    (void)in.whole("referenceId");
    return r;
}

BankStatementBankSummary BankStatementBankSummary::fromJson(const Json &json)
{
    const JsonReader in(json);
    BankStatementBankSummary r;
    // Read with whole, not optionalWhole: each bank that can be chosen carries its id, while the
    // response's own bankId may be empty.
    r.bankId = in.whole("bankId");
    r.bankName = in.text("bankName");
    r.accountName = in.text("accountName");
    (void)in.text("accountNo");
    (void)in.text("branch");
    (void)in.number("currentBalance");
    return r;
}

BankStatementResponse BankStatementResponse::fromJson(const Json &json)
{
    const JsonReader in(json);
    BankStatementResponse r;
    r.bankId = in.optionalWhole("bankId");
    r.bankName = in.text("bankName");
    r.accountName = in.text("accountName");
    // accountNo and branch are kept for the account shown, though they are dropped from each entry
    // of the banks list.
    r.accountNo = in.text("accountNo");
    r.branch = in.text("branch");
    r.openingBalance = in.number("openingBalance");
    r.totalCredit = in.number("totalCredit");
    r.totalDebit = in.number("totalDebit");
    r.closingBalance = in.number("closingBalance");
    r.totalCount = in.whole("totalCount");
    r.hasMore = in.flag("hasMore");
    r.banks = in.list<BankStatementBankSummary>("banks");
    r.items = in.list<BankStatementRow>("items");
    (void)in.optionalDate("from");
    (void)in.optionalDate("to");
    (void)in.text("search");
    return r;
}

ExpenseIncomeItem ExpenseIncomeItem::fromJson(const Json &json)
{
    const JsonReader in(json);
    ExpenseIncomeItem r;
    // Every key read here is kept; this record has no dropped keys.
    r.id = in.whole("id");
    r.date = in.date("date");
    r.type = in.text("type");
    r.mode = in.text("mode");
    r.bankId = in.optionalWhole("bankId");
    r.bankName = in.text("bankName");
    r.category = in.text("category");
    r.narration = in.text("narration");
    r.amount = in.number("amount");
    r.userName = in.text("userName");
    return r;
}

bool ExpenseIncomeItem::isExpense() const
{
    return type == u"Expense";
}

ExpenseIncomeResponse ExpenseIncomeResponse::fromJson(const Json &json)
{
    const JsonReader in(json);
    ExpenseIncomeResponse r;
    // netAmount is taken as sent and not worked out from totalIncome and totalExpense.
    r.totalExpense = in.number("totalExpense");
    r.totalIncome = in.number("totalIncome");
    r.netAmount = in.number("netAmount");
    r.totalCount = in.whole("totalCount");
    r.hasMore = in.flag("hasMore");
    // The category names come as a list of texts, read separately from the items.
    r.categories = in.textList("categories");
    r.items = in.list<ExpenseIncomeItem>("items");
    (void)in.optionalDate("from");
    (void)in.optionalDate("to");
    (void)in.text("type");
    (void)in.text("mode");
    (void)in.text("search");
    return r;
}
