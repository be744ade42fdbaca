#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QPainter;
class QRect;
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

// The white card a row is drawn on: 14 px corners, a 1 px border, darker while the row is
// hovered or current.
void drawCard(QPainter *painter, const QRect &rect, const ReportRowState &state, const QColor &border);

// The text broken into at most maxLines lines of width, the last cut with an ellipsis.
QStringList wrapLines(const QString &text, const QFont &font, int width, int maxLines);

} // namespace ReportPaint
