#pragma once

#include "shared/reports/date_pickers.h"

#include <QCoroTask>
#include <QPointer>

// The period picker of the dues and the party statement: any days from 1 Jan 2020 to a year after
// the state's today, starting at its period, in the books' colours. The chosen range becomes the
// state's period, unless the state has gone meanwhile; nothing of the anchor is touched after.
template<typename State>
QCoro::Task<> pickStatePeriod(QWidget *anchor, State *state)
{
    QPointer<State> alive(state);
    const QDate today = state->now().date();
    const std::optional<DateRange> range =
        co_await DateRangePickerDialog::pick(anchor, QDate(2020, 1, 1), today.addDays(365),
                                             DateRange{state->from().date(), state->to().date()},
                                             PickerColors::books());
    if (alive && range)
        alive->setPeriod(range->start, range->end);
}
