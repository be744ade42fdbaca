#pragma once

#include <QObject>
#include <QTimer>
#include <coroutine>

// Lets a coroutine wait for any of several signals (progress, state change, error) in a loop that
// looks at the state again after each wake-up:
//
//     SignalWaker waker;
//     waker.watch(socket, &QBluetoothSocket::stateChanged);
//     while (!done())
//         co_await waker.next(ms);
//
// Every signal that comes before the coroutine runs again folds into one wake-up, which comes from
// the event loop and never after the waker is gone; a signal while nobody waits is dropped (the
// loop looks at the state before it waits). Awaiting a signal directly can resume a coroutine a
// second time, from a stale call, when the signal fires twice before it runs.
class SignalWaker : public QObject
{
public:
    SignalWaker();

    template<class Sender, class Signal>
    void watch(Sender *sender, Signal signal)
    {
        connect(sender, signal, this, [this] { ring(); });
    }

    struct Wait
    {
        SignalWaker *waker;
        int timeoutMs;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> awaiting);
        void await_resume() const noexcept {}
    };
    // co_await waker.next(ms): resumes after the next watched signal, or after ms without one.
    Wait next(int timeoutMs) { return Wait{this, std::max(1, timeoutMs)}; }

private:
    void ring();

    QTimer m_clock;
    std::coroutine_handle<> m_awaiting;
    bool m_scheduled = false;
};
