#pragma once

#include "core/api/requests_in_flight.h"
#include "test_timeouts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

// Runs the event loop until every request the client sent has been answered and the code that
// awaited it has run on to its next wait. A test that checks "nothing more was asked" checks
// after this point instead of after a fixed pause, which passes even when the request is late.
// Timers the client starts itself (a typing pause) are not covered: wait for their own signal.
// False when requests are still out after timeoutMs: QVERIFY(waitForClientIdle()).
inline bool waitForClientIdle(int timeoutMs = kTestWaitMs)
{
    QDeadlineTimer deadline(timeoutMs);
    int quietRounds = 0;
    while (!deadline.hasExpired()) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Two quiet rounds in a row: a reply's continuation that sends the next request has had
        // its chance to do so.
        quietRounds = requestsInFlight() == 0 ? quietRounds + 1 : 0;
        if (quietRounds >= 2)
            return true;
        QTest::qWait(1);
    }
    return false;
}
