#include "core/printing/thermal_network_io.h"

#include "core/base/app_error.h"
#include "core/platform/signal_waker.h"

#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <utility>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

#ifdef __linux__
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

// The system path needs the system's count of the bytes the printer has not acknowledged.
#ifdef SIOCOUTQ
#define THERMAL_SYSTEM_SOCKET_PATH 1
#endif

namespace {

ThermalNetworkLimits g_limits;

// "30" for 30000 ms, "0.25" for 250: the figure the user reads is the one the clock used.
QString secondsText(int ms)
{
    return QString::number(ms / 1000.0, 'g', 6);
}

TransportError closedError()
{
    return TransportError(QStringLiteral("The printer closed the connection."));
}

TransportError stallError(int stallMs)
{
    return TransportError(
        QStringLiteral("The printer stopped taking the receipt: nothing moved for %1 s.").arg(secondsText(stallMs)));
}

TransportError unconfirmedError(int closeMs)
{
    return TransportError(
        QStringLiteral(
            "The printer did not confirm the receipt: it kept the connection open %1 s after we closed ours.")
            .arg(secondsText(closeMs)));
}

// The wait until the clock that governs the current phase runs out.
int waitMs(const QDeadlineTimer &clock)
{
    return int(std::clamp<qint64>(clock.remainingTime(), 1, 600000));
}

// The two socket calls the Qt path needs beyond Qt's socket, which has neither; the same call on
// every system.
bool shutdownWriteSide(qintptr socket)
{
#ifdef Q_OS_WIN
    return ::shutdown(SOCKET(socket), SD_SEND) == 0;
#else
    return ::shutdown(int(socket), SHUT_WR) == 0;
#endif
}

// Makes the coming close a reset: the system then drops what the printer has not taken rather
// than keep offering it after the print has been reported as failed.
void resetOnClose(qintptr socket)
{
    if (socket < 0)
        return;
    const linger hard{1, 0};
#ifdef Q_OS_WIN
    ::setsockopt(SOCKET(socket), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char *>(&hard), sizeof hard);
#else
    ::setsockopt(int(socket), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
#endif
}

#ifdef THERMAL_SYSTEM_SOCKET_PATH
// Our own descriptor of the connected socket. Closed with a reset unless the exchange ended in
// order, so a failed print leaves nothing queued behind it.
class OwnedSocket
{
public:
    explicit OwnedSocket(int fd)
        : m_fd(fd)
    {}
    ~OwnedSocket()
    {
        if (m_fd < 0)
            return;
        if (!m_endedInOrder)
            resetOnClose(m_fd);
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
// -1 when the system does not answer.
qint64 unacknowledged(int fd)
{
    int queued = 0;
    return ::ioctl(fd, SIOCOUTQ, &queued) == 0 ? queued : -1;
}

bool pendingSocketError(int fd)
{
    int error = 0;
    socklen_t size = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error != 0;
}

// The rest of the exchange on a descriptor of our own. QTcpSocket reports a reset as an ordinary
// close and, once its buffer is handed to the system, calls the job sent, although a printer that
// hangs up discards whatever it had not read: only the socket itself can tell a close in order
// from a reset, and how much the printer has acknowledged.
QCoro::Task<> sendOverSystemSocket(QTcpSocket &socket, QByteArray wire, ThermalNetworkLimits limits)
{
    const int fd = ::fcntl(int(socket.socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    const int dupError = errno;
    socket.abort(); // closes Qt's descriptor only; the connection lives on in ours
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
    // Only our own bytes moving on restart the stall clock. Once the printer has acknowledged
    // everything, our close included, the close clock alone runs.
    QDeadlineTimer stall(limits.stallMs);
    std::optional<QDeadlineTimer> closing;
    for (;;) {
        while (sent < wire.size()) {
            const ssize_t n = ::send(fd, wire.constData() + sent, size_t(wire.size() - sent), MSG_NOSIGNAL);
            if (n > 0) {
                sent += n;
                stall.setRemainingTime(limits.stallMs);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                break;
            } else {
                throw closedError();
            }
        }
        if (sent == wire.size() && !finSent) {
            if (::shutdown(fd, SHUT_WR) != 0)
                throw closedError();
            finSent = true;
        }
        writable.setEnabled(!finSent);

        // A printer may answer with status bytes; they are read and dropped. Its close ends them.
        while (!printerClosed) {
            char scratch[4096];
            const ssize_t n = ::recv(fd, scratch, sizeof scratch, 0);
            if (n > 0) {
                continue;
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
        if (unacked >= 0 && lastUnacknowledged >= 0 && unacked < lastUnacknowledged)
            stall.setRemainingTime(limits.stallMs);
        lastUnacknowledged = unacked;
        if (finSent && unacked == 0) {
            // Every byte and our close acknowledged. The printer's close in order confirms it; a
            // reset before that means it threw away what it had not read. A printer that keeps
            // its side open past the close limit has still taken the whole receipt into its
            // system: our close stays in order, for a reset now could make it drop what it has yet
            // to print.
            if (!closing) {
                closing = QDeadlineTimer(limits.closeMs);
                look.stop();
            }
            if (printerClosed || closing->hasExpired()) {
                owned.endedInOrder();
                co_return;
            }
        } else {
            if ((finSent || printerClosed) && !look.isActive())
                look.start();
            if (stall.hasExpired())
                throw stallError(limits.stallMs);
        }
        co_await waker.next(waitMs(closing ? *closing : stall));
    }
}
#endif

// Qt's socket alone. It sees our bytes leave for the system, never the printer's acknowledgement,
// and reports a reset just as it reports a close. What it can know: the connection stood until
// every byte was handed over and our side was shut, and the printer then closed its own side, which
// a printer does once it has read up to our close. Short of that it does not call the job printed,
// and a printer that keeps its side open is not known to have taken the receipt. One thing only the
// system path tells: a printer that resets just after our close, having thrown away what it had
// not read, looks here like one that closed.
QCoro::Task<> sendOverQtSocket(QTcpSocket &socket, QByteArray wire, ThermalNetworkLimits limits)
{
    SignalWaker waker;
    waker.watch(&socket, &QAbstractSocket::stateChanged);
    waker.watch(&socket, &QAbstractSocket::errorOccurred);
    waker.watch(&socket, &QAbstractSocket::bytesWritten);
    waker.watch(&socket, &QIODevice::readyRead);
    const auto fail = [&socket](const TransportError &error) {
        resetOnClose(socket.socketDescriptor());
        socket.abort();
        return error;
    };

    if (socket.write(wire) != wire.size())
        throw fail(closedError());
    qint64 left = socket.bytesToWrite();
    bool shut = false;
    QDeadlineTimer stall(limits.stallMs);
    QDeadlineTimer closing;
    for (;;) {
        if (socket.bytesAvailable() > 0)
            socket.readAll(); // status bytes: dropped
        if (socket.state() != QAbstractSocket::ConnectedState) {
            // Gone before our close: whatever it held unread is lost, and Qt drops what it had
            // still to send.
            if (!shut)
                throw fail(closedError());
            if (socket.error() != QAbstractSocket::RemoteHostClosedError)
                throw fail(TransportError(socket.errorString()));
            co_return;
        }
        if (!shut) {
            const qint64 now = socket.bytesToWrite();
            if (now < left) {
                left = now;
                stall.setRemainingTime(limits.stallMs);
            }
            if (now == 0) {
                if (!shutdownWriteSide(socket.socketDescriptor()))
                    throw fail(closedError());
                shut = true;
                closing.setRemainingTime(limits.closeMs);
            }
        }
        if (!shut && stall.hasExpired())
            throw fail(stallError(limits.stallMs));
        if (shut && closing.hasExpired())
            throw fail(unconfirmedError(limits.closeMs));
        co_await waker.next(waitMs(shut ? closing : stall));
    }
}

} // namespace

ThermalSocketPath defaultThermalSocketPath()
{
#ifdef THERMAL_SYSTEM_SOCKET_PATH
    return ThermalSocketPath::system;
#else
    return ThermalSocketPath::qtSocket;
#endif
}

void setThermalNetworkLimits(ThermalNetworkLimits limits)
{
    g_limits = limits;
}

QCoro::Task<> sendThermalBytes(ThermalBytes bytes, QString host, int port)
{
    co_await sendThermalBytes(std::move(bytes), std::move(host), port, defaultThermalSocketPath(), g_limits);
}

QCoro::Task<> sendThermalBytes(ThermalBytes bytes, QString host, int port, ThermalSocketPath path,
                               ThermalNetworkLimits limits)
{
    if (port < 1 || port > 65535)
        throw TransportError(QStringLiteral("The printer port must be between 1 and 65535."));
    const QByteArray wire = thermalWireBytes(bytes);

    QTcpSocket socket;
    SignalWaker socketWaker;
    socketWaker.watch(&socket, &QAbstractSocket::stateChanged);
    socketWaker.watch(&socket, &QAbstractSocket::errorOccurred);
    // No time-out of our own: the system's connect time-out applies (the waker's clock only has
    // the state looked at again).
    socket.connectToHost(host, quint16(port));
    while (socket.state() != QAbstractSocket::ConnectedState && socket.state() != QAbstractSocket::UnconnectedState)
        co_await socketWaker.next(limits.stallMs);
    if (socket.state() != QAbstractSocket::ConnectedState) {
        const QString reason = socket.errorString();
        socket.abort();
        throw TransportError(reason);
    }

#ifdef THERMAL_SYSTEM_SOCKET_PATH
    if (path == ThermalSocketPath::system) {
        co_await sendOverSystemSocket(socket, wire, limits);
        co_return;
    }
#else
    Q_UNUSED(path);
#endif
    co_await sendOverQtSocket(socket, wire, limits);
}
