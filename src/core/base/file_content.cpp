/*
 * Holds either a byte array or a shared temporary file and serves both the same way; each reader
 * of a file reopens it by name in a fresh QFile.
 */
#include "core/base/file_content.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryFile>

FileContent FileContent::onDisk(std::shared_ptr<QTemporaryFile> file)
{
    FileContent c;
    c.m_file = std::move(file);
    return c;
}

QString FileContent::path() const
{
    return m_file ? m_file->fileName() : QString();
}

qint64 FileContent::size() const
{
    // The size comes from the disk by name, the same way the readers below open it.
    return m_file ? QFile(m_file->fileName()).size() : m_bytes.size();
}

QByteArray FileContent::toByteArray() const
{
    if (!m_file)
        return m_bytes;
    QFile in(m_file->fileName());
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

bool FileContent::writeTo(QIODevice &out) const
{
    if (!m_file)
        return out.write(m_bytes) == m_bytes.size();
    QFile in(m_file->fileName());
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // A 256 KiB block keeps memory flat however large the file is; a read error or short write
    // stops with false, and end of file (0) stops with true.
    QByteArray block(qsizetype(256 * 1024), Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(block.data(), block.size());
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (out.write(block.constData(), n) != n)
            return false;
    }
}

std::unique_ptr<QIODevice> FileContent::open() const
{
    if (m_file) {
        auto in = std::make_unique<QFile>(m_file->fileName());
        if (!in->open(QIODevice::ReadOnly))
            return nullptr;
        return in;
    }
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(m_bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

QString FileContent::writeFailure(const QIODevice &out)
{
    const QString reason = out.errorString();
    // An empty text or Qt's default "Unknown error" counts as no reason given.
    return reason.isEmpty() || reason == u"Unknown error" ? QStringLiteral("disk full") : reason;
}
