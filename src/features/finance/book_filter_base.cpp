/*
 * Starts a book's shared filter state at the period BookFilters gives for the clock's current
 * time. The book can then take its saved filters in place of that start.
 */
#include "features/finance/book_filter_base.h"

BookFilterBase::BookFilterBase(const Session &session, const QString &reportName, Clock clock, PreferenceStore *store)
    : m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); })),
      m_saved(session, reportName, store)
{
    const BookFilters start = BookFilters::startingAt(m_clock());
    m_from = start.from;
    m_to = start.to;
}

std::optional<BookFilters> BookFilterBase::takeSaved()
{
    // Period and search are replaced only when something is saved. Otherwise the starting period
    // stays and m_restored stays false.
    std::optional<BookFilters> saved = m_saved.load();
    if (saved) {
        m_restored = true;
        m_from = saved->from;
        m_to = saved->to;
        m_search = saved->search;
    }
    return saved;
}
