#include "shared/widgets/home_style.h"

#include "core/theme/app_theme.h"
#include "core/theme/readable_colours.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/theme_role.h"

#include <QPainter>

#include <cmath>

namespace HomeStyle {

QLabel *iconTile(const QString &icon, const QColor &color, Icons::TileSize size, double opacity, QWidget *parent)
{
    auto *tile = new PlainLabel(parent);
    tile->setFixedSize(Icons::tileSide(size), Icons::tileSide(size));
    tile->setAlignment(Qt::AlignCenter);
    // The square and the icon are one picture in the caller's colour: the tile's hue is the
    // item's own (a menu entry's, a section's), which no theme role names.
    const qreal dpr = parent ? parent->devicePixelRatioF() : 1.0;
    // The colour at the opacity laid on white, so that the tile reads the same on any backdrop.
    const auto onWhite = [opacity](int c) { return int(std::lround(255 + (c - 255) * opacity)); };
    const QColor fill(onWhite(color.red()), onWhite(color.green()), onWhite(color.blue()));
    // A hue too light to show on its own wash draws its icon in the shade of it that does.
    const QPixmap picture = Icons::tile(icon, size, AppColors::readableOn(color, fill, 3.0), fill, dpr);
    tile->setPixmap(picture);
    return tile;
}

void drawBox(QPainter *painter, const QRectF &rect, const QColor &fill, const QColor &outline, qreal radius)
{
    painter->setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    if (outline.isValid()) {
        painter->setPen(QPen(outline, 1));
        painter->drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    } else {
        painter->setPen(Qt::NoPen);
        painter->drawRoundedRect(rect, radius, radius);
    }
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    ThemeRole::set(line, QStringLiteral("divider"));
    return line;
}

} // namespace HomeStyle
