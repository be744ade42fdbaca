/*
 * Builds the FinanceVoucherData that views show and print from three sources: a payment-report
 * item, a row of an account's cash/bank book and a payment row of a party's statement. Each
 * producer picks a number prefix from the source's type, numbers the voucher with
 * financeVoucherNumber unless the source brings its own number, and uses "PAY-<id>" where the
 * source has no reference. Only the book and statement rows carry a running balance, so only they
 * fill the balances; only the statement fills the outstanding due.
 */
#include "core/models/finance_voucher_data.h"

#include <QDate>
#include <QLocale>
#include <cmath>

namespace {

// A zero of either sign gives 0.
double absolute(double v)
{
    // -0.0 is not below zero but equals zero, so it comes back as +0.0 and never shows as "-0";
    // -12.5 gives 12.5.
    return v < 0 ? -v : (v == 0 ? 0.0 : v);
}

QString payReference(qint64 id)
{
    return QStringLiteral("PAY-") + QString::number(id);
}

// The kind of a payment write for a source's own type text ("Payment", "Refund", "Receipt" ...).
QString paymentKindOf(const QString &typeText)
{
    // Lower-cased substring tests in this order: "Bank Payment" gives "payment", "Refund Out"
    // gives "refund", and anything else, "" included, gives "receipt"; a text holding both words
    // counts as a payment.
    const QString t = typeText.toLower();
    if (t.contains(u"payment"))
        return QStringLiteral("payment");
    if (t.contains(u"refund"))
        return QStringLiteral("refund");
    return QStringLiteral("receipt");
}

} // namespace

QString financeVoucherNumber(const QString &prefix, qint64 id, const DateTime &date)
{
    // The year of the voucher itself, so numbers of different years never read alike.
    const int year = date.isValid() ? date.date().year() : QDate::currentDate().year();
    return prefix + u'/' + QString::number(year) + u'/' + QString::number(id).rightJustified(6, u'0');
}

QString financeVoucherTime(const DateTime &value)
{
    // A fixed English locale keeps the AM/PM markers the same on every system; static, it is built
    // once. 14:07 prints as "02:07 PM".
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(value.value().time(), QStringLiteral("hh:mm AP"));
}

FinanceVoucherData financeVoucherDataFromPaymentReportItem(const Session &session, const PaymentReportItem &item)
{
    // PV for a payment, RFV for a refund and RV for anything else, by the item's own kind tests.
    const QString prefix = item.isPayment() ? QStringLiteral("PV")
        : item.isRefund()                   ? QStringLiteral("RFV")
                                            : QStringLiteral("RV");
    FinanceVoucherData d;
    d.session = session;
    d.id = item.id;
    d.voucherNo = financeVoucherNumber(prefix, item.id, item.date);
    d.reference = payReference(item.id);
    d.title = item.kindLabel().toUpper();
    d.kind = item.isRefund() ? QStringLiteral("refund")
        : item.isPayment()   ? QStringLiteral("payment")
                             : QStringLiteral("receipt");
    d.date = item.date;
    d.createdAt = item.createdAt;
    d.partyName = item.partyName;
    d.partyId = item.partyId;
    d.partyType = item.partyType;
    d.mode = item.mode;
    d.bankId = item.bankId;
    d.accountName = item.bankName;
    d.billNo = item.referenceNo;
    // The report carries no balance of the party or the account: the voucher shows none.
    d.amount = item.amount;
    d.narration = item.narration;
    return d;
}

FinanceVoucherData financeVoucherDataFromCashBankRow(const Session &session, const CashBankBookRow &row)
{
    const QString kind = row.transactionType.trimmed();
    const QString lower = kind.toLower();
    // The first positive of money in and money out, else the size of the net: in 0 and out 500
    // gives 500; both 0 and net -75 gives 75.
    const double amount = row.amountIn > 0 ? row.amountIn : row.amountOut > 0 ? row.amountOut : absolute(row.netAmount);
    // An exact match after trimming and lower-casing, so "Bank Payment" gets the prefix FV and the
    // party type "customer", while paymentKindOf still files its kind as "payment".
    const bool payment = lower == u"payment";
    const QString prefix = payment ? QStringLiteral("PV")
        : lower == u"receipt"      ? QStringLiteral("RV")
                                   : QStringLiteral("FV");
    FinanceVoucherData d;
    d.session = session;
    d.id = row.rowId;
    d.voucherNo = financeVoucherNumber(prefix, row.rowId, row.date);
    d.reference = row.referenceNo.isEmpty() ? payReference(row.rowId) : row.referenceNo;
    d.title = kind.isEmpty() ? QStringLiteral("VOUCHER") : kind.toUpper();
    d.kind = paymentKindOf(kind);
    d.date = row.date;
    // The book row has no separate creation time, so the printed time of day is that of the row's
    // date.
    d.createdAt = row.date;
    // The row's title stands in for a missing party name.
    d.partyName = row.partyName.isEmpty() ? row.title : row.partyName;
    d.partyId = row.partyId;
    d.partyType = payment ? QStringLiteral("creditor") : QStringLiteral("customer");
    d.mode = row.mode;
    d.bankId = row.bankId;
    d.accountName = row.bankName.isEmpty() ? row.accountName : row.bankName;
    d.billNo = row.referenceNo;
    // The balance before is undone from the running balance: running 1500 after a net of 500 gives
    // 1000 before.
    d.balanceBefore = row.runningBalance - row.netAmount;
    d.balanceAfter = row.runningBalance;
    d.amount = amount;
    // The account's book says nothing of the party's due.
    d.narration = row.narration;
    return d;
}

FinanceVoucherData financeVoucherDataFromStatementRow(const Session &session, const PartyStatementRow &row,
                                                      qint64 partyId, const QString &partyName,
                                                      const QString &partyType)
{
    // The size of the row's amount, else its debit when positive, else the size of its credit:
    // amount 0, debit 0, credit -200 gives 200.
    const double amount = row.amount != 0 ? absolute(row.amount) : row.debit > 0 ? row.debit : absolute(row.credit);
    QString kindTitle = row.title;
    if (kindTitle.isEmpty())
        kindTitle = row.rowType == u"payment" ? QStringLiteral("Payment") : QStringLiteral("Receipt");
    const bool payment = kindTitle.toLower().contains(u"payment");
    // A row without an id of its own (below 1) is numbered and referenced by its referenceId.
    const qint64 id = row.id >= 1 ? row.id : row.referenceId;
    FinanceVoucherData d;
    d.session = session;
    d.id = id;
    // A number the statement already carries is kept as it is; only a row without one is numbered
    // here.
    d.voucherNo = row.voucherNo.isEmpty()
        ? financeVoucherNumber(payment ? QStringLiteral("PV") : QStringLiteral("RV"), id, row.date)
        : row.voucherNo;
    d.reference = row.referenceNo.isEmpty() ? payReference(id) : row.referenceNo;
    d.title = kindTitle.toUpper();
    d.kind = paymentKindOf(kindTitle);
    d.date = row.date;
    d.createdAt = row.date;
    d.partyName = partyName;
    d.partyId = partyId;
    d.partyType = partyType;
    d.mode = row.mode;
    d.accountName = row.bankName;
    d.billNo = row.referenceNo;
    // Uses the signed amount, not the absolute one above: a balance of 800 after an amount of -200
    // gives 1000 before.
    d.balanceBefore = row.balance - row.amount;
    d.balanceAfter = row.balance;
    d.amount = amount;
    // The statement row's due after the payment; the account is not known here, so bankId stays
    // absent.
    d.outstandingAfter = row.dueAmount;
    d.narration = row.narration;
    return d;
}
