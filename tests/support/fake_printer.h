#pragma once

#include "closed_port.h"
#include "test_timeouts.h"

#include <QByteArray>
#include <QTcpServer>

// A network receipt printer on 127.0.0.1 that keeps every byte it receives. By default it reads
// everything and closes once the client has; the other behaviours are printers that fail.
class FakePrinter : public QObject
{
public:
    FakePrinter();
    quint16 port() const { return m_server.serverPort(); }
    const QByteArray &received() const { return m_bytes; }
    int connections() const { return m_connections; }
    void clear() { m_bytes.clear(); m_connections = 0; m_closed = 0; }
    // Reads that many bytes of each connection, then resets it (a printer that hangs up mid-job).
    void resetAfter(qsizetype bytes) { m_resetAfter = bytes; }
    // Accepts each connection and never reads from it nor closes it (a printer that is stuck).
    void neverRead() { m_neverRead = true; }
    // Processes events until at least size bytes arrived / the client closed count connections.
    bool waitForBytes(qsizetype size, int timeoutMs = kTestWaitMs);
    bool waitForClosed(int count = 1, int timeoutMs = kTestWaitMs);

private:
    QTcpServer m_server;
    QByteArray m_bytes;
    int m_connections = 0;
    int m_closed = 0;
    qsizetype m_resetAfter = -1;
    bool m_neverRead = false;
};
