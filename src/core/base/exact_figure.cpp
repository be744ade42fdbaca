#include "core/base/exact_figure.h"

#include <charconv>
#include <cmath>

namespace {

using Wide = __int128;
using WideMagnitude = unsigned __int128;

Wide times(Wide a, Wide b)
{
    Wide out = 0;
    if (__builtin_mul_overflow(a, b, &out))
        throw AmountRangeError();
    return out;
}

Wide plus(Wide a, Wide b)
{
    Wide out = 0;
    if (__builtin_add_overflow(a, b, &out))
        throw AmountRangeError();
    return out;
}

WideMagnitude magnitude(Wide v)
{
    return v < 0 ? WideMagnitude(0) - WideMagnitude(v) : WideMagnitude(v);
}

Wide gcd(Wide a, Wide b)
{
    WideMagnitude x = magnitude(a), y = magnitude(b);
    while (y != 0) {
        const WideMagnitude r = x % y;
        x = y;
        y = r;
    }
    // Both operands lie within the range a checked step leaves, so their divisor does too.
    return Wide(x);
}

Wide powerOfTen(int exponent)
{
    Wide out = 1;
    for (int i = 0; i < exponent; ++i)
        out = times(out, 10);
    return out;
}

} // namespace

ExactFigure ExactFigure::ratio(__int128 numerator, __int128 denominator)
{
    ExactFigure out;
    if (denominator == 0 || numerator == 0)
        return out;
    const Wide divisor = gcd(numerator, denominator);
    out.m_num = numerator / divisor;
    out.m_den = denominator / divisor;
    if (out.m_den < 0) {
        out.m_num = -out.m_num;
        out.m_den = -out.m_den;
    }
    return out;
}

ExactFigure ExactFigure::whole(qint64 n)
{
    return ratio(n, 1);
}

ExactFigure ExactFigure::of(Money amount)
{
    return ratio(amount.paise(), 100);
}

ExactFigure ExactFigure::of(double figure, int places)
{
    if (std::isnan(figure))
        return {};
    if (std::isinf(figure))
        throw AmountRangeError();
    // The shortest text that reads back as this double, as "-1.47958e+03": its digits, and the
    // power of ten of the first of them.
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, figure, std::chars_format::scientific);
    if (ec != std::errc())
        throw AmountRangeError();
    Wide digits = 0;
    int count = 0;
    const char *p = text;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    for (; p != end && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') {
            digits = digits * 10 + (*p - '0');
            ++count;
        }
    }
    int exponent = 0;
    if (p != end)
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
    // The power of ten of the last digit.
    const int last = exponent - (count - 1);
    Wide num = 0;
    Wide den = 1;
    if (last >= 0) {
        num = times(digits, powerOfTen(last));
    } else if (-last <= places) {
        num = digits;
        den = powerOfTen(-last);
    } else {
        // At most seventeen digits are dropped, all of them when the figure lies below the
        // last place kept.
        const int dropped = -last - places;
        if (dropped <= count) {
            const Wide unit = powerOfTen(dropped);
            num = digits / unit;
            if (2 * (digits % unit) >= unit)
                ++num;
        }
        den = powerOfTen(places);
    }
    return ratio(negative ? -num : num, den);
}

ExactFigure ExactFigure::operator+(const ExactFigure &other) const
{
    return ratio(plus(times(m_num, other.m_den), times(other.m_num, m_den)), times(m_den, other.m_den));
}

ExactFigure ExactFigure::operator-(const ExactFigure &other) const
{
    ExactFigure negated = other;
    negated.m_num = times(other.m_num, -1);
    return *this + negated;
}

ExactFigure ExactFigure::operator*(const ExactFigure &other) const
{
    if (m_num == 0 || other.m_num == 0)
        return {};
    // Cross-cancelled first, so that the products stay as small as the figure allows.
    const Wide a = gcd(m_num, other.m_den);
    const Wide b = gcd(other.m_num, m_den);
    return ratio(times(m_num / a, other.m_num / b), times(m_den / b, other.m_den / a));
}

ExactFigure ExactFigure::operator/(const ExactFigure &other) const
{
    if (other.m_num == 0)
        return {};
    ExactFigure inverse;
    inverse.m_num = other.m_den;
    inverse.m_den = other.m_num;
    return *this * inverse;
}

Money ExactFigure::toMoney() const
{
    const Wide paise = times(m_num, 100);
    Wide whole = paise / m_den;
    const WideMagnitude rest = magnitude(paise % m_den);
    // Half the denominator or more goes one paisa further from zero.
    if (rest >= WideMagnitude(m_den) - rest)
        whole += paise < 0 ? -1 : 1;
    if (whole > Money::kLargestPaise || whole < -Money::kLargestPaise)
        throw AmountRangeError();
    return Money::fromPaise(qint64(whole));
}
