#pragma once

#include <QString>
#include <optional>

// A decimal number as a user types it into a field (blanks around it allowed); none for anything
// else, "nan" and "inf" included, so that no non-finite figure reaches a bill.
std::optional<double> parseDecimalInput(const QString &text);
// The same, with 0 for text that is not a number.
inline double decimalInputOrZero(const QString &text) { return parseDecimalInput(text).value_or(0.0); }
