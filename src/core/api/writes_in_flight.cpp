/*
 * One counter per kind lives in a global that the static methods adjust through counter(); the
 * singleton only carries the settled signal.
 */
#include "core/api/writes_in_flight.h"

namespace {

int g_saves = 0;
int g_passwordChanges = 0;

int &counter(WritesInFlight::Kind kind)
{
    return kind == WritesInFlight::Kind::passwordChange ? g_passwordChanges : g_saves;
}

} // namespace

WritesInFlight *WritesInFlight::instance()
{
    static WritesInFlight *notice = new WritesInFlight;
    return notice;
}

int WritesInFlight::count()
{
    return g_saves + g_passwordChanges;
}

int WritesInFlight::count(Kind kind)
{
    return counter(kind);
}

void WritesInFlight::started(Kind kind)
{
    ++counter(kind);
}

void WritesInFlight::ended(Kind kind)
{
    // The decrement comes before the check, so the total reads 0 on the last end.
    --counter(kind);
    if (count() == 0)
        emit instance()->settled();
}
