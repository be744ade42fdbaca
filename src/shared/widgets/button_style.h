#pragma once

#include <QString>

// Style sheets for buttons in a colour of their own (the theme's buttons are sky blue; the
// themeRole property "outlined" or "text" picks the other two kinds).
namespace ButtonStyle {
QString filled(const QString &color = QStringLiteral("#0EA5E9"));
QString outlined(const QString &color = QStringLiteral("#0EA5E9"));
QString text(const QString &color = QStringLiteral("#0EA5E9"));
}
