/*
 * Tests the bill preview: how the thermal replay turns receipt bytes into styled preview lines,
 * the sizes of the on-screen strip and of the preview PDF, and the BillPreviewScreen itself. Each
 * screen test opens the screen through open() on a PageHost, which waits until either the thermal
 * strip or the PDF view exists. The test then drives Print, PDF and Image, or calls the state's
 * print() and downloadImage() directly. Results are read back from the FakePlatform's print jobs,
 * shares, Bluetooth writes and snack bars. init() resets the saved preferences and the fakes
 * before every test, so no job, share or saved printer carries over from one test to the next.
 */
#include "core/printing/pdf_receipt_builder.h"
#include "core/theme/app_theme.h"
#include "core/printing/receipt_builder.h"
#include "fake_platform.h"
#include "fake_printer.h"
#include "features/bill_preview/bill_preview_screen.h"
#include "features/bill_preview/bill_preview_screen_state.h"
#include "features/bill_preview/thermal_text_preview.h"
#include "pdf_text.h"
#include "print_screens_support.h"
#include "receipt_fixtures.h"
#include "core/theme/readable_colours.h"
#include "theme_checks.h"
#include "saved_notice_check.h"

#include <QImage>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace printtest;

namespace {

// Bytes written as a test reads them: text, then command bytes.
ThermalBytes bytes(std::initializer_list<QVariant> parts)
{
    ThermalBytes out;
    // Each string character is appended as its full unicode value, so a test can write values
    // above 0xFF through QVariant ints. Each int is appended as it stands, and both kinds keep
    // their order in the list.
    for (const QVariant &p : parts) {
        if (p.typeId() == QMetaType::QString) {
            for (QChar c : p.toString())
                out.append(c.unicode());
        } else {
            out.append(p.toInt());
        }
    }
    return out;
}

// A short name so the byte lists in replay_data read as text between command bytes.
QVariant t(const char *text)
{
    return QString::fromLatin1(text);
}

// One line per preview line: "C:" (alignment), then the runs split by "|", each run's style as
// "[b]", "[wh]" ... in front of its text.
QStringList render(const QList<ThermalPreviewLine> &lines)
{
    QStringList out;
    for (const ThermalPreviewLine &line : lines) {
        QString s = line.align == ThermalPreviewAlign::Center ? QStringLiteral("C:")
            : line.align == ThermalPreviewAlign::Right        ? QStringLiteral("R:")
                                                              : QStringLiteral("L:");
        QStringList runs;
        for (const ThermalPreviewRun &r : line.runs) {
            QString flags;
            if (r.bold)
                flags += u'b';
            if (r.doubleWidth)
                flags += u'w';
            if (r.doubleHeight)
                flags += u'h';
            // A run with no style gets no bracket. For example, a bold, double-width,
            // double-height run "Hi" renders as "[bwh]Hi", and a plain "Hi" renders as just "Hi".
            runs.append((flags.isEmpty() ? QString() : u'[' + flags + u']') + r.text);
        }
        // The runs are joined by "|", so a new run inside a line shows as a bar, as in
        // "L:[b]AB|C".
        out.append(s + runs.join(u'|'));
    }
    return out;
}

// Takes the session, date and items from sampleBill(), then fixes the bill number, the total and
// the cash paid, both 200, and a customer name, so the titles, file names and share subjects can
// be compared exactly. paperSize is left at its default, so the saved printer settings decide the
// preview.
BillPreviewArgs sampleArgs()
{
    const ReceiptBill b = sampleBill();
    BillPreviewArgs a;
    a.bill.session = b.session;
    a.bill.billNo = QStringLiteral("S-101");
    a.bill.billDate = b.billDate;
    a.bill.items = b.items;
    a.bill.grandTotal = 200;
    a.bill.cashPaid = 200;
    a.bill.customerName = QStringLiteral("Asha Traders");
    return a;
}

} // namespace

class TestBillPreview : public QObject
{
    Q_OBJECT

    FakePlatform m_platform;

    BillPreviewScreen *open(PageHost &host, BillPreviewArgs args)
    {
        // The host owns the pushed screen. The returned pointer stays valid only while the screen
        // is on the host.
        auto *screen = host.push(new BillPreviewScreen(std::move(args), m_platform.platform()));
        // QTRY_VERIFY returns from the enclosing function on failure, and a bare return cannot
        // compile in a function that returns a pointer. The immediately invoked void lambda gives
        // the macro a function it can return from.
        [&] { QTRY_VERIFY(screen->thermalPreview() || screen->pdfView()); }();
        return screen;
    }

