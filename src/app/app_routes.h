#pragma once

#include "app/app_state.h"
#include "nav/route_args.h"
#include "nav/router.h"
#include "core/api/pos_api.h"
#include "features/home/home_callbacks.h"

#include <QPointer>
#include <functional>

// What every route builder has at hand: the root state (session, server address, platform) and
// the router. Builders make a new PosApi for each screen and hand out callbacks made here; each
// navigation callback pushes a location unless it says otherwise.
class AppRouteContext
{
public:
    AppRouteContext(BrookQValeAppState *state, Router *router)
        : m_state(state),
          m_router(router)
    {}

    BrookQValeAppState *state() const { return m_state; }
    Router *router() const { return m_router; }

    // A new client for one screen, made from the root state's server address.
    PosApi api() const;
    // The current session; the guard lets no builder but splash and sign-in run without one.
    Session session() const;
    Platform platform() const;

    void push(const QString &location) const;
    void go(const QString &location) const;
    std::function<void()> pushing(const QString &location) const;
    // Pushes prefix followed by the argument, unencoded ("/dues?type=" + "Creditor").
    std::function<void(const QString &)> pushingWith(const QString &prefix) const;

    // Root operations as callbacks; a failure shows its text in a red snack bar.
    std::function<void()> logout() const;
    std::function<void(const SessionBranchAccess &)> switchBranch() const;
    std::function<void(const BranchSettings &)> applyBranchSettings() const;

    OpenSale openSale() const;
    OpenGstReport openGstReport(const QString &defaultTab) const;
    FinanceHomeCallbacks financeCallbacks() const;
    AccountingReportsCallbacks accountingCallbacks() const;
    HomeCallbacks homeCallbacks() const;
    // The billing screen's back: "/home" when it opened no stored voucher, else a pop.
    std::function<void()> posBack(const routeargs::PosArgs &args) const;

    // Starts a root operation without waiting; a failure shows in a red snack bar.
    void run(QCoro::Task<> task) const;

private:
    QPointer<BrookQValeAppState> m_state;
    QPointer<Router> m_router;
};

// Fills the router with the 25 locations and the redirect guard.
void registerAppRoutes(Router &router, BrookQValeAppState &state);

// The "/home" page, built from its callbacks (kept in one place so the home screen plugs in here).
QWidget *buildHomePage(const AppRouteContext &context, const HomeCallbacks &callbacks);
