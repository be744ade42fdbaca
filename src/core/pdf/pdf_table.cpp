#include "core/pdf/pdf_engine.h"

#include <algorithm>
#include <cmath>

namespace pdf {

namespace {

// ---------------------------------------------------------------------------------------------
// Tables

// A bill number, GSTIN, HSN code, phone number or figure: one word holding a digit, or digits with
// only blanks and + - ( ) among them. Broken over two lines it is misread and copies out split, so
// a table sets it smaller instead.
bool isCode(const QString &text)
{
    bool digit = false;
    bool blank = false;
    bool other = false;
    for (const QChar c : text) {
        if (c.isDigit())
            digit = true;
        else if (c.isSpace())
            blank = true;
        else if (c != u'+' && c != u'-' && c != u'(' && c != u')')
            other = true;
    }
    return digit && !(blank && other) && !text.contains(u'\n');
}

// A text of a table whose type is set smaller by scale: to a tenth of a point, never below floor
// nor above its own size.
TextStyle scaledStyle(const TextStyle &style, double scale, double floor)
{
    if (scale >= 1)
        return style;
    return style.sized(std::max(std::round(style.size * scale * 10) / 10, std::min(style.size, floor)));
}

// The narrowest each column of a table may be, at one size of its type. Two bounds a column: what
// must never break (its figures, codes and headings: hard), and that with the widest word of its
// body as well (words: a word breaks only where no room is left for it whole).
struct ColumnBounds
{
    std::vector<double> widths; // the hard bound of each column, cell padding included
    std::vector<double> words; // the bound with its words whole, at least widths
    std::vector<double> floors; // what of it does not shrink with the type: a fixed width, a minimum, a block
    std::vector<double> texts; // the widest text measured in each column, without padding
    std::vector<double> wordTexts; // the widest word of its body measured, without padding
    std::vector<bool> measured; // a text of the column was measured (an empty one too)
    double largestSize = 0; // of the texts measured, at their own size
    double wordsTotal() const
    {
        double sum = 0;
        for (const double w : words)
            sum += w;
        return sum;
    }
};

struct CellLayout
{
    double x;
    double width;
    QColor fill;
    TextLayout text;
    Slice content; // a block cell; text is empty then
    bool isBlock = false;
    double height; // of the content, without padding
};

struct RowLayout
{
    double height = 0;
    QColor fill;
    std::vector<CellLayout> cells;
};

struct TableGeometry
{
    std::vector<double> edges; // x of every column boundary, 0 .. width
    TableStyle style;
    double width = 0;
    QPen gridPen;
};

void paintRow(PaintContext &pc, const TableGeometry &g, const RowLayout &row, double x, double y, bool drawTop)
{
    const TableStyle &st = g.style;
    pc.fillRect(QRectF(x, y, g.width, row.height), row.fill);
    for (const CellLayout &c : row.cells)
        pc.fillRect(QRectF(x + c.x, y, c.width, row.height), c.fill);
    for (const CellLayout &c : row.cells) {
        double dy = st.cellPadding.top;
        const double room = row.height - st.cellPadding.vertical();
        if (st.cellVerticalAlign & Qt::AlignVCenter)
            dy += (room - c.height) / 2;
        else if (st.cellVerticalAlign & Qt::AlignBottom)
            dy += room - c.height;
        const double cx = x + c.x + st.cellPadding.left;
        if (c.isBlock) {
            if (c.content.paint)
                c.content.paint(pc, cx, y + dy);
        } else {
            c.text.paint(pc, cx, y + dy);
        }
    }
    if (st.gridWidth <= 0 || !st.gridColor.isValid())
        return;
    const QPen &pen = g.gridPen;
    if (st.horizontalLines) {
        if (drawTop)
            pc.rule(QLineF(x, y, x + g.width, y), pen);
        pc.rule(QLineF(x, y + row.height, x + g.width, y + row.height), pen);
    }
    if (st.verticalLines) {
        pc.rule(QLineF(x, y, x, y + row.height), pen);
        for (const CellLayout &c : row.cells)
            pc.rule(QLineF(x + c.x + c.width, y, x + c.x + c.width, y + row.height), pen);
    }
}

class TableNode : public Node
{
public:
    TableNode(QList<TableColumn> columns, QList<TableRow> header, QList<TableRow> rows, TableStyle style)
        : m_columns(std::move(columns)),
          m_header(std::move(header)),
          m_rows(std::move(rows)),
          m_rowCount(m_rows.size()),
          m_style(std::move(style))
    {}
    TableNode(QList<TableColumn> columns, QList<TableRow> header, qsizetype rowCount, RowSource rowAt, TableStyle style)
        : m_columns(std::move(columns)),
          m_header(std::move(header)),
          m_rowAt(std::move(rowAt)),
          m_rowCount(m_rowAt ? rowCount : 0),
          m_style(std::move(style))
    {}

