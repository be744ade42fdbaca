#pragma once

#include <QColor>

namespace AppColors {
// The highlight's hue as text: a deep orange that reads 4.5:1 and more on the surfaces, the canvas
// and every light wash, and the fill under a white word. The highlight itself stays a mark.
inline constexpr QRgb highlightInk = 0xFF9A3412;

// The colour that shows where the colour lies at the opacity (0 to 1) over the ground: what a
// contrast is measured against under a wash.
QColor blended(const QColor &color, double opacity, const QColor &ground);
// WCAG's contrast ratio of two colours (1 to 21).
double contrast(const QColor &a, const QColor &b);
// The ink itself when it stands out 4.5:1 (or the ratio given: 3:1 for an icon) from the
// background, else the nearest shade of its hue that does (darker on a light background, lighter
// on a dark one): a light sky blue given for a button's text or fill becomes a deeper blue of the
// same hue, not another colour.
QColor readableOn(const QColor &ink, const QColor &background = Qt::white, double ratio = 4.5);
} // namespace AppColors
