#pragma once

#include "core/api/pos_api.h"
#include "core/models/ledger_models.h"
#include "core/models/session.h"
#include "core/reports/paged_report.h"
#include "features/ledger/debounced_search.h"
#include "core/reports/report_list_model.h"

#include <QCoroTask>
#include <algorithm>
#include <QDateTime>
#include <QObject>
#include <functional>
#include <optional>

class QTimer;
struct FinanceMovement;

using PartyStatementListModel = ReportListModel<PartyStatementRow>;

// What one statement request asks for: the period, the view and the trimmed search.
struct StatementQuery
{
    QDateTime from;
    QDateTime to;
    QString tab;
    QString search;

    bool operator==(const StatementQuery &) const = default;
};

// The data and requests of a party's statement, without pixels. Page 1 comes with the party's
// figures; further pages of 30 are appended as the list nears its end. Only the newest page-1 load
// counts: a late reply of an older load (or of a further page it started) is dropped.
//
// The list keeps the query its rows were asked with: a further page and every export use that
// query, not filters changed since (a search still being typed, a reload that failed).
class PartyStatementScreenState : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    static constexpr int pageSize = 30;
    static constexpr int searchDelayMs = 500;

    // from/to absent: the 1st of this month at midnight up to now.
    PartyStatementScreenState(PosApi api, Session session, qint64 partyId, QString type, QString name,
                              std::optional<QDateTime> from, std::optional<QDateTime> to, Clock clock = {},
                              QObject *parent = nullptr);

    // Page 1 with the present period, view and search (start, refresh, retry, a filter change).
    QCoro::Task<> load();
    // The paging of the rows: loading flags, rows, model, reply (the statement and the party's
    // figures), the query the rows shown were loaded with, whether any page 1 has come back, the next
    // page and the list's near-end. Once any page 1 has come back, a reload refreshes what is shown
    // (even an error or nothing).
    using Report = PagedReport<StatementQuery, PartyStatementResponse, PartyStatementRow>;
    Report *report() const { return m_report; }

    // The search text: every edit reloads 500 ms after the last one, the clear button reloads at once.
    DebouncedSearch *search() const { return m_search; }
    // "timeline", "bills" or "payments"; the view shown already changes nothing.
    void setTab(const QString &tab);
    // A picked period, each end at midnight of its day.
    void setPeriod(const QDate &from, const QDate &to);

    // ---- what the screen shows ----
    // The name in the title bar: the statement's party once one arrived, else the opener's name,
    // "Party Statement" when that is empty.
    QString title() const;
    // The name the cards and the voucher data use (may be empty).
    QString partyName() const { return m_report->reply() ? m_report->reply()->partyName : m_name; }
    qint64 partyId() const { return m_partyId; }
    QString partyType() const { return m_type; }
    const Session &session() const { return m_session; }
    const PosApi &api() const { return m_api; }

    QString tab() const { return m_tab; }
    QDateTime from() const { return m_from; }
    QDateTime to() const { return m_to; }
    // The query the present filters make (the rows shown keep theirs in the report).
    StatementQuery currentQuery() const;

    int page() const { return int(std::max<qint64>(1, m_report->page())); }
    // The last load's failure.
    std::optional<QString> error() const;
    // Nothing to show yet: the first load, or a reload before any statement has arrived.
    bool showsLoader() const
    {
        return m_report->isFirstLoad() || (m_report->isRefreshingShown() && !m_report->reply());
    }

    // ---- exports ----
    bool isExporting() const { return m_exporting; }
    // False while the rows shown belong to another period, view or search than the one chosen,
    // because loading the chosen one failed: an export then would not be what the screen offers.
    bool canExport() const;
    // Starts an export (false when one runs or no statement has arrived); endExport ends it.
    bool beginExport();
    void endExport();

    QDateTime now() const { return m_clock(); }

    // The card of one row for the given party name.
    static FinanceMovement movementFor(const PartyStatementRow &row, const QString &partyName);
    // What a screen reader says for a row.
    static QString accessibleText(const PartyStatementRow &row, const QString &partyName);

signals:
    // After every state update.
    void changed();
    // A further page failed: its text.
    void pageFailed(const QString &message);

private:
    QCoro::Task<PartyStatementResponse> request(const StatementQuery &query, qint64 page) const;

    PosApi m_api;
    Session m_session;
    qint64 m_partyId;
    QString m_type;
    QString m_name;
    Clock m_clock;
    DebouncedSearch *m_search;
    Report *m_report = nullptr;

    QString m_tab = QStringLiteral("timeline");
    QDateTime m_from;
    QDateTime m_to;

    std::optional<StatementQuery> m_failedQuery;
    bool m_exporting = false;
    std::optional<QString> m_error;
};
