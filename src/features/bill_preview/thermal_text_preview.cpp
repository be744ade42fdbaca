/*
 * Draws a thermal preview as a paper sheet on a desk inside a vertical scroll area, and exposes
 * its text to screen readers. ThermalTextPreview owns a QScrollArea holding a Sheet. A
 * ViewportWatcher reruns the layout on each viewport resize, and Sheet::layoutFor shrinks the
 * sheet to fit narrow viewports and returns the height the desk needs. The Sheet keeps its own
 * copy of the data, measures the total text height once and paints each line from its runs and
 * alignment. An accessibility factory answers for this class with a read-only document interface
 * whose text is the lines joined by newlines.
 */
#include "features/bill_preview/thermal_text_preview.h"

#include "core/base/app_error.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/theme_role.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

// ---- the paper strip ----

namespace {

// The desk margins stay fixed in logical pixels, while the paper margins are multiplied by the
// sheet's scale; kMinSheet is the narrowest width the sheet is scaled down to.
constexpr double kDeskSide = 18;
constexpr double kDeskTop = 16;
constexpr double kDeskBottom = 28;
constexpr double kPaperLeft = 14;
constexpr double kPaperTop = 18;
constexpr double kPaperBottom = 24;
constexpr double kMinSheet = 160;

} // namespace

// Paints the desk, the sheet with its shadow and the lines; sized by ThermalTextPreview.
class ThermalTextPreview::Sheet : public QWidget
{
public:
    Sheet(const ThermalPreviewData &data, QWidget *parent)
        : QWidget(parent),
          m_data(data)
    {
        setObjectName(QStringLiteral("thermalSheet"));
        // Opaque painting holds because paintEvent first fills the whole rect with the desk
        // colour.
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_f = thermalpreview::stripFontSize(data.paperSize);
        m_w = thermalpreview::stripLineWidth(data.paperSize, data.columns);
        m_p = m_w + 2 * kPaperLeft;
        try {
            // When the bundled font fails to load, the system's fixed-pitch family is used, so the
            // preview still opens instead of raising.
            m_family = thermalpreview::monospaceFamily();
        } catch (const AppError &) {
            m_family = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
        }
        // The total text height depends only on the data and the font size, so it is summed once
        // here rather than on every paint or layout.
        m_textHeight = 0;
        for (const ThermalPreviewLine &line : m_data.lines)
            m_textHeight += lineHeight(line);
    }

    double w() const { return m_w; }
    double p() const { return m_p; }
    double scale() const { return m_scale; }

    // Lays the sheet out for the room (the desk's width) and gives the desk's height.
    int layoutFor(int deskWidth)
    {
        const double room = deskWidth - 2 * kDeskSide;
        // The sheet only ever shrinks: with enough room the scale is 1, else the sheet scales to
        // the room but never below kMinSheet pixels. For example, p = 340 in a 300-pixel viewport
        // gives room 264 and a scale of about 0.776.
        m_scale = room < m_p ? std::max(room, kMinSheet) / m_p : 1.0;
        const double sheetHeight = (kPaperTop + m_textHeight + kPaperBottom) * m_scale;
        // Rounded up so that the sheet's last row of pixels and the bottom desk margin are never
        // cut off.
        return int(std::ceil(kDeskTop + sheetHeight + kDeskBottom));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.fillRect(rect(), AppColors::color(AppColors::borderStrong));

        const double sheetWidth = m_p * m_scale;
        const double sheetHeight = (kPaperTop + m_textHeight + kPaperBottom) * m_scale;
        // The sheet is centred in the widget but never closer than kDeskSide to the left edge.
        const double x0 = std::max(kDeskSide, (width() - sheetWidth) / 2);
        const QRectF sheet(x0, kDeskTop, sheetWidth, sheetHeight);
        // A soft shadow: black at 18 %, 4 down, spread over about 12 pixels.
        for (int k = 6; k >= 1; --k) {
            // Each of the six layers has the same alpha, 7 of 255, and grows by one pixel on every
            // side, so the shade builds up where the layers overlap near the sheet.
            QColor shade(0, 0, 0, int(0.18 * 255 / 6));
            painter.setPen(Qt::NoPen);
            painter.setBrush(shade);
            painter.drawRoundedRect(sheet.translated(0, 4).adjusted(-k, -k, k, k), k + 2, k + 2);
        }
        // The sheet is filled after the shadow, so only the shadow's rim stays visible.
        painter.fillRect(sheet, AppColors::color(AppColors::surface));

        painter.translate(x0, kDeskTop);
        // From here on, painting is in unscaled sheet coordinates, and the scale shrinks text and
        // paper margins together.
        painter.scale(m_scale, m_scale);
        double y = kPaperTop;
        for (const ThermalPreviewLine &line : m_data.lines) {
            const double height = lineHeight(line);
            if (!line.isEmpty())
                paintLine(painter, line, kPaperLeft, y, height);
            y += height;
        }
    }

private:
    QFont font(double pixelSize, bool bold) const
    {
        QFont font(m_family);
        // Sizes are logical pixels; a point size keeps their fractions.
        font.setPointSizeF(pixelSize * 72.0 / std::max(1, logicalDpiY()));
        // ExtraBold maps to the bundled bold face.
        font.setWeight(bold ? QFont::ExtraBold : QFont::Normal);
        return font;
    }

