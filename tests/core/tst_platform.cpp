/*
 * Tests the desktop platform layer: typed preference storage, rasterizing and printing PDFs,
 * saving shared files through a save dialog, cleaning file names for disk, and which URLs may be
 * opened. Helpers in the anonymous namespace build test PDFs, wrap bytes as in-memory or on-disk
 * content, classify pixel colours and wait for a shown dialog. Each dialog test starts an
 * asynchronous task from a service, finds the Qt dialog with waitForTopLevel, drives it, then
 * collects the result with syncWait or errorTextOf. init gives every test a fresh memory
 * preference store, so a remembered save folder never leaks between tests.
 */
#include "core/base/app_error.h"
#include "core/base/file_name.h"
#include "core/platform/desktop/desktop_pdf_print_service.h"
#include "core/platform/desktop/desktop_share_service.h"
#include "core/platform/desktop/desktop_url_launcher.h"
#include "core/platform/pdf_print_service.h"
#include "core/platform/preference_store.h"
#include "file_size_limit.h"
#include "sync_wait.h"
#include "theme_checks.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QStandardPaths>
#include <QTreeView>
#include <QtTest>

namespace {

// A PDF whose pages each carry a black box over their top-left quarter; page sizes as given.
QByteArray boxPdf(const QList<QPageSize> &pages)
{
    // The writer renders into this byte array through the buffer; the bytes are complete only
    // after painter.end() below.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dpi one device unit equals one point, so the rectangles below can be given directly in
    // the page's point size.
    writer.setResolution(72);
    // The first page's layout must be set before the QPainter starts on the writer; pages.first()
    // also means the list must not be empty.
    writer.setPageLayout(QPageLayout(pages.first(), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter(&writer);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            // Later pages switch layout before newPage(), so each page takes its own size: with A4
            // then 200 x 300 pt, page two is 200 x 300.
            writer.setPageLayout(QPageLayout(pages[i], QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
            writer.newPage();
        }
        const QSizeF pt = pages[i].size(QPageSize::Point);
        // For A4 (about 595 x 842 pt) the box spans about 298 x 421 pt, so a pixel at a quarter of
        // the page is black and one at three quarters is white.
        painter.fillRect(QRectF(0, 0, pt.width() / 2, pt.height() / 2), Qt::black);
    }
    painter.end();
    return bytes;
}

// The bytes as a finished file: in memory, or in a temporary file as a large export leaves them.
FileContent content(const QByteArray &bytes, bool onDisk)
{
    // The in-memory case relies on FileContent being constructible from a QByteArray.
    if (!onDisk)
        return bytes;
    // Held by shared_ptr so the temporary file outlives this function; QTemporaryFile removes its
    // file when the object is destroyed.
    auto file = std::make_shared<QTemporaryFile>();
    // A failed open or a short write yields a default FileContent rather than a partial file.
    if (!file->open() || file->write(bytes) != bytes.size())
        return {};
    // Closing flushes the written bytes, so a reader opening the path sees all of them.
    file->close();
    return FileContent::onDisk(file);
}

// The thresholds allow for antialiased or slightly tinted pixels; alpha is not checked here,
// unlike isWhite.
bool isBlack(QRgb c)
{
    return qRed(c) < 64 && qGreen(c) < 64 && qBlue(c) < 64;
}
bool isWhite(QRgb c)
{
    // Full opacity is also required, so a transparent background does not pass as white.
    return qAlpha(c) == 255 && qRed(c) > 224 && qGreen(c) > 224 && qBlue(c) > 224;
}

// Waits for a shown top-level widget of type W.
template<class W>
W *waitForTopLevel()
{
    W *found = nullptr;
    // qWaitFor keeps processing events while it polls, which lets a service open its dialog from
    // the event loop; it gives up after 10 seconds.
    const bool shown = QTest::qWaitFor(
        [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                // Only visible widgets count; if several match, the last one in the list is kept.
                if (auto *d = qobject_cast<W *>(w); d && d->isVisible())
                    found = d;
            }
            return found != nullptr;
        },
        10000);
    // Returns nullptr on timeout, which every caller checks with QVERIFY.
    return shown ? found : nullptr;
}

QVariant typedValue(const QString &kind, PreferenceStore &store, const QString &key)
{
    // An empty optional becomes an invalid QVariant, the form the data rows use for none.
    auto wrap = [](const auto &opt) { return opt ? QVariant::fromValue(*opt) : QVariant(); };
    if (kind == u"int")
        return wrap(store.getInt(key));
    if (kind == u"bool")
        return wrap(store.getBool(key));
    if (kind == u"list")
        return wrap(store.getStringList(key));
    // Any other kind, including "text", reads through getString.
    return wrap(store.getString(key));
}

} // namespace

// QtTest runs the private slots in declaration order, calling initTestCase once and init before
// each test function and each data row.
class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    // Qt's own widget dialogs let the tests find QPrintDialog and QFileDialog among the top-level
    // widgets and reach their children by type and object name.
    void initTestCase() { QApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }
    // Each test starts with no remembered save folder.
    void init() { PreferenceStore::setInstance(std::make_shared<MemoryPreferenceStore>()); }

