/*
 * Keeps one process-wide set of screen builders; install replaces it whole and current reads it.
 */
#include "nav/screen_factories.h"

namespace {

ScreenFactories &installed()
{
    // Built empty on first use, so current() before install() gives builders that are all empty.
    static ScreenFactories factories;
    return factories;
}

} // namespace

const ScreenFactories &ScreenFactories::current()
{
    return installed();
}

void ScreenFactories::install(ScreenFactories factories)
{
    installed() = std::move(factories);
}
