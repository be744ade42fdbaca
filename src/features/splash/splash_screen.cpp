/*
 * Draws an animated splash widget entirely in paintEvent, driven by the time elapsed on one
 * QElapsedTimer started in the constructor. A looping QVariantAnimation only triggers repaints:
 * each valueChanged calls update, and it runs only between showEvent and hideEvent. frameAt turns
 * the elapsed milliseconds into four controller values (entry, pulse, dots, shimmer). The static
 * easing and geometry helpers map those values to opacities, offsets and sizes. paintEvent stacks
 * a centred column from top to bottom by advancing a running y, and hands the brand word to
 * paintBrand.
 */
#include "features/splash/splash_screen.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/icons.h"
#include "core/theme/app_text_styles.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QtMath>

namespace {

// y of a cubic Bézier timing curve from (0,0) to (1,1) with the control points (x1,y1), (x2,y2).
qreal cubicBezier(qreal x, qreal x1, qreal y1, qreal x2, qreal y2)
{
    // Inputs outside (0,1) clamp to the end points, so the bisection below only runs for interior
    // x.
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    // bez gives one coordinate of the curve at parameter t, with end points fixed at 0 and 1 and
    // control coordinates p1 and p2.
    auto bez = [](qreal t, qreal p1, qreal p2) {
        const qreal u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    // x(t) rises monotonically for these curves: bisection finds t for x.
    qreal lo = 0, hi = 1, t = x;
    // Forty halvings shrink the bracket around t to a width of 2^-40, far finer than any visible
    // timing step.
    for (int i = 0; i < 40; ++i) {
        t = (lo + hi) / 2;
        if (bez(t, x1, x2) < x)
            lo = t;
        else
            hi = t;
    }
    // The y coordinate is read at the same t, so the result is the curve's height at the requested
    // x.
    return bez(t, y1, y2);
}

QColor withOpacity(QColor c, qreal opacity)
{
    // Clamping lets callers pass sums such as 0.04 + 0.02 * p without checking the range
    // themselves.
    c.setAlphaF(qBound(0.0, opacity, 1.0));
    return c;
}

// 0 -> 1 -> 0 over two periods.
qreal pingPong(qint64 ms, qint64 period)
{
    // c runs from 0 to 2 over one full cycle of 2 * period, and values above 1 are folded back
    // down. For example, with period 1000, ms 1500 gives c = 1.5, which returns 0.5, and ms 2000
    // starts again at 0. Assumes period > 0 and ms >= 0.
    const qreal c = qreal(ms % (2 * period)) / period;
    return c <= 1 ? c : 2 - c;
}

} // namespace

SplashScreen::SplashScreen(QWidget *parent)
    : QWidget(parent),
      m_ticker(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("splashScreen"));
    setAccessibleName(QStringLiteral("BrookQVale"));
    // The palette's window colour is set to the same surface colour that paintEvent fills, so the
    // widget's auto-filled background matches the painted one.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppColors::color(AppColors::surface));
    setPalette(pal);
    Icons::ensureResources();
    // If the load fails, m_logo stays null and paintEvent draws the empty tile without an image.
    m_logo.load(QStringLiteral(":/assets/brookqvale-logo.png"));
    // The clock starts at construction, not on show, so the entry animation counts from creation.
    m_clock.start();
    // A frame clock only: the values come from the elapsed time.
    m_ticker->setStartValue(0.0);
    m_ticker->setEndValue(1.0);
    m_ticker->setDuration(1000);
    // A loop count of -1 repeats forever; the 0..1 value itself is ignored.
    m_ticker->setLoopCount(-1);
    connect(m_ticker, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

qreal SplashScreen::interval(qreal t, qreal a, qreal b)
{
    // Maps t into the sub-range [a, b]. For example, a = 0, b = 0.6 and t = 0.3 give 0.5, while t
    // = 0.9 is clamped to 1. a must differ from b.
    return qBound(0.0, (t - a) / (b - a), 1.0);
}

qreal SplashScreen::easeOut(qreal x)
{
    return cubicBezier(x, 0, 0, 0.58, 1);
}
qreal SplashScreen::easeInOut(qreal x)
{
    return cubicBezier(x, 0.42, 0, 0.58, 1);
}

qreal SplashScreen::elasticOut(qreal x)
{
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    // A decaying 2^-10x envelope times a sine with period 0.4 overshoots 1 and then settles. At x
    // = 0.1 the sine term is zero and the result is exactly 1. Because of the overshoot, the logo
    // scale 0.7 + 0.3 * elasticOut briefly exceeds 1.
    return qPow(2.0, -10 * x) * qSin((x - 0.1) * 2 * M_PI / 0.4) + 1;
}

QRectF SplashScreen::blueCircle(const QSizeF &window)
{
    const qreal w = window.width();
    const qreal d = 0.8 * w;
    // The diameter is 0.8w, the right edge sits at 1.2w and the top at -0.3w, so the circle
    // overhangs the top-right corner. For w = 400 this gives x = 160, y = -120 and d = 320.
    return QRectF(w + 0.2 * w - d, -0.3 * w, d, d);
}

QRectF SplashScreen::orangeCircle(const QSizeF &window)
{
    const qreal w = window.width();
    const qreal d = 0.9 * w;
    // The diameter is 0.9w, the left edge sits at -0.25w and the bottom at height + 0.4w, so the
    // circle overhangs the bottom-left corner. For w = 400 and height 800 this gives d = 360 and y
    // = 600.
    return QRectF(-0.25 * w, window.height() + 0.4 * w - d, d, d);
}

SplashScreen::DotLook SplashScreen::dot(int i, qreal t)
{
    // Each dot lags the previous one by a third of a cycle, and the phase is wrapped into [0,1).
    // For t = 0.5, dot 0 has phase 0.5, so v = 1, giving diameter 9 and opacity 1. Dot 1 has phase
    // 0.167, so v = 0.5, giving diameter 7.5 and opacity 0.625.
    qreal phase = t - i / 3.0;
    phase -= qFloor(phase);
    const qreal v = qBound(0.0, qSin(M_PI * phase), 1.0);
    return {6 + 3 * v, 0.25 + 0.75 * v};
}

SplashScreen::Frame SplashScreen::frameAt(qint64 ms)
{
    Frame f;
    // entry reaches 1 at 800 ms and then holds. The pulse is an eased 3600 ms round trip, dots is
    // a 2000 ms round trip, and shimmer is a 2200 ms sawtooth.
    f.entry = qMin<qreal>(1.0, ms / 800.0);
    f.pulse = easeInOut(pingPong(ms, 1800));
    f.dots = pingPong(ms, 1000);
    f.shimmer = qreal(ms % 2200) / 2200.0;
    return f;
}

void SplashScreen::showEvent(QShowEvent *)
{
    // Repaints stop while the widget is hidden, but the clock keeps running, so the phases resume
    // from the true elapsed time.
    m_ticker->start();
}

void SplashScreen::hideEvent(QHideEvent *)
{
    m_ticker->stop();
}

void SplashScreen::paintEvent(QPaintEvent *)
{
    // Every animated value comes from this single clock read, so all elements of a frame stay in
    // step.
    const Frame f = frameAt(m_clock.elapsed());
    const qreal p = f.pulse;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), AppColors::color(AppColors::surface));

