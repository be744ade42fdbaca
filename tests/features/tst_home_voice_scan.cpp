/*
 * Tests the voice search sheet and the barcode scanner page by driving them through fake
 * recognisers and fake scanners, and checks that the home screen sends their words or codes into
 * the smart search overlay. It also runs the real ZXing-based camera scanner on a barcode picture
 * built here, and the real PocketSphinx recogniser on speech made by espeak-ng. Helpers at file
 * scope turn short event strings into fake recogniser calls, read PCM samples out of a WAVE file,
 * list stray native windows, and build solid-colour video frames. Each slot builds its own fakes,
 * server and widgets, so tests share no state. The speech tests skip when their tools are missing.
 */
#include "core/platform/camera_barcode_scanner.h"
#include "core/platform/pocketsphinx_recognizer.h"
#include "core/platform/preference_store.h"
#include "fake_platform.h"
#include "fake_pos_server.h"
#include "sync_wait.h"
#include "features/home/barcode_scanner_screen.h"
#include "features/home/feature_search.h"
#include "features/home/home_screen.h"
#include "features/home/voice_search_sheet.h"
#include "features/home_test_support.h"
#include "shared/widgets/bottom_sheet.h"

#include <QApplication>
#include <QAudioFormat>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVideoFrame>
#include <QVBoxLayout>
#include <QVideoSink>
#include <QWindow>
#include <QtTest>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

// Voice search and barcode scan: the sheet and the scanner page driven through their fakes, and
// the real decoders fed with pictures and speech made here.
namespace {

// Plays one recogniser event on the sheet: "partial:<words>", "final:<words>", "status:<text>",
// "error:<message>", or a tap on "mic" or "retry".
void play(VoiceSearchSheet &sheet, FakeSpeechRecognizer &speech, const QString &event)
{
    // Takes the text after the first colon and before any second one, so "final:" gives an empty
    // string, and "mic" or "retry" gives an empty arg that is never used.
    const QString arg = event.section(u':', 1);
    // An event that matches none of these forms does nothing.
    if (event.startsWith(QLatin1String("partial:")))
        speech.sendResult(arg, false);
    else if (event.startsWith(QLatin1String("final:")))
        speech.sendResult(arg, true);
    else if (event.startsWith(QLatin1String("status:")))
        speech.sendStatus(arg);
    else if (event.startsWith(QLatin1String("error:")))
        speech.sendError(arg);
    else if (event == QLatin1String("mic"))
        QTest::mouseClick(sheet.micButton(), Qt::LeftButton);
    else if (event == QLatin1String("retry"))
        sheet.retryButton()->click();
}

// 16-bit mono PCM of a RIFF WAVE file, with its sample rate.
bool readWave(const QString &path, QByteArray &pcm, int &rate)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray all = f.readAll();
    // A RIFF file has "RIFF", then a 4-byte size, then "WAVE" at bytes 8 to 11, so its chunks
    // start at offset 12.
    if (!all.startsWith("RIFF") || all.mid(8, 4) != "WAVE")
        return false;
    qsizetype at = 12;
    // Each chunk has an 8-byte header: a 4-byte id and a 4-byte little-endian body size. The loop
    // bound makes sure that header can be read.
    while (at + 8 <= all.size()) {
        const QByteArray id = all.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(all.constData() + at + 4);
        // In the fmt body the sample rate follows the 2-byte format tag and the 2-byte channel
        // count, which puts it 12 bytes from the chunk start. If data comes before fmt, rate keeps
        // whatever value the caller passed in.
        if (id == "fmt ")
            rate = int(qFromLittleEndian<quint32>(all.constData() + at + 12));
        if (id == "data") {
            // mid stops at the end of the file, so a size that claims more bytes than exist gives
            // a shorter pcm.
            pcm = all.mid(at + 8, qsizetype(size));
            return true;
        }
        // Chunk bodies are padded to an even length. A 17-byte fmt chunk moves the cursor by 8 +
        // 17 + 1 = 26 bytes.
        at += 8 + qsizetype(size) + (size & 1);
    }
    // Reached when the bytes run out before any data chunk is found.
    return false;
}

