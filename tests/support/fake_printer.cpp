#include "fake_printer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QThread>

FakePrinter::FakePrinter()
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = m_server.nextPendingConnection()) {
            ++m_connections;
            connect(s, &QTcpSocket::readyRead, this, [this, s] { m_bytes += s->readAll(); });
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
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
