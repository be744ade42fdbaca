/*
 * Keeps one process-wide back handler in a function-local static, and goBack forwards to it,
 * answering false while none is set.
 */
#include "shared/widgets/back_navigation.h"

namespace {

BackNavigation::Handler &handler()
{
    static BackNavigation::Handler installed;
    return installed;
}

} // namespace

void BackNavigation::setHandler(Handler h)
{
    handler() = std::move(h);
}

bool BackNavigation::goBack(QWidget *from)
{
    const Handler &h = handler();
    return h ? h(from) : false;
}
