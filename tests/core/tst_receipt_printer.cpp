#include "core/printing/receipt_printer.h"
#include "core/printing/saved_printer_print.h"
#include "core/printing/thermal_network_io.h"
#include "core/platform/rfcomm_bluetooth_printer_link.h"
#include "core/platform/signal_waker.h"
#include "fake_bluetooth_printer_link.h"
#include "fake_platform.h"
#include "fake_printer.h"
#include "pdf_text.h"
#include "receipt_fixtures.h"
#include "sync_wait.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QtTest>

namespace {

// Sockets this process holds open (Linux), to show that a failed print leaves none behind.
int openSockets()
{
    // Reads the process's descriptor table, so it only works where /proc exists.
    int count = 0;
    // QDir::System is passed along with Files so that descriptor links whose targets are not real
    // files are listed too.
    const QFileInfoList fds = QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System);
    for (const QFileInfo &fd : fds) {
        // A descriptor counts if either way of reading its link target names a socket.
        if (fd.symLinkTarget().contains(QStringLiteral("socket:"))
            || QFile::symLinkTarget(fd.filePath()).contains(QStringLiteral("socket:")))
            ++count;
    }
    return count;
}

} // namespace

// Holds the three fakes as shared pointers, so a test can set a fake's outcome and still read what
// it recorded after a ReceiptPrinter or the dispatcher has used it.
class TestReceiptPrinter : public QObject
{
    Q_OBJECT

    std::shared_ptr<FakeBluetoothPrinterLink> m_bt;
    std::shared_ptr<FakePdfPrintService> m_print;
    std::shared_ptr<FakeShareService> m_share;

    // Builds a new ReceiptPrinter over the current fakes on each call, so it always sees whatever
    // outcomes the test has set just before.
    ReceiptPrinter printer() const { return ReceiptPrinter(m_bt, m_print, m_share); }

private slots:
    // networkPrintFailuresReachTheCaller changes the process-wide thermal limits; resetting them
    // to their defaults here keeps later tests from running under 500/1000 ms.
    void cleanup() { setThermalNetworkLimits({}); }

    // Runs before every test, so counters such as writes, connectRequests and jobs start empty.
    void init()
    {
        m_bt = std::make_shared<FakeBluetoothPrinterLink>();
        m_print = std::make_shared<FakePdfPrintService>();
        m_share = std::make_shared<FakeShareService>();
    }

    // The printer transports wait on their sockets through a SignalWaker in a loop. Signals that
    // come before the coroutine runs again fold into one wake-up: a second resume from a stale
    // call would run the loop on past a wait nobody ended (and, at the end, resume a finished
    // coroutine). A wait with no signal ends at its time.
    void signalWakerResumesOnceASignalBurst()
    {
        QObject sender;
        SignalWaker waker;
        // Any objectNameChanged emission from sender ends the waker's current wait.
        waker.watch(&sender, &QObject::objectNameChanged);
        int resumes = 0;
        bool done = false;
        // The coroutine captures the locals by reference, so task must stay alive in this scope
        // until done is set.
        auto waits = [&]() -> QCoro::Task<> {
            co_await waker.next(600000);
            ++resumes;
            co_await waker.next(600000);
            ++resumes;
            co_await waker.next(1); // nothing rings: the clock ends it
            done = true;
        };
        // The task is started before any signal fires, so it is already parked in its first wait.
        QCoro::Task<> task = waits();
        // Three emissions come one after another, with no event processing between them.
        sender.setObjectName(QStringLiteral("a"));
        sender.setObjectName(QStringLiteral("b"));
        sender.setObjectName(QStringLiteral("c"));
        // QTRY_COMPARE runs the event loop until the first wait ends.
        QTRY_COMPARE(resumes, 1);
        // Extra turns of the loop give any second, stale resume from the burst time to run;
        // resumes still being 1 afterwards shows that none came.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(resumes, 1);
        // A fresh signal after the coroutine is waiting again ends the second wait.
        sender.setObjectName(QStringLiteral("d"));
        QTRY_COMPARE(resumes, 2);
        // The third wait has a 1 ms limit and no signal, so only its timeout can set done.
        QTRY_VERIFY(done);
    }

