#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <compare>
#include <optional>

// A date and time as the wire format carries it: QDateTime keeps milliseconds, the extra
// microseconds (0..999) ride alongside so that a value read from the server is written back as it came.
// A value parsed with "Z" or an offset is held in UTC; one without a zone is local time.
class DateTime
{
public:
    DateTime() = default;
    explicit DateTime(const QDateTime &value, int extraMicros = 0)
        : m_value(value),
          m_micros(extraMicros)
    {}

    static DateTime now() { return DateTime(QDateTime::currentDateTime()); }
    // ISO-8601 as the server writes it (see date_time.cpp for the accepted forms); none when it is not such a text.
    static std::optional<DateTime> parseIso(QStringView text);

    // "2025-03-05T14:07:09.120" (local) or "...Z" (UTC); three more digits when microseconds are set.
    QString toIso() const;

    const QDateTime &value() const { return m_value; }
    int extraMicros() const { return m_micros; }
    bool isValid() const { return m_value.isValid(); }
    bool isUtc() const { return m_value.timeSpec() == Qt::UTC; }
    DateTime toLocal() const { return DateTime(m_value.toLocalTime(), m_micros); }
    QDate date() const { return m_value.date(); }
    // Microseconds since the epoch, for ordering and comparison across zones.
    qint64 epochMicros() const { return m_value.toMSecsSinceEpoch() * 1000 + m_micros; }

    bool operator==(const DateTime &o) const { return epochMicros() == o.epochMicros() && isUtc() == o.isUtc(); }
    std::strong_ordering operator<=>(const DateTime &o) const { return epochMicros() <=> o.epochMicros(); }

private:
    QDateTime m_value;
    int m_micros = 0;
};
