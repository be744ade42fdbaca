#pragma once

#include <QString>
#include <limits>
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
    // The most decimals the field takes (zeros at the end do not count: "1.500" is 1.5); -1 for
    // any. More are refused, never rounded away, so that what is sent is what the field shows.
    int decimals = -1;
    // The largest value the field takes either way; larger is refused.
    double largest = std::numeric_limits<double>::infinity();
    // The field holds a percentage, from 0 to 100: a text that is no number (letters) is told that
    // range rather than shown how to write a rupee amount, and a number typed with its sign ("18%")
    // is told to leave the sign out.
    bool percent = false;
};

// The kinds of field and what each takes, so that every field of a kind takes the same: money
// (an amount, a rate, cash, a count) in paise up to ₹99,99,99,999.99; a quantity to the gram up to
// 9,99,999.999; a GST rate from 0 to 100 %; a network printer's port, a whole number.
namespace NumberFields {
inline constexpr double kLargestAmount = 999'999'999.99;
inline constexpr double kLargestQuantity = 999'999.999;
inline constexpr NumberInputRules money{.rupee = true, .decimals = 2, .largest = kLargestAmount};
// An opening balance, which may stand on either side.
inline constexpr NumberInputRules signedMoney{.negative = true,
                                              .rupee = true,
                                              .decimals = 2,
                                              .largest = kLargestAmount};
inline constexpr NumberInputRules quantity{.decimals = 3, .largest = kLargestQuantity};
inline constexpr NumberInputRules percent{.decimals = 2, .largest = 100, .percent = true};
inline constexpr NumberInputRules port{.decimals = 0, .largest = 65535};
} // namespace NumberFields

enum class NumberRefusal {
    NotANumber, // letters, a wrong grouping, several points
    Negative, // a minus sign where the field takes none
    TooManyDecimals, // more decimals than the field takes
    TooLarge, // beyond the largest value the field takes
    PercentSign, // a percentage the field would take, typed with the % sign after it
};

struct NumberReading
{
    // The value read; 0 for an empty field. None when the text is refused.
    std::optional<double> value;
    NumberRefusal refusal = NumberRefusal::NotANumber;
    bool empty = false;
    // The rules it was read by, for the words of a refusal.
    NumberInputRules rules;

    bool ok() const { return value.has_value(); }
};

NumberReading readNumberInput(const QString &text, NumberInputRules rules = {});

// The message a field shows under or above itself when it refuses its text: names the field and
// says what it takes.
QString numberRefusalText(const QString &field, NumberRefusal refusal, NumberInputRules rules = {});
// The same message for a reading, or an empty text when the reading is fine.
QString numberRefusalText(const QString &field, const NumberReading &reading);
