#include "core/api/thermal_network_io.h"

#include "core/base/app_error.h"
#include "core/platform/signal_waker.h"

#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/sockios.h>
#endif
#endif

namespace {

int g_stallLimitMs = 30000;

// "30" for 30000 ms, "0.25" for 250: the figure the user reads is the one the clock used.
QString secondsText(int ms) { return QString::number(ms / 1000.0, 'g', 6); }

TransportError closedError() { return TransportError(QStringLiteral("The printer closed the connection.")); }

TransportError stallError()
{
    return TransportError(QStringLiteral("The printer stopped taking the receipt: nothing moved for %1 s.")
                              .arg(secondsText(g_stallLimitMs)));
}

#ifdef Q_OS_UNIX
// Our own descriptor of the connected socket. Closed with a reset unless the exchange ended in
// order, so a failed print leaves nothing queued behind it.
class OwnedSocket
{
public:
    explicit OwnedSocket(int fd) : m_fd(fd) {}
    ~OwnedSocket()
    {
        if (m_fd < 0)
            return;
        if (!m_endedInOrder) {
            const linger hard{1, 0};
            ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        }
        ::close(m_fd);
    }
    OwnedSocket(const OwnedSocket &) = delete;
    OwnedSocket &operator=(const OwnedSocket &) = delete;
    int fd() const { return m_fd; }
    void endedInOrder() { m_endedInOrder = true; }

private:
    int m_fd;
    bool m_endedInOrder = false;
};

// Bytes the printer has not acknowledged yet (sent or still queued, our closing FIN included);
// 0 where the system cannot tell.
qint64 unacknowledged(int fd)
{
#ifdef SIOCOUTQ
    int queued = 0;
    if (::ioctl(fd, SIOCOUTQ, &queued) == 0)
        return queued;
#else
    Q_UNUSED(fd);
#endif
    return 0;
}

#endif

#ifdef Q_OS_UNIX
bool pendingSocketError(int fd)
{
    int error = 0;
    socklen_t size = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error != 0;
}
#endif

} // namespace

void setThermalStallLimitMs(int ms) { g_stallLimitMs = ms; }

int thermalStallLimitMs() { return g_stallLimitMs; }

