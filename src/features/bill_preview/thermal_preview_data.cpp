/*
 * Turns the ESC/POS byte stream that the receipt builder produces into lines of styled runs, and
 * lays those lines out as a narrow one-page PDF. escPosBytesToPreviewLines is the single decoder;
 * the strip and PDF helpers only measure and paint what it returns, so both outputs share its line
 * breaks and styles. The geometry helpers derive font size, line height and page width from the
 * paper, and the page height is summed from the lines so the PDF ends right after the last one.
 * monospaceFamily loads the bundled font once and caches its family name for the PDF and the
 * on-screen sheet.
 */
#include "features/bill_preview/thermal_preview_data.h"

#include "core/base/app_error.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

// The resources live in the static core library; referencing their initialiser keeps the
// linker from dropping them.
static void initAssetResources()
{
    Q_INIT_RESOURCE(assets);
}

// ---- lines ----

bool ThermalPreviewLine::isEmpty() const
{
    return std::all_of(runs.cbegin(), runs.cend(), [](const ThermalPreviewRun &r) { return r.text.isEmpty(); });
}

// One tall run makes the whole line tall, both in the PDF's page height and in its line boxes.
bool ThermalPreviewLine::hasDoubleHeight() const
{
    return std::any_of(runs.cbegin(), runs.cend(), [](const ThermalPreviewRun &r) { return r.doubleHeight; });
}

QString ThermalPreviewLine::text() const
{
    QString out;
    for (const ThermalPreviewRun &r : runs)
        out += r.text;
    return out;
}

