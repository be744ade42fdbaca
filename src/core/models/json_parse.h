#pragma once

#include "core/models/json_read.h"

#include <string>

// Parses JSON text into the ordered Json the client uses, as Json::parse does (same errors, same
// values; for a key given twice the last value wins at the first key's place), but without
// Json::parse's search for an existing key on every member, which dominates large replies.
//
// Arrays and objects nested more than maxJsonDepth deep fail with a FormatError: everything that
// reads, copies, compares or writes a parsed value walks it recursively, so a hostile reply of a
// million nested lists would otherwise overflow the stack there, long after the parser succeeded.
inline constexpr std::size_t maxJsonDepth = 512;
Json parseJsonText(const std::string &text);
