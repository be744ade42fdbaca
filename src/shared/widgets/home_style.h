#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QString>

// Small drawing helpers of the home cards, which the settings screens draw with too.
namespace HomeStyle {
// A rounded square tinted with the colour, holding the icon in that colour.
QLabel *iconTile(const QString &icon, const QColor &color, int size, int iconSize, double opacity, QWidget *parent);
QFrame *divider(QWidget *parent);
} // namespace HomeStyle
