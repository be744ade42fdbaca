#pragma once

#include "closed_port.h"

#include <QByteArray>
#include <QTcpServer>

// A network receipt printer on 127.0.0.1 that keeps every byte it receives.
class FakePrinter : public QObject
{
public:
    FakePrinter();
    quint16 port() const { return m_server.serverPort(); }
    const QByteArray &received() const { return m_bytes; }
    int connections() const { return m_connections; }
    void clear() { m_bytes.clear(); m_connections = 0; m_closed = 0; }
    // Processes events until at least size bytes arrived / the client closed count connections.
    bool waitForBytes(qsizetype size, int timeoutMs = 20000);
    bool waitForClosed(int count = 1, int timeoutMs = 20000);

private:
    QTcpServer m_server;
    QByteArray m_bytes;
    int m_connections = 0;
    int m_closed = 0;
};
