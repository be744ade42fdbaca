#include "core/utils/formatters.h"

#include "core/base/money.h"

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

// Two decimals of a non-negative amount, to the paisa as Money rounds it (as the amount reads in
// decimal, half away from zero: 1.005 and 99999.995 become 1.01 and 100000.00), so that a screen,
// a receipt and an export never show one amount a paisa apart.
QString twoDecimals(double value)
{
    // Beyond what paise count a double holds no fraction at all: its digits as they read.
    if (value >= 9e16)
        return QString::number(value, 'f', QLocale::FloatingPointShortest) + QStringLiteral(".00");
    // Beyond what Money counts (no shop's figure, but a report may sum one) the double's own two
    // decimals, so that showing it never throws.
    if (value >= double(Money::kLargestPaise) / 100.0)
        return QString::number(value, 'f', 2);
    const qint64 paise = Money::fromRupees(value).paise();
    return QString::number(paise / 100) + u'.' + QString::number(paise % 100).rightJustified(2, u'0');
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

QString AppFormatters::quantity(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    const double magnitude = std::fabs(value);
    // Beyond what thousandths count a double holds no fraction worth showing: its whole digits.
    if (magnitude >= 1e15)
        return QString::number(value, 'f', 0);
    // The shortest decimal that reads back as this double, rounded at the third decimal, so that
    // 2.3455 (a hair below in binary) still shows as 2.346, as it reads.
    const QString text = QString::number(magnitude, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(u'.');
    const QStringView whole = point < 0 ? QStringView(text) : QStringView(text).left(point);
    const QStringView fraction = point < 0 ? QStringView() : QStringView(text).mid(point + 1);
    const auto digitAt = [&fraction](qsizetype i) { return i < fraction.size() ? fraction[i].digitValue() : 0; };
    qint64 thousandths = whole.toLongLong();
    for (qsizetype i = 0; i < 3; ++i)
        thousandths = thousandths * 10 + digitAt(i);
    if (digitAt(3) >= 5)
        ++thousandths;
    const QString sign = value < 0 && thousandths != 0 ? QStringLiteral("-") : QString();
    if (thousandths % 1000 == 0)
        return sign + QString::number(thousandths / 1000);
    const int decimals = thousandths % 10 == 0 ? 2 : 3;
    const qint64 shown = decimals == 2 ? thousandths / 10 : thousandths;
    const qint64 scale = decimals == 2 ? 100 : 1000;
    return sign + QString::number(shown / scale) + u'.' + QString::number(shown % scale).rightJustified(decimals, u'0');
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
