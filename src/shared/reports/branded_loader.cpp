/*
 * Draws a report's first-load view from two animations that never stop on their own. A pulse
 * drives the icon's opacity and a slide drives the bar's position. Each animation writes its value
 * into a field that paintEvent reads. The animations run only while the widget is shown: showEvent
 * starts them and hideEvent stops them, so a hidden loader keeps no animation running. Only the
 * pulse asks for a repaint, so the bar's new position appears on the pulse's repaints.
 */
#include "shared/reports/branded_loader.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/icons.h"
#include "core/theme/app_text_styles.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

BrandedLoader::BrandedLoader(const QString &text, const QString &iconName, const QColor &color, QWidget *parent)
    : QWidget(parent),
      m_text(text),
      m_icon(iconName),
      m_color(color),
      m_pulse(new QVariantAnimation(this)),
      m_slide(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("loadingView"));
    setAccessibleName(text);
    setAccessibleDescription(QStringLiteral("loading"));
    // Forward and back without end: 0.6 -> 1.0 in 1200 ms, then 1.0 -> 0.6.
    m_pulse->setDuration(2400);
    m_pulse->setStartValue(0.6);
    m_pulse->setKeyValueAt(0.5, 1.0);
    m_pulse->setEndValue(0.6);
    m_pulse->setEasingCurve(QEasingCurve::InOutSine);
    m_pulse->setLoopCount(-1);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_opacity = v.toReal();
        update();
    });
    // The slide runs from 0 to 1 in 1400 ms and then jumps back to 0, so the bar only ever sweeps
    // left to right. It calls no update of its own.
    m_slide->setDuration(1400);
    m_slide->setStartValue(0.0);
    m_slide->setEndValue(1.0);
    m_slide->setLoopCount(-1);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { m_bar = v.toReal(); });
}

void BrandedLoader::showEvent(QShowEvent *)
{
    m_pulse->start();
    m_slide->start();
}

void BrandedLoader::hideEvent(QHideEvent *)
{
    m_pulse->stop();
    m_slide->stop();
}

void BrandedLoader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The block is the 64 px square, an 18 px gap, the 4 px track, then room for the text.
    // Centring this total keeps all three together in the middle. For example, a widget 400 px
    // high puts the square's top at (400 - 120) / 2 = 140.
    const int blockHeight = 64 + 18 + 4 + 14 + 20;
    const int top = (height() - blockHeight) / 2;
    const QRect square((width() - 64) / 2, top, 64, 64);
    QColor tint = m_color;
    tint.setAlphaF(0.12);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(square, 18, 18);
    p.setOpacity(m_opacity);
    p.drawPixmap(square.x() + 16, square.y() + 16, Icons::pixmap(m_icon, 32, m_color, devicePixelRatioF()));
    p.setOpacity(1.0);

    const QRect track((width() - 160) / 2, square.bottom() + 19, 160, 4);
    p.setBrush(AppColors::color(AppColors::border));
    p.drawRoundedRect(track, 2, 2);
    const int barWidth = 56;
    // The bar starts wholly left of the track and ends wholly right of it. At m_bar 0, x =
    // track.x() - 56; at 1, x = track.x() + 160. The clip below hides whatever lies outside the
    // track.
    const int x = track.x() - barWidth + int(m_bar * (track.width() + barWidth));
    p.save();
    p.setClipRect(track);
    p.setBrush(m_color);
    p.drawRoundedRect(QRect(x, track.y(), barWidth, 4), 2, 2);
    p.restore();

    QFont f = font();
    f.setPixelSize(TextSize::bodyMd);
    p.setFont(f);
    p.setPen(AppColors::color(AppColors::mutedInk));
    p.drawText(QRect(0, track.bottom() + 12, width(), 22), Qt::AlignHCenter | Qt::AlignTop, m_text);
}