// The widgets of the page drawn as native windows of their own (none are wanted: a native child
// window covers every widget laid over it), and the child windows of its window.
QStringList nativeWindowsOver(QWidget *page)
{
    QStringList out;
    // findChildren searches the whole tree. The page is added in front so that it is checked as
    // well.
    QList<QWidget *> widgets = page->findChildren<QWidget *>();
    widgets.prepend(page);
    for (QWidget *w : widgets) {
        // Real windows are skipped because a top-level page has a native handle anyway. A nonzero
        // internalWinId catches widgets that were given a handle without the attribute being set.
        if (!w->isWindow() && (w->testAttribute(Qt::WA_NativeWindow) || w->internalWinId()))
            out << QStringLiteral("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
    }
    // Searches every window in the application, not only the page's, so any parented QWindow
    // counts against the page.
    for (QWindow *window : QGuiApplication::allWindows()) {
        if (window->parent())
            out << QStringLiteral("child window %1").arg(QString::fromLatin1(window->metaObject()->className()));
    }
    return out;
}

// One camera picture filled with a single colour.
QVideoFrame plainFrame(const QSize &size, QRgb colour)
{
    // BGRA8888 uses 4 bytes per pixel, so each row holds size.width() quint32 values.
    QVideoFrame frame(QVideoFrameFormat(size, QVideoFrameFormat::Format_BGRA8888));
    // A frame that cannot be mapped gives back an empty, invalid frame.
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    for (int y = 0; y < size.height(); ++y) {
        // Rows are addressed through bytesPerLine because a row in memory can be longer than width
        // * 4 bytes.
        auto *line = reinterpret_cast<quint32 *>(frame.bits(0) + y * frame.bytesPerLine(0));
        // A QRgb value is 0xAARRGGBB, which is stored as B, G, R, A bytes on a little-endian
        // machine. That matches BGRA8888, and qRgb sets alpha to 255.
        std::fill(line, line + size.width(), quint32(colour));
    }
    // Unmapped before returning so that the receiver can map the frame again to read it.
    frame.unmap();
    return frame;
}

} // namespace

// Each private slot is one test. A slot ending in _data adds the rows that the slot of the same
// name fetches.
class TestHomeVoiceScan : public QObject
{
    Q_OBJECT

private slots:
    void voiceStartsListening()
    {
        auto speech = std::make_shared<FakeSpeechRecognizer>();
        // Keeps initialize from finishing, so the status shown before it finishes can be read.
        speech->holdInitialize = true;
        VoiceSearchSheet sheet(speech, {});
        QCOMPARE(sheet.status(), QStringLiteral("Initializing..."));
        // The sheet passes the vocabulary to the recogniser while it is built, before initialize
        // has finished.
        QVERIFY(speech->vocabulary.contains(QStringLiteral("cash to bank")));
        speech->finishInitialize();
        // QTRY_ keeps processing events while it waits, because listening begins only after
        // initialize reports back.
        QTRY_COMPARE(sheet.status(), QStringLiteral("Listening..."));
        QVERIFY(sheet.isListening());
        QCOMPARE(speech->listens.size(), 1);
        const SpeechListenOptions o = speech->listens.first();
        QCOMPARE(o.localeId, QStringLiteral("en_IN"));
        QVERIFY(o.partialResults);
        // The listen options are checked exactly: 3 s of pause and 10 s at most, with partial
        // results on and every other flag off.
        QCOMPARE(o.pauseForMs, 3000);
        QCOMPARE(o.listenForMs, 10000);
        QVERIFY(!o.onDevice && !o.autoPunctuation && !o.cancelOnError);
    }

