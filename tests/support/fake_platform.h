#pragma once

#include "core/platform/platform.h"
#include "fake_barcode_scanner.h"
#include "fake_bluetooth_printer_link.h"
#include "fake_speech_recognizer.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <memory>

// Records every link and folder it is asked to open; canOpenLinks = false makes every link
// unopenable, canOpenFolders = false every folder.
class FakeUrlLauncher : public UrlLauncher
{
public:
    bool canOpen(const QUrl &) const override { return canOpenLinks; }
    bool open(const QUrl &url) override;
    bool openFolder(const QString &path) override;

    bool canOpenLinks = true;
    bool failOpen = false; // says it can open links, but the launch fails
    QList<QUrl> opened; // only the links that were opened
    bool canOpenFolders = true; // false: no program on this computer opens folders
    QStringList openedFolders;
};

// Keeps every file it is handed. dismiss makes it answer like a user who closes the dialog;
// failWith makes it raise an AppError with that text.
class FakeShareService : public ShareService
{
public:
    // What was handed over, read back whole.
    struct File
    {
        QByteArray bytes;
        QString mimeType;
        QString fileName;
        bool wasOnDisk = false; // handed over as a temporary file, not bytes in memory
    };
    struct Shared
    {
        File file;
        QString subject;
    };

    QCoro::Task<bool> share(SharedFile file, QString subject = {}) override;

    QList<Shared> shared;
    bool dismiss = false;
    QString failWith;
};

// Keeps every print job; rasterizing uses the real renderer. cancel and failWith as above.
class FakePdfPrintService : public PdfPrintService
{
public:
    struct Job
    {
        QString name;
        QByteArray pdf;
        bool wasOnDisk = false;
    };

    QCoro::Task<bool> printPdf(FileContent pdf, QString jobName) override;

    QList<Job> jobs;
    bool cancel = false;
    QString failWith;
};

// All fakes at once, typed for the test, and as the Platform a screen receives.
struct FakePlatform
{
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::shared_ptr<FakeUrlLauncher> urlLauncher = std::make_shared<FakeUrlLauncher>();
    std::shared_ptr<FakeShareService> share = std::make_shared<FakeShareService>();
    std::shared_ptr<FakePdfPrintService> pdfPrint = std::make_shared<FakePdfPrintService>();
    std::shared_ptr<FakeSpeechRecognizer> speech = std::make_shared<FakeSpeechRecognizer>();
    FakeBarcodeScanner::Factory scanners;
    std::shared_ptr<FakeBluetoothPrinterLink> bluetooth = std::make_shared<FakeBluetoothPrinterLink>();

    // In the tests of screens this also installs the app's page builders (see
    // fake_page_builders.cpp), so that a screen built alone opens the pages of other areas as it
    // does in the app.
    Platform platform() const;
    static void (*beforePlatform)();
};
