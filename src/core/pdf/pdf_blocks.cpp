#include "core/pdf/pdf_engine.h"
#include "core/theme/app_fonts.h"

#include <QGlyphRun>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace pdf {

// ---------------------------------------------------------------------------------------------
// Fonts and painting helpers

FontCache::FontCache(const QString &family, QPaintDevice *device)
    : m_family(family),
      m_families(AppFonts::families()),
      m_device(device)
{
    if (m_families.isEmpty() || m_families.first() != family)
        m_families.prepend(family);
}

int FontCache::indexOf(const TextStyle &style)
{
    if (m_last >= 0) {
        const Entry &e = m_entries[size_t(m_last)];
        if (e.size == style.size && e.bold == style.bold)
            return m_last;
    }
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].size == style.size && m_entries[i].bold == style.bold)
            return m_last = int(i);
    }
    QFont font(m_family);
    // Letters the family lacks (the Indian scripts) come from the bundled fallbacks, per character.
    font.setFamilies(m_families);
    font.setPointSizeF(style.size > 0 ? style.size : 1);
    font.setBold(style.bold);
    // Unhinted outlines keep fractional advances, so that text measured here sits exactly where
    // the PDF places it at any zoom.
    font.setHintingPreference(QFont::PreferNoHinting);
    // No ligatures or kerning where a script does not need them: "ff" stays two letters when the
    // text is copied out of the PDF, and measuring is quicker. Scripts that need shaping keep it.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferQuality | QFont::PreferNoShaping));
    QFontMetricsF metrics(font, m_device);
    const QFont deviceFont(font, m_device);
    m_entries.push_back({style.size, style.bold, font, metrics, metrics.ascent(), metrics.descent(), deviceFont,
                         QRawFont::fromFont(deviceFont)});
    return m_last = int(m_entries.size() - 1);
}

namespace {

// A quick hash of a short text: an FNV-1a step a letter, its high half folded into the low bits
// the table's index is taken from.
size_t textHash(QStringView text)
{
    quint64 h = 0xcbf29ce484222325ull ^ quint64(text.size());
    for (const QChar c : text)
        h = (h ^ c.unicode()) * 0x100000001b3ull;
    return size_t(h ^ (h >> 29));
}

} // namespace

FontCache::Known &FontCache::KnownTexts::find(QStringView text, const QString *whole, QString **stored)
{
    if (m_slots.empty())
        m_slots.resize(size_t(2 * kMaxAdvances));
    const size_t mask = m_slots.size() - 1;
    const size_t hash = textHash(text);
    size_t i = hash & mask;
    for (; m_slots[i].used; i = (i + 1) & mask) {
        Slot &slot = m_slots[i];
        if (slot.hash == hash && QStringView(slot.text) == text) {
            *stored = &slot.text;
            return slot.known;
        }
    }
    if (m_count >= kMaxAdvances) {
        for (Slot &slot : m_slots)
            slot = Slot();
        m_count = 0;
        i = hash & mask;
    }
    Slot &slot = m_slots[i];
    slot.text = whole ? *whole : text.toString();
    slot.hash = hash;
    slot.used = true;
    ++m_count;
    *stored = &slot.text;
    return slot.known;
}

FontCache::Known &FontCache::measured(int index, QStringView text, const QString *whole)
{
    if (m_known.size() < m_entries.size())
        m_known.resize(m_entries.size());
    QString *stored = nullptr;
    Known &k = m_known[size_t(index)].find(text, whole, &stored);
    if (k.advance < 0)
        k.advance = m_entries[size_t(index)].metrics.horizontalAdvance(*stored);
    return k;
}

double FontCache::advance(int index, const QString &text)
{
    return text.isEmpty() ? 0 : measured(index, text, &text).advance;
}

double FontCache::advance(int index, QStringView text)
{
    return text.isEmpty() ? 0 : measured(index, text, nullptr).advance;
}

const FontCache::Shaped &FontCache::shaped(int index, const QString &text)
{
    static const Shaped nothing{{}, 0, true};
    if (text.isEmpty())
        return nothing;
    Known &k = measured(index, text, &text);
    if (!k.shaped)
        k.shaped = shape(index, text, k.advance);
    return *k.shaped;
}