    void networkPrinterReceivesTheBuiltBytes()
    {
        FakePrinter device;
        // Prints the sample bill to the local fake printer on a 58 mm roll.
        syncWait(printer().printNetworkReceipt(sampleBill(), PrinterConfig{PaperSize::mm58},
                                               QStringLiteral("127.0.0.1"), device.port()));
        // The expected stream is built on its own from the same bill and config and run through
        // the same wire conversion.
        const QByteArray expected =
            thermalWireBytes(ReceiptBuilder(PrinterConfig{PaperSize::mm58}, sampleBill()).build());
        // Waits for one connection to close, so the printer has everything that was sent before
        // received() is read.
        QVERIFY(device.waitForClosed(1));
        QCOMPARE(device.received(), expected);
        // The whole receipt goes over a single connection.
        QCOMPARE(device.connections(), 1);
        // Checks the fixed opening and closing bytes of the stream, so a builder that dropped them
        // fails even though received and expected would still match.
        QVERIFY(expected.startsWith(QByteArray("\x1B@\x1DL\x00\x00", 6))
                && expected.endsWith(QByteArray("\x1DV\x42\x00", 4)));
        // No line the printer receives runs over the 32 characters of its roll: it would break it
        // wherever the roll ends, in a figure or the bill's time.
        ThermalBytes received;
        // Each char goes through uchar first, so bytes 0x80–0xFF become 128–255 rather than
        // negative ints before thermalLines splits them.
        for (const char c : device.received())
            received << int(uchar(c));
        const QStringList lines = thermalLines(received);
        // The bill's time line is padded on the left to the full 32 columns.
        QVERIFY(lines.contains(QStringLiteral("05-Mar-2025 02:07 PM").rightJustified(32)));
        for (const QString &l : lines)
            QVERIFY2(l.size() <= 32, qPrintable(l + QStringLiteral("\n---\n") + lines.join(u'\n')));
    }

    void closedPortRaisesTheSocketError()
    {
        // closedPort gives a port with nothing listening on it.
        const quint16 port = closedPort(); // its own socket stays bound: counted in "before"
        const int before = openSockets();
        // Sends two bytes to the closed port; the text comes from the system, so only the word
        // "refused" is checked.
        const QString error = errorTextOf(sendThermalBytes({0x1B, 0x40}, QStringLiteral("127.0.0.1"), port));
        QVERIFY2(error.contains(QStringLiteral("refused"), Qt::CaseInsensitive), qPrintable(error));
        // An equal count shows the failed connect closed its own socket.
        QCOMPARE(openSockets(), before);
    }

