#pragma once

// Internals of the layout layer, shared by the blocks and the document. Every block turns into
// "slices", strips of known height that are never split, which the document deals out to pages.
// It lays the blocks out twice: a first pass only counts the pages (which gives "Page x of y" and
// the height of an endless roll), the second paints each page as soon as it is full and drops its
// slices, so a document of any length holds about one page of layout at a time.

#include "core/pdf/pdf_blocks.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QStringView>
#include <QVarLengthArray>
#include <functional>
#include <memory>
#include <vector>

class QPaintDevice;
class QTextLine;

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
        QFont deviceFont; // font as resolved for the output device, for shaping
        QRawFont primary; // its first face, for text that needs no shaping nor fallback
    };

    // A text shaped into glyphs: one run a face (the Indian scripts come from fallback faces),
    // positions from the start of the text on its baseline.
    struct GlyphRun
    {
        // How a run is painted. Shaping an Indian script reorders letters (a vowel sign drawn
        // before its consonant) and joins them (conjuncts) into glyphs that a PDF reader cannot
        // map back to the letters, so a name would copy and search without them. Such a text is
        // painted as the outlines of its shaped glyphs, over an invisible run of one glyph a
        // letter, in the order they are written, that carries the text for search and copy.
        enum Kind { Text, Outline, Hidden };
        int rawFont; // rawFont(id)
        QList<quint32> indexes;
        QList<QPointF> positions;
        Kind kind = Text;
    };
    struct Shaped
    {
        std::vector<GlyphRun> runs;
        double advance = 0; // as the shaping placed the glyphs
        bool drawable = false; // false: a text only QPainter::drawText sets right
    };

    int indexOf(const TextStyle &style);
    const Entry &at(int index) const { return m_entries[size_t(index)]; }
    // The advance of text in the font at index, as its metrics give it. Remembered: a document
    // lays out every text twice (counting its pages, then painting them) and repeats most texts
    // (headings, labels, units, figures), and measuring shapes the text each time. The memory is
    // bounded: it starts afresh once it holds kMaxAdvances texts (about a page's worth: the texts
    // that repeat come back within a page, and a larger memory of a year's unique figures cost
    // more time and memory than it saved).
    double advance(int index, const QString &text);
    static constexpr qsizetype kMaxAdvances = 512;
    double advance(int index, QStringView text);
    // The glyphs of text in the font at index, shaped once and remembered beside its advance:
    // painting them is then a copy, where QPainter::drawText would itemize and shape the text
    // again on every draw. Valid until the next call.
    const Shaped &shaped(int index, const QString &text);
    // The advance and the glyphs together, in one look-up: what a text laid out to be painted
    // needs (null glyphs for an empty text).
    double advanceAndShape(int index, const QString &text, std::shared_ptr<const Shaped> *shaped);
    const QRawFont &rawFont(int id) const { return m_rawFonts[size_t(id)]; }

private:
    struct Known
    {
        double advance = -1; // not measured yet
        std::shared_ptr<const Shaped> shaped;
    };
    // The texts of one font: open addressing over a fixed table of twice kMaxAdvances slots,
    // looked up by a view of the text (a word of a paragraph needs no copy of its own to be
    // measured) with a hash of a few multiplications. Entries never move, so a reference stays
    // good until the table starts afresh.
    class KnownTexts
    {
    public:
        // The entry of text, made when missing (keeping whole, the text itself, when given);
        // stored: the text as the entry keeps it.
        Known &find(QStringView text, const QString *whole, QString **stored);

    private:
        struct Slot
        {
            QString text;
            size_t hash = 0;
            bool used = false;
            Known known;
        };
        std::vector<Slot> m_slots;
        qsizetype m_count = 0;
    };
    // The entry of text with its advance measured (whole: text itself as a QString, if at hand).
    Known &measured(int index, QStringView text, const QString *whole);
    void addSearchableText(const QString &text, const QRawFont &primary, const QTextLine &line, Shaped &shaped);
    std::shared_ptr<const Shaped> shape(int index, const QString &text, double advance);
    int rawFontId(const QRawFont &font);

    QString m_family;
    QStringList m_families;
    QPaintDevice *m_device;
    std::vector<Entry> m_entries;
    std::vector<KnownTexts> m_known; // one a font, beside m_entries
    std::vector<QRawFont> m_rawFonts;
    int m_last = -1;
};

