#include "app/app_routes.h"

#include "features/home/home_screen.h"

QWidget *buildHomePage(const AppRouteContext &context, const HomeCallbacks &callbacks)
{
    auto *home = new HomeScreen(context.api(), context.session(), callbacks, context.platform());
    // The shown home screen takes each replaced session; it reloads when the branch or user changed.
    if (BrookQValeAppState *state = context.state()) {
        QObject::connect(state, &BrookQValeAppState::stateChanged, home, [home, state] {
            if (state->session())
                home->setSession(*state->session());
        });
    }
    return home;
}
