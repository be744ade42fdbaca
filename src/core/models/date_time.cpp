#include "core/models/date_time.h"
#include "core/models/date_time_utf8.h"

#include <QTimeZone>
#include <algorithm>
#include <type_traits>

namespace {

// The fields of an ISO-8601 text as the server writes it: a calendar date with or without
// hyphens, then optionally "T" or a blank and a time (hh, hh:mm, hh:mm:ss, colons optional), a
// fraction after "." or ",", and after the time "Z" or a signed offset (hh, hhmm, hh:mm), a blank
// allowed before it. The text is read by hand, character by character: a regular expression
// costs more than all the rest of reading a record, and replies hold thousands of dates.
struct IsoFields
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, micros = 0;
    bool zoned = false;
    qint64 offsetSeconds = 0;
};

// The characters of the text as UTF-16 code units, whether it came as UTF-16 or as the bytes of
// a reply: every character the form accepts is ASCII, so a byte above 0x7F never matches either.
template<typename Char>
struct IsoText
{
    const Char *data;
    qsizetype length;

    qsizetype size() const { return length; }
    char16_t operator[](qsizetype i) const { return char16_t(std::make_unsigned_t<Char>(data[i])); }
};

template<typename Char>
class IsoReader
{
public:
    IsoReader(IsoText<Char> text, qsizetype at)
        : m_text(text),
          m_at(at)
    {}

    bool atEnd() const { return m_at == m_text.size(); }
    bool take(char16_t c)
    {
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    bool isDigit(qsizetype ahead = 0) const
    {
        const qsizetype i = m_at + ahead;
        return i < m_text.size() && m_text[i] >= u'0' && m_text[i] <= u'9';
    }
    // Two digits, or nothing taken.
    bool twoDigits(int *out)
    {
        if (!isDigit() || !isDigit(1))
            return false;
        *out = (m_text[m_at] - u'0') * 10 + (m_text[m_at + 1] - u'0');
        m_at += 2;
        return true;
    }
    // Two digits, after a colon when there is one; nothing taken when they are not there.
    bool colonAndTwoDigits(int *out)
    {
        const qsizetype start = m_at;
        take(u':');
        if (twoDigits(out))
            return true;
        m_at = start;
        return false;
    }

    // The time with its zone, from the "T" or blank on, to the end of the text.
    bool timeAndZone(IsoFields &f)
    {
        if (!take(u'T') && !take(u' '))
            return false;
        if (!twoDigits(&f.hour))
            return false;
        if (colonAndTwoDigits(&f.minute) && colonAndTwoDigits(&f.second) && (take(u'.') || take(u','))) {
            if (!isDigit())
                return false;
            int digits = 0;
            while (isDigit()) {
                if (digits < 6) {
                    f.micros = f.micros * 10 + (m_text[m_at] - u'0');
                    ++digits;
                }
                ++m_at;
            }
            for (; digits < 6; ++digits)
                f.micros *= 10;
        }
        if (atEnd())
            return true;
        take(u' ');
        if (take(u'Z') || take(u'z')) {
            f.zoned = true;
            return atEnd();
        }
        const bool minus = take(u'-');
        if (!minus && !take(u'+'))
            return false;
        int oh = 0, om = 0;
        if (!twoDigits(&oh))
            return false;
        colonAndTwoDigits(&om);
        f.zoned = true;
        f.offsetSeconds = (minus ? -1 : 1) * (oh * 3600 + om * 60);
        return atEnd();
    }

private:
    IsoText<Char> m_text;
    qsizetype m_at;
};

template<typename Char>
std::optional<IsoFields> readIso(IsoText<Char> text)
{
    // A line feed at the very end is let through, as an end-of-text anchor lets it through.
    if (text.size() > 0 && text[text.size() - 1] == u'\n')
        --text.length;
    qsizetype at = 0;
    int sign = 1;
    if (text.size() > 0 && (text[0] == u'+' || text[0] == u'-')) {
        sign = text[0] == u'-' ? -1 : 1;
        at = 1;
    }
    qsizetype digits = 0;
    while (at + digits < text.size() && text[at + digits] >= u'0' && text[at + digits] <= u'9')
        ++digits;
    // The year takes four to six digits; in the compact form the month and day follow without a
    // break, so the longest year after which the rest still reads is the one meant.
    for (qsizetype yearDigits = std::min<qsizetype>(6, digits); yearDigits >= 4; --yearDigits) {
        IsoFields f;
        for (qsizetype i = 0; i < yearDigits; ++i)
            f.year = f.year * 10 + (text[at + i] - u'0');
        f.year *= sign;
        IsoReader<Char> r(text, at + yearDigits);
        r.take(u'-');
        if (!r.twoDigits(&f.month))
            continue;
        r.take(u'-');
        if (!r.twoDigits(&f.day))
            continue;
        if (r.atEnd() || r.timeAndZone(f))
            return f;
    }
    return std::nullopt;
}

} // namespace

