#pragma once

#include "core/base/app_error.h"
#include "core/models/ledger_models.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

// A page 1 of ledger rows and, when asked, the ledger groups, as the dues and the ledger list load
// them together.
template<typename Reply>
struct RowsWithGroups
{
    std::optional<QList<LedgerGroup>> groups; // none when not asked for, or on a failure
    std::optional<Reply> reply; // none on a failure of either request
    QString failure;
};

// Awaits both requests, already sent so neither waits on the other; the first failure's text.
template<typename Reply>
QCoro::Task<RowsWithGroups<Reply>> awaitRowsWithGroups(std::optional<QCoro::Task<QList<LedgerGroup>>> groupsTask,
                                                       QCoro::Task<Reply> rowsTask)
{
    RowsWithGroups<Reply> got;
    try {
        if (groupsTask)
            got.groups = co_await std::move(*groupsTask);
        got.reply = co_await std::move(rowsTask);
    } catch (...) {
        got.failure = errorText(std::current_exception());
    }
    co_return got;
}
