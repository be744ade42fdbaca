#pragma once

#include "core/api/pos_api.h"
#include "core/models/ledger_models.h"
#include "core/models/session.h"
#include "core/reports/request_generation.h"
#include "features/ledger/ledger_export.h"
#include "shared/reports/report_list_view.h"

#include <QCoroTask>
#include <QObject>
#include <optional>

class QTimer;

using LedgerListModel = ReportListModel<LedgerParty>;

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
    // The next page of the ledgers shown, unless a load of any kind runs or none is left.
    QCoro::Task<> loadMore();
    void onNearEnd();
    // Every edit of the search text: the reload follows 600 ms after the last one.
    void onSearch(const QString &text);
    // The keyboard's search action: reloads at once, the pending pause is dropped.
    void submitSearch();
    void setGroup(qint64 groupId);
    // Deletes one ledger and reloads page 1; a failure is raised to the caller and nothing reloads.
    QCoro::Task<> deleteLedger(qint64 id);

    LedgerListModel *model() const { return m_rows; }
    const QList<LedgerParty> &items() const { return m_rows->rows(); }
    const QList<LedgerGroup> &groups() const { return m_groups; }
    const Session &session() const { return m_session; }
    const PosApi &api() const { return m_api; }
    QString searchText() const { return m_searchText; }
    qint64 groupId() const { return m_groupId; }
    qint64 totalCount() const { return m_totalCount; }
    LedgerQuery currentQuery() const { return {m_groupId, m_searchText.trimmed()}; }
    QTimer *searchTimer() const { return m_debounce; }

    bool isLoading() const { return m_loading; }
    bool isRefreshing() const { return m_refreshing; }
    bool isLoadingMore() const { return m_loadingMore; }
    bool hasMore() const { return m_hasMore; }
    bool loadedOnce() const { return m_loadedOnce; }
    int page() const { return m_page; }
    std::optional<QString> error() const { return m_error; }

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
    RequestGeneration m_generation;
    QTimer *m_debounce;

    QString m_searchText;
    qint64 m_groupId = 0;
    QList<LedgerGroup> m_groups;
    LedgerListModel *m_rows;
    std::optional<LedgerQuery> m_shownQuery;
    qint64 m_totalCount = 0;
    int m_page = 1;
    bool m_loading = true;
    bool m_refreshing = false;
    bool m_loadingMore = false;
    bool m_hasMore = false;
    bool m_loadedOnce = false;
    bool m_exporting = false;
    std::optional<QString> m_error;
};
