#include "core/utils/formatters.h"

#include <QLocale>
#include <cmath>

namespace {

// Month names and AM/PM come from US English so that a system set to another language still
// prints "Mar" and "PM" on bills.
const QLocale &patternLocale()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

const QString &rupee()
{
    static const QString symbol(QChar(0x20B9));
    return symbol;
}

// Rounds the amount as it reads in decimal, half away from zero: 1.005 and 99999.995 are what
// was typed or computed, so they become 1.01 and 100000.00 although their binary value lies a
// hair below. Rounding the binary value instead would show a paisa less than the bill says.
QString twoDecimals(double value)
{
    const QString shortest = QString::number(value, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = shortest.indexOf(u'.');
    QString digits = point < 0 ? shortest + QStringLiteral("00") : shortest.left(point) + shortest.mid(point + 1, 2);
    const QString frac = point < 0 ? QString() : shortest.mid(point + 1);
    while (digits.size() < (point < 0 ? shortest.size() : point) + 2)
        digits.append(u'0');
    if (frac.size() > 2 && frac[2] >= u'5') {
        qsizetype i = digits.size() - 1;
        while (i >= 0 && digits[i] == u'9')
            digits[i--] = u'0';
        if (i >= 0)
            digits[i] = QChar(digits[i].unicode() + 1);
        else
            digits.prepend(u'1');
    }
    if (digits.size() < 3)
        digits = QString(3 - digits.size(), u'0') + digits;
    return digits.left(digits.size() - 2) + u'.' + digits.right(2);
}

} // namespace

QString AppFormatters::groupIndian(QStringView digits)
{
    const qsizetype n = digits.size();
    if (n <= 3)
        return digits.toString();
    QString out;
    out.reserve(n + n / 2);
    // Everything above the last three digits goes in pairs; an odd count leaves a single lead digit.
    const qsizetype head = n - 3;
    for (qsizetype i = 0; i < head; ++i) {
        if (i > 0 && (head - i) % 2 == 0)
            out.append(u',');
        out.append(digits[i]);
    }
    out.append(u',');
    out.append(digits.mid(head));
    return out;
}

QString AppFormatters::currency(double amount)
{
    if (std::isnan(amount))
        return rupee() + QStringLiteral("NaN");
    if (std::isinf(amount))
        return (amount < 0 ? QStringLiteral("-") : QString()) + rupee() + QChar(0x221E);
    const QString fixed = twoDecimals(std::fabs(amount));
    const qsizetype point = fixed.indexOf(u'.');
    const QString grouped = groupIndian(QStringView(fixed).left(point)) + fixed.mid(point);
    // An amount that rounds to zero shows no sign: "-₹0.00" reads like a debt that is not there.
    const bool negative = amount < 0 && fixed != u"0.00";
    return negative ? QStringLiteral("-") + rupee() + grouped : rupee() + grouped;
}

QString AppFormatters::fixed2(double amount)
{
    if (std::isnan(amount))
        return QStringLiteral("NaN");
    if (std::isinf(amount))
        return amount < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    const QString fixed = twoDecimals(std::fabs(amount));
    return amount < 0 && fixed != u"0.00" ? QStringLiteral("-") + fixed : fixed;
}

QString AppFormatters::date(const QDateTime &value)
{
    return patternLocale().toString(value, QStringLiteral("dd MMM yyyy"));
}

QString AppFormatters::date(const QDate &value)
{
    return patternLocale().toString(value, QStringLiteral("dd MMM yyyy"));
}

QString AppFormatters::dateTime(const QDateTime &value)
{
    return patternLocale().toString(value, QStringLiteral("dd MMM yyyy  hh:mm AP"));
}

QString AppFormatters::receiptDate(const QDateTime &value)
{
    return patternLocale().toString(value, QStringLiteral("dd-MMM-yyyy hh:mm AP"));
}