    // The bytes a thermal printer gets for the bill on this paper, with the saved printer's options.
    QByteArray expectedWire(const BillPreviewScreen *screen, PaperSize paper)
    {
        // Loads the printer saved for this test, so the expected bytes carry its footer and
        // invoice format, just as the screen's own print does.
        const auto printer = syncWait(PrinterPrefs::load());
        // The paper is passed in rather than taken from the screen, because the preview's paper
        // and the saved printer's paper can differ (see networkThermal).
        return thermalWireBytes(ReceiptBuilder(PrinterConfig{paper}, screen->state()->receiptBill(printer)).build());
    }

private slots:
    void init()
    {
        // Each test starts with no saved printer, so the default outcome is the PDF preview and
        // the print dialog unless the test saves one.
        freshPrefs();
        // A fresh fake means the jobs, shares, Bluetooth devices and failure settings from the
        // previous test are gone.
        m_platform = FakePlatform();
    }

    // ---- the replay of the receipt's own bytes ----

    void replay_data()
    {
        QTest::addColumn<ThermalBytes>("input");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("expected");
        // These are the ESC/POS prefix bytes. Each row pairs a byte sequence and a column count
        // with the preview lines it must replay into.
        const int ESC = 0x1B, GS = 0x1D, LF = 0x0A;

        QTest::newRow("initialise, centre, text")
            << bytes({ESC, 0x40, ESC, 0x61, 1, t("AB"), LF}) << 48 << QStringList{"C:AB"};
        QTest::newRow("exactly the width") << bytes({t("ABCD"), LF}) << 4 << QStringList{"L:ABCD"};
        QTest::newRow("one more wraps, same alignment")
            << bytes({ESC, 0x61, 2, t("ABCDE"), LF}) << 4 << QStringList{"R:ABCD", "R:E"};
        // 0x11 sets double width and double height together. Doubled characters take two columns,
        // so 48 columns hold 24 of them and the 25th wraps onto a new line with the same style.
        QTest::newRow("double width: 24 of 25 on 48 columns")
            << bytes({GS, 0x21, 0x11, t("XXXXXXXXXXXXXXXXXXXXXXXXX"), LF}) << 48
            << QStringList{"L:[wh]XXXXXXXXXXXXXXXXXXXXXXXX", "L:[wh]X"};
        QTest::newRow("bold twice is one run; bold off closes it")
            << bytes({ESC, 0x45, 1, t("A"), ESC, 0x45, 1, t("B"), ESC, 0x45, 0, t("C"), LF}) << 48
            << QStringList{"L:[b]AB|C"};
        QTest::newRow("bold never switched off")
            << bytes({ESC, 0x45, 1, t("A"), LF, t("B"), LF}) << 48 << QStringList{"L:[b]A", "L:[b]B"};
        // 0x30 is the character '0', so the unhandled command's parameter surfaces as text before
        // the "A".
        QTest::newRow("unknown ESC ! prints its parameter")
            << bytes({ESC, 0x21, 0x30, t("A")}) << 48 << QStringList{"L:0A"};
        QTest::newRow("unknown ESC t skips a control parameter")
            << bytes({ESC, 0x74, 0, t("A")}) << 48 << QStringList{"L:A"};
        QTest::newRow("character forms of 1 and 2 align left")
            << bytes({ESC, 0x61, 0x31, t("A")}) << 48 << QStringList{"L:A"};
        QTest::newRow("cut at the end skipped")
            << bytes({t("A"), LF, GS, 0x56, 0x42, 0x00}) << 48 << QStringList{"L:A"};
        QTest::newRow("left margin skipped") << bytes({GS, 0x4C, 0, 0, t("A")}) << 48 << QStringList{"L:A"};
        QTest::newRow("empty line in the middle stays")
            << bytes({t("A"), LF, LF, t("B"), LF}) << 48 << QStringList{"L:A", "L:", "L:B"};
        QTest::newRow("trailing empty lines dropped") << bytes({t("A"), LF, LF, LF}) << 48 << QStringList{"L:A"};
        QTest::newRow("blanks are text") << bytes({t("   "), LF}) << 48 << QStringList{"L:   "};
        // 0x11B can only reach the replay because bytes() keeps values above 0xFF.
        QTest::newRow("CR, 0xB9 and values above 0xFF dropped")
            << bytes({t("A"), 0x0D, 0xB9, 0x11B, t("B")}) << 48 << QStringList{"L:AB"};
        QTest::newRow("initialise does not close the line")
            << bytes({t("A"), ESC, 0x40, t("B"), LF}) << 48 << QStringList{"L:A|B"};
        QTest::newRow("lone ESC at the end") << bytes({t("A"), ESC}) << 48 << QStringList{"L:A"};
        QTest::newRow("ESC E without its parameter") << bytes({t("A"), ESC, 0x45}) << 48 << QStringList{"L:A"};
        QTest::newRow("same size again is no new run")
            << bytes({t("A"), GS, 0x21, 0x00, t("B")}) << 48 << QStringList{"L:AB"};
        QTest::newRow("double height alone")
            << bytes({GS, 0x21, 0x01, t("T"), GS, 0x21, 0x00, t("x")}) << 48 << QStringList{"L:[h]T|x"};
    }

