#include "core/base/money.h"

#include <charconv>
#include <cmath>
#include <string_view>

Money Money::fromRupees(double rupees)
{
    if (std::isnan(rupees))
        return Money();
    // Paise end a little above 9.2e16 rupees in a qint64.
    constexpr qint64 kLargestPaise = 9'000'000'000'000'000'000;
    if (std::fabs(rupees) >= double(kLargestPaise / 100))
        return Money(rupees < 0 ? -kLargestPaise : kLargestPaise);
    // The shortest decimal that reads back as this double, so that a sum a hair below a half
    // paisa in binary still rounds as it reads.
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, std::fabs(rupees), std::chars_format::fixed);
    qint64 paise = 0;
    if (ec != std::errc()) {
        paise = std::llround(std::fabs(rupees) * 100.0);
    } else {
        const std::string_view digits(text, std::size_t(end - text));
        const auto point = digits.find('.');
        const std::string_view whole = digits.substr(0, point);
        const std::string_view frac = point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
        const auto digitAt = [&](std::size_t i) { return i < frac.size() ? frac[i] - '0' : 0; };
        for (const char c : whole)
            paise = paise * 10 + (c - '0');
        paise = paise * 100 + digitAt(0) * 10 + digitAt(1);
        if (digitAt(2) >= 5)
            ++paise;
    }
    return Money(rupees < 0 ? -paise : paise);
}

Money Money::roundedToRupee() const
{
    const qint64 magnitude = m_paise < 0 ? -m_paise : m_paise;
    const qint64 rupees = (magnitude + 50) / 100;
    return Money(m_paise < 0 ? -rupees * 100 : rupees * 100);
}

Money Money::times(double factor) const
{
    return fromRupees(rupees() * factor);
}

Money Money::percent(double pct) const
{
    return fromRupees(pct * rupees() / 100.0);
}