double FontCache::advanceAndShape(int index, const QString &text, std::shared_ptr<const Shaped> *shaped)
{
    if (text.isEmpty()) {
        shaped->reset();
        return 0;
    }
    Known &k = measured(index, text, &text);
    if (!k.shaped)
        k.shaped = shape(index, text, k.advance);
    *shaped = k.shaped;
    return k.advance;
}

int FontCache::rawFontId(const QRawFont &font)
{
    for (size_t i = 0; i < m_rawFonts.size(); ++i) {
        if (m_rawFonts[i] == font)
            return int(i);
    }
    m_rawFonts.push_back(font);
    return int(m_rawFonts.size() - 1);
}

namespace {

// Control characters, line and paragraph separators, objects and right-to-left text: what one
// line of QTextLayout might set otherwise than QPainter::drawText does.
bool needsDrawText(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0x2028 || u == 0x2029 || u == 0xFFFC)
            return true;
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
        case QChar::DirAN:
            return true;
        default:
            break;
        }
    }
    return false;
}

// Latin and common letters and signs, each a glyph of its own: text that the font's character
// map sets glyph for character, as it is measured, without shaping.
bool isPlainText(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isPrint() || c.isMark() || c.isSurrogate())
            return false;
        const QChar::Script script = c.script();
        if (script != QChar::Script_Common && script != QChar::Script_Latin)
            return false;
    }
    return true;
}

bool isIndianScript(QChar::Script script)
{
    switch (script) {
    case QChar::Script_Devanagari:
    case QChar::Script_Bengali:
    case QChar::Script_Gurmukhi:
    case QChar::Script_Gujarati:
    case QChar::Script_Oriya:
    case QChar::Script_Tamil:
    case QChar::Script_Telugu:
    case QChar::Script_Kannada:
    case QChar::Script_Malayalam:
        return true;
    default:
        return false;
    }
}

bool hasIndianLetters(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return isIndianScript(c.script()); });
}

} // namespace