    void replay()
    {
        QFETCH(ThermalBytes, input);
        QFETCH(int, columns);
        QFETCH(QStringList, expected);
        // The rows compare the rendered strings, so a wrong alignment, a wrong style or a run
        // split in the wrong place shows up in the failure message.
        QCOMPARE(render(thermalpreview::escPosBytesToPreviewLines(input, columns)), expected);
    }

    // The whole sample receipt replays into the lines the printer prints.
    void replaysTheSampleReceipt()
    {
        const ThermalBytes receipt = ReceiptBuilder(PrinterConfig{PaperSize::mm80}, sampleBill()).build();
        const QList<ThermalPreviewLine> lines = thermalpreview::escPosBytesToPreviewLines(receipt, 48);
        QStringList texts;
        for (const ThermalPreviewLine &l : lines)
            texts.append(l.text());
        // thermalLines gives the text lines the printer would print. The replay drops trailing
        // blank lines, so the same trailing blanks are trimmed from the expected list before
        // comparing.
        QStringList expected = thermalLines(receipt);
        while (!expected.isEmpty() && expected.last().trimmed().isEmpty())
            expected.removeLast();
        QCOMPARE(texts, expected);
        // The receipt's first line is its centred, bold, double-width heading, which checks that
        // styles, not just text, survive the whole receipt.
        QCOMPARE(lines.first().align, ThermalPreviewAlign::Center);
        QVERIFY(lines.first().runs.first().doubleWidth && lines.first().runs.first().bold);
    }

    void stripAndPdfSizes_data()
    {
        QTest::addColumn<PaperSize>("paper");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("font");
        QTest::addColumn<double>("lineWidth");
        QTest::addColumn<double>("pageWidth");
        QTest::addColumn<double>("pdfFont");
        // Worked numbers: 218.24 / 32 = 6.82 per column, 312.48 / 48 = 6.51 and 436.48 / 64 =
        // 6.82. The PDF page widths are the roll widths in points: 58 / 25.4 * 72 = 164.409, 80 mm
        // gives 226.772 and 112 mm gives 317.480.
        QTest::newRow("58 mm") << PaperSize::mm58 << 32 << 11.0 << 218.24 << 164.409 << 8.4;
        QTest::newRow("80 mm") << PaperSize::mm80 << 48 << 10.5 << 312.48 << 226.772 << 8.0;
        QTest::newRow("112 mm") << PaperSize::mm112 << 64 << 11.0 << 436.48 << 317.480 << 8.4;
        // A4 has no roll of its own and is laid out exactly as 80 mm, with the same columns, font
        // and widths.
        QTest::newRow("A4 as 80 mm") << PaperSize::a4 << 48 << 10.5 << 312.48 << 226.772 << 8.0;
    }

    void stripAndPdfSizes()
    {
        QFETCH(PaperSize, paper);
        QFETCH(int, columns);
        QFETCH(double, font);
        QFETCH(double, lineWidth);
        QFETCH(double, pageWidth);
        QFETCH(double, pdfFont);
        QCOMPARE(thermalpreview::columnsFor(paper), columns);
        QCOMPARE(thermalpreview::stripFontSize(paper), font);
        QVERIFY(qAbs(thermalpreview::stripLineWidth(paper, columns) - lineWidth) < 1e-9);
        // The strip's paper is its line width plus a fixed 28 points, for example 312.48 + 28 =
        // 340.48 on 80 mm.
        QVERIFY(qAbs(thermalpreview::stripPaperWidth(paper, columns) - (lineWidth + 28)) < 1e-9);
        QVERIFY(qAbs(thermalpreview::pdfPageWidth(paper) - pageWidth) < 1e-3);
        QCOMPARE(thermalpreview::pdfFontSize(paper), pdfFont);
        // The PDF line height is the font size times 1.12, for example 8.0 * 1.12 = 8.96 on 80 mm.
        QVERIFY(qAbs(thermalpreview::pdfLineHeight(paper) - pdfFont * 1.12) < 1e-9);

        // The strip on screen, and its scaling to a narrow room (never under 160 pixels).
        ThermalPreviewData data{thermalpreview::escPosBytesToPreviewLines(bytes({t("HELLO"), 0x0A}), columns), paper,
                                columns};
        // The strip is built from replayed lines, just as the screen builds it, but it is shown
        // here on its own.
        ThermalTextPreview strip(data);
        strip.resize(900, 400);
        strip.show();
        QVERIFY(qAbs(strip.paperWidth() - (lineWidth + 28)) < 1e-9);
        // The shown width settles only after the strip is laid out, so it is polled. At 900 pixels
        // the strip fits at full size.
        QTRY_VERIFY(qAbs(strip.shownPaperWidth() - strip.paperWidth()) < 1e-9);
        strip.resize(150, 400);
        // In a 150-pixel room the strip would be narrower than its floor, so the shown width
        // clamps to 160.
        QTRY_VERIFY(qAbs(strip.shownPaperWidth() - 160) < 1e-6);
    }

