/*
 * Lays out printable content. Each Node turns itself, at a given width, into Slices: horizontal
 * strips with a height, a paint callback and flags such as gap, pageBreak, keepWithNext and
 * repeatHeader. Column, generated content, page breaks and boxes taller than a page pass their
 * children's slices through one by one, so the content can be divided between slices. Rows, tiles
 * and short boxes join the children's slices into one slice that paints them together. Width flows
 * down through layout, and naturalWidth and minimumWidth report back up, which rows and tiles use
 * to share width. The builders at the end wrap each node as a Block.
 */
#include "core/pdf/pdf_engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pdf {

// ---------------------------------------------------------------------------------------------
// Slices

double totalHeight(const SliceList &slices)
{
    // The plain sum of heights. An empty list gives 0, and gap slices count like any other.
    double h = 0;
    for (const Slice &s : slices)
        h += s.height;
    return h;
}

Slice joinSlices(SliceList &&slices)
{
    // One ordinary slice is reused as it stands, with its page-level flags cleared, because it now
    // sits inside a larger slice. A lone page-break slice takes the general path, and the joined
    // slice does not keep its pageBreak flag.
    if (slices.size() == 1 && !slices.front().pageBreak) {
        Slice s = std::move(slices.front());
        s.gap = false;
        s.keepWithNext = false;
        s.repeatHeader.reset();
        return s;
    }
    Slice joined;
    joined.height = totalHeight(slices);
    // The parts are held by a shared pointer so the paint function stays copyable and keeps them
    // alive. With heights 10, 4 and 6, the joined slice is 20 tall and paints its parts at y, y+10
    // and y+14, skipping any part without paint.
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

// Shares free among items by flex, pinning any item whose share falls below its minimum at that
// minimum, then shares again what is left among the rest. Example: flexes 1 and 1, minimums 30 and
// 0, free 40. The first pass gives 20 and 20 and pins item 0 at 30. The second pass gives item 1
// the remaining 10. The result is 30 and 10.
std::vector<double> flexShares(const std::vector<double> &flexes, const std::vector<double> &minimums, double free)
{
    const size_t n = flexes.size();
    std::vector<double> widths(n, 0.0);
    std::vector<bool> settled(n, false);
    // Repeats until a pass pins nothing. Each repeat pins at least one more item, so there are at
    // most n+1 passes.
    for (bool clamped = true; clamped;) {
        clamped = false;
        double remaining = free;
        double flexTotal = 0;
        for (size_t i = 0; i < n; ++i) {
            if (settled[i])
                remaining -= widths[i];
            else
                flexTotal += std::max(0.0, flexes[i]);
        }
        for (size_t i = 0; i < n; ++i) {
            if (settled[i])
                continue;
            // A negative flex counts as 0. With no positive flex left, every unpinned item's share
            // is 0, so only items with a zero minimum stay unpinned.
            const double share = flexTotal > 0 ? remaining * std::max(0.0, flexes[i]) / flexTotal : 0;
            if (share < minimums[i]) {
                widths[i] = minimums[i];
                settled[i] = true;
                clamped = true;
            } else {
                widths[i] = share;
            }
        }
    }
    return widths;
}

namespace {

// The widths of flexible items sharing free by their flex, none narrower than its minimum: an item
// whose share is below its minimum takes the minimum, the others sharing what is left. Where the
// minimums alone are wider than free, each takes its minimum less the same part of it.
std::vector<double> sharedWidths(const std::vector<double> &flexes, const std::vector<double> &minimums, double free)
{
    const size_t n = flexes.size();
    std::vector<double> widths(n, 0.0);
    double minimumSum = 0;
    for (const double m : minimums)
        minimumSum += m;
    // Example: minimums 60 and 40 with free 50 give 30 and 20, each 50/100 of its minimum. A
    // negative free gives every item 0.
    if (minimumSum > free) {
        for (size_t i = 0; i < n; ++i)
            widths[i] = minimumSum > 0 ? minimums[i] * std::max(0.0, free) / minimumSum : 0;
        return widths;
    }
    return flexShares(flexes, minimums, free);
}

// A gap slice has height but no paint.
Slice gapSlice(double height)
{
    Slice s;
    s.height = height;
    s.gap = true;
    return s;
}

// ---------------------------------------------------------------------------------------------
// Nodes

class SpacerNode : public Node
{
public:
    explicit SpacerNode(double h)
        : m_height(h)
    {}
    void layout(LayoutContext &, double, SliceList &out) const override
    {
        // A zero or negative height adds nothing.
        if (m_height > 0)
            out.push_back(gapSlice(m_height));
    }

private:
    double m_height;
};

class PageBreakNode : public Node
{
public:
    // A zero-height slice that paints nothing and only carries the pageBreak flag, marked as a gap
    // as well.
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

    // Children's slices are appended unjoined, so a column can divide anywhere between its
    // children's slices. Spacing goes between non-null children only: never before the first,
    // after the last, or around a skipped null child.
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

    // Same order and spacing as layout, but each slice goes to the sink as soon as the child makes
    // it, instead of into a list.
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

    // A column is as wide as its widest child, both in natural and in minimum width.
    double naturalWidth(LayoutContext &ctx) const override
    {
        double w = 0;
        for (const Block &child : m_children) {
            if (child)
                w = std::max(w, child->naturalWidth(ctx));
        }
        return w;
    }

    double minimumWidth(LayoutContext &ctx) const override
    {
        double w = 0;
        for (const Block &child : m_children) {
            if (child)
                w = std::max(w, child->minimumWidth(ctx));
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
    // Plain: its items share the width. OneLine: whole only with every item at its natural width.
    // Words: whole only with no word of a flexible item broken.
    enum Whole { Plain, OneLine, Words };

    // Each RowItem is one of three kinds. A positive width fixes it, fit makes it as wide as its
    // block's natural width, and otherwise it is flexible and shares what is left by its flex.
    RowNode(QList<RowItem> items, double spacing, Qt::Alignment valign, Whole whole = Plain)
        : m_items(std::move(items)),
          m_spacing(spacing),
          m_valign(valign),
          m_whole(whole)
    {}

    void layout(LayoutContext &ctx, double width, SliceList &out) const override
    {
        const qsizetype n = m_items.size();
        if (n == 0)
            return;
        std::vector<double> widths(size_t(n), 0.0);
        // Example: width 200, spacing 10 and three items give free 180. A fixed item of 50 and a
        // fit item of natural width 60 leave 70 for the flexible item. If the fit item were 170
        // wide, free would be -40, and narrowFits would be asked to give back 40.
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
        if (free < 0)
            free += narrowFits(ctx, widths, -free);
        // Whatever narrowFits cannot give back is dropped here, so flexible items then get 0. In a
        // Words row, sharedWidths scales their minimums down to 0.
        free = std::max(0.0, free);
        // A Words row shares the free width through sharedWidths, so flexible items keep their
        // minimums where room allows. A Plain or OneLine row splits it by flex alone, with a
        // negative flex counted as 0.
        if (m_whole == Words) {
            std::vector<double> flexes;
            std::vector<double> minimums;
            for (const RowItem &it : m_items) {
                if (it.width <= 0 && !it.fit) {
                    flexes.push_back(it.flex);
                    minimums.push_back(it.block ? it.block->minimumWidth(ctx) : 0);
                }
            }
            const std::vector<double> shared = sharedWidths(flexes, minimums, free);
            size_t k = 0;
            for (qsizetype i = 0; i < n; ++i) {
                const RowItem &it = m_items[i];
                if (it.width <= 0 && !it.fit)
                    widths[size_t(i)] = shared[k++];
            }
        } else {
            for (qsizetype i = 0; i < n; ++i) {
                const RowItem &it = m_items[i];
                if (it.width <= 0 && !it.fit)
                    widths[size_t(i)] = flexTotal > 0 ? free * std::max(0.0, it.flex) / flexTotal : 0;
            }
        }

        struct Part
        {
            double x;
            double height;
            Slice slice;
        };
        // Every item is laid out at its width into its own slices, which are joined into one. The
        // whole row then becomes one slice as tall as its tallest item, so a row is never divided
        // between slices.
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
            // x advances by every item's width and the spacing, even for an item with no block, so
            // later items keep their places.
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
                // Example: in a row 30 tall, a part 10 tall moves down 20 with AlignBottom and 10
                // with AlignVCenter. With any other alignment it stays at the top.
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
        // Natural width is the spacings plus each item's fixed width, or else its block's natural
        // width. Flexible items count their natural width too.
        double w = m_items.isEmpty() ? 0 : m_spacing * double(m_items.size() - 1);
        for (const RowItem &it : m_items)
            w += it.width > 0 ? it.width : (it.block ? it.block->naturalWidth(ctx) : 0);
        return w;
    }

    double minimumWidth(LayoutContext &ctx) const override
    {
        // A OneLine row needs its full natural width. A Plain row reports 0 because its items can
        // be squeezed to any width. A Words row needs its fixed widths, the natural width of its
        // fit items and the minimum of its flexible items.
        if (m_whole == OneLine)
            return naturalWidth(ctx);
        if (m_whole == Plain)
            return 0;
        double w = m_items.isEmpty() ? 0 : m_spacing * double(m_items.size() - 1);
        for (const RowItem &it : m_items) {
            if (it.width > 0)
                w += it.width;
            else if (it.block)
                w += it.fit ? it.block->naturalWidth(ctx) : it.block->minimumWidth(ctx);
        }
        return w;
    }

private:
    // Items as wide as their content that together overrun the row give way to make room, the
    // widest first, none below its minimum width: a long name wraps in its own room rather than
    // run over the figures beside it or off the page. Returns the width given back.
    double narrowFits(LayoutContext &ctx, std::vector<double> &widths, double over) const
    {
        std::vector<size_t> fits;
        std::vector<double> floors;
        double most = 0;
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            const RowItem &it = m_items[i];
            if (!it.fit || it.width > 0 || !it.block)
                continue;
            fits.push_back(size_t(i));
            // An item's floor is its block's minimum width, but never more than its current width,
            // so cutting never widens an item.
            floors.push_back(std::min(widths[size_t(i)], it.block->minimumWidth(ctx)));
            most = std::max(most, widths[size_t(i)]);
        }
        // The widths cut down to a level: the lowest level that gives back no more than is over.
        auto givenAt = [&](double level) {
            // Cutting every fit item down to level, but not below its floor, gives back this much.
            // A lower level never gives back less, which is what makes the search below valid.
            double given = 0;
            for (size_t k = 0; k < fits.size(); ++k)
                given += widths[fits[k]] - std::max(floors[k], std::min(widths[fits[k]], level));
            return given;
        };
        double low = 0;
        double high = most;
        // If cutting all the way to the floors gives back no more than is over, every fit item
        // takes its floor.
        if (givenAt(low) <= over) {
            high = low;
        } else {
            // Otherwise the search halves the range 40 times, keeping low where too much would be
            // given and high where it would not. Example: widths 120 and 60, floors 40 and 30,
            // over 50. The level settles at 70, giving widths 70 and 60, and 50 is given back.
            for (int step = 0; step < 40; ++step) {
                const double mid = (low + high) / 2;
                (givenAt(mid) > over ? low : high) = mid;
            }
        }
        // This can be less than over when the floors stop the cut. The row's free width then stays
        // negative and is clamped by the caller.
        const double given = givenAt(high);
        for (size_t k = 0; k < fits.size(); ++k)
            widths[fits[k]] = std::max(floors[k], std::min(widths[fits[k]], high));
        return given;
    }

    QList<RowItem> m_items;
    double m_spacing;
    Qt::Alignment m_valign;
    Whole m_whole;
};

// Items in equal shares, dealt into the fewest lines in which each has its minimum width.
class TilesNode : public Node
{
public:
    TilesNode(QList<Block> items, double spacing, Qt::Alignment valign)
        : m_items(std::move(items)),
          m_spacing(spacing),
          m_valign(valign)
    {}

    void layout(LayoutContext &ctx, double width, SliceList &out) const override
    {
        const qsizetype n = m_items.size();
        if (n == 0)
            return;
        std::vector<double> minimums;
        minimums.reserve(size_t(n));
        for (const Block &b : m_items)
            minimums.push_back(b ? b->minimumWidth(ctx) : 0);
        // The most slots a line in which every line's items have their minimums.
        qsizetype perRow = 1;
        // Tries the most per line first. Example: width 300, spacing 10, three minimums of 100.
        // Three per line need 320, which fails. Two per line need 210 for the first line, and 110
        // for the second, whose empty slot still counts a spacing. That fits, so there are two per
        // line. If even one per line does not fit, one per line is used.
        for (qsizetype perLine = n; perLine >= 1; --perLine) {
            bool fits = true;
            for (qsizetype first = 0; first < n && fits; first += perLine) {
                double need = m_spacing * double(perLine - 1);
                for (qsizetype i = first; i < std::min(n, first + perLine); ++i)
                    need += minimums[size_t(i)];
                // The 0.001 allowance keeps floating-point rounding from rejecting a line that
                // fits exactly.
                fits = need <= width + 0.001;
            }
            if (fits) {
                perRow = perLine;
                break;
            }
        }
        for (qsizetype first = 0; first < n; first += perRow) {
            if (first > 0 && m_spacing > 0)
                out.push_back(gapSlice(m_spacing));
            QList<RowItem> items;
            for (qsizetype i = first; i < first + perRow; ++i)
                items << RowItem{i < n ? m_items[i] : Block(), 1, 0, false};
            // Each line is laid out as a Words row, so every tile gets at least its minimum when
            // the line has room for it.
            RowNode(items, m_spacing, m_valign, RowNode::Words).layout(ctx, width, out);
        }
    }

    double naturalWidth(LayoutContext &ctx) const override
    {
        // Natural width puts every tile on one line. The minimum width is the widest single tile,
        // one per line.
        double w = m_items.isEmpty() ? 0 : m_spacing * double(m_items.size() - 1);
        for (const Block &b : m_items)
            w += b ? b->naturalWidth(ctx) : 0;
        return w;
    }

    double minimumWidth(LayoutContext &ctx) const override
    {
        double w = 0;
        for (const Block &b : m_items)
            w = std::max(w, b ? b->minimumWidth(ctx) : 0);
        return w;
    }

private:
    QList<Block> m_items;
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
        // A border counts only with a positive width and a valid colour. Otherwise it takes no
        // room and is not drawn.
        const bool bordered = st.borderWidth > 0 && st.borderColor.isValid();
        const double bw = bordered ? st.borderWidth : 0;
        // Example: width 200 with padding 8 on each side and border 1 leaves the child 182.
        const double innerWidth = std::max(0.0, width - st.padding.horizontal() - 2 * bw);
        SliceList inner;
        if (m_child)
            m_child->layout(ctx, innerWidth, inner);
        const double contentHeight = totalHeight(inner);
        const double height = contentHeight + st.padding.vertical() + 2 * bw;

        // A box that fits within a page's content height becomes a single slice, drawn whole.
        if (height <= ctx.pageContentHeight) {
            Slice s;
            s.height = height;
            auto content = std::make_shared<Slice>(joinSlices(std::move(inner)));
            s.paint = [content, st, bw, bordered, width, height](PaintContext &pc, double x, double y) {
                if (st.fill.isValid() || bordered) {
                    pc.beforeFill();
                    // The rectangle is inset by half the border because a pen of width bw is
                    // stroked centred on the path. The stroke then lies just inside x to x+width.
                    const QRectF r(x + bw / 2, y + bw / 2, width - bw, height - bw);
                    pc.painter.setPen(bordered ? QPen(st.borderColor, bw) : QPen(Qt::NoPen));
                    pc.painter.setBrush(st.fill.isValid() ? QBrush(st.fill) : QBrush(Qt::NoBrush));
                    // The pen was just set for a shape, so penIsText is cleared.
                    pc.penIsText = false;
                    if (st.radius > 0)
                        pc.painter.drawRoundedRect(r, st.radius, st.radius);
                    else
                        pc.painter.drawRect(r);
                    // The brush is reset so later painting through this painter is not filled with
                    // the box colour.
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
            // The wrapped slice keeps the inner slice's height and flags, but is no longer a gap
            // because it now paints the box's fill and sides.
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
            // The top edge is flagged keepWithNext. Each edge paints its own stretch of sides plus
            // the top or bottom border line, half a border in from its outer side.
            e.keepWithNext = top;
            e.paint = [sides, st, bw, bordered, width, h, top](PaintContext &pc, double x, double y) {
                sides(pc, x, y, h);
                const double ly = top ? y + bw / 2 : y + h - bw / 2;
                if (bordered)
                    pc.line(x + bw / 2, ly, x + width - bw / 2, ly, bw, st.borderColor);
            };
            return e;
        };
        // The top and bottom slices are the border width plus that side's padding tall.
        out.push_back(edge(bw + st.padding.top, true));
        // Table headers repeated inside the box get the box's sides too, once per table.
        std::shared_ptr<const Slice> lastHeader;
        std::shared_ptr<const Slice> lastWrapped;
        for (Slice &s : inner) {
            const std::shared_ptr<const Slice> header = s.repeatHeader;
            Slice d = wrap(std::move(s));
            // Headers are compared by pointer. Every slice of one table carries the same header,
            // so it is wrapped once and shared, and a different pointer starts the next table.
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
        // Both widths add the padding and two borders to the child's width, with the border
        // counted by the same rule as layout.
        const double bw = (m_style.borderWidth > 0 && m_style.borderColor.isValid()) ? m_style.borderWidth : 0;
        return (m_child ? m_child->naturalWidth(ctx) : 0) + m_style.padding.horizontal() + 2 * bw;
    }

    double minimumWidth(LayoutContext &ctx) const override
    {
        const double bw = (m_style.borderWidth > 0 && m_style.borderColor.isValid()) ? m_style.borderWidth : 0;
        return (m_child ? m_child->minimumWidth(ctx) : 0) + m_style.padding.horizontal() + 2 * bw;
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
        // A filled strip the full width of the slice and as tall as the thickness.
        s.paint = [t, c, width](PaintContext &pc, double x, double y) { pc.fillRect(QRectF(x, y, width, t), c); };
        out.push_back(std::move(s));
    }

private:
    double m_thickness;
    QColor m_color;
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
        // layout is stream with a sink that collects the slices into out.
        stream(ctx, width, [&out](Slice &&s) { out.push_back(std::move(s)); });
    }

    void stream(LayoutContext &ctx, double width, const SliceSink &sink) const override
    {
        for (qsizetype i = 0; i < m_count; ++i) {
            // Each block lives only for its own iteration, so memory holds one generated block at
            // a time. A null block adds nothing.
            if (const Block b = m_blockAt(i))
                b->stream(ctx, width, sink);
        }
    }

private:
    qsizetype m_count;
    BlockSource m_blockAt;
};

// The first of its choices whose minimum width fits the width it gets, else the last.
class FirstFittingNode : public Node
{
public:
    explicit FirstFittingNode(QList<Block> choices)
        : m_choices(std::move(choices))
    {}

    void layout(LayoutContext &ctx, double width, SliceList &out) const override
    {
        if (const Block b = chosen(ctx, width))
            b->layout(ctx, width, out);
    }

    void stream(LayoutContext &ctx, double width, const SliceSink &sink) const override
    {
        if (const Block b = chosen(ctx, width))
            b->stream(ctx, width, sink);
    }

    double naturalWidth(LayoutContext &ctx) const override
    {
        // Natural width is the first choice's, which is 0 when there is none or it is null.
        return m_choices.isEmpty() || !m_choices.first() ? 0 : m_choices.first()->naturalWidth(ctx);
    }

    double minimumWidth(LayoutContext &ctx) const override
    {
        // The minimum width is the smallest minimum among the non-null choices, or 0 when there
        // are none.
        double w = std::numeric_limits<double>::infinity();
        for (const Block &b : m_choices) {
            if (b)
                w = std::min(w, b->minimumWidth(ctx));
        }
        return std::isfinite(w) ? w : 0;
    }

private:
    Block chosen(LayoutContext &ctx, double width) const
    {
        // The loop stops before the last choice, so the last is taken unchecked when no earlier
        // one fits. Example: minimums 300 and 150 followed by a last choice, at width 200, pick
        // the second.
        for (qsizetype i = 0; i + 1 < m_choices.size(); ++i) {
            if (m_choices[i] && m_choices[i]->minimumWidth(ctx) <= width)
                return m_choices[i];
        }
        return m_choices.isEmpty() ? Block() : m_choices.last();
    }

    QList<Block> m_choices;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Builders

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
    // A plain row: items share the width, and its minimum width is 0.
    return std::make_shared<RowNode>(items, spacing, verticalAlign);
}
Block oneLineRow(const QList<RowItem> &items, double spacing, Qt::Alignment verticalAlign)
{
    return std::make_shared<RowNode>(items, spacing, verticalAlign, RowNode::OneLine);
}
Block wordRow(const QList<RowItem> &items, double spacing, Qt::Alignment verticalAlign)
{
    return std::make_shared<RowNode>(items, spacing, verticalAlign, RowNode::Words);
}
Block tiles(const QList<Block> &items, double spacing, Qt::Alignment verticalAlign)
{
    return std::make_shared<TilesNode>(items, spacing, verticalAlign);
}
Block box(const Block &child, const BoxStyle &style)
{
    return std::make_shared<BoxNode>(child, style);
}
Block padded(const Block &child, const Insets &padding)
{
    // A box whose style sets only the padding.
    BoxStyle st;
    st.padding = padding;
    return std::make_shared<BoxNode>(child, st);
}
Block divider(double thickness, const QColor &color)
{
    return std::make_shared<DividerNode>(thickness, color);
}
Block generated(qsizetype count, BlockSource blockAt)
{
    // The count and the function that makes each block are kept. Blocks are made only while laying
    // out.
    return std::make_shared<GeneratedNode>(count, std::move(blockAt));
}
Block pageBreak()
{
    return std::make_shared<PageBreakNode>();
}
Block firstFitting(const QList<Block> &choices)
{
    return std::make_shared<FirstFittingNode>(choices);
}

} // namespace pdf
