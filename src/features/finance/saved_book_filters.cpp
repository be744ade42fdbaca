/*
 * Converts between a finance book's on-screen filters and the state WorkspacePrefs keeps per
 * session and report name. Loading normalises what is stored: both dates are cut to local 00:00,
 * search is trimmed, and an empty scope, type or mode reads as "all". Saving writes the filters
 * back and catches any exception the write throws.
 */
#include "features/finance/saved_book_filters.h"

#include "core/services/workspace_prefs.h"

namespace {

QDateTime startOfDay(const QDateTime &moment)
{
    return QDateTime(moment.date(), QTime(0, 0), Qt::LocalTime);
}

QString orAll(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("all") : text;
}

} // namespace

BookFilters BookFilters::startingAt(const QDateTime &now)
{
    BookFilters f;
    // The 1st of now's month at 00:00 local time; now at 15:40 on the 17th gives 00:00 on the 1st,
    // with `to` kept at 15:40 on the 17th.
    f.from = QDateTime(QDate(now.date().year(), now.date().month(), 1), QTime(0, 0), Qt::LocalTime);
    f.to = now;
    return f;
}

SavedBookFilters::SavedBookFilters(Session session, QString reportName, PreferenceStore *store)
    : m_session(std::move(session)),
      m_reportName(std::move(reportName)),
      m_store(store)
{}

std::optional<BookFilters> SavedBookFilters::load() const
{
    const std::optional<FinanceReportFilterState> stored =
        WorkspacePrefs::loadFinanceReportFilter(m_session, m_reportName, m_store);
    if (!stored)
        return std::nullopt;
    BookFilters f;
    // Both ends come back at their day's 00:00 local, so a stored end of 15:40 on the 17th loads
    // as 00:00 on the 17th.
    f.from = startOfDay(stored->from.toLocal().value());
    f.to = startOfDay(stored->to.toLocal().value());
    f.search = stored->search.trimmed();
    f.scope = orAll(stored->scope);
    f.type = orAll(stored->type);
    f.mode = orAll(stored->mode);
    f.bankId = stored->bankId;
    return f;
}

void SavedBookFilters::save(const BookFilters &filters) const
{
    FinanceReportFilterState state;
    state.from = DateTime(filters.from);
    state.to = DateTime(filters.to);
    state.search = filters.search.trimmed();
    state.scope = filters.scope;
    state.type = filters.type;
    state.mode = filters.mode;
    state.bankId = filters.bankId;
    // Every exception from the write stops here, so a failing store never reaches the screen that
    // is saving.
    try {
        WorkspacePrefs::saveFinanceReportFilter(m_session, m_reportName, state, m_store);
    } catch (...) {
        // A filter state that cannot be written only costs the restore next time.
    }
}