    // The preview PDF: one page as tall as its lines, the receipt's text in it.
    void previewPdf()
    {
        const ThermalBytes receipt = ReceiptBuilder(PrinterConfig{PaperSize::mm80}, sampleBill()).build();
        ThermalPreviewData data{thermalpreview::escPosBytesToPreviewLines(receipt, 48), PaperSize::mm80, 48};
        // The page is a fixed 62 points plus one line height per line. That is 8.96 points per
        // ordinary line and 8.96 * 1.45 = 12.992 for a line with a double-height run.
        double expectedHeight = 34 + 28;
        for (const ThermalPreviewLine &l : data.lines)
            expectedHeight += l.hasDoubleHeight() ? 8.96 * 1.45 : 8.96;
        QVERIFY(qAbs(thermalpreview::pdfPageHeight(data) - expectedHeight) < 1e-9);

        const QByteArray pdf = thermalpreview::buildThermalPreviewPdf(data);
        QCOMPARE(pdfPageCount(pdf), 1);
        const QSizeF size = pdfPageSize(pdf);
        // The extracted page size is compared within half a point. The exact height comparison
        // above is made against pdfPageHeight.
        QVERIFY2(qAbs(size.width() - 226.772) < 0.5, qPrintable(QString::number(size.width())));
        QVERIFY2(qAbs(size.height() - expectedHeight) < 0.5, qPrintable(QString::number(size.height())));
        const QString text = pdfTextSimplified(pdf);
        QVERIFY2(text.contains(QStringLiteral("Sample Store")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Thermal Test Product")));
        QVERIFY(text.contains(QStringLiteral("Thank You! Visit Again")));
    }

    // ---- the screen ----

    void kinds_data()
    {
        QTest::addColumn<QString>("documentType");
        QTest::addColumn<bool>("isReturn");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("tag");
        // The sale row expects no tag. Its printed bill must then contain neither RETURN nor
        // PURCHASE.
        QTest::newRow("sale") << "sale" << false << "Bill: S-101" << AppColors::color(AppColors::ink).name()
                              << QStringList{"Print", "PDF", "Image"} << "";
        // The return flag turns a plain "sale" into a sale return, with the same title, buttons
        // and tag as the "salereturn" type.
        QTest::newRow("sale with return flag")
            << "sale" << true << "Sale Return: S-101" << QColor(AppColors::highlightInk).name()
            << QStringList{"Print Return", "Return PDF", "Return Image"} << "SALE RETURN";
        QTest::newRow("salereturn") << "salereturn" << false << "Sale Return: S-101"
                                    << QColor(AppColors::highlightInk).name()
                                    << QStringList{"Print Return", "Return PDF", "Return Image"} << "SALE RETURN";
        // The rows spell the type names as "Purchase" and "PURCHASERETURN", so billKindOf must map
        // them regardless of case.
        QTest::newRow("purchase") << "Purchase" << false << "Purchase: S-101"
                                  << AppColors::color(AppColors::success).name()
                                  << QStringList{"Print Purchase", "PDF", "Image"} << "PURCHASE";
        QTest::newRow("PURCHASERETURN with return flag")
            << "PURCHASERETURN" << true << "Purchase Return: S-101" << AppColors::color(AppColors::danger).name()
            << QStringList{"Print Purchase Return", "Return PDF", "Return Image"} << "PURCHASE RETURN";
    }

    void kinds()
    {
        // The installed theme is needed so that the title's ink can be compared with the theme's
        // colours.
        const ThemeChecks::InstalledTheme theme;
        QFETCH(QString, documentType);
        QFETCH(bool, isReturn);
        QFETCH(QString, title);
        QFETCH(QString, color);
        QFETCH(QStringList, buttons);
        QFETCH(QString, tag);
        PageHost host;
        BillPreviewArgs args = sampleArgs();
        // Only the kind changes between rows. The bill number S-101 appears in every expected
        // title.
        args.bill.kind = billKindOf(documentType, isReturn);
        BillPreviewScreen *screen = open(host, args);
        auto *titleLabel = screen->findChild<QLabel *>(QStringLiteral("appBarTitle"));
        QCOMPARE(titleLabel->text(), title);
        // The title reads in the kind's hue (the orange deepened until it reads on white).
        QCOMPARE(ThemeChecks::inkOf(titleLabel), QColor(color));
        QCOMPARE((QStringList{screen->printButton()->text(), screen->pdfButton()->text(),
                              screen->imageButton()->text()}),
                 buttons);
        QCOMPARE(screen->state()->documentTag(), tag);

        // The tag reaches the printed bill.
        syncWait(screen->state()->print());
        QCOMPARE(m_platform.pdfPrint->jobs.size(), 1);
        const QString printed = pdfTextSimplified(m_platform.pdfPrint->jobs.first().pdf);
        if (tag.isEmpty())
            QVERIFY(!printed.contains(QStringLiteral("RETURN")) && !printed.contains(QStringLiteral("PURCHASE")));
        else
            QVERIFY2(printed.contains(tag), qPrintable(printed));
        // Only a sale is headed as an invoice.
        QCOMPARE(printed.contains(QStringLiteral("TAX INVOICE")), tag.isEmpty());
    }

    // The strip replays the layout's own commands only: a product named with printer commands
    // shows as text in the style of its line. A return is shown headed as one, with its bill.
    void thermalPreviewOfAReturn()
    {
        PageHost host;
        BillPreviewArgs args = sampleArgs();
        // Setting an 80 mm opener paper forces the thermal strip, even though no printer is saved
        // (see previewChoice).
        args.paperSize = PaperSize::mm80;
        args.bill.kind = BillKind::saleReturn;
        args.bill.againstBillNo = QStringLiteral("S-1001");
        args.bill.againstBillDate = DateTime(QDateTime(QDate(2026, 12, 10), QTime(9, 0)));
        PosProduct tea = args.bill.items.first().product();
        // The product name carries printer command bytes. The replay must treat them as text from
        // the item line, not as commands that restyle or realign what follows.
        tea.name = QStringLiteral("Tea\x1D!\x11"
                                  "Big\x1B"
                                  "a\x02\x1B@");
        // The first cart item is replaced with a one-unit item of the renamed product at its own
        // rate.
        args.bill.items.first() = CartItem(tea, 1, tea.rate);
        BillPreviewScreen *screen = open(host, args);
        QVERIFY(screen->thermalPreview());
        const QList<ThermalPreviewLine> &lines = screen->thermalPreview()->data().lines;
        QStringList texts;
        for (const ThermalPreviewLine &l : lines)
            texts.append(l.text());
        // The item line is found by its number and the printable part of the name. This also shows
        // which characters of the name stay visible.
        const qsizetype item = texts.indexOf(QRegularExpression(QStringLiteral("1\\. Tea!Big.*")));
        QVERIFY2(item >= 0, qPrintable(texts.join(u'\n')));
        QCOMPARE(lines[item].align, ThermalPreviewAlign::Left);
        // Every run of the item line keeps the line's bold style, and none of them picks up a size
        // change from the name.
        for (const ThermalPreviewRun &run : lines[item].runs)
            QVERIFY(run.bold && !run.doubleWidth && !run.doubleHeight);
        // The line after the item is still left-aligned, so no alignment byte from the name
        // carried over into it.
        QCOMPARE(lines[item + 1].align, ThermalPreviewAlign::Left);
        QVERIFY(texts.contains(QStringLiteral("SALE RETURN")));
        // The "Against" line gives the original bill number and its date, formatted as the receipt
        // prints it.
        QVERIFY(texts.contains(QStringLiteral("Against: S-1001, 10 Dec 2026")));
        QVERIFY(!texts.contains(QStringLiteral("TAX INVOICE")));
    }

    void previewChoice_data()
    {
        // -1 means no printer is saved. Any other value is cast to PrintMode and saved with
        // savedPaper.
        QTest::addColumn<int>("savedMode"); // -1: nothing saved, else PrintMode
        QTest::addColumn<PaperSize>("savedPaper");
        QTest::addColumn<std::optional<PaperSize>>("openerPaper");
        QTest::addColumn<bool>("thermal");
        QTest::addColumn<int>("columns");
        QTest::newRow("nothing saved: PDF on A5") << -1 << PaperSize::mm80 << std::optional<PaperSize>() << false << 0;
        QTest::newRow("Bluetooth on 58 mm")
            << int(PrintMode::bluetooth) << PaperSize::mm58 << std::optional<PaperSize>() << true << 32;
        // An opener's roll paper wins over a saved PDF mode, and the preview becomes thermal.
        QTest::newRow("PDF mode, opener gives 80 mm")
            << int(PrintMode::pdf) << PaperSize::a4 << std::optional<PaperSize>(PaperSize::mm80) << true << 48;
        // A saved thermal mode with an A4 opener paper gives 48 columns, because A4 is laid out as
        // 80 mm.
        QTest::newRow("thermal mode, opener gives A4")
            << int(PrintMode::bluetooth) << PaperSize::mm58 << std::optional<PaperSize>(PaperSize::a4) << true << 48;
        QTest::newRow("PDF mode on A4") << int(PrintMode::pdf) << PaperSize::a4 << std::optional<PaperSize>() << false
                                        << 0;
        QTest::newRow("nothing saved, opener gives 112 mm")
            << -1 << PaperSize::mm80 << std::optional<PaperSize>(PaperSize::mm112) << true << 64;
    }

    void previewChoice()
    {
        QFETCH(int, savedMode);
        QFETCH(PaperSize, savedPaper);
        QFETCH(std::optional<PaperSize>, openerPaper);
        QFETCH(bool, thermal);
        QFETCH(int, columns);
        if (savedMode >= 0)
            savePrinter(savedPaper, PrintMode(savedMode));
        PageHost host;
        BillPreviewArgs args = sampleArgs();
        args.paperSize = openerPaper;
        BillPreviewScreen *screen = open(host, args);
        QCOMPARE(bool(screen->thermalPreview()), thermal);
        QCOMPARE(bool(screen->pdfView()), !thermal);
        if (thermal) {
            QCOMPARE(screen->thermalPreview()->data().columns, columns);
            QVERIFY(!screen->thermalPreview()->data().lines.isEmpty());
        } else {
            // The PDF preview always has one page for this bill.
            QCOMPARE(screen->pdfView()->document()->pageCount(), 1);
        }
    }

    // No saved printer: the print dialog with an A5 PDF named after the bill; the shares go
    // through the share service, the PDF on A5 whatever the opener's paper.
    void noSavedPrinter()
    {
        PageHost host;
        BillPreviewArgs args = sampleArgs();
        // The opener's 58 mm paper shapes the preview, but the printed PDF and the shared PDF are
        // A5 regardless.
        args.paperSize = PaperSize::mm58;
        BillPreviewScreen *screen = open(host, args);

        click(screen->printButton());
        QTRY_COMPARE(m_platform.pdfPrint->jobs.size(), 1);
        QCOMPARE(m_platform.pdfPrint->jobs.first().name, QStringLiteral("Bill-S-101"));
        const QSizeF a5 = pdfPageSize(m_platform.pdfPrint->jobs.first().pdf);
        // A5 in points is 148 x 210 mm times 72 / 25.4, which gives 419.53 x 595.28.
        QVERIFY(qAbs(a5.width() - 419.53) < 0.5 && qAbs(a5.height() - 595.28) < 0.5);

        click(screen->pdfButton());
        QTRY_COMPARE(m_platform.share->shared.size(), 1);
        const auto pdf = m_platform.share->shared.first();
        QCOMPARE(pdf.file.fileName, QStringLiteral("Bill-S-101.pdf"));
        QCOMPARE(pdf.file.mimeType, QStringLiteral("application/pdf"));
        QCOMPARE(pdf.subject, QStringLiteral("Bill S-101 — Sample Store"));
        QVERIFY(qAbs(pdfPageSize(pdf.file.bytes).width() - 419.53) < 0.5);
        QVERIFY(pdfTextSimplified(pdf.file.bytes).contains(QStringLiteral("Asha Traders")));

        // The Image: the first page of the previewed PDF (the 58 mm roll here) as PNG.
        QTRY_VERIFY(screen->imageButton()->isEnabled());
        click(screen->imageButton());
        QTRY_COMPARE(m_platform.share->shared.size(), 2);
        const auto png = m_platform.share->shared.last();
        QCOMPARE(png.file.fileName, QStringLiteral("Bill-S-101.png"));
        QCOMPARE(png.file.mimeType, QStringLiteral("image/png"));
        QCOMPARE(png.subject, QStringLiteral("Bill S-101 — Sample Store"));
        const QImage image = QImage::fromData(png.file.bytes, "PNG");
        QVERIFY(!image.isNull());
        // The PNG is rendered at 150 dpi from the 58 mm page, so its width is 58 / 25.4 * 150,
        // about 342.5 pixels, with 3 pixels allowed.
        QVERIFY2(qAbs(image.width() - 58 / 25.4 * 150) < 3, qPrintable(QString::number(image.width())));
        // A roll receipt is taller than it is wide.
        QVERIFY(image.height() > image.width());
    }

    // The print dialog cancelled, the keyboard is back on Print, and Escape leaves the preview.
    void cancelledPrintGivesTheFocusBack()
    {
        PageHost host;
        // The label is pushed under the preview, so that leaving the preview can be seen as the
        // label coming back to the top.
        auto *below = host.push(new QLabel(QStringLiteral("below")));
        host.window.activateWindow();
        // Focus checks only hold once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        BillPreviewScreen *screen = open(host, sampleArgs());
        // The fake dialog is set to cancel, so no job is recorded.
        m_platform.pdfPrint->cancel = true;
        QSignalSpy busy(screen->state(), &BillPreviewScreenState::busyChanged);
        screen->printButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(screen->printButton(), Qt::Key_Space);
        // The busy state turns on for the print and back off after the cancel, which gives two
        // signals.
        QTRY_COMPARE(busy.count(), 2);
        QVERIFY(m_platform.pdfPrint->jobs.isEmpty());
        QCOMPARE(QApplication::focusWidget(), screen->printButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Escape goes to whatever widget has focus, so this also shows that focus is back inside
        // the preview.
        QTRY_COMPARE(host.top(), below);
    }

    // Where the bill's PDF or picture was saved is told on the preview of a 1366 x 768 laptop: the
    // words and "Open folder" wholly inside the notice, which leaves Print, PDF and Image free.
    void savedNoticeLeavesTheActionsFree()
    {
        ThemeChecks::InstalledTheme theme;
        PageHost host(1366, 768);
        BillPreviewScreen *screen = open(host, sampleArgs());
        // Queued layout events are flushed before and after the notice is shown, so the geometries
        // compared below are final.
        QCoreApplication::sendPostedEvents();
        SnackBar *bar = SnackBar::showSaved(screen, QStringLiteral("/data/accountant/Documents/Bills/Bill-S-101.pdf"),
                                            m_platform.urlLauncher);
        QVERIFY(bar);
        QCoreApplication::sendPostedEvents();
        checkSavedNoticeWhole(bar);
        // Stops here if the notice check failed, so that the overlap checks do not pile on more
        // failures.
        if (QTest::currentTestFailed())
            return;
        for (QWidget *action : QList<QWidget *>{screen->printButton(), screen->pdfButton(), screen->imageButton()}) {
            // Each button's rectangle is mapped into the host window, the same coordinates as the
            // notice's geometry.
            const QRect drawn(action->mapTo(&host.window, QPoint()), action->size());
            QVERIFY2(!drawn.intersects(bar->geometry()), qPrintable(action->objectName()));
        }
        // The notice is dismissed here so it does not outlive the screen it was shown on.
        bar->dismiss();
    }

    // An A5 PDF preview's Image is the first page of the A5 bill.
    void imageOfPdfPreview()
    {
        PageHost host;
        BillPreviewScreen *screen = open(host, sampleArgs());
        QVERIFY(screen->pdfView());
        syncWait(screen->state()->downloadImage());
        QCOMPARE(m_platform.share->shared.size(), 1);
        const QImage image = QImage::fromData(m_platform.share->shared.first().file.bytes, "PNG");
        // At 150 dpi, A5 is 148 / 25.4 * 150 ≈ 874 by 210 / 25.4 * 150 ≈ 1240 pixels, with 2
        // pixels allowed either way.
        QVERIFY(qAbs(image.width() - 874) <= 2 && qAbs(image.height() - 1240) <= 2);
    }

    void networkThermal()
    {
        // The fake printer listens locally. Its port goes into the saved network settings.
        FakePrinter printer;
        savePrinter(PaperSize::mm58, PrintMode::bluetooth,
                    {.connection = ThermalConnection::network,
                     .networkIp = QStringLiteral("127.0.0.1"),
                     .networkPort = printer.port(),
                     .footerText = QStringLiteral("Come back soon"),
                     .invoiceFormat = InvoiceFormat::retail});
        PageHost host;
        BillPreviewArgs args = sampleArgs();
        args.paperSize = PaperSize::a4; // the preview's paper; printing uses the saved one
        BillPreviewScreen *screen = open(host, args);
        click(screen->printButton());
        // The PDF button is disabled while the print runs, so the two actions cannot overlap.
        QVERIFY(!screen->pdfButton()->isEnabled());
        QTRY_VERIFY(!screen->state()->isBusy());
        // The received bytes are complete only once the screen has closed the connection.
        QVERIFY(printer.waitForClosed());
        // The expected bytes use the saved 58 mm paper, not the opener's A4, and carry the saved
        // footer and the retail heading.
        const QByteArray expected = expectedWire(screen, PaperSize::mm58);
        QCOMPARE(printer.received(), expected);
        QVERIFY(expected.contains("Come back soon"));
        QVERIFY(expected.contains("RETAIL INVOICE"));
        QVERIFY(m_platform.pdfPrint->jobs.isEmpty());
        // A successful thermal print shows no notice.
        QVERIFY(snackText(screen).isEmpty());
    }

    void networkFailure()
    {
        savePrinter(PaperSize::mm80, PrintMode::bluetooth,
                    {.connection = ThermalConnection::network,
                     .networkIp = QStringLiteral("127.0.0.1"),
                     .networkPort = closedPort()});
        PageHost host;
        BillPreviewScreen *screen = open(host, sampleArgs());
        click(screen->printButton());
        QTRY_VERIFY(snackText(screen).startsWith(QStringLiteral("Print failed: ")));
        // The error text is appended after the prefix and must not be empty.
        QVERIFY(snackText(screen).size() > QStringLiteral("Print failed: ").size());
        QCOMPARE(SnackBar::current(screen)->style(), SnackBar::Error);
        // After a failure the button is enabled again, so the user can retry.
        QVERIFY(screen->printButton()->isEnabled());
    }

    void bluetooth_data()
    {
        QTest::addColumn<bool>("paired");
        QTest::newRow("paired printer") << true;
        QTest::newRow("printer not paired: print dialog") << false;
    }

    void bluetooth()
    {
        QFETCH(bool, paired);
        // The saved printer's address must be among the fake's paired devices for the Bluetooth
        // path to be taken.
        savePrinter(PaperSize::mm58, PrintMode::bluetooth, {}, kPairedPrinter.address);
        // An unrelated device is always listed, so a match must go by address, not just by any
        // device being present.
        m_platform.bluetooth->devices = {{QStringLiteral("Other"), QStringLiteral("11:22:33:44:55:66")}};
        if (paired)
            m_platform.bluetooth->devices.append(kPairedPrinter);
        PageHost host;
        BillPreviewScreen *screen = open(host, sampleArgs());
        QCOMPARE(screen->thermalPreview()->data().columns, 32);
        syncWait(screen->state()->print());
        if (paired) {
            // A paired printer gets exactly one connect, to the saved address, and one write of
            // the whole receipt.
            QCOMPARE(m_platform.bluetooth->connectRequests, QStringList{kPairedPrinter.address});
            QCOMPARE(m_platform.bluetooth->writes, QList<QByteArray>{expectedWire(screen, PaperSize::mm58)});
            QVERIFY(m_platform.pdfPrint->jobs.isEmpty());
        } else {
            QVERIFY(m_platform.bluetooth->writes.isEmpty());
            QCOMPARE(m_platform.pdfPrint->jobs.size(), 1);
            // The unpaired fallback prints through the dialog on a 161.57-point-wide page.
            QVERIFY(qAbs(pdfPageSize(m_platform.pdfPrint->jobs.first().pdf).width() - 161.57) < 0.5);
        }
    }

    void failures_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("print shows it") << "print";
        QTest::newRow("PDF stays quiet") << "pdf";
        QTest::newRow("Image stays quiet") << "image";
    }

    void failures()
    {
        QFETCH(QString, action);
        // Both services fail for every row, so the rows differ only in which button is clicked.
        m_platform.pdfPrint->failWith = QStringLiteral("The printer is offline.");
        m_platform.share->failWith = QStringLiteral("Disk full");
        PageHost host;
        BillPreviewScreen *screen = open(host, sampleArgs());
        QPushButton *b = action == u"print" ? screen->printButton()
            : action == u"pdf"              ? screen->pdfButton()
                                            : screen->imageButton();
        click(b);
        QTRY_VERIFY(!screen->state()->isBusy());
        if (action == u"print")
            QTRY_COMPARE(snackText(screen), QStringLiteral("Print failed: The printer is offline."));
        else
            QVERIFY(snackText(screen).isEmpty());
        // Whatever the outcome, the button clicked is enabled again.
        QVERIFY(b->isEnabled());
    }

    // The bill shows as its opener made it (a walk-in under the name typed for it), with this
    // machine's printer options in place of the opener's: none saved, the defaults.
    void openersBillWithThisMachinesOptions()
    {
        PageHost host;
        BillPreviewArgs args = sampleArgs();
        args.bill.customerName = QStringLiteral("Walk-in Ravi");
        args.bill.customerAddress = QStringLiteral("12 MG Road");
        args.bill.footerText = QStringLiteral("Opener's footer");
        args.bill.invoiceFormat = InvoiceFormat::tax;
        args.bill.showShopDetails = false;
        args.paperSize = PaperSize::mm80;
        BillPreviewScreen *screen = open(host, args);
        // Passing no printer options makes the defaults replace the opener's footer, invoice
        // format and shop-details setting.
        const ReceiptBill bill = screen->state()->receiptBill(std::nullopt);
        // The customer's name and address are kept from the opener's bill. The phone, never set,
        // stays empty.
        QCOMPARE(bill.customerName, std::optional<QString>(QStringLiteral("Walk-in Ravi")));
        QCOMPARE(bill.customerPhone, QString());
        QCOMPARE(bill.customerAddress, QStringLiteral("12 MG Road"));
        QCOMPARE(bill.footerText, kDefaultReceiptFooter);
        QCOMPARE(bill.invoiceFormat, InvoiceFormat::auto_);
        QVERIFY(bill.showShopDetails && bill.showGstDetails);
        QStringList shown;
        for (const ThermalPreviewLine &l : screen->thermalPreview()->data().lines)
            shown.append(l.text());
        const QString text = shown.join(u'\n');
        QVERIFY(text.contains(QStringLiteral("Walk-in Ravi")));
        // The strip on screen is built with the same replaced options, so the opener's footer does
        // not appear.
        QVERIFY(!text.contains(QStringLiteral("Opener's footer")));
    }
};

QTEST_MAIN(TestBillPreview)
#include "tst_bill_preview.moc"
