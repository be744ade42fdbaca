#pragma once

#include "core/theme/app_theme.h"

#include <QString>

// Style sheets for buttons in a colour of their own (the theme's buttons are deep sky blue; the
// themeRole property "outlined" or "text" picks the other two kinds). A colour too light for
// white text on it, or for text on white, is drawn in the nearest shade of its hue that reads.
namespace ButtonStyle {
QString filled(const QString &color = AppColors::css(AppColors::accent));
QString outlined(const QString &color = AppColors::css(AppColors::accent));
QString text(const QString &color = AppColors::css(AppColors::accent));
} // namespace ButtonStyle