    // One rule on both socket paths: printed only when every byte and our close reached the
    // printer; a hang-up or reset before that (however small the job, and a reset that comes after
    // our close too) and a printer that stops taking bytes are failures with their own reason,
    // each within its limit. A printer whose system took every byte is printed though it keeps its
    // side open, and a slow one that keeps taking bytes is waited for past the close limit. Status
    // bytes from the printer hold nothing open. No failure leaves a socket of ours open.
    void networkPrintOutcome_data()
    {
        QTest::addColumn<bool>("qtSocket");
        QTest::addColumn<QString>("printer");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("closeMs");
        QTest::addColumn<QString>("error");
        // Error text for a hang-up or reset; the tests compare it exactly.
        const QString closed = QStringLiteral("The printer closed the connection.");
        // Error text for a stalled printer; the 0.5 s in it matches the 500 ms stall limit passed
        // to each send.
        const QString stalled = QStringLiteral("The printer stopped taking the receipt: nothing moved for 0.5 s.");
        // Three job sizes: 2 KiB, 200 KiB and 8 MiB.
        const int small = 2048;
        const int medium = 200 * 1024;
        const int big = 8 * 1024 * 1024;
        // Each case runs once on the system socket path and once on the Qt socket path.
        for (const bool qt : {false, true}) {
            // row names the row after the path and fills the qtSocket column; the caller then adds
            // printer, size, closeMs and error in column order.
            const auto row = [qt](const char *name) -> QTestData & {
                return QTest::addRow("%s: %s", qt ? "Qt socket" : "system socket", name) << qt;
            };
            // An empty error means the send must succeed.
            row("takes all, 2 KB") << "takes all" << small << 1000 << QString();
            row("takes all, 8 MB") << "takes all" << big << 1000 << QString();
            row("resets after 1000 bytes, 2 KB") << "resets" << small << 1000 << closed;
            row("resets after 1000 bytes, 200 KB") << "resets" << medium << 1000 << closed;
            row("resets after 1000 bytes, 8 MB") << "resets" << big << 1000 << closed;
            row("hangs up after 1000 bytes, 8 MB") << "hangs up" << big << 1000 << closed;
            // Its system took every byte and our close: printed, though it never closed.
            row("keeps its side open, 2 KB") << "keeps open" << small << 1000 << QString();
            row("keeps talking, 2 KB") << "keeps talking" << small << 1000 << QString();
            row("keeps talking, never reads, 8 MB") << "keeps talking, never reads" << big << 1000 << stalled;
            row("never reads, 2 KB") << "never reads" << small << 1000 << stalled;
            row("never reads, 8 MB") << "never reads" << big << 1000 << stalled;
            // 128 bytes every 10 ms: about 2 s for the job, far past the close limit.
            row("reads slowly, 24 KB") << "reads slowly" << 24 * 1024 << 200 << QString();
        }
    }
    void networkPrintOutcome()
    {
        // closeMs is the second of the two limits passed to the send; it is 1000 for every row but
        // the slow reader.
        QFETCH(bool, qtSocket);
        QFETCH(QString, printer);
        QFETCH(int, size);
        QFETCH(int, closeMs);
        QFETCH(QString, error);
        FakePrinter device;
        // Maps each printer name to FakePrinter behaviour; "keeps talking, never reads" matches
        // both the startsWith and the endsWith test, so that printer keeps talking and never
        // reads.
        if (printer == u"resets")
            device.resetAfter(1000);
        if (printer == u"hangs up")
            device.hangUpAfter(1000);
        if (printer == u"keeps open")
            device.keepOpen();
        if (printer.startsWith(u"keeps talking"))
            device.keepTalking(50);
        if (printer.endsWith(u"never reads"))
            device.neverRead();
        if (printer == u"reads slowly")
            device.readSlowly(128, 10);
        // A job of size bytes of 'x', with the first byte set to 0x1B so it does not consist of
        // 'x' alone.
        ThermalBytes job(size, int('x'));
        job.first() = 0x1B;
        const int before = openSockets();
        const ThermalSocketPath path = qtSocket ? ThermalSocketPath::qtSocket : ThermalSocketPath::system;
        // Limits are {500, closeMs}: 500 ms with nothing moving counts as a stall, matching the
        // 0.5 s in the stalled text.
        QCOMPARE(errorTextOf(sendThermalBytes(job, QStringLiteral("127.0.0.1"), device.port(), path, {500, closeMs})),
                 error);
        if (printer == u"reads slowly")
            QVERIFY(device.waitForClosed(1)); // it reads on after the print, up to our close
        // On success, the printer got every byte of the job in wire form.
        if (error.isEmpty())
            QCOMPARE(device.received(), thermalWireBytes(job));
        // Only a printer that keeps its side open still holds its own end.
        const bool printerHolds = printer.startsWith(u"keeps") || printer.endsWith(u"never reads");
        // The FakePrinter lives in this process, so its own open end adds one socket; with no
        // extra socket, none of ours is left open, on success or failure.
        QCOMPARE(openSockets(), before + (printerHolds ? 1 : 0));
    }

