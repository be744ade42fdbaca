#include "shared/widgets/home_style.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/theme_role.h"

#include <QPainter>

#include <cmath>

namespace HomeStyle {

QLabel *iconTile(const QString &icon, const QColor &color, int size, int iconSize, double opacity, QWidget *parent)
{
    auto *tile = new PlainLabel(parent);
    tile->setFixedSize(size, size);
    tile->setAlignment(Qt::AlignCenter);
    // The square and the icon are one picture in the caller's colour: the tile's hue is the
    // item's own (a menu entry's, a section's), which no theme role names.
    const qreal dpr = parent ? parent->devicePixelRatioF() : 1.0;
    QPixmap picture(QSize(size, size) * dpr);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The colour at the opacity laid on white, so that the tile reads the same on any backdrop.
    const auto onWhite = [opacity](int c) { return int(std::lround(255 + (c - 255) * opacity)); };
    p.setBrush(QColor(onWhite(color.red()), onWhite(color.green()), onWhite(color.blue())));
    p.drawRoundedRect(QRectF(0, 0, size, size), size / 4, size / 4);
    const QPixmap glyph = Icons::pixmap(icon, iconSize, color, dpr);
    const QSizeF glyphSize = QSizeF(glyph.size()) / glyph.devicePixelRatio();
    p.drawPixmap(QPointF((size - glyphSize.width()) / 2, (size - glyphSize.height()) / 2), glyph);
    p.end();
    tile->setPixmap(picture);
    return tile;
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    ThemeRole::set(line, QStringLiteral("divider"));
    return line;
}

} // namespace HomeStyle
