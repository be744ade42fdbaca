/*
 * Helpers for home screen tests. RecordingHomeCallbacks builds a HomeCallbacks whose callbacks
 * each append a route-like text to a shared log. homeTestSession builds a signed-in Session with
 * two branches. A test hands callbacks() to the screen, taps something, then reads pushed() or
 * last() to see where the tap led.
 */
#pragma once

#include "features/home/home_callbacks.h"

#include <QStringList>
#include <memory>

// Home screen callbacks that record the location each would push, as the "/home" route builder
// makes them, so a test asserts on where a tap leads. Root operations are recorded by name.
struct RecordingHomeCallbacks
{
    // Held through shared_ptr so the lambdas from callbacks() keep appending to this same list
    // after the struct is copied or callbacks() is called again. clear() empties the list for all
    // of them.
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();

    QStringList pushed() const { return *log; }
    // Returns an empty QString when nothing was recorded, so a test can check that a tap led
    // nowhere.
    QString last() const { return log->isEmpty() ? QString() : log->last(); }
    void clear() { log->clear(); }

    HomeCallbacks callbacks() const
    {
        // The lambdas capture this pointer copy rather than this, so they stay usable after the
        // struct itself is gone.
        auto l = log;
        // to makes a no-argument callback that records a fixed location. with makes one that
        // appends its text argument to a prefix, so onLedgers("customer") records
        // "/ledgers?type=customer".
        const auto to = [l](const QString &location) { return [l, location] { l->append(location); }; };
        const auto with = [l](const QString &prefix) {
            return [l, prefix](const QString &arg) { l->append(prefix + arg); };
        };
        HomeCallbacks cb;
        cb.onNewSale = to(QStringLiteral("/pos"));
        cb.onNewPurchase = to(QStringLiteral("/pos?voucherType=purchase"));
        cb.onSaleReturn = to(QStringLiteral("/pos?returnMode=1"));
        cb.onPurchaseReturn = to(QStringLiteral("/pos?voucherType=purchasereturn"));
        cb.onLogout = to(QStringLiteral("logout"));
        cb.onOpenSale = [l](qint64 id) { l->append(QStringLiteral("/sale/%1").arg(id)); };
        cb.onSaleReport = to(QStringLiteral("/sale-report"));
        cb.onPurchaseReport = to(QStringLiteral("/purchase-report"));
        cb.onStockSummary = to(QStringLiteral("/stock-summary"));
        cb.onProductList = to(QStringLiteral("/stock-items"));
        cb.onBillProfitLoss = to(QStringLiteral("/profit-loss/bill"));
        cb.onItemProfitLoss = to(QStringLiteral("/profit-loss/item"));
        cb.onFinanceHub = [l] { l->append(QStringLiteral("/finance")); };
        cb.onDailyClosing = to(QStringLiteral("/daily-closing"));
        // The mode "report" records the report page, and any other mode becomes an entry query, so
        // "receipt" records "/finance/entry?mode=receipt".
        cb.onFinance = [l](const QString &mode) {
            l->append(mode == QLatin1String("report") ? QStringLiteral("/finance/report")
                                                      : QStringLiteral("/finance/entry?mode=") + mode);
        };
        cb.onCashBank = to(QStringLiteral("/cash-bank"));
        cb.onCashBankEntry = with(QStringLiteral("/cash-bank?entry="));
        cb.onBankStatement = to(QStringLiteral("/bank-statement"));
        cb.onExpenseIncome = to(QStringLiteral("/expense-income"));
        cb.onAccountingReports = with(QStringLiteral("/accounting-reports?tab="));
        cb.onGstReport = to(QStringLiteral("/gst-report"));
        cb.onLedgers = with(QStringLiteral("/ledgers?type="));
        cb.onDues = with(QStringLiteral("/dues?type="));
        cb.onResetRequests = to(QStringLiteral("/reset-requests"));
        // Branch switches and saved settings are recorded by id only, so switching to branch 2
        // records "switch:2".
        cb.onSwitchBranch = [l](const SessionBranchAccess &b) {
            l->append(QStringLiteral("switch:%1").arg(b.branchId));
        };
        cb.onBranchSettingsSaved = [l](const BranchSettings &s) {
            l->append(QStringLiteral("branchSettings:%1").arg(s.id));
        };
        return cb;
    }
};

// A signed-in session of company 3, branch 1, user "17" with the given permission keys
// (none: the role decides).
inline Session homeTestSession(const QStringList &permissions = {}, const QString &role = QStringLiteral("User"))
{
    // Only branch 1 is marked current, matching branchId. The second branch has no phone.
    Session s;
    s.userId = QStringLiteral("17");
    s.userName = QStringLiteral("ravi");
    s.email = QStringLiteral("ravi@shop.example");
    s.companyId = 3;
    s.companyName = QStringLiteral("Sharma Traders");
    s.branchId = 1;
    s.branchName = QStringLiteral("Main");
    s.role = role;
    s.permissions = permissions;
    s.accessToken = QStringLiteral("token");
    SessionBranchAccess main;
    main.branchId = 1;
    main.branchName = QStringLiteral("Main");
    main.branchPhone = QStringLiteral("98450 00001");
    main.isCurrent = true;
    SessionBranchAccess north;
    north.branchId = 2;
    north.branchName = QStringLiteral("North");
    s.branches = {main, north};
    return s;
}
