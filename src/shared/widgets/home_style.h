#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QString>

#include "shared/widgets/icons.h"

class QPainter;

// Small drawing helpers of the home cards, which the settings screens and the report parts draw
// with too.
namespace HomeStyle {
// A rounded square tinted with the colour, holding the icon in that colour.
QLabel *iconTile(const QString &icon, const QColor &color, Icons::TileSize size, double opacity, QWidget *parent);
QFrame *divider(QWidget *parent);
// A box as a frame widget draws itself: rect filled with fill (nothing where fill is invalid) at
// the corner radius, with a 1-pixel outline drawn inside the edge where outline is valid.
void drawBox(QPainter *painter, const QRectF &rect, const QColor &fill, const QColor &outline, qreal radius);
} // namespace HomeStyle
