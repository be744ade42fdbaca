#include "core/reports/record_keys.h"

#include "core/base/money.h"
#include "core/models/accounting_models.h"
#include "core/models/cash_bank_models.h"
#include "core/models/due_models.h"
#include "core/models/ledger_models.h"
#include "core/models/sale_report_models.h"
#include "core/reports/row_key.h"

namespace RecordKeys {

QString cashBankBook(const CashBankBookRow &row)
{
    // A deposit or a transfer is a row on each account it touches.
    return recordKey(row.rowId,
                     row.sourceType + u'|' + row.accountScope + u'|'
                         + (row.bankId ? QString::number(*row.bankId) : QString()));
}

QString bankStatement(const BankStatementRow &row)
{
    // A transfer between two accounts is a debit on one and a credit on the other.
    return recordKey(row.rowId,
                     row.sourceType
                         + (Money::fromRupees(row.debit).isZero() ? QStringLiteral("|cr") : QStringLiteral("|dr")));
}

QString ledger(const LedgerParty &row)
{
    return recordKey(row.id);
}

QString partyStatement(const PartyStatementRow &row)
{
    return recordKey(row.id, row.rowType);
}

QString due(const DueSummaryItem &row)
{
    return recordKey(row.partyId);
}

QString expenseIncome(const ExpenseIncomeItem &row)
{
    return recordKey(row.id, row.type);
}

QString dayBook(const AccountingDayBookItem &row)
{
    return recordKey(row.id, row.sourceType + u'|' + row.voucherType);
}

QString gstInvoice(const GstInvoiceItem &row)
{
    return recordKey(row.saleId);
}

QString saleReport(const SaleReportItem &row)
{
    return recordKey(row.saleId);
}

} // namespace RecordKeys
