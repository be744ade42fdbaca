/*
 * Draws a pill-shaped chip: padding, an optional icon and bold caption text, all in one colour,
 * over a rounded fill of that colour at the m_fill opacity. Setters that change the width (text,
 * icon) call updateGeometry so layouts ask for sizeHint again, while colour and fill changes only
 * repaint. sizeHint and paintEvent use the same chipFont and padding constants, so the measured
 * width matches what is drawn.
 */
#include "shared/reports/status_chip.h"

#include "shared/widgets/icons.h"
#include "core/theme/app_text_styles.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kPadX = 10;
constexpr int kPadY = 5;
constexpr int kIcon = 14;
constexpr int kGap = 5;

// The widget's own font at caption pixel size and bold, built fresh for each measure and paint.
QFont chipFont(const QFont &base)
{
    QFont f = base;
    f.setPixelSize(TextSize::caption);
    f.setBold(true);
    return f;
}
} // namespace

StatusChip::StatusChip(const QString &text, const QColor &color, const QString &iconName, QWidget *parent)
    : QWidget(parent),
      m_color(color),
      m_icon(iconName)
{
    setObjectName(QStringLiteral("statusChip"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setText(text);
}

void StatusChip::setText(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void StatusChip::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void StatusChip::setIconName(const QString &iconName)
{
    m_icon = iconName;
    updateGeometry();
    update();
}

void StatusChip::setFillOpacity(qreal opacity)
{
    m_fill = opacity;
    update();
}

QSize StatusChip::sizeHint() const
{
    const QFontMetrics fm(chipFont(font()));
    const int icon = m_icon.isEmpty() ? 0 : kIcon + kGap;
    // For example, with an icon and a text advance of 40: width 10*2 + 14 + 5 + 40 = 79, and
    // height max(font height, 14) + 10.
    return {kPadX * 2 + icon + fm.horizontalAdvance(m_text), qMax(fm.height(), kIcon) + kPadY * 2};
}

void StatusChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the antialiased outline inside the widget's rectangle.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // An opacity of 0 or less skips the fill, leaving only icon and text.
    if (m_fill > 0) {
        QColor fill = m_color;
        fill.setAlphaF(m_fill);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        // A radius of half the height makes both ends fully round.
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    }
    int x = kPadX;
    if (!m_icon.isEmpty()) {
        // The icon is centred vertically: with a height of 30, y = (30 - 14) / 2 = 8.
        p.drawPixmap(x, (height() - kIcon) / 2, Icons::pixmap(m_icon, kIcon, m_color, devicePixelRatioF()));
        x += kIcon + kGap;
    }
    p.setFont(chipFont(font()));
    p.setPen(m_color);
    p.drawText(QRect(x, 0, width() - x - kPadX + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, m_text);
}
