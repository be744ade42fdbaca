/*
 * Serves a fake network printer over raw descriptors: accept() switches each one to non-blocking
 * mode and gives it a Connection record kept until the printer is destroyed. Bytes are pulled when
 * the descriptor turns readable or on a slow-read timer, all into one buffer shared by every
 * connection, and readFrom applies the reset and hang-up limits to that buffer's size. neverRead,
 * readSlowly and keepTalking are read in accept(), so they act only on connections accepted after
 * they are set.
 */
#include "fake_printer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

struct FakePrinter::Connection
{
    int fd = -1;
    bool ended = false; // counted as closed: by us, or by the client where we keep our side open
    std::unique_ptr<QSocketNotifier> readable;
    std::unique_ptr<QTimer> talk;
    std::unique_ptr<QTimer> slow;
};

FakePrinter::FakePrinter()
{
    m_server.accepted = [this](qintptr fd) { accept(int(fd)); };
    m_server.listen(QHostAddress::LocalHost, 0);
}

FakePrinter::~FakePrinter()
{
    // Connections ended under keepOpen still hold their descriptor and are closed only here.
    for (const auto &connection : m_open) {
        if (connection->fd >= 0)
            close(*connection, false);
    }
}

void FakePrinter::neverRead()
{
    m_neverRead = true;
    // Connections accepted from now on take this size, the system's smallest, and advertise a
    // window to match.
    const int smallest = 1;
    ::setsockopt(int(m_server.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &smallest, sizeof smallest);
}

void FakePrinter::readSlowly(qsizetype bytes, int everyMs)
{
    m_slowBytes = bytes;
    m_slowEveryMs = everyMs;
    const int smallest = 1;
    ::setsockopt(int(m_server.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &smallest, sizeof smallest);
}

void FakePrinter::accept(int fd)
{
    ++m_connections;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    auto connection = std::make_unique<Connection>();
    Connection &c = *connection;
    c.fd = fd;
    if (m_slowEveryMs > 0) {
        c.slow = std::make_unique<QTimer>();
        // The lambdas hold the Connection by reference; it keeps its address because it lives on
        // the heap and m_open never drops it.
        connect(c.slow.get(), &QTimer::timeout, this, [this, &c] { readFrom(c, m_slowBytes); });
        c.slow->start(m_slowEveryMs);
    } else if (!m_neverRead) {
        c.readable = std::make_unique<QSocketNotifier>(qintptr(fd), QSocketNotifier::Read);
        connect(c.readable.get(), &QSocketNotifier::activated, this, [this, &c] { readFrom(c); });
    }
    if (m_talkEveryMs > 0) {
        c.talk = std::make_unique<QTimer>();
        connect(c.talk.get(), &QTimer::timeout, this, [&c] { ::send(c.fd, "\x12", 1, MSG_NOSIGNAL); });
        c.talk->start(m_talkEveryMs);
    }
    m_open.push_back(std::move(connection));
}

void FakePrinter::readFrom(Connection &c, qsizetype budget)
{
    for (;;) {
        char chunk[65536];
        qsizetype want = sizeof chunk;
        // A budget of -1 reads until the socket would block; a positive one caps this call, so
        // each slow tick takes at most m_slowBytes.
        if (budget >= 0) {
            if (budget == 0)
                break;
            want = std::min(want, budget);
        }
        // With resetAfter(100) and 60 bytes held, at most 40 more are read; at 100, want is 0, no
        // recv happens and the branch below resets the connection.
        if (m_resetAfter >= 0)
            want = std::min(want, m_resetAfter - m_bytes.size());
        const ssize_t n = want > 0 ? ::recv(c.fd, chunk, size_t(want), 0) : 0;
        if (n > 0) {
            m_bytes.append(chunk, n);
            if (budget > 0)
                budget -= n;
        } else if (want == 0 && m_resetAfter >= 0) {
            close(c, true);
            return;
        } else if (n == 0) {
            // The client closed its side.
            if (c.slow)
                c.slow->stop();
            // Counted as closed at once, so waitForClosed sees the client's close while our side
            // stays open.
            if (m_keepOpen) {
                c.readable->setEnabled(false);
                c.ended = true;
                ++m_closed;
            } else {
                close(c, false);
            }
            return;
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            break;
        } else {
            close(c, false);
            return;
        }
    }
    // Checked after the loop, so one pass may read past the hang-up limit.
    if (m_hangUpAfter >= 0 && m_bytes.size() >= m_hangUpAfter)
        close(c, false);
}

void FakePrinter::close(Connection &c, bool reset)
{
    if (c.readable)
        c.readable->setEnabled(false);
    if (c.talk)
        c.talk->stop();
    if (c.slow)
        c.slow->stop();
    if (reset) {
        // A close with linger zero sends a reset, whatever is left unread.
        const linger hard{1, 0};
        ::setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    }
    ::close(c.fd);
    c.fd = -1;
    // exchange keeps the count to one per connection, even after keepOpen has already counted it.
    if (!std::exchange(c.ended, true))
        ++m_closed;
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
