#pragma once

#include "core/platform/share_service.h"

// On the desktop "sharing" is saving: a save dialog offers the file's name, the file is written
// there, and the share is done; the saved notice then tells where it went. The dialog opens where
// the last file was saved (kept as a preference), the first time in the user's Documents folder.
class DesktopShareService : public ShareService
{
public:
    QCoro::Task<bool> share(SharedFile file, QString subject = {}) override;

    // The offered name made safe as a file name on every desktop ("SR/25/7.pdf" -> "SR-25-7.pdf"),
    // by fileNameForDisk().
    static QString safeFileName(const QString &name);
    // The folder the next save dialog opens in.
    static QString startFolder();
    // The preference that keeps the folder of the last saved file.
    static QString lastFolderKey() { return QStringLiteral("lastSaveFolder"); }
};
