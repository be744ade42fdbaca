#include "core/base/money.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace {

// Whether units that leave a remainder of the given part of a unit go one unit further from zero.
// The remainder is told as its first digit and whether any digit after that is not 0.
bool roundsUp(int firstDigit, bool moreDigits, Money::Rounding rounding)
{
    switch (rounding) {
    case Money::Rounding::HalfAwayFromZero:
        return firstDigit >= 5;
    case Money::Rounding::HalfTowardZero:
        return firstDigit > 5 || (firstDigit == 5 && moreDigits);
    case Money::Rounding::TowardZero:
        return false;
    }
    return false;
}

// The magnitude of an amount in units of 10^-decimals of a rupee, as its shortest decimal reads,
// rounded as asked; none when the amount is beyond what the units can count.
std::optional<qint64> shortestDecimalUnits(double rupees, int decimals,
                                           Money::Rounding rounding = Money::Rounding::HalfAwayFromZero)
{
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // Units end a little above 9.2e18 in a qint64.
    constexpr qint64 kLargestUnits = 9'000'000'000'000'000'000;
    if (std::fabs(rupees) >= double(kLargestUnits / scale))
        return std::nullopt;
    // The shortest decimal that reads back as this double, so that a sum a hair below a half
    // unit in binary still rounds as it reads.
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, std::fabs(rupees), std::chars_format::fixed);
    if (ec != std::errc())
        return std::llround(std::fabs(rupees) * double(scale));
    const std::string_view digits(text, std::size_t(end - text));
    const auto point = digits.find('.');
    const std::string_view whole = digits.substr(0, point);
    const std::string_view frac = point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
    const auto digitAt = [&](int i) { return std::size_t(i) < frac.size() ? frac[std::size_t(i)] - '0' : 0; };
    qint64 units = 0;
    for (const char c : whole)
        units = units * 10 + (c - '0');
    for (int i = 0; i < decimals; ++i)
        units = units * 10 + digitAt(i);
    const std::string_view rest =
        frac.size() > std::size_t(decimals) + 1 ? frac.substr(std::size_t(decimals) + 1) : std::string_view();
    if (roundsUp(digitAt(decimals), rest.find_first_not_of('0') != std::string_view::npos, rounding))
        ++units;
    return units;
}

} // namespace

Money Money::fromRupees(double rupees)
{
    return fromRupees(rupees, Rounding::HalfAwayFromZero);
}

Money Money::fromRupees(double rupees, Rounding rounding)
{
    if (std::isnan(rupees))
        return Money();
    const std::optional<qint64> paise = shortestDecimalUnits(rupees, 2, rounding);
    if (!paise)
        throw AmountRangeError();
    return Money(checked(rupees < 0 ? -*paise : *paise));
}

int Money::signOf(double rupees, Rounding rounding)
{
    if (std::fabs(rupees) >= double(kLargestPaise) / 100.0)
        return rupees < 0 ? -1 : 1;
    return fromRupees(rupees, rounding).sign();
}

Money Money::difference(double minuend, double subtrahend, Rounding rounding)
{
    if (std::isnan(minuend) || std::isnan(subtrahend))
        return Money();
    const auto millionths = [](double rupees) -> std::optional<qint64> {
        const std::optional<qint64> units = shortestDecimalUnits(rupees, 6);
        if (!units)
            return std::nullopt;
        return rupees < 0 ? -*units : *units;
    };
    const std::optional<qint64> a = millionths(minuend);
    const std::optional<qint64> b = millionths(subtrahend);
    // Each below 9e12 rupees, so their difference fits.
    if (!a || !b)
        return fromRupees(minuend, rounding) - fromRupees(subtrahend, rounding);
    const qint64 d = *a - *b;
    const qint64 magnitude = d < 0 ? -d : d;
    const qint64 remainder = magnitude % 10'000;
    qint64 paise = magnitude / 10'000;
    if (roundsUp(int(remainder / 1'000), remainder % 1'000 != 0, rounding))
        ++paise;
    return Money(checked(d < 0 ? -paise : paise));
}

Money Money::wholeRupeesOf(double rupees)
{
    if (std::isnan(rupees))
        return Money();
    // To the millionth first only to read the binary sum as the decimal it stands for; the one
    // rounding is to the rupee. Amounts too large for millionths have no such noise to read past.
    const std::optional<qint64> millionths = shortestDecimalUnits(rupees, 6);
    if (!millionths)
        return fromRupees(rupees).roundedToRupee();
    const qint64 whole = (*millionths + 500'000) / 1'000'000;
    return Money(checked(rupees < 0 ? -whole * 100 : whole * 100));
}

Money Money::roundedToRupee() const
{
    const qint64 magnitude = m_paise < 0 ? -m_paise : m_paise;
    const qint64 rupees = (magnitude + 50) / 100;
    return Money(checked(m_paise < 0 ? -rupees * 100 : rupees * 100));
}

Money Money::times(double factor) const
{
    return fromRupees(rupees() * factor);
}

Money Money::percent(double pct) const
{
    return fromRupees(pct * rupees() / 100.0);
}
