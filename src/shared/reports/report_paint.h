#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class QPainter;
struct ReportRowState;

// What the painted report rows share: their fonts, icons, tints and the card behind a row.
namespace ReportPaint {

// The application font at a pixel size.
QFont font(int pixelSize, bool bold);

// A Material icon at the screen's pixel ratio, made once per name, size and colour: rows are
// repainted by the hundred while a list scrolls.
QPixmap icon(const QString &name, int size, const QColor &color);

// color with its alpha set to alpha (0..1).
QColor tinted(QColor color, qreal alpha);

// The card a row is drawn on: the surface colour, 14 px corners, a 1 px border in the theme's
// border colour, its stronger shade while the row is hovered or current.
void drawCard(QPainter *painter, const QRect &rect, const ReportRowState &state);

// painter->drawText(rect, flags, text) for one line of plain text placed by alignment flags,
// drawn the same but from texts laid out once: a list repaints the same captions, names, dates
// and amounts row after row, and shaping a text costs more than drawing it. Texts of several
// lines, tabs, right-to-left painters or other flags go to QPainter as they are.
void drawText(QPainter *painter, const QRect &rect, int flags, const QString &text);

// The width a box needs to show text whole: its advance from the same laid-out texts, rounded up
// (QFontMetrics rounds to the nearest pixel, so a box of that width could fall short of the text
// by a fraction and elided() would cut it); exactAdvance: as QFontMetricsF gives it.
int advance(const QFont &font, const QString &text);
qreal exactAdvance(const QFont &font, const QString &text);

// QFontMetrics(font).elidedText(text, mode, width): the text itself, without measuring it again,
// when it fits.
QString elided(const QFont &font, const QString &text, Qt::TextElideMode mode, int width);

// A frame whose corners are round and whose sides are straight (a card, its shadow), drawn by
// paint into rect. It is painted once per key, margin and pixel ratio into a small image whose
// middle row and column are then stretched (a nine-patch): antialiased curves across the width
// of every row cost more than the rest of the row. margin: the frame's corner size on every side
// (its radius, plus any shadow's offset); the frame's middle must be the same all along.
// Transformed painters and rects too small for the corners are painted directly.
void drawFrame(QPainter *painter, const QRect &rect, const QString &key, int margin,
               const std::function<void(QPainter *, const QRect &)> &paint);

// painter->drawRoundedRect(rect, radius, radius) with no pen and the painter's solid brush, through
// drawFrame: the pills and icon tiles of a row.
void fillRounded(QPainter *painter, const QRect &rect, int radius);

// What drawText() and elided() were asked, for a check that the texts of painted rows show whole:
// while a log is alive, the calls made on the GUI thread are appended to it (the newest log
// alive takes them).
class TextLog
{
public:
    struct Drawn
    {
        QRect rect;
        int flags = 0;
        QString text;
        QFont font;
    };
    struct Elided
    {
        QString whole;
        QString shown;
        QFont font;
        int width = 0;
    };

    TextLog();
    ~TextLog();
    TextLog(const TextLog &) = delete;
    TextLog &operator=(const TextLog &) = delete;

    QList<Drawn> drawn;
    QList<Elided> elided;

private:
    TextLog *m_outer;
};

// The text broken into at most maxLines lines of width, the last cut with an ellipsis.
QStringList wrapLines(const QString &text, const QFont &font, int width, int maxLines);

} // namespace ReportPaint