    void layout(LayoutContext &ctx, double width, SliceList &out) const override
    {
        stream(ctx, width, [&out](Slice &&s) { out.push_back(std::move(s)); });
    }

    // Row by row: a table of a year's vouchers never has all its rows laid out at once.
    void stream(LayoutContext &ctx, double width, const SliceSink &sink) const override
    {
        if (m_columns.isEmpty())
            return;
        auto geo = std::make_shared<TableGeometry>();
        geo->style = m_style;
        geo->width = width;
        geo->gridPen = QPen(m_style.gridColor, m_style.gridWidth, Qt::SolidLine, Qt::SquareCap);
        geo->edges.push_back(0);
        const auto [scale, bounds] = typeScale(ctx, width);
        double x = 0;
        for (const double w : columnWidths(bounds, width)) {
            x += w;
            geo->edges.push_back(x);
        }

        std::shared_ptr<const Slice> headerSlice;
        if (!m_header.isEmpty()) {
            auto rows = std::make_shared<std::vector<RowLayout>>();
            double h = 0;
            for (const TableRow &r : m_header) {
                rows->push_back(layoutRow(ctx, *geo, r, m_style.headerFill, scale, true));
                h += rows->back().height;
            }
            Slice s;
            s.height = h;
            s.keepWithNext = m_rowCount > 0;
            s.paint = [geo, rows](PaintContext &pc, double x0, double y0) {
                bool first = true;
                for (const RowLayout &r : *rows) {
                    paintRow(pc, *geo, r, x0, y0, first);
                    first = false;
                    y0 += r.height;
                }
            };
            auto shared = std::make_shared<const Slice>(s);
            sink(std::move(s));
            if (m_style.repeatHeader)
                headerSlice = shared;
        }
        const bool hasHeader = !m_header.isEmpty();
        for (qsizetype i = 0; i < m_rowCount; ++i) {
            const QColor stripe = (i % 2 == 1) ? m_style.stripeFill : QColor();
            auto row = std::make_shared<RowLayout>(
                layoutRow(ctx, *geo, m_rowAt ? m_rowAt(i) : m_rows[i], stripe, scale, false));
            Slice s;
            s.height = row->height;
            s.repeatHeader = headerSlice;
            const bool opensTable = (i == 0 && !hasHeader);
            s.paint = [geo, row, opensTable](PaintContext &pc, double x0, double y0) {
                paintRow(pc, *geo, *row, x0, y0, opensTable || pc.firstOnPage);
            };
            sink(std::move(s));
        }
    }

    double naturalWidth(LayoutContext &) const override { return 0; }

