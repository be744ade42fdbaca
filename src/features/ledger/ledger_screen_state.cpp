/*
 * Drives the ledger list of one party type without any widgets: a paged report fetches ledgers 50
 * at a time, and a single-shot timer turns typing into a reload 600 ms after the last edit. Each
 * page-1 load takes a ticket from the report and also fetches the groups when asked or while none
 * are held. A reply whose ticket is no longer current is dropped. Exports copy the rows and
 * filters last loaded, guarded by a flag that beginExport and endExport toggle.
 */
#include "features/ledger/ledger_screen_state.h"
#include "core/reports/record_keys.h"
#include "features/ledger/rows_with_groups.h"

#include "core/base/app_error.h"
#include "core/utils/formatters.h"

#include <QPointer>
#include <QTimer>

LedgerScreenState::LedgerScreenState(PosApi api, Session session, const QString &type, QObject *parent)
    : QObject(parent),
      m_api(std::move(api)),
      m_session(std::move(session)),
      m_type(ledgerTypeFor(type)),
      m_debounce(new QTimer(this)),
      m_report(new LedgerPaging(
          [this](const LedgerQuery &q, qint64 page) {
              return m_api.ledgers(m_session.companyId, m_type, q.search, q.groupId, page, pageSize);
          },
          [](const LedgerListResponse &r) { return r.items; },
          // The server's flag, or rows still missing from its total while pages bring some.
          [](const LedgerListResponse &r, const PagedReportBase::PageFacts &f) {
              // With 120 ledgers in total, page 1 with 50 rows continues paging. A later page that
              // brings no rows ends paging even while loadedRows is below the total, unless the
              // server sets hasMore.
              return r.hasMore || ((f.page == 1 || f.pageRows > 0) && f.loadedRows < r.totalCount);
          },
          accessibleText, this))
{
    m_report->setReloadMode(PagedReportBase::Reload::KeepRows);
    m_report->dedupeBy(RecordKeys::ledger);
    // Kept for exportJob, which passes the server's total alongside the rows.
    m_report->onPageApplied([this](const LedgerListResponse &r, qint64) { m_totalCount = r.totalCount; });
    connect(m_report, &PagedReportBase::changed, this, &LedgerScreenState::changed);
    connect(m_report, &PagedReportBase::moreFailed, this, &LedgerScreenState::toast);
    // The ledgers held stay; paging stops until a page 1 loads again.
    connect(m_report, &PagedReportBase::reloadFailed, this, [this](const QString &text) {
        // With no rows held, error() shows the failure in place of the list, so no toast is
        // raised.
        if (!m_report->rows().isEmpty())
            emit toast(text);
    });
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
    const LedgerQuery query = currentQuery();
    const LedgerPaging::Ticket ticket = m_report->beginReload(query);
    // The object may be destroyed while both requests are pending; this is checked after the
    // await.
    QPointer<LedgerScreenState> self(this);
    // Both requests go out before either reply is awaited.
    std::optional<QCoro::Task<QList<LedgerGroup>>> groupsTask;
    // An empty group list from the server makes every load fetch the groups again.
    if (includeGroups || m_groups.isEmpty())
        groupsTask.emplace(m_api.ledgerGroups(m_session.companyId, m_type));
    QCoro::Task<LedgerListResponse> rowsTask =
        m_api.ledgers(m_session.companyId, m_type, query.search, query.groupId, 1, pageSize);
    auto [groups, reply, failure] = co_await awaitRowsWithGroups(std::move(groupsTask), std::move(rowsTask));
    if (!self || !m_report->isCurrent(ticket))
        co_return;
    if (!reply) {
        m_report->failReload(ticket, failure);
        co_return;
    }
    // Fetched groups are applied only with a successful rows reply; a failed reload returns above
    // and discards them.
    if (groups)
        m_groups = std::move(*groups);
    m_report->applyFirstPage(ticket, std::move(*reply));
}

void LedgerScreenState::onSearch(const QString &text)
{
    m_searchText = text;
    // Restarting on each edit means only the last edit, once 600 ms have passed, triggers load().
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
    // Returns false while an export runs, so a second one cannot start until endExport.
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
    const LedgerPaging::Rows shown = m_report->exportRows();
    // Falls back to the present filters only when no page 1 has loaded yet.
    return LedgerExportJob{m_api,         m_session,  m_type,       m_report->loadedQuery().value_or(currentQuery()),
                           m_groups,      shown.rows, m_totalCount, shown.behindBooks,
                           shown.complete};
}

QString LedgerScreenState::accessibleText(const LedgerParty &l)
{
    // For name "Acme", group " Retail " and empty mobile, gst and location, this gives "Acme,
    // Retail, Opening …, Balance …".
    QStringList parts{l.name.isEmpty() ? QStringLiteral("?") : l.name};
    for (const QString &part : {l.groupName, l.mobile, l.gst, l.location}) {
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    }
    parts << QStringLiteral("Opening ") + AppFormatters::currency(l.openingBalance)
          << QStringLiteral("Balance ") + AppFormatters::currency(l.currentBalance);
    return parts.join(QStringLiteral(", "));
}
