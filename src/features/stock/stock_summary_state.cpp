/*
 * Holds the same filters and labels, but runs each load by hand. Each call takes a ticket from the
 * generation counter, marks the state as loading, clears the error and awaits the API. After the
 * await, it applies the reply or the failure text only if the object still exists and its ticket
 * is still the newest. A reply is stored together with the closing date it was asked for.
 */
#include "features/stock/stock_summary_state.h"

#include "core/base/app_error.h"
#include "core/reports/report_text.h"

#include <QPointer>

StockSummaryScreenState::StockSummaryScreenState(PosApi api, Session session, QDate closingDate, QObject *parent)
    : QObject(parent), m_api(std::move(api)), m_session(std::move(session)), m_closingDate(closingDate)
{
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
    return tr("All");
}

QString StockSummaryScreenState::filterSummary() const
{
    static const QString bullet = QStringLiteral(" \u2022 ");
    return ReportText::displayDate(m_closingDate) + bullet + (m_category ? m_category->name : tr("All categories"))
        + bullet + statusLabel(m_status);
}

QCoro::Task<> StockSummaryScreenState::load(QString search)
{
    // The QPointer turns null if this object is destroyed during the await, so the check after it
    // never touches members that are gone.
    QPointer<StockSummaryScreenState> self(this);
    const RequestGeneration::Ticket ticket = m_generation.next();
    // The filters are copied before the await, so a filter changed while the request is out alters
    // neither what this load asks for nor the date it stores.
    const QDate closing = m_closingDate;
    // The client and session live in this frame: the screen may close while the reply is awaited.
    const PosApi api = m_api;
    const Session session = m_session;
    const qint64 groupId = m_category ? m_category->id : 0;
    const QString status = m_status;
    m_loading = true;
    m_error.reset();
    emit stateChanged();
    std::optional<StockSummaryResponse> reply;
    QString failure;
    try {
        reply = co_await api.stockSummary(session, ReportText::isoDate(closing), groupId, search.trimmed(), status);
    } catch (...) {
        // The exception becomes text here, so load never throws to its caller. A failure leaves
        // the earlier stored reply in place.
        failure = errorText(std::current_exception());
    }
    // A stale load returns without touching m_loading, since the newer load owns that flag. For
    // example, if load 1 is for a search and load 2 is for a status pick, a late reply to load 1
    // is dropped.
    if (!self || !m_generation.isCurrent(ticket))
        co_return;
    m_loading = false;
    if (reply) {
        m_stored = StoredStockSummary{std::move(*reply), closing};
        emit summaryChanged();
    } else {
        m_error = failure;
    }
    emit stateChanged();
}

