#pragma once

#include "core/base/file_content.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <utility>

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
    // Tells the user where a file was saved (its path), over the screen that saved it.
    using SavedNotice = std::function<void(const QString &path)>;

    virtual ~ShareService() = default;
    // True when the file was handed over (a saved file is written whole by then), false when the
    // user dismissed it; a failure raises an AppError. Nothing after the hand-over is waited for.
    virtual QCoro::Task<bool> share(SharedFile file, QString subject = {}) = 0;

    // How a service that saves the file where the user chose tells where it went; with none
    // set, it tells nothing.
    void setSavedNotice(SavedNotice notice) { m_savedNotice = std::move(notice); }

protected:
    void tellSaved(const QString &path) const
    {
        if (m_savedNotice)
            m_savedNotice(path);
    }

private:
    SavedNotice m_savedNotice;
};
