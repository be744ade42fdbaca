/*
 * Fills a style sheet's @name placeholders with the colours of the AppColors tokens of those
 * names. A table of names and tokens is built once, on the first call, and sorted longest name
 * first. Each name is then replaced throughout a copy of the sheet in that order. A name with no
 * token in the table stays as written.
 */
#include "core/theme/themed_sheet.h"

#include "core/theme/app_theme.h"

#include <QList>
#include <QPair>

#include <algorithm>

QString themedSheet(const QString &sheet)
{
    // A sheet with no @ has nothing to fill and is returned as given.
    if (!sheet.contains(u'@'))
        return sheet;
    using namespace AppColors;
    // Built on the first call only; later calls reuse the sorted table.
    static const QList<QPair<QString, QRgb>> tokens = [] {
        QList<QPair<QString, QRgb>> t{
            {QStringLiteral("surface"), surface},
            {QStringLiteral("canvas"), canvas},
            {QStringLiteral("surfaceMuted"), surfaceMuted},
            {QStringLiteral("fieldFill"), fieldFill},
            {QStringLiteral("ink"), ink},
            {QStringLiteral("mutedInk"), mutedInk},
            {QStringLiteral("hint"), hint},
            {QStringLiteral("accent"), accent},
            {QStringLiteral("accentPressed"), accentPressed},
            {QStringLiteral("accentInk"), accentInk},
            {QStringLiteral("accentSoft"), accentSoft},
            {QStringLiteral("accentSoftInk"), accentSoftInk},
            {QStringLiteral("danger"), danger},
            {QStringLiteral("dangerSoft"), dangerSoft},
            {QStringLiteral("success"), success},
            {QStringLiteral("successSoft"), successSoft},
            {QStringLiteral("warning"), warning},
            {QStringLiteral("warningSoft"), warningSoft},
            {QStringLiteral("border"), border},
            {QStringLiteral("focus"), focus},
            {QStringLiteral("accentDeep"), accentDeep},
            {QStringLiteral("accentFaint"), accentFaint},
            {QStringLiteral("accentLine"), accentLine},
            {QStringLiteral("borderStrong"), borderStrong},
            {QStringLiteral("highlight"), highlight},
            {QStringLiteral("highlightSoft"), highlightSoft},
            {QStringLiteral("violet"), violet},
            {QStringLiteral("violetSoft"), violetSoft},
            {QStringLiteral("shadow"), shadow},
            {QStringLiteral("heroWash"), heroWash},
        };
        // Longer names first, so that "@accent" never eats the front of "@accentInk".
        std::stable_sort(t.begin(), t.end(),
                         [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
        return t;
    }();
    QString out = sheet;
    // Opaque tokens become #rrggbb, and the translucent ones (shadow, heroWash) become rgba().
    // Because the longest names come first, "@accentSoftInk" is filled before "@accentSoft" or
    // "@accent" can match its front.
    for (const auto &[name, token] : tokens)
        out.replace(u'@' + name, css(token));
    return out;
}
