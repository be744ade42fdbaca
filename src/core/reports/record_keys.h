#pragma once

#include "core/reports/row_key.h"

#include <QString>

struct AccountingDayBookItem;
struct BankStatementRow;
struct CashBankBookRow;
struct DueSummaryItem;
struct ExpenseIncomeItem;
struct GstInvoiceItem;
struct LedgerParty;
struct PartyStatementRow;
struct SaleReportItem;

// The key of each paged report row (RowKey), so that a list or an export read page by page while
// the server stores new records lists every row once: a row of a later page with the key of a row
// an earlier page brought is that row again.
//
// Where the id names the row itself (a ledger, a party's dues, a voucher of the sale report or of
// the GST invoices, an expense or income entry), the id is the key, with the kind where one list
// mixes records of several kinds: the row is that record, whatever changed in it meanwhile.
//
// A book row's id names the entry behind it, not the row: one voucher gives several movements on
// one account (two cash payments of one sale, UPI and card into one bank, cash in and the change
// given back), a voucher several day-book lines, a bill several payments on a party's statement.
// Those rows are real and each counts, so their key is the id with every field the row holds
// (everything the screen and the exports show: date, kind, party, mode, amounts, running balance,
// narration): it names a copy (RowKey::Names::Copy), with the id as its entry. Two equal lines (a
// sale paid in two equal cash payments) stay two lines; a read across which the books moved is
// read again rather than guess which equal row is a repeat (ListedRows::moved).
//
// A row without an id has no key and is always listed.
namespace RecordKeys {

extern const RowKey<CashBankBookRow> cashBankBook;
extern const RowKey<BankStatementRow> bankStatement;
QString ledger(const LedgerParty &row);
extern const RowKey<PartyStatementRow> partyStatement;
QString due(const DueSummaryItem &row);
QString expenseIncome(const ExpenseIncomeItem &row);
extern const RowKey<AccountingDayBookItem> dayBook;
QString gstInvoice(const GstInvoiceItem &row);
QString saleReport(const SaleReportItem &row);

} // namespace RecordKeys
