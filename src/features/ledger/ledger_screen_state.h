#pragma once

#include "core/api/pos_api.h"
#include "core/models/ledger_models.h"
#include "core/models/session.h"
#include "core/reports/paged_report.h"
#include "features/ledger/ledger_export.h"

#include <QCoroTask>
#include <algorithm>
#include <QObject>
#include <optional>

class QTimer;

using LedgerListModel = ReportListModel<LedgerParty>;
using LedgerPaging = PagedReport<LedgerQuery, LedgerListResponse, LedgerParty>;

// The ledger master list of one party type, without pixels: the ledgers 50 at a time with a
// search and a group filter, and the groups of the type. Page-1 loads count generations, so only
// the newest load's reply (and further pages of it) is applied.
//
// The list keeps the filters its ledgers were loaded with: a further page and every export use
// them, never a search still being typed or a filter whose load has not come back.
class LedgerScreenState : public QObject
{
    Q_OBJECT
public:
    static constexpr int pageSize = 50;
    static constexpr int searchDelayMs = 600;

    LedgerScreenState(PosApi api, Session session, const QString &type, QObject *parent = nullptr);

    // "Creditor" or "Reference" when the route's type is exactly that, else "Customer".
    static QString ledgerTypeFor(const QString &type);
    QString type() const { return m_type; }

    // Page 1 with the present filters; the groups too when asked or while none are held.
    QCoro::Task<> load(bool includeGroups = false);
    // The paging of the ledgers: loading flags, rows, model, reply, error, page, the next page and
    // the list's near-end. Once any page 1 has come back, a reload refreshes what is shown (even an
    // error or nothing): the screen reads isFirstLoad(), isRefreshingShown() and hasMoreToShow().
    LedgerPaging *report() const { return m_report; }
    // Every edit of the search text: the reload follows 600 ms after the last one.
    void onSearch(const QString &text);
    // The keyboard's search action: reloads at once, the pending pause is dropped.
    void submitSearch();
    void setGroup(qint64 groupId);
    // Deletes one ledger and reloads page 1; a failure is raised to the caller and nothing reloads.
    QCoro::Task<> deleteLedger(qint64 id);

    const QList<LedgerGroup> &groups() const { return m_groups; }
    const Session &session() const { return m_session; }
    const PosApi &api() const { return m_api; }
    QString searchText() const { return m_searchText; }
    qint64 groupId() const { return m_groupId; }
    qint64 totalCount() const { return m_totalCount; }
    LedgerQuery currentQuery() const { return {m_groupId, m_searchText.trimmed()}; }
    QTimer *searchTimer() const { return m_debounce; }

    int page() const { return int(std::max<qint64>(1, m_report->page())); }
    // A failed page 1 shows in place of the list only when there is no list to keep.
    std::optional<QString> error() const { return m_report->rows().isEmpty() ? m_report->error() : std::nullopt; }

    bool isExporting() const { return m_exporting; }
    bool beginExport();
    void endExport();
    // The ledgers shown and what they were loaded with, copied for an export.
    LedgerExportJob exportJob() const;

    static QString accessibleText(const LedgerParty &ledger);

signals:
    void changed();
    // A failure to show in the red snack bar (whole; the screen shortens it).
    void toast(const QString &message);

private:
    PosApi m_api;
    Session m_session;
    QString m_type;
    QTimer *m_debounce;
    LedgerPaging *m_report;

    QString m_searchText;
    qint64 m_groupId = 0;
    QList<LedgerGroup> m_groups;
    qint64 m_totalCount = 0;
    bool m_exporting = false;
};
