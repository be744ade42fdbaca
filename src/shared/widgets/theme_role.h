#pragma once

#include "core/theme/tone.h"

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

// Widgets take their look from a role that the application's style sheet draws (see AppTheme),
// never from colours of their own. Beside its role a widget can carry a tone (one of the theme's
// hues), a corner from the theme's scale and the selected state; each is a dynamic property that
// the sheet reads, so a change is drawn at once.
namespace ThemeRole {
// Gives the widget the role; a widget already shown is drawn again in it.
void set(QWidget *widget, const QString &role);
// A plain-text label in the role.
QLabel *label(const QString &text, const QString &role, QWidget *parent);

using Tone = ::Tone;
// Colours the widget in the hue: a label's ink, a frame's wash, a button's fill (or the ink and
// outline of an outlined or text button), a checked chip's wash. None takes the hue away; Focus
// (a hue for icons) gives the widget the accent's.
void setTone(QWidget *widget, Tone tone);
// The tone's name as the style sheet spells it ("" for None, "accent" for Focus).
QString toneName(Tone tone);
// A plain-text label in the role and tone.
QLabel *label(const QString &text, const QString &role, Tone tone, QWidget *parent);

enum class Radius { None, Small, Medium, Large };
// Rounds the widget's corners by the theme's scale (8, 12 or 16 px).
void setRadius(QWidget *widget, Radius radius);

// Marks the widget as the chosen one of its set (the soft accent wash and outline).
void setSelected(QWidget *widget, bool selected);
} // namespace ThemeRole
