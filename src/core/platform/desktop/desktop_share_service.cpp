/*
 * Saves a shared file through a save dialog. share() makes the offered name safe and opens the
 * dialog in startFolder(), with a filter taken from the file's MIME type. It then writes the
 * content through QSaveFile, stores the chosen folder as a preference and reports the saved path.
 */
#include "core/platform/desktop/desktop_share_service.h"

#include "core/base/app_error.h"
#include "core/base/file_name.h"
#include "core/platform/desktop/dialog_wait.h"
#include "core/platform/preference_store.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QStandardPaths>

QString DesktopShareService::safeFileName(const QString &name)
{
    return fileNameForDisk(name);
}

QString DesktopShareService::startFolder()
{
    const std::optional<QString> last = PreferenceStore::instance().getString(lastFolderKey());
    // A remembered folder that has since been deleted is ignored, and the Documents folder is used
    // instead.
    if (last && !last->isEmpty() && QDir(*last).exists())
        return *last;
    // Without the folder the dialog would open in the program's working folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Creates the Documents folder if it is missing, so the dialog can open in it.
    QDir().mkpath(documents);
    return documents;
}

QCoro::Task<bool> DesktopShareService::share(SharedFile file, QString subject)
{
    const QString name = safeFileName(file.fileName);

    DialogHolder<QFileDialog> dialog(new QFileDialog(QApplication::activeWindow()));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setWindowTitle(subject.isEmpty() ? QStringLiteral("Save %1").arg(name) : subject);
    dialog->setDirectory(startFolder());
    QStringList filters;
    const QMimeType mime = QMimeDatabase().mimeTypeForName(file.mimeType);
    // A type with no glob patterns, or an unknown type, gets no filter of its own, and only "All
    // files" is offered.
    if (mime.isValid() && !mime.globPatterns().isEmpty())
        filters << mime.filterString();
    filters << QStringLiteral("All files (*)");
    dialog->setNameFilters(filters);
    const QString suffix = QFileInfo(name).suffix();
    // If the user types "bill" for a file offered as "x.pdf", the saved name becomes "bill.pdf".
    if (!suffix.isEmpty())
        dialog->setDefaultSuffix(suffix);
    dialog->selectFile(name);

    const int result = co_await waitForDialog(dialog.get());
    // The holder is checked again after the wait, before its selection is read. Cancelling ends
    // with false and writes nothing.
    if (result != QDialog::Accepted || !dialog.get() || dialog->selectedFiles().isEmpty())
        co_return false;
    const QString path = dialog->selectedFiles().constFirst();

    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file at the path as it was.
    QSaveFile out(path);
    // A large export is copied from its temporary file a block at a time, never read whole.
    if (!out.open(QIODevice::WriteOnly) || !file.content.writeTo(out) || !out.commit())
        throw AppError(QStringLiteral("Could not save %1: %2")
                           .arg(QDir::toNativeSeparators(path), FileContent::writeFailure(out)));
    const QString folder = QFileInfo(path).absolutePath();
    PreferenceStore::instance().setString(lastFolderKey(), folder);
    // The folder is stored only after a successful write and is synced at once, so the next dialog
    // opens there even after a restart.
    PreferenceStore::instance().sync();

    // The export is done once the file is written: where it went is told without a wait.
    tellSaved(path);
    co_return true;
}
