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
    return AppTheme::themed(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                          " padding: 0 18px; min-height: 44px; font-weight: 600; }"
                          "QPushButton:disabled { background: @borderStrong; color: white; }"))
        .arg(readable(color));
}
QString outlined(const QString &color)
{
    return AppTheme::themed(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1; border-radius: 10px;"
                          " padding: 0 18px; min-height: 44px; font-weight: 600; }"
                          "QPushButton:disabled { color: @hint; border-color: @borderStrong; }"))
        .arg(readable(color));
}
QString text(const QString &color)
{
    return AppTheme::themed(QStringLiteral("QPushButton { background: transparent; color: %1; border: none; padding: 6px 12px;"
                          " font-weight: 500; }"
                          "QPushButton:disabled { color: @hint; }"))
        .arg(readable(color));
}
} // namespace ButtonStyle