namespace thermalpreview {

namespace {
constexpr int ESC = 0x1B;
constexpr int GS = 0x1D;
// Points per millimetre: 72 points per inch over 25.4 mm per inch, so 80 mm is about 226.8 points.
constexpr double kMm = 72.0 / 25.4;

bool smallRollFont(PaperSize paper)
{
    return paper == PaperSize::mm58 || paper == PaperSize::mm112;
}
} // namespace

int columnsFor(PaperSize paper)
{
    return PrinterConfig{paper}.thermalLineWidth();
}

QList<ThermalPreviewLine> escPosBytesToPreviewLines(const ThermalBytes &bytes, int columns)
{
    QList<ThermalPreviewLine> lines;
    QList<ThermalPreviewRun> runs;
    QString collected;
    bool bold = false;
    bool doubleWidth = false;
    bool doubleHeight = false;
    ThermalPreviewAlign align = ThermalPreviewAlign::Left;
    int used = 0;

    // A run is closed whenever a style changes, so each run carries one fixed set of bold, width
    // and height flags; empty text never becomes a run.
    auto flushRun = [&] {
        if (collected.isEmpty())
            return;
        runs.append({collected, bold, doubleWidth, doubleHeight});
        collected.clear();
    };
    // A line takes the alignment in force when it ends, so an alignment change in the middle of a
    // line applies to the whole line.
    auto newLine = [&] {
        flushRun();
        lines.append({runs, align});
        runs.clear();
        used = 0;
    };
    // Wraps before a character that would pass the column count, but never on a line with nothing
    // on it yet. For example, with 32 columns and 31 used, a double-width character starts a new
    // line.
    auto writePrinterChar = [&](QChar c) {
        const int width = doubleWidth ? 2 : 1;
        if (used > 0 && used + width > columns)
            newLine();
        collected += c;
        used += width;
    };

    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const int v = bytes[i];
        if (v == ESC && i + 1 < n) {
            const int d = bytes[i + 1];
            const bool hasParam = i + 2 < n;
            // This reset clears every style and restarts the column count but does not close the
            // line; text collected before it keeps its old style in its own run.
            if (d == 0x40) {
                flushRun();
                bold = doubleWidth = doubleHeight = false;
                align = ThermalPreviewAlign::Left;
                used = 0;
                i += 2;
            } else if (d == 0x20 && hasParam) {
                i += 3;
            } else if (d == 0x61 && hasParam) {
                flushRun();
                const int p = bytes[i + 2];
                // A parameter of 1 centres, 2 aligns right, and any other value, 0 included, goes
                // back to left.
                align = p == 1 ? ThermalPreviewAlign::Center
                    : p == 2   ? ThermalPreviewAlign::Right
                               : ThermalPreviewAlign::Left;
                i += 3;
            } else if (d == 0x45 && hasParam) {
                // Any non-zero parameter turns bold on; the run is split only when the state
                // actually changes.
                const bool on = bytes[i + 2] != 0;
                if (on != bold) {
                    flushRun();
                    bold = on;
                }
                i += 3;
            } else {
                // Unknown here: the byte after the pair is read as ordinary input.
                i += 2;
            }
            continue;
        }
        if (v == GS && i + 1 < n) {
            const int c = bytes[i + 1];
            if (c == 0x21 && i + 2 < n) {
                const int p = bytes[i + 2];
                // Only two bits count: 0x10 sets double width and 0x01 double height. For example,
                // 0x11 sets both and 0x00 clears both.
                const bool wide = (p & 0x10) != 0;
                const bool tall = (p & 0x01) != 0;
                if (wide != doubleWidth || tall != doubleHeight) {
                    flushRun();
                    doubleWidth = wide;
                    doubleHeight = tall;
                }
                i += 3;
            } else if ((c == 0x4C || c == 0x56) && i + 3 < n) {
                i += 4;
            } else {
                i += 2;
            }
            continue;
        }
        // Only a line feed ends a line explicitly; for example "AB\nC" gives the lines "AB" and
        // "C".
        if (v == 0x0A)
            newLine();
        else if (v >= 0x20 && v <= 0x7E)
            writePrinterChar(QChar(char16_t(v)));
        // CR, other control bytes, a lone ESC or GS at the end and anything from 0x7F up: skipped.
        ++i;
    }
    flushRun();
    // A last line without a closing line feed is still kept, with the alignment in force at the
    // end.
    if (!runs.isEmpty())
        lines.append({runs, align});
    // Only trailing empty lines are dropped; empty lines between text stay as gaps.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

double stripFontSize(PaperSize paper)
{
    return smallRollFont(paper) ? 11.0 : 10.5;
}

double stripLineWidth(PaperSize paper, int columns)
{
    // 0.62 font sizes per column; for example 48 columns at 10.5 give 312.48 logical pixels.
    return columns * stripFontSize(paper) * 0.62;
}

double pdfPageWidth(PaperSize paper)
{
    // For example, 58 mm gives about 164.4 points.
    switch (paper) {
    case PaperSize::mm58:
        return 58 * kMm;
    case PaperSize::mm112:
        return 112 * kMm;
    default:
        return 80 * kMm;
    }
}

double pdfFontSize(PaperSize paper)
{
    return smallRollFont(paper) ? 8.4 : 8.0;
}

double pdfLineHeight(PaperSize paper)
{
    return pdfFontSize(paper) * 1.12;
}

double pdfPageHeight(const ThermalPreviewData &data)
{
    // Tall lines take 1.45 times the normal height, the same factor buildThermalPreviewPdf steps
    // by. For example, ten lines on 80 mm with one tall give 34 + 9 × 8.96 + 12.992 + 28 = 155.632
    // points.
    const double h = pdfLineHeight(data.paperSize);
    double sum = 0;
    for (const ThermalPreviewLine &line : data.lines)
        sum += line.hasDoubleHeight() ? h * 1.45 : h;
    return 34 + sum + 28;
}

QString monospaceFamily()
{
    // The name is cached only after a success; a failure leaves it empty, so every later call
    // tries to load the fonts again.
    static QString family;
    if (!family.isEmpty())
        return family;
    initAssetResources();
    const int regular = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/DejaVuSansMono.ttf"));
    const int bold = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/DejaVuSansMono-Bold.ttf"));
    const QStringList families = regular >= 0 ? QFontDatabase::applicationFontFamilies(regular) : QStringList();
    // Both faces must load: a missing bold face fails the whole call, even though only the regular
    // face supplies the family name.
    if (families.isEmpty() || bold < 0)
        throw AppError(QStringLiteral("The receipt font could not be loaded."));
    family = families.first();
    return family;
}

namespace {

QFont monoFont(double pointSize, bool bold)
{
    QFont font(monospaceFamily());
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferQuality));
    return font;
}

} // namespace

