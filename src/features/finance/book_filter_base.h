#pragma once

#include "features/finance/saved_book_filters.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

class PreferenceStore;

// What every finance book's state keeps alike: the clock, the user's saved filters, the period
// (this month to now until changed or restored) and the search as typed.
class BookFilterBase
{
public:
    using Clock = std::function<QDateTime()>;

    QDateTime from() const { return m_from; }
    QDateTime to() const { return m_to; }
    void setSearchText(const QString &text) { m_search = text; }
    QString searchText() const { return m_search.trimmed(); }
    bool isRestored() const { return m_restored; }
    QDateTime now() const { return m_clock(); }

protected:
    // clock: none for the wall clock; store: null for the application's store.
    BookFilterBase(const Session &session, const QString &reportName, Clock clock, PreferenceStore *store);

    // The saved filters with their period and search taken (and the book marked restored), for
    // the book to take the rest; none when nothing is saved.
    std::optional<BookFilters> takeSaved();

    Clock m_clock;
    SavedBookFilters m_saved;
    QDateTime m_from;
    QDateTime m_to;
    QString m_search;
    bool m_restored = false;
};
