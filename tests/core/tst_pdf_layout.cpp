#include "core/base/app_error.h"
#include "core/pdf/pdf_engine.h"
#include "core/pdf/pdf_layout.h"
#include "core/platform/pdf_print_service.h"
#include "pdf_text.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <QtTest>
#include <optional>

using namespace pdf;

namespace {

QString rowLabel(int i)
{
    return QStringLiteral("Row %1").arg(i, 4, 10, QLatin1Char('0'));
}

PdfDocument tableDocument(int rows, bool repeatHeader = true)
{
    PdfDocument doc(PageFormat::a4());
    doc.setPageFooter(PdfDocument::pageNumberFooter());
    doc.add(text(QStringLiteral("Sale Report"), TextStyle().sized(16).bolded()));
    doc.add(spacer(8));
    QList<TableRow> body;
    for (int i = 1; i <= rows; ++i)
        body.append({{cell(rowLabel(i)), cell(QStringLiteral("Customer %1").arg(i)),
                      cell(QString::number(i * 10.5, 'f', 2), TextStyle().aligned(Qt::AlignRight))}});
    TableStyle st;
    st.headerFill = QColor(0xF3, 0xF4, 0xF6);
    st.repeatHeader = repeatHeader;
    doc.add(table({TableColumn::fixed(80), TableColumn::relative(3), TableColumn::relative(1)},
                  {{{cell(QStringLiteral("Bill No")), cell(QStringLiteral("Party")), cell(QStringLiteral("Amount"))}}},
                  body, st));
    return doc;
}

QByteArray tableReport(int rows, bool repeatHeader = true)
{
    PdfDocument doc = tableDocument(rows, repeatHeader);
    return doc.toPdf();
}

// An output that takes `room` bytes and then fails, as a file on a disk that fills up does;
// with a reason of its own or none.
class FillingDevice : public QIODevice
{
public:
    FillingDevice(qint64 room, const QString &reason)
        : m_room(room),
          m_reason(reason)
    {
        open(QIODevice::WriteOnly);
    }
    qint64 taken() const { return m_taken; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 len) override
    {
        const qint64 n = std::min(len, m_room - m_taken);
        m_taken += n;
        if (n < len && !m_reason.isEmpty())
            setErrorString(m_reason);
        return n > 0 ? n : -1;
    }

private:
    qint64 m_room;
    QString m_reason;
    qint64 m_taken = 0;
};

// A page written to memory at one unit a point, with a document's fonts measured on it.
struct Sheet
{
    QBuffer buffer;
    QPdfWriter writer{&buffer};
    std::optional<FontCache> fonts;

    Sheet()
    {
        buffer.open(QIODevice::WriteOnly);
        writer.setResolution(72);
        fonts.emplace(AppFonts::family(), &writer);
    }
};

// The same text four times, at different fractions of a point, painted from the font cache's
// glyphs or with QPainter::drawText; offBy: how far the shaped glyphs end from the measured advance.
QByteArray textSheet(const QString &text, bool bold, bool fromGlyphs, double *offBy, bool *drawable)
{
    Sheet sheet;
    sheet.writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF()));
    FontCache &fonts = *sheet.fonts;
    const int font = fonts.indexOf(TextStyle().sized(11).bolded(bold));
    const QRgb color = qRgb(0x0F, 0x17, 0x2A);
    QPainter painter(&sheet.writer);
    PaintContext pc{painter, fonts};
    for (int i = 0; i < 4; ++i) {
        const QPointF origin(30 + i * 0.37, 50 + i * 40.21);
        if (fromGlyphs) {
            pc.drawText(origin, font, color, text);
        } else {
            painter.setFont(fonts.at(font).font);
            painter.setPen(QColor(color));
            painter.drawText(origin, text);
        }
    }
    pc.flush();
    painter.end();
    const double measured = fonts.advance(font, text);
    const FontCache::Shaped &shaped = fonts.shaped(font, text);
    *drawable = shaped.drawable;
    *offBy = shaped.drawable ? shaped.advance - measured : 0;
    return sheet.buffer.data();
}

} // namespace

class TestPdfLayout : public QObject
{
    Q_OBJECT

private slots:
    // Remembered advances are those of the font asked for, also once the memory has started
    // afresh: a text measured in one font never takes the width it has in another.
    void rememberedAdvancesMatchTheirFont()
    {
        Sheet sheet;
        FontCache &fonts = *sheet.fonts;
        const int regular = fonts.indexOf(TextStyle().sized(7));
        const int bold = fonts.indexOf(TextStyle().sized(12).bolded());
        QVERIFY(regular != bold);
        const auto check = [&](const QString &text) {
            for (int font : {regular, bold}) {
                const double expected = fonts.at(font).metrics.horizontalAdvance(text);
                if (fonts.advance(font, text) != expected || fonts.advance(font, text) != expected)
                    return false;
            }
            return true;
        };
        QCOMPARE(fonts.advance(regular, QString()), 0.0);
        for (qsizetype i = 0; i < FontCache::kMaxAdvances + 100; i += 97)
            QVERIFY2(check(QStringLiteral("₹%1.00 W").arg(i)), qPrintable(QString::number(i)));
        for (qsizetype i = 0; i < FontCache::kMaxAdvances + 100; ++i)
            fonts.advance(regular, QString::number(i));
        QVERIFY(check(QStringLiteral("₹0.00 W")));
        QVERIFY(check(QStringLiteral("Sub-total")));
    }

