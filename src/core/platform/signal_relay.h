#pragma once

#include <QObject>

// Turns several signals into one that a coroutine can await: connect the signals that may end a
// wait (progress, state change, error), then `co_await qCoro(&relay, &SignalRelay::fired)` in a
// loop that re-checks the state. Used by the printer transports.
class SignalRelay : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    template <class Sender, class Signal>
    void watch(Sender *sender, Signal signal)
    {
        connect(sender, signal, this, &SignalRelay::fired);
    }

signals:
    void fired();
};
