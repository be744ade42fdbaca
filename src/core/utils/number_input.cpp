#include "core/utils/number_input.h"

#include <cmath>

std::optional<double> parseDecimalInput(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}