    // QSettings gives back texts after a reload; the typed reads must still come back as written,
    // and the memory store used in tests must answer the same.
    void preferencesReadBackTyped_data()
    {
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("expected"); // invalid: none
        QTest::newRow("int") << QVariant(qint64(3)) << "int" << QVariant(qint64(3));
        QTest::newRow("negative int") << QVariant(qint64(-250)) << "int" << QVariant(qint64(-250));
        QTest::newRow("large int") << QVariant(qint64(9100000000123)) << "int" << QVariant(qint64(9100000000123));
        // An int read back as text gives its decimal digits.
        QTest::newRow("int as text") << QVariant(qint64(9100)) << "text" << QVariant(QStringLiteral("9100"));
        // Text that does not parse as the requested type gives none, not zero or false.
        QTest::newRow("text is no int") << QVariant(QStringLiteral("abc")) << "int" << QVariant();
        QTest::newRow("true") << QVariant(true) << "bool" << QVariant(true);
        QTest::newRow("false") << QVariant(false) << "bool" << QVariant(false);
        QTest::newRow("text is no flag") << QVariant(QStringLiteral("yes")) << "bool" << QVariant();
        QTest::newRow("one-element list")
            << QVariant(QStringList{"network"}) << "list" << QVariant(QStringList{"network"});
        // A comma inside one element must not split it into two elements on reload.
        QTest::newRow("list with a comma") << QVariant(QStringList{"a,b"}) << "list" << QVariant(QStringList{"a,b"});
        QTest::newRow("two-element list")
            << QVariant(QStringList{"x", "y"}) << "list" << QVariant(QStringList{"x", "y"});
        QTest::newRow("empty list") << QVariant(QStringList{}) << "list" << QVariant(QStringList{});
        QTest::newRow("text") << QVariant(QStringLiteral("₹ Shop, \"Main\" = 1")) << "text"
                              << QVariant(QStringLiteral("₹ Shop, \"Main\" = 1"));
        QTest::newRow("empty text") << QVariant(QString()) << "text" << QVariant(QString());
        QTest::newRow("json text") << QVariant(QStringLiteral("{\"id\":5,\"a\":[1,2]}")) << "text"
                                   << QVariant(QStringLiteral("{\"id\":5,\"a\":[1,2]}"));
    }
    void preferencesReadBackTyped()
    {
        QFETCH(QVariant, written);
        QFETCH(QString, kind);
        QFETCH(QVariant, expected);
        const QString key = QStringLiteral("printer_copies");

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("preferences.ini"));
        {
            SettingsPreferenceStore store(file);
            store.setValue(key, written);
            store.sync();
        }
        SettingsPreferenceStore reloaded(file);
        // The memory store gets the same value, so both implementations are held to one expected
        // result.
        MemoryPreferenceStore memory;
        memory.setValue(key, written);

