#pragma once

#include "core/models/session.h"
#include "core/models/settings_models.h"

#include <QString>
#include <functional>

// Where the home screen leads: every place is reached through one of these, which the "/home"
// route builder fills (each pushes a location onto the router, or calls the root state). The
// texts handed over are fixed words that go into the location unchanged.
struct HomeCallbacks
{
    std::function<void()> onNewSale; // "/pos"
    std::function<void()> onNewPurchase; // "/pos?voucherType=purchase"
    std::function<void()> onSaleReturn; // "/pos?returnMode=1"
    std::function<void()> onPurchaseReturn; // "/pos?voucherType=purchasereturn"
    std::function<void()> onLogout; // the root state's sign-out
    std::function<void(qint64 saleId)> onOpenSale; // "/sale/<id>"
    std::function<void()> onSaleReport; // "/sale-report"
    std::function<void()> onPurchaseReport; // "/purchase-report"
    std::function<void()> onStockSummary; // "/stock-summary"
    std::function<void()> onProductList; // "/stock-items"
    std::function<void()> onBillProfitLoss; // "/profit-loss/bill"
    std::function<void()> onItemProfitLoss; // "/profit-loss/item"
    std::function<void(const QString &mode)>
        onFinance; // "report": "/finance/report", else "/finance/entry?mode=<mode>"
    std::function<void()> onFinanceHub; // "/finance"
    std::function<void()> onDailyClosing; // "/daily-closing"
    std::function<void()> onCashBank; // "/cash-bank"
    std::function<void(const QString &entry)> onCashBankEntry; // "/cash-bank?entry=<entry>"
    std::function<void()> onBankStatement; // "/bank-statement"
    std::function<void()> onExpenseIncome; // "/expense-income"
    std::function<void(const QString &tab)> onAccountingReports; // "/accounting-reports?tab=<tab>"
    std::function<void()> onGstReport; // "/gst-report"
    std::function<void(const QString &type)> onLedgers; // "/ledgers?type=<type>"
    std::function<void(const QString &type)> onDues; // "/dues?type=<type>"
    std::function<void()> onResetRequests; // "/reset-requests"
    std::function<void(const SessionBranchAccess &branch)> onSwitchBranch;
    std::function<void(const BranchSettings &settings)> onBranchSettingsSaved;
};

// A tap action made from a callback and its fixed argument. An unset callback does nothing, so
// a partly filled set (a test, a screen under construction) never throws.
namespace homeaction {

inline std::function<void()> call(const std::function<void()> &f)
{
    return [f] {
        if (f)
            f();
    };
}

template<typename Arg>
std::function<void()> call(const std::function<void(const Arg &)> &f, const Arg &arg)
{
    return [f, arg] {
        if (f)
            f(arg);
    };
}

inline std::function<void()> call(const std::function<void(const QString &)> &f, const char *arg)
{
    return call<QString>(f, QString::fromLatin1(arg));
}

} // namespace homeaction
