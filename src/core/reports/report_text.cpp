/*
 * Formats numbers, dates and file names as report text. Every date goes through one US English
 * locale, so month names and AM/PM do not follow the system locale. Fixed-point and money text
 * come from AppFormatters, with the integer part of money regrouped. number and percent rest on
 * shortestDecimal, which reshapes std::to_chars scientific output into plain or exponent form.
 */
#include "core/reports/report_text.h"

#include "core/utils/formatters.h"

#include <QLocale>
#include <charconv>
#include <string>
#include <string_view>
#include <cmath>

namespace {

const QLocale &englishLocale()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// The shortest decimal that reads back as the value, laid out as a script language writes a
// number: plain digits from 1e-6 up to below 1e21 ("123456789012345680000", "0.000001"), else an
// exponent without leading zeros ("1e+21", "1.5e-7"). No ".0" is added here.
QString shortestDecimal(double value)
{
    char buffer[64];
    // With no precision given, to_chars writes the shortest round-tripping digits, e.g. 1234.5 as
    // "1.2345e+03".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, size_t(result.ptr - buffer));
    const bool negative = text.front() == '-';
    const size_t e = text.find('e');
    std::string digits;
    // Sign and point are dropped: "1.2345e+03" gives the digits "12345".
    for (size_t i = negative ? 1 : 0; i < e; ++i) {
        if (text[i] != '.')
            digits.push_back(text[i]);
    }
    int exponent = 0;
    // A '+' is skipped because from_chars does not accept one: "e+03" reads as 3, "e-07" as -7.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    const double magnitude = std::fabs(value);
    std::string out = negative ? "-" : "";
    // Zero takes the plain branches: "0e+00" gives digits "0" and exponent 0, written as "0".
    if (magnitude != 0 && (magnitude >= 1e21 || magnitude < 1e-6)) {
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        out += exponent < 0 ? "e-" : "e+";
        out += std::to_string(std::abs(exponent));
    } else if (exponent < 0) {
        // Exponent -3 with digits "15" gives "0." plus two zeros plus "15", so "0.0015".
        out += "0." + std::string(size_t(-exponent - 1), '0') + digits;
    } else if (size_t(exponent) + 1 >= digits.size()) {
        // Digits "12" with exponent 3 are padded to four places: "1200".
        out += digits + std::string(size_t(exponent) + 1 - digits.size(), '0');
    } else {
        // The point goes after exponent + 1 digits: "12345" with exponent 3 gives "1234.5".
        out += digits.substr(0, size_t(exponent) + 1) + "." + digits.substr(size_t(exponent) + 1);
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

} // namespace

QString ReportText::safeFileName(const QString &text, bool trimEnds)
{
    QString out;
    out.reserve(text.size());
    bool inRun = false;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // Only ASCII letters and digits stay; each run of other characters, accented letters
        // included, becomes one '-', so "A & B / C" gives "A-B-C".
        const bool keep = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
        if (keep) {
            out.append(c);
            inRun = false;
        } else if (!inRun) {
            out.append(QLatin1Char('-'));
            inRun = true;
        }
    }
    // Runs are already collapsed, so removing one dash per end is enough; text of symbols only
    // gives "-", or an empty string when trimmed.
    if (trimEnds) {
        if (out.startsWith(QLatin1Char('-')))
            out.remove(0, 1);
        if (out.endsWith(QLatin1Char('-')))
            out.chop(1);
    }
    return out;
}

QString ReportText::fixed2(double value)
{
    return AppFormatters::fixed2(value);
}

QString ReportText::money(double value)
{
    const QString fixed = AppFormatters::fixed2(value);
    // The sign is set aside so grouping sees digits only, then it goes back in front.
    const bool negative = fixed.startsWith(u'-');
    const QStringView unsignedText = QStringView(fixed).mid(negative ? 1 : 0);
    const qsizetype point = unsignedText.indexOf(u'.');
    if (point < 0) // NaN or Infinity
        return fixed;
    const QString grouped = AppFormatters::groupIndian(unsignedText.left(point)) + unsignedText.mid(point).toString();
    return negative ? QStringLiteral("-") + grouped : grouped;
}

QString ReportText::percent(double value)
{
    // Zero, negative zero included, shows as a dash; NaN and infinities take number's words, e.g.
    // "Infinity%".
    if (value == 0)
        return QStringLiteral("-");
    if (!std::isfinite(value))
        return number(value) + u'%';
    // No ".0" is added: 12 gives "12%", 12.5 gives "12.5%".
    return shortestDecimal(value) + u'%';
}

QString ReportText::number(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    QString text = shortestDecimal(value);
    // A whole value gains ".0", so 3 gives "3.0"; an exponent form such as "1e+21" is left as it
    // is.
    if (!text.contains(u'.') && !text.contains(u'e'))
        text.append(QStringLiteral(".0"));
    return text;
}

QString ReportText::slashDate(const QDate &value)
{
    return englishLocale().toString(value, QStringLiteral("dd/MM/yyyy"));
}

QString ReportText::shortDate(const QDateTime &value)
{
    return englishLocale().toString(value, QStringLiteral("dd MMM, yy"));
}

QString ReportText::time(const QDateTime &value)
{
    // With AP in the pattern, hh counts hours 01 to 12.
    return englishLocale().toString(value, QStringLiteral("hh:mm AP"));
}

QString ReportText::isoDate(const QDate &value)
{
    return englishLocale().toString(value, QStringLiteral("yyyy-MM-dd"));
}

QString ReportText::displayDate(const QDate &value)
{
    return englishLocale().toString(value, QStringLiteral("dd MMM yyyy"));
}

QString ReportText::displayDate(const QDateTime &value)
{
    return englishLocale().toString(value, QStringLiteral("dd MMM yyyy"));
}

QString ReportText::stamp(const QDateTime &value)
{
    return englishLocale().toString(value, QStringLiteral("dd MMM yyyy, hh:mm AP"));
}

QString ReportText::formatDate(const QDateTime &value, const QString &pattern)
{
    return englishLocale().toString(value, pattern);
}

QString ReportText::joinNonBlank(const QStringList &parts, const QString &separator)
{
    QStringList kept;
    for (const QString &p : parts) {
        // Only blank parts are dropped; kept parts are joined untrimmed, so " a " keeps its
        // spaces.
        if (!p.trimmed().isEmpty())
            kept << p;
    }
    return kept.join(separator);
}
