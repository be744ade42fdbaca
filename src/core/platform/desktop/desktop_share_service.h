#pragma once

#include "core/platform/share_service.h"

// On the desktop "sharing" is saving: a save dialog offers the file's name, the file is written
// there, and the user may open the folder that holds it.
class DesktopShareService : public ShareService
{
public:
    QCoro::Task<bool> share(SharedFile file, QString subject = {}) override;

    // The offered name made safe as a file name on every desktop ("SR/25/7.pdf" -> "SR-25-7.pdf").
    static QString safeFileName(const QString &name);

private:
    QString m_lastFolder;
};
