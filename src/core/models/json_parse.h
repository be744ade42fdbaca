#pragma once

#include "core/models/json_read.h"

#include <string>

// Parses JSON text into the ordered Json the client uses, as Json::parse does (same errors, same
// values; for a key given twice the last value wins at the first key's place), but without
// Json::parse's search for an existing key on every member, which dominates large replies.
Json parseJsonText(const std::string &text);
