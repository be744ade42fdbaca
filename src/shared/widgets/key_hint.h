#pragma once

#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

// The keys a cashier presses instead of a button, written on screen next to it in the theme's
// muted ink ("Process to Sale  F12"). The button keeps its label as its accessible name, so that
// drivers and screen readers find it as before; its accessible description names the keys.
namespace KeyHint {

// A row holding the button (stretched) and its keys after it, to be laid out where the button
// would be. The key label is named "<button's object name> keys".
QWidget *withKeys(QAbstractButton *button, const QString &keys);
// The key label of a button laid out by withKeys(), or none.
QLabel *labelOf(const QAbstractButton *button);
// Ctrl+Enter (on either Enter key) anywhere inside `scope` presses the button while it is shown
// and enabled: the one save of an entry form or sheet.
void saveOnCtrlEnter(QWidget *scope, QAbstractButton *button);

inline constexpr const char *kCtrlEnter = "Ctrl+Enter";

} // namespace KeyHint
