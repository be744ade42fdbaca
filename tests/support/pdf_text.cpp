/*
 * Reads PDFs for tests. extract writes the bytes to a temporary file and runs pdftotext on it; the
 * text, word-height, word-box and contrast helpers all parse its output. Page count and size go
 * through loadPdf, and the contrast check also draws pages with rasterizePdfPage; exceptions from
 * loading and drawing are caught here and turned into 0, an empty size or a message. pdfWordBoxes
 * feeds pdfWordClashes, which reports words that leave the page, lie over or touch one another, or
 * hold two figures run together.
 */
#include "pdf_text.h"

#include "core/platform/pdf_print_service.h"
#include "core/theme/readable_colours.h"
#include "test_timeouts.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPdfDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace {
// Runs pdftotext in the given mode with UTF-8 output and returns its standard output ("-" as the
// output file). A firstPage or lastPage of 0 leaves that end of the page range open. The bytes are
// flushed before the tool starts because it reads the file by name; the file lives until the
// function returns. No temporary file, no finish within kTestWaitMs or a nonzero exit each give an
// empty string.
QString extract(const QByteArray &pdf, const QString &mode, int firstPage, int lastPage)
{
    QTemporaryFile file;
    if (!file.open())
        return {};
    file.write(pdf);
    file.flush();
    QStringList args{mode, QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (firstPage > 0)
        args << QStringLiteral("-f") << QString::number(firstPage);
    if (lastPage > 0)
        args << QStringLiteral("-l") << QString::number(lastPage);
    args << file.fileName() << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(kTestWaitMs) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

QString pdfText(const QByteArray &pdf, int firstPage, int lastPage)
{
    return extract(pdf, QStringLiteral("-layout"), firstPage, lastPage);
}

// -raw keeps the text in the order the content stream draws it; simplified collapses every run of
// whitespace to one space.
QString pdfTextInDrawingOrder(const QByteArray &pdf)
{
    return extract(pdf, QStringLiteral("-raw"), 0, 0).simplified();
}

QString pdfTextSimplified(const QByteArray &pdf, int firstPage, int lastPage)
{
    return pdfText(pdf, firstPage, lastPage).simplified();
}

// Counts lines, not occurrences: with the text "a 5\nb 5 5\nc" and the value "5" it gives 2.
qsizetype pdfLinesHolding(const QString &text, const QString &value)
{
    qsizetype count = 0;
    for (const QStringView line : QStringView(text).split(u'\n'))
        count += line.contains(value) ? 1 : 0;
    return count;
}

// Any exception from loadPdf gives 0, so a test can compare a page count without a try block.
int pdfPageCount(const QByteArray &pdf)
{
    try {
        return loadPdf(pdf)->pageCount();
    } catch (...) {
        return 0;
    }
}

QSizeF pdfPageSize(const QByteArray &pdf, int pageIndex)
{
    try {
        return loadPdf(pdf)->pagePointSize(pageIndex);
    } catch (...) {
        return {};
    }
}

double pdfWordHeight(const QByteArray &pdf, const QString &word)
{
    // pdftotext -bbox writes each word as <word xMin=".." yMin=".." xMax=".." yMax="..">text</word>.
    const QString boxes = extract(pdf, QStringLiteral("-bbox"), 0, 0);
    // Takes the first word whose text equals word exactly and returns yMax − yMin in points. It
    // gives 0 when no word matches or extraction failed. Text is compared as pdftotext wrote it,
    // before any entity decoding.
    static const QRegularExpression re(
        QString::fromLatin1(R"re(<word xMin="[^"]*" yMin="([^"]*)" xMax="[^"]*" yMax="([^"]*)">([^<]*)</word>)re"));
    for (auto it = re.globalMatch(boxes); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(3) == word)
            return m.captured(2).toDouble() - m.captured(1).toDouble();
    }
    return 0;
}

QList<PdfWordPage> pdfWordBoxes(const QByteArray &pdf)
{
    const QString html = extract(pdf, QStringLiteral("-bbox"), 0, 0);
    // One pattern matches either a page tag or a word tag, so globalMatch meets them in document
    // order and each word joins the most recently opened page. Words before any page tag are
    // dropped.
    static const QRegularExpression tag(QString::fromLatin1(
        R"re(<page width="([^"]*)" height="([^"]*)">|<word xMin="([^"]*)" yMin="([^"]*)" xMax="([^"]*)" yMax="([^"]*)">([^<]*)</word>)re"));
    QList<PdfWordPage> pages;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength(1) > 0) {
            pages.append({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
            continue;
        }
        if (pages.isEmpty())
            continue;
        QString text = m.captured(7);
        // &amp; is decoded last, so an escaped entity such as "&amp;lt;" becomes the text "&lt;"
        // and not "<".
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const QPointF topLeft(m.captured(3).toDouble(), m.captured(4).toDouble());
        const QPointF bottomRight(m.captured(5).toDouble(), m.captured(6).toDouble());
        pages.last().words.append({text, QRectF(topLeft, bottomRight)});
    }
    return pages;
}