struct LayoutContext
{
    FontCache &fonts;
    double pageContentHeight; // infinite on an endless page
    // The layout is painted (not only counted): texts are shaped as they are measured, so
    // painting them needs no second look-up.
    bool shape = false;
};

struct PaintContext
{
    QPainter &painter;
    FontCache &fonts;
    bool firstOnPage = false; // the slice being painted opens its page
    int currentFont = -1;
    QRgb currentPen = 0;
    bool penIsText = false;

    void useFont(int index);
    void useTextColor(QRgb color);
    // Fills and shapes of their own first paint the rules held so far, which they may cover.
    void fillRect(const QRectF &r, const QColor &c);
    void beforeFill() { flushRules(); }
    void line(double x1, double y1, double x2, double y2, double width, const QColor &color);
    // A rule in pen. Rules of one pen are held until a fill or the end of the page and then
    // stroked as one path, a vertical rule joined to the one it continues (the column rules of
    // consecutive table rows become one line a column): the same look in far less content.
    void rule(const QLineF &line, const QPen &pen);
    // Text on the baseline at origin. It is held, joined to the text just before it when that
    // has the same face and colour (a row of cells in one style becomes one text object), and
    // painted by flush(), at the latest when the page ends: fewer text objects keep the page's
    // content (and the time spent compressing it) small, and the page's text stays in the order
    // it was drawn, the order a viewer copies it in. Text is drawn over the fills and rules of
    // the page, which never cover text.
    void drawText(const QPointF &origin, int font, QRgb color, const QString &text);
    // The same with the text's glyphs at hand (fonts.shaped(font, text)).
    void drawText(const QPointF &origin, int font, QRgb color, const QString &text, const FontCache::Shaped &shaped);
    // Paints what is held: the rules, then the text.
    void flush();

    struct GlyphBatch
    {
        int rawFont;
        QRgb color;
        QList<quint32> indexes;
        QList<QPointF> positions;
        FontCache::GlyphRun::Kind kind = FontCache::GlyphRun::Text;
    };
    std::vector<GlyphBatch> pending;
    QPen rulePen;
    std::vector<QLineF> rules;
    std::vector<size_t> columnRules; // indexes of the vertical rules in rules

private:
    void flushRules();
};

struct Slice
{
    using Paint = std::function<void(PaintContext &, double x, double y)>;

    double height = 0;
    bool gap = false; // blank space, dropped where it would open a page
    bool keepWithNext = false; // never the last slice of a page when another follows
    bool pageBreak = false; // starts a new page
    std::shared_ptr<const Slice> repeatHeader; // painted first when this slice opens a page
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
    // The narrowest width in which the block keeps whole what must not be broken (a table's
    // figures and headings); 0 when it takes whatever it gets.
    virtual double minimumWidth(LayoutContext &ctx) const;
};

// Laid-out text: lines of runs, each run in one font and colour. Most texts are one run on one
// line, which are held in place.
struct TextRun
{
    QString text;
    int font;
    QRgb color;
    double x;
    std::shared_ptr<const FontCache::Shaped> shaped; // when laid out to be painted; else looked up

    void paint(PaintContext &ctx, double x, double baseline) const;
};
struct TextLine
{
    QVarLengthArray<TextRun, 1> runs;
    double ascent = 0;
    double descent = 0;
    double top = 0;
};
struct TextLayout
{
    QVarLengthArray<TextLine, 1> lines;
    double height = 0;
    double width = 0; // of the widest line

    void paint(PaintContext &ctx, double x, double y) const;
};

TextLayout layoutText(LayoutContext &ctx, const QList<Span> &spans, double width);
TextLayout layoutText(LayoutContext &ctx, const Span &span, double width);
double naturalTextWidth(LayoutContext &ctx, const QList<Span> &spans);
// The narrowest width a text is laid out in whole: the whole text when it keeps to one line, else
// its widest word.
double wholeTextWidth(LayoutContext &ctx, const Span &span, bool oneLine);
// The widths of a text's widest word and of its widest word holding a digit (a bill number, a
// GSTIN inside a text), 0 when there is none: what its column must hold whole.
void widestWords(LayoutContext &ctx, const Span &span, double *word, double *code);
// Free room shared by flex: an item whose share is below its minimum takes the minimum and the
// others share what is left, until every share holds. The minimums together must fit in free.
std::vector<double> flexShares(const std::vector<double> &flexes, const std::vector<double> &minimums, double free);

// All slices joined into one unbreakable slice.
Slice joinSlices(SliceList &&slices);
double totalHeight(const SliceList &slices);

} // namespace pdf