// Where the shaped glyphs of a text in an Indian script do not read back as its letters, the runs
// become outlines and invisible runs are added, one glyph a letter from the first face that has it.
// A PDF reader joins letters into a word only while each starts at least a tenth of the font size
// from the one before and no more than a tenth past its end (a fifth before it): so each word's
// letters follow each other at about their own advances, pressed together or spread within those
// bounds to cover the shaped word, and a letter without width (a vowel sign or virama) is followed
// by a step back. Each word starts where the shaped word does.
void FontCache::addSearchableText(const QString &text, const QRawFont &primary, const QTextLine &line, Shaped &shaped)
{
    if (shaped.runs.empty() || !hasIndianLetters(text)
        || std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); }))
        return;
    std::vector<int> faces;
    for (const GlyphRun &run : shaped.runs)
        if (std::find(faces.begin(), faces.end(), run.rawFont) == faces.end())
            faces.push_back(run.rawFont);
    if (primary.isValid() && std::find(faces.begin(), faces.end(), rawFontId(primary)) == faces.end())
        faces.push_back(rawFontId(primary));

    std::vector<int> letterFace;
    QList<quint32> letterGlyph;
    letterFace.reserve(size_t(text.size()));
    letterGlyph.reserve(text.size());
    for (const QChar c : text) {
        int face = -1;
        for (const int f : faces) {
            if (m_rawFonts[size_t(f)].supportsCharacter(c)) {
                face = f;
                break;
            }
        }
        if (face < 0)
            return; // a letter no face has: nothing better than the shaped text to offer
        letterFace.push_back(face);
        letterGlyph.append(m_rawFonts[size_t(face)].glyphIndexesForString(QString(c)).value(0));
    }

    // Glyph for letter in the letters' order: the shaped text reads back as it is.
    qsizetype at = 0;
    bool readsBack = true;
    for (const GlyphRun &run : shaped.runs) {
        for (const quint32 g : run.indexes) {
            if (at >= letterGlyph.size() || letterGlyph[at] != g || letterFace[size_t(at)] != run.rawFont) {
                readsBack = false;
                break;
            }
            ++at;
        }
        if (!readsBack)
            break;
    }
    if (readsBack && at == letterGlyph.size())
        return;

    for (GlyphRun &run : shaped.runs)
        run.kind = GlyphRun::Outline;
    auto place = [&](qsizetype i, double x) {
        const int face = letterFace[size_t(i)];
        if (shaped.runs.back().kind != GlyphRun::Hidden || shaped.runs.back().rawFont != face)
            shaped.runs.push_back(GlyphRun{face, {}, {}, GlyphRun::Hidden});
        shaped.runs.back().indexes.append(letterGlyph[i]);
        shaped.runs.back().positions.append(QPointF(x, 0));
    };
    for (qsizetype start = 0; start < text.size();) {
        const bool blank = text.at(start).isSpace();
        qsizetype end = start + 1;
        while (end < text.size() && text.at(end).isSpace() == blank)
            ++end;
        const double from = line.cursorToX(int(start));
        const double extent = std::max(0.0, line.cursorToX(int(end)) - from);
        // The step after each letter, at its natural length, and how far it may shrink or grow.
        struct Step
        {
            double natural, shrink, grow;
        };
        std::vector<Step> steps;
        double total = 0;
        double canShrink = 0;
        double canGrow = 0;
        for (qsizetype i = start; i < end; ++i) {
            const QRawFont &font = m_rawFonts[size_t(letterFace[size_t(i)])];
            const double em = font.pixelSize();
            const double w = font.advancesForGlyphIndexes({letterGlyph[i]}).value(0).x();
            Step st{w, 0, 0};
            if (i + 1 < end && w <= 0.05 * em)
                st.natural = w - 0.15 * em;
            else if (i + 1 < end && w < 0.1 * em)
                st.natural = 0.1 * em + w / 2;
            else if (i + 1 < end) {
                st.shrink = w - std::max(0.12 * em, w - 0.18 * em);
                st.grow = 0.08 * em;
            }
            steps.push_back(st);
            total += st.natural;
            canShrink += st.shrink;
            canGrow += st.grow;
        }
        const double over = total - extent;
        const double shrink = over > 0 && canShrink > 0 ? std::min(1.0, over / canShrink) : 0.0;
        const double grow = over < 0 && canGrow > 0 ? std::min(1.0, -over / canGrow) : 0.0;
        double x = from;
        for (qsizetype i = start; i < end; ++i) {
            place(i, x);
            const Step &st = steps[size_t(i - start)];
            x += st.natural - shrink * st.shrink + grow * st.grow;
        }
        start = end;
    }
}

std::shared_ptr<const FontCache::Shaped> FontCache::shape(int index, const QString &text, double measured)
{
    auto out = std::make_shared<Shaped>();
    if (needsDrawText(text))
        return out;
    const Entry &entry = m_entries[size_t(index)];
    if (entry.primary.isValid() && isPlainText(text)) {
        // The glyphs straight from the first face's character map, taken only where they end
        // exactly where the text was measured (every letter found, no kerning, no shaping).
        GlyphRun run{rawFontId(entry.primary), entry.primary.glyphIndexesForString(text), {}};
        if (run.indexes.size() == text.size() && !run.indexes.contains(0u)) {
            const QList<QPointF> advances = entry.primary.advancesForGlyphIndexes(run.indexes);
            run.positions.reserve(advances.size());
            double x = 0;
            for (const QPointF &a : advances) {
                run.positions.append(QPointF(x, 0));
                x += a.x();
            }
            if (advances.size() == run.indexes.size() && std::abs(x - measured) < 1e-6) {
                out->runs.push_back(std::move(run));
                out->advance = x;
                out->drawable = true;
                return out;
            }
        }
    }
    QTextLayout layout(text, entry.deviceFont);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid() || layout.lineCount() != 1 || line.textLength() != text.size())
        return out;
    const double baseline = line.ascent();
    for (const QGlyphRun &run : line.glyphRuns()) {
        GlyphRun g{rawFontId(run.rawFont()), run.glyphIndexes(), run.positions()};
        if (g.indexes.size() != g.positions.size())
            return out;
        for (QPointF &p : g.positions)
            p.ry() -= baseline;
        out->runs.push_back(std::move(g));
    }
    out->advance = line.horizontalAdvance();
    out->drawable = true;
    addSearchableText(text, entry.primary, line, *out);
    return out;
}