QByteArray buildThermalPreviewPdf(const ThermalPreviewData &data)
{
    const double width = pdfPageWidth(data.paperSize);
    const double height = pdfPageHeight(data);
    const double s = pdfFontSize(data.paperSize);
    const double h = pdfLineHeight(data.paperSize);
    const double left = 10;
    const double top = 12;
    // Ten points of margin on each side, matching left.
    const double contentWidth = width - 20;

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // One device unit is one point.
    writer.setResolution(72);
    writer.setCreator(QStringLiteral("BrookQVale"));
    // The page is exactly width by height points with no margins, so painter coordinates start at
    // the page's corner.
    writer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(width, height), QPageSize::Point, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
    QPainter painter;
    if (!painter.begin(&writer))
        throw AppError(QStringLiteral("The PDF could not be written."));
    painter.setPen(Qt::black);

    double y = top;
    for (const ThermalPreviewLine &line : data.lines) {
        const double boxHeight = line.hasDoubleHeight() ? h * 1.45 : h;
        if (!line.isEmpty()) {
            struct Piece
            {
                QFont font;
                QString text;
                double width;
                double ascent;
                double descent;
            };
            QList<Piece> pieces;
            double natural = 0;
            double ascent = 0;
            double descent = 0;
            for (const ThermalPreviewRun &run : line.runs) {
                // Double-width runs get a font 1.85 times as large instead of a horizontal
                // stretch, so they are taller as well; double height alone changes only the line
                // box here, not the glyphs.
                const QFont font = monoFont(run.doubleWidth ? s * 1.85 : s, run.bold);
                // Metrics are taken against the writer so that widths are in its 72-dpi points,
                // the units the page is laid out in.
                const QFontMetricsF m(font, &writer);
                const double w = m.horizontalAdvance(run.text);
                pieces.append({font, run.text, w, m.ascent(), m.descent()});
                natural += w;
                ascent = std::max(ascent, m.ascent());
                descent = std::max(descent, m.descent());
            }
            // A full line of the widest rolls is a little wider than the page; it is narrowed to
            // fit rather than wrapped, so the page keeps one text line per receipt line.
            const double squeeze = natural > contentWidth ? contentWidth / natural : 1.0;
            // Alignment uses the squeezed width, so a squeezed line fills the content width
            // exactly and centre or right alignment adds no offset.
            const double shown = natural * squeeze;
            double x = left;
            if (line.align == ThermalPreviewAlign::Center)
                x += (contentWidth - shown) / 2;
            else if (line.align == ThermalPreviewAlign::Right)
                x += contentWidth - shown;
            // The tallest ascent plus descent among the runs is centred in the line box, and the
            // baseline sits that ascent below the top of the centred block.
            const double baseline = y + (boxHeight - (ascent + descent)) / 2 + ascent;
            painter.save();
            painter.translate(x, baseline);
            // Scaling after the translation shrinks the text from the line's start point; the
            // cursor below advances by unscaled widths, which the scale then narrows with the
            // glyphs.
            painter.scale(squeeze, 1.0);
            double cursor = 0;
            for (const Piece &p : pieces) {
                painter.setFont(p.font);
                painter.drawText(QPointF(cursor, 0), p.text);
                cursor += p.width;
            }
            painter.restore();
        }
        // Empty lines still take their height, so blank receipt lines stay as gaps on the page.
        y += boxHeight;
    }
    // The painter is ended before the buffer is read, so the PDF data is complete when returned.
    painter.end();
    return buffer.data();
}

} // namespace thermalpreview
