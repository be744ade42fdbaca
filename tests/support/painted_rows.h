#pragma once

#include "shared/reports/report_paint.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QStringList>
#include <functional>

// The texts one row of a painted list draws, as painted (through ReportPaint): each text drawn
// into the row appended to drawn when it stands whole in its rectangle and on its card; one line
// in the returned list for a text given less room than it needs, one that leaves its card, and
// one cut ("…") that mayGiveWay does not allow to be cut (given the whole text, or the text as
// drawn when the cut was laid out earlier).
inline QStringList cutRowTexts(QAbstractItemView *list, int row, const std::function<bool(const QString &)> &mayGiveWay,
                               QStringList *drawn)
{
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    QCoreApplication::sendPostedEvents();
    ReportPaint::TextLog log;
    list->viewport()->grab();
    const QRect card = list->visualRect(index);
    QStringList problems;
    for (const ReportPaint::TextLog::Drawn &d : std::as_const(log.drawn)) {
        if (!card.contains(d.rect.center()) || d.text.trimmed().isEmpty())
            continue;
        const double need = QFontMetricsF(d.font).horizontalAdvance(d.text);
        const bool fits = need <= d.rect.width() + 1;
        if (!fits)
            problems << QStringLiteral("\"%1\" needs %2 px, has %3").arg(d.text).arg(need).arg(d.rect.width());
        if (!card.contains(d.rect))
            problems << QStringLiteral("\"%1\" leaves its card").arg(d.text);
        if (d.text.contains(QChar(0x2026)) && !mayGiveWay(d.text))
            problems << QStringLiteral("\"%1\" cut").arg(d.text);
        if (fits && card.contains(d.rect))
            *drawn << d.text;
    }
    for (const ReportPaint::TextLog::Elided &e : std::as_const(log.elided)) {
        if (e.shown != e.whole && !mayGiveWay(e.whole))
            problems << QStringLiteral("\"%1\" cut to \"%2\"").arg(e.whole, e.shown);
    }
    return problems;
}
