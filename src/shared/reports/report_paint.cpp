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

    // A frame is kept per size as the four bands along its sides (corners included) and the
    // colour of its middle, or whole when it is small or its middle is not one solid colour. The
    // bands are drawn unscaled: stretching images costs more than blending them.
    struct Frame
    {
        QImage whole;
        QImage top, bottom, left, right;
        QColor middle;
    };
    static QHash<QString, Frame> frames;
    const int m = margin;
    const int w = rect.width();
    const int h = rect.height();
    const QString fullKey = key + QLatin1Char('/') + QString::number(m) + QLatin1Char('/') + QString::number(w)
        + QLatin1Char('x') + QString::number(h) + QLatin1Char('@') + QString::number(ratio);
    auto it = frames.find(fullKey);
    if (it == frames.end()) {
        if (frames.size() > 256)
            frames.clear();   // a list has a few row sizes and looks; never grow without bound
        // The part of a frame of frameSize whose origin is at offset that falls in an image of size.
        auto render = [&](const QSize &size, const QPoint &offset, const QSize &frameSize) {
            QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            paint(&p, QRect(offset, frameSize));
            return image;
        };
        Frame frame;
        const int side = 2 * m + 1;
        if (w >= side && h >= side && w * h > 64 * 64) {
            const QImage corner = render(QSize(side, side), {}, QSize(side, side));
            const QColor middle = corner.pixelColor(int(m * ratio), int(m * ratio));
            if (middle.alpha() == 255)
                frame.middle = middle;
        }
        if (frame.middle.isValid()) {
            frame.top = render(QSize(w, m), {}, QSize(w, side));
            frame.bottom = render(QSize(w, m), QPoint(0, -(m + 1)), QSize(w, side));
            frame.left = render(QSize(m, h - 2 * m), QPoint(0, -m), QSize(side, h));
            frame.right = render(QSize(m, h - 2 * m), QPoint(-(m + 1), -m), QSize(side, h));
        } else {
            frame.whole = render(rect.size(), {}, rect.size());
        }
        it = frames.insert(fullKey, frame);
    }
    const Frame &frame = *it;
    const int x = rect.x();
    const int y = rect.y();
    if (!frame.whole.isNull()) {
        painter->drawImage(QPoint(x, y), frame.whole);
        return;
    }
    painter->drawImage(QPoint(x, y), frame.top);
    painter->drawImage(QPoint(x, y + h - m), frame.bottom);
    painter->drawImage(QPoint(x, y + m), frame.left);
    painter->drawImage(QPoint(x + w - m, y + m), frame.right);
    painter->fillRect(QRect(x + m, y + m, w - 2 * m, h - 2 * m), frame.middle);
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
