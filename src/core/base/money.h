#pragma once

#include "core/base/app_error.h"

#include <QtGlobal>
#include <compare>

// An amount of rupees in whole paise, for what the client itself adds up or compares: the cart's
// round-off, the daily closing's difference, debit against credit. Two amounts that read the same
// to the paisa are equal, with no tolerance to choose. Amounts read from and sent to the server
// keep their own form; only the sums made here go through this.
//
// An amount holds at most kLargestPaise either way, the range in which every paisa is also an
// exact double (about ₹90 lakh crore, far beyond any shop's books). What leaves it, an amount
// read, a sum or a product, throws AmountRangeError: never capped, never wrapped.
class Money
{
public:
    static constexpr qint64 kLargestPaise = qint64(1) << 53;

    // Where an amount that falls between two paise goes.
    enum class Rounding {
        HalfAwayFromZero, // 0.005 is a paisa, 0.0049 none
        HalfTowardZero, // 0.005 is none, 0.0051 a paisa
        TowardZero, // 0.0099 is none, 0.01 a paisa
    };

    constexpr Money() = default;
    // Throws AmountRangeError beyond kLargestPaise.
    static constexpr Money fromPaise(qint64 paise) { return Money(checked(paise)); }
    // The amount to the paisa as its shortest decimal reads, half a paisa away from zero: 0.125
    // is 13 paise, -0.125 is -13, and 1244.4999999999998 (a sum that reads 1244.5) is 124450.
    // Not a number is 0; an amount beyond kLargestPaise (infinity too) throws AmountRangeError.
    static Money fromRupees(double rupees);
    // The same, with the half paisa and what lies below it going as the rounding says.
    static Money fromRupees(double rupees, Rounding rounding);
    // minuend - subtrahend brought to the paisa once: each amount is read as its shortest decimal
    // reads to the millionth, and only their difference is rounded, so that 100.005 - 100 is
    // half a paisa and not 100.01 - 100.00. Amounts beyond what millionths count are taken to
    // the paisa first.
    static Money difference(double minuend, double subtrahend, Rounding rounding);
    // The amount rounded once to the whole rupee, half a rupee away from zero, as its shortest
    // decimal reads to the millionth: 16.485 is 16 (never 16.49 first and then 17), and
    // 10.499999999999998 (a sum of bill lines that reads 10.5) is 11. Not a number is 0.
    static Money wholeRupeesOf(double rupees);

    constexpr qint64 paise() const { return m_paise; }
    double rupees() const { return double(m_paise) / 100.0; }

    // To the whole rupee, half a rupee away from zero.
    Money roundedToRupee() const;
    constexpr Money abs() const { return Money(m_paise < 0 ? -m_paise : m_paise); }
    constexpr bool isZero() const { return m_paise == 0; }
    constexpr bool isNegative() const { return m_paise < 0; }
    // This amount times a quantity or a share, and pct percent of it (the product first, then
    // the division), each to the paisa as fromRupees rounds; beyond the range they throw.
    Money times(double factor) const;
    Money percent(double pct) const;

    // The sign of an amount to the paisa, as fromRupees rounds it; beyond the range the sign of
    // the figure itself, so that what only tells a debit from a credit (a colour, a bracket) never
    // throws on a figure from the server.
    static int signOf(double rupees, Rounding rounding = Rounding::HalfAwayFromZero);

    // -1, 0 or 1.
    constexpr int sign() const { return m_paise < 0 ? -1 : (m_paise > 0 ? 1 : 0); }

    constexpr Money operator-() const { return Money(-m_paise); }
    // Both sides lie within the range, so the sum fits a qint64 before it is checked.
    constexpr Money &operator+=(Money other)
    {
        m_paise = checked(m_paise + other.m_paise);
        return *this;
    }
    constexpr Money &operator-=(Money other)
    {
        m_paise = checked(m_paise - other.m_paise);
        return *this;
    }
    constexpr Money operator+(Money other) const { return Money(checked(m_paise + other.m_paise)); }
    constexpr Money operator-(Money other) const { return Money(checked(m_paise - other.m_paise)); }
    constexpr auto operator<=>(const Money &) const = default;

private:
    static constexpr qint64 checked(qint64 paise)
    {
        if (paise > kLargestPaise || paise < -kLargestPaise)
            throw AmountRangeError();
        return paise;
    }
    constexpr explicit Money(qint64 paise)
        : m_paise(paise)
    {}

    qint64 m_paise = 0;
};
