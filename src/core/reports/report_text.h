#pragma once

#include "core/models/date_time.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Texts that reports, exports and their file names share. Numbers are written with a point as
// decimal mark and dates with English month names and AM/PM, whatever the system's language.
// Dates are written as given: no conversion of time zone.
class ReportText
{
public:
    ReportText() = delete;

    // Each run of characters other than A-Z, a-z and 0-9 becomes one "-", so the name is safe as a
    // file name on every desktop. With trimEnds a leading or trailing "-" is removed as well.
    // "Shree Traders (Pune)" -> "Shree-Traders-Pune-", trimmed "Shree-Traders-Pune".
    static QString safeFileName(const QString &text, bool trimEnds);

    // --- numbers ---
    // "1234.50", "-1250.50": two decimals, no grouping (CSV cells, PDF table cells).
    static QString fixed2(double value);
    // "1,23,456.79", "-1,250.50": two decimals with Indian grouping, no currency symbol (the
    // "#,##,##0.00" amounts of PDF metric boxes and totals).
    static QString money(double value);
    // "-" for 0, "12%" for a whole number, else the shortest decimal: "2.5%".
    static QString percent(double value);
    // The shortest decimal that reads back as the same value, always with a fraction: 10 -> "10.0",
    // 2.5 -> "2.5", -0.0 -> "-0.0"; exponent form from 1e21 up and below 1e-6 ("1e+21", "1e-7").
    static QString number(double value);

    // --- dates ---
    // "05/03/2025"
    static QString slashDate(const QDate &value);
    static QString slashDate(const QDateTime &value) { return slashDate(value.date()); }
    // "05 Mar, 25"
    static QString shortDate(const QDateTime &value);
    static QString shortDate(const DateTime &value) { return shortDate(value.value()); }
    // "02:07 PM"
    static QString time(const QDateTime &value);
    static QString time(const DateTime &value) { return time(value.value()); }
    // "2025-03-05": requests, file names.
    static QString isoDate(const QDate &value);
    static QString isoDate(const QDateTime &value) { return isoDate(value.date()); }
    // "05 Mar 2025": PDF tables and on screen.
    static QString displayDate(const QDate &value);
    static QString displayDate(const QDateTime &value);
    static QString displayDate(const DateTime &value) { return displayDate(value.value()); }
    // "05 Mar 2025, 02:07 PM": CSV dates with time and "Generated: " stamps.
    static QString stamp(const QDateTime &value);
    static QString stamp(const DateTime &value) { return stamp(value.value()); }
    // Any other pattern in Qt's notation ("AP" for AM/PM), in English.
    static QString formatDate(const QDateTime &value, const QString &pattern);

    // --- joining ---
    // The parts that are not blank (empty after trimming), as they are, joined: a header line of branch,
    // "Ph: ..." and "GSTIN: ..." with "   |   ", or mode and narration with " | ".
    static QString joinNonBlank(const QStringList &parts, const QString &separator);
};
