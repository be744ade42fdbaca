/*
 * Maps each location path to a builder that makes a new screen widget, and hands screens their
 * navigation and root-state callbacks through AppRouteContext. A context holds guarded pointers to
 * the root state and the router, and every builder and callback captures a copy of it. Each call
 * therefore checks at that moment whether the state or router still exists; when one is gone,
 * navigation does nothing and queries return empty values. Root operations run as detached
 * coroutine tasks through run, and their failures surface as error snack bars. registerAppRoutes
 * sets the redirect guard and fallback first, installs the shared screen factories, and then adds
 * the routes.
 */
#include "app/app_routes.h"

#include "app/app_screens.h"
#include "core/base/app_error.h"
#include "features/accounting/accounting_reports_screen.h"
#include "features/auth/change_password_screen.h"
#include "features/finance/bank_statement_screen.h"
#include "features/finance/cash_bank_book_screen.h"
#include "features/finance/daily_closing_screen.h"
#include "features/finance/expense_income_screen.h"
#include "features/auth/login_screen.h"
#include "features/finance/finance_entry_screen.h"
#include "features/finance/finance_report_screen.h"
#include "features/finance/finance_screen.h"
#include "features/gst_report/gst_report_screen.h"
#include "features/password_reset/reset_request_list_screen.h"
#include "features/ledger/due_screen.h"
#include "features/ledger/ledger_screen.h"
#include "features/pos/pos_screen.h"
#include "features/profit_loss/profit_loss_report_screen.h"
#include "features/sale_detail/sale_detail_screen.h"
#include "features/sale_report/sale_report_screen.h"
#include "features/splash/splash_screen.h"
#include "features/stock/stock_item_details_screen.h"
#include "features/stock/stock_summary_screen.h"
#include "features/stock_item/stock_item_screen.h"
#include "shared/widgets/snack_bar.h"

