#pragma once

#include <QString>

class QLabel;
class QWidget;

// Widgets take their look from a role that the application's style sheet draws (see AppTheme),
// never from colours of their own.
namespace ThemeRole {
// Gives the widget the role; a widget already shown is drawn again in it.
void set(QWidget *widget, const QString &role);
// A plain-text label in the role.
QLabel *label(const QString &text, const QString &role, QWidget *parent);
} // namespace ThemeRole