    void voiceUnavailable()
    {
        auto speech = std::make_shared<FakeSpeechRecognizer>();
        // The recogniser reports that it cannot be used, and neither tap below may start a listen.
        speech->available = false;
        VoiceSearchSheet sheet(speech, {});
        QTRY_COMPARE(sheet.status(), QStringLiteral("Microphone not available"));
        QTest::mouseClick(sheet.micButton(), Qt::LeftButton);
        sheet.retryButton()->click();
        QVERIFY(speech->listens.isEmpty());
        QVERIFY(!sheet.isListening());
    }

    void voiceSession_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("words");
        QTest::addColumn<bool>("listening");
        QTest::addColumn<bool>("retryShown");
        // Each row gives the events to play, then the expected status, words, listening state and
        // whether retry is shown.
        QTest::newRow("partial words show at once") << QStringList{"partial:cash"} << "Listening..."
                                                    << "cash" << true << false;
        QTest::newRow("final words") << QStringList{"partial:cash", "final:Cash Deposit"} << "Got it!"
                                     << "Cash Deposit" << false << false;
        // A final result with no words, followed by "done", offers retry but leaves the status
        // text alone.
        QTest::newRow("final without words, then done") << QStringList{"final:", "status:done"} << "Listening..."
                                                        << "" << false << true;
        // Only "done" changes anything, so "notListening" keeps the session listening.
        QTest::newRow("other statuses ignored") << QStringList{"status:notListening"} << "Listening..."
                                                << "" << true << false;
        QTest::newRow("error") << QStringList{"partial:sa", "error:error_network"} << "Error: error_network"
                               << "sa" << false << false;
        // A retry after an error starts a fresh listen, which clears both the error and the words.
        QTest::newRow("error, then retry") << QStringList{"error:error_busy", "retry"} << "Listening..."
                                           << "" << true << false;
        // Tapping the mic while listening stops the session and keeps the words heard so far.
        QTest::newRow("stopped by the mic") << QStringList{"partial:sale", "mic"} << "Stopped"
                                            << "sale" << false << false;
        // Tapping the mic after a final result starts a new session and empties the words.
        QTest::newRow("a new session clears the words") << QStringList{"final:new sale", "mic"} << "Listening..."
                                                        << "" << true << false;
    }
    void voiceSession()
    {
        QFETCH(QStringList, events);
        QFETCH(QString, status);
        QFETCH(QString, words);
        QFETCH(bool, listening);
        QFETCH(bool, retryShown);
        auto speech = std::make_shared<FakeSpeechRecognizer>();
        VoiceSearchSheet sheet(speech, {});
        // Shown, so that isVisible on the buttons reflects the sheet's own choice. On a hidden
        // sheet it would always be false.
        sheet.show();
        // The sheet begins listening by itself, with no tap.
        QTRY_VERIFY(sheet.isListening());
        for (const QString &e : events)
            play(sheet, *speech, e);
        QTRY_COMPARE(sheet.status(), status);
        QCOMPARE(sheet.words(), words);
        QCOMPARE(sheet.isListening(), listening);
        QCOMPARE(sheet.retryButton()->isVisible(), retryShown);
        // The search button appears exactly when there are words to search for.
        QCOMPARE(sheet.searchButton()->isVisible(), !words.isEmpty());
    }

    void voiceSearchOpensFeatureSearch()
    {
        FakePosServer server;
        // The fake server answers the dashboard request with an empty object.
        server.onJson("GET", QStringLiteral("/api/pos/dashboard"), Json::object());
        FakePlatform platform;
        MemoryPreferenceStore store;
        RecordingHomeCallbacks rec;
        HomeScreen home(PosApi(server.baseUrl()), homeTestSession(), rec.callbacks(), platform.platform(), nullptr,
                        &store);
        home.resize(1000, 800);
        home.show();
        home.openVoiceSearch();
        // Opening the sheet starts one listen on the platform's fake recogniser.
        QTRY_COMPARE(platform.speech->listens.size(), 1);
        platform.speech->sendResult(QStringLiteral("Customer Due"), false);
        auto *sheet = home.findChild<VoiceSearchSheet *>();
        sheet->searchButton()->click(); // usable before the final result
        SmartSearchOverlay *overlay = SmartSearchOverlay::current(&home);
        QVERIFY(overlay);
        QCOMPARE(overlay->field()->text(), QStringLiteral("Customer Due")); // as recognised
        QCOMPARE(overlay->shownTitles(), QStringList{"Customer Due"});
        // The footer shows the query in lower case, with the count of titles that matched.
        QCOMPARE(overlay->footer(), QStringLiteral("1 result for \"customer due\""));
        QTRY_VERIFY(!home.findChild<VoiceSearchSheet *>()); // the sheet closed first, stopping the recogniser
        // At least one stop is required, not exactly one.
        QVERIFY(platform.speech->stopCalls >= 1);
    }

    // ---- scanner page ----

    void scannerPassesFirstCodeOnce()
    {
        // The factory hands each scanner it makes a shared log, so counts survive after a scanner
        // is destroyed.
        FakeBarcodeScanner::Factory scanners;
        QStringList results;
        {
            // An inner scope, so the page is destroyed before the release count is checked below.
            BarcodeScannerScreen page(scanners.make(), [&](const QString &code) { results << code; });
            page.resize(500, 800);
            page.show();
            QCOMPARE(scanners.log->starts, 1); // started by showing its preview
            FakeBarcodeScanner *scanner = scanners.current();
            QVERIFY(scanner->preview);
            // An empty detection, a missing value and an empty value are all ignored, and none of
            // them ends the scan.
            scanner->detect({});
            scanner->detect({DetectedCode{std::nullopt, QStringLiteral("QRCode")}});
            scanner->detect({DetectedCode{QString(), QStringLiteral("QRCode")}});
            QVERIFY(results.isEmpty());
            // Only the first code of a detection is passed on. Once a code is handled, later
            // detections are dropped and the scanner is stopped once.
            scanner->detect({DetectedCode{QStringLiteral(" 8901234567890"), QStringLiteral("EAN-13")},
                             DetectedCode{QStringLiteral("second"), QStringLiteral("QRCode")}});
            scanner->detect({DetectedCode{QStringLiteral("later"), QStringLiteral("QRCode")}});
            QCOMPARE(results, QStringList{" 8901234567890"}); // as detected, not trimmed
            QCOMPARE(scanners.log->stops, 1);

            // The torch icon follows the taps even without a torch.
            page.torchButton()->click();
            QVERIFY(page.torchOn());
            page.torchButton()->click();
            QVERIFY(!page.torchOn());
            // Each tap reaches the scanner, so the log counts two toggles.
            QCOMPARE(scanners.log->torchToggles, 2);
        }
        // Destroying the page released its scanner exactly once.
        QCOMPARE(scanners.log->released, 1);
    }

    // The manual entry searches by its "Search" action or by Enter in its field, alike.
    void scannerManualEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("results");
        QTest::newRow("trimmed") << "  8901234567890 "
                                 << "Search" << QStringList{"8901234567890"};
        QTest::newRow("Enter, trimmed") << "  8901234567890 "
                                        << "Enter" << QStringList{"8901234567890"};
        QTest::newRow("blank") << "   "
                               << "Search" << QStringList{};
        QTest::newRow("Enter, blank") << "   "
                                      << "Enter" << QStringList{};
        QTest::newRow("cancel") << "123"
                                << "Cancel" << QStringList{};
    }
    void scannerManualEntry()
    {
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(QStringList, results);
        FakeBarcodeScanner::Factory scanners;
        QStringList got;
        // The page is created on the stack, so leaving the slot destroys it.
        BarcodeScannerScreen page(scanners.make(), [&](const QString &code) { got << code; });
        page.resize(500, 800);
        page.show();
        page.manualButton()->click();
        QLineEdit *field = page.manualField();
        QVERIFY(field);
        QTest::keyClicks(field, typed);
        QVERIFY(page.manualEntry()->isOpen());
        // "Enter" presses Return in the field. Any other value clicks every push button in the
        // entry whose text matches.
        if (button == u"Enter") {
            QTest::keyClick(field, Qt::Key_Return);
        } else {
            const QList<QPushButton *> buttons = page.manualEntry()->findChildren<QPushButton *>();
            for (QPushButton *b : buttons) {
                if (b->text() == button)
                    b->click();
            }
        }
        // Checked right after the action, so the code, trimmed and only when it is not blank,
        // reaches the callback synchronously. Cancel sends nothing.
        QCOMPARE(got, results);
        // The entry closes after every action, but not synchronously, and manualEntry() then
        // returns null.
        QTRY_VERIFY(!page.manualEntry());
        QVERIFY(!page.isHandled()); // a manual entry does not end the scanning
    }

    // Without a camera the page shows its close button, title, hint, "Enter manually" and the
    // message, none of them under a native window, and no picture; the manual entry is seen over
    // it and its code reaches the search.
    void scannerWithoutACamera_data()
    {
        QTest::addColumn<bool>("scannerMade");
        QTest::newRow("no scanner on this computer") << false;
        QTest::newRow("the scanner finds no camera") << true;
    }
    void scannerWithoutACamera()
    {
        QFETCH(bool, scannerMade);
        FakePosServer server;
        server.onJson("GET", QStringLiteral("/api/pos/dashboard"), Json::object());
        FakePlatform fakes;
        Platform platform = fakes.platform();
        auto log = std::make_shared<FakeBarcodeScanner::Log>();
        // An empty factory means no scanner can be made on this computer.
        platform.barcodeScanners = {};
        if (scannerMade) {
            // Every scanner made shares the log, and each one reports the camera error as it
            // starts.
            platform.barcodeScanners = [log]() -> std::unique_ptr<BarcodeScanner> {
                auto scanner = std::make_unique<FakeBarcodeScanner>(log);
                scanner->error = QStringLiteral("No camera found"); // as the camera reports at start
                return scanner;
            };
        }
        MemoryPreferenceStore store;
        // The home screen sits in a plain window through a margin-free layout, so the page is a
        // child widget and not a window of its own.
        QWidget window;
        auto *col = new QVBoxLayout(&window);
        col->setContentsMargins(0, 0, 0, 0);
        auto *home = new HomeScreen(PosApi(server.baseUrl()), homeTestSession(), {}, platform, &window, &store);
        col->addWidget(home);
        window.resize(1366, 768);
        window.show();
        // Waits until the window is on screen, so that geometry and any native handles exist
        // before they are checked.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        home->openBarcodeScanner();
        BarcodeScannerScreen *page = nullptr;
        QTRY_VERIFY((page = window.findChild<BarcodeScannerScreen *>()) && page->isVisible());
        // Nothing is started when no scanner could be made.
        QCOMPARE(log->starts, scannerMade ? 1 : 0);

        // The page may have no picture widget at all, or a hidden one.
        QVERIFY(!page->picture() || !page->picture()->isVisible());
        auto *message = page->findChild<QLabel *>(QStringLiteral("cameraError"));
        QVERIFY(message);
        QCOMPARE(message->text(), QStringLiteral("No camera found"));
        QStringList seen;
        // A control counts as seen only if it is visible and has a nonzero size. Its object name
        // is recorded in the order of this list.
        for (QWidget *w : QList<QWidget *>{page->closeButton(), page->torchButton(), page->manualButton(), message}) {
            if (w->isVisible() && w->width() > 0 && w->height() > 0)
                seen << w->objectName();
        }
        QCOMPARE(seen, (QStringList{"Close", "Torch", "Enter manually", "cameraError"}));
        QStringList texts;
        for (QLabel *label : page->findChildren<QLabel *>()) {
            if (label->isVisible())
                texts << label->text();
        }
        QVERIFY(texts.contains(QStringLiteral("Scan Barcode / QR Code")));
        QVERIFY(texts.contains(QStringLiteral("Point camera at barcode or QR code")));
        // What is drawn at each control is that control, not the message under it.
        for (QWidget *w : QList<QWidget *>{page->closeButton(), page->manualButton()})
            QCOMPARE(page->childAt(w->mapTo(page, w->rect().center())), w);
        QCOMPARE(nativeWindowsOver(page), QStringList());

        QTest::mouseClick(page->manualButton(), Qt::LeftButton);
        OverlayDialog *entry = page->manualEntry();
        QVERIFY(entry && entry->isVisible());
        QVERIFY(entry->panel()->isVisible());
        QCOMPARE(nativeWindowsOver(page), QStringList());
        // Opening the manual entry moves keyboard focus into its field.
        QCOMPARE(QApplication::focusWidget(), page->manualField());
        QTest::keyClicks(page->manualField(), QStringLiteral("8901234567890"));
        for (QPushButton *b : entry->findChildren<QPushButton *>()) {
            if (b->text() == QLatin1String("Search"))
                QTest::mouseClick(b, Qt::LeftButton);
        }
        SmartSearchOverlay *search = nullptr;
        // The typed code opens the smart search overlay on the home screen.
        QTRY_VERIFY((search = SmartSearchOverlay::current(home)));
        QCOMPARE(search->field()->text(), QStringLiteral("8901234567890"));
        QTRY_VERIFY(!window.findChild<BarcodeScannerScreen *>());
        // Every scanner that was made has been released. When none was made, both counts are zero.
        QCOMPARE(log->released, log->made);
    }

    // The camera's picture is painted by the page itself, filling it, under its controls.
    void scannerPaintsTheCameraPicture()
    {
        FakeBarcodeScanner::Factory scanners;
        BarcodeScannerScreen page(scanners.make(), {});
        page.resize(600, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        FakeBarcodeScanner *scanner = scanners.current();
        QVERIFY(scanner && scanner->preview);
        QVERIFY(page.picture() && page.picture()->isVisible());
        // The picture widget covers the whole page.
        QCOMPARE(page.picture()->geometry(), page.rect());
        // A wide picture on a tall page: it fills the height and is cut at the sides.
        scanner->preview->setVideoFrame(plainFrame(QSize(64, 48), qRgb(200, 30, 30)));
        // Lets the frame reach the page before it is grabbed.
        QCoreApplication::processEvents();
        const QImage shown = page.grab().toImage();
        // Samples the left edge, near the top and the bottom-right corner. All three must be red
        // for the picture to fill the page.
        for (const QPoint at : {QPoint(4, 400), QPoint(300, 4 + 100), QPoint(596, 790)}) {
            const QColor c = shown.pixelColor(at);
            QVERIFY2(c.red() > 150 && c.green() < 80 && c.blue() < 80,
                     qPrintable(QStringLiteral("%1,%2: %3").arg(at.x()).arg(at.y()).arg(c.name())));
        }
        QCOMPARE(page.childAt(page.closeButton()->mapTo(&page, page.closeButton()->rect().center())),
                 page.closeButton());
        QCOMPARE(nativeWindowsOver(&page), QStringList());

        // A camera that stops leaves its message, not its last picture.
        scanner->fail(QStringLiteral("Camera error"));
        QVERIFY(!page.picture()->isVisible());
        QCOMPARE(page.findChild<QLabel *>(QStringLiteral("cameraError"))->text(), QStringLiteral("Camera error"));
        QVERIFY(page.manualButton()->isVisible());
    }

    void scanOpensFeatureSearch()
    {
        FakePosServer server;
        server.onJson("GET", QStringLiteral("/api/pos/dashboard"), Json::object());
        FakePlatform platform;
        MemoryPreferenceStore store;
        HomeScreen home(PosApi(server.baseUrl()), homeTestSession(), {}, platform.platform(), nullptr, &store);
        home.resize(1000, 800);
        home.show();
        // The scanner icon inside the search box opens only the scanner.
        QTRY_VERIFY(home.findChild<QToolButton *>(QStringLiteral("Scan barcode")));
        QToolButton *scan = home.findChild<QToolButton *>(QStringLiteral("Scan barcode"));
        QTest::mouseClick(scan, Qt::LeftButton);
        // The tap opens no search overlay, only the scanner.
        QVERIFY(!SmartSearchOverlay::current(&home));
        // The scanner is created after the tap, so the test waits for it.
        QTRY_VERIFY(platform.scanners.current());
        platform.scanners.current()->detect({DetectedCode{QStringLiteral("8901234567890"), QStringLiteral("EAN-13")}});
        SmartSearchOverlay *overlay = SmartSearchOverlay::current(&home);
        QVERIFY(overlay);
        QCOMPARE(overlay->field()->text(), QStringLiteral("8901234567890"));
        // The overlay shows its empty view for this code.
        QVERIFY(overlay->showsEmptyView());
        // Handling the code closes the scanner page, which releases its scanner once.
        QTRY_COMPARE(platform.scanners.log->released, 1);
    }

    // ---- the real decoders ----

    void decodesEan13FromAFrame()
    {
        ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::EAN13);
        // A 20-module quiet zone around the code, which the decoder needs in order to find it.
        writer.setMargin(20);
        const ZXing::BitMatrix bits = writer.encode(std::string("5901234123457"), 380, 140);
        // One byte per pixel, either black or white, in rows of pixels.width() bytes.
        const auto pixels = ZXing::ToMatrix<uint8_t>(bits);
        QImage picture(pixels.width(), pixels.height(), QImage::Format_ARGB32);
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                const uint8_t v = pixels.data()[y * pixels.width() + x];
                picture.setPixel(x, y, qRgb(v, v, v));
            }
        }
        // Through the scanner's frame input, as a camera picture arrives.
        QVideoFrame frame(QVideoFrameFormat(picture.size(), QVideoFrameFormat::Format_BGRA8888));
        QVERIFY(frame.map(QVideoFrame::WriteOnly));
        for (int y = 0; y < picture.height(); ++y)
            memcpy(frame.bits(0) + y * frame.bytesPerLine(0), picture.constScanLine(y), size_t(picture.width()) * 4);
        frame.unmap();

        CameraBarcodeScanner scanner;
        QList<DetectedCode> found;
        scanner.setDetectCallback([&](const QList<DetectedCode> &codes) { found = codes; });
        // The result is checked right after this call, so decoding and the callback run before
        // processFrame returns.
        scanner.processFrame(frame);
        QCOMPARE(found.size(), 1);
        // rawValue is optional. An absent value becomes an empty string and fails the comparison.
        QCOMPARE(found.first().rawValue.value_or(QString()), QStringLiteral("5901234123457"));
        QCOMPARE(found.first().format, QStringLiteral("EAN-13"));

        // A picture without a code reports nothing.
        found.clear();
        QImage blank(200, 100, QImage::Format_ARGB32);
        blank.fill(Qt::white);
        // Whether or not the callback runs with an empty list, found must stay empty.
        scanner.processImage(blank);
        QVERIFY(found.isEmpty());
    }

    void recognisesSpokenCataloguePhrase_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::newRow("stock summary") << "stock summary";
        QTest::newRow("customer due") << "customer due";
        QTest::newRow("cash deposit") << "cash deposit";
    }
    void recognisesSpokenCataloguePhrase()
    {
        QFETCH(QString, phrase);
        if (!PocketSphinxRecognizer::engineInstalled())
            QSKIP("PocketSphinx and its US-English model are not installed");
        const QString espeak = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
        if (espeak.isEmpty())
            QSKIP("espeak-ng is not installed");
        QTemporaryDir dir;
        const QString wav = dir.filePath(QStringLiteral("speech.wav"));
        // espeak-ng uses the en-us voice at 150 words a minute and writes a WAVE file. An exit
        // code other than 0 fails the test.
        QCOMPARE(QProcess::execute(espeak,
                                   {QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-s"),
                                    QStringLiteral("150"), QStringLiteral("-w"), wav, phrase}),
                 0);
        QByteArray pcm;
        int rate = 0;
        // The rate comes from the fmt chunk. A file without one would leave rate at 0.
        QVERIFY(readWave(wav, pcm, rate));

        // With External input, the recogniser hears only what feedAudio gives it.
        PocketSphinxRecognizer recognizer(PocketSphinxRecognizer::AudioInput::External);
        // Uses the feature search vocabulary, so each catalogue phrase is in the grammar.
        recognizer.setVocabulary(FeatureSearch::vocabulary());
        QStringList statuses;
        QString error;
        // syncWait blocks until initialize reports back. Its callbacks collect errors and status
        // changes.
        QVERIFY(syncWait(
            recognizer.initialize([&](const QString &m) { error = m; }, [&](const QString &s) { statuses << s; })));
        QList<SpeechResult> results;
        recognizer.listen([&](const SpeechResult &r) { results << r; });
        QVERIFY(recognizer.isListening());

        QAudioFormat format;
        format.setSampleRate(rate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        // In chunks as a microphone delivers them, then silence until the pause ends the session.
        const qsizetype chunk = rate / 10 * 2;
        for (qsizetype at = 0; at < pcm.size(); at += chunk)
            recognizer.feedAudio(pcm.mid(at, chunk), format);
        const QByteArray silence(chunk, '\0');
        // Up to 60 chunks of silence, about 6 s, stopping as soon as the pause ends the session.
        for (int i = 0; i < 60 && recognizer.isListening(); ++i)
            recognizer.feedAudio(silence, format);

        QVERIFY(!recognizer.isListening());
        QVERIFY(error.isEmpty());
        QVERIFY(!results.isEmpty());
        QVERIFY(results.last().finalResult);
        QCOMPARE(results.last().recognizedWords, phrase);
        // The statuses must arrive exactly in this order, with nothing else between them.
        QCOMPARE(statuses, (QStringList{"listening", "notListening", "done"}));
    }

    // Each change of the phrases builds a new grammar; the decoder keeps only the one in use, so
    // memory does not grow with every change, and recognition still starts on the last one.
    void grammarChangesKeepOneSearch()
    {
        if (!PocketSphinxRecognizer::engineInstalled())
            QSKIP("PocketSphinx and its US-English model are not installed");
        PocketSphinxRecognizer recognizer(PocketSphinxRecognizer::AudioInput::External);
        recognizer.setVocabulary({QStringLiteral("stock summary")});
        QVERIFY(syncWait(recognizer.initialize([](const QString &) {}, [](const QString &) {})));
        // The number of named searches after the first grammar is the baseline.
        const int searches = recognizer.namedSearchCount();
        QVERIFY(searches >= 1);
        // Four more vocabulary changes, each with two phrases, and each change builds a new
        // grammar.
        for (const char *phrase : {"customer due", "cash deposit", "day book", "stock summary"})
            recognizer.setVocabulary({QString::fromLatin1(phrase), QStringLiteral("sale report")});
        // The count is unchanged, so each change replaced the previous search instead of adding
        // one.
        QCOMPARE(recognizer.namedSearchCount(), searches);
        recognizer.listen([](const SpeechResult &) {});
        QVERIFY(recognizer.isListening());
        // Stops the session and waits for it to end. The result is not checked.
        syncWait(recognizer.stop());
    }
};

QTEST_MAIN(TestHomeVoiceScan)
#include "tst_home_voice_scan.moc"
