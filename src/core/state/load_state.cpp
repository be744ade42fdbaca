/*
 * Each begin or abandon bumps m_serial, so only the serial from the newest begin still passes
 * isCurrent.
 */
#include "core/state/load_state.h"

quint64 LoadState::begin()
{
    m_loading = true;
    m_error.reset();
    emit changed();
    return ++m_serial;
}

void LoadState::abandon()
{
    ++m_serial;
    m_loading = false;
    m_error.reset();
    emit changed();
}

void LoadState::settle(std::optional<QString> error)
{
    m_loading = false;
    m_error = std::move(error);
    emit changed();
}
