#include "core/api/writes_in_flight.h"

namespace {

int g_writes = 0;

} // namespace

WritesInFlight *WritesInFlight::instance()
{
    static WritesInFlight *notice = new WritesInFlight;
    return notice;
}

int WritesInFlight::count()
{
    return g_writes;
}

void WritesInFlight::started()
{
    ++g_writes;
}

void WritesInFlight::ended()
{
    if (--g_writes == 0)
        emit instance()->settled();
}