    double minimumWidth(LayoutContext &ctx) const override { return lowerBounds(ctx, 1).wordsTotal(); }

private:
    // The narrowest each column may be with the type at scale: a fixed column its width; any other
    // its minimum, its headings kept whole and, for a fitting column, what its body keeps whole (its
    // figures and codes, its widest word), for a column kept whole its body's texts on one line; in
    // a table that keeps its words whole, every column its body's codes and, beside, its widest word.
    ColumnBounds lowerBounds(LayoutContext &ctx, double scale) const
    {
        const qsizetype columns = m_columns.size();
        ColumnBounds b;
        b.widths.assign(size_t(columns), 0.0);
        b.words.assign(size_t(columns), 0.0);
        b.floors.assign(size_t(columns), 0.0);
        b.texts.assign(size_t(columns), 0.0);
        b.wordTexts.assign(size_t(columns), 0.0);
        b.measured.assign(size_t(columns), false);
        bool readBody = m_style.wholeWords;
        for (qsizetype i = 0; i < columns; ++i) {
            const TableColumn &c = m_columns[i];
            b.floors[size_t(i)] = c.width > 0 ? c.width : std::max(0.0, c.minWidth);
            readBody = readBody || ((c.fit || c.whole) && c.width <= 0);
        }
        const double padding = m_style.cellPadding.horizontal();
        const double floor = m_style.minimumTextSize;
        auto measure = [&](const TableRow &r, bool header) {
            qsizetype col = 0;
            for (const Cell &c : r.cells) {
                if (col >= columns)
                    break;
                const int span = std::clamp(c.span, 1, int(columns - col));
                const TableColumn &tc = m_columns[col];
                const size_t k = size_t(col);
                col += span;
                if (span != 1 || tc.width > 0)
                    continue;
                // Kept whole: never broken. Else, in a table that keeps its words, its widest word.
                const bool hard = header || tc.fit || tc.whole;
                if (!hard && !m_style.wholeWords)
                    continue;
                if (c.content) {
                    const double need = c.content->minimumWidth(ctx) + padding;
                    if (hard)
                        b.floors[k] = std::max(b.floors[k], need);
                    else
                        b.wordTexts[k] = std::max(b.wordTexts[k], need - padding);
                    continue;
                }
                b.measured[k] = true;
                if (c.text.isEmpty())
                    continue;
                const TextStyle own = r.bold ? c.style.bolded() : c.style;
                const TextStyle style = scaledStyle(own, scale, floor);
                b.largestSize = std::max(b.largestSize, own.size);
                // A report's heading over its figures keeps to one line as well.
                const bool oneLine = isCode(c.text) || style.shrinkToFit || (!header && tc.whole)
                    || (header && tc.fit && m_style.minimumTextSize > 0);
                if (hard || oneLine) {
                    b.texts[k] = std::max(b.texts[k], wholeTextWidth(ctx, Span{c.text, style}, oneLine));
                    continue;
                }
                // A word of a text column: a code in it (a bill number in a narration) is never
                // cut, the other words keep whole while the room allows.
                double word = 0;
                double code = 0;
                widestWords(ctx, Span{c.text, style}, &word, &code);
                b.texts[k] = std::max(b.texts[k], code);
                b.wordTexts[k] = std::max(b.wordTexts[k], word);
            }
        };
        for (const TableRow &r : m_header)
            measure(r, true);
        if (readBody) {
            for (qsizetype i = 0; i < m_rowCount; ++i)
                measure(m_rowAt ? m_rowAt(i) : m_rows[i], false);
        }
        for (qsizetype i = 0; i < columns; ++i) {
            const size_t k = size_t(i);
            if (m_columns[i].width > 0) {
                b.widths[k] = b.words[k] = b.floors[k];
                continue;
            }
            b.widths[k] = std::max(b.floors[k], b.measured[k] ? b.texts[k] + padding : 0);
            b.words[k] = std::max(b.widths[k], b.wordTexts[k] > 0 ? b.wordTexts[k] + padding : 0);
        }
        return b;
    }

    // The size of the table's type, as a scale of its texts' own sizes, and the columns' bounds
    // at it: its own size when the bounds, words whole, fit the width; else, where the style
    // allows, a twentieth smaller at a time until they do, or until its largest text is at the
    // style's minimum. The rows are measured again only at the sizes the bounds at full size
    // suggest.
    std::pair<double, ColumnBounds> typeScale(LayoutContext &ctx, double width) const
    {
        constexpr double kStep = 0.05;
        constexpr double kEpsilon = 0.001;
        ColumnBounds full = lowerBounds(ctx, 1);
        const double floor = m_style.minimumTextSize;
        if (floor <= 0 || full.wordsTotal() <= width + kEpsilon || full.largestSize <= floor)
            return {1.0, std::move(full)};
        const double padding = m_style.cellPadding.horizontal();
        auto atFloor = [&](double scale) { return full.largestSize * scale <= floor || scale <= kStep; };
        auto estimate = [&](double scale) {
            double sum = 0;
            for (size_t i = 0; i < full.widths.size(); ++i) {
                if (m_columns[qsizetype(i)].width > 0) {
                    sum += full.floors[i];
                    continue;
                }
                const double hard = std::max(full.floors[i], full.measured[i] ? full.texts[i] * scale + padding : 0);
                sum += std::max(hard, full.wordTexts[i] > 0 ? full.wordTexts[i] * scale + padding : 0);
            }
            return sum;
        };
        int step = 1;
        while (!atFloor(1 - step * kStep) && estimate(1 - step * kStep) > width + kEpsilon)
            ++step;
        for (;; ++step) {
            const double scale = 1 - step * kStep;
            ColumnBounds at = lowerBounds(ctx, scale);
            if (at.wordsTotal() <= width + kEpsilon || atFloor(scale))
                return {scale, std::move(at)};
        }
    }

