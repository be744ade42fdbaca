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
#include <mstcpip.h>
#else
#include <cerrno>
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

// What the printer's side of the connection holds for us, looked at without taking it.
enum class PrinterSide { quiet, data, closed, reset };

PrinterSide peekPrinter(qintptr socket, qint64 *available)
{
    char scratch[4096];
    for (;;) {
#ifdef Q_OS_WIN
        const int n = ::recv(SOCKET(socket), scratch, int(sizeof scratch), MSG_PEEK);
        const int error = n < 0 ? ::WSAGetLastError() : 0;
        const bool wouldBlock = error == WSAEWOULDBLOCK;
        const bool interrupted = error == WSAEINTR;
#else
        const ssize_t n = ::recv(int(socket), scratch, sizeof scratch, MSG_PEEK);
        const int error = n < 0 ? errno : 0;
        const bool wouldBlock = error == EAGAIN || error == EWOULDBLOCK;
        const bool interrupted = error == EINTR;
#endif
        if (n > 0) {
            *available = qint64(n);
            return PrinterSide::data;
        }
        if (n == 0)
            return PrinterSide::closed;
        if (interrupted)
            continue;
        return wouldBlock ? PrinterSide::quiet : PrinterSide::reset;
    }
}

// A reset that came after the printer's close (it hung up before our last bytes arrived).
bool resetAfterClose(qintptr socket)
{
    int error = 0;
#ifdef Q_OS_WIN
    int size = sizeof error;
    return ::getsockopt(SOCKET(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&error), &size) == 0
        && error != 0;
#else
    socklen_t size = sizeof error;
    return ::getsockopt(int(socket), SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error != 0;
#endif
}

// Of the `handed` bytes given to the system so far, those the printer has not acknowledged yet
// (our close included where the system counts it); -1 where the system does not tell.
qint64 unacknowledgedOf(qintptr socket, qint64 handed)
{
#if defined(SIOCOUTQ)
    Q_UNUSED(handed);
    int queued = 0;
    return ::ioctl(int(socket), SIOCOUTQ, &queued) == 0 ? queued : -1;
#elif defined(Q_OS_WIN) && defined(SIO_TCP_INFO)
    // The connection's own figures: bytes sent once (sent less those sent again) and not yet
    // acknowledged are in flight; what was handed over and never sent is not acknowledged either.
    DWORD version = 0;
    TCP_INFO_v0 info{};
    DWORD size = 0;
    if (::WSAIoctl(SOCKET(socket), SIO_TCP_INFO, &version, sizeof version, &info, sizeof info, &size, nullptr, nullptr)
        != 0)
        return -1;
    const qint64 acknowledged = qint64(info.BytesOut) - qint64(info.BytesRetrans) - qint64(info.BytesInFlight);
    return std::max<qint64>(0, handed - acknowledged);
#else
    Q_UNUSED(socket);
    Q_UNUSED(handed);
    return -1;
#endif
}

// Qt's socket writes, and the rule is the system path's: our bytes moving on towards the printer
// (handed to the system, then acknowledged) restart the stall clock; a reset, before or after the
// printer's close, is a failure; once every byte and our close are acknowledged, the printer's
// close in order or the close limit running out is a print. Qt reads a reset as an ordinary close,
// so the socket is opened unbuffered and never left to read by itself: the printer's side is
// looked at here first (a peek), and Qt takes only the status bytes seen there. Where the system
// keeps no count of acknowledged bytes, only the printer's close in order confirms the receipt.
QCoro::Task<> sendOverQtSocket(QTcpSocket &socket, QByteArray wire, ThermalNetworkLimits limits)
{
    const qintptr fd = socket.socketDescriptor();
    SignalWaker waker;
    waker.watch(&socket, &QAbstractSocket::stateChanged);
    waker.watch(&socket, &QAbstractSocket::errorOccurred);
    waker.watch(&socket, &QAbstractSocket::bytesWritten);
    waker.watch(&socket, &QIODevice::readyRead);
    // Acknowledgements raise no signal, and Qt stops telling of the printer's side until it is
    // read: both are looked at now and then.
    QTimer look;
    look.setInterval(20);
    waker.watch(&look, &QTimer::timeout);
    look.start();
    const auto fail = [&socket, fd](const TransportError &error) {
        resetOnClose(fd);
        socket.abort();
        return error;
    };

    if (socket.write(wire) != wire.size())
        throw fail(closedError());
    qint64 left = socket.bytesToWrite();
    bool shut = false;
    bool printerClosed = false;
    qint64 lastUnacknowledged = -1;
    QDeadlineTimer stall(limits.stallMs);
    std::optional<QDeadlineTimer> closing;
    for (;;) {
        // Gone before Qt handed every byte over (a write failed): whatever it held unread is lost.
        if (socket.state() != QAbstractSocket::ConnectedState)
            throw fail(closedError());
        while (!printerClosed) {
            qint64 available = 0;
            const PrinterSide side = peekPrinter(fd, &available);
            if (side == PrinterSide::quiet)
                break;
            if (side == PrinterSide::reset)
                throw fail(closedError());
            if (side == PrinterSide::closed) {
                printerClosed = true;
                break;
            }
            // Status bytes: dropped. Reading them through Qt has it tell of the next ones.
            char scratch[4096];
            if (socket.read(scratch, std::min<qint64>(available, qint64(sizeof scratch))) <= 0)
                throw fail(closedError());
        }
        if (printerClosed && resetAfterClose(fd))
            throw fail(closedError());

        if (!shut) {
            const qint64 now = socket.bytesToWrite();
            if (now < left) {
                left = now;
                stall.setRemainingTime(limits.stallMs);
            }
            if (now == 0) {
                if (!shutdownWriteSide(fd))
                    throw fail(closedError());
                shut = true;
            }
        }
        const qint64 unacked = unacknowledgedOf(fd, wire.size() - left);
        if (unacked >= 0 && lastUnacknowledged >= 0 && unacked < lastUnacknowledged)
            stall.setRemainingTime(limits.stallMs);
        lastUnacknowledged = unacked;
        if (shut && unacked <= 0) {
            if (!closing)
                closing = QDeadlineTimer(limits.closeMs);
            if (printerClosed)
                co_return;
            if (closing->hasExpired()) {
                if (unacked < 0)
                    throw fail(unconfirmedError(limits.closeMs));
                co_return; // every byte and our close acknowledged: its system has the receipt
            }
        } else if (stall.hasExpired()) {
            throw fail(stallError(limits.stallMs));
        }
        co_await waker.next(waitMs(closing ? *closing : stall));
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
    // Unbuffered: Qt never reads the connection by itself, so a reset is not taken for a close.
    socket.connectToHost(host, quint16(port), QIODevice::ReadWrite | QIODevice::Unbuffered);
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
