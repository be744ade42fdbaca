/*
 * Writes quantities through AppFormatters and percents with two decimals, as in "-1.23%".
 */
#include "features/stock/stock_texts.h"

#include "core/utils/formatters.h"

namespace stock {

QString qty(double value)
{
    return AppFormatters::quantity(value);
}

QString pct(double value)
{
    return AppFormatters::fixed2(value) + u'%';
}

} // namespace stock
