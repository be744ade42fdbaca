#pragma once

#include "core/theme/app_theme.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QWidget>

// What the application's style sheet gives a widget, read the way the user sees it: the ink and
// fill of its polished palette, and whether its painted pixels show a colour.
namespace ThemeChecks {

// The application's theme for one test's scope; the sheet is taken off again at its end, so a
// failing check leaves no sheet behind for the next test.
struct InstalledTheme
{
    InstalledTheme() { AppTheme::light().install(); }
    ~InstalledTheme() { qApp->setStyleSheet(QString()); }
    InstalledTheme(const InstalledTheme &) = delete;
    InstalledTheme &operator=(const InstalledTheme &) = delete;
};

inline QColor inkOf(QWidget *widget)
{
    widget->ensurePolished();
    return widget->palette().color(widget->foregroundRole());
}

inline QColor fillOf(QWidget *widget)
{
    widget->ensurePolished();
    return widget->palette().color(widget->backgroundRole());
}

// Whether some pixel of the widget, painted as it stands, is exactly the colour.
inline bool paints(QWidget *widget, QRgb colour)
{
    widget->ensurePolished();
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb wanted = colour | 0xFF000000u;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] | 0xFF000000u) == wanted)
                return true;
    }
    return false;
}

} // namespace ThemeChecks
