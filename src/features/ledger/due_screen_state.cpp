#include "features/ledger/due_screen_state.h"

#include "core/base/app_error.h"
#include "core/reports/report_text.h"
#include "core/utils/formatters.h"

#include <QPointer>
#include <QTimer>
#include <cmath>

DueScreenState::DueScreenState(PosApi api, Session session, const QString &type, Clock clock, QObject *parent)
    : QObject(parent), m_api(std::move(api)), m_session(std::move(session)), m_type(partyTypeFor(type)),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); })),
      m_debounce(new QTimer(this)), m_rows(new DueListModel(accessibleText, this))
{
    const QDateTime now = m_clock();
    m_from = QDateTime(QDate(now.date().year(), now.date().month(), 1), QTime(0, 0));
    m_to = now;
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(searchDelayMs);
    connect(m_debounce, &QTimer::timeout, this, [this] { load(); });
}

QString DueScreenState::partyTypeFor(const QString &type)
{
    return type == u"Creditor" ? QStringLiteral("Creditor") : QStringLiteral("Customer");
}

QString DueScreenState::title() const
{
    return isCreditor() ? QStringLiteral("Creditor Due") : QStringLiteral("Customer Due");
}

QString DueScreenState::partyLabel() const
{
    return isCreditor() ? QStringLiteral("creditors") : QStringLiteral("customers");
}

DueQuery DueScreenState::currentQuery() const
{
    return {m_from, m_to, m_groupId, m_status, m_searchText.trimmed()};
}

QCoro::Task<DueSummaryResponse> DueScreenState::request(const DueQuery &query, qint64 page) const
{
    return m_api.dueSummary(m_session, m_type, ReportText::isoDate(query.from), ReportText::isoDate(query.to),
                            query.groupId, query.status, query.search, page, pageSize);
}

QCoro::Task<> DueScreenState::load(bool includeGroups)
{
    const auto ticket = m_generation.next();
    const bool first = !m_loadedOnce;
    m_loading = first;
    m_refreshing = !first;
    m_loadingMore = false;
    m_error.reset();
    m_page = 1;
    m_hasMore = false;
    emit changed();

    const DueQuery query = currentQuery();
    QPointer<DueScreenState> self(this);
    // Both requests go out before either reply is awaited.
    std::optional<QCoro::Task<QList<LedgerGroup>>> groupsTask;
    if (includeGroups || m_groups.isEmpty())
        groupsTask.emplace(m_api.ledgerGroups(m_session.companyId, m_type));
    QCoro::Task<DueSummaryResponse> rowsTask = request(query, 1);

    std::optional<QList<LedgerGroup>> groups;
    std::optional<DueSummaryResponse> reply;
    QString failure;
    try {
        if (groupsTask)
            groups = co_await std::move(*groupsTask);
        reply = co_await std::move(rowsTask);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self || !m_generation.isCurrent(ticket))
        co_return;
    m_loading = false;
    m_refreshing = false;
    m_loadingMore = false;
    m_loadedOnce = true;
    if (reply) {
        if (groups)
            m_groups = std::move(*groups);
        m_rows->clear();
        m_rows->append(reply->items);
        m_hasMore = reply->hasMore || m_rows->rowCount() < reply->totalCount;
        m_summary = std::move(*reply);
        m_shownQuery = query;
        m_failedQuery.reset();
        emit changed();
        co_return;
    }
    // The rows, groups and figures held stay; paging stops until a page 1 loads again.
    m_failedQuery = query;
    if (m_rows->rowCount() == 0) {
        m_error = failure;
        emit changed();
    } else {
        emit changed();
        emit toast(failure);
    }
}

QCoro::Task<> DueScreenState::loadMore()
{
    if (m_loading || m_refreshing || m_loadingMore || !m_hasMore || !m_shownQuery)
        co_return;
    const auto ticket = m_generation.current();
    const int next = m_page + 1;
    m_loadingMore = true;
    emit changed();

    const DueQuery query = *m_shownQuery;
    QPointer<DueScreenState> self(this);
    std::optional<DueSummaryResponse> reply;
    QString failure;
    try {
        reply = co_await request(query, next);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self || !m_generation.isCurrent(ticket))
        co_return;
    m_loadingMore = false;
    if (reply) {
        m_rows->append(reply->items);
        m_page = next;
        // A page with no rows ends the paging, whatever the count says.
        m_hasMore = !reply->items.isEmpty() && (reply->hasMore || m_rows->rowCount() < reply->totalCount);
        m_summary = std::move(*reply);
        emit changed();
    } else {
        emit changed();
        emit toast(failure);
    }
}

void DueScreenState::onNearEnd()
{
    if (!m_loading && !m_refreshing && !m_loadingMore && m_hasMore)
        loadMore();
}

void DueScreenState::onSearch(const QString &text)
{
    m_searchText = text;
    m_debounce->start();
    emit changed();
}

void DueScreenState::clearSearch()
{
    m_searchText.clear();
    load();
}

void DueScreenState::changeStatus(const QString &status)
{
    if (status == m_status)
        return;
    m_status = status;
    load();
}

void DueScreenState::setGroup(qint64 groupId)
{
    m_groupId = groupId;
    load();
}

void DueScreenState::setPeriod(const QDate &from, const QDate &to)
{
    m_from = QDateTime(from, QTime(0, 0));
    m_to = QDateTime(to, QTime(0, 0));
    load();
}

bool DueScreenState::canExport() const
{
    return !(m_failedQuery && m_shownQuery && *m_failedQuery != *m_shownQuery);
}

bool DueScreenState::beginExport()
{
    if (m_exporting)
        return false;
    m_exporting = true;
    emit changed();
    return true;
}

void DueScreenState::endExport()
{
    m_exporting = false;
    emit changed();
}

QColor DueScreenState::statusColor(const DueSummaryItem &row)
{
    if (row.totalDue > 0.005)
        return QColor::fromRgba(0xFFFF8A00);
    if (row.totalDue < -0.005)
        return QColor::fromRgba(0xFF19A7FF);
    return QColor::fromRgba(0xFF12B76A);
}

double DueScreenState::shownAmount(const DueSummaryItem &row)
{
    return row.totalDue < -0.005 ? row.advanceAmount : std::abs(row.totalDue);
}

QString DueScreenState::accessibleText(const DueSummaryItem &row)
{
    QStringList parts{row.partyName.isEmpty() ? QStringLiteral("#") : row.partyName,
                      row.groupName.isEmpty() ? QStringLiteral("PRIMARY") : row.groupName};
    if (!row.mobile.isEmpty())
        parts << row.mobile;
    if (!row.gst.isEmpty())
        parts << row.gst;
    parts << row.statusLabel() + QLatin1Char(' ') + AppFormatters::currency(shownAmount(row))
          << QStringLiteral("Opening: ") + AppFormatters::currency(row.openingBalance)
          << QStringLiteral("Current: ") + AppFormatters::currency(row.currentBalance)
          << QStringLiteral("Bills: ") + QString::number(row.openVoucherCount)
          << QStringLiteral("Last Pay: ")
                 + (row.lastPaymentDate ? ReportText::formatDate(row.lastPaymentDate->value(), QStringLiteral("dd MMM yy"))
                                        : QStringLiteral("-"))
          << QStringLiteral("Bill ") + AppFormatters::currency(row.openBillDue);
    return parts.join(QStringLiteral(", "));
}
