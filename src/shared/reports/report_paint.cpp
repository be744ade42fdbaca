#include "shared/reports/report_paint.h"

#include "shared/reports/report_list_view.h"
#include "shared/widgets/icons.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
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
    painter->setPen(QPen(state.hovered || state.selected ? QColor(0xCB, 0xD5, 0xE1) : border, 1));
    painter->setBrush(Qt::white);
    painter->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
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
