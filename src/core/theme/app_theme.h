#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

// The colours the theme is made of, for screens that paint or tint something themselves.
namespace AppColors {
inline constexpr QRgb primary = 0xFF0EA5E9;
inline constexpr QRgb primaryDark = 0xFF0284C7;     // pressed / hovered filled buttons
// The primary colour where text or an icon sits on it, or it is the text on white: 4.5:1 and
// more against white, which the lighter primary is not.
inline constexpr QRgb primaryStrong = 0xFF0369A1;
inline constexpr QRgb primaryStrongDark = 0xFF075985;
inline constexpr QRgb primaryContainer = 0xFFE0F2FE;
inline constexpr QRgb onPrimaryContainer = 0xFF0C4A6E;
inline constexpr QRgb secondary = 0xFFF97316;
inline constexpr QRgb error = 0xFFDC2626;
inline constexpr QRgb surface = 0xFFFFFFFF;
inline constexpr QRgb text = 0xFF0F172A;
inline constexpr QRgb textMuted = 0xFF475569;
inline constexpr QRgb hint = 0xFF94A3B8;
inline constexpr QRgb border = 0xFFE2E8F0;
inline constexpr QRgb fieldFill = 0xFFF1F5F9;
} // namespace AppColors

// The application's one light theme, made of a palette, a default font and a style sheet.
//
// Widgets pick up the Material-like variants through the dynamic property "themeRole":
//   QPushButton: "outlined", "text" (no role: filled)
//   QFrame: "card", "snackbar", "topbar", "divider"
//   QLabel: "title" (top bar title), "snackbarText"
//   QLineEdit / QComboBox / QPlainTextEdit: the property "error" = true draws the error outline
// A changed property needs style()->unpolish(w); style()->polish(w); to take effect.
class AppTheme
{
public:
    QPalette palette;
    QFont font;
    QString styleSheet;

    // Builds the light theme.
    static AppTheme light();

    // Puts the theme on the running application (palette, font and style sheet).
    void install() const;
};