    // Double-width runs are drawn at 1.85 times the font and get 0.95 of that as height; the
    // others get 1.08 times the font. At 10.5 that is about 18.45 against 11.34.
    double runHeight(const ThermalPreviewRun &run) const { return run.doubleWidth ? 1.85 * m_f * 0.95 : m_f * 1.08; }

    double lineHeight(const ThermalPreviewLine &line) const
    {
        if (line.isEmpty())
            return m_f * 1.08;
        // A tall run fixes the line at 1.45 times the font, which takes precedence over the run
        // heights below even when a double-width run would give more.
        if (line.hasDoubleHeight())
            return 1.45 * m_f;
        double h = 0;
        for (const ThermalPreviewRun &run : line.runs)
            h = std::max(h, runHeight(run));
        return h;
    }

    void paintLine(QPainter &painter, const ThermalPreviewLine &line, double x, double y, double height) const
    {
        struct Piece
        {
            QFont font;
            double width;
            double ascent;
            double descent;
            const ThermalPreviewRun *run;
        };
        QList<Piece> pieces;
        double natural = 0;
        double ascent = 0;
        double descent = 0;
        for (const ThermalPreviewRun &run : line.runs) {
            const QFont f = font(run.doubleWidth ? 1.85 * m_f : m_f, run.bold);
            // The cast is needed because QFontMetricsF takes a non-const paint device; the metrics
            // then follow this widget's DPI.
            const QFontMetricsF m(f, const_cast<Sheet *>(this));
            const double w = m.horizontalAdvance(run.text);
            pieces.append({f, w, m.ascent(), m.descent(), &run});
            natural += w;
            ascent = std::max(ascent, m.ascent());
            descent = std::max(descent, m.descent());
        }
        double cursor = x;
        if (line.align == ThermalPreviewAlign::Center)
            cursor += (m_w - natural) / 2;
        else if (line.align == ThermalPreviewAlign::Right)
            cursor += m_w - natural;
        // Text that is too long stays visible beyond the line's box.
        const double baseline = y + height - descent - std::max(0.0, (height - ascent - descent) / 2);
        painter.setPen(Qt::black);
        for (const Piece &p : pieces) {
            painter.setFont(p.font);
            // Double width already uses a larger font, so only tall but narrow runs are stretched;
            // scaling about the baseline keeps them on the same baseline as their neighbours.
            if (p.run->doubleHeight && !p.run->doubleWidth) {
                // Stretched upwards from the baseline, as the printer does for tall characters.
                painter.save();
                painter.translate(cursor, baseline);
                painter.scale(1.0, 1.35);
                painter.drawText(QPointF(0, 0), p.run->text);
                painter.restore();
            } else {
                painter.drawText(QPointF(cursor, baseline), p.run->text);
            }
            // The cursor advances by the unscaled width, since the vertical stretch leaves widths
            // unchanged.
            cursor += p.width;
        }
    }

