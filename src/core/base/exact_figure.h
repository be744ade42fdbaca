#pragma once

#include "core/base/money.h"

#include <QtGlobal>

// A figure as the decimal it is shown and sent as, held exactly as a ratio of whole numbers, for
// the products and quotients a bill line is made of: 7 x 1479.58 / 1.12 is exactly 9247.375,
// which doubles make 9247.374999999998. Only toMoney rounds, once, to the paisa.
//
// Every step is checked: what leaves the 128 bits a ratio is held in throws AmountRangeError,
// never wraps. A bill line at the fields' limits (a quantity of 9,99,999.999 at a rate of
// ₹99,99,99,999.99 carrying all its digits, less a discount, without its GST) stays far inside.
class ExactFigure
{
public:
    constexpr ExactFigure() = default;
    static ExactFigure whole(qint64 n);
    static ExactFigure of(Money amount);
    // The figure as its shortest decimal text reads (1479.58, never the binary 1479.5799999...),
    // taken to at most `places` decimals, a half away from zero. Not a number is 0; infinity, or
    // a figure beyond what the ratio holds, throws AmountRangeError.
    static ExactFigure of(double figure, int places);

    ExactFigure operator+(const ExactFigure &other) const;
    ExactFigure operator-(const ExactFigure &other) const;
    ExactFigure operator*(const ExactFigure &other) const;
    // A division by 0 is 0, as no figure of a bill divides by it.
    ExactFigure operator/(const ExactFigure &other) const;

    // To the paisa, a half paisa away from zero: 9247.375 is 9247.38 and -0.125 is -0.13. Beyond
    // Money's range it throws AmountRangeError.
    Money toMoney() const;

private:
    // Reduced to lowest terms, the denominator above 0.
    static ExactFigure ratio(__int128 numerator, __int128 denominator);

    __int128 m_num = 0;
    __int128 m_den = 1;
};
