#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QString>

// Small drawing helpers of the home cards, which the settings screens draw with too.
namespace HomeStyle {
// The colour at the given opacity laid on white, as an opaque colour.
QColor tint(const QColor &color, double opacity);
// "rgba(r, g, b, a)" for style sheets.
QString rgba(const QColor &color, double opacity = 1.0);
// A rounded square tinted with the colour, holding the icon in that colour.
QLabel *iconTile(const QString &icon, const QColor &color, int size, int iconSize, double opacity, QWidget *parent);
QFrame *divider(QWidget *parent);
// A label with the given style sheet declarations.
QLabel *label(const QString &text, const QString &css, QWidget *parent);
// Styles this widget alone (not its children) with the declarations, through a role property.
void box(QWidget *widget, const QString &role, const QString &declarations);
} // namespace HomeStyle
