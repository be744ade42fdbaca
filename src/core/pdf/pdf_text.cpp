#include "core/pdf/pdf_engine.h"

#include <algorithm>
#include <cmath>

namespace pdf {

// ---------------------------------------------------------------------------------------------
// Text

namespace {

constexpr double kEpsilon = 0.001;

bool isBlank(QChar c)
{
    return c.isSpace() && c != u'\n';
}

class LineBuilder
{
public:
    LineBuilder(LayoutContext &ctx, TextLayout &out, double width)
        : m_ctx(ctx),
          m_out(out),
          m_width(width)
    {}

    double used() const { return m_used; }
    // The line's width as measured whole (the runs so far shaped as they will be painted), in place
    // of the sum of its pieces' advances.
    void settle(double used) { m_used = used; }
    bool empty() const { return m_line.runs.empty(); }
    double room() const { return m_width - m_used; }

    // The letters from..from + length of source, which outlives the builder. A run stays a part
    // of its source while the pieces that follow it continue it there, and is copied out once:
    // a paragraph's words cost no text of their own.
    void append(const QString &source, qsizetype from, qsizetype length, int font, QRgb color, double advance)
    {
        if (length <= 0)
            return;
        if (!m_line.runs.empty()) {
            TextRun &last = m_line.runs.back();
            if (last.font == font && last.color == color) {
                if (m_open == &source && m_openTo == from) {
                    m_openTo = from + length;
                } else {
                    close();
                    last.text += QStringView(source).mid(from, length);
                }
                m_used += advance;
                return;
            }
        }
        close();
        m_line.runs.push_back({QString(), font, color, m_used, {}});
        m_open = &source;
        m_openFrom = from;
        m_openTo = from + length;
        m_used += advance;
    }

    // Ends the current line; an empty line still takes the height of the font it was typed in.
    void finish(int fontForEmpty)
    {
        close();
        double ascent = 0;
        double descent = 0;
        if (m_line.runs.empty()) {
            const auto &e = m_ctx.fonts.at(fontForEmpty);
            ascent = e.ascent;
            descent = e.descent;
        }
        for (const TextRun &r : m_line.runs) {
            const auto &e = m_ctx.fonts.at(r.font);
            ascent = std::max(ascent, e.ascent);
            descent = std::max(descent, e.descent);
        }
        m_line.ascent = ascent;
        m_line.descent = descent;
        m_widths.push_back(m_used);
        m_out.lines.push_back(std::move(m_line));
        m_line = TextLine();
        m_used = 0;
    }

    const QVarLengthArray<double, 4> &widths() const { return m_widths; }

private:
    // The last run takes its text, the part of its source it still is.
    void close()
    {
        if (!m_open)
            return;
        const QString &source = *m_open;
        m_line.runs.back().text =
            (m_openFrom == 0 && m_openTo == source.size()) ? source : source.mid(m_openFrom, m_openTo - m_openFrom);
        m_open = nullptr;
    }

