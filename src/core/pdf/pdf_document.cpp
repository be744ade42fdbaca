#include "core/pdf/pdf_document.h"

#include "core/base/app_error.h"
#include "core/base/file_content.h"
#include "core/pdf/pdf_engine.h"
#include "core/theme/app_fonts.h"

#include <QBuffer>
#include <QFileDevice>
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
    Slice slice;
    double y;
};

// Deals slices out to pages as they come and hands each page on as soon as the next one opens,
// so only the page being filled (and a run of slices kept with the next) is held. The rules are
// those of a whole list dealt out at once: a slice opens a new page when it, with every slice it
// is kept with, no longer fits.
class Paginator
{
public:
    using PageDone = std::function<void(int index, std::vector<Placed> &items, double used)>;

    Paginator(double capacity, PageDone done)
        : m_capacity(capacity),
          m_paged(std::isfinite(capacity)),
          m_done(std::move(done))
    {}

    void add(Slice &&s)
    {
        const bool endsRun = !s.keepWithNext;
        m_pending.push_back(std::move(s));
        if (endsRun)
            flush();
    }

    // Returns the number of pages.
    int finish()
    {
        flush();
        m_done(m_index, m_items, m_used);
        m_items.clear();
        return m_index + 1;
    }

private:
    void flush()
    {
        // Every slice of the run but the last is kept with the next, so each one needs the room
        // of itself and all that follow it in the run.
        double rest = 0;
        for (const Slice &p : m_pending)
            rest += p.height;
        for (Slice &s : m_pending) {
            const double need = rest;
            rest -= s.height;
            deal(std::move(s), need);
        }
        m_pending.clear();
    }

    void deal(Slice &&s, double need)
    {
        if (s.pageBreak) {
            if (m_paged && m_hasContent)
                newPage();
            return;
        }
        // Blank space never opens a continued page.
        if (s.gap && !m_hasContent && m_index > 0)
            return;
        if (need > m_capacity)
            need = s.height;
        if (m_paged && m_hasContent && m_used + need > m_capacity + kEpsilon) {
            newPage();
            if (s.gap)
                return;
        }
        if (!m_hasContent && m_index > 0 && s.repeatHeader)
            place(Slice(*s.repeatHeader));
        place(std::move(s));
    }

    void place(Slice &&s)
    {
        const double h = s.height;
        if (!s.gap)
            m_hasContent = true;
        m_items.push_back({std::move(s), m_used});
        m_used += h;
    }

    void newPage()
    {
        m_done(m_index, m_items, m_used);
        m_items.clear();
        ++m_index;
        m_used = 0;
        m_hasContent = false;
    }

    double m_capacity;
    bool m_paged;
    PageDone m_done;
    std::vector<Slice> m_pending;
    std::vector<Placed> m_items;
    double m_used = 0;
    int m_index = 0;
    bool m_hasContent = false;
};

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

PdfDocument::PdfDocument(const PageFormat &format)
    : m_format(format)
{}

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

namespace {
thread_local const WriteWatch *t_watch = nullptr;

// Passes the writer's bytes on to the real output and remembers the first write that failed
// (a full disk, a file grown past its limit). QPdfWriter gives no sign of a failed write: it
// would carry on and finish a truncated file as if all were well.
class CheckedOutput : public QIODevice
{
public:
    explicit CheckedOutput(QIODevice *out)
        : m_out(out)
    {
        open(QIODevice::WriteOnly);
    }

    bool failed() const { return m_failed; }
    // Raises the failure, if there was one, as the text a user reads.
    void throwIfFailed() const
    {
        if (m_failed)
            throw AppError(QStringLiteral("Could not write the PDF: %1").arg(m_reason));
    }
    // Writes what the output still buffers and checks that it reached the file.
    void finish()
    {
        auto *file = qobject_cast<QFileDevice *>(m_out);
        if (!m_failed && file && (!file->flush() || file->error() != QFileDevice::NoError))
            fail();
    }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override
    {
        if (m_failed)
            return -1;
        if (m_out->write(data, len) != len) {
            fail();
            return -1;
        }
        return len;
    }

private:
    void fail()
    {
        m_failed = true;
        m_reason = FileContent::writeFailure(*m_out);
    }

