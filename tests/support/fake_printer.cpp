#include "fake_printer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTcpSocket>
#include <QThread>

#include <sys/socket.h>

FakePrinter::FakePrinter()
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = m_server.nextPendingConnection()) {
            ++m_connections;
            if (m_neverRead) {
                // Qt stops reading once its buffer holds a byte; the system's buffers then fill up.
                s->setReadBufferSize(1);
                continue;
            }
            connect(s, &QTcpSocket::readyRead, this, [this, s] {
                if (m_resetAfter < 0) {
                    m_bytes += s->readAll();
                    return;
                }
                m_bytes += s->read(std::max<qsizetype>(0, m_resetAfter - m_bytes.size()));
                if (m_bytes.size() >= m_resetAfter) {
                    // A close with linger zero sends a reset, whatever is left unread.
                    const linger hard{1, 0};
                    ::setsockopt(int(s->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
                    s->abort();
                }
            });
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                if (m_resetAfter < 0)
                    m_bytes += s->readAll();
                ++m_closed;
                s->deleteLater();
            });
        }
    });
    m_server.listen(QHostAddress::LocalHost, 0);
}

bool FakePrinter::waitForBytes(qsizetype size, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (m_bytes.size() < size) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

bool FakePrinter::waitForClosed(int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (m_closed < count) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}
