#pragma once

#include "core/models/finance_voucher_data.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

// The shop and the receipt voucher the finance voucher tests print, share and edit.
inline Session financeSession()
{
    Session s;
    s.userId = QStringLiteral("u1");
    s.userName = QStringLiteral("Asha");
    s.companyId = 5;
    s.branchId = 2;
    s.companyName = QStringLiteral("Shree Traders");
    s.branchName = QStringLiteral("Main Branch");
    s.branchPhone = QStringLiteral("9876500000");
    s.role = QStringLiteral("Admin");
    return s;
}

inline DateTime financeDate()
{
    return DateTime(QDateTime(QDate(2026, 3, 17), QTime(10, 15)));
}

// Receipt 123 of 500 in cash from a customer, with a bill, balances and a long narration.
inline FinanceVoucherData financeVoucher()
{
    FinanceVoucherData d;
    d.session = financeSession();
    d.id = 123;
    d.voucherNo = QStringLiteral("RV/2026/000123");
    d.reference = QStringLiteral("PAY-123");
    d.title = QStringLiteral("RECEIPT");
    d.kind = QStringLiteral("receipt");
    d.date = financeDate();
    d.createdAt = financeDate();
    d.partyName = QStringLiteral("Ravi Kumar");
    d.partyId = 14;
    d.partyType = QStringLiteral("customer");
    d.mobile = QStringLiteral("9876543210");
    d.city = QStringLiteral("Pune");
    d.mode = QStringLiteral("Cash");
    d.billNo = QStringLiteral("S-101");
    d.billAmount = 1200;
    d.balanceBefore = 1200.0;
    d.balanceAfter = 700.0;
    d.amount = 500;
    d.outstandingAfter = 700;
    d.narration = QStringLiteral("UPI ref ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ok");
    return d;
}
