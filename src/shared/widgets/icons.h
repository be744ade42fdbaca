#pragma once

#include "core/theme/app_theme.h"
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

// Material icons drawn from the bundled icon font by ligature name ("home", "lock_reset" ...).
// Nothing is fetched: the font sits in the application's resources.
class Icons
{
public:
    // The icon font at the given pixel size (loads the font on first use).
    static QFont font(int pixelSize);
    // The font's family name, or an empty text when the font could not be loaded.
    static QString family();

    static QPixmap pixmap(const QString &name, int size, const QColor &color, qreal devicePixelRatio = 1.0);
    // The icon in ink, centred on a tile of size filled with fill: a rounded square of the corner
    // radius, or a disc when the radius is half the size or more. One picture at the pixel ratio.
    static QPixmap tile(const QString &name, int iconSize, const QColor &ink, const QColor &fill, int size,
                        qreal radius, qreal devicePixelRatio);
    // The icon tile in one of its three sizes: a small tile of 32 px holding a 16 px icon, a
    // medium one of 38 px holding 20 px, a large one of 44 px holding 22 px; its corner is a
    // quarter of its side, or it is a disc when round.
    enum class TileSize { Small, Medium, Large };
    static int tileSide(TileSize size);
    static QPixmap tile(const QString &name, TileSize size, const QColor &ink, const QColor &fill,
                        qreal devicePixelRatio, bool round = false);
    // Normal and disabled looks; the disabled one is drawn at 38 % opacity.
    static QIcon icon(const QString &name, const QColor &color = AppColors::color(AppColors::mutedInk), int size = 24);

    // Registers the compiled-in resources (fonts, logo). The resources live in a static library,
    // so they must be referenced once before any ":/" path is opened.
    static void ensureResources();
};
