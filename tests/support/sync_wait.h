#pragma once

#include "test_timeouts.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace syncwait_detail {

template<typename T>
struct State
{
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    std::optional<Stored> result;
    std::exception_ptr error;
    bool done = false;
};

// Runs the task to its end. The state is shared, not borrowed from syncWait's frame: a task that
// outlives a time-out still has somewhere to put its result.
template<typename T>
QCoro::Task<> runTo(QCoro::Task<T> task, std::shared_ptr<State<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            state->result.emplace();
        } else {
            state->result.emplace(co_await std::move(task));
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
}

// Sleeps in the event loop until events come, rather than polling: a waiting test (or bench)
// takes no CPU time from the threads it waits for. A timer wakes it now and then to see the
// deadline. False once the deadline passed.
inline bool pumpUntil(const bool &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.start(std::min(timeoutMs, 100));
    while (!done) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace syncwait_detail

// Runs the event loop until the task finishes and returns its value or rethrows its error.
// (QCoro::waitFor of QCoro 0.8 hangs when the awaited task throws.) A task still running after
// timeoutMs fails the test function at the caller's line (see TestWaitTimedOut).
template<typename T>
T syncWait(QCoro::Task<T> task, int timeoutMs = kTestWaitMs, const char *file = __builtin_FILE(),
           int line = __builtin_LINE())
{
    auto state = std::make_shared<syncwait_detail::State<T>>();
    auto started = syncwait_detail::runTo(std::move(task), state);
    if (!syncwait_detail::pumpUntil(state->done, timeoutMs))
        failTestWait(QStringLiteral("syncWait: the task did not finish in %1 ms").arg(timeoutMs), file, line);
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->result);
}

// The text of the AppError a task raises, or "" when it succeeds.
#include "core/base/app_error.h"
template<typename T>
QString errorTextOf(QCoro::Task<T> task, const char *file = __builtin_FILE(), int line = __builtin_LINE())
{
    try {
        syncWait(std::move(task), kTestWaitMs, file, line);
    } catch (const AppError &e) {
        return e.text();
    }
    return {};
}
