#pragma once

#include <QElapsedTimer>
#include <QPixmap>
#include <QWidget>

class QVariantAnimation;

// The screen at "/splash": the animated brand while the root state restores the session. It has
// no controls and never navigates; the guard replaces it once loading ends.
class SplashScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SplashScreen(QWidget *parent = nullptr);

    // ---- the animation's arithmetic, public for tests ----
    // clamp((t - a) / (b - a), 0, 1)
    static qreal interval(qreal t, qreal a, qreal b);
    static qreal easeOut(qreal x); // cubic Bézier (0, 0, 0.58, 1)
    static qreal easeInOut(qreal x); // cubic Bézier (0.42, 0, 0.58, 1)
    static qreal elasticOut(qreal x); // period 0.4
    // The two faint background circles in a window of this size.
    static QRectF blueCircle(const QSizeF &window);
    static QRectF orangeCircle(const QSizeF &window);
    // Loading dot i (0..2) at dot-controller value t: diameter and opacity.
    struct DotLook
    {
        qreal diameter;
        qreal opacity;
    };
    static DotLook dot(int i, qreal t);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Controller values at the given time since the state started.
    struct Frame
    {
        qreal entry; // 0..1 once
        qreal pulse; // 0..1..0, eased
        qreal dots; // 0..1..0
        qreal shimmer; // 0..1, repeating
    };
    static Frame frameAt(qint64 ms);
    void paintBrand(QPainter &p, const QPointF &centreTop, qreal shimmer) const;

    QElapsedTimer m_clock;
    QVariantAnimation *m_ticker;
    QPixmap m_logo;
};
