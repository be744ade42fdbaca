#pragma once

#include "closed_port.h"
#include "test_timeouts.h"

#include <QByteArray>
#include <QTcpServer>
#include <functional>
#include <memory>
#include <vector>

// A network receipt printer on 127.0.0.1 that keeps every byte it receives. By default it reads
// everything and closes once the client has; the other behaviours are printers that misbehave.
// Each connection is handled on its raw descriptor, so the printer can do what Qt's socket does not
// (keep its side open after the client's close, close with a reset).
class FakePrinter : public QObject
{
public:
    FakePrinter();
    ~FakePrinter() override;
    quint16 port() const { return m_server.serverPort(); }
    const QByteArray &received() const { return m_bytes; }
    int connections() const { return m_connections; }
    void clear()
    {
        m_bytes.clear();
        m_connections = 0;
        m_closed = 0;
    }
    // Reads that many bytes of each connection, then resets it (a printer that resets mid-job).
    void resetAfter(qsizetype bytes) { m_resetAfter = bytes; }
    // Reads what comes until it holds that many bytes, then closes in order (a printer that hangs
    // up mid-job; its system answers what comes after with a reset).
    void hangUpAfter(qsizetype bytes) { m_hangUpAfter = bytes; }
    // Accepts each connection and never reads from it nor closes it (a printer that is stuck). Its
    // receive buffer is the system's smallest, about 1 KB of a job, as a small printer's is.
    void neverRead();
    // Reads at most `bytes` every everyMs and closes once the client has (a slow printer). Its
    // receive buffer is the system's smallest, so the client's bytes move only as it reads.
    void readSlowly(qsizetype bytes, int everyMs);
    // Reads everything but never closes its side, even after the client closed.
    void keepOpen() { m_keepOpen = true; }
    // Sends a status byte every intervalMs on each connection for as long as it stands (a
    // keep-alive); it then never closes its side.
    void keepTalking(int intervalMs)
    {
        m_talkEveryMs = intervalMs;
        m_keepOpen = true;
    }
    // Processes events until at least size bytes arrived / the client closed count connections.
    bool waitForBytes(qsizetype size, int timeoutMs = kTestWaitMs);
    bool waitForClosed(int count = 1, int timeoutMs = kTestWaitMs);

private:
    class Listener : public QTcpServer
    {
    public:
        std::function<void(qintptr)> accepted;

    protected:
        void incomingConnection(qintptr descriptor) override { accepted(descriptor); }
    };
    struct Connection;

    void accept(int fd);
    void readFrom(Connection &connection, qsizetype budget = -1);
    void close(Connection &connection, bool reset);

    Listener m_server;
    std::vector<std::unique_ptr<Connection>> m_open;
    QByteArray m_bytes;
    int m_connections = 0;
    int m_closed = 0;
    qsizetype m_resetAfter = -1;
    qsizetype m_hangUpAfter = -1;
    bool m_neverRead = false;
    bool m_keepOpen = false;
    int m_talkEveryMs = 0;
    qsizetype m_slowBytes = 0;
    int m_slowEveryMs = 0;
};
