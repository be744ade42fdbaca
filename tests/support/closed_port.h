#pragma once

#include <QString>
#include <QTcpServer>

// A local port where nothing listens: bound on an ephemeral port, then released, so a connection
// to it is refused at once. Tests use it rather than a fixed port (or the built-in server
// address), where a developer's demo server or any other service may happen to answer.
inline quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// A server address whose requests fail with "connection refused".
inline QString closedServerUrl() { return QStringLiteral("http://127.0.0.1:%1").arg(closedPort()); }