    // Text painted from the glyphs the font cache shaped once reads back and looks as
    // QPainter::drawText sets it, and ends where the layout measured it.
    void glyphsPaintAsDrawText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("readsBack"); // pdftotext gives the text itself
        QTest::newRow("rupee") << QStringLiteral("₹1,234.50 less ₹0.75") << false << true;
        QTest::newRow("ligature pairs") << QStringLiteral("office affluent baffle fjord") << false << true;
        QTest::newRow("bold ligature pairs") << QStringLiteral("Waffle ffl fi ffi") << true << true;
        QTest::newRow("blanks") << QStringLiteral("  Ph:\u2003\u2003two  blanks ") << false << false;
        QTest::newRow("devanagari") << QStringLiteral("श्री गणेश किराना स्टोर्स") << false << true;
        QTest::newRow("devanagari bold") << QStringLiteral("मोहन लाल") << true << true;
        QTest::newRow("mixed scripts") << QStringLiteral("Rao ₹250 மோகன் & রহমান 12") << false << true;
        QTest::newRow("tab") << QStringLiteral("Qty\t2") << false << false;
        QTest::newRow("empty") << QString() << false << false;
    }

    void glyphsPaintAsDrawText()
    {
        QFETCH(QString, text);
        QFETCH(bool, bold);
        QFETCH(bool, readsBack);
        double offBy = 0;
        bool drawable = false;
        const QByteArray fromGlyphs = textSheet(text, bold, true, &offBy, &drawable);
        const QByteArray fromDrawText = textSheet(text, bold, false, &offBy, &drawable);
        const QString read = pdfText(fromGlyphs);
        // QPainter::drawText loses the reordered and joined letters of the Indian scripts.
        const bool indian = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
            return c.script() >= QChar::Script_Devanagari && c.script() <= QChar::Script_Malayalam;
        });
        if (!indian)
            QCOMPARE(read, pdfText(fromDrawText));
        if (readsBack)
            QCOMPARE(read.count(text), 4);
        // Only control characters are left to drawText.
        QCOMPARE(drawable, !text.contains(u'\t'));
        QVERIFY2(qAbs(offBy) < 1e-6, qPrintable(QString::number(offBy)));
        const QImage a = rasterizePdfPage(fromGlyphs, 0, 200);
        const QImage b = rasterizePdfPage(fromDrawText, 0, 200);
        QVERIFY(!a.isNull() && a.size() == b.size());
        if (!indian)
            QCOMPARE(a, b);
    }

    // Text is painted in the order it was drawn, whatever its colour: a viewer copies a label
    // with its value, line by line, and never all the labels of a page first.
    void textKeepsItsDrawingOrder()
    {
        Sheet sheet;
        FontCache &fonts = *sheet.fonts;
        const int font = fonts.indexOf(TextStyle().sized(9));
        const QRgb label = qRgb(0x64, 0x74, 0x8B);
        const QRgb value = qRgb(0x0F, 0x17, 0x2A);
        QPainter painter(&sheet.writer);
        PaintContext pc{painter, fonts};
        // A text with a tab is set by QPainter::drawText, after the text held before it.
        const QStringList lines[] = {{"Bill No:", "S-1004", "Date:", "05 Apr, 25"},
                                     {"Ph:", "9845010004", "Qty:", "2\tPCS", "GSTIN:", "29AAACR5055K1Z5"}};
        for (int l = 0; l < 2; ++l) {
            for (int i = 0; i < lines[l].size(); ++i)
                pc.drawText(QPointF(30 + i * 90, 50 + l * 20), font, i % 2 ? value : label, lines[l][i]);
        }
        pc.flush();
        painter.end();
        QCOMPARE(pdfTextInDrawingOrder(sheet.buffer.data()),
                 QStringLiteral("Bill No: S-1004 Date: 05 Apr, 25 Ph: 9845010004 Qty: 2 PCS GSTIN: 29AAACR5055K1Z5"));
    }

    void tableRunsOverPagesWithRepeatedHeader()
    {
        const QByteArray bytes = tableReport(300);
        const int pages = pdfPageCount(bytes);
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        for (int p = 1; p <= pages; ++p) {
            const QString t = pdfText(bytes, p, p);
            QVERIFY2(t.contains(QStringLiteral("Bill No")), qPrintable(QStringLiteral("page %1").arg(p)));
            QVERIFY(t.contains(PdfDocument::pageNumberText(p, pages)));
        }
        // Every row exactly once, in order, across the pages.
        const QString all = pdfText(bytes);
        qsizetype at = 0;
        for (int i = 1; i <= 300; ++i) {
            const qsizetype found = all.indexOf(rowLabel(i), at);
            QVERIFY2(found >= 0, qPrintable(rowLabel(i)));
            QCOMPARE(all.count(rowLabel(i)), 1);
            at = found;
        }
        QVERIFY(all.contains(QStringLiteral("3150.00")));
    }

    // A write that fails (a full disk) ends the document with the reason, within a page or so,
    // rather than finishing a truncated file as if it were whole. /dev/full fails each write the
    // file's own buffer passes on, the last ones when it is flushed.
    void failedWriteEndsTheDocument_data()
    {
        QTest::addColumn<qint64>("room"); // -1: /dev/full
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("error");
        QTest::newRow("disk fills after a page or two") << qint64(8000) << "No space left on device"
                                                        << "Could not write the PDF: No space left on device";
        QTest::newRow("nothing written") << qint64(0) << "No space left on device"
                                         << "Could not write the PDF: No space left on device";
        QTest::newRow("no reason given") << qint64(5000) << ""
                                         << "Could not write the PDF: disk full";
        QTest::newRow("/dev/full") << qint64(-1) << ""
                                   << "Could not write the PDF: No space left on device";
    }
    void failedWriteEndsTheDocument()
    {
        QFETCH(qint64, room);
        QFETCH(QString, reason);
        QFETCH(QString, error);
        std::unique_ptr<QIODevice> out;
        if (room < 0) {
            if (!QFile::exists(QStringLiteral("/dev/full")))
                QSKIP("no /dev/full here");
            out = std::make_unique<QFile>(QStringLiteral("/dev/full"));
            QVERIFY(out->open(QIODevice::WriteOnly));
        } else {
            out = std::make_unique<FillingDevice>(room, reason);
        }
        int pagesPainted = 0;
        int pageCount = 0;
        WriteWatch watch([&](const WriteWatch::Step &step) {
            pagesPainted = step.pagesPainted;
            pageCount = step.pageCount;
        });
        PdfDocument doc = tableDocument(1500);
        QString raised;
        try {
            doc.write(out.get());
        } catch (const AppError &e) {
            raised = e.text();
        }
        QCOMPARE(raised, error);
        QVERIFY2(pagesPainted < pageCount / 4, qPrintable(QStringLiteral("%1 of %2").arg(pagesPainted).arg(pageCount)));
    }

    void headerNotRepeatedWhenTurnedOff()
    {
        const QByteArray bytes = tableReport(300, false);
        QVERIFY(pdfPageCount(bytes) >= 3);
        QVERIFY(pdfText(bytes, 1, 1).contains(QStringLiteral("Bill No")));
        QVERIFY(!pdfText(bytes, 2, 2).contains(QStringLiteral("Bill No")));
    }

    void pageFormats_data()
    {
        QTest::addColumn<PageFormat>("format");
        QTest::addColumn<QSizeF>("points");
        // Page boxes are written in whole points.
        QTest::newRow("a4") << PageFormat::a4() << QSizeF(595, 842);
        QTest::newRow("a4 landscape") << PageFormat::a4().landscape() << QSizeF(842, 595);
        QTest::newRow("a5") << PageFormat::a5() << QSizeF(420, 595);
        QTest::newRow("letter") << PageFormat::letter() << QSizeF(612, 792);
        QTest::newRow("legal") << PageFormat::legal() << QSizeF(612, 1008);
    }

    void pageFormats()
    {
        QFETCH(PageFormat, format);
        QFETCH(QSizeF, points);
        PdfDocument doc(format);
        doc.add(text(QStringLiteral("Hello")));
        const QByteArray bytes = doc.toPdf();
        QCOMPARE(pdfPageCount(bytes), 1);
        const QSizeF size = pdfPageSize(bytes);
        QVERIFY2(qAbs(size.width() - points.width()) < 1 && qAbs(size.height() - points.height()) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    }

    void endlessRollIsAsTallAsItsContent()
    {
        auto roll = [](int lines) {
            PdfDocument doc(PageFormat::roll(80 * PageFormat::mm, Insets::all(12)));
            QList<Block> blocks;
            for (int i = 0; i < lines; ++i)
                blocks.append(text(QStringLiteral("Line %1").arg(i)));
            doc.add(column(blocks, 2));
            return doc.toPdf();
        };
        const QByteArray shortRoll = roll(5);
        const QByteArray longRoll = roll(300);
        QCOMPARE(pdfPageCount(shortRoll), 1);
        QCOMPARE(pdfPageCount(longRoll), 1);
        const QSizeF s = pdfPageSize(shortRoll);
        const QSizeF l = pdfPageSize(longRoll);
        QVERIFY(qAbs(s.width() - 227) < 1);
        QVERIFY2(s.height() < 150, qPrintable(QString::number(s.height())));
        // 295 more lines of about 11.6 + 2 points each.
        QVERIFY2(l.height() - s.height() > 295 * 12 && l.height() - s.height() < 295 * 15,
                 qPrintable(QString::number(l.height())));
        const QString t = pdfText(longRoll);
        QVERIFY(t.contains(QStringLiteral("Line 0")) && t.contains(QStringLiteral("Line 299")));
    }

    void wrapsLongTextAndBreaksLongWords()
    {
        PdfDocument doc(PageFormat::roll(57 * PageFormat::mm, Insets::all(8)));
        const QString words = QStringLiteral("the quick brown fox jumps over the lazy dog and keeps running far away");
        const QString longWord = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnop");
        doc.add(text(words));
        doc.add(text(longWord, TextStyle().bolded()));
        const QString t = pdfText(doc.toPdf());
        // Wrapped: more than one line, and every word in order.
        const QStringList lines = t.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() >= 5, qPrintable(t));
        QCOMPARE(t.simplified().left(words.size()), words);
        QString squeezed = t;
        squeezed.remove(QRegularExpression(QStringLiteral("\\s")));
        QVERIFY2(squeezed.contains(longWord), qPrintable(t));
        for (const QString &line : lines)
            QVERIFY2(line.trimmed().size() < 40, qPrintable(line));
    }

    // Party names in the Indian scripts print in their own letters (not as empty boxes), in plain
    // and bold text and in table cells, and the PDF embeds only the letters it uses.
    void indianNamesReadBack()
    {
        const QStringList names{QStringLiteral("मोहन लाल"), QStringLiteral("கமலா"), QStringLiteral("রহমান")};
        auto statement = [](const QStringList &parties) {
            PdfDocument doc(PageFormat::a4());
            QList<TableRow> rows;
            for (const QString &p : parties)
                rows.append({{cell(p), cell(QStringLiteral("1,250.00"), TextStyle().aligned(Qt::AlignRight))}});
            doc.add(text(parties.first(), TextStyle().sized(14).bolded()));
            doc.add(table({TableColumn::relative(3), TableColumn::relative(1)},
                          {{{cell(QStringLiteral("Party")), cell(QStringLiteral("Balance"))}}}, rows));
            return doc.toPdf();
        };
        const QByteArray indian = statement(names);
        const QStringList lines = pdfText(indian).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0).trimmed(), names[0]);
        for (const QString &name : names) {
            const bool found = std::any_of(lines.cbegin() + 1, lines.cend(), [&](const QString &l) {
                return l.simplified().startsWith(name + QStringLiteral(" 1,250.00"));
            });
            QVERIFY2(found, qPrintable(name + QStringLiteral("\n---\n") + lines.join(u'\n')));
        }
        const QByteArray latin =
            statement({QStringLiteral("Mohan Lal"), QStringLiteral("Kamala"), QStringLiteral("Rahman")});
        const qsizetype growth = indian.size() - latin.size();
        qInfo("Three Indian names add %lld bytes to the PDF (%lld against %lld)", qlonglong(growth),
              qlonglong(indian.size()), qlonglong(latin.size()));
        // Whole faces would add several hundred kilobytes; subsets a few.
        QVERIFY2(growth < 60000, qPrintable(QString::number(growth)));
    }

    // A name is found and copied from its PDF as it is written, vowel signs drawn before their
    // consonant and conjuncts included, in every Indian script the client bundles, in plain and
    // bold text and in a table cell; and it still looks as the shaped text does.
    void indianNamesCopyAsWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("devanagari vowel sign i") << QStringLiteral("रमेश किराना भंडार");
        QTest::newRow("devanagari conjunct") << QStringLiteral("शर्मा ट्रेडर्स");
        QTest::newRow("bengali") << QStringLiteral("কিশোর স্টোর");
        QTest::newRow("gurmukhi") << QStringLiteral("ਕਿਰਪਾਲ ਸਿੰਘ");
        QTest::newRow("gujarati") << QStringLiteral("કિશોર ટ્રેડર્સ");
        QTest::newRow("oriya") << QStringLiteral("କିଶୋର ମିଶ୍ର");
        QTest::newRow("tamil") << QStringLiteral("கிருஷ்ணன் ஸ்டோர்");
        QTest::newRow("telugu") << QStringLiteral("శ్రీనివాస కిరాణా");
        QTest::newRow("kannada") << QStringLiteral("ಕಿರಣ ಸ್ಟೋರ್ಸ್");
        QTest::newRow("malayalam") << QStringLiteral("കിഷോർ സ്റ്റോർ");
        QTest::newRow("with latin and figures") << QStringLiteral("किशोर (Kishor) ₹1,250");
    }

    void indianNamesCopyAsWritten()
    {
        QFETCH(QString, name);
        PdfDocument doc(PageFormat::a4());
        doc.add(text(name, TextStyle().sized(14).bolded()));
        doc.add(text(name));
        doc.add(table({TableColumn::relative(3), TableColumn::relative(1)},
                      {{{cell(QStringLiteral("Party")), cell(QStringLiteral("Balance"))}}},
                      {{{cell(name), cell(QStringLiteral("1,250.00"), TextStyle().aligned(Qt::AlignRight))}}}));
        const QByteArray pdf = doc.toPdf();
        const QString read = pdfTextInDrawingOrder(pdf);
        QVERIFY2(read.count(name) == 3, qPrintable(read));
        QVERIFY(read.contains(name + QStringLiteral(" 1,250.00")));
        const QString laidOut = pdfTextSimplified(pdf);
        QVERIFY2(laidOut.count(name) == 3, qPrintable(laidOut));

        // The page shows the shaped name as QPainter::drawText sets it: outlines filled where the
        // glyphs would be, antialiased alike but for a few edge pixels.
        double offBy = 0;
        bool drawable = false;
        const QImage a = rasterizePdfPage(textSheet(name, false, true, &offBy, &drawable), 0, 150)
                             .convertToFormat(QImage::Format_Grayscale8);
        const QImage b = rasterizePdfPage(textSheet(name, false, false, &offBy, &drawable), 0, 150)
                             .convertToFormat(QImage::Format_Grayscale8);
        QVERIFY(!a.isNull() && a.size() == b.size());
        qsizetype ink = 0;
        qsizetype differ = 0;
        for (int y = 0; y < b.height(); ++y) {
            const uchar *pa = a.constScanLine(y);
            const uchar *pb = b.constScanLine(y);
            for (int x = 0; x < b.width(); ++x) {
                ink += pb[x] < 128;
                differ += std::abs(int(pa[x]) - int(pb[x])) > 96;
            }
        }
        QVERIFY(ink > 0);
        QVERIFY2(differ * 10 < ink, qPrintable(QStringLiteral("%1 of %2").arg(differ).arg(ink)));
    }

    // A line is measured as it is broken: a name given the width it measures (as a row gives an
    // item its natural width) stays on one line in every script, alone, after its caption, and on
    // a later line of a paragraph; and in a row of the page beside a figure it reads on one line.
    void namesThatFitStayOnOneLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("devanagari") << QStringLiteral("रमेश किराना भंडार");
        QTest::newRow("devanagari conjuncts") << QStringLiteral("श्री गणेश किराना स्टोर्स");
        QTest::newRow("tamil") << QStringLiteral("கிருஷ்ணன் ஸ்டோர்");
        QTest::newRow("bengali") << QStringLiteral("কিশোর স্টোর");
        QTest::newRow("latin") << QStringLiteral("Ramesh Kirana Bhandar");
    }
    void namesThatFitStayOnOneLine()
    {
        QFETCH(QString, name);
        Sheet sheet;
        LayoutContext ctx{*sheet.fonts, 1e9};
        const TextStyle caption = TextStyle().sized(8);
        const TextStyle bold = TextStyle().sized(8).bolded();
        const QList<QList<Span>> texts{{{name, bold}},
                                       {{QStringLiteral("Party: "), caption}, {name, bold}},
                                       {{QStringLiteral("Party: "), caption}, {name + QStringLiteral(" "), bold}}};
        for (const QList<Span> &spans : texts) {
            const double natural = naturalTextWidth(ctx, spans);
            QCOMPARE(layoutText(ctx, spans, natural).lines.size(), 1);
            // The same line under another, in a paragraph the line breaker lays out.
            QList<Span> paragraph{{QStringLiteral("S-1\n"), caption}};
            paragraph << spans;
            QCOMPARE(layoutText(ctx, paragraph, natural).lines.size(), 2);
        }
        QCOMPARE(layoutText(ctx, Span{name + QStringLiteral("\n"), bold}, naturalTextWidth(ctx, {{name, bold}}))
                     .lines.size(),
                 2); // the name, and the empty line its line break opens

        PdfDocument doc(PageFormat::a4().landscape());
        doc.add(row({fit(richText({{QStringLiteral("Party: "), caption}, {name, bold}})), flex(spacer(0)),
                     fit(text(QStringLiteral("Taxable: ₹12,345.67"), bold))},
                    12));
        const QString read = pdfTextSimplified(doc.toPdf());
        QVERIFY2(read.contains(QStringLiteral("Party: ") + name + QStringLiteral(" Taxable: ₹12,345.67")),
                 qPrintable(read));
    }

    // Codes in narrow table cells are set smaller on one line instead of being split, while
    // words still wrap; a code too wide for its cell even at the smallest size is wrapped at that
    // size rather than run into the next cell.
    void codesInTableCellsStayWhole()
    {
        const QStringList codes{QStringLiteral("29AAACM1234A1Z9"), QStringLiteral("OB-IMPORT-1"),
                                QStringLiteral("+91 98765 43210"), QStringLiteral("85176290")};
        PdfDocument doc(PageFormat::a5());
        // A point between wrapped lines keeps their words apart.
        const TextStyle spaced = TextStyle().spaced(1);
        QList<TableRow> rows;
        for (const QString &code : codes)
            rows.append(
                {{cell(code, spaced), cell(QStringLiteral("Shree Ganesh Trading Company Private Limited"), spaced)}});
        doc.add(table({TableColumn::fixed(80), TableColumn::fixed(60)}, {}, rows));
        doc.add(spacer(10));
        // 40 points hold the GSTIN at no size a reader can read.
        doc.add(table({TableColumn::fixed(40), TableColumn::fixed(60)}, {},
                      {{{cell(codes.first(), spaced), cell(QStringLiteral("Shree Ganesh"), spaced)}}}));
        const QByteArray pdf = doc.toPdf();
        const QString t = pdfText(pdf);
        for (const QString &code : codes)
            QVERIFY2(t.contains(code), qPrintable(code + QStringLiteral("\n---\n") + t));
        QVERIFY2(!t.contains(QStringLiteral("Shree Ganesh Trading Company")), qPrintable(t)); // wrapped
        const QList<PdfWordPage> pages = pdfWordBoxes(pdf);
        const QStringList clashes = pdfWordClashes(pages);
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(u'\n')));
        QString squeezed = pdfTextInDrawingOrder(pdf);
        squeezed.remove(u' ');
        QVERIFY2(squeezed.count(codes.first()) == 2, qPrintable(squeezed)); // the narrow one in two lines
    }

    // The columns that fit their figures are as wide as their widest figure or heading where
    // their share is narrower, set at full size; the item column gives way down to its minimum,
    // and a heading is never broken. Where the shares are wide enough, nothing moves.
    void fittingColumnsHoldTheirFiguresWhole_data()
    {
        QTest::addColumn<double>("paperWidth");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("amount");
        QTest::newRow("58 mm, small") << 57.0 << "118.00"
                                      << "103.25";
        QTest::newRow("58 mm, lakh") << 57.0 << "32450.00"
                                     << "9999999.99";
        QTest::newRow("80 mm, lakh") << 80.0 << "99999.99"
                                     << "9999999.99";
        QTest::newRow("A5, lakh") << 148.0 << "99999.99"
                                  << "9999999.99";
    }
    void fittingColumnsHoldTheirFiguresWhole()
    {
        QFETCH(double, paperWidth);
        QFETCH(QString, rate);
        QFETCH(QString, amount);
        PdfDocument doc(PageFormat::roll(paperWidth * PageFormat::mm, Insets::all(8)));
        const TextStyle figure = TextStyle().sized(9).aligned(Qt::AlignHCenter).shrinking();
        TableStyle st;
        st.cellPadding = Insets{2, 3, 2, 3};
        doc.add(table({TableColumn::relative(3).atLeast(40), TableColumn::fitting(1.2), TableColumn::fitting(1.3)},
                      {{{cell(QStringLiteral("Item"), TextStyle().sized(9)), cell(QStringLiteral("Rate"), figure),
                         cell(QStringLiteral("Amount"), figure)}}},
                      {{{cell(QStringLiteral("Basmati Rice Premium"), TextStyle().sized(9)), cell(rate, figure),
                         cell(amount, figure)}}},
                      st));
        const QByteArray pdf = doc.toPdf();
        const QList<PdfWordPage> pages = pdfWordBoxes(pdf);
        const QStringList clashes = pdfWordClashes(pages);
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(u'\n')));
        const double fullSize = pdfWordHeight(pdf, QStringLiteral("Item"));
        for (const QString &word : {QStringLiteral("Rate"), QStringLiteral("Amount"), rate, amount})
            QVERIFY2(qAbs(pdfWordHeight(pdf, word) - fullSize) < 0.01, qPrintable(word));
    }

    void fittingColumnsKeepTheirShareWhereItIsWideEnough()
    {
        const auto boxes = [](const TableColumn &figures) {
            PdfDocument doc(PageFormat::a4());
            doc.add(table({TableColumn::relative(3), figures},
                          {{{cell(QStringLiteral("Party")), cell(QStringLiteral("Balance"))}}},
                          {{{cell(QStringLiteral("Mohan Lal")), cell(QStringLiteral("1250.00"))}}}));
            QList<QRectF> out;
            for (const PdfWord &w : pdfWordBoxes(doc.toPdf()).value(0).words)
                out << w.box;
            return out;
        };
        const QList<QRectF> relative = boxes(TableColumn::relative(1));
        QCOMPARE(relative.size(), 5);
        QCOMPARE(boxes(TableColumn::fitting(1)), relative);
    }

    // A column of figures is as wide as its widest figure (heading, rows and totals), the text
    // column giving way and wrapping; only when the figures and headings alone are wider than the
    // page does the table set all its type smaller, never below its minimum: a figure never breaks.
    void figuresStayWholeOnTheirLines_data()
    {
        QTest::addColumn<int>("figureColumns");
        QTest::addColumn<bool>("smaller"); // the table's type is set smaller
        QTest::newRow("five beside a party's name") << 5 << false;
        QTest::newRow("eight, wider than the page") << 8 << true;
    }
    void figuresStayWholeOnTheirLines()
    {
        QFETCH(int, figureColumns);
        QFETCH(bool, smaller);
        const QString party = QStringLiteral("Sri Lakshmi Venkateswara Traders & Distributors");
        const QString amount = QStringLiteral("₹99,99,99,999.99");
        const QString total = QStringLiteral("₹1,99,99,99,999.98");
        const TextStyle body = TextStyle().sized(8);
        const TextStyle figure = body.aligned(Qt::AlignRight);
        QList<TableColumn> columns{TableColumn::relative(4)};
        QList<Cell> header{cell(QStringLiteral("Party"), body.bolded())};
        QList<Cell> cells{cell(party, body)};
        QList<Cell> totals{cell(QStringLiteral("Total"), body)};
        for (int i = 0; i < figureColumns; ++i) {
            columns << TableColumn::fitting(1);
            header << cell(QStringLiteral("Amount"), figure.bolded());
            cells << cell(amount, figure);
            totals << cell(total, figure);
        }
        TableStyle st;
        st.minimumTextSize = 5;
        PdfDocument doc(PageFormat::a4());
        doc.add(text(QStringLiteral("Ledger"), body));
        doc.add(table(columns, {TableRow(header)}, {TableRow(cells), TableRow(totals)}, st));
        const QByteArray pdf = doc.toPdf();

        const QString pageText = pdfText(pdf);
        for (const QString &figureText : {amount, total})
            QVERIFY2(pdfLinesHolding(pageText, figureText) == 1,
                     qPrintable(figureText + QStringLiteral("\n---\n") + pageText));
        QVERIFY2(pdfLinesHolding(pageText, party) == 0, qPrintable(pageText)); // wrapped
        const double fullSize = pdfWordHeight(pdf, QStringLiteral("Ledger"));
        const double figureSize = pdfWordHeight(pdf, amount);
        if (smaller) {
            QVERIFY2(figureSize < fullSize - 0.01, qPrintable(QString::number(figureSize)));
            QVERIFY2(figureSize >= fullSize * 5 / 8 - 0.01, qPrintable(QString::number(figureSize)));
            QVERIFY(qAbs(pdfWordHeight(pdf, QStringLiteral("Total")) - figureSize) < 0.01);
        } else {
            QCOMPARE(figureSize, fullSize);
        }
    }

    // In a table that keeps its words whole, beside columns of big figures: a column kept whole
    // holds each date and bill number on one line, a code in a column of words (a GSTIN) stays
    // whole, and no word of a narrow column ("Purchase Return") or a wide one is split in its
    // letters; where the page is too narrow for them all, the table sets its type smaller rather
    // than break any of them.
    void wordsAndCodesStayWhole_data()
    {
        QTest::addColumn<QString>("figure");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<bool>("smaller"); // the table's type is set smaller
        QTest::newRow("25 lakh, landscape") << "2502580.45" << true << false;
        QTest::newRow("25 lakh, upright") << "2502580.45" << false << true;
        QTest::newRow("99 crore, upright") << "989898989.98" << false << true;
    }
    void wordsAndCodesStayWhole()
    {
        QFETCH(QString, figure);
        QFETCH(bool, landscape);
        QFETCH(bool, smaller);
        const TextStyle body = TextStyle().sized(8);
        const TextStyle right = body.aligned(Qt::AlignRight);
        QList<TableColumn> columns{TableColumn::relative(1.4).keptWhole(), TableColumn::relative(1.1).keptWhole(),
                                   TableColumn::relative(2.4), TableColumn::relative(1.6), TableColumn::relative(0.9)};
        QList<Cell> header{cell(QStringLiteral("Bill No"), body), cell(QStringLiteral("Date"), body),
                           cell(QStringLiteral("Party"), body), cell(QStringLiteral("GSTIN"), body),
                           cell(QStringLiteral("Type"), body)};
        QList<Cell> cells{cell(QStringLiteral("SL/2026-27/10401"), body), cell(QStringLiteral("14 Nov, 26"), body),
                          cell(QStringLiteral("Sri Lakshmi Venkateswara Traders"), body),
                          cell(QStringLiteral("27AABCR2222B1Z3"), body), cell(QStringLiteral("Purchase Return"), body)};
        for (const char *name : {"Amount", "GST", "Paid", "Balance", "Due"}) {
            columns << TableColumn::fitting(1);
            header << cell(QString::fromLatin1(name), right);
            cells << cell(figure, right);
        }
        TableStyle st;
        st.minimumTextSize = 5;
        st.wholeWords = true;
        PdfDocument doc((landscape ? PageFormat::a4().landscape() : PageFormat::a4()).withMargins(20));
        doc.add(text(QStringLiteral("Summary"), body));
        doc.add(table(columns, {TableRow(header)}, {TableRow(cells), TableRow(cells)}, st));
        const QByteArray pdf = doc.toPdf();

        const QString pageText = pdfText(pdf);
        for (const QString &whole : {QStringLiteral("SL/2026-27/10401"), QStringLiteral("14 Nov, 26"),
                                     QStringLiteral("27AABCR2222B1Z3"), figure}) {
            QVERIFY2(pdfLinesHolding(pageText, whole) == 2,
                     qPrintable(whole + QStringLiteral("\n---\n") + pageText)); // a row each
        }
        QStringList words;
        for (const PdfWord &w : pdfWordBoxes(pdf).value(0).words)
            words << w.text;
        for (const char *word : {"Purchase", "Return", "Venkateswara", "Traders"})
            QVERIFY2(words.count(QString::fromLatin1(word)) == 2, qPrintable(word + (u'\n' + words.join(u' '))));
        const double fullSize = pdfWordHeight(pdf, QStringLiteral("Summary"));
        const double size = pdfWordHeight(pdf, QStringLiteral("Purchase"));
        QVERIFY2(smaller ? size < fullSize - 0.01 : qAbs(size - fullSize) < 0.01, qPrintable(QString::number(size)));
    }

    // Boxes of figures side by side in equal shares: a value wider than its share (a period, a
    // big figure) takes the room it needs from the others; where the values do not fit one line
    // whole, the boxes take a second line. No value is broken, nor set smaller.
    void tilesKeepTheirValuesWhole_data()
    {
        QTest::addColumn<QString>("figure");
        QTest::addColumn<int>("lines"); // of boxes
        QTest::newRow("a period beside small figures") << "1,250.00" << 1;
        QTest::newRow("a period beside the largest figures") << "9,87,65,43,21,09,876.50" << 2;
    }
    void tilesKeepTheirValuesWhole()
    {
        QFETCH(QString, figure);
        QFETCH(int, lines);
        const QString period = QStringLiteral("01 Dec 2026 - 17 Dec 2026");
        const TextStyle label = TextStyle().sized(7);
        const TextStyle value = TextStyle().sized(10).bolded().shrinking();
        BoxStyle frame;
        frame.padding = Insets::all(8);
        frame.borderColor = Qt::gray;
        frame.borderWidth = 1;
        QList<Block> boxes;
        const QStringList labels{QStringLiteral("Period"), QStringLiteral("Opening"), QStringLiteral("Bills"),
                                 QStringLiteral("Payments"), QStringLiteral("Closing")};
        for (const QString &name : labels)
            boxes << box(column({text(name, label), text(name == u"Period" ? period : figure, value)}), frame);
        PdfDocument doc(PageFormat::a4().withMargins(20));
        doc.add(text(QStringLiteral("Statement"), value));
        doc.add(tiles(boxes, 6));
        const QByteArray pdf = doc.toPdf();

        const QString pageText = pdfText(pdf);
        for (const QString &whole : {period, figure})
            QVERIFY2(pdfLinesHolding(pageText, whole) > 0, qPrintable(whole + QStringLiteral("\n---\n") + pageText));
        QSet<int> tops;
        for (const PdfWord &w : pdfWordBoxes(pdf).value(0).words) {
            if (labels.contains(w.text))
                tops.insert(qRound(w.box.top()));
        }
        QCOMPARE(tops.size(), lines);
        QCOMPARE(pdfWordHeight(pdf, figure), pdfWordHeight(pdf, QStringLiteral("Statement")));
    }

    // A heading wider than its column's share takes the room it needs from the others.
    void headingsStayWhole()
    {
        PdfDocument doc(PageFormat::a5());
        const TextStyle bold = TextStyle().bolded();
        doc.add(table({TableColumn::relative(6), TableColumn::relative(1), TableColumn::relative(1)},
                      {{{cell(QStringLiteral("Party"), bold), cell(QStringLiteral("Outstanding"), bold),
                         cell(QStringLiteral("Receivable"), bold)}}},
                      {{{cell(QStringLiteral("Shree Ganesh Trading Company Private Limited"), TextStyle().spaced(1)),
                         cell(QStringLiteral("12")), cell(QStringLiteral("14"))}}}));
        const QList<PdfWordPage> pages = pdfWordBoxes(doc.toPdf());
        const QStringList clashes = pdfWordClashes(pages);
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(u'\n')));
        QStringList words;
        for (const PdfWord &w : pages.value(0).words)
            words << w.text;
        QVERIFY2(words.contains(QStringLiteral("Outstanding")) && words.contains(QStringLiteral("Receivable")),
                 qPrintable(words.join(u' ')));
    }

    // Of several ways to lay a block out, the first whose figures and headings fit the width is
    // taken, else the last.
    void firstFittingChoiceIsTaken_data()
    {
        QTest::addColumn<double>("paperWidth");
        QTest::addColumn<QString>("shown");
        QTest::newRow("A4") << 210.0 << "in full";
        QTest::newRow("80 mm") << 80.0 << "folded";
        QTest::newRow("58 mm") << 57.0 << "listed";
    }
    void firstFittingChoiceIsTaken()
    {
        QFETCH(double, paperWidth);
        QFETCH(QString, shown);
        const auto figures = [](int count, const QString &title) {
            QList<Cell> cells;
            for (int i = 0; i < count; ++i)
                cells << cell(QStringLiteral("9999999.99"));
            return table(QList<TableColumn>(count, TableColumn::fitting(1)), {TableRow({spanned(title, count)})},
                         {TableRow(cells)});
        };
        PdfDocument doc(PageFormat::roll(paperWidth * PageFormat::mm, Insets::all(8)));
        doc.add(firstFitting({figures(6, QStringLiteral("in full")), figures(3, QStringLiteral("folded")),
                              text(QStringLiteral("listed"))}));
        const QString t = pdfTextSimplified(doc.toPdf());
        QCOMPARE(t.section(u' ', 0, shown.count(u' ')), shown);
    }

    void richTextRowsAndRupeeSign()
    {
        PdfDocument doc(PageFormat::a5());
        doc.add(richText({{QStringLiteral("Total: "), TextStyle().colored(Qt::gray)},
                          {QStringLiteral("₹ 1,234.50"), TextStyle().bolded().sized(12)}}));
        doc.add(row({flex(text(QStringLiteral("Subtotal"))),
                     flex(text(QStringLiteral("₹ 174.94"), TextStyle().aligned(Qt::AlignRight)))}));
        doc.add(row({fixed(text(QStringLiteral("Bill No")), 70), flex(text(QStringLiteral("B-17")))}));
        const QByteArray bytes = doc.toPdf();
        const QString t = pdfText(bytes);
        QVERIFY2(t.contains(QStringLiteral("Total: ₹ 1,234.50")), qPrintable(t));
        const QString subtotalLine = t.split(u'\n').filter(QStringLiteral("Subtotal")).value(0);
        // The value sits at the right edge of the same line.
        QVERIFY2(subtotalLine.contains(QStringLiteral("₹ 174.94")) && subtotalLine.indexOf(QStringLiteral("₹")) > 14,
                 qPrintable(subtotalLine));
        QVERIFY(pdfTextSimplified(bytes).contains(QStringLiteral("Bill No B-17")));
    }

    // Column rules of consecutive rows are stroked as one line, yet a cell spanning two columns
    // still leaves its row without the rule between them; and a striped row's fill still covers
    // the half of the rule above it that lies in the row, as it did when each row stroked its own.
    void tableRulesKeepTheirLook()
    {
        const auto render = [](const QColor &stripe) {
            PdfDocument doc(PageFormat::a5().withMargins(20));
            TableStyle st;
            st.gridWidth = 2;
            st.gridColor = Qt::black;
            st.stripeFill = stripe;
            const QList<Cell> plain{cell(QStringLiteral("a")), cell(QStringLiteral("b")), cell(QStringLiteral("c"))};
            doc.add(table(QList<TableColumn>(3, TableColumn::fixed(100)), {},
                          {{plain}, {{spanned(QStringLiteral("wide"), 2), cell(QStringLiteral("c"))}}, {plain}}, st));
            return rasterizePdfPage(doc.toPdf(), 0, 144); // 2 px a point
        };
        // The dark stretches down the pixel column at x points.
        const auto darkRuns = [](const QImage &page, double x) {
            QList<QPair<int, int>> runs;
            const int px = int(std::lround(x * 2));
            for (int y = 0; y < page.height(); ++y) {
                if (qGray(page.pixel(px, y)) >= 100)
                    continue;
                if (!runs.isEmpty() && runs.last().second == y - 1)
                    runs.last().second = y;
                else
                    runs.append({y, y});
            }
            return runs;
        };
        const QImage plain = render(QColor());
        const auto outer = darkRuns(plain, 20);
        QCOMPARE(outer.size(), 1);
        QCOMPARE(darkRuns(plain, 20 + 200), outer);
        QCOMPARE(darkRuns(plain, 20 + 300), outer);
        // Between the first two columns: the first row, then from the second row's foot down.
        const auto inner = darkRuns(plain, 20 + 100);
        QCOMPARE(inner.size(), 2);
        QCOMPARE(inner.first().first, outer.first().first);
        QCOMPARE(inner.last().second, outer.first().second);
        QVERIFY2(inner.last().first - inner.first().second > 20, qPrintable(QString::number(inner.last().first)));

        // Across the rows, away from the column rules: four rules, the second half covered.
        const auto across = darkRuns(render(QColor(0xE0, 0xE0, 0xE0)), 20 + 250);
        const auto acrossPlain = darkRuns(plain, 20 + 250);
        QCOMPARE(across.size(), 4);
        QCOMPARE(acrossPlain.size(), 4);
        const auto height = [](const QPair<int, int> &run) { return run.second - run.first + 1; };
        QCOMPARE(height(across[0]), height(acrossPlain[0]));
        QVERIFY2(height(across[1]) < height(acrossPlain[1]),
                 qPrintable(QStringLiteral("%1 %2").arg(height(across[1])).arg(height(acrossPlain[1]))));
    }

    void boxTallerThanAPageContinues()
    {
        PdfDocument doc(PageFormat::a5());
        QList<Block> lines;
        for (int i = 1; i <= 120; ++i)
            lines.append(text(QStringLiteral("Boxed line %1").arg(i)));
        BoxStyle st;
        st.padding = Insets::all(8);
        st.borderColor = QColor(0xE5, 0xE7, 0xEB);
        st.borderWidth = 1;
        st.radius = 4;
        doc.add(box(column(lines), st));
        const QByteArray bytes = doc.toPdf();
        QVERIFY(pdfPageCount(bytes) >= 3);
        const QString t = pdfText(bytes);
        for (int i = 1; i <= 120; ++i)
            QCOMPARE(t.count(QStringLiteral("Boxed line %1\n").arg(i)), 1);
    }

    void pageBreakAndPageHeader()
    {
        PdfDocument doc(PageFormat::a4().landscape());
        doc.setPageHeader([](int page, int pages) {
            return row(
                {flex(text(QStringLiteral("Company"))), fit(text(QStringLiteral("Sheet %1/%2").arg(page).arg(pages)))});
        });
        doc.add(text(QStringLiteral("First")));
        doc.add(pageBreak());
        doc.add(spacer(20));
        doc.add(text(QStringLiteral("Second")));
        const QByteArray bytes = doc.toPdf();
        QCOMPARE(pdfPageCount(bytes), 2);
        QCOMPARE(doc.pageCount(), 2);
        QVERIFY(pdfText(bytes, 1, 1).contains(QStringLiteral("Sheet 1/2")));
        const QString second = pdfText(bytes, 2, 2);
        QVERIFY(second.contains(QStringLiteral("Sheet 2/2")) && second.contains(QStringLiteral("Second")));
    }
};

QTEST_MAIN(TestPdfLayout)
#include "tst_pdf_layout.moc"
