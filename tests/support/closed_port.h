#pragma once

#include <QString>
#include <QTcpServer>

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

// A local port where nothing listens, so a connection to it is refused at once. Tests use it
// rather than a fixed port (or the built-in server address), where a developer's demo server or
// any other service may happen to answer.
//
// On Unix the port stays bound (without SO_REUSEADDR, never listening) until the test process
// ends: a port merely released could be handed to a server of another test running beside this
// one, and the "refused" connection would then succeed.
inline quint16 closedPort()
{
#ifdef Q_OS_UNIX
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd >= 0) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0
            && ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
            return ntohs(addr.sin_port); // the descriptor is kept open on purpose
        ::close(fd);
    }
#endif
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// A server address whose requests fail with "connection refused".
inline QString closedServerUrl()
{
    return QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
}