    // Background circles breathing with the pulse.
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(AppColors::color(AppColors::focus), 0.04 + 0.02 * p));
    painter.drawEllipse(blueCircle(size()));
    painter.setBrush(withOpacity(AppColors::color(AppColors::highlight), 0.03 + 0.015 * p));
    painter.drawEllipse(orangeCircle(size()));

    // With entry = ms / 800, the fade completes at 480 ms, the 24 px slide at 560 ms and the
    // elastic scale at 640 ms.
    const qreal fadeIn = easeOut(interval(f.entry, 0, 0.6));
    const qreal slideUp = 24 * (1 - easeOut(interval(f.entry, 0, 0.7)));
    const qreal logoScale = 0.7 + 0.3 * elasticOut(interval(f.entry, 0, 0.8));

    // The column, laid out from its total height so that it sits in the middle.
    const qreal logoBox = 136, brandH = 52, gap = 14, ruleH = 3, tagH = 18, dotsH = 16, wideGap = 48, footH = 64;
    // The heights sum to 407 px (the gap before the dots counts twice). Subtracting this from the
    // height and halving centres the column vertically.
    const qreal total = logoBox + gap + brandH + gap + ruleH + gap + tagH + gap * 2 + dotsH + wideGap + footH;
    const qreal cx = width() / 2.0;
    qreal y = (height() - total) / 2.0 + slideUp;
    // This opacity stays set for everything painted afterwards, so the whole column fades in
    // together.
    painter.setOpacity(fadeIn);

    // Logo group.
    {
        // save and restore keep the translate and scale local to the logo group, so the rest of
        // the column is drawn unscaled.
        painter.save();
        const QPointF c(cx, y + logoBox / 2);
        painter.translate(c);
        painter.scale(logoScale, logoScale);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(AppColors::color(AppColors::focus), 0.10 + 0.08 * p));
        painter.drawEllipse(QPointF(0, 0), 68, 68);
        painter.setBrush(withOpacity(AppColors::color(AppColors::focus), 0.06 + 0.05 * p));
        painter.drawEllipse(QPointF(0, 0), 59, 59);
        // Soft glows under the tile.
        for (int i = 6; i >= 1; --i) {
            painter.setBrush(withOpacity(AppColors::color(AppColors::focus), (0.12 + 0.08 * p) / 6));
            painter.drawRoundedRect(QRectF(-50 - i * 2, -50 - i * 2 + 2, 100 + i * 4, 100 + i * 4), 26 + i, 26 + i);
            painter.setBrush(withOpacity(AppColors::color(AppColors::highlight), (0.06 + 0.04 * p) / 6));
            painter.drawRoundedRect(QRectF(-50 - i, -50 - i + 8, 100 + i * 2, 100 + i * 2), 26 + i, 26 + i);
        }
        // This half-opaque copy sits 2 px below the tile drawn next, showing as a thin shadow
        // under its bottom edge.
        painter.setBrush(withOpacity(AppColors::color(AppColors::borderStrong), 0.5));
        painter.drawRoundedRect(QRectF(-50, -48, 100, 100), 24, 24);
        painter.setBrush(AppColors::color(AppColors::surface));
        painter.setPen(QPen(AppColors::color(AppColors::border), 1));
        painter.drawRoundedRect(QRectF(-50, -50, 100, 100), 24, 24);
        if (!m_logo.isNull()) {
            // The logo is scaled to fit 76×76 with its aspect ratio kept, then centred in the 100
            // px tile.
            const QSizeF fitted = QSizeF(m_logo.size()).scaled(QSizeF(76, 76), Qt::KeepAspectRatio);
            painter.drawPixmap(QRectF(-fitted.width() / 2, -fitted.height() / 2, fitted.width(), fitted.height()),
                               m_logo, QRectF(m_logo.rect()));
        }
        painter.restore();
        y += logoBox + gap;
    }

    // y then advances by the fixed brandH, not by the measured text height.
    paintBrand(painter, QPointF(cx, y), f.shimmer);
    y += brandH + gap;

    // Thin gradient rule.
    {
        // The gradient spans the 120 px rule: transparent at both ends, focus colour towards the
        // left middle and highlight towards the right middle.
        QLinearGradient g(cx - 60, 0, cx + 60, 0);
        g.setColorAt(0, withOpacity(AppColors::color(AppColors::focus), 0));
        g.setColorAt(0.35, withOpacity(AppColors::color(AppColors::focus), 0.4));
        g.setColorAt(0.65, withOpacity(AppColors::color(AppColors::highlight), 0.4));
        g.setColorAt(1, withOpacity(AppColors::color(AppColors::highlight), 0));
        painter.fillRect(QRectF(cx - 60, y, 120, ruleH), g);
        y += ruleH + gap;
    }

    QFont small = font();
    small.setPixelSize(TextSize::bodyMd);
    painter.setFont(small);
    painter.setPen(AppColors::color(AppColors::mutedInk));
    painter.drawText(QRectF(0, y, width(), tagH), Qt::AlignCenter, QStringLiteral("Smart Inventory. Better Business."));
    // The gap is doubled here, matching the gap * 2 term in total.
    y += tagH + gap * 2;

    // Loading dots.
    {
        const qreal spacing = 16;
        for (int i = 0; i < 3; ++i) {
            const DotLook d = dot(i, f.dots);
            const QColor colour = i == 1 ? AppColors::color(AppColors::highlight) : AppColors::color(AppColors::focus);
            const QPointF c(cx + (i - 1) * spacing, y + dotsH / 2);
            // Undoes 0.25 + 0.75v to recover the sine value v, so the halo alpha of 0.14v
            // disappears when a dot is at rest.
            const qreal v = (d.opacity - 0.25) / 0.75;
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(colour, 0.35 * v * 0.4));
            // The halo is drawn first, 3 px wider in radius, so the solid dot covers its centre.
            painter.drawEllipse(c, d.diameter / 2 + 3, d.diameter / 2 + 3);
            painter.setBrush(withOpacity(colour, d.opacity));
            painter.drawEllipse(c, d.diameter / 2, d.diameter / 2);
        }
        y += dotsH + wideGap;
    }

    // Footer: rule, maker, fixed version chip.
    painter.fillRect(QRectF(cx - 20, y, 40, 1), AppColors::color(AppColors::border));
    y += 10;
    QFont tiny = font();
    tiny.setPixelSize(TextSize::caption);
    painter.setFont(tiny);
    painter.setPen(AppColors::color(AppColors::mutedInk));
    painter.drawText(QRectF(0, y, width(), 18), Qt::AlignCenter, QStringLiteral("Powered by Harlowind"));
    y += 24;
    const QString chip = QStringLiteral("v1.0.0");
    // The chip is the text advance in the caption font just set, plus 10 px of padding on each
    // side.
    const qreal chipW = painter.fontMetrics().horizontalAdvance(chip) + 20;
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppColors::color(AppColors::fieldFill));
    painter.drawRoundedRect(QRectF(cx - chipW / 2, y, chipW, 20), 10, 10);
    painter.setPen(AppColors::color(AppColors::mutedInk));
    painter.drawText(QRectF(cx - chipW / 2, y, chipW, 20), Qt::AlignCenter, chip);
}

