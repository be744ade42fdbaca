/*
 * Keeps the stock summary's filters and runs its loads through a PagedReport. The report's fetch
 * asks the API for one summary reply, while its item callback returns no items and its second
 * callback returns false, so the report never asks for a second page. Each reply the report
 * applies is stored with the closing date of the query that asked for it, and a flag marks it as
 * new. On the report's changed signal, summaryChanged is emitted once per new reply and
 * stateChanged is emitted every time. load builds a fresh query from the current filters and the
 * search text.
 */
#include "features/stock/stock_summary_screen_state.h"

#include "core/base/app_error.h"
#include "core/reports/report_text.h"

#include <QPointer>
#include <utility>

StockSummaryScreenState::StockSummaryScreenState(PosApi api, Session session, QDate closingDate, QObject *parent)
    : QObject(parent),
      m_api(std::move(api)),
      m_session(std::move(session)),
      m_closingDate(closingDate),
      m_report(new PagedReport<StockSummaryQuery, StockSummaryResponse, StockSummaryItem>(
          [this](const StockSummaryQuery &q, qint64) -> QCoro::Task<StockSummaryResponse> {
              // The client and session live in this frame: the screen may close while the reply is
              // awaited.
              const PosApi api = m_api;
              const Session session = m_session;
              co_return co_await api.stockSummary(session, ReportText::isoDate(q.closingDate), q.groupId, q.search,
                                                  q.status);
          },
          [](const StockSummaryResponse &) { return QList<StockSummaryItem>{}; },
          [](const StockSummaryResponse &, const PagedReportBase::PageFacts &) { return false; }, {}, this))
{
    // The last reply stays through later failures, for the exports.
    m_report->setReloadMode(PagedReportBase::Reload::KeepRows);
    m_report->onPageApplied([this](const StockSummaryResponse &reply, qint64) {
        m_stored = StoredStockSummary{reply, m_report->query().closingDate};
        // This flag is read by the changed handler below, so summaryChanged fires once for this
        // reply and not on every later loading-flag change.
        m_newReply = true;
    });
    connect(m_report, &PagedReportBase::changed, this, [this] {
        // std::exchange reads the flag and clears it in one step, so a changed signal that carries
        // no fresh reply emits only stateChanged.
        if (std::exchange(m_newReply, false))
            emit summaryChanged();
        emit stateChanged();
    });
}

const QStringList &StockSummaryScreenState::statusValues()
{
    static const QStringList values{QStringLiteral("all"), QStringLiteral("instock"), QStringLiteral("low"),
                                    QStringLiteral("out"), QStringLiteral("negative")};
    return values;
}

QString StockSummaryScreenState::statusLabel(const QString &status)
{
    if (status == u"instock")
        return tr("In Stock");
    if (status == u"low")
        return tr("Low Stock");
    if (status == u"out")
        return tr("Out");
    if (status == u"negative")
        return tr("Negative");
    // Any value not matched above, including "all" and an empty string, reads "All".
    return tr("All");
}

QString StockSummaryScreenState::filterSummary() const
{
    static const QString bullet = QStringLiteral(" \u2022 ");
    // With the category "Grocery" and the status "low", the middle and last parts read "Grocery"
    // and "Low Stock"; with no category, the middle part is "All categories".
    return ReportText::displayDate(m_closingDate) + bullet + (m_category ? m_category->name : tr("All categories"))
        + bullet + statusLabel(m_status);
}

QCoro::Task<> StockSummaryScreenState::load(QString search)
{
    // A group id of 0 stands for no category. The search is trimmed, so "  milk " asks for "milk".
    return m_report->reload(
        StockSummaryQuery{m_closingDate, m_category ? m_category->id : 0, search.trimmed(), m_status});
}
