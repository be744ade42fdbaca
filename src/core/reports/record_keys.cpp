#include "core/reports/record_keys.h"

#include "core/base/money.h"
#include "core/models/accounting_models.h"
#include "core/models/cash_bank_models.h"
#include "core/models/due_models.h"
#include "core/models/ledger_models.h"
#include "core/models/sale_report_models.h"
#include "core/reports/row_key.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

// The key of a book row: its id, then each field in turn, built in one text. A number goes in
// with a ':' after it and a text with its length first, so that no field runs into the next
// ("a|b", "c" and "a", "b|c" stay apart); amounts go in to the paisa, as they are shown, and a
// date as the moment the server wrote.
class FieldKey
{
public:
    explicit FieldKey(qint64 id)
        : m_hasId(id > 0)
    {
        m_key.reserve(256);
        number(id);
    }

    FieldKey &operator<<(const QString &text)
    {
        number(text.size());
        m_key += text;
        return *this;
    }
    FieldKey &operator<<(qint64 value)
    {
        number(value);
        return *this;
    }
    FieldKey &operator<<(const std::optional<qint64> &value)
    {
        if (value)
            number(*value);
        else
            m_key += u'~';
        return *this;
    }
    FieldKey &operator<<(double amount)
    {
        // Beyond what Money counts (a report may hold such a figure), the amount's own shortest
        // digits, marked apart from a count of paise.
        if (std::fabs(amount) >= double(Money::kLargestPaise) / 100.0) {
            *this << (u'~' + QString::number(amount, 'g', QLocale::FloatingPointShortest));
            return *this;
        }
        number(Money::fromRupees(amount).paise());
        return *this;
    }
    FieldKey &operator<<(const DateTime &date)
    {
        const QDateTime &at = date.value();
        number(at.date().toJulianDay());
        number(at.time().msecsSinceStartOfDay());
        number(date.extraMicros());
        number(date.isUtc());
        return *this;
    }

    // No key for a row without an id.
    QString text() const { return m_hasId ? m_key : QString(); }

private:
    void number(qint64 value)
    {
        char digits[24];
        const auto [end, failed] = std::to_chars(digits, digits + sizeof digits, value);
        Q_UNUSED(failed); // 24 characters hold every qint64
        m_key += QLatin1StringView(digits, end - digits);
        m_key += u':';
    }

    bool m_hasId;
    QString m_key;
};

QString cashBankBookFields(const CashBankBookRow &row)
{
    return (FieldKey(row.rowId) << row.sourceType << row.date << row.accountScope << row.bankId << row.bankName
                                << row.accountName << row.transactionType << row.title << row.partyId << row.partyName
                                << row.referenceNo << row.mode << row.narration << row.amountIn << row.amountOut
                                << row.netAmount << row.runningBalance)
        .text();
}

QString bankStatementFields(const BankStatementRow &row)
{
    return (FieldKey(row.rowId) << row.sourceType << row.date << row.entryType << row.mode << row.partyName
                                << row.referenceNo << row.narration << row.branchName << row.debit << row.credit
                                << row.balance)
        .text();
}

QString partyStatementFields(const PartyStatementRow &row)
{
    return (FieldKey(row.id) << row.date << row.rowType << row.voucherNo << row.title << row.subtitle << row.narration
                             << row.debit << row.credit << row.amount << row.balance << row.dueAmount << row.referenceId
                             << row.referenceNo << row.mode << row.bankName)
        .text();
}

QString dayBookFields(const AccountingDayBookItem &row)
{
    return (FieldKey(row.id) << row.sourceType << row.date << row.voucherType << row.voucherLabel << row.voucherNo
                             << row.name << row.narration << row.amount << row.referenceId)
        .text();
}

} // namespace

namespace RecordKeys {

// A book row's entry is the id behind it: a row pushed across a page boundary keeps it, even where
// a row stored above it changed its running balance.
const RowKey<CashBankBookRow> cashBankBook{cashBankBookFields, RowKey<CashBankBookRow>::Names::Copy,
                                           [](const CashBankBookRow &row) { return recordKey(row.rowId); }};
const RowKey<BankStatementRow> bankStatement{bankStatementFields, RowKey<BankStatementRow>::Names::Copy,
                                             [](const BankStatementRow &row) { return recordKey(row.rowId); }};
const RowKey<PartyStatementRow> partyStatement{partyStatementFields, RowKey<PartyStatementRow>::Names::Copy,
                                               [](const PartyStatementRow &row) { return recordKey(row.id); }};
const RowKey<AccountingDayBookItem> dayBook{dayBookFields, RowKey<AccountingDayBookItem>::Names::Copy,
                                            [](const AccountingDayBookItem &row) { return recordKey(row.id); }};

QString ledger(const LedgerParty &row)
{
    return recordKey(row.id);
}

QString due(const DueSummaryItem &row)
{
    return recordKey(row.partyId);
}

QString expenseIncome(const ExpenseIncomeItem &row)
{
    return recordKey(row.id, row.type);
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
