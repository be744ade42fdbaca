#pragma once

#include "core/models/date_time.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// How every screen writes money and dates: rupees with Indian digit grouping, English month
// names whatever the system's language. Values are formatted as given (no zone conversion).
class AppFormatters
{
public:
    AppFormatters() = delete;

    // "₹1,23,45,678.50", "-₹250.00", always two decimals.
    static QString currency(double amount);
    // "05 Mar 2025"
    static QString date(const QDateTime &value);
    static QString date(const DateTime &value) { return date(value.value()); }
    static QString date(const QDate &value);
    // "05 Mar 2025  02:07 PM" (two blanks before the hour)
    static QString dateTime(const QDateTime &value);
    static QString dateTime(const DateTime &value) { return dateTime(value.value()); }
    // "05-Mar-2025 02:07 PM"
    static QString receiptDate(const QDateTime &value);
    static QString receiptDate(const DateTime &value) { return receiptDate(value.value()); }

    // "1234.50", "-1250.50": two decimals rounded half away from zero as the amount reads in
    // decimal (as currency() rounds), no grouping, no symbol; an amount that rounds to zero has no sign.
    static QString fixed2(double amount);
    // A quantity as every screen, export and the counter show it: to the gram (three decimals,
    // rounded half away from zero as it reads in decimal), whole without decimals ("239", "-3"),
    // otherwise two decimals unless the third is not nought ("2.50", "2.345", "30.917"). A count a
    // hair off whole, as a sub-unit stock works out (19.9166667 boxes of 12 is 239.0000004 pieces),
    // shows whole; no sign on a quantity that rounds to 0.
    static QString quantity(double value);
    // Indian grouping of a run of digits: "12345678" -> "1,23,45,678".
    static QString groupIndian(QStringView digits);
};
