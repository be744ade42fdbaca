#pragma once

#include "core/api/pos_api.h"
#include "core/models/session.h"
#include "core/models/stock_models.h"
#include "core/reports/paged_report.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <optional>

// A stock summary reply with the closing date it was asked for: the exports name and head their
// files with that date, not with a date picked since.
struct StoredStockSummary
{
    StockSummaryResponse summary;
    QDate closingDate;
};

// What one load asks for.
struct StockSummaryQuery
{
    QDate closingDate;
    qint64 groupId = 0;
    QString search;
    QString status;
};

// The stock summary's filters, its last reply and its loads; nothing here draws.
//
// Loads may overlap (a status chosen while a search still loads): each takes a ticket, and only
// the newest load's reply or failure is applied, so the list always belongs to the filters shown.
class StockSummaryScreenState : public QObject
{
    Q_OBJECT
public:
    StockSummaryScreenState(PosApi api, Session session, QDate closingDate = QDate::currentDate(),
                            QObject *parent = nullptr);

    // ---- filters ----
    QDate closingDate() const { return m_closingDate; }
    void setClosingDate(const QDate &date) { m_closingDate = date; }
    const std::optional<LookupItem> &category() const { return m_category; }
    void setCategory(std::optional<LookupItem> category) { m_category = std::move(category); }
    QString status() const { return m_status; }
    void setStatus(const QString &status) { m_status = status; }

    // "31 Mar 2026 • All categories • All": the summary row of the filter card.
    QString filterSummary() const;
    // "All", "In Stock", "Low Stock", "Out", "Negative"; "All" for any other value.
    static QString statusLabel(const QString &status);
    // The five status values, in the order the filter sheet shows them.
    static const QStringList &statusValues();

    // ---- load ----
    // Asks for the summary with the filters and the search text (trimmed); ends when its reply
    // or failure has been applied, or when a newer load made it stale.
    QCoro::Task<> load(QString search);
    // The paging of the loads (one reply holds every item): loading flags, reply, error.
    using Report = PagedReport<StockSummaryQuery, StockSummaryResponse, StockSummaryItem>;
    Report *report() const { return m_report; }
    // A first load or a reload alike, but for a refresh in place (the books changed while the
    // screen was out of sight), which leaves the items in view.
    bool isLoading() const { return m_report->isReloadingAnew(); }
    // The last reply that arrived without error; kept through later failures for the exports.
    const std::optional<StoredStockSummary> &stored() const { return m_stored; }

    // ---- exports: read the stored reply when they start ----
    // The stored reply's items (none without one).
    QList<StockSummaryItem> exportItems() const
    {
        return m_stored ? m_stored->summary.items : QList<StockSummaryItem>{};
    }
    // The closing date the exports are headed with: the stored reply's, else the one chosen.
    QDate exportDate() const { return m_stored ? m_stored->closingDate : m_closingDate; }

signals:
    // The loading flag or the error changed.
    void stateChanged();
    // A new reply was stored.
    void summaryChanged();

private:
    PosApi m_api;
    Session m_session;
    QDate m_closingDate;
    std::optional<LookupItem> m_category;
    QString m_status = QStringLiteral("all");
    std::optional<StoredStockSummary> m_stored;
    bool m_newReply = false;
    // One reply holds every item; the screen lists them from stored().
    Report *m_report;
};
