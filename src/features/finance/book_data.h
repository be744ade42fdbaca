#pragma once

#include "core/theme/tone.h"

#include <QDateTime>
#include <QString>
#include <utility>

// What the finance books show around their rows as plain values (chips, alerts, periods), so
// that a book's state can say what to show without knowing the widgets that show it.

// A chip of a book's filter bar or workspace status row.
struct BookChip
{
    QString text;
    Tone tone = Tone::Deep;
    QString icon;

    bool operator==(const BookChip &) const = default;
};

// The quick periods of the books' filter panels, in the order shown.
enum class BookQuickDate { today, yesterday, thisMonth, lastMonth, last30Days };

// The chip's label ("Today" ... "Last 30 days").
QString bookQuickDateLabel(BookQuickDate quick);
// The two moments a quick period stands for at `now` (the caller keeps their dates):
// Today: now, now; Yesterday: now - 24 h twice; This month: the 1st, now; Last month: the first
// and last day of the month before (December of last year in January); Last 30 days: now - 29
// days, now.
std::pair<QDateTime, QDateTime> bookQuickDateRange(BookQuickDate quick, const QDateTime &now);
// "01 Dec 2026 - 13 Dec 2026"
QString bookPeriodText(const QDate &from, const QDate &to);

// One smart alert of a finance book: an icon name of the app's icon font, a title, a message and
// the tone that carries its meaning.
struct BookAlert
{
    QString icon;
    QString title;
    QString message;
    Tone tone = Tone::None;

    bool operator==(const BookAlert &) const = default;
};
