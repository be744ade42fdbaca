#include "features/stock/stock_texts.h"

#include <cmath>

namespace stock {

QString qty(double value)
{
    if (std::fmod(value, 1.0) == 0.0)
        return QString::number(value == 0.0 ? 0.0 : value, 'f', 0); // no "-0" for a negative zero
    return QString::number(value, 'f', 2);
}

QString pct(double value)
{
    return QString::number(value, 'f', 2) + u'%';
}

} // namespace stock
