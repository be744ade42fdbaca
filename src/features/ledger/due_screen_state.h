#pragma once

#include "core/api/pos_api.h"
#include "core/models/due_models.h"
#include "core/models/ledger_models.h"
#include "core/models/session.h"
#include "core/reports/paged_report.h"
#include "core/theme/tone.h"
#include "features/ledger/debounced_search.h"

#include <QCoroTask>
#include <algorithm>
#include <QDateTime>
#include <QObject>
#include <functional>
#include <optional>

class QTimer;

using DueListModel = ReportListModel<DueSummaryItem>;

// What one dues request asks for, besides the party type: the period, the group (0: all), the
// status ("due", "advance", "clear", "all") and the trimmed search.
struct DueQuery
{
    QDateTime from;
    QDateTime to;
    qint64 groupId = 0;
    QString status;
    QString search;

    bool operator==(const DueQuery &) const = default;
};

// The dues of customers or creditors over a period, without pixels: the server's totals, the
// parties 50 at a time, the ledger groups of the group filter. Page-1 loads count generations,
// so only the newest load's reply (and further pages of it) is applied.
//
// The list keeps the query its rows were asked with: a further page and every export use it,
// not filters changed since (a search still being typed, a reload that failed).
class DueScreenState : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    static constexpr int pageSize = 50;
    static constexpr int searchDelayMs = 600;

    DueScreenState(PosApi api, Session session, const QString &type, Clock clock = {}, QObject *parent = nullptr);

    // "Creditor" when the route's type is exactly "Creditor", else "Customer".
    static QString partyTypeFor(const QString &type);
    QString type() const { return m_type; }
    bool isCreditor() const { return m_type == u"Creditor"; }
    // "Creditor Due" / "Customer Due", "creditors" / "customers".
    QString title() const;
    QString partyLabel() const;

    // Page 1 with the present filters; the ledger groups too when asked or while none are held.
    QCoro::Task<> load(bool includeGroups = false);
    // The paging of the rows: loading flags, rows, model, reply (the server's totals), the query the
    // rows shown were loaded with, the next page and the list's near-end. Once any page 1 has come
    // back, a reload refreshes what is shown (even an error or nothing).
    using Report = PagedReport<DueQuery, DueSummaryResponse, DueSummaryItem>;
    Report *report() const { return m_report; }

    // The search text: every edit reloads 600 ms after the last one, "Clear" reloads at once.
    DebouncedSearch *search() const { return m_search; }
    void changeStatus(const QString &status);
    void setGroup(qint64 groupId);
    // A picked period, each end at 00:00 of its day.
    void setPeriod(const QDate &from, const QDate &to);

    // ---- what the screen shows ----
    const QList<LedgerGroup> &groups() const { return m_groups; }
    const Session &session() const { return m_session; }
    const PosApi &api() const { return m_api; }

    QString status() const { return m_status; }
    qint64 groupId() const { return m_groupId; }
    QDateTime from() const { return m_from; }
    QDateTime to() const { return m_to; }
    DueQuery currentQuery() const;

    int page() const { return int(std::max<qint64>(1, m_report->page())); }
    // A failed load while no rows are held: its whole text.
    std::optional<QString> error() const { return m_report->rows().isEmpty() ? m_report->error() : std::nullopt; }

    // ---- exports ----
    bool isExporting() const { return m_exporting; }
    // False while the rows shown belong to other filters than those chosen, because loading the
    // chosen ones failed.
    bool canExport() const;
    bool beginExport();
    void endExport();

    QDateTime now() const { return m_clock(); }

    // Orange for a due, green when clear, blue for an advance (from the row's net due).
    static Tone statusTone(const DueSummaryItem &row);
    // The amount a row shows: the advance for an advance, else the absolute net due.
    static double shownAmount(const DueSummaryItem &row);
    static QString accessibleText(const DueSummaryItem &row);

signals:
    void changed();
    // A failure to show in the red snack bar, whole.
    void toast(const QString &message);

private:
    QCoro::Task<DueSummaryResponse> request(const DueQuery &query, qint64 page) const;

    PosApi m_api;
    Session m_session;
    QString m_type;
    Clock m_clock;
    DebouncedSearch *m_search;
    Report *m_report;

    QString m_status = QStringLiteral("due");
    qint64 m_groupId = 0;
    QDateTime m_from;
    QDateTime m_to;

    QList<LedgerGroup> m_groups;
    std::optional<DueQuery> m_failedQuery;
    bool m_exporting = false;
};