void PaintContext::useFont(int index)
{
    if (index != currentFont) {
        painter.setFont(fonts.at(index).font);
        currentFont = index;
    }
}

void PaintContext::useTextColor(QRgb color)
{
    if (!penIsText || color != currentPen) {
        painter.setPen(QColor::fromRgba(color));
        currentPen = color;
        penIsText = true;
    }
}

void PaintContext::drawText(const QPointF &origin, int font, QRgb color, const QString &text)
{
    drawText(origin, font, color, text, fonts.shaped(font, text));
}

void PaintContext::drawText(const QPointF &origin, int font, QRgb color, const QString &text,
                            const FontCache::Shaped &shaped)
{
    if (!shaped.drawable) {
        flush(); // the text held so far goes first, so the page's text keeps its order
        useFont(font);
        useTextColor(color);
        painter.drawText(origin, text);
        return;
    }
    for (const FontCache::GlyphRun &run : shaped.runs) {
        // Only with the text just before it, so that the page's text stays in the order it is
        // read: a viewer copies and reads aloud in the order the text was drawn.
        const QRgb runColor = run.kind == FontCache::GlyphRun::Hidden ? (color & RGB_MASK) : color;
        if (pending.empty() || pending.back().rawFont != run.rawFont || pending.back().color != runColor
            || pending.back().kind != run.kind)
            pending.push_back(GlyphBatch{run.rawFont, runColor, {}, {}, run.kind});
        GlyphBatch &batch = pending.back();
        batch.indexes.append(run.indexes);
        for (const QPointF &p : run.positions)
            batch.positions.append(p + origin);
    }
}

void PaintContext::rule(const QLineF &line, const QPen &pen)
{
    if (!rules.empty() && pen != rulePen)
        flushRules();
    rulePen = pen;
    if (line.x1() == line.x2() && line.y1() <= line.y2()) {
        for (const size_t i : columnRules) {
            QLineF &above = rules[i];
            if (above.x1() == line.x1() && std::abs(above.y2() - line.y1()) < 1e-6) {
                above.setP2(QPointF(above.x2(), std::max(above.y2(), line.y2())));
                return;
            }
        }
        columnRules.push_back(rules.size());
    }
    rules.push_back(line);
}

void PaintContext::flushRules()
{
    if (rules.empty())
        return;
    painter.setPen(rulePen);
    penIsText = false;
    painter.drawLines(rules.data(), int(rules.size()));
    rules.clear();
    columnRules.clear();
}

void PaintContext::flush()
{
    flushRules();
    for (GlyphBatch &b : pending) {
        if (b.kind == FontCache::GlyphRun::Outline) {
            const QRawFont &font = fonts.rawFont(b.rawFont);
            QPainterPath outlines;
            for (qsizetype i = 0; i < b.indexes.size(); ++i)
                outlines.addPath(font.pathForGlyph(b.indexes[i]).translated(b.positions[i]));
            painter.fillPath(outlines, QColor::fromRgba(b.color));
            continue;
        }
        useTextColor(b.color);
        QGlyphRun run;
        run.setRawFont(fonts.rawFont(b.rawFont));
        run.setGlyphIndexes(b.indexes);
        run.setPositions(b.positions);
        painter.drawGlyphRun(QPointF(), run);
    }
    pending.clear();
}

void PaintContext::fillRect(const QRectF &r, const QColor &c)
{
    if (c.isValid() && c.alpha() > 0 && r.width() > 0 && r.height() > 0) {
        flushRules();
        painter.fillRect(r, c);
    }
}

void PaintContext::line(double x1, double y1, double x2, double y2, double width, const QColor &color)
{
    rule(QLineF(x1, y1, x2, y2), QPen(color, width, Qt::SolidLine, Qt::SquareCap));
}

double Node::naturalWidth(LayoutContext &) const
{
    return 0;
}

