#include "core/models/date_time.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace {

// Calendar date with or without hyphens, then optionally "T" or a blank and a time (hh, hh:mm,
// hh:mm:ss, colons optional), a fraction after "." or ",", and "Z" or a signed offset (hh, hhmm, hh:mm).
const QRegularExpression &isoPattern()
{
    static const QRegularExpression re(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?(?:[zZ]|[+-]\d\d(?::?\d\d)?))?)?$)"));
    return re;
}

} // namespace

std::optional<DateTime> DateTime::parseIso(QStringView text)
{
    const auto m = isoPattern().match(text.toString());
    if (!m.hasMatch())
        return std::nullopt;
    const int year = m.capturedView(1).toInt();
    const int month = m.capturedView(2).toInt();
    const int day = m.capturedView(3).toInt();
    const int hour = m.capturedView(4).toInt();
    const int minute = m.capturedView(5).toInt();
    const int second = m.capturedView(6).toInt();
    int micros = 0;
    if (m.hasCaptured(7)) {
        QString frac = m.captured(7).left(6);
        while (frac.size() < 6)
            frac.append(u'0');
        micros = frac.toInt();
    }
    const QString zone = m.captured(8).trimmed();
    qint64 offsetSeconds = 0;
    if (!zone.isEmpty() && zone != u"Z" && zone != u"z") {
        const int sign = zone.startsWith(u'-') ? -1 : 1;
        QString digits = zone.mid(1);
        digits.remove(u':');
        const int oh = digits.left(2).toInt();
        const int om = digits.size() >= 4 ? digits.mid(2, 2).toInt() : 0;
        offsetSeconds = sign * (oh * 3600 + om * 60);
    }
    // Out-of-range fields roll over into the next unit, as the server's own date library does.
    const QDate base(year, 1, 1);
    if (!base.isValid())
        return std::nullopt;
    const QDate date = base.addMonths(month - 1).addDays(day - 1);
    const qint64 secs = qint64(hour) * 3600 + minute * 60 + second;
    if (zone.isEmpty()) {
        // Every local conversion asks the C library for the zone again (a file check each time), so
        // an in-range time is built in one step; large replies hold thousands of dates.
        QDateTime dt = hour < 24 && minute < 60 && second < 60
                           ? QDateTime(date, QTime(hour, minute, second, micros / 1000), Qt::LocalTime)
                           : QDateTime(date, QTime(0, 0), Qt::LocalTime).addSecs(secs).addMSecs(micros / 1000);
        if (!dt.isValid())
            return std::nullopt;
        return DateTime(dt, micros % 1000);
    }
    QDateTime dt(date, QTime(0, 0), Qt::UTC);
    dt = dt.addSecs(secs - offsetSeconds).addMSecs(micros / 1000);
    if (!dt.isValid())
        return std::nullopt;
    return DateTime(dt, micros % 1000);
}

QString DateTime::toIso() const
{
    const QDate d = m_value.date();
    const QTime t = m_value.time();
    QString out = QStringLiteral("%1-%2-%3T%4:%5:%6.%7")
                      .arg(d.year(), 4, 10, QLatin1Char('0'))
                      .arg(d.month(), 2, 10, QLatin1Char('0'))
                      .arg(d.day(), 2, 10, QLatin1Char('0'))
                      .arg(t.hour(), 2, 10, QLatin1Char('0'))
                      .arg(t.minute(), 2, 10, QLatin1Char('0'))
                      .arg(t.second(), 2, 10, QLatin1Char('0'))
                      .arg(t.msec(), 3, 10, QLatin1Char('0'));
    if (m_micros != 0)
        out += QStringLiteral("%1").arg(m_micros, 3, 10, QLatin1Char('0'));
    if (isUtc())
        out += u'Z';
    return out;
}
