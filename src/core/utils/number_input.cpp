#include "core/utils/number_input.h"

#include <QStringList>
#include <cmath>

namespace {

bool allDigits(QStringView text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// The whole-number part: plain digits, or digits grouped the Western way (threes) or the Indian
// way (the last group three, the others two), the first group shorter and not starting with 0.
bool wholePartReads(const QString &whole)
{
    if (!whole.contains(u','))
        return allDigits(whole);
    const QStringList groups = whole.split(u',');
    const QString &first = groups.first();
    if (first.isEmpty() || first.size() > 3 || first.startsWith(u'0') || !allDigits(first))
        return false;
    for (const QString &g : groups) {
        if (!allDigits(g))
            return false;
    }
    const auto restAre = [&groups](qsizetype from, qsizetype to, qsizetype size) {
        for (qsizetype i = from; i < to; ++i) {
            if (groups.at(i).size() != size)
                return false;
        }
        return true;
    };
    const qsizetype n = groups.size();
    const bool western = restAre(1, n, 3);
    const bool indian = first.size() <= 2 && restAre(1, n - 1, 2) && groups.last().size() == 3;
    return western || indian;
}

} // namespace

NumberReading readNumberInput(const QString &text, NumberInputRules rules)
{
    NumberReading reading;
    QString t = text.trimmed();
    if (rules.rupee && t.startsWith(u'₹'))
        t = t.mid(1).trimmed();
    bool negative = false;
    if (t.startsWith(u'-')) {
        negative = true;
        t = t.mid(1);
        if (rules.rupee && t.startsWith(u'₹'))
            t = t.mid(1).trimmed();
    }
    if (t.isEmpty()) {
        if (negative)
            return reading;
        reading.empty = true;
        reading.value = 0.0;
        return reading;
    }
    const qsizetype point = t.indexOf(u'.');
    const QString whole = point < 0 ? t : t.left(point);
    const QString fraction = point < 0 ? QString() : t.mid(point + 1);
    if ((whole.isEmpty() && fraction.isEmpty()) || !wholePartReads(whole) || !allDigits(fraction))
        return reading;
    QString digits = whole;
    digits.remove(u',');
    bool ok = false;
    const double magnitude = (digits + u'.' + fraction + u'0').toDouble(&ok);
    if (!ok || !std::isfinite(magnitude))
        return reading;
    if (negative && magnitude != 0.0 && !rules.negative) {
        reading.refusal = NumberRefusal::Negative;
        return reading;
    }
    reading.value = negative && magnitude != 0.0 ? -magnitude : magnitude;
    return reading;
}

QString numberRefusalText(const QString &field, NumberRefusal refusal)
{
    if (refusal == NumberRefusal::Negative)
        return QStringLiteral("%1 cannot be below 0.").arg(field);
    return QStringLiteral("%1: type a number, like 1200, 1,200 or 1,20,000.").arg(field);
}

QString numberRefusalText(const QString &field, const NumberReading &reading)
{
    return reading.ok() ? QString() : numberRefusalText(field, reading.refusal);
}
