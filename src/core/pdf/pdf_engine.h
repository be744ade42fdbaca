#pragma once

// Internals of the layout layer, shared by the blocks and the document. Every block turns into
// "slices", strips of known height that are never split, which the document deals out to pages.
// It lays the blocks out twice: a first pass only counts the pages (which gives "Page x of y" and
// the height of an endless roll), the second paints each page as soon as it is full and drops its
// slices, so a document of any length holds about one page of layout at a time.

#include "core/pdf/pdf_blocks.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <functional>
#include <QHash>
#include <vector>

class QPaintDevice;

namespace pdf {

// The fonts of one document, one entry per size and weight, measured on the output device so
// that painting uses exactly the metrics the layout used.
class FontCache
{
public:
    FontCache(const QString &family, QPaintDevice *device);

    struct Entry
    {
        double size;
        bool bold;
        QFont font;
        QFontMetricsF metrics;
        double ascent;
        double descent;
    };

    int indexOf(const TextStyle &style);
    const Entry &at(int index) const { return m_entries[size_t(index)]; }
    // The advance of text in the font at index, as its metrics give it. Remembered: a document
    // lays out every text twice (counting its pages, then painting them) and repeats most texts
    // (headings, labels, units, figures), and measuring shapes the text each time. The memory is
    // bounded: it starts afresh once it holds kMaxAdvances texts.
    double advance(int index, const QString &text);
    static constexpr qsizetype kMaxAdvances = 8192;

private:
    QString m_family;
    QStringList m_families;
    QPaintDevice *m_device;
    std::vector<Entry> m_entries;
    std::vector<QHash<QString, double>> m_advances;   // one a font, beside m_entries
    int m_last = -1;
};

struct LayoutContext
{
    FontCache &fonts;
    double pageContentHeight;   // infinite on an endless page
};

struct PaintContext
{
    QPainter &painter;
    FontCache &fonts;
    bool firstOnPage = false;   // the slice being painted opens its page
    int currentFont = -1;
    QRgb currentPen = 0;
    bool penIsText = false;

    void useFont(int index);
    void useTextColor(QRgb color);
    void fillRect(const QRectF &r, const QColor &c);
    void line(double x1, double y1, double x2, double y2, double width, const QColor &color);
};

struct Slice
{
    using Paint = std::function<void(PaintContext &, double x, double y)>;

    double height = 0;
    bool gap = false;            // blank space, dropped where it would open a page
    bool keepWithNext = false;   // never the last slice of a page when another follows
    bool pageBreak = false;      // starts a new page
    std::shared_ptr<const Slice> repeatHeader;   // painted first when this slice opens a page
    Paint paint;
};
using SliceList = std::vector<Slice>;
// Takes the slices of a block one at a time, as they are made.
using SliceSink = std::function<void(Slice &&)>;

class Node
{
public:
    virtual ~Node() = default;
    virtual void layout(LayoutContext &ctx, double width, SliceList &out) const = 0;
    // As layout(), but each slice is handed on as soon as it is made, so that a document keeps
    // only the page being filled. Blocks of many slices (tables, columns) override it.
    virtual void stream(LayoutContext &ctx, double width, const SliceSink &sink) const;
    // The width the block would take without a limit (0 when it takes whatever it gets).
    virtual double naturalWidth(LayoutContext &ctx) const;
};

// Laid-out text: lines of runs, each run in one font and colour.
struct TextRun
{
    QString text;
    int font;
    QRgb color;
    double x;
};
struct TextLine
{
    std::vector<TextRun> runs;
    double ascent = 0;
    double descent = 0;
    double top = 0;
};
struct TextLayout
{
    std::vector<TextLine> lines;
    double height = 0;
    double width = 0;   // of the widest line

    void paint(PaintContext &ctx, double x, double y) const;
};

TextLayout layoutText(LayoutContext &ctx, const QList<Span> &spans, double width);
double naturalTextWidth(LayoutContext &ctx, const QList<Span> &spans);

// All slices joined into one unbreakable slice.
Slice joinSlices(SliceList &&slices);
double totalHeight(const SliceList &slices);

} // namespace pdf
