#pragma once

#include "core/models/session.h"

#include <QDateTime>
#include <QString>
#include <optional>

class PreferenceStore;

// The filters of one finance book as its screen holds them. The period's end keeps the moment the
// screen set it (only its date is ever sent or shown).
struct BookFilters
{
    QDateTime from;
    QDateTime to;
    QString search; // trimmed
    QString scope = QStringLiteral("all");
    QString type = QStringLiteral("all");
    QString mode = QStringLiteral("all");
    std::optional<qint64> bankId;

    // From the first day of now's month (00:00) to now, every other filter open.
    static BookFilters startingAt(const QDateTime &now);
};

// The saved filters of one finance book ("cash_bank", "bank_statement", "expense_income") for the
// signed-in company, branch and user, kept by WorkspacePrefs. Shared by every book screen so they
// restore and save alike.
//
//     SavedBookFilters saved(session, QStringLiteral("cash_bank"), store);
//     if (auto f = saved.load()) apply(*f);   // restored
//     saved.save(current);                    // at every load
class SavedBookFilters
{
public:
    // store: null for the application's store.
    SavedBookFilters(Session session, QString reportName, PreferenceStore *store = nullptr);

    // The stored filters, or none when nothing readable is stored. Dates come back as their days
    // at 00:00; an empty scope, type or mode reads as "all"; a stored bank stays whatever the scope.
    std::optional<BookFilters> load() const;
    // Writes the filters (search trimmed); a failed write is not reported.
    void save(const BookFilters &filters) const;

    const QString &reportName() const { return m_reportName; }

private:
    Session m_session;
    QString m_reportName;
    PreferenceStore *m_store;
};
