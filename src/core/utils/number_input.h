#pragma once

#include <QString>
#include <optional>

// The one reader of amounts and quantities typed into a field. It takes a number as people write
// it: plain digits ("1200"), Western grouping in threes ("1,200", "120,000", "1,234,567") or Indian
// grouping, the last group of three and the others of two ("1,20,000", "12,34,567"), an optional
// decimal part after a point ("12,000.50", ".5"), and blanks around it. Anything else is refused,
// never read as 0: letters, a grouping that is neither ("12,00", "1,2,00"), several points, a sign
// where the field takes none, "nan" and "inf". A field that refuses its text sends nothing.
struct NumberInputRules
{
    // The field takes a minus sign (an opening balance, a count that may be below zero).
    bool negative = false;
    // The field holds money and may be typed with the rupee sign before the number ("₹ 1,200").
    bool rupee = false;
};

enum class NumberRefusal {
    NotANumber, // letters, a wrong grouping, several points
    Negative, // a minus sign where the field takes none
};

struct NumberReading
{
    // The value read; 0 for an empty field. None when the text is refused.
    std::optional<double> value;
    NumberRefusal refusal = NumberRefusal::NotANumber;
    bool empty = false;

    bool ok() const { return value.has_value(); }
};

NumberReading readNumberInput(const QString &text, NumberInputRules rules = {});

// The message a field shows under or above itself when it refuses its text: names the field and
// says what it takes.
QString numberRefusalText(const QString &field, NumberRefusal refusal);
// The same message for a reading, or an empty text when the reading is fine.
QString numberRefusalText(const QString &field, const NumberReading &reading);
