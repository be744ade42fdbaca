#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>

namespace syncwait_detail {
// Sleeps in the event loop until events come, rather than polling: a waiting test (or bench)
// takes no CPU time from the threads it waits for. A timer wakes it now and then to see the
// deadline.
inline void pumpUntil(const bool &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.start(std::min(timeoutMs, 100));
    while (!done) {
        if (deadline.hasExpired())
            throw std::runtime_error("syncWait: time-out");
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}
} // namespace syncwait_detail

// Runs the event loop until the task finishes and returns its value or rethrows its error.
// (QCoro::waitFor of QCoro 0.8 hangs when the awaited task throws.)
template <typename T>
T syncWait(QCoro::Task<T> task, int timeoutMs = 20000)
{
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    std::optional<Stored> result;
    std::exception_ptr error;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                result.emplace();
            } else {
                result.emplace(co_await std::move(task));
            }
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    };
    auto started = runner();
    syncwait_detail::pumpUntil(done, timeoutMs);
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

// The text of the AppError a task raises, or "" when it succeeds.
#include "core/base/app_error.h"
template <typename T>
QString errorTextOf(QCoro::Task<T> task)
{
    try {
        syncWait(std::move(task));
    } catch (const AppError &e) {
        return e.text();
    }
    return {};
}
