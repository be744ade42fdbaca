#pragma once

#include "core/base/file_content.h"

#include <QCoroTask>
#include <QString>

// One file handed over, from memory or from a temporary file on disk.
struct SharedFile
{
    FileContent content;
    QString mimeType; // "application/pdf", "image/png", "text/csv" ...
    QString fileName; // the name offered to the user; may hold characters a file system refuses
};

// Passes a file to the system so the user can keep or send it.
class ShareService
{
public:
    virtual ~ShareService() = default;
    // True when the file was handed over, false when the user dismissed it; a failure raises an AppError.
    virtual QCoro::Task<bool> share(SharedFile file, QString subject = {}) = 0;
};
