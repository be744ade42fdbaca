#include "shared/reports/report_paint.h"

#include "core/theme/app_theme.h"
#include "shared/reports/report_list_view.h"
#include "shared/widgets/icons.h"

#include <QApplication>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QScreen>
#include <QTextLayout>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace {

// ---- texts laid out once ----

struct TextKey
{
    QFont font;
    int dpi = 0;
    QString text;
    bool operator==(const TextKey &o) const { return dpi == o.dpi && text == o.text && font == o.font; }
};

size_t qHash(const TextKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.font, k.dpi, k.text);
}

// One line of text as QPainter::drawText lays it out (no wrapping, trailing spaces counted,
// left to right), shaped once.
struct LaidText
{
    QTextLayout layout;
    qreal advance = 0; // the line's advance, which right and centred alignment go by
    qreal natural = 0; // its natural width, which decides whether it overflows its rectangle
    qreal height = 0; // ascent and descent, which vertical alignment goes by
};

// What a laid-out text keeps in memory, as Qt 6 lays out one line: its engine, item and line and
// the allocator's share of them (about 830 bytes), and for each character the text itself and
// its glyph, advance, offset, attribute and cluster entries (about 50 bytes). Measured over
// thousands of party names, amounts and dates; the cache is bounded by this estimate, not by a
// count of texts, because a list of long names costs several times a list of amounts.
qsizetype laidCost(const QString &text)
{
    return 832 + 50 * text.size();
}

// The texts of the rows on screen and of the screens just scrolled past: a screen of vouchers
// lays out about a hundred texts (some 130 KB), so this holds a dozen screens and more and the
// captions every row repeats, while a list of 50,000 unique rows no longer keeps thousands of
// texts it will not draw again.
constexpr qsizetype kLaidTextBudget = 2 * 1024 * 1024;

QCache<TextKey, LaidText> &laidTexts()
{
    static QCache<TextKey, LaidText> cache(kLaidTextBudget);
    return cache;
}

const LaidText *laidOut(const QFont &font, int dpi, const QString &text)
{
    TextKey key{font, dpi, text};
    if (const LaidText *known = laidTexts().object(key))
        return known;
    auto laid = std::make_unique<LaidText>();
    laid->layout.setText(text);
    laid->layout.setFont(font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    laid->layout.setTextOption(option);
    laid->layout.setCacheEnabled(true);
    laid->layout.beginLayout();
    QTextLine line = laid->layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
    }
    laid->layout.endLayout();
    if (line.isValid()) {
        laid->advance = line.horizontalAdvance();
        laid->natural = line.naturalTextWidth();
        laid->height = line.height();
    }
    LaidText *out = laid.get();
    // A text dearer than the whole budget (QCache would drop it at once, leaving out dangling)
    // is kept alone until the next one comes.
    laidTexts().insert(std::move(key), laid.release(), std::min(laidCost(text), laidTexts().maxCost()));
    return out;
}

// Texts that QPainter lays out as one line the way laidOut does: no line breaks, tabs or
// length variants.
bool oneLine(const QString &text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == u'\t' || c == QChar(0x9c) || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator;
    });
}

bool onGuiThread()
{
    return qApp && QThread::currentThread() == qApp->thread();
}

ReportPaint::TextLog *&currentLog()
{
    static ReportPaint::TextLog *log = nullptr;
    return log;
}

int screenDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

} // namespace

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
    struct Key
    {
        QString name;
        int size;
        QRgb color;
        bool operator==(const Key &o) const { return size == o.size && color == o.color && name == o.name; }
    };
    struct Hash
    {
        size_t operator()(const Key &k) const { return qHashMulti(0, k.name, k.size, k.color); }
    };
    static std::unordered_map<Key, QPixmap, Hash> cache;
    const Key key{name, size, color.rgba()};
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, Icons::pixmap(name, size, color, qApp ? qApp->devicePixelRatio() : 1.0)).first;
    return it->second;
}

