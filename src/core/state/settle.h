#pragma once

#include "core/base/app_error.h"

#include <QCoroTask>
#include <QString>
#include <optional>

// Awaits one of a load's several requests; its failure is noted (the first one only) and not
// raised, so that the load still waits for the others before it decides what to show.
template<typename T>
QCoro::Task<std::optional<T>> settle(QCoro::Task<T> task, std::optional<QString> *failure)
{
    try {
        co_return co_await std::move(task);
    } catch (...) {
        if (!*failure)
            *failure = errorText(std::current_exception());
    }
    co_return std::nullopt;
}