    // The fixed columns take their width; the others share the rest by their flex, and a column
    // whose share is below its bound (its words whole) takes the bound, the rest sharing what is
    // left. Where the bounds with the words are wider than the room, each column takes its hard
    // bound and the columns of words share what is left by how much more their words need; where
    // even the hard bounds are wider, every column takes less, in proportion.
    std::vector<double> columnWidths(const ColumnBounds &lower, double width) const
    {
        const std::vector<double> &bounds = lower.words;
        const size_t n = bounds.size();
        std::vector<double> widths(n, 0.0);
        std::vector<bool> settled(n, false);
        double free = width;
        double boundSum = 0;
        double hardSum = 0;
        for (size_t i = 0; i < n; ++i) {
            if (m_columns[qsizetype(i)].width > 0) {
                widths[i] = bounds[i];
                settled[i] = true;
                free -= bounds[i];
            } else {
                boundSum += bounds[i];
                hardSum += lower.widths[i];
            }
        }
        free = std::max(0.0, free);
        if (boundSum > free) {
            const bool hardFits = hardSum <= free;
            const double extra = boundSum - hardSum;
            for (size_t i = 0; i < n; ++i) {
                if (settled[i])
                    continue;
                if (!hardFits)
                    widths[i] = lower.widths[i] * free / hardSum;
                else
                    widths[i] =
                        lower.widths[i] + (extra > 0 ? (bounds[i] - lower.widths[i]) * (free - hardSum) / extra : 0);
            }
            return widths;
        }
        std::vector<double> flexes;
        std::vector<double> minimums;
        for (size_t i = 0; i < n; ++i) {
            if (!settled[i]) {
                flexes.push_back(m_columns[qsizetype(i)].flex);
                minimums.push_back(bounds[i]);
            }
        }
        const std::vector<double> shared = flexShares(flexes, minimums, free);
        for (size_t i = 0, k = 0; i < n; ++i) {
            if (!settled[i])
                widths[i] = shared[k++];
        }
        return widths;
    }

    RowLayout layoutRow(LayoutContext &ctx, const TableGeometry &g, const TableRow &r, const QColor &defaultFill,
                        double scale, bool header) const
    {
        RowLayout out;
        out.fill = r.fill.isValid() ? r.fill : defaultFill;
        const Insets &pad = m_style.cellPadding;
        const int columns = int(g.edges.size()) - 1;
        int col = 0;
        double contentMax = 0;
        out.cells.reserve(size_t(r.cells.size()));
        for (const Cell &c : r.cells) {
            if (col >= columns)
                break;
            const int span = std::clamp(c.span, 1, columns - col);
            CellLayout cl;
            cl.x = g.edges[size_t(col)];
            cl.width = g.edges[size_t(col + span)] - cl.x;
            cl.fill = c.fill;
            const double inner = std::max(0.0, cl.width - pad.horizontal());
            if (c.content) {
                SliceList sl;
                c.content->layout(ctx, inner, sl);
                cl.height = totalHeight(sl);
                cl.content = joinSlices(std::move(sl));
                cl.isBlock = true;
            } else {
                TextStyle style = scaledStyle(r.bold ? c.style.bolded() : c.style, scale, m_style.minimumTextSize);
                // A code, or a text of a column kept whole, is set smaller rather than broken.
                if (isCode(c.text) || (!header && span == 1 && m_columns[col].whole))
                    style.shrinkToFit = true;
                cl.text = layoutText(ctx, Span{c.text, style}, inner);
                cl.height = cl.text.height;
            }
            contentMax = std::max(contentMax, cl.height);
            out.cells.push_back(std::move(cl));
            col += span;
        }
        out.height = contentMax + pad.vertical();
        return out;
    }

    QList<TableColumn> m_columns;
    QList<TableRow> m_header;
    QList<TableRow> m_rows;
    RowSource m_rowAt;
    qsizetype m_rowCount;
    TableStyle m_style;
};

} // namespace

Block table(const QList<TableColumn> &columns, const QList<TableRow> &header, const QList<TableRow> &rows,
            const TableStyle &style)
{
    return std::make_shared<TableNode>(columns, header, rows, style);
}
Block table(const QList<TableColumn> &columns, const QList<TableRow> &header, qsizetype rowCount, RowSource rowAt,
            const TableStyle &style)
{
    return std::make_shared<TableNode>(columns, header, rowCount, std::move(rowAt), style);
}
} // namespace pdf