QStringList pdfWordClashes(const QList<PdfWordPage> &pages, const QStringList &quantities, WordContact contact)
{
    // Two figures run together: a point with three digits after it ("118.00103.25" holds ".001"),
    // or two points in one run of digits.
    static const QRegularExpression twoFigures(QStringLiteral("\\.\\d{3}|\\d\\.\\d+\\.\\d"));
    auto describe = [](const PdfWord &w) {
        return QStringLiteral("\"%1\" [%2, %3 .. %4, %5]")
            .arg(w.text)
            .arg(w.box.left(), 0, 'f', 2)
            .arg(w.box.top(), 0, 'f', 2)
            .arg(w.box.right(), 0, 'f', 2)
            .arg(w.box.bottom(), 0, 'f', 2);
    };
    QStringList faults;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const PdfWordPage &page = pages[p];
        const QRectF sheet(QPointF(0, 0), page.size);
        const QString where = QStringLiteral("page %1: ").arg(p + 1);
        for (qsizetype i = 0; i < page.words.size(); ++i) {
            const PdfWord &a = page.words[i];
            if (!sheet.contains(a.box))
                faults << where + describe(a) + QStringLiteral(" leaves the page");
            // Only a word equal as a whole to an entry of quantities is exempt from the two-figure
            // check.
            if (a.text.contains(twoFigures) && !quantities.contains(a.text))
                faults << where + describe(a) + QStringLiteral(" holds two figures");
            // Each pair is compared once, j running past i, so a clash is reported once, the
            // earlier word first.
            for (qsizetype j = i + 1; j < page.words.size(); ++j) {
                const PdfWord &b = page.words[j];
                if (contact == WordContact::edges) {
                    // Lines of a paragraph meet at their boxes' edges; text over text shares more.
                    const QRectF shared = a.box & b.box;
                    // An overlap must exceed half a point in both directions: 0.4 pt tall between
                    // adjacent lines passes, while 0.6 by 0.6 is reported.
                    if (shared.width() > 0.5 && shared.height() > 0.5)
                        faults << where + describe(a) + QStringLiteral(" over ") + describe(b);
                    continue;
                }
                // Boxes that share as much as an edge touch.
                if (a.box.left() <= b.box.right() && b.box.left() <= a.box.right() && a.box.top() <= b.box.bottom()
                    && b.box.top() <= a.box.bottom())
                    faults << where + describe(a) + QStringLiteral(" touches ") + describe(b);
            }
        }
    }
    return faults;
}

// Draws each page and, for every word box pdftotext gives, measures the word's ink against its
// ground. A box where no colour stands out keeps the ratio at 1 and is reported too.
QStringList pdfContrastProblems(const QByteArray &pdf)
{
    // Four pixels a point: the cores of a small word's strokes are printed in its full ink.
    constexpr double dpi = 288;
    constexpr double scale = dpi / 72;
    const QString boxes = extract(pdf, QStringLiteral("-bbox"), 0, 0);
    if (boxes.isEmpty())
        return {QStringLiteral("no words read from the PDF")};
    static const QRegularExpression word(
        QString::fromLatin1(R"re(<word xMin="([^"]*)" yMin="([^"]*)" xMax="([^"]*)" yMax="([^"]*)">([^<]*)</word>)re"));
    QStringList problems;
    // Splitting on "<page " leaves the text before the first page in element 0, so element k holds
    // page k and is drawn as index k − 1.
    const QStringList pages = boxes.split(QStringLiteral("<page "));
    for (qsizetype page = 1; page < pages.size(); ++page) {
        QImage image;
        try {
            image = rasterizePdfPage(pdf, int(page - 1), dpi).convertToFormat(QImage::Format_RGB32);
        } catch (...) {
            // A page that cannot be drawn replaces every problem found so far with this one
            // message.
            return {QStringLiteral("page %1 could not be drawn").arg(page)};
        }
        for (auto it = word.globalMatch(pages.at(page)); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // Point coordinates are scaled by 4 to pixels, widened to whole pixels and clipped to
            // the image, so the scanline reads stay inside it.
            const QRect box = QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) * scale,
                                     QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()) * scale)
                                  .toAlignedRect()
                & image.rect();
            // The word lies on the colour most of its box shows; its ink is the colour that stands
            // out most from it (the edges of a stroke are mixed with the ground, never darker than
            // its ink), two pixels at least: a thin dash has few.
            QHash<QRgb, int> counts;
            for (int y = box.top(); y <= box.bottom(); ++y) {
                const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
                for (int x = box.left(); x <= box.right(); ++x)
                    ++counts[line[x] | 0xFF000000u];
            }
            // Ties for the most pixels go to whichever colour the hash yields first.
            QRgb ground = 0;
            int most = -1;
            for (auto c = counts.cbegin(); c != counts.cend(); ++c)
                if (c.value() > most) {
                    most = c.value();
                    ground = c.key();
                }
            constexpr int core = 2;
            QRgb ink = ground;
            double best = 1;
            for (auto c = counts.cbegin(); c != counts.cend(); ++c) {
                const double ratio = AppColors::contrast(QColor::fromRgb(c.key()), QColor::fromRgb(ground));
                // A colour seen in only one pixel is skipped however strong; on a white ground,
                // black seen in two or more pixels beats the greys at a stroke's edges, which
                // contrast less.
                if (c.value() >= core && ratio > best) {
                    best = ratio;
                    ink = c.key();
                }
            }
            // The ratio is printed to two places, such as "3.90:1".
            if (best < 4.5)
                problems << QStringLiteral("page %1: \"%2\" in %3 on %4 at %5:1 below 4.5:1")
                                .arg(page)
                                .arg(m.captured(5), QColor::fromRgb(ink).name(), QColor::fromRgb(ground).name())
                                .arg(best, 0, 'f', 2);
        }
    }
    return problems;
}
