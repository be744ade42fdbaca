#pragma once

#include "core/pdf/pdf_blocks.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <utility>

class QIODevice;

namespace pdf {

// A document: blocks laid out top to bottom over as many pages of one format as they need, with
// an optional header and footer on every page. On an endless format the document is one page as
// tall as its content. All text is in the bundled sans-serif font.
// While one lives, it is told how far each document written on its thread has come, and may
// throw to stop the document (which then returns nothing): an export's progress and Cancel. A
// notice, when given, opens each such document (an export cut short says so on its paper). With
// a spool, the first document toPdf() makes is written there instead and toPdf() returns no
// bytes: a year's export never holds its whole file in memory.
class WriteWatch
{
public:
    struct Step
    {
        bool counting = true; // the first pass, which only counts the pages
        qint64 slices = 0; // laid out so far in this pass (a table row is one)
        int pagesPainted = 0;
        int pageCount = 0; // known once counting is done
    };
    using Watcher = std::function<void(const Step &)>;

    explicit WriteWatch(Watcher watcher, QString notice = {}, QIODevice *spool = nullptr);
    ~WriteWatch();
    WriteWatch(const WriteWatch &) = delete;
    WriteWatch &operator=(const WriteWatch &) = delete;

    static const WriteWatch *current();
    void step(const Step &s) const
    {
        if (m_watcher)
            m_watcher(s);
    }
    const QString &notice() const { return m_notice; }
    // The device the next document is written to, taken once; null when there is none.
    QIODevice *takeSpool() const { return std::exchange(m_spool, nullptr); }

private:
    Watcher m_watcher;
    QString m_notice;
    mutable QIODevice *m_spool;
    const WriteWatch *m_previous;
};

class PdfDocument
{
public:
    // Builds the header or footer of one page once the number of pages is known.
    using PageDecoration = std::function<Block(int page, int pageCount)>;

    explicit PdfDocument(const PageFormat &format);

    void setTitle(const QString &title) { m_title = title; }
    // gap: space between the decoration and the page content.
    void setPageHeader(PageDecoration header, double gap = 8);
    void setPageFooter(PageDecoration footer, double gap = 8);
    void add(const Block &block) { m_blocks.append(block); }
    void add(const QList<Block> &blocks) { m_blocks.append(blocks); }

    // Lays out and writes the document (to the current watch's spool when it has one, see
    // WriteWatch). Raises AppError when the font cannot be loaded or the output cannot be
    // written ("Could not write the PDF: No space left on device").
    QByteArray toPdf();
    // The same, written to out as the pages are made; a file device is flushed at the end, so
    // that a write that fails is raised here and not lost when the file is closed.
    void write(QIODevice *out);
    // Pages of the last toPdf() or write().
    int pageCount() const { return m_pageCount; }

    const PageFormat &format() const { return m_format; }

    // "Page x of y", right-aligned.
    static PageDecoration
    pageNumberFooter(const TextStyle &style = TextStyle().sized(8).colored(AppColors::color(AppColors::mutedInk)));
    static QString pageNumberText(int page, int pageCount);

private:
    PageFormat m_format;
    QString m_title;
    PageDecoration m_header;
    PageDecoration m_footer;
    double m_headerGap = 0;
    double m_footerGap = 0;
    QList<Block> m_blocks;
    int m_pageCount = 0;
};

} // namespace pdf
