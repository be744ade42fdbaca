#pragma once

#include "core/models/cash_bank_models.h"
#include "core/models/date_time.h"
#include "core/models/ledger_models.h"
#include "core/models/payment_models.h"
#include "core/models/session.h"

#include <QString>
#include <optional>

// One stored money voucher (receipt, collection, payment, refund, due adjustment or cash/bank
// movement) as it is shown, printed and shared. Made once by a producer and never changed; an
// edit makes a changed copy. Texts are never absent: a text the source lacks is "".
struct FinanceVoucherData
{
    Session session; // prints read the shop texts from it; edit and delete send its ids
    qint64 id = 0;
    QString voucherNo;
    QString reference;
    QString title; // the kind in upper case: "RECEIPT", "PAYMENT", "REFUND" ...
    // The kind an edit sends back ("receipt", "payment", "refund"), set by the producer from its
    // source's own type; never read back from the title, which is only shown.
    QString kind;
    DateTime date;
    DateTime createdAt; // its time of day is printed as the voucher's time
    QString partyName;
    std::optional<qint64> partyId;
    QString partyType; // "customer", "creditor"
    QString mobile;
    QString address;
    QString city;
    QString mode; // "Cash", "Online", "Bank", "UPI", "Adjust" or the source's own text
    std::optional<qint64> bankId;
    QString accountName;
    QString billNo;
    // The amount of the bill the voucher settles, where the producer knows it apart from the
    // voucher (the entry's picked bill). Absent, the views show the voucher's own amount, so that
    // an edit of the amount moves it too.
    std::optional<double> billAmount;
    // The balance around the voucher and the party's outstanding due after it, each only when the
    // producer read it from the books (an account's running balance, a statement row, the
    // balances the entry was shown). Where absent, every view leaves out its line rather than
    // printing a figure that is not the account's.
    std::optional<double> balanceBefore;
    std::optional<double> balanceAfter;
    double amount = 0;
    std::optional<double> outstandingAfter;
    QString narration;

    // "RECEIPT VOUCHER"
    QString heading() const { return title + QStringLiteral(" VOUCHER"); }
    // "Bill Amount" as every view shows it.
    double shownBillAmount() const { return billAmount.value_or(amount); }
};

// The printed number of a voucher: prefix, the year of the voucher date, the id padded with "0"
// to six digits (a longer id is written whole): ("RV", 123, 17 Mar 2026) -> "RV/2026/000123".
QString financeVoucherNumber(const QString &prefix, qint64 id, const DateTime &date);

// The voucher's time of day as prints show it: "10:15 AM".
QString financeVoucherTime(const DateTime &value);

// A voucher of the payment report (also the finance hub's recent list).
FinanceVoucherData financeVoucherDataFromPaymentReportItem(const Session &session, const PaymentReportItem &item);
// A movement of the cash and bank book's account ledger.
FinanceVoucherData financeVoucherDataFromCashBankRow(const Session &session, const CashBankBookRow &row);
// A payment row of a party's statement, with the statement's party.
FinanceVoucherData financeVoucherDataFromStatementRow(const Session &session, const PartyStatementRow &row,
                                                      qint64 partyId, const QString &partyName,
                                                      const QString &partyType);