void Node::stream(LayoutContext &ctx, double width, const SliceSink &sink) const
{
    SliceList out;
    layout(ctx, width, out);
    for (Slice &s : out)
        sink(std::move(s));
}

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
        // Never below 7 points: smaller than that a code is misread on paper.
        const double size = std::max(std::min(s.style.size, 7.0), std::floor(s.style.size * width / advance * 10) / 10);
        fitted = ctx.fonts.indexOf(s.style.sized(size));
        fittedAdvance =
            ctx.shape ? ctx.fonts.advanceAndShape(fitted, s.text, &shaped) : ctx.fonts.advance(fitted, s.text);
    }
    if (fittedAdvance > width + kEpsilon && fitted == font)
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

TextLayout layoutSpans(LayoutContext &ctx, const Span *spans, qsizetype count, double width)
{
    TextLayout out;
    if (count == 0)
        return out;
    const TextStyle &para = spans[0].style;
    if (count == 1 && !spans[0].text.contains(u'\n') && layoutOneLine(ctx, spans[0], width, out))
        return out;

    LineBuilder lb(ctx, out, width);
    bool wrapped = false; // the current line was opened by a wrap: its leading blanks go
    int lastFont = ctx.fonts.indexOf(para);
    for (qsizetype k = 0; k < count; ++k) {
        const Span &span = spans[k];
        const int font = ctx.fonts.indexOf(span.style);
        const QFontMetricsF &fm = ctx.fonts.at(font).metrics;
        const QRgb color = span.style.color.rgba();
        const QString &t = span.text;
        lastFont = font;
        qsizetype i = 0;
        const qsizetype n = t.size();
        while (i < n) {
            if (t.at(i) == u'\n') {
                lb.finish(font);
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
            const double need = (dropBlanks ? 0 : blanksW) + wordW;
            if (lb.used() + need <= width + kEpsilon) {
                if (!dropBlanks)
                    lb.append(t, wsStart, wordStart - wsStart, font, color, blanksW);
                lb.append(t, wordStart, i - wordStart, font, color, wordW);
                continue;
            }
            if (!lb.empty() || lb.used() > 0) {
                lb.finish(font);
                wrapped = true;
            }
            // A word wider than the whole line is broken where the width ends.
            while (wordW > width + kEpsilon && i - wordStart > 1) {
                double advance = 0;
                const qsizetype take = fittingPrefix(fm, QStringView(t).mid(wordStart, i - wordStart), width, &advance);
                lb.append(t, wordStart, take, font, color, advance);
                lb.finish(font);
                wrapped = true;
                wordStart += take;
                wordW = ctx.fonts.advance(font, QStringView(t).mid(wordStart, i - wordStart));
            }
            lb.append(t, wordStart, i - wordStart, font, color, wordW);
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
// Slices

double totalHeight(const SliceList &slices)
{
    double h = 0;
    for (const Slice &s : slices)
        h += s.height;
    return h;
}

Slice joinSlices(SliceList &&slices)
{
    if (slices.size() == 1 && !slices.front().pageBreak) {
        Slice s = std::move(slices.front());
        s.gap = false;
        s.keepWithNext = false;
        s.repeatHeader.reset();
        return s;
    }
    Slice joined;
    joined.height = totalHeight(slices);
    auto parts = std::make_shared<SliceList>(std::move(slices));
    joined.paint = [parts](PaintContext &ctx, double x, double y) {
        for (const Slice &s : *parts) {
            if (s.paint)
                s.paint(ctx, x, y);
            y += s.height;
        }
    };
    return joined;
}

namespace {

Slice gapSlice(double height)
{
    Slice s;
    s.height = height;
    s.gap = true;
    return s;
}

// ---------------------------------------------------------------------------------------------
// Nodes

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

private:
    QList<Span> m_spans;
};

class SpacerNode : public Node
{
public:
    explicit SpacerNode(double h)
        : m_height(h)
    {}
    void layout(LayoutContext &, double, SliceList &out) const override
    {
        if (m_height > 0)
            out.push_back(gapSlice(m_height));
    }

private:
    double m_height;
};

class PageBreakNode : public Node
{
public:
    void layout(LayoutContext &, double, SliceList &out) const override
    {
        Slice s;
        s.pageBreak = true;
        s.gap = true;
        out.push_back(std::move(s));
    }
};

class ColumnNode : public Node
{
public:
    ColumnNode(QList<Block> children, double spacing)
        : m_children(std::move(children)),
          m_spacing(spacing)
    {}

    void layout(LayoutContext &ctx, double width, SliceList &out) const override
    {
        bool first = true;
        for (const Block &child : m_children) {
            if (!child)
                continue;
            if (!first && m_spacing > 0)
                out.push_back(gapSlice(m_spacing));
            first = false;
            child->layout(ctx, width, out);
        }
    }

    void stream(LayoutContext &ctx, double width, const SliceSink &sink) const override
    {
        bool first = true;
        for (const Block &child : m_children) {
            if (!child)
                continue;
            if (!first && m_spacing > 0)
                sink(gapSlice(m_spacing));
            first = false;
            child->stream(ctx, width, sink);
        }
    }

    double naturalWidth(LayoutContext &ctx) const override
    {
        double w = 0;
        for (const Block &child : m_children) {
            if (child)
                w = std::max(w, child->naturalWidth(ctx));
        }
        return w;
    }

private:
    QList<Block> m_children;
    double m_spacing;
};

class RowNode : public Node
{
public:
    RowNode(QList<RowItem> items, double spacing, Qt::Alignment valign)
        : m_items(std::move(items)),
          m_spacing(spacing),
          m_valign(valign)
    {}

    void layout(LayoutContext &ctx, double width, SliceList &out) const override
    {
        const qsizetype n = m_items.size();
        if (n == 0)
            return;
        std::vector<double> widths(size_t(n), 0.0);
        double free = width - m_spacing * double(n - 1);
        double flexTotal = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const RowItem &it = m_items[i];
            if (it.width > 0) {
                widths[size_t(i)] = it.width;
            } else if (it.fit) {
                widths[size_t(i)] = it.block ? it.block->naturalWidth(ctx) : 0;
            } else {
                flexTotal += std::max(0.0, it.flex);
                continue;
            }
            free -= widths[size_t(i)];
        }
        free = std::max(0.0, free);
        for (qsizetype i = 0; i < n; ++i) {
            const RowItem &it = m_items[i];
            if (it.width <= 0 && !it.fit)
                widths[size_t(i)] = flexTotal > 0 ? free * std::max(0.0, it.flex) / flexTotal : 0;
        }

        struct Part
        {
            double x;
            double height;
            Slice slice;
        };
        auto parts = std::make_shared<std::vector<Part>>();
        double x = 0;
        double height = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const RowItem &it = m_items[i];
            SliceList sl;
            if (it.block)
                it.block->layout(ctx, widths[size_t(i)], sl);
            const double h = totalHeight(sl);
            height = std::max(height, h);
            parts->push_back({x, h, joinSlices(std::move(sl))});
            x += widths[size_t(i)] + m_spacing;
        }
        Slice s;
        s.height = height;
        const Qt::Alignment valign = m_valign;
        s.paint = [parts, height, valign](PaintContext &pc, double x0, double y0) {
            for (const Part &p : *parts) {
                if (!p.slice.paint)
                    continue;
                double dy = 0;
                if (valign & Qt::AlignBottom)
                    dy = height - p.height;
                else if (valign & Qt::AlignVCenter)
                    dy = (height - p.height) / 2;
                p.slice.paint(pc, x0 + p.x, y0 + dy);
            }
        };
        out.push_back(std::move(s));
    }

    double naturalWidth(LayoutContext &ctx) const override
    {
        double w = m_items.isEmpty() ? 0 : m_spacing * double(m_items.size() - 1);
        for (const RowItem &it : m_items)
            w += it.width > 0 ? it.width : (it.block ? it.block->naturalWidth(ctx) : 0);
        return w;
    }

private:
    QList<RowItem> m_items;
    double m_spacing;
    Qt::Alignment m_valign;
};

class BoxNode : public Node
{
public:
    BoxNode(Block child, BoxStyle style)
        : m_child(std::move(child)),
          m_style(std::move(style))
    {}

    void layout(LayoutContext &ctx, double width, SliceList &out) const override
    {
        const BoxStyle st = m_style;
        const bool bordered = st.borderWidth > 0 && st.borderColor.isValid();
        const double bw = bordered ? st.borderWidth : 0;
        const double innerWidth = std::max(0.0, width - st.padding.horizontal() - 2 * bw);
        SliceList inner;
        if (m_child)
            m_child->layout(ctx, innerWidth, inner);
        const double contentHeight = totalHeight(inner);
        const double height = contentHeight + st.padding.vertical() + 2 * bw;

        if (height <= ctx.pageContentHeight) {
            Slice s;
            s.height = height;
            auto content = std::make_shared<Slice>(joinSlices(std::move(inner)));
            s.paint = [content, st, bw, bordered, width, height](PaintContext &pc, double x, double y) {
                if (st.fill.isValid() || bordered) {
                    pc.beforeFill();
                    const QRectF r(x + bw / 2, y + bw / 2, width - bw, height - bw);
                    pc.painter.setPen(bordered ? QPen(st.borderColor, bw) : QPen(Qt::NoPen));
                    pc.painter.setBrush(st.fill.isValid() ? QBrush(st.fill) : QBrush(Qt::NoBrush));
                    pc.penIsText = false;
                    if (st.radius > 0)
                        pc.painter.drawRoundedRect(r, st.radius, st.radius);
                    else
                        pc.painter.drawRect(r);
                    pc.painter.setBrush(Qt::NoBrush);
                }
                if (content->paint)
                    content->paint(pc, x + bw + st.padding.left, y + bw + st.padding.top);
            };
            out.push_back(std::move(s));
            return;
        }

        // Taller than a page: an open box whose fill and sides run along every slice of its
        // content, closed by its top and bottom slices (square corners).
        auto sides = [st, bw, bordered, width](PaintContext &pc, double x, double y, double h) {
            pc.fillRect(QRectF(x, y, width, h), st.fill);
            if (bordered) {
                pc.line(x + bw / 2, y, x + bw / 2, y + h, bw, st.borderColor);
                pc.line(x + width - bw / 2, y, x + width - bw / 2, y + h, bw, st.borderColor);
            }
        };
        auto wrap = [sides, st, bw](Slice s) {
            Slice d = s;
            auto part = std::make_shared<Slice>(std::move(s));
            d.gap = false;
            d.paint = [part, sides, st, bw](PaintContext &pc, double x, double y) {
                sides(pc, x, y, part->height);
                if (part->paint)
                    part->paint(pc, x + bw + st.padding.left, y);
            };
            return d;
        };
        auto edge = [sides, st, bw, bordered, width](double h, bool top) {
            Slice e;
            e.height = h;
            e.keepWithNext = top;
            e.paint = [sides, st, bw, bordered, width, h, top](PaintContext &pc, double x, double y) {
                sides(pc, x, y, h);
                const double ly = top ? y + bw / 2 : y + h - bw / 2;
                if (bordered)
                    pc.line(x + bw / 2, ly, x + width - bw / 2, ly, bw, st.borderColor);
            };
            return e;
        };
        out.push_back(edge(bw + st.padding.top, true));
        // Table headers repeated inside the box get the box's sides too, once per table.
        std::shared_ptr<const Slice> lastHeader;
        std::shared_ptr<const Slice> lastWrapped;
        for (Slice &s : inner) {
            const std::shared_ptr<const Slice> header = s.repeatHeader;
            Slice d = wrap(std::move(s));
            if (header) {
                if (header != lastHeader) {
                    lastHeader = header;
                    lastWrapped = std::make_shared<const Slice>(wrap(*header));
                }
                d.repeatHeader = lastWrapped;
            }
            out.push_back(std::move(d));
        }
        out.push_back(edge(bw + st.padding.bottom, false));
    }

    double naturalWidth(LayoutContext &ctx) const override
    {
        const double bw = (m_style.borderWidth > 0 && m_style.borderColor.isValid()) ? m_style.borderWidth : 0;
        return (m_child ? m_child->naturalWidth(ctx) : 0) + m_style.padding.horizontal() + 2 * bw;
    }

private:
    Block m_child;
    BoxStyle m_style;
};

class DividerNode : public Node
{
public:
    DividerNode(double thickness, QColor color)
        : m_thickness(thickness),
          m_color(color)
    {}
    void layout(LayoutContext &, double width, SliceList &out) const override
    {
        Slice s;
        s.height = m_thickness;
        const double t = m_thickness;
        const QColor c = m_color;
        s.paint = [t, c, width](PaintContext &pc, double x, double y) { pc.fillRect(QRectF(x, y, width, t), c); };
        out.push_back(std::move(s));
    }

private:
    double m_thickness;
    QColor m_color;
};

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
        double fixedSum = 0;
        double flexTotal = 0;
        for (const TableColumn &c : m_columns) {
            if (c.width > 0)
                fixedSum += c.width;
            else
                flexTotal += std::max(0.0, c.flex);
        }
        const double free = std::max(0.0, width - fixedSum);
        geo->edges.push_back(0);
        double x = 0;
        for (const TableColumn &c : m_columns) {
            x += c.width > 0 ? c.width : (flexTotal > 0 ? free * std::max(0.0, c.flex) / flexTotal : 0);
            geo->edges.push_back(x);
        }

        std::shared_ptr<const Slice> headerSlice;
        if (!m_header.isEmpty()) {
            auto rows = std::make_shared<std::vector<RowLayout>>();
            double h = 0;
            for (const TableRow &r : m_header) {
                rows->push_back(layoutRow(ctx, *geo, r, m_style.headerFill));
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
            auto row = std::make_shared<RowLayout>(layoutRow(ctx, *geo, m_rowAt ? m_rowAt(i) : m_rows[i], stripe));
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

private:
    RowLayout layoutRow(LayoutContext &ctx, const TableGeometry &g, const TableRow &r, const QColor &defaultFill) const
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
                TextStyle style = r.bold ? c.style.bolded() : c.style;
                if (isCode(c.text))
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

// Blocks made when they are laid out, one index at a time, and dropped once their slices are
// dealt out.
class GeneratedNode : public Node
{
public:
    GeneratedNode(qsizetype count, BlockSource blockAt)
        : m_count(count),
          m_blockAt(std::move(blockAt))
    {}

    void layout(LayoutContext &ctx, double width, SliceList &out) const override
    {
        stream(ctx, width, [&out](Slice &&s) { out.push_back(std::move(s)); });
    }

    void stream(LayoutContext &ctx, double width, const SliceSink &sink) const override
    {
        for (qsizetype i = 0; i < m_count; ++i) {
            if (const Block b = m_blockAt(i))
                b->stream(ctx, width, sink);
        }
    }

private:
    qsizetype m_count;
    BlockSource m_blockAt;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Builders

Block text(const QString &t, const TextStyle &style)
{
    return std::make_shared<TextNode>(QList<Span>{Span{t, style}});
}
Block richText(const QList<Span> &spans)
{
    return std::make_shared<TextNode>(spans);
}
Block spacer(double height)
{
    return std::make_shared<SpacerNode>(height);
}
Block column(const QList<Block> &children, double spacing)
{
    return std::make_shared<ColumnNode>(children, spacing);
}
Block row(const QList<RowItem> &items, double spacing, Qt::Alignment verticalAlign)
{
    return std::make_shared<RowNode>(items, spacing, verticalAlign);
}
Block box(const Block &child, const BoxStyle &style)
{
    return std::make_shared<BoxNode>(child, style);
}
Block padded(const Block &child, const Insets &padding)
{
    BoxStyle st;
    st.padding = padding;
    return std::make_shared<BoxNode>(child, st);
}
Block divider(double thickness, const QColor &color)
{
    return std::make_shared<DividerNode>(thickness, color);
}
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
Block generated(qsizetype count, BlockSource blockAt)
{
    return std::make_shared<GeneratedNode>(count, std::move(blockAt));
}
Block pageBreak()
{
    return std::make_shared<PageBreakNode>();
}

} // namespace pdf
