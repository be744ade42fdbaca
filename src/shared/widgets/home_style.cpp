#include "shared/widgets/home_style.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"

#include <cmath>

namespace HomeStyle {

QColor tint(const QColor &color, double opacity)
{
    const auto mix = [opacity](int c) { return int(std::lround(255 + (c - 255) * opacity)); };
    return QColor(mix(color.red()), mix(color.green()), mix(color.blue()));
}

QString rgba(const QColor &color, double opacity)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(opacity);
}

QLabel *iconTile(const QString &icon, const QColor &color, int size, int iconSize, double opacity, QWidget *parent)
{
    auto *tile = new PlainLabel(parent);
    tile->setFixedSize(size, size);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(Icons::pixmap(icon, iconSize, color, parent ? parent->devicePixelRatioF() : 1.0));
    tile->setStyleSheet(
        QStringLiteral("background: %1; border-radius: %2px;").arg(tint(color, opacity).name()).arg(size / 4));
    return tile;
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(AppColors::css(AppColors::border)));
    return line;
}

QLabel *label(const QString &text, const QString &css, QWidget *parent)
{
    auto *l = new PlainLabel(text, parent);
    l->setStyleSheet(css);
    return l;
}

void box(QWidget *widget, const QString &role, const QString &declarations)
{
    widget->setProperty("homeRole", role);
    widget->setStyleSheet(QStringLiteral("*[homeRole=\"%1\"] { %2 }").arg(role, declarations));
}

} // namespace HomeStyle