    // The dispatcher above the socket never turns a failed network print into a print: the
    // caller gets the socket's error, text unchanged.
    void networkPrintFailuresReachTheCaller_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error");
        // The refused text comes from the system, so its row leaves error empty and the test only
        // looks for the word "refused".
        QTest::newRow("refused") << "refused" << QString();
        QTest::newRow("resets") << "resets"
                                << "The printer closed the connection.";
        QTest::newRow("never reads") << "never reads"
                                     << "The printer stopped taking the receipt: nothing moved for 0.5 s.";
    }
    void networkPrintFailuresReachTheCaller()
    {
        QFETCH(QString, kind);
        QFETCH(QString, error);
        // Sets the stall and close limits process-wide, since the dispatcher calls below take no
        // limits of their own; cleanup() resets them.
        setThermalNetworkLimits({500, 1000});
        FakePrinter device;
        // The printer resets after 64 bytes, well inside the sample receipt.
        if (kind == u"resets")
            device.resetAfter(64);
        if (kind == u"never reads")
            device.neverRead();
        // Only the refused case sends to a port with nothing listening; the others use the fake
        // printer.
        const quint16 port = kind == u"refused" ? closedPort() : device.port();
        const ReceiptBill bill = sampleBill();
        const ThermalBytes receipt = ReceiptBuilder(PrinterConfig{}, bill).build();
        // The error from the bare socket call is the reference that the two dispatch paths must
        // reproduce word for word.
        const QString direct = errorTextOf(sendThermalBytes(receipt, QStringLiteral("127.0.0.1"), port));
        if (kind == u"refused")
            QVERIFY2(direct.contains(QStringLiteral("refused"), Qt::CaseInsensitive), qPrintable(direct));
        else
            QCOMPARE(direct, error);

        // printNetworkReceipt must hand back the same text as the direct send.
        QCOMPARE(errorTextOf(printer().printNetworkReceipt(bill, PrinterConfig{}, QStringLiteral("127.0.0.1"), port)),
                 direct);
        // A saved network printer goes through the saved-printer dispatcher to the same address
        // and port.
        SavedPrinter saved;
        saved.connection = ThermalConnection::network;
        saved.networkIp = QStringLiteral("127.0.0.1");
        saved.networkPort = port;
        SavedPrinterJob job;
        job.thermal = [&receipt](const SavedPrinter &) { return receipt; };
        // The PDF fallback would report success, so any route to the print dialog would leave the
        // error text empty and fail the comparison.
        job.pdf = []() -> QCoro::Task<bool> { co_return true; };
        QCOMPARE(errorTextOf(printToSavedPrinter(saved, m_bt, job)), direct);
    }

    void portOutOfRangeIsRefused()
    {
        // 70000 is above 65535, so the range check rejects it and gives its own message.
        QCOMPARE(errorTextOf(sendThermalBytes({0x1B, 0x40}, QStringLiteral("127.0.0.1"), 70000)),
                 QStringLiteral("The printer port must be between 1 and 65535."));
    }

    // The real connector without a reachable printer answers with failure, and the print says so.
    void rfcommLinkFailsCleanly()
    {
        // The real RFCOMM connector, with no fake behind it.
        auto link = std::make_shared<RfcommBluetoothPrinterLink>();
        // An address that is not a Bluetooth address makes the connect fail.
        QVERIFY(!syncWait(link->connectTo(QStringLiteral("not an address"))));
        QVERIFY(!link->isConnected());
        QVERIFY(link->connectedAddress().isEmpty());
        // A write without a connection fails as well.
        QVERIFY(!syncWait(link->write(QByteArray("\x1B@"))));
        // Only the Bluetooth link is real; the PDF and share services are still the fakes.
        const ReceiptPrinter real(link, m_print, m_share);
        // The device's display name, X, appears in the connect-failure text.
        QCOMPARE(errorTextOf(
                     real.printThermalBytes({0x1B, 0x40}, {QStringLiteral("X"), QStringLiteral("00:00:00:00:00:00")})),
                 QStringLiteral("Could not connect to the printer X."));
    }

    // A character above 0xFF must not reach the printer as its low byte (U+011B would be ESC).
    void charactersBeyondLatin1PrintAsQuestionMarks()
    {
        ReceiptBill bill = sampleBill();
        // Two characters above 0xFF and one inside Latin-1.
        bill.customerName = QStringLiteral("Vod\u011B \u20B9 Caf\u00E9");
        FakePrinter device;
        syncWait(printer().printNetworkReceipt(bill, PrinterConfig{}, QStringLiteral("127.0.0.1"), device.port()));
        QVERIFY(device.waitForClosed(1));
        // Both characters above 0xFF come out as '?', and é goes out as its single Latin-1 byte
        // 0xE9.
        QVERIFY(device.received().contains("  Vod? ? Caf\xE9\n"));
        ReceiptBill plain = sampleBill();
        plain.customerName = QStringLiteral("Vod? ? Caf\u00E9");
        // A bill that already holds the '?' gives the same bytes, so the replacement is the only
        // change the wire conversion makes.
        QCOMPARE(device.received(), thermalWireBytes(ReceiptBuilder(PrinterConfig{}, plain).build()));
        // Values above 0xFF and negative values both become '?'; 0x1B and 0xFF go out as they are.
        QCOMPARE(thermalWireBytes({0x1B, 0x11B, 0x20B9, -1, 0xFF}),
                 QByteArray("\x1B??"
                            "?\xFF",
                            5));
    }

    void bluetoothConnection_data()
    {
        QTest::addColumn<QString>("liveConnection");
        QTest::addColumn<QStringList>("connects");
        // With no live connection, the printer connects once to the paired printer's address.
        QTest::newRow("none") << QString() << QStringList{kPairedPrinter.address};
        QTest::newRow("same printer") << kPairedPrinter.address << QStringList{};
        // Addresses are compared ignoring letter case, so a lower-case live connection counts as
        // the same printer and no connect happens.
        QTest::newRow("same printer, other letter case") << kPairedPrinter.address.toLower() << QStringList{};
        // A live connection to another printer leads to one connect to the paired printer.
        QTest::newRow("another printer") << QStringLiteral("11:22:33:44:55:66") << QStringList{kPairedPrinter.address};
    }

    void bluetoothConnection()
    {
        QFETCH(QString, liveConnection);
        QFETCH(QStringList, connects);
        // Pretends the link is already connected to this address before the print.
        m_bt->setConnected(liveConnection);
        syncWait(printer().printReceipt(sampleBill(), PrinterConfig{PaperSize::mm80}, kPairedPrinter));
        QCOMPARE(m_bt->connectRequests, connects);
        // Each row must send exactly one write, holding the whole receipt.
        QCOMPARE(m_bt->writes,
                 QList<QByteArray>{thermalWireBytes(ReceiptBuilder(PrinterConfig{}, sampleBill()).build())});
    }

    void bluetoothFailuresRaise_data()
    {
        QTest::addColumn<bool>("connects");
        QTest::addColumn<bool>("writes");
        QTest::addColumn<QString>("failWith");
        QTest::addColumn<QString>("error");
        QTest::newRow("connect refused") << false << true << QString() << "Could not connect to the printer RPP02N.";
        QTest::newRow("write refused") << true << false << QString()
                                       << "The printer did not take the receipt. Check that it is on and has paper.";
        // An error text from the connector reaches the caller as it is, in place of the built-in
        // messages.
        QTest::newRow("connector error") << true << true << QStringLiteral("Bluetooth is off") << "Bluetooth is off";
    }

    void bluetoothFailuresRaise()
    {
        QFETCH(bool, connects);
        QFETCH(bool, writes);
        QFETCH(QString, failWith);
        QFETCH(QString, error);
        // Sets the fake's connect and write results and an optional error text it fails with.
        m_bt->connectResult = connects;
        m_bt->writeResult = writes;
        m_bt->failWith = failWith;
        // Both print entry points give the same error for the same failure.
        QCOMPARE(errorTextOf(printer().printReceipt(sampleBill(), PrinterConfig{}, kPairedPrinter)), error);
        QCOMPARE(errorTextOf(printer().printThermalBytes({0x1B, 0x40}, kPairedPrinter)), error);
        // No write is recorded in any failing row.
        QVERIFY(m_bt->writes.isEmpty());
    }

    void thermalBytesGoOutAsGiven()
    {
        // 0x159 is above 0xFF and goes out as '?'; the other bytes go out unchanged.
        syncWait(printer().printThermalBytes({0x1B, 0x40, 'H', 'i', 0x0A, 0x159}, kPairedPrinter));
        QCOMPARE(m_bt->writes, QList<QByteArray>{QByteArray("\x1B@Hi\n?")});
    }

    void printPdfUsesThePaperAndJobName()
    {
        QVERIFY(syncWait(printer().printPdf(sampleBill(), PaperSize::a4)));
        QCOMPARE(m_print->jobs.size(), 1);
        QCOMPARE(m_print->jobs[0].name, QStringLiteral("Bill-SAMPLE"));
        // A4 is 595 × 842 points.
        QCOMPARE(pdfPageSize(m_print->jobs[0].pdf), QSizeF(595, 842));
        QVERIFY(pdfTextSimplified(m_print->jobs[0].pdf).contains(QStringLiteral("Grand Total ₹ 200.00")));
        // A cancelled dialog is told apart from a print.
        m_print->cancel = true;
        QVERIFY(!syncWait(printer().printPdf(sampleBill(), PaperSize::a4)));
        QCOMPARE(m_print->jobs.size(), 1);
        // A failWith text from the print service becomes the error text unchanged.
        m_print->failWith = QStringLiteral("No printer");
        QCOMPARE(errorTextOf(printer().printPdf(sampleBill(), PaperSize::a4)), QStringLiteral("No printer"));
    }

    void sharePdf()
    {
        // With no paper size given, the shared PDF has a 420 × 595 point page.
        syncWait(printer().sharePdf(sampleBill()));
        syncWait(printer().sharePdf(sampleBill(), PaperSize::mm80));
        QCOMPARE(m_share->shared.size(), 2);
        const auto &a5 = m_share->shared[0];
        QCOMPARE(a5.file.mimeType, QStringLiteral("application/pdf"));
        QCOMPARE(a5.file.fileName, QStringLiteral("Bill-SAMPLE.pdf"));
        QCOMPARE(a5.subject, QStringLiteral("Bill SAMPLE — Sample Store"));
        QCOMPARE(pdfPageSize(a5.file.bytes), QSizeF(420, 595));
        // 80 mm is 80 / 25.4 × 72 ≈ 226.8 points, which gives the 227 width.
        QCOMPARE(pdfPageSize(m_share->shared[1].file.bytes).width(), 227.0);
    }

    void shareImageIsTheFirstA5PageOnWhite()
    {
        syncWait(printer().shareImage(sampleBill()));
        QCOMPARE(m_share->shared.size(), 1);
        const auto &png = m_share->shared[0];
        QCOMPARE(png.file.mimeType, QStringLiteral("image/png"));
        QCOMPARE(png.file.fileName, QStringLiteral("Bill-SAMPLE.png"));
        QCOMPARE(png.subject, QStringLiteral("Bill SAMPLE — Sample Store"));
        // The shared bytes must decode as a PNG image.
        const QImage image = QImage::fromData(png.file.bytes, "PNG");
        // 148 x 210 mm at 150 dpi.
        QVERIFY2(qAbs(image.width() - 874) <= 2 && qAbs(image.height() - 1240) <= 2,
                 qPrintable(QStringLiteral("%1 x %2").arg(image.width()).arg(image.height())));
        // Pixels near two opposite corners are white, and the image has no alpha channel, so the
        // background is solid white.
        QCOMPARE(image.pixelColor(1, 1), QColor(Qt::white));
        QCOMPARE(image.pixelColor(image.width() - 2, image.height() - 2), QColor(Qt::white));
        QVERIFY(!image.hasAlphaChannel());
    }

    // ---- the saved printer ----

    void savedPrinterDevice_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same address") << "AA:BB:CC:DD:EE:01"
                                      << "AA:BB:CC:DD:EE:01" << true;
        QTest::newRow("saved in lower case") << "aa:bb:cc:dd:ee:01"
                                             << "AA:BB:CC:DD:EE:01" << true;
        QTest::newRow("listed in lower case") << "AA:BB:CC:DD:EE:01"
                                              << "aa:bb:cc:dd:ee:01" << true;
        QTest::newRow("another printer") << "AA:BB:CC:DD:EE:02"
                                         << "AA:BB:CC:DD:EE:01" << false;
        // The whole address must match; a prefix is not enough.
        QTest::newRow("a prefix of the address") << "AA:BB:CC:DD:EE:0"
                                                 << "AA:BB:CC:DD:EE:01" << false;
        // An empty saved address never matches, even against a device whose address is empty too.
        QTest::newRow("nothing saved") << ""
                                       << "AA:BB:CC:DD:EE:01" << false;
        QTest::newRow("nothing saved, a device without address") << ""
                                                                 << "" << false;
    }
    void savedPrinterDevice()
    {
        QFETCH(QString, saved);
        QFETCH(QString, device);
        QFETCH(bool, matches);
        SavedPrinter printer;
        printer.mac = saved;
        // The device name plays no part in the match.
        QCOMPARE(isSavedPrinterDevice(BluetoothPrinterDevice{QStringLiteral("P"), device}, printer), matches);
    }

    // Where one print goes for each saved printer: "pdf" (the print dialog), "bluetooth" or "network".
    void savedPrinterRoutes_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("route");
        QTest::newRow("nothing saved") << "none"
                                       << "pdf";
        QTest::newRow("PDF printer") << "pdf"
                                     << "pdf";
        QTest::newRow("paired") << "paired"
                                << "bluetooth";
        QTest::newRow("paired, saved in lower case") << "paired lower"
                                                     << "bluetooth";
        QTest::newRow("not paired here") << "unpaired"
                                         << "pdf";
        QTest::newRow("no Bluetooth adapter") << "no adapter"
                                              << "pdf";
        QTest::newRow("devices cannot be listed") << "list fails"
                                                  << "pdf";
        QTest::newRow("network printer") << "network"
                                         << "network";
    }
    void savedPrinterRoutes()
    {
        QFETCH(QString, setup);
        QFETCH(QString, route);
        FakePrinter network;
        std::optional<SavedPrinter> saved;
        // "none" leaves saved as an empty optional, meaning no printer is saved.
        if (setup != u"none") {
            saved = SavedPrinter{};
            saved->paperSize = PaperSize::mm58;
            // Every setup but "pdf" is saved in Bluetooth mode; "network" then adds a network
            // connection to that.
            saved->mode = setup == u"pdf" ? PrintMode::pdf : PrintMode::bluetooth;
            // The saved address is the paired printer's address, in lower case for "paired lower",
            // or an address no listed device has for "unpaired".
            saved->mac = setup == u"paired lower" ? kPairedPrinter.address.toLower()
                : setup == u"unpaired"            ? QStringLiteral("AA:BB:CC:DD:EE:99")
                                                  : kPairedPrinter.address;
            if (setup == u"network") {
                saved->connection = ThermalConnection::network;
                saved->networkIp = QStringLiteral("127.0.0.1");
                saved->networkPort = network.port();
            }
        }
        // The fake lists another device and the paired printer.
        m_bt->devices = {{QStringLiteral("Other"), QStringLiteral("11:22:33:44:55:66")}, kPairedPrinter};
        // Listing devices fails with this text, and the print then falls back to the dialog.
        if (setup == u"list fails")
            m_bt->failWith = QStringLiteral("Bluetooth is off");
        std::shared_ptr<BluetoothPrinterLink> link = m_bt;
        // A null link stands for a device with no Bluetooth adapter.
        if (setup == u"no adapter")
            link.reset();

        int dialogs = 0;
        QList<PaperSize> rolls;
        SavedPrinterJob job;
        // Records the paper size of each thermal build, so the test can count builds and check the
        // saved roll.
        job.thermal = [&rolls](const SavedPrinter &printer) {
            rolls << printer.paperSize;
            return ThermalBytes{0x1B, 0x40, 'O', 'K'};
        };
        job.pdf = [&dialogs]() -> QCoro::Task<bool> {
            ++dialogs;
            co_return true;
        };
        // Every route in this table ends in a print.
        QVERIFY(syncWait(printToSavedPrinter(saved, link, std::move(job))));

        // The PDF route opens the dialog once and builds no thermal bytes; the Bluetooth and
        // network routes build them once, on the saved 58 mm roll.
        QCOMPARE(dialogs, route == u"pdf" ? 1 : 0);
        QCOMPARE(rolls, route == u"pdf" ? QList<PaperSize>{} : QList<PaperSize>{PaperSize::mm58});
        if (route == u"bluetooth") {
            QCOMPARE(m_bt->connectRequests, QStringList{kPairedPrinter.address});
            QCOMPARE(m_bt->writes, QList<QByteArray>{QByteArray("\x1B@OK")});
        } else {
            QVERIFY(m_bt->writes.isEmpty());
        }
        if (route == u"network") {
            // The network route sends the thermal bytes over one connection to the fake printer.
            QVERIFY(network.waitForClosed(1));
            QCOMPARE(network.received(), QByteArray("\x1B@OK"));
        }
    }

    // Copies, and a screen's own Bluetooth choice: every copy is a job of its own on the same
    // route; a chosen device takes the place of the saved one, and with nothing chosen (or no
    // Bluetooth connection) nothing prints, the print dialog included.
    void savedPrinterCopiesAndScreenChoice_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("copies");
        // An empty optional means the screen made no choice of its own; an empty
        // ChosenBluetoothPrinter means it made one, but chose nothing.
        QTest::addColumn<QString>("choice"); // "" (no choice of the screen's), "none", "device", "device, no link"
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<int>("writes");
        QTest::addColumn<int>("connections");
        QTest::addColumn<bool>("printed");
        QTest::newRow("PDF printer, three copies") << "pdf" << 3 << "" << 3 << 0 << 0 << true;
        // The network printer still gets both copies although a device is chosen; the Bluetooth
        // choice does not override the network connection.
        QTest::newRow("network printer, two copies") << "network" << 2 << "device" << 0 << 0 << 2 << true;
        QTest::newRow("paired, two copies") << "paired" << 2 << "" << 0 << 2 << 0 << true;
        QTest::newRow("chosen device, saved one not paired") << "unpaired" << 2 << "device" << 0 << 2 << 0 << true;
        // An explicit empty choice prints nothing, not even through the dialog.
        QTest::newRow("nothing chosen, saved one paired") << "paired" << 2 << "none" << 0 << 0 << 0 << false;
        QTest::newRow("chosen device, no Bluetooth connection")
            << "paired" << 1 << "device, no link" << 0 << 0 << 0 << false;
        // Zero copies prints nothing and reports no print.
        QTest::newRow("no copies") << "pdf" << 0 << "" << 0 << 0 << 0 << false;
    }
    void savedPrinterCopiesAndScreenChoice()
    {
        QFETCH(QString, setup);
        QFETCH(int, copies);
        QFETCH(QString, choice);
        QFETCH(int, dialogs);
        QFETCH(int, writes);
        QFETCH(int, connections);
        QFETCH(bool, printed);
        FakePrinter network;
        SavedPrinter saved;
        saved.mode = setup == u"pdf" ? PrintMode::pdf : PrintMode::bluetooth;
        saved.mac = setup == u"unpaired" ? QStringLiteral("AA:BB:CC:DD:EE:99") : kPairedPrinter.address;
        if (setup == u"network") {
            saved.connection = ThermalConnection::network;
            saved.networkIp = QStringLiteral("127.0.0.1");
            saved.networkPort = network.port();
        }
        const BluetoothPrinterDevice chosenDevice{QStringLiteral("Counter BT"), QStringLiteral("11:22:33:44:55:66")};
        m_bt->devices = {chosenDevice, kPairedPrinter};
        std::optional<ChosenBluetoothPrinter> chosen;
        // Sets the empty choice: chosen holds a value, but no device.
        if (choice == u"none")
            chosen = ChosenBluetoothPrinter{};
        else if (choice.startsWith(u"device"))
            chosen = ChosenBluetoothPrinter{chosenDevice};
        std::shared_ptr<BluetoothPrinterLink> link = m_bt;
        if (choice == u"device, no link")
            link.reset();

        int shown = 0;
        SavedPrinterJob job;
        job.thermal = [](const SavedPrinter &) { return ThermalBytes{0x1B, 0x40, 'O', 'K'}; };
        job.pdf = [&shown]() -> QCoro::Task<bool> {
            ++shown;
            co_return true;
        };
        // The returned value says whether anything printed.
        QCOMPARE(syncWait(printToSavedPrinter(saved, link, std::move(job), copies, chosen)), printed);

        QCOMPARE(shown, dialogs);
        QCOMPARE(m_bt->writes.size(), writes);
        if (writes)
            QCOMPARE(m_bt->connectRequests.value(0), chosen ? chosenDevice.address : kPairedPrinter.address);
        if (chosen)
            QCOMPARE(m_bt->listRequests, 0); // the screen's choice is not looked up
        if (connections) {
            // Each copy uses its own connection, so the printer gets the bytes once per
            // connection, back to back.
            QVERIFY(network.waitForClosed(connections));
            QCOMPARE(network.received(), QByteArray("\x1B@OK").repeated(connections));
        }
        // Rows that do not use the network route leave the fake printer with no connections.
        QCOMPARE(network.connections(), connections);
    }

    // A closed dialog is no print; a printer that refuses the bytes is a failure, not a dialog (the
    // network printer's failures: networkPrintFailuresReachTheCaller).
    void savedPrinterFailures()
    {
        SavedPrinterJob job;
        job.thermal = [](const SavedPrinter &) { return ThermalBytes{0x1B, 0x40}; };
        job.pdf = []() -> QCoro::Task<bool> { co_return false; };
        // With nothing saved the print goes to the dialog, and a dialog that returns false means
        // no print and no error.
        QVERIFY(!syncWait(printToSavedPrinter(std::nullopt, m_bt, job)));

        SavedPrinter paired;
        paired.mac = kPairedPrinter.address;
        m_bt->devices = {kPairedPrinter};
        // The saved printer is paired and listed, so the failed write gives the write-refused text
        // instead of a dialog.
        m_bt->writeResult = false;
        QCOMPARE(errorTextOf(printToSavedPrinter(paired, m_bt, job)),
                 QStringLiteral("The printer did not take the receipt. Check that it is on and has paper."));
    }
};

// Creates the application object that the event loop and socket tests need, then runs each private
// slot as a test, with init() and cleanup() around it.
QTEST_MAIN(TestReceiptPrinter)
#include "tst_receipt_printer.moc"
