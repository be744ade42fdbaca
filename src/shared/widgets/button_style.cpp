#include "shared/widgets/button_style.h"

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
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                          " padding: 0 18px; min-height: 44px; font-weight: 600; }"
                          "QPushButton:disabled { background: #CBD5E1; color: white; }")
        .arg(readable(color));
}
QString outlined(const QString &color)
{
    return QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1; border-radius: 10px;"
                          " padding: 0 18px; min-height: 44px; font-weight: 600; }"
                          "QPushButton:disabled { color: #94A3B8; border-color: #CBD5E1; }")
        .arg(readable(color));
}
QString text(const QString &color)
{
    return QStringLiteral("QPushButton { background: transparent; color: %1; border: none; padding: 6px 12px;"
                          " font-weight: 500; }"
                          "QPushButton:disabled { color: #94A3B8; }")
        .arg(readable(color));
}
} // namespace ButtonStyle