        QCOMPARE(typedValue(kind, reloaded, key), expected);
        QCOMPARE(typedValue(kind, memory, key), expected);
    }

    void preferencesRemoveAndAbsent()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("preferences.ini"));
        {
            SettingsPreferenceStore store(file);
            store.setString(QStringLiteral("baseUrl"), QStringLiteral("http://10.0.0.5:8080"));
            store.setInt(QStringLiteral("printer_copies"), 2);
            // The key is removed before sync, so it must be absent from the file and not merely
            // empty.
            store.remove(QStringLiteral("printer_copies"));
            store.sync();
        }
        SettingsPreferenceStore reloaded(file);
        QCOMPARE(reloaded.getString(QStringLiteral("baseUrl")),
                 std::optional<QString>(QStringLiteral("http://10.0.0.5:8080")));
        QVERIFY(!reloaded.contains(QStringLiteral("printer_copies")));
        // Every typed getter answers nullopt for an absent key rather than a default value.
        QCOMPARE(reloaded.getInt(QStringLiteral("printer_copies")), std::nullopt);
        QCOMPARE(reloaded.getBool(QStringLiteral("missing")), std::nullopt);
        QCOMPARE(reloaded.getStringList(QStringLiteral("missing")), std::nullopt);
        QCOMPARE(reloaded.getString(QStringLiteral("missing")), std::nullopt);
    }

    void rasterizeAtResolution_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<QSize>("size");
        // A4 is about 595.3 x 841.9 pt, which at 72 dpi gives 595 x 842 pixels.
        QTest::newRow("A4 at 72 dpi") << 0 << 72.0 << QSize(595, 842);
        // At 150 dpi, 595.3 x 150 / 72 = 1240.2 and 841.9 x 150 / 72 = 1753.9, so the expected
        // size is 1240 x 1754.
        QTest::newRow("A4 at 150 dpi") << 0 << 150.0 << QSize(1240, 1754);
        QTest::newRow("second page, own size") << 1 << 72.0 << QSize(200, 300);
        // The pixel size scales with dpi: 200 x 300 pt x 144 / 72 = 400 x 600.
        QTest::newRow("second page at 144 dpi") << 1 << 144.0 << QSize(400, 600);
    }
    void rasterizeAtResolution()
    {
        QFETCH(int, page);
        QFETCH(double, dpi);
        QFETCH(QSize, size);
        const QByteArray pdf = boxPdf({QPageSize(QPageSize::A4), QPageSize(QSizeF(200, 300), QPageSize::Point)});
        const QImage image = rasterizePdfPage(pdf, page, dpi);
        QCOMPARE(image.size(), size);
        // The image must be opaque, with a filled white background rather than transparency.
        QVERIFY(!image.hasAlphaChannel());
        // Sampling at a quarter and at three quarters checks that the box from boxPdf was drawn on
        // the requested page, not just that the size is right.
        QVERIFY(isBlack(image.pixel(size.width() / 4, size.height() / 4)));
        QVERIFY(isWhite(image.pixel(size.width() * 3 / 4, size.height() * 3 / 4)));
    }

    void rasterizeFailures_data()
    {
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("error");
        const QByteArray good = boxPdf({QPageSize(QPageSize::A5)});
        QTest::newRow("no PDF") << QByteArray("<html>not a pdf</html>") << 0 << "The PDF document could not be read";
        QTest::newRow("empty") << QByteArray() << 0 << "The PDF document could not be read";
        // A third of a valid file starts like a PDF but cannot be read to the end.
        QTest::newRow("cut short") << good.left(good.size() / 3) << 0 << "The PDF document could not be read";
        // The error texts number pages from one: index 1 is reported as page 2, and index -1 as
        // page 0.
        QTest::newRow("page past the end") << good << 1 << "The PDF document has no page 2";
        QTest::newRow("negative page") << good << -1 << "The PDF document has no page 0";
    }
    void rasterizeFailures()
    {
        QFETCH(QByteArray, pdf);
        QFETCH(int, page);
        QFETCH(QString, error);
        try {
            rasterizePdfPage(pdf, page, 72.0);
            // This is reached only if rasterizePdfPage returned normally.
            QFAIL("no error raised");
        } catch (const AppError &e) {
            QCOMPARE(e.text(), error);
        }
    }

    // Pages of any size are fitted into the paper chosen in the print dialog, not cut off.
    void printFitsPagesToPaper()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("printed.pdf"));
        // Three A4 pages, printed below onto A5 paper.
        auto doc = loadPdf(boxPdf({QPageSize(QPageSize::A4), QPageSize(QPageSize::A4), QPageSize(QPageSize::A4)}));
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
            // Zero margins make the printed page image line up with the A5 sheet's edges for the
            // pixel checks.
            printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
            printer.setPrintRange(QPrinter::PageRange);
            // Pages 2 to 3 of three, numbered from one, so the output must hold exactly two pages.
            printer.setFromTo(2, 3);
            // The enclosing scope destroys the printer after this call, which ends the PDF output
            // before the file is read below.
            DesktopPdfPrintService::printDocument(*doc, printer);
        }
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray printed = file.readAll();
        auto result = loadPdf(printed);
        QCOMPARE(result->pageCount(), 2);
        const QImage page = rasterizePdfPage(printed, 0, 72.0);
        QCOMPARE(page.size(), QSize(420, 595)); // A5
        // With the A4 box scaled to the A5 sheet, it again covers the top-left quarter, so a point
        // 2/5 of the way in is black.
        QVERIFY(isBlack(page.pixel(page.width() * 2 / 5, page.height() * 2 / 5)));
        // Unscaled, the A4 box would reach past the middle of the A5 sheet.
        QVERIFY(isWhite(page.pixel(page.width() * 3 / 5, page.height() * 3 / 5)));
    }

    void printThroughDialog_data()
    {
        QTest::addColumn<bool>("onDisk");
        QTest::newRow("in memory") << false;
        QTest::newRow("on disk") << true;
    }
    void printThroughDialog()
    {
        QFETCH(bool, onDisk);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("dialog.pdf"));
        DesktopPdfPrintService service;
        // The same two-page PDF is passed either in memory or through a temporary file, as
        // content() builds it.
        auto task = service.printPdf(content(boxPdf({QPageSize(QPageSize::A5), QPageSize(QPageSize::A5)}), onDisk),
                                     QStringLiteral("Bill-17"));
        QPrintDialog *dialog = waitForTopLevel<QPrintDialog>();
        QVERIFY(dialog);
        // The title passed to printPdf becomes the printer's document name.
        QCOMPARE(dialog->printer()->docName(), QStringLiteral("Bill-17"));
        // "filename" is the object name of the output-file field in Qt's widget print dialog;
        // filling it makes the dialog print to that PDF file.
        auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        QVERIFY2(fileName, "the dialog offers printing to a file");
        fileName->setText(out);
        dialog->accept();
        // Accepting resolves the task to true once printing has finished; after that the file must
        // hold both pages.
        QCOMPARE(syncWait(std::move(task)), true);
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(loadPdf(file.readAll())->pageCount(), 2);
    }

    void printDialogCancelled()
    {
        DesktopPdfPrintService service;
        auto task = service.printPdf(boxPdf({QPageSize(QPageSize::A4)}), QStringLiteral("Report.pdf"));
        QPrintDialog *dialog = waitForTopLevel<QPrintDialog>();
        QVERIFY(dialog);
        // Rejecting resolves the task to false instead of raising an error.
        dialog->reject();
        QCOMPARE(syncWait(std::move(task)), false);
    }

    // Under the client's theme Qt's dialogs take its look whole: a text button carries no
    // platform icon on the theme's fill, and the file list's columns show their texts whole.
    void qtDialogsTakeTheThemeWhole()
    {
        // The theme stays installed for the whole test, so both dialogs below are checked under
        // it.
        ThemeChecks::InstalledTheme theme;
        {
            DesktopPdfPrintService service;
            auto task = service.printPdf(boxPdf({QPageSize(QPageSize::A4)}), QStringLiteral("Report.pdf"));
            QPrintDialog *dialog = waitForTopLevel<QPrintDialog>();
            QVERIFY(dialog);
            int texts = 0;
            for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
                // Only buttons with text are checked; buttons that show only an icon may keep it.
                if (b->text().isEmpty())
                    continue;
                ++texts;
                QVERIFY2(b->icon().isNull(), qPrintable(b->text()));
            }
            // This guards against a pass with nothing checked if no text buttons were found.
            QVERIFY(texts > 0);
            dialog->reject();
            QCOMPARE(syncWait(std::move(task)), false);
        }
        QTemporaryDir dir;
        // A file of known size in the listed folder gives the size column a real text to fit.
        QFile sized(dir.filePath(QStringLiteral("Stock-March.pdf")));
        QVERIFY(sized.open(QIODevice::WriteOnly));
        QVERIFY(sized.write(QByteArray(279040, 'x')) == 279040); // "272.5 KiB"
        sized.close();
        DesktopShareService service;
        auto task =
            service.share({QByteArray("%PDF"), QStringLiteral("application/pdf"), QStringLiteral("Bill-1.pdf")});
        QFileDialog *dialog = waitForTopLevel<QFileDialog>();
        QVERIFY(dialog);
        dialog->setDirectory(dir.path());
        auto *treeView = dialog->findChild<QTreeView *>();
        QVERIFY(treeView && treeView->isVisible());
        // sizeHintForColumn is protected in QTreeView but public in QAbstractItemView, so it is
        // called through the base pointer.
        QAbstractItemView *tree = treeView;
        // The file system model loads the folder asynchronously, so the test waits until its rows
        // appear.
        QTRY_VERIFY(tree->model()->rowCount(tree->rootIndex()) > 0);
        // Column 0, the name, is skipped, and so is any hidden column.
        for (int column = 1; column < treeView->header()->count(); ++column) {
            if (treeView->header()->isSectionHidden(column))
                continue;
            // This is retried because the header may resize its sections after the rows load; each
            // visible column must be at least as wide as its content needs.
            QTRY_VERIFY2(treeView->header()->sectionSize(column) >= tree->sizeHintForColumn(column),
                         qPrintable(QStringLiteral("column %1: %2 px for %3")
                                        .arg(column)
                                        .arg(treeView->header()->sectionSize(column))
                                        .arg(tree->sizeHintForColumn(column))));
        }
        dialog->reject();
        QCOMPARE(syncWait(std::move(task)), false);
    }

    void printRejectsNonPdf()
    {
        DesktopPdfPrintService service;
        // Bytes that are not a PDF fail with the same text rasterizePdfPage raises for unreadable
        // input.
        QCOMPARE(errorTextOf(service.printPdf(QByteArray("plain text"), QStringLiteral("x"))),
                 QStringLiteral("The PDF document could not be read"));
    }

    void safeFileName_data()
    {
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("saved");
        QTest::newRow("plain") << "Bill-12.pdf"
                               << "Bill-12.pdf";
        // Path separators inside a name become dashes rather than folders.
        QTest::newRow("voucher number") << "SR/25-26/0007.pdf"
                                        << "SR-25-26-0007.pdf";
        QTest::newRow("report period") << "SaleReport-01/04/2025-30/04/2025.pdf"
                                       << "SaleReport-01-04-2025-30-04-2025.pdf";
        QTest::newRow("windows marks") << "a\\b:c*d?e\"f<g>h|i.csv"
                                       << "a-b-c-d-e-f-g-h-i.csv";
        QTest::newRow("line break") << "two\nlines.csv"
                                    << "two-lines.csv";
        // Characters outside ASCII are kept unchanged.
        QTest::newRow("unicode kept") << "₹ Sale — April.pdf"
                                      << "₹ Sale — April.pdf";
        QTest::newRow("trailing dot and blank") << "report. "
                                                << "report";
        // The leading dots are dropped and the slash becomes a dash, so the name cannot point to a
        // parent folder.
        QTest::newRow("leading dots") << "../x.pdf"
                                      << "-x.pdf";
        // A name left empty after cleaning falls back to "file".
        QTest::newRow("only dots") << ".."
                                   << "file";
        QTest::newRow("empty") << ""
                               << "file";
        // Names made from data: a party name can be of any length and hold any character.
        QTest::newRow("300 characters") << "Statement-" + QString(300, u'A') + ".pdf"
                                        << "Statement-" + QString(106, u'A') + ".pdf";
        // Without an extension, the whole name is cut to the same 120 characters.
        QTest::newRow("300 characters, no extension") << QString(300, u'b') << QString(120, u'b');
        // With 116 characters left for the stem, the cut would end in a blank; the blank is
        // dropped, leaving 115 c + ".csv", 119 characters.
        QTest::newRow("cut before a blank") << QString(115, u'c') + " d.csv" << QString(115, u'c') + ".csv";
        // Each U+0915 takes 3 bytes in UTF-8, so 83 x 3 + 4 = 253 bytes fits within 255, while 84
        // characters would make 256.
        QTest::newRow("Devanagari fits a disk's name")
            << QString(200, QChar(0x0915)) + ".pdf" << QString(83, QChar(0x0915)) + ".pdf";
        // Bidirectional control characters are removed outright, so the displayed name cannot hide
        // its real extension.
        QTest::newRow("right-to-left override") << QString::fromUtf8("Invoice\u202Efdp.exe") << "Invoicefdp.exe";
        QTest::newRow("other reordering marks")
            << QString::fromUtf8("a\u200Eb\u200Fc\u202Ad\u2066e\u2069.pdf") << "abcde.pdf";
        // Unlike the line break, which became a dash, these controls are removed with no
        // replacement.
        QTest::newRow("DEL and controls") << QString::fromUtf8("Bill\x7f\x01\u0085-7.pdf") << "Bill-7.pdf";
        // A reserved device stem gets an underscore appended before the extension.
        QTest::newRow("device name") << "CON.pdf"
                                     << "CON_.pdf";
        QTest::newRow("device name in lower case") << "nul"
                                                   << "nul_";
        // The underscore follows the stem before the first dot, not the stem before the last
        // extension.
        QTest::newRow("device with two extensions") << "com1.tar.gz"
                                                    << "com1_.tar.gz";
        // A device stem followed by a blank still counts, and the underscore goes after the blank.
        QTest::newRow("device before a blank") << "LPT9 .csv"
                                               << "LPT9 _.csv";
        QTest::newRow("longer than a device") << "CONSOLE.pdf"
                                              << "CONSOLE.pdf";
        // The separator turns into a dash, so the stem is "x-AUX", which is no device name.
        QTest::newRow("device after a separator") << "x/AUX"
                                                  << "x-AUX";
    }
    void safeFileName()
    {
        QFETCH(QString, offered);
        QFETCH(QString, saved);
        QCOMPARE(DesktopShareService::safeFileName(offered), saved);
        // Both functions must agree on every row.
        QCOMPARE(fileNameForDisk(offered), saved);
        // Cleaning a name a second time changes nothing.
        QCOMPARE(fileNameForDisk(saved), saved); // already safe: kept
        QVERIFY(saved.size() <= maxFileNameLength);
        // The 255-byte UTF-8 limit is checked separately from the character count, which the
        // Devanagari row needs.
        QVERIFY(saved.toUtf8().size() <= 255);
    }

    // A file is saved from memory, or copied block by block from the temporary file a large
    // export was written to (several blocks here). The share is done once the file is written:
    // no window is left to close first, and the notice is told where the file went.
    void shareSavesWhereTheUserChooses_data()
    {
        QTest::addColumn<bool>("onDisk");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("in memory") << false << QByteArray("Date,Amount\n01/04/2025,100.00\n");
        QByteArray year;
        // Lines are added until the data passes 700 KiB, enough for several copy blocks.
        for (int i = 0; year.size() < 700 * 1024; ++i)
            year += "01/04/2025,Bill " + QByteArray::number(i) + ",100.00\n";
        QTest::newRow("on disk") << true << year;
    }
    void shareSavesWhereTheUserChooses()
    {
        QFETCH(bool, onDisk);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        DesktopShareService service;
        QStringList told;
        // Collects each path the notice reports, to check that it fires once with the chosen file.
        service.setSavedNotice([&told](const QString &path) { told << path; });
        auto task =
            service.share({content(bytes, onDisk), QStringLiteral("text/csv"), QStringLiteral("Dues/April.csv")});

        QFileDialog *dialog = waitForTopLevel<QFileDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        // The suggested name is "Dues/April.csv" after cleaning.
        QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(), QStringLiteral("Dues-April.csv"));
        const QString target = dir.filePath(QStringLiteral("chosen.csv"));
        dialog->selectFile(target);
        // QFileDialog::accept is protected, so it is called through QDialog; the virtual call
        // still runs the file dialog's own accept.
        static_cast<QDialog *>(dialog)->accept();

        // Polling lets the event loop run the copy before the result is taken.
        QTRY_VERIFY(task.isReady());
        QCOMPARE(syncWait(std::move(task)), true);
        // No top-level window may stay visible once the task is done.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->windowTitle()));
        QCOMPARE(told, QStringList{target});
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
    }

    // The first save dialog opens in Documents; the next one, even in a later run, where the
    // last file went.
    void shareOpensInDocumentsThenTheLastFolder()
    {
        QTemporaryDir dir;
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        for (int run = 0; run < 2; ++run) {
            // A new service is made each run, so the remembered folder must come from the
            // preference store that init reset for this test.
            DesktopShareService service;
            auto task = service.share({QByteArray("%PDF"), QStringLiteral("application/pdf"),
                                       QStringLiteral("SaleSummary-01/12/2026-14/12/2026.pdf")});
            QFileDialog *dialog = waitForTopLevel<QFileDialog>();
            QVERIFY(dialog);
            // Canonical paths are compared so that symbolic links or differing separators do not
            // fail the check.
            QCOMPARE(QDir(dialog->directory()).canonicalPath(),
                     QDir(run == 0 ? documents : dir.path()).canonicalPath());
            QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(),
                     QStringLiteral("SaleSummary-01-12-2026-14-12-2026.pdf"));
            // The second run only checks the starting folder and then cancels.
            if (run == 1) {
                dialog->reject();
                QCOMPARE(syncWait(std::move(task)), false);
                break;
            }
            // Saving here makes dir the remembered folder for run 1.
            dialog->selectFile(dir.filePath(QStringLiteral("summary.pdf")));
            static_cast<QDialog *>(dialog)->accept();
            QCOMPARE(syncWait(std::move(task)), true);
            QVERIFY(QFile::exists(dir.filePath(QStringLiteral("summary.pdf"))));
        }
    }

    void shareDismissedWritesNothing()
    {
        QTemporaryDir dir;
        DesktopShareService service;
        auto task = service.share({QByteArray("%PDF"), QStringLiteral("application/pdf"), QStringLiteral("Bill-1.pdf")},
                                  QStringLiteral("Bill 1 — Shop"));
        QFileDialog *dialog = waitForTopLevel<QFileDialog>();
        QVERIFY(dialog);
        // The optional second argument to share sets the dialog's title.
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Bill 1 — Shop"));
        // A file is selected before rejecting, to show that the selection alone writes nothing.
        dialog->selectFile(dir.filePath(QStringLiteral("Bill-1.pdf")));
        dialog->reject();
        QCOMPARE(syncWait(std::move(task)), false);
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void shareReportsAFailedWrite()
    {
        QTemporaryDir dir;
        DesktopShareService service;
        auto task = service.share({QByteArray("x"), QStringLiteral("text/csv"), QStringLiteral("a.csv")});
        QFileDialog *dialog = waitForTopLevel<QFileDialog>();
        QVERIFY(dialog);
        // A folder that does not exist: the save cannot succeed.
        dialog->selectFile(dir.filePath(QStringLiteral("gone/a.csv")));
        static_cast<QDialog *>(dialog)->accept();
        const QString error = errorTextOf(std::move(task));
        // Only the prefix is fixed; the rest of the message names the target and the cause.
        QVERIFY2(error.startsWith(QStringLiteral("Could not save ")), qPrintable(error));
    }

    // A CSV saved to a disk that fills up: the user reads why, and no part of it is left there.
    void shareOnAFullDiskLeavesNoFile()
    {
        QTemporaryDir dir;
        QByteArray csv;
        // About 300 KiB, well past the 64 KiB limit set below.
        for (int i = 0; csv.size() < 300 * 1024; ++i)
            csv += "01/04/2025,Bill " + QByteArray::number(i) + ",100.00\n";
        DesktopShareService service;
        auto task = service.share({csv, QStringLiteral("text/csv"), QStringLiteral("Dues.csv")});
        QFileDialog *dialog = waitForTopLevel<QFileDialog>();
        QVERIFY(dialog);
        const QString target = dir.filePath(QStringLiteral("Dues.csv"));
        dialog->selectFile(target);
        QString error;
        {
            // The limit is scoped to the accept and to the wait for the task's result.
            FileSizeLimit full(64 * 1024);
            static_cast<QDialog *>(dialog)->accept();
            error = errorTextOf(std::move(task));
        }
        // The path in the message uses the platform's native separators.
        QCOMPARE(error, QStringLiteral("Could not save %1: disk full").arg(QDir::toNativeSeparators(target)));
        // Hidden files are listed too, so no partial or temporary file may be left either.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void urlLauncherOpensOnlyOutgoingKinds_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("openable");
        QTest::newRow("web page") << "https://example.com/download" << true;
        // Scheme matching ignores case.
        QTest::newRow("upper-case scheme") << "HTTP://EXAMPLE.COM" << true;
        QTest::newRow("chat link") << "https://wa.me/919000000000?text=Hi%20there%0AThanks" << true;
        QTest::newRow("telephone") << "tel:+919000000001" << true;
        QTest::newRow("e-mail") << "mailto:support@brookqvale.example?subject=Help" << true;
        // A web scheme without a host is refused.
        QTest::newRow("web without host") << "https://" << false;
        // A telephone link needs a number.
        QTest::newRow("empty telephone") << "tel:" << false;
        // Local files, scripts, other schemes and relative paths are all refused, whatever they
        // point to.
        QTest::newRow("local file") << "file:///C:/Windows/System32/calc.exe" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("custom scheme") << "ms-settings:privacy" << false;
        QTest::newRow("relative") << "download/setup.exe" << false;
        QTest::newRow("empty") << "" << false;
    }
    void urlLauncherOpensOnlyOutgoingKinds()
    {
        QFETCH(QString, url);
        QFETCH(bool, openable);
        QCOMPARE(DesktopUrlLauncher().canOpen(QUrl(url)), openable);
    }
};

// QTEST_MAIN builds the application object the widget dialogs need and runs every private slot.
QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
