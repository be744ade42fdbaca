/*
 * Implements the recording fakes and assembles them into the Platform a screen receives; each fake
 * checks its failure switches first, so a refused, cancelled or failed call leaves no record.
 */
#include "fake_platform.h"

#include "core/base/app_error.h"

bool FakeUrlLauncher::open(const QUrl &url)
{
    if (!canOpenLinks || failOpen)
        return false;
    opened.append(url);
    return true;
}

bool FakeUrlLauncher::openFolder(const QString &path)
{
    if (!canOpenFolders)
        return false;
    openedFolders.append(path);
    return true;
}

QCoro::Task<bool> FakeShareService::share(SharedFile file, QString subject)
{
    // failWith takes precedence over dismiss.
    if (!failWith.isEmpty())
        throw AppError(failWith);
    if (dismiss)
        co_return false;
    shared.append(
        {File{file.content.toByteArray(), file.mimeType, file.fileName, file.content.isOnDisk()}, std::move(subject)});
    co_return true;
}

QCoro::Task<bool> FakePdfPrintService::printPdf(FileContent pdf, QString jobName)
{
    if (!failWith.isEmpty())
        throw AppError(failWith);
    if (cancel)
        co_return false;
    jobs.append({std::move(jobName), pdf.toByteArray(), pdf.isOnDisk()});
    co_return true;
}

void (*FakePlatform::beforePlatform)() = nullptr;

Platform FakePlatform::platform() const
{
    // Runs on every call, before the Platform is built; the scanner entry is a new factory closure
    // that shares this holder's log.
    if (beforePlatform)
        beforePlatform();
    return Platform{secrets, urlLauncher, share, pdfPrint, speech, scanners.make(), bluetooth};
}