void SplashScreen::paintBrand(QPainter &p, const QPointF &centreTop, qreal shimmer) const
{
    QFont big = font();
    big.setPixelSize(TextSize::splash);
    big.setBold(true);
    // All three pieces are measured with the bold splash-size font and their total width is
    // centred on centreTop.x. The baseline sits one ascent below centreTop.y, so the glyphs' tops
    // are near the given y.
    const QFontMetricsF fm(big);
    const QString pieces[3] = {QStringLiteral("Brook"), QStringLiteral("Q"), QStringLiteral("Vale")};
    qreal widths[3];
    qreal total = 0;
    for (int i = 0; i < 3; ++i)
        total += widths[i] = fm.horizontalAdvance(pieces[i]);
    qreal x = centreTop.x() - total / 2;
    const qreal baseline = centreTop.y() + fm.ascent();
    // As shimmer runs from 0 to 1, s sweeps from -0.2 to 1.2. The bright band at s ± 0.15
    // therefore starts and ends fully off the word before the cycle wraps.
    const qreal s = 1.4 * shimmer - 0.2;
    // Gradient stop positions must lie in 0..1, so out-of-range stops are clamped and stack at the
    // ends.
    auto c = [](qreal v) { return qBound(0.0, v, 1.0); };
    for (int i = 0; i < 3; ++i) {
        QPainterPath path;
        path.addText(QPointF(x, baseline), big, pieces[i]);
        // The middle piece is filled with a solid highlight colour and gets no shimmer.
        if (i == 1) {
            p.fillPath(path, AppColors::color(AppColors::highlight));
        } else {
            // Each outer piece gets its own gradient across its own width, so the band crosses
            // both pieces at the same time rather than sweeping the whole word once.
            QLinearGradient g(x, 0, x + widths[i], 0);
            g.setColorAt(0, AppColors::color(AppColors::accent));
            g.setColorAt(c(s - 0.15), AppColors::color(AppColors::focus));
            g.setColorAt(c(s), AppColors::color(AppColors::surface));
            g.setColorAt(c(s + 0.15), AppColors::color(AppColors::focus));
            g.setColorAt(1, AppColors::color(AppColors::accent));
            p.fillPath(path, g);
        }
        // Advancing by each measured width makes the three pieces abut as a single word.
        x += widths[i];
    }
}