namespace {

// Awaits the task and swallows any exception from it. When the router still exists, the error text
// is shown in a red snack bar, so a failed root operation never escapes a detached task.
QCoro::Task<> reportFailure(QCoro::Task<> task, QPointer<Router> anchor)
{
    try {
        co_await std::move(task);
    } catch (...) {
        if (anchor)
            SnackBar::show(anchor, errorText(std::current_exception()), SnackBar::Error);
    }
}

// The callbacks that screens await run as coroutines of their own, with their values copied in:
// a coroutine lambda would read its captures from a closure that the screen may drop meanwhile.
QCoro::Task<> storeSignedIn(QPointer<BrookQValeAppState> state, Session session, QString address)
{
    // The state may already be gone when the sign-in screen reports success.
    if (!state)
        co_return;
    // saveSession may suspend on the secret store, so the state pointer is checked again
    // afterwards before it is used.
    co_await state->saveSession(std::move(session), std::move(address));
    // The sign-in screen is gone by now; the notice goes to the window that shows the next page.
    if (state && state->isSessionInMemoryOnly() && state->router())
        SnackBar::show(state->router(), BrookQValeAppState::inMemoryOnlyNotice(), SnackBar::Normal, 8000);
}

// The context is taken by value, so it stays valid after the screen that asked for the change is
// dropped.
QCoro::Task<> finishPasswordChange(QPointer<BrookQValeAppState> state, AppRouteContext context)
{
    if (!state)
        co_return;
    // This clears isDefaultPassword first; only after that would the guard stop sending /home back
    // to /change-password.
    co_await state->updateSessionDefaultPwd();
    context.go(QStringLiteral("/home"));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// AppRouteContext

PosApi AppRouteContext::api() const
{
    // With no state, the client gets an empty address.
    return PosApi(m_state ? m_state->baseUrl() : QString());
}

Session AppRouteContext::session() const
{
    // A default Session stands in when the state is gone or nobody is signed in.
    return m_state && m_state->session() ? *m_state->session() : Session();
}

Platform AppRouteContext::platform() const
{
    return m_state ? m_state->platform() : Platform();
}

void AppRouteContext::push(const QString &location) const
{
    if (m_router)
        m_router->push(location);
}

void AppRouteContext::go(const QString &location) const
{
    if (m_router)
        m_router->go(location);
}

std::function<void()> AppRouteContext::pushing(const QString &location) const
{
    // The callback holds its own copy of the context. If it is called after the router is deleted,
    // push does nothing.
    return [self = *this, location] { self.push(location); };
}

std::function<void(const QString &)> AppRouteContext::pushingWith(const QString &prefix) const
{
    return [self = *this, prefix](const QString &arg) { self.push(prefix + arg); };
}

void AppRouteContext::run(QCoro::Task<> task) const
{
    // The returned task is not awaited, so the caller goes on at once while the operation runs.
    reportFailure(std::move(task), m_router);
}

std::function<void()> AppRouteContext::logout() const
{
    // The state is checked when the callback is called, not when it is made. Any failure the
    // logout rethrows after signing out reaches the snack bar through run.
    return [self = *this] {
        if (self.m_state)
            self.run(self.m_state->logout());
    };
}

std::function<void(const SessionBranchAccess &)> AppRouteContext::switchBranch() const
{
    return [self = *this](const SessionBranchAccess &branch) {
        if (self.m_state)
            self.run(self.m_state->switchBranch(branch));
    };
}

std::function<void(const BranchSettings &)> AppRouteContext::applyBranchSettings() const
{
    return [self = *this](const BranchSettings &settings) {
        if (self.m_state)
            self.run(self.m_state->applyBranchSettings(settings));
    };
}

OpenSale AppRouteContext::openSale() const
{
    return [self = *this](qint64 saleId) { self.push(navigation::saleLocation(saleId)); };
}

OpenGstReport AppRouteContext::openGstReport(const QString &defaultTab) const
{
    return [self = *this, defaultTab](const GstReportRequest &request) {
        self.push(navigation::gstReportLocation(request, defaultTab));
    };
}

FinanceHomeCallbacks AppRouteContext::financeCallbacks() const
{
    FinanceHomeCallbacks c;
    // The mode is appended as given, for example "payment" gives "/finance/entry?mode=payment".
    c.openEntry = pushingWith(QStringLiteral("/finance/entry?mode="));
    c.openPaymentReport = pushing(QStringLiteral("/finance/report"));
    c.openCashBank = pushing(QStringLiteral("/cash-bank"));
    c.openBankStatement = pushing(QStringLiteral("/bank-statement"));
    c.openExpenseIncome = pushing(QStringLiteral("/expense-income"));
    c.openDailyClosing = pushing(QStringLiteral("/daily-closing"));
    c.openAccountingReports = pushingWith(QStringLiteral("/accounting-reports?tab="));
    c.openGstReport = pushing(QStringLiteral("/gst-report"));
    return c;
}

AccountingReportsCallbacks AppRouteContext::accountingCallbacks() const
{
    AccountingReportsCallbacks c;
    c.openSale = openSale();
    c.openDues = pushingWith(QStringLiteral("/dues?type="));
    c.openCashBank = pushing(QStringLiteral("/cash-bank"));
    // Only the exact text "purchase" opens the purchase report; any other kind, including an empty
    // one, opens the sale report.
    c.openSaleReport = [self = *this](const QString &kind) {
        self.push(kind == u"purchase" ? QStringLiteral("/purchase-report") : QStringLiteral("/sale-report"));
    };
    c.openGstReport = pushing(QStringLiteral("/gst-report"));
    return c;
}

HomeCallbacks AppRouteContext::homeCallbacks() const
{
    HomeCallbacks c;
    c.onNewSale = pushing(QStringLiteral("/pos"));
    c.onNewPurchase = pushing(QStringLiteral("/pos?voucherType=purchase"));
    c.onSaleReturn = pushing(QStringLiteral("/pos?returnMode=1"));
    c.onPurchaseReturn = pushing(QStringLiteral("/pos?voucherType=purchasereturn"));
    c.onLogout = logout();
    c.onOpenSale = openSale();
    c.onSaleReport = pushing(QStringLiteral("/sale-report"));
    c.onPurchaseReport = pushing(QStringLiteral("/purchase-report"));
    c.onStockSummary = pushing(QStringLiteral("/stock-summary"));
    c.onProductList = pushing(QStringLiteral("/stock-items"));
    c.onBillProfitLoss = pushing(QStringLiteral("/profit-loss/bill"));
    c.onItemProfitLoss = pushing(QStringLiteral("/profit-loss/item"));
    // "report" opens the payment report, and any other mode opens an entry, for example "receipt"
    // gives "/finance/entry?mode=receipt".
    c.onFinance = [self = *this](const QString &mode) {
        self.push(mode == u"report" ? QStringLiteral("/finance/report")
                                    : QStringLiteral("/finance/entry?mode=") + mode);
    };
    c.onFinanceHub = pushing(QStringLiteral("/finance"));
    c.onDailyClosing = pushing(QStringLiteral("/daily-closing"));
    c.onCashBank = pushing(QStringLiteral("/cash-bank"));
    c.onCashBankEntry = pushingWith(QStringLiteral("/cash-bank?entry="));
    c.onBankStatement = pushing(QStringLiteral("/bank-statement"));
    c.onExpenseIncome = pushing(QStringLiteral("/expense-income"));
    c.onAccountingReports = pushingWith(QStringLiteral("/accounting-reports?tab="));
    c.onGstReport = pushing(QStringLiteral("/gst-report"));
    c.onLedgers = pushingWith(QStringLiteral("/ledgers?type="));
    c.onDues = pushingWith(QStringLiteral("/dues?type="));
    c.onResetRequests = pushing(QStringLiteral("/reset-requests"));
    c.onSwitchBranch = switchBranch();
    c.onBranchSettingsSaved = applyBranchSettings();
    return c;
}

std::function<void()> AppRouteContext::posBack(const routeargs::PosArgs &args) const
{
    // A billing screen opened to edit or return a stored voucher was pushed over another page.
    // Back pops to that page; otherwise it goes to /home.
    const bool openedVoucher = args.editSaleId || args.returnSaleId;
    return [self = *this, openedVoucher] {
        if (!openedVoucher)
            self.go(QStringLiteral("/home"));
        else if (self.m_router)
            self.m_router->pop();
    };
}

// ---------------------------------------------------------------------------------------------
// The route table

void registerAppRoutes(Router &router, BrookQValeAppState &state)
{
    // Every route builder below captures this context by value, so none of them holds a raw
    // pointer to the state or router.
    const AppRouteContext ctx(&state, &router);
    // The guard captures a guarded pointer; once the state is deleted, every location passes
    // without a redirect.
    router.setRedirect([s = QPointer<BrookQValeAppState>(&state)](const RouteLocation &location) {
        return s ? s->redirect(location) : std::nullopt;
    });
    router.setRedirectLimit(5);
    router.setFallbackLocation(QStringLiteral("/home"));

    // Screens built below open other areas' pages through ScreenFactories, so the factories are
    // installed before any route is added.
    installAppScreens();

    // 1
    router.addRoute(QStringLiteral("/splash"), [](const RouteMatch &) -> QWidget * { return new SplashScreen; });
    // 2
    router.addRoute(QStringLiteral("/login"), [ctx](const RouteMatch &) -> QWidget * {
        QPointer<BrookQValeAppState> s = ctx.state();
        // The callback copies the session and address into storeSignedIn rather than running a
        // coroutine lambda that reads its captures.
        LoginScreen::OnLoggedIn onLoggedIn = [s](Session session, QString address) {
            return storeSignedIn(s, std::move(session), std::move(address));
        };
        // Without a state the login screen starts with an empty server address.
        return new LoginScreen(s ? s->baseUrl() : QString(), onLoggedIn, ctx.platform().urlLauncher);
    });
    // 3
    router.addRoute(QStringLiteral("/home"),
                    [ctx](const RouteMatch &) -> QWidget * { return buildHomePage(ctx, ctx.homeCallbacks()); });
    // 4
    router.addRoute(QStringLiteral("/change-password"), [ctx](const RouteMatch &) -> QWidget * {
        QPointer<BrookQValeAppState> s = ctx.state();
        // Only onChanged clears the default-password flag; onSkip just navigates.
        auto onChanged = [s, ctx] { return finishPasswordChange(s, ctx); };
        auto onSkip = [ctx] { ctx.go(QStringLiteral("/home")); };
        return new ChangePasswordScreen(ctx.api(), ctx.session(), onChanged, onSkip);
    });
    // 5
    router.addRoute(QStringLiteral("/reset-requests"), [ctx](const RouteMatch &) -> QWidget * {
        return new ResetRequestListScreen(ctx.api(), ctx.session(), ctx.platform().urlLauncher);
    });
    // 6
    router.addRoute(QStringLiteral("/sale/:id"), [ctx](const RouteMatch &m) -> QWidget * {
        // The id comes from the ":id" segment, and a GST report opened from this bill starts on
        // the "invoices" tab.
        auto *screen = new SaleDetailScreen(ctx.api(), ctx.session(), routeargs::id(m), ctx.applyBranchSettings(),
                                            ctx.openGstReport(QStringLiteral("invoices")), ctx.platform());
        // A branch saved while the bill is open heads its next reprint, share and preview.
        screen->state()->setCurrentSession([ctx]() -> std::optional<Session> { return ctx.session(); });
        return screen;
    });
    // 7
    router.addRoute(QStringLiteral("/pos"), [ctx](const RouteMatch &m) -> QWidget * {
        const routeargs::PosArgs args = routeargs::pos(m);
        const Platform platform = ctx.platform();
        // This reads the context on each call, so a session changed while billing, such as after a
        // branch switch, reaches the screen.
        auto currentSession = [ctx]() -> std::optional<Session> { return ctx.session(); };
        return new PosScreen(ctx.api(), ctx.session(), ctx.logout(), ctx.posBack(args), args, ctx.applyBranchSettings(),
                             PosScreenServices{platform, platform.bluetoothPrinter, currentSession});
    });
    // 8, 9
    auto saleReport = [ctx](const QString &title, const QString &voucherType) {
        // Each call yields a separate builder bound to one title and voucher type; both reports
        // open GST on the "summary" tab.
        return [ctx, title, voucherType](const RouteMatch &) -> QWidget * {
            return new SaleReportScreen(ctx.api(), ctx.session(), ctx.platform(), title, voucherType, ctx.openSale(),
                                        ctx.openGstReport(QStringLiteral("summary")));
        };
    };
    // The title is translated once, here, in the language active when the routes are registered.
    router.addRoute(QStringLiteral("/sale-report"), saleReport(QObject::tr("Sale Report"), QStringLiteral("all")));
    router.addRoute(QStringLiteral("/purchase-report"),
                    saleReport(QObject::tr("Purchase Report"), QStringLiteral("purchase")));
    // 10, 11
    router.addRoute(QStringLiteral("/profit-loss/bill"), [ctx](const RouteMatch &) -> QWidget * {
        return new ProfitLossReportScreen(ctx.api(), ctx.session(), ProfitLossReportMode::bill, ctx.platform());
    });
    router.addRoute(QStringLiteral("/profit-loss/item"), [ctx](const RouteMatch &) -> QWidget * {
        return new ProfitLossReportScreen(ctx.api(), ctx.session(), ProfitLossReportMode::item, ctx.platform());
    });
    // 12, 13, 14
    router.addRoute(QStringLiteral("/stock-summary"), [ctx](const RouteMatch &) -> QWidget * {
        return new StockSummaryScreen(ctx.api(), ctx.session(), ctx.platform());
    });
    router.addRoute(QStringLiteral("/stock-items"), [ctx](const RouteMatch &) -> QWidget * {
        return new StockItemScreen(ctx.api(), ctx.session(), ctx.platform().urlLauncher);
    });
    router.addRoute(QStringLiteral("/stock-summary/item/:id"), [ctx](const RouteMatch &m) -> QWidget * {
        // The item id comes from the ":id" segment; the closing date comes from what
        // routeargs::stockItem reads from the location.
        const routeargs::StockItemArgs args = routeargs::stockItem(m);
        return new StockItemDetailsScreen(ctx.api(), ctx.session(), args.itemId, args.closingDate, ctx.platform());
    });
    // 15
    router.addRoute(QStringLiteral("/finance"), [ctx](const RouteMatch &) -> QWidget * {
        return new FinanceHomeScreen(ctx.api(), ctx.session(), ctx.financeCallbacks(), ctx.platform());
    });
    // 16 - 19
    router.addRoute(QStringLiteral("/cash-bank"), [ctx](const RouteMatch &m) -> QWidget * {
        // The entry value is read from "?entry=", which onCashBankEntry appends unencoded.
        return new CashBankBookScreen(ctx.api(), ctx.session(), routeargs::cashBankEntry(m), ctx.platform());
    });
    router.addRoute(QStringLiteral("/bank-statement"), [ctx](const RouteMatch &) -> QWidget * {
        return new BankStatementScreen(ctx.api(), ctx.session(), ctx.platform());
    });
    router.addRoute(QStringLiteral("/expense-income"), [ctx](const RouteMatch &) -> QWidget * {
        return new ExpenseIncomeScreen(ctx.api(), ctx.session(), ctx.platform());
    });
    router.addRoute(QStringLiteral("/daily-closing"), [ctx](const RouteMatch &) -> QWidget * {
        return new DailyClosingScreen(ctx.api(), ctx.session(), ctx.platform());
    });
    // 20
    router.addRoute(QStringLiteral("/accounting-reports"), [ctx](const RouteMatch &m) -> QWidget * {
        // The tab comes from "?tab=", as appended by the accounting and finance callbacks.
        return new AccountingReportsScreen(ctx.api(), ctx.session(), routeargs::accountingTab(m),
                                           ctx.accountingCallbacks(), ctx.platform());
    });
    // 21
    router.addRoute(QStringLiteral("/gst-report"), [ctx](const RouteMatch &m) -> QWidget * {
        // The report request is read from the location that openGstReport built, defaulting to the
        // caller's tab.
        return new GstReportScreen(ctx.api(), ctx.session(), ctx.openSale(), routeargs::gstReport(m), ctx.platform());
    });
    // 22, 23
    router.addRoute(QStringLiteral("/finance/entry"), [ctx](const RouteMatch &m) -> QWidget * {
        return new FinanceEntryScreen(ctx.api(), ctx.session(), routeargs::financeEntryMode(m), ctx.platform());
    });
    router.addRoute(QStringLiteral("/finance/report"), [ctx](const RouteMatch &) -> QWidget * {
        return new FinanceReportScreen(ctx.api(), ctx.session(), ctx.platform());
    });
    // 24, 25
    router.addRoute(QStringLiteral("/ledgers"), [ctx](const RouteMatch &m) -> QWidget * {
        // The party type comes from "?type="; the redirect guard already sends non-admins away
        // from creditor and reference ledgers.
        return new LedgerScreen(ctx.api(), ctx.session(), ctx.platform(), routeargs::partyType(m));
    });
    router.addRoute(QStringLiteral("/dues"), [ctx](const RouteMatch &m) -> QWidget * {
        // For dues, the guard treats only a creditor type as admin-only.
        return new DueScreen(ctx.api(), ctx.session(), ctx.platform(), routeargs::partyType(m));
    });
}
