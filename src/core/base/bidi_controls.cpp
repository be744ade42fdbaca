/*
 * Matches UTF-16 units against the bidi control code points and strips them, returning the input
 * itself when none occurs.
 */
#include "core/base/bidi_controls.h"

#include <algorithm>

bool isBidiControl(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

QString withoutBidiControls(const QString &text)
{
    if (std::none_of(text.cbegin(), text.cend(), isBidiControl))
        return text;
    QString out = text;
    out.removeIf(isBidiControl);
    return out;
}
