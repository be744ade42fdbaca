#pragma once

#include <QColor>

// The theme's hues by what they mean. A screen state names a figure, a chip or an alert by its
// tone; a widget shows it through ThemeRole::setTone (the style sheet's hue) and a painter through
// AppColors::of.
// Focus is the light focus blue, for icon ink only (it is too light for text on white): a painter
// draws it in that blue, and a widget given it through ThemeRole::setTone takes the accent's hue.
enum class Tone { None, Accent, Success, Warning, Danger, Violet, Highlight, Muted, Deep, Focus };

namespace AppColors {
// The colour a painter draws a tone in (the ink for None): the hue the style sheet gives it.
QColor of(Tone tone);
// The colour a painter writes a text of the tone in, as the style sheet inks a label of the tone:
// the tone's hue where it reads as text, and for a hue that is a mark's only the shade of it that
// reads (the accent for Focus, the deep orange for Highlight).
QColor textOf(Tone tone);
} // namespace AppColors
