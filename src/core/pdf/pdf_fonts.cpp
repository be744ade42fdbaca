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

double Node::minimumWidth(LayoutContext &) const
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

} // namespace pdf
