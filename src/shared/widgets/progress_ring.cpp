/*
 * Draws a three-quarter arc that a looping animation turns. Each animation step stores the angle
 * and asks for a repaint. The animation runs only between showEvent and hideEvent.
 */
#include "shared/widgets/progress_ring.h"

#include <QPainter>
#include <QVariantAnimation>

ProgressRing::ProgressRing(int diameter, const QColor &color, QWidget *parent)
    : QWidget(parent),
      m_diameter(diameter),
      m_color(color),
      m_spin(new QVariantAnimation(this))
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(tr("Loading"));
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    // One full turn takes 1000 ms, and a loop count of -1 repeats it until hideEvent stops it.
    m_spin->setDuration(1000);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_angle = v.toReal();
        update();
    });
}

void ProgressRing::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ProgressRing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen width scales with the ring: a 20 px ring gets 20/9 ≈ 2.2 px, and any ring under 18
    // px keeps the 2 px floor.
    const qreal stroke = qMax(2.0, m_diameter / 9.0);
    // Inset by half the stroke so the pen's outer edge stays inside the widget and the round caps
    // are not clipped.
    const QRectF r = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    QPen pen(m_color, stroke, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    // Qt angles are in sixteenths of a degree, counter-clockwise; spin clockwise.
    p.drawArc(r, int(-m_angle * 16), 270 * 16);
}

void ProgressRing::showEvent(QShowEvent *)
{
    m_spin->start();
}

void ProgressRing::hideEvent(QHideEvent *)
{
    m_spin->stop();
}
