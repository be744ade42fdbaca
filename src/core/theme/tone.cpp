/*
 * Turns a Tone into a colour: of gives each tone's hue, and textOf defers to it except for Focus
 * and Highlight, which it swaps for the accent and the deep orange ink.
 */
#include "core/theme/tone.h"

#include "core/theme/app_theme.h"
#include "core/theme/readable_colours.h"

namespace AppColors {

QColor of(Tone tone)
{
    switch (tone) {
    case Tone::Accent:
        return color(accent);
    case Tone::Success:
        return color(success);
    case Tone::Warning:
        return color(warning);
    case Tone::Danger:
        return color(danger);
    case Tone::Violet:
        return color(violet);
    case Tone::Highlight:
        return color(highlight);
    case Tone::Muted:
        return color(mutedInk);
    case Tone::Deep:
        return color(accentDeep);
    case Tone::Focus:
        return color(focus);
    case Tone::None:
        break;
    }
    // None, and any value outside the enum, fall through to the ink.
    return color(ink);
}

QColor textOf(Tone tone)
{
    switch (tone) {
    case Tone::Focus:
        return color(accent);
    case Tone::Highlight:
        return color(highlightInk);
    default:
        return of(tone);
    }
}

} // namespace AppColors
