/*
 * Turns icon-font ligature names into pixmaps, tiles and icons. family() registers the resources
 * and loads the bundled font once, keeping its family name. font() builds on that name, and
 * pixmap() draws the ligature with it, caching each picture. Both tile() overloads paint a filled
 * shape and centre a pixmap() on it, and icon() pairs a normal pixmap with a faded one.
 */
#include "shared/widgets/icons.h"

#include "core/theme/bundled_font.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>

static void initAssetResources()
{
    // Outside any namespace, as the macro requires.
    Q_INIT_RESOURCE(assets);
}

void Icons::ensureResources()
{
    // A function-local static initialiser runs once, even with concurrent first callers, so the
    // resources are registered a single time.
    static const bool done = [] {
        initAssetResources();
        return true;
    }();
    Q_UNUSED(done);
}

QString Icons::family()
{
    static const QString name = [] {
        ensureResources();
        const int id = BundledFont::add(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
        // A negative id means the font failed to load; value(0) then gives an empty family name.
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        return families.value(0);
    }();
    return name;
}

QFont Icons::font(int pixelSize)
{
    QFont f(family());
    f.setPixelSize(pixelSize);
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QPixmap Icons::pixmap(const QString &name, int size, const QColor &color, qreal devicePixelRatio)
{
    // Icons are drawn often (lists, tiles): cache them by name, size, colour and ratio.
    static QHash<QString, QPixmap> cache;
    // The ratio is part of the key, so the same icon on screens of different density is cached as
    // separate pixmaps.
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(name).arg(size).arg(color.rgba()).arg(devicePixelRatio);
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;

    // The backing store is size times ratio in device pixels while drawing uses logical
    // coordinates: a 24 px icon at ratio 2 is 48 device pixels wide.
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(color);
    p.setFont(font(size));
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, name);
    p.end();
    cache.insert(key, pm);
    return pm;
}

QPixmap Icons::tile(const QString &name, int iconSize, const QColor &ink, const QColor &fill, int size, qreal radius,
                    qreal devicePixelRatio)
{
    QPixmap picture(QSize(size, size) * devicePixelRatio);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // A 44 px tile with round set gets radius 22, and 2 * 22 >= 44, so it is drawn as a disc.
    if (2 * radius >= size)
        p.drawEllipse(QRectF(0, 0, size, size));
    else
        p.drawRoundedRect(QRectF(0, 0, size, size), radius, radius);
    // A 38 px tile holding a 20 px icon gives an inset of 9 on each side.
    const qreal inset = (size - iconSize) / 2.0;
    p.drawPixmap(QRectF(inset, inset, iconSize, iconSize), pixmap(name, iconSize, ink, devicePixelRatio), QRectF());
    return picture;
}

int Icons::tileSide(TileSize size)
{
    switch (size) {
    case TileSize::Small:
        return 32;
    case TileSize::Medium:
        return 38;
    case TileSize::Large:
        return 44;
    }
    return 38;
}

QPixmap Icons::tile(const QString &name, TileSize size, const QColor &ink, const QColor &fill, qreal devicePixelRatio,
                    bool round)
{
    const int side = tileSide(size);
    const int iconSize = size == TileSize::Small ? 16 : size == TileSize::Medium ? 20 : 22;
    return tile(name, iconSize, ink, fill, side, round ? side / 2.0 : side / 4.0, devicePixelRatio);
}

QIcon Icons::icon(const QString &name, const QColor &color, int size)
{
    qreal dpr = 1.0;
    // Without a GUI application the ratio stays 1.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        dpr = app->devicePixelRatio();
    QIcon out;
    out.addPixmap(pixmap(name, size, color, dpr), QIcon::Normal);
    QColor faded = color;
    faded.setAlphaF(0.38);
    out.addPixmap(pixmap(name, size, faded, dpr), QIcon::Disabled);
    return out;
}
