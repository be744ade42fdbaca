#pragma once

#include "core/models/date_time.h"

#include <optional>
#include <string_view>

// DateTime::parseIso read straight from the UTF-8 bytes of a reply, the same forms and the same
// values: a date is ASCII, and making a QString of each of a reply's thousands of dates first
// costs as much as reading it.
std::optional<DateTime> parseIsoUtf8(std::string_view utf8);

// While one lives on this thread, a local time parsed again (the same wall-clock time) is the one
// converted before: glibc checks the zone file on every local conversion, which costs more than
// all the rest of reading a date, and the dates of one reply repeat (a day's vouchers, dates
// without a time). A reply's reader opens one over its records; the zone is looked up afresh in
// every scope, and scopes nest.
class SameZoneScope
{
public:
    SameZoneScope();
    ~SameZoneScope();
    SameZoneScope(const SameZoneScope &) = delete;
    SameZoneScope &operator=(const SameZoneScope &) = delete;
};
