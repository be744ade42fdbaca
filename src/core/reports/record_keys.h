#pragma once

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

// The record each paged report row stands for (RowKey), so that a list or an export read page by
// page while the server stores new records lists every record once. Where one list mixes records
// of several kinds (a receipt and a bank entry may share an id), the kind is part of the key; where
// one record gives several rows (the two legs of a transfer), the leg is. A row without an id has
// no key and is always listed.
namespace RecordKeys {

QString cashBankBook(const CashBankBookRow &row);
QString bankStatement(const BankStatementRow &row);
QString ledger(const LedgerParty &row);
QString partyStatement(const PartyStatementRow &row);
QString due(const DueSummaryItem &row);
QString expenseIncome(const ExpenseIncomeItem &row);
QString dayBook(const AccountingDayBookItem &row);
QString gstInvoice(const GstInvoiceItem &row);
QString saleReport(const SaleReportItem &row);

} // namespace RecordKeys