QColor tinted(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

void drawCard(QPainter *painter, const QRect &rect, const ReportRowState &state)
{
    const bool strong = state.hovered || state.selected;
    const QColor pen = AppColors::color(strong ? AppColors::borderStrong : AppColors::border);
    const QColor fill = AppColors::color(AppColors::surface);
    static const QString plainKey = QStringLiteral("card");
    static const QString strongKey = QStringLiteral("card/strong");
    drawFrame(painter, rect, strong ? strongKey : plainKey, 16, [pen, fill](QPainter *p, const QRect &r) {
        p->setPen(QPen(pen, 1));
        p->setBrush(fill);
        p->drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    });
    // Callers go on drawing with the card's fill, as they did when it was drawn here.
    painter->setPen(QPen(pen, 1));
    painter->setBrush(fill);
}

TextLog::TextLog()
    : m_outer(currentLog())
{
    currentLog() = this;
}

TextLog::~TextLog()
{
    currentLog() = m_outer;
}

void drawText(QPainter *painter, const QRect &rect, int flags, const QString &text)
{
    if (currentLog() && onGuiThread())
        currentLog()->drawn.append({rect, flags, text, painter->font()});
    constexpr int kPlaced = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignTop | Qt::AlignBottom
        | Qt::AlignVCenter | Qt::TextDontClip;
    if ((flags & ~kPlaced) || painter->layoutDirection() != Qt::LeftToRight || !onGuiThread() || !oneLine(text)
        || ((flags & (Qt::AlignRight | Qt::AlignHCenter)) && text.startsWith(u' '))) {
        painter->drawText(rect, flags, text);
        return;
    }
    if (text.isEmpty())
        return;
    const QPaintDevice *device = painter->device();
    const LaidText *laid = laidOut(painter->font(), device ? device->logicalDpiY() : screenDpi(), text);
    // Placed as QPainter places a line: by its height and advance, clipped to the rectangle
    // only when it reaches outside.
    const QRectF r(rect);
    qreal dy = 0;
    if (flags & Qt::AlignBottom)
        dy = r.height() - laid->height;
    else if (flags & Qt::AlignVCenter)
        dy = (r.height() - laid->height) / 2;
    qreal dx = 0;
    qreal boundsX = 0;
    if (flags & Qt::AlignRight) {
        dx = r.width() - laid->advance;
        boundsX = r.width() - laid->natural;
    } else if (flags & Qt::AlignHCenter) {
        dx = (r.width() - laid->advance) / 2;
        boundsX = (r.width() - laid->natural) / 2;
    }
    const bool clip =
        !(flags & Qt::TextDontClip) && !r.contains(QRectF(r.x() + boundsX, r.y() + dy, laid->natural, laid->height));
    if (clip) {
        painter->save();
        painter->setClipRect(r, Qt::IntersectClip);
    }
    laid->layout.lineAt(0).draw(painter, QPointF(r.x() + dx, r.y() + dy));
    if (clip)
        painter->restore();
}

int advance(const QFont &font, const QString &text)
{
    if (text.isEmpty())
        return 0;
    if (!onGuiThread() || !oneLine(text))
        return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
    return int(std::ceil(laidOut(font, screenDpi(), text)->advance));
}

qreal exactAdvance(const QFont &font, const QString &text)
{
    if (text.isEmpty())
        return 0;
    if (!onGuiThread() || !oneLine(text))
        return QFontMetricsF(font).horizontalAdvance(text);
    return laidOut(font, screenDpi(), text)->advance;
}

QString elided(const QFont &font, const QString &text, Qt::TextElideMode mode, int width)
{
    QString shown = text;
    if (mode != Qt::ElideNone
        && !(onGuiThread() && oneLine(text) && laidOut(font, screenDpi(), text)->advance <= width))
        shown = QFontMetrics(font).elidedText(text, mode, width);
    if (currentLog() && onGuiThread())
        currentLog()->elided.append({text, shown, font, width});
    return shown;
}

namespace {

struct FrameKey
{
    QString name;
    quint64 detail = 0; // what the name leaves open (a colour, a radius)
    int margin = 0;
    QSize size;
    qreal ratio = 1;
    bool operator==(const FrameKey &o) const
    {
        return detail == o.detail && margin == o.margin && size == o.size && ratio == o.ratio && name == o.name;
    }
};

size_t qHash(const FrameKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.name, k.detail, k.margin, k.size.width(), k.size.height(), k.ratio);
}

void drawKeyedFrame(QPainter *painter, const QRect &rect, const QString &name, quint64 detail, int margin,
                    const std::function<void(QPainter *, const QRect &)> &paint)
{
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const QTransform &t = painter->deviceTransform();
    const bool plain = t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx())
        && t.dy() == std::floor(t.dy()) && ratio == std::floor(ratio) && painter->opacity() == 1.0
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
    static QHash<FrameKey, Frame> frames;
    const int m = margin;
    const int w = rect.width();
    const int h = rect.height();
    FrameKey key{name, detail, m, rect.size(), ratio};
    auto it = frames.constFind(key);
    if (it == frames.constEnd()) {
        if (frames.size() > 256)
            frames.clear(); // a list has a few row sizes and looks; never grow without bound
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
        it = frames.insert(std::move(key), frame);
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

} // namespace

void drawFrame(QPainter *painter, const QRect &rect, const QString &key, int margin,
               const std::function<void(QPainter *, const QRect &)> &paint)
{
    drawKeyedFrame(painter, rect, key, 0, margin, paint);
}

void fillRounded(QPainter *painter, const QRect &rect, int radius)
{
    const QBrush brush = painter->brush();
    if (brush.style() != Qt::SolidPattern || painter->pen().style() != Qt::NoPen) {
        painter->drawRoundedRect(rect, radius, radius);
        return;
    }
    const QColor color = brush.color();
    static const QString name = QStringLiteral("fill");
    drawKeyedFrame(painter, rect, name, (quint64(color.rgba()) << 16) | quint16(radius), radius + 1,
                   [color, radius](QPainter *p, const QRect &r) {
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
