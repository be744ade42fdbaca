#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

// A label showing one icon of the app's icon font in the colour, at the parent's pixel ratio. It
// lets clicks through to what it sits on, so an icon on a tappable card never takes the tap.
QLabel *iconLabel(const QString &name, int size, const QColor &color, QWidget *parent);