QCoro::Task<> sendThermalBytes(ThermalBytes bytes, QString host, int port)
{
    if (port < 1 || port > 65535)
        throw TransportError(QStringLiteral("The printer port must be between 1 and 65535."));
    const QByteArray wire = thermalWireBytes(bytes);
    const int stallLimitMs = g_stallLimitMs;

    QTcpSocket socket;
    SignalWaker socketWaker;
    socketWaker.watch(&socket, &QAbstractSocket::stateChanged);
    socketWaker.watch(&socket, &QAbstractSocket::errorOccurred);
    // No time-out of our own: the system's connect time-out applies (the waker's clock only has
    // the state looked at again).
    socket.connectToHost(host, quint16(port));
    while (socket.state() != QAbstractSocket::ConnectedState && socket.state() != QAbstractSocket::UnconnectedState)
        co_await socketWaker.next(stallLimitMs);
    if (socket.state() != QAbstractSocket::ConnectedState) {
        const QString reason = socket.errorString();
        socket.abort();
        throw TransportError(reason);
    }

#ifdef Q_OS_UNIX
    // The rest is done on a descriptor of our own. QTcpSocket reports a reset as an ordinary close
    // and, once its buffer is handed to the system, calls the job sent, although a printer that
    // hangs up discards whatever it had not read: only the socket itself can tell a close in order
    // from a reset, and how much the printer has acknowledged.
    const int fd = ::fcntl(int(socket.socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    const int dupError = errno;
    socket.abort();   // closes Qt's descriptor only; the connection lives on in ours
    if (fd < 0)
        throw TransportError(QString::fromLocal8Bit(strerror(dupError)));
    OwnedSocket owned(fd);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);

    QSocketNotifier readable(qintptr(fd), QSocketNotifier::Read);
    QSocketNotifier writable(qintptr(fd), QSocketNotifier::Write);
    // Acknowledgements raise no event: while they are all we wait for, the queue is looked at now
    // and then, so a slow printer that is still taking the receipt is not taken for a stalled one.
    QTimer look;
    look.setInterval(20);
    SignalWaker waker;
    waker.watch(&readable, &QSocketNotifier::activated);
    waker.watch(&writable, &QSocketNotifier::activated);
    waker.watch(&look, &QTimer::timeout);

    qsizetype sent = 0;
    bool finSent = false;
    bool printerClosed = false;
    qint64 lastUnacknowledged = -1;
    QDeadlineTimer stall(stallLimitMs);
    for (;;) {
        while (sent < wire.size()) {
            const ssize_t n = ::send(fd, wire.constData() + sent, size_t(wire.size() - sent), MSG_NOSIGNAL);
            if (n > 0) {
                sent += n;
                stall.setRemainingTime(stallLimitMs);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                break;
            } else {
                throw closedError();
            }
        }
        if (sent == wire.size() && !finSent) {
            ::shutdown(fd, SHUT_WR);
            finSent = true;
        }
        writable.setEnabled(!finSent);

        // A printer may answer with status bytes; they are read and dropped. Its close ends them.
        while (!printerClosed) {
            char scratch[4096];
            const ssize_t n = ::recv(fd, scratch, sizeof scratch, 0);
            if (n > 0) {
                stall.setRemainingTime(stallLimitMs);
            } else if (n == 0) {
                printerClosed = true;
            } else if (errno == EINTR) {
                continue;
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                break;
            } else {
                throw closedError();
            }
        }
        readable.setEnabled(!printerClosed);
        // A reset that came after the printer's close (it hung up before our last bytes arrived).
        if (pendingSocketError(fd))
            throw closedError();

        const qint64 unacked = unacknowledged(fd);
        if (lastUnacknowledged >= 0 && unacked < lastUnacknowledged)
            stall.setRemainingTime(stallLimitMs);
        lastUnacknowledged = unacked;
        // Printed: every byte and our close acknowledged, and the printer closed in order.
        if (finSent && printerClosed && unacked == 0) {
            owned.endedInOrder();
            co_return;
        }
        if (finSent || printerClosed) {
            if (!look.isActive())
                look.start();
        }

        // A printer that keeps its side open after ours closed is not known to have read the
        // job: its system acknowledges what it buffers, read or not.
        if (stall.hasExpired())
            throw stallError();
        co_await waker.next(int(std::min<qint64>(stall.remainingTime(), stallLimitMs)));
    }
#else
    // Without the descriptor calls of a POSIX system, Qt's socket alone: the job counts as sent
    // once the system has taken every byte and the printer has not hung up before that.
    SignalWaker &waker = socketWaker;
    waker.watch(&socket, &QAbstractSocket::bytesWritten);
    if (socket.write(wire) != wire.size()) {
        socket.abort();
        throw closedError();
    }
    QDeadlineTimer stall(stallLimitMs);
    qint64 left = socket.bytesToWrite();
    while (left > 0 && socket.state() == QAbstractSocket::ConnectedState) {
        if (stall.hasExpired()) {
            socket.abort();
            throw stallError();
        }
        co_await waker.next(int(std::min<qint64>(stall.remainingTime(), stallLimitMs)));
        if (socket.bytesToWrite() < left) {
            left = socket.bytesToWrite();
            stall.setRemainingTime(stallLimitMs);
        }
    }
    if (socket.bytesToWrite() > 0) {
        socket.abort();
        throw closedError();
    }
    socket.disconnectFromHost();
    QDeadlineTimer closing(stallLimitMs);
    while (socket.state() != QAbstractSocket::UnconnectedState && !closing.hasExpired())
        co_await waker.next(int(std::min<qint64>(closing.remainingTime(), stallLimitMs)));
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.abort();
#endif
}
