#include "core/pdf/pdf_document.h"

#include "core/base/app_error.h"
#include "core/pdf/pdf_engine.h"
#include "core/pdf/pdf_fonts.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <cmath>

namespace pdf {

PageFormat PageFormat::landscape() const
{
    PageFormat f = *this;
    if (!isEndless() && height > width)
        std::swap(f.width, f.height);
    return f;
}

PageFormat PageFormat::withMargins(const Insets &m) const
{
    PageFormat f = *this;
    f.margins = m;
    return f;
}

namespace {

constexpr double kEpsilon = 0.01;

struct Placed
{
    const Slice *slice;
    double y;
};

struct Page
{
    std::vector<Placed> items;
    double used = 0;
};

std::vector<Page> paginate(const SliceList &slices, double capacity)
{
    std::vector<Page> pages(1);
    bool hasContent = false;
    const bool paged = std::isfinite(capacity);
    auto place = [&](const Slice *s) {
        Page &p = pages.back();
        p.items.push_back({s, p.used});
        p.used += s->height;
        if (!s->gap)
            hasContent = true;
    };
    for (size_t i = 0; i < slices.size(); ++i) {
        const Slice &s = slices[i];
        if (s.pageBreak) {
            if (paged && hasContent) {
                pages.emplace_back();
                hasContent = false;
            }
            continue;
        }
        // Blank space never opens a continued page.
        if (s.gap && !hasContent && pages.size() > 1)
            continue;
        double need = s.height;
        for (size_t j = i; j + 1 < slices.size() && slices[j].keepWithNext; ++j)
            need += slices[j + 1].height;
        if (need > capacity)
            need = s.height;
        if (paged && hasContent && pages.back().used + need > capacity + kEpsilon) {
            pages.emplace_back();
            hasContent = false;
            if (s.gap)
                continue;
        }
        if (!hasContent && pages.size() > 1 && s.repeatHeader)
            place(s.repeatHeader.get());
        place(&s);
    }
    return pages;
}

SliceList layoutBlock(LayoutContext &ctx, const Block &block, double width)
{
    SliceList out;
    if (block)
        block->layout(ctx, width, out);
    return out;
}

void paintSlices(PaintContext &pc, const SliceList &slices, double x, double y)
{
    for (const Slice &s : slices) {
        if (s.paint)
            s.paint(pc, x, y);
        y += s.height;
    }
}

} // namespace

PdfDocument::PdfDocument(const PageFormat &format) : m_format(format) {}

void PdfDocument::setPageHeader(PageDecoration header, double gap)
{
    m_header = std::move(header);
    m_headerGap = gap;
}

void PdfDocument::setPageFooter(PageDecoration footer, double gap)
{
    m_footer = std::move(footer);
    m_footerGap = gap;
}

QString PdfDocument::pageNumberText(int page, int pageCount)
{
    return QStringLiteral("Page %1 of %2").arg(page).arg(pageCount);
}

PdfDocument::PageDecoration PdfDocument::pageNumberFooter(const TextStyle &style)
{
    const TextStyle st = style.aligned(Qt::AlignRight);
    return [st](int page, int pageCount) { return text(pageNumberText(page, pageCount), st); };
}

QByteArray PdfDocument::toPdf()
{
    const QString family = fontFamily();

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // One device unit is one point, so layout and painting share the same numbers.
    writer.setResolution(72);
    writer.setCreator(QStringLiteral("BrookQVale"));
    writer.setTitle(m_title);

    FontCache fonts(family, &writer);
    const PageFormat &f = m_format;
    const double contentWidth = std::max(1.0, f.contentWidth());
    LayoutContext ctx{fonts, PageFormat::endless};

    auto reserve = [&](const PageDecoration &d, double gap) -> double {
        if (!d)
            return 0;
        return totalHeight(layoutBlock(ctx, d(1, 1), contentWidth)) + gap;
    };
    const double headerSpace = reserve(m_header, m_headerGap);
    const double footerSpace = reserve(m_footer, m_footerGap);
    const double capacity = f.isEndless()
        ? PageFormat::endless
        : std::max(1.0, f.height - f.margins.vertical() - headerSpace - footerSpace);
    ctx.pageContentHeight = capacity;

    SliceList slices;
    for (const Block &b : m_blocks) {
        if (b)
            b->layout(ctx, contentWidth, slices);
    }
    const std::vector<Page> pages = paginate(slices, capacity);

    // An endless roll is measured first and then cut to the height of its content.
    const double pageHeight = f.isEndless()
        ? std::max(1.0, f.margins.vertical() + headerSpace + pages.front().used + footerSpace)
        : f.height;
    const bool wide = f.width > pageHeight;
    const QSizeF portrait = wide ? QSizeF(pageHeight, f.width) : QSizeF(f.width, pageHeight);
    writer.setPageLayout(QPageLayout(QPageSize(portrait, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                     wide ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                                     QPageLayout::Point));

    QPainter painter;
    if (!painter.begin(&writer))
        throw AppError(QStringLiteral("The PDF could not be written."));
    PaintContext pc{painter, fonts};
    const int count = int(pages.size());
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            writer.newPage();
        pc.currentFont = -1;
        pc.penIsText = false;
        if (m_header) {
            pc.firstOnPage = true;
            paintSlices(pc, layoutBlock(ctx, m_header(i + 1, count), contentWidth), f.margins.left, f.margins.top);
        }
        const double top = f.margins.top + headerSpace;
        bool first = true;
        for (const Placed &p : pages[size_t(i)].items) {
            pc.firstOnPage = first;
            first = false;
            if (p.slice->paint)
                p.slice->paint(pc, f.margins.left, top + p.y);
        }
        if (m_footer) {
            const SliceList footer = layoutBlock(ctx, m_footer(i + 1, count), contentWidth);
            pc.firstOnPage = true;
            paintSlices(pc, footer, f.margins.left, pageHeight - f.margins.bottom - totalHeight(footer));
        }
    }
    painter.end();
    m_pageCount = count;
    buffer.close();
    return buffer.data();
}

} // namespace pdf
