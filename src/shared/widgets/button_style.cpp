#include "shared/widgets/button_style.h"

#include "core/theme/app_theme.h"
#include "core/theme/readable_colours.h"

namespace {
// Each style puts its colour against white (as the text on a fill, or as ink on a white button):
// a colour too light to read there is drawn in the nearest readable shade of its hue.
QString readable(const QString &color)
{
    return AppColors::readableOn(QColor(color)).name();
}
} // namespace

namespace ButtonStyle {
QString filled(const QString &color)
{
    return QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 10px;"
                          " padding: 0 18px; min-height: 44px; font-weight: 600; }"
                          "QPushButton:disabled { background: %3; color: %2; }")
        .arg(readable(color), AppColors::css(AppColors::accentInk), AppColors::css(AppColors::borderStrong));
}
QString outlined(const QString &color)
{
    return QStringLiteral("QPushButton { background: %2; color: %1; border: 1px solid %1; border-radius: 10px;"
                          " padding: 0 18px; min-height: 44px; font-weight: 600; }"
                          "QPushButton:disabled { color: %3; border-color: %4; }")
        .arg(readable(color), AppColors::css(AppColors::surface), AppColors::css(AppColors::hint),
             AppColors::css(AppColors::borderStrong));
}
QString text(const QString &color)
{
    return QStringLiteral("QPushButton { background: transparent; color: %1; border: none; padding: 6px 12px;"
                          " font-weight: 500; }"
                          "QPushButton:disabled { color: %2; }")
        .arg(readable(color), AppColors::css(AppColors::hint));
}
} // namespace ButtonStyle
