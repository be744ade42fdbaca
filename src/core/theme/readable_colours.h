#pragma once

#include <QColor>

namespace AppColors {
// WCAG's contrast ratio of two colours (1 to 21).
double contrast(const QColor &a, const QColor &b);
// The ink itself when it stands out 4.5:1 from the background, else the nearest shade of its hue
// that does (darker on a light background, lighter on a dark one): a light sky blue given for a
// button's text or fill becomes a deeper blue of the same hue, not another colour.
QColor readableOn(const QColor &ink, const QColor &background = Qt::white);
} // namespace AppColors