    LayoutContext &m_ctx;
    TextLayout &m_out;
    double m_width;
    TextLine m_line;
    double m_used = 0;
    QVarLengthArray<double, 4> m_widths;
    const QString *m_open = nullptr; // the source the last run is still a part of
    qsizetype m_openFrom = 0;
    qsizetype m_openTo = 0;
};

// The longest start of word that fits in room (at least one character, never half a surrogate pair).
qsizetype fittingPrefix(const QFontMetricsF &fm, QStringView word, double room, double *advance)
{
    qsizetype lo = 1;
    qsizetype hi = word.size();
    if (word.size() > 1 && word.at(0).isHighSurrogate())
        lo = 2;
    qsizetype best = std::min(lo, word.size());
    while (lo <= hi) {
        const qsizetype mid = (lo + hi) / 2;
        if (fm.horizontalAdvance(word.left(mid).toString()) <= room + kEpsilon) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    if (best < word.size() && best > 0 && word.at(best - 1).isHighSurrogate())
        best = best > 1 ? best - 1 : std::min<qsizetype>(2, word.size());
    *advance = fm.horizontalAdvance(word.left(best).toString());
    return best;
}

void finishLayout(TextLayout &out, const double *widths, const TextStyle &para, double width)
{
    double top = 0;
    const qsizetype count = out.lines.size();
    for (qsizetype i = 0; i < count; ++i) {
        TextLine &line = out.lines[i];
        line.top = top;
        top += line.ascent + line.descent + (i + 1 < count ? para.lineSpacing : 0);
        const double w = widths[i];
        out.width = std::max(out.width, w);
        double shift = 0;
        if (std::isfinite(width)) {
            if (para.align & Qt::AlignRight)
                shift = width - w;
            else if (para.align & Qt::AlignHCenter)
                shift = (width - w) / 2;
        }
        if (shift > 0) {
            for (TextRun &r : line.runs)
                r.x += shift;
        }
    }
    out.height = top;
}

// The usual case: one short text that fits on one line (false, out untouched: it does not).
bool layoutOneLine(LayoutContext &ctx, const Span &s, double width, TextLayout &out)
{
    const int font = ctx.fonts.indexOf(s.style);
    // A layout that is painted shapes its text as it measures it, in the same look-up.
    std::shared_ptr<const FontCache::Shaped> shaped;
    const double advance =
        ctx.shape ? ctx.fonts.advanceAndShape(font, s.text, &shaped) : ctx.fonts.advance(font, s.text);
    int fitted = font;
    double fittedAdvance = advance;
    if (advance > width + kEpsilon && s.style.shrinkToFit && width > 0) {
        // Never below the minimum: smaller than that a code is misread on paper.
        const double floorSize = std::min(s.style.size, TextStyle::kMinimumShrunkSize);
        const double size = std::max(floorSize, std::floor(s.style.size * width / advance * 10) / 10);
        fitted = ctx.fonts.indexOf(s.style.sized(size));
        fittedAdvance =
            ctx.shape ? ctx.fonts.advanceAndShape(fitted, s.text, &shaped) : ctx.fonts.advance(fitted, s.text);
        // Still too wide at the minimum: it wraps at that size rather than run over its neighbour.
        if (fittedAdvance > width + kEpsilon) {
            TextStyle wrapping = s.style.sized(floorSize);
            wrapping.shrinkToFit = false;
            out = layoutText(ctx, Span{s.text, wrapping}, width);
            return true;
        }
    }
    if (fittedAdvance > width + kEpsilon)
        return false;
    const auto &e = ctx.fonts.at(fitted);
    TextLine line;
    line.ascent = e.ascent;
    line.descent = e.descent;
    if (!s.text.isEmpty())
        line.runs.push_back({s.text, fitted, s.style.color.rgba(), 0, std::move(shaped)});
    out.lines.push_back(std::move(line));
    finishLayout(out, &fittedAdvance, s.style, width);
    return true;
}

// Several spans that fit on one line together, each measured whole, as naturalTextWidth measures
// them (false, out untouched: they do not, or one breaks its line). Words measured one by one add
// up wider than their text shaped whole where a script's blank comes from its own face (the Indian
// scripts), so a text given its natural width would otherwise wrap.
bool layoutSpansOneLine(LayoutContext &ctx, const Span *spans, qsizetype count, double width, TextLayout &out)
{
    TextLine line;
    double used = 0;
    for (qsizetype k = 0; k < count; ++k) {
        const Span &span = spans[k];
        if (span.text.contains(u'\n'))
            return false;
        if (span.text.isEmpty())
            continue;
        const int font = ctx.fonts.indexOf(span.style);
        std::shared_ptr<const FontCache::Shaped> shaped;
        const double advance =
            ctx.shape ? ctx.fonts.advanceAndShape(font, span.text, &shaped) : ctx.fonts.advance(font, span.text);
        line.runs.push_back({span.text, font, span.style.color.rgba(), used, std::move(shaped)});
        used += advance;
        if (used > width + kEpsilon)
            return false;
    }
    const auto &para = ctx.fonts.at(ctx.fonts.indexOf(spans[0].style));
    if (line.runs.empty()) {
        line.ascent = para.ascent;
        line.descent = para.descent;
    }
    for (const TextRun &r : line.runs) {
        const auto &e = ctx.fonts.at(r.font);
        line.ascent = std::max(line.ascent, e.ascent);
        line.descent = std::max(line.descent, e.descent);
    }
    out.lines.push_back(std::move(line));
    finishLayout(out, &used, spans[0].style, width);
    return true;
}

TextLayout layoutSpans(LayoutContext &ctx, const Span *spans, qsizetype count, double width)
{
    TextLayout out;
    if (count == 0)
        return out;
    const TextStyle &para = spans[0].style;
    if (count == 1 && !spans[0].text.contains(u'\n') && layoutOneLine(ctx, spans[0], width, out))
        return out;
    if (count > 1 && layoutSpansOneLine(ctx, spans, count, width, out))
        return out;

    LineBuilder lb(ctx, out, width);
    bool wrapped = false; // the current line was opened by a wrap: its leading blanks go
    int lastFont = ctx.fonts.indexOf(para);
    // The line as it will be painted: the parts of the spans before this one on it measured whole
    // (done), and where this span's part of it starts (from, -1 while it has none). A word that
    // does not fit by the sum of the pieces' advances is tried against the line measured so, the
    // way its natural width was measured, before the line is broken.
    double done = 0;
    qsizetype from = -1;
    for (qsizetype k = 0; k < count; ++k) {
        const Span &span = spans[k];
        const int font = ctx.fonts.indexOf(span.style);
        const QFontMetricsF &fm = ctx.fonts.at(font).metrics;
        const QRgb color = span.style.color.rgba();
        const QString &t = span.text;
        lastFont = font;
        qsizetype i = 0;
        const qsizetype n = t.size();
        from = -1;
        auto newLine = [&] {
            done = 0;
            from = -1;
        };
        while (i < n) {
            if (t.at(i) == u'\n') {
                lb.finish(font);
                newLine();
                wrapped = false;
                ++i;
                continue;
            }
            const qsizetype wsStart = i;
            while (i < n && isBlank(t.at(i)))
                ++i;
            qsizetype wordStart = i;
            while (i < n && !t.at(i).isSpace())
                ++i;
            const double blanksW = ctx.fonts.advance(font, QStringView(t).mid(wsStart, wordStart - wsStart));
            double wordW = ctx.fonts.advance(font, QStringView(t).mid(wordStart, i - wordStart));

            const bool dropBlanks = lb.empty() && wrapped;
            const qsizetype start = dropBlanks ? wordStart : wsStart;
            const double need = (dropBlanks ? 0 : blanksW) + wordW;
            bool fits = lb.used() + need <= width + kEpsilon;
            if (!fits && lb.used() > 0) {
                const qsizetype partFrom = from >= 0 ? from : start;
                const double whole = done + ctx.fonts.advance(font, QStringView(t).mid(partFrom, i - partFrom));
                if (whole <= width + kEpsilon) {
                    fits = true;
                    if (!dropBlanks)
                        lb.append(t, wsStart, wordStart - wsStart, font, color, blanksW);
                    lb.append(t, wordStart, i - wordStart, font, color, wordW);
                    lb.settle(whole);
                    from = partFrom;
                    continue;
                }
            }
            if (fits) {
                if (!dropBlanks)
                    lb.append(t, wsStart, wordStart - wsStart, font, color, blanksW);
                lb.append(t, wordStart, i - wordStart, font, color, wordW);
                if (from < 0)
                    from = start;
                continue;
            }
            if (!lb.empty() || lb.used() > 0) {
                lb.finish(font);
                newLine();
                wrapped = true;
            }
            // A word wider than the whole line is broken where the width ends.
            while (wordW > width + kEpsilon && i - wordStart > 1) {
                double advance = 0;
                const qsizetype take = fittingPrefix(fm, QStringView(t).mid(wordStart, i - wordStart), width, &advance);
                lb.append(t, wordStart, take, font, color, advance);
                lb.finish(font);
                newLine();
                wrapped = true;
                wordStart += take;
                wordW = ctx.fonts.advance(font, QStringView(t).mid(wordStart, i - wordStart));
            }
            lb.append(t, wordStart, i - wordStart, font, color, wordW);
            if (i > wordStart)
                from = wordStart;
        }
        // The next span's part of the line starts where this one's, measured whole, ends.
        if (k + 1 < count && from >= 0 && from < n) {
            done += ctx.fonts.advance(font, QStringView(t).mid(from, n - from));
            lb.settle(done);
        }
    }
    if (!lb.empty() || out.lines.empty() || spans[count - 1].text.endsWith(u'\n'))
        lb.finish(lastFont);
    finishLayout(out, lb.widths().constData(), para, width);
    return out;
}

} // namespace

TextLayout layoutText(LayoutContext &ctx, const QList<Span> &spans, double width)
{
    return layoutSpans(ctx, spans.constData(), spans.size(), width);
}

TextLayout layoutText(LayoutContext &ctx, const Span &span, double width)
{
    return layoutSpans(ctx, &span, 1, width);
}

double wholeTextWidth(LayoutContext &ctx, const Span &span, bool oneLine)
{
    if (oneLine)
        return naturalTextWidth(ctx, {span});
    double word = 0;
    double code = 0;
    widestWords(ctx, span, &word, &code);
    return word > 0 ? word : kEpsilon;
}

void widestWords(LayoutContext &ctx, const Span &span, double *word, double *code)
{
    const int font = ctx.fonts.indexOf(span.style);
    const QString &t = span.text;
    double widest = 0;
    double widestCode = 0;
    for (qsizetype i = 0; i < t.size();) {
        while (i < t.size() && t.at(i).isSpace())
            ++i;
        const qsizetype start = i;
        bool digit = false;
        while (i < t.size() && !t.at(i).isSpace()) {
            digit = digit || t.at(i).isDigit();
            ++i;
        }
        if (i == start)
            continue;
        const double w = ctx.fonts.advance(font, QStringView(t).mid(start, i - start));
        widest = std::max(widest, w);
        if (digit)
            widestCode = std::max(widestCode, w);
    }
    *word = widest > 0 ? std::ceil(widest * 1000) / 1000 + kEpsilon : 0;
    *code = widestCode > 0 ? std::ceil(widestCode * 1000) / 1000 + kEpsilon : 0;
}

double naturalTextWidth(LayoutContext &ctx, const QList<Span> &spans)
{
    double widest = 0;
    double current = 0;
    for (const Span &span : spans) {
        const int font = ctx.fonts.indexOf(span.style);
        if (!span.text.contains(u'\n')) {
            current += ctx.fonts.advance(font, span.text);
            continue;
        }
        const QStringList parts = span.text.split(u'\n');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0) {
                widest = std::max(widest, current);
                current = 0;
            }
            if (!parts[i].isEmpty())
                current += ctx.fonts.advance(font, parts[i]);
        }
    }
    return std::ceil(std::max(widest, current) * 1000) / 1000 + kEpsilon;
}