    QIODevice *m_out;
    bool m_failed = false;
    QString m_reason;
};
} // namespace

WriteWatch::WriteWatch(Watcher watcher, QString notice, QIODevice *spool)
    : m_watcher(std::move(watcher)),
      m_notice(std::move(notice)),
      m_spool(spool),
      m_previous(t_watch)
{
    t_watch = this;
}

WriteWatch::~WriteWatch()
{
    t_watch = m_previous;
}

const WriteWatch *WriteWatch::current()
{
    return t_watch;
}

QByteArray PdfDocument::toPdf()
{
    if (const WriteWatch *watch = WriteWatch::current()) {
        if (QIODevice *spool = watch->takeSpool()) {
            write(spool);
            return {};
        }
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    write(&buffer);
    buffer.close();
    return buffer.data();
}

void PdfDocument::write(QIODevice *out)
{
    const QString family = AppFonts::family();
    const WriteWatch *watch = WriteWatch::current();
    WriteWatch::Step step;

    CheckedOutput checked(out);
    QPdfWriter writer(&checked);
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
    const double capacity = f.isEndless() ? PageFormat::endless
                                          : std::max(1.0, f.height - f.margins.vertical() - headerSpace - footerSpace);
    ctx.pageContentHeight = capacity;

    auto layoutAll = [&](Paginator &pages) {
        step.slices = 0;
        const SliceSink sink = [&](Slice &&s) {
            pages.add(std::move(s));
            ++step.slices;
            if (watch)
                watch->step(step);
        };
        if (watch && !watch->notice().isEmpty()) {
            text(watch->notice(), TextStyle().sized(8).bolded().colored(AppColors::color(AppColors::danger)))
                ->stream(ctx, contentWidth, sink);
            spacer(6)->stream(ctx, contentWidth, sink);
        }
        for (const Block &b : m_blocks) {
            if (b)
                b->stream(ctx, contentWidth, sink);
        }
        return pages.finish();
    };

    // First pass: the number of pages, and the height of an endless roll's only page.
    double firstPageUsed = 0;
    Paginator counter(capacity, [&](int index, std::vector<Placed> &, double used) {
        if (index == 0)
            firstPageUsed = used;
    });
    const int count = layoutAll(counter);
    step.counting = false;
    step.pageCount = count;
    ctx.shape = true; // what is laid out from here on is painted

    // An endless roll is measured first and then cut to the height of its content.
    const double pageHeight =
        f.isEndless() ? std::max(1.0, f.margins.vertical() + headerSpace + firstPageUsed + footerSpace) : f.height;
    const bool wide = f.width > pageHeight;
    const QSizeF portrait = wide ? QSizeF(pageHeight, f.width) : QSizeF(f.width, pageHeight);
    writer.setPageLayout(QPageLayout(QPageSize(portrait, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                     wide ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                                     QPageLayout::Point));

    QPainter painter;
    if (!painter.begin(&writer))
        throw AppError(QStringLiteral("The PDF could not be written."));
    PaintContext pc{painter, fonts};
    // Second pass: each page is painted as soon as it is full.
    Paginator painterPages(capacity, [&](int i, std::vector<Placed> &items, double) {
        if (i >= count)
            return; // the layout cannot differ between the passes; never paint past the count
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
        for (const Placed &p : items) {
            pc.firstOnPage = first;
            first = false;
            if (p.slice.paint)
                p.slice.paint(pc, f.margins.left, top + p.y);
        }
        if (m_footer) {
            const SliceList footer = layoutBlock(ctx, m_footer(i + 1, count), contentWidth);
            pc.firstOnPage = true;
            paintSlices(pc, footer, f.margins.left, pageHeight - f.margins.bottom - totalHeight(footer));
        }
        pc.flush(); // the rules and text held back until the page is done
        // A page that could not be written ends the document: the rest would be lost as well.
        checked.throwIfFailed();
        step.pagesPainted = i + 1;
        if (watch)
            watch->step(step);
    });
    try {
        layoutAll(painterPages);
    } catch (...) {
        painter.end();
        throw;
    }
    painter.end();
    checked.finish();
    checked.throwIfFailed();
    m_pageCount = count;
}

} // namespace pdf
