#include "core/utils/number_input.h"

#include "core/utils/formatters.h"

#include <QStringList>
#include <algorithm>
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

// The text as the field's rules read it, a % sign after it aside.
NumberReading readNumber(const QString &text, NumberInputRules rules)
{
    NumberReading reading;
    reading.rules = rules;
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
    if (rules.decimals >= 0) {
        qsizetype places = fraction.size();
        while (places > 0 && fraction.at(places - 1) == u'0')
            --places;
        if (places > rules.decimals) {
            reading.refusal = NumberRefusal::TooManyDecimals;
            return reading;
        }
    }
    if (magnitude > rules.largest) {
        reading.refusal = NumberRefusal::TooLarge;
        return reading;
    }
    reading.value = negative && magnitude != 0.0 ? -magnitude : magnitude;
    return reading;
}

} // namespace

NumberReading readNumberInput(const QString &text, NumberInputRules rules)
{
    // "18%" in a percent field is a number the field takes with a sign it does not: the words say
    // so, rather than that 18 is out of range. Whatever else the text holds is told as ever.
    const QString t = text.trimmed();
    if (rules.percent && t.endsWith(u'%')) {
        NumberReading reading = readNumber(t.chopped(1), rules);
        if (reading.ok()) {
            reading.value.reset();
            reading.empty = false;
            reading.refusal = NumberRefusal::PercentSign;
        }
        return reading;
    }
    return readNumber(t, rules);
}

QString numberRefusalText(const QString &field, NumberRefusal refusal, NumberInputRules rules)
{
    switch (refusal) {
    case NumberRefusal::Negative:
        return QStringLiteral("%1 cannot be below 0.").arg(field);
    case NumberRefusal::TooManyDecimals:
        if (rules.decimals == 0)
            return QStringLiteral("%1 takes a whole number, without decimals.").arg(field);
        if (rules.rupee && rules.decimals == 2)
            return QStringLiteral("%1 takes rupees and paise: at most 2 decimals.").arg(field);
        return QStringLiteral("%1 takes at most %2 decimals.").arg(field).arg(rules.decimals);
    case NumberRefusal::TooLarge: {
        // The largest as the field would show it: without zeros after the point, grouped the
        // Indian way unless it is a whole-number field such as a port.
        QString fixed = QString::number(rules.largest, 'f', std::max(rules.decimals, 0));
        if (fixed.contains(u'.')) {
            while (fixed.endsWith(u'0'))
                fixed.chop(1);
            if (fixed.endsWith(u'.'))
                fixed.chop(1);
        }
        const qsizetype point = fixed.indexOf(u'.');
        const QString whole = point < 0 ? fixed : fixed.left(point);
        const QString shown = (rules.decimals == 0 ? whole : AppFormatters::groupIndian(whole))
            + (point < 0 ? QString() : fixed.mid(point));
        const QString rupee = rules.rupee ? QStringLiteral("\u20B9") : QString();
        // Money that may stand on either side (an opening balance) names both ends: "at most"
        // would read as no floor below.
        if (rules.negative && rules.rupee)
            return QStringLiteral("%1 can be from -%2%3 to %2%3.").arg(field, rupee, shown);
        return QStringLiteral("%1 can be at most %2%3.").arg(field, rupee, shown);
    }
    case NumberRefusal::PercentSign:
        return QStringLiteral("%1: type the number alone, without the % sign.").arg(field);
    case NumberRefusal::NotANumber:
        if (rules.percent)
            return QStringLiteral("%1 can be from 0 to 100.").arg(field);
        break;
    }
    return QStringLiteral("%1: type a number, like 1200, 1,200 or 1,20,000.").arg(field);
}

QString numberRefusalText(const QString &field, const NumberReading &reading)
{
    return reading.ok() ? QString() : numberRefusalText(field, reading.refusal, reading.rules);
}
