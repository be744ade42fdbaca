#include "app/app_state.h"

#include "nav/router.h"

// The state's one tie to the widgets, built with them so that the state itself needs none.

void BrookQValeAppState::setRouter(Router *router)
{
    m_router = router;
    m_refreshRouter = [router = QPointer<Router>(router)] {
        if (router)
            router->refresh();
    };
}

Router *BrookQValeAppState::router() const
{
    return static_cast<Router *>(m_router.data());
}
