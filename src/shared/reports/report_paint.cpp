#include "shared/reports/report_paint.h"

#include "shared/reports/report_list_view.h"
#include "shared/widgets/icons.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <QTextLayout>

namespace ReportPaint {

QFont font(int pixelSize, bool bold)
{
    QFont f = QApplication::font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

QPixmap icon(const QString &name, int size, const QColor &color)
{
    static QHash<QString, QPixmap> cache;
    const QString key = name + QLatin1Char('/') + QString::number(size) + QLatin1Char('/') + color.name();
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, Icons::pixmap(name, size, color, qApp ? qApp->devicePixelRatio() : 1.0));
    return *it;
}

QColor tinted(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

void drawCard(QPainter *painter, const QRect &rect, const ReportRowState &state, const QColor &border)
{
    const QColor pen = state.hovered || state.selected ? QColor(0xCB, 0xD5, 0xE1) : border;
    const QString key = QStringLiteral("card/") + pen.name(QColor::HexArgb);
    drawFrame(painter, rect, key, 16, [pen](QPainter *p, const QRect &r) {
        p->setPen(QPen(pen, 1));
        p->setBrush(Qt::white);
        p->drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    });
    // Callers go on drawing with the card's fill, as they did when it was drawn here.
    painter->setPen(QPen(pen, 1));
    painter->setBrush(Qt::white);
}

void drawFrame(QPainter *painter, const QRect &rect, const QString &key, int margin,
               const std::function<void(QPainter *, const QRect &)> &paint)
{
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const QTransform &t = painter->deviceTransform();
    const bool plain = t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy())
        && ratio == std::floor(ratio) && painter->opacity() == 1.0
        && painter->compositionMode() == QPainter::CompositionMode_SourceOver;
    if (!plain || rect.isEmpty() || margin <= 0) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        paint(painter, rect);
        painter->restore();
        return;
    }

    // Along each axis the image is the corners and one middle pixel, or the whole rect where it
    // has no room for more (a pill as tall as its two corners).
    const int side = 2 * margin + 1;
    const int width = qMin(rect.width(), side);
    const int height = qMin(rect.height(), side);
    struct Patch
    {
        QImage image;
        QColor middle;   // the middle pixel, when it is opaque: filled rather than stretched
    };
    static QHash<QString, Patch> patches;
    const QString fullKey = key + QLatin1Char('/') + QString::number(margin) + QLatin1Char('/') + QString::number(width)
        + QLatin1Char('x') + QString::number(height) + QLatin1Char('@') + QString::number(ratio);
    auto it = patches.find(fullKey);
    if (it == patches.end()) {
        if (patches.size() > 256)
            patches.clear();   // keys come from a handful of looks and sizes; never grow without bound
        Patch patch;
        patch.image = QImage(int(width * ratio), int(height * ratio), QImage::Format_ARGB32_Premultiplied);
        patch.image.setDevicePixelRatio(ratio);
        patch.image.fill(Qt::transparent);
        {
            QPainter p(&patch.image);
            p.setRenderHint(QPainter::Antialiasing);
            paint(&p, QRect(0, 0, width, height));
        }
        if (width == side && height == side) {
            const QColor middle = patch.image.pixelColor(int(margin * ratio), int(margin * ratio));
            if (middle.alpha() == 255)
                patch.middle = middle;
        }
        it = patches.insert(fullKey, patch);
    }
    const Patch &patch = *it;
    // A slice stretched smoothly would pick up its neighbours' pixels at its ends.
    const bool smooth = painter->testRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);

    // The edges of the target's and the image's columns and rows (logical and device pixels).
    struct Cuts
    {
        int count = 0;
        int target[4];
        int source[4];
    };
    const int r = int(ratio);
    auto cuts = [margin, side, r](int start, int length) {
        Cuts c;
        if (length < side) {
            c.count = 1;
            c.target[0] = start;
            c.target[1] = start + length;
            c.source[0] = 0;
            c.source[1] = length * r;
            return c;
        }
        c.count = 3;
        const int end = start + length;
        const int t[] = {start, start + margin, end - margin, end};
        const int s[] = {0, margin * r, (margin + 1) * r, side * r};
        std::copy(t, t + 4, c.target);
        std::copy(s, s + 4, c.source);
        return c;
    };
    const Cuts cols = cuts(rect.left(), rect.width());
    const Cuts rows = cuts(rect.top(), rect.height());
    for (int row = 0; row < rows.count; ++row) {
        for (int col = 0; col < cols.count; ++col) {
            const QRect target(cols.target[col], rows.target[row], cols.target[col + 1] - cols.target[col],
                               rows.target[row + 1] - rows.target[row]);
            if (target.isEmpty())
                continue;
            if (row == 1 && col == 1 && patch.middle.isValid()) {
                painter->fillRect(target, patch.middle);
                continue;
            }
            const QRect source(cols.source[col], rows.source[row], cols.source[col + 1] - cols.source[col],
                               rows.source[row + 1] - rows.source[row]);
            painter->drawImage(target, patch.image, source);
        }
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

void fillRounded(QPainter *painter, const QRect &rect, int radius)
{
    const QBrush brush = painter->brush();
    if (brush.style() != Qt::SolidPattern || painter->pen().style() != Qt::NoPen) {
        painter->drawRoundedRect(rect, radius, radius);
        return;
    }
    const QColor color = brush.color();
    drawFrame(painter, rect, QStringLiteral("fill/") + color.name(QColor::HexArgb) + QLatin1Char('/') + QString::number(radius),
              radius + 1, [color, radius](QPainter *p, const QRect &r) {
                  p->setPen(Qt::NoPen);
                  p->setBrush(color);
                  p->drawRoundedRect(r, radius, radius);
              });
}

QStringList wrapLines(const QString &text, const QFont &font, int width, int maxLines)
{
    if (text.isEmpty() || width <= 0 || maxLines <= 0)
        return {};
    const QFontMetrics fm(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            lines << fm.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

} // namespace ReportPaint
