#include "features/ledger/ledger_screen_state.h"

#include "core/base/app_error.h"
#include "core/utils/formatters.h"

#include <QPointer>
#include <QTimer>

LedgerScreenState::LedgerScreenState(PosApi api, Session session, const QString &type, QObject *parent)
    : QObject(parent), m_api(std::move(api)), m_session(std::move(session)), m_type(ledgerTypeFor(type)),
      m_debounce(new QTimer(this)), m_rows(new LedgerListModel(accessibleText, this))
{
    m_debounce->setSingleShot(true);
    m_debounce->setTimerType(Qt::PreciseTimer);
    m_debounce->setInterval(searchDelayMs);
    connect(m_debounce, &QTimer::timeout, this, [this] { load(); });
}

QString LedgerScreenState::ledgerTypeFor(const QString &type)
{
    if (type == u"Creditor" || type == u"Reference")
        return type;
    return QStringLiteral("Customer");
}

QCoro::Task<> LedgerScreenState::load(bool includeGroups)
{
    const auto ticket = m_generation.next();
    const bool first = !m_loadedOnce;
    m_loading = first;
    m_refreshing = !first;
    m_loadingMore = false;
    m_hasMore = false;
    m_page = 1;
    m_error.reset();
    emit changed();

    const LedgerQuery query = currentQuery();
    QPointer<LedgerScreenState> self(this);
    // Both requests go out before either reply is awaited.
    std::optional<QCoro::Task<QList<LedgerGroup>>> groupsTask;
    if (includeGroups || m_groups.isEmpty())
        groupsTask.emplace(m_api.ledgerGroups(m_session.companyId, m_type));
    QCoro::Task<LedgerListResponse> rowsTask =
        m_api.ledgers(m_session.companyId, m_type, query.search, query.groupId, 1, pageSize);

    std::optional<QList<LedgerGroup>> groups;
    std::optional<LedgerListResponse> reply;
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
        m_totalCount = reply->totalCount;
        m_hasMore = reply->hasMore || m_rows->rowCount() < reply->totalCount;
        m_shownQuery = query;
        emit changed();
        co_return;
    }
    // The ledgers held stay; paging stops until a page 1 loads again.
    if (m_rows->rowCount() == 0) {
        m_error = failure;
        emit changed();
    } else {
        emit changed();
        emit toast(failure);
    }
}

QCoro::Task<> LedgerScreenState::loadMore()
{
    if (m_loading || m_refreshing || m_loadingMore || !m_hasMore)
        co_return;
    const auto ticket = m_generation.current();
    const int next = m_page + 1;
    m_loadingMore = true;
    emit changed();

    const LedgerQuery query = m_shownQuery.value_or(currentQuery());
    QPointer<LedgerScreenState> self(this);
    std::optional<LedgerListResponse> reply;
    QString failure;
    try {
        reply = co_await m_api.ledgers(m_session.companyId, m_type, query.search, query.groupId, next, pageSize);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self || !m_generation.isCurrent(ticket))
        co_return;
    m_loadingMore = false;
    if (reply) {
        m_rows->append(reply->items);
        m_totalCount = reply->totalCount;
        m_page = next;
        m_hasMore = reply->hasMore || (!reply->items.isEmpty() && m_rows->rowCount() < m_totalCount);
        emit changed();
    } else {
        emit changed();
        emit toast(failure);
    }
}

void LedgerScreenState::onNearEnd()
{
    if (!m_loading && !m_refreshing && !m_loadingMore && m_hasMore)
        loadMore();
}

void LedgerScreenState::onSearch(const QString &text)
{
    m_searchText = text;
    m_debounce->start();
}

void LedgerScreenState::submitSearch()
{
    m_debounce->stop();
    load();
}

void LedgerScreenState::setGroup(qint64 groupId)
{
    m_groupId = groupId;
    load();
}

QCoro::Task<> LedgerScreenState::deleteLedger(qint64 id)
{
    QPointer<LedgerScreenState> self(this);
    co_await m_api.deleteLedger(m_session.companyId, id);
    if (self)
        co_await load();
}

bool LedgerScreenState::beginExport()
{
    if (m_exporting)
        return false;
    m_exporting = true;
    emit changed();
    return true;
}

void LedgerScreenState::endExport()
{
    m_exporting = false;
    emit changed();
}

LedgerExportJob LedgerScreenState::exportJob() const
{
    return LedgerExportJob{m_api, m_session, m_type, m_shownQuery.value_or(currentQuery()), m_groups, items(),
                           m_totalCount};
}

QString LedgerScreenState::accessibleText(const LedgerParty &l)
{
    QStringList parts{l.name.isEmpty() ? QStringLiteral("?") : l.name};
    for (const QString &part : {l.groupName, l.mobile, l.gst, l.location}) {
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    }
    parts << QStringLiteral("Opening ") + AppFormatters::currency(l.openingBalance)
          << QStringLiteral("Balance ") + AppFormatters::currency(l.currentBalance);
    return parts.join(QStringLiteral(", "));
}