void TextRun::paint(PaintContext &ctx, double x, double baseline) const
{
    if (shaped)
        ctx.drawText(QPointF(x + this->x, baseline), font, color, text, *shaped);
    else
        ctx.drawText(QPointF(x + this->x, baseline), font, color, text);
}

void TextLayout::paint(PaintContext &ctx, double x, double y) const
{
    for (const TextLine &line : lines) {
        const double baseline = y + line.top + line.ascent;
        for (const TextRun &r : line.runs)
            r.paint(ctx, x, baseline);
    }
}

// ---------------------------------------------------------------------------------------------
// The text block

namespace {

class TextNode : public Node
{
public:
    explicit TextNode(QList<Span> spans)
        : m_spans(std::move(spans))
    {}

    void layout(LayoutContext &ctx, double width, SliceList &out) const override
    {
        auto laid = std::make_shared<TextLayout>(layoutText(ctx, m_spans, width));
        if (laid->lines.size() == 1) {
            Slice s;
            s.height = laid->height;
            s.paint = [laid](PaintContext &pc, double x, double y) { laid->paint(pc, x, y); };
            out.push_back(std::move(s));
            return;
        }
        // One slice per line, so that a long paragraph can run on over pages.
        const double spacing = m_spans.first().style.lineSpacing;
        for (qsizetype i = 0; i < laid->lines.size(); ++i) {
            const TextLine &line = laid->lines[i];
            Slice s;
            s.height = line.ascent + line.descent + (i + 1 < laid->lines.size() ? spacing : 0);
            s.paint = [laid, i](PaintContext &pc, double x, double y) {
                const TextLine &l = laid->lines[i];
                const double baseline = y + l.ascent;
                for (const TextRun &r : l.runs)
                    r.paint(pc, x, baseline);
            };
            out.push_back(std::move(s));
        }
    }

    double naturalWidth(LayoutContext &ctx) const override { return naturalTextWidth(ctx, m_spans); }

    double minimumWidth(LayoutContext &ctx) const override
    {
        double w = 0;
        for (const Span &span : m_spans)
            w = std::max(w, wholeTextWidth(ctx, span, m_spans.size() == 1 && span.style.shrinkToFit));
        return w;
    }

private:
    QList<Span> m_spans;
};

} // namespace

Block text(const QString &t, const TextStyle &style)
{
    return std::make_shared<TextNode>(QList<Span>{Span{t, style}});
}
Block richText(const QList<Span> &spans)
{
    return std::make_shared<TextNode>(spans);
}
} // namespace pdf
