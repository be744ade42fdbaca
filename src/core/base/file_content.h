#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QIODevice;
class QTemporaryFile;

// The content of a finished file: its bytes in memory or, for a document too large to hold (an
// export of a year's rows), a temporary file on disk that is removed with the last copy of this
// value. Handing it on copies no bytes either way.
class FileContent
{
public:
    FileContent() = default;
    FileContent(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {} // NOLINT: bytes are content
    // The file must be closed; it stays on disk as long as a copy of the content lives.
    static FileContent onDisk(std::shared_ptr<QTemporaryFile> file);

    bool isOnDisk() const { return bool(m_file); }
    // The file on disk; empty for content in memory.
    QString path() const;
    qint64 size() const;
    bool isEmpty() const { return size() == 0; }

    // The whole content in memory (read from disk when it is there); empty when it cannot be read.
    QByteArray toByteArray() const;
    // Writes the content to out, from disk a block at a time; false when reading or writing failed.
    bool writeTo(QIODevice &out) const;
    // A device that reads the content, opened; null when the file cannot be opened.
    std::unique_ptr<QIODevice> open() const;

    // Why a write to out failed, as a user reads it: the system's text ("No space left on
    // device"), or "disk full" where it gave none (a write cut short by a full disk sets no
    // error of its own).
    static QString writeFailure(const QIODevice &out);

private:
    QByteArray m_bytes;
    std::shared_ptr<QTemporaryFile> m_file;
};