namespace {

// The local times already converted while a SameZoneScope is open on this thread, by their wall
// clock value. Every conversion of a local time asks the C library for the zone again (glibc
// checks the zone file on each call), which costs more than all the rest of reading a date; the
// dates of one reply repeat (a day's vouchers, dates without a time). Entries of scopes that have
// ended are never used again: the zone is taken afresh in each scope.
struct LocalCache
{
    struct Entry
    {
        qint64 wallMsecs = 0;
        quint64 scope = 0; // 0: empty
        QDateTime value;
    };
    static constexpr int size = 64;
    int depth = 0;
    quint64 scope = 0;
    Entry entries[size];
};

thread_local LocalCache t_local;

QDateTime localTime(const QDate &date, const QTime &time)
{
    if (t_local.depth == 0)
        return QDateTime(date, time, Qt::LocalTime);
    const qint64 wall = date.toJulianDay() * 86400000 + time.msecsSinceStartOfDay();
    LocalCache::Entry &e = t_local.entries[(quint64(wall) * 0x9E3779B97F4A7C15ULL) >> 58];
    if (e.scope != t_local.scope || e.wallMsecs != wall) {
        e.value = QDateTime(date, time, Qt::LocalTime);
        e.wallMsecs = wall;
        e.scope = t_local.scope;
    }
    return e.value;
}

std::optional<DateTime> fromFields(const IsoFields &fields)
{
    const auto [year, month, day, hour, minute, second, micros, zoned, offsetSeconds] = fields;
    // Out-of-range fields roll over into the next unit, as the server's own date library does.
    QDate date(year, month, day);
    if (!date.isValid()) {
        const QDate base(year, 1, 1);
        if (!base.isValid())
            return std::nullopt;
        date = base.addMonths(month - 1).addDays(day - 1);
    }
    const qint64 secs = qint64(hour) * 3600 + minute * 60 + second;
    if (!zoned) {
        // An in-range time is built in one step: each local conversion costs a check of the zone.
        QDateTime dt = hour < 24 && minute < 60 && second < 60
            ? localTime(date, QTime(hour, minute, second, micros / 1000))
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

} // namespace

SameZoneScope::SameZoneScope()
{
    if (t_local.depth++ == 0)
        ++t_local.scope;
}

SameZoneScope::~SameZoneScope()
{
    --t_local.depth;
}

std::optional<DateTime> DateTime::parseIso(QStringView text)
{
    const std::optional<IsoFields> read = readIso(IsoText<char16_t>{text.utf16(), text.size()});
    return read ? fromFields(*read) : std::nullopt;
}

std::optional<DateTime> parseIsoUtf8(std::string_view utf8)
{
    const std::optional<IsoFields> read = readIso(IsoText<char>{utf8.data(), qsizetype(utf8.size())});
    return read ? fromFields(*read) : std::nullopt;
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
