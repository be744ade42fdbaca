/*
 * Watched signals and a timeout resume one awaiting coroutine, through a zero-delay call from the
 * event loop.
 */
#include "core/platform/signal_waker.h"

#include <QCoreApplication>
#include <QPointer>
#include <utility>

SignalWaker::SignalWaker()
{
    m_clock.setSingleShot(true);
    connect(&m_clock, &QTimer::timeout, this, [this] { ring(); });
}

void SignalWaker::Wait::await_suspend(std::coroutine_handle<> awaiting)
{
    waker->m_awaiting = awaiting;
    waker->m_clock.start(timeoutMs);
}

void SignalWaker::ring()
{
    // Nothing is done when no coroutine waits or a resume is already queued, so a burst of signals
    // folds into one wake-up.
    if (!m_awaiting || m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [self = QPointer<SignalWaker>(this)] {
        if (!self)
            return;
        self->m_scheduled = false;
        self->m_clock.stop();
        const std::coroutine_handle<> awaiting = std::exchange(self->m_awaiting, {});
        if (awaiting)
            awaiting.resume(); // may end the coroutine and with it this waker
    });
}