    ThermalPreviewData m_data;
    QString m_family;
    double m_f = 10.5;
    double m_w = 0;
    double m_p = 0;
    double m_textHeight = 0;
    double m_scale = 1.0;
};

namespace {

// Resizes the sheet to the scroll area's viewport whenever that changes.
class ViewportWatcher : public QObject
{
public:
    ViewportWatcher(QScrollArea *area, std::function<void()> onResize)
        : QObject(area),
          m_onResize(std::move(onResize))
    {
        // The filter sits on the viewport, whose width relayout reads; the watcher is parented to
        // the area, so it is deleted with it.
        area->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_onResize();
        // Returns false so that the resize still reaches the viewport itself.
        return false;
    }

private:
    std::function<void()> m_onResize;
};

} // namespace

namespace {

// The preview read as a document: its text is the receipt's lines, so a screen reader can read the
// bill line by line before it is printed.
class PreviewTextInterface : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit PreviewTextInterface(ThermalTextPreview *preview)
        : QAccessibleWidget(preview, QAccessible::Document)
    {}

    // Every offset in the text interface indexes this joined text, which is rebuilt on each call.
    QString all() const { return static_cast<ThermalTextPreview *>(widget())->text(); }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? all() : QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        return s;
    }

    // Read only, without a caret or a selection.
    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // Returns the characters from start up to end, exclusive; for example (0, 3) on "TAX\nTOTAL"
    // gives "TAX".
    QString text(int start, int end) const override { return all().mid(start, end - start); }
    int characterCount() const override { return int(all().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // A single attribute range spans the whole text, and it carries no attributes.
    QString attributes(int offset, int *start, int *end) const override
    {
        *start = 0;
        *end = characterCount();
        Q_UNUSED(offset);
        return {};
    }
};

// Answers only for the ThermalTextPreview class name and returns null for every other class,
// leaving those to Qt's other factories.
QAccessibleInterface *previewInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("ThermalTextPreview"))
        return new PreviewTextInterface(static_cast<ThermalTextPreview *>(object));
    return nullptr;
}

} // namespace

ThermalTextPreview::ThermalTextPreview(ThermalPreviewData data, QWidget *parent)
    : QWidget(parent),
      m_data(std::move(data))
{
    QAccessible::installFactory(previewInterface);
    setObjectName(QStringLiteral("thermalPreview"));
    setAccessibleName(QStringLiteral("Receipt preview"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The area is not widget-resizable because relayout sets the sheet's size itself, including
    // the height from layoutFor, and the area scrolls vertically over it.
    area->setWidgetResizable(false);
    ThemeRole::set(area, QStringLiteral("well"));
    m_sheet = new Sheet(m_data, area);
    area->setWidget(m_sheet);
    layout->addWidget(area);
    // The sheet always takes the viewport's full width, so the desk fills it; only the height
    // comes from layoutFor.
    auto relayout = [this, area] {
        const int width = area->viewport()->width();
        m_sheet->resize(width, m_sheet->layoutFor(width));
    };
    new ViewportWatcher(area, relayout);
    // Runs once now, so the sheet has a size before any resize event arrives.
    relayout();
}

double ThermalTextPreview::lineWidth() const
{
    return m_sheet->w();
}
double ThermalTextPreview::paperWidth() const
{
    return m_sheet->p();
}
double ThermalTextPreview::shownPaperWidth() const
{
    // For example, a 340-pixel sheet at a scale of about 0.776 is shown about 264 pixels wide.
    return m_sheet->p() * m_sheet->scale();
}

QString ThermalTextPreview::text() const
{
    QStringList lines;
    lines.reserve(m_data.lines.size());
    for (const ThermalPreviewLine &line : m_data.lines)
        lines << line.text();
    // Lines are joined with newlines and empty lines are kept, so line n of the text is line n of
    // the receipt.
    return lines.join(QLatin1Char('\n'));
}
