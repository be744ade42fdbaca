/*
 * Holds the state behind the customer or creditor dues screen: the chosen period, group, status
 * and search, and the ledger groups of the group filter. The paged report owns the rows, paging,
 * errors and totals, and builds its requests through request(). Each filter setter and each
 * settled search edit calls load(). load() takes a reload ticket, sends the groups and page-1
 * requests together, and applies the reply only if this object still exists and the ticket is
 * still current. A failed load records its query so canExport() can tell when the rows shown no
 * longer match the chosen filters.
 */
#include "features/ledger/due_screen_state.h"
#include "core/reports/record_keys.h"
#include "features/ledger/rows_with_groups.h"
#include "core/theme/app_theme.h"

#include "core/base/app_error.h"
#include "core/reports/report_text.h"
#include "core/utils/formatters.h"

#include <QPointer>
#include <QTimer>
#include <cmath>

// A null clock falls back to the system time. The debounced search calls load() itself once typing
// settles, so the text box never needs to trigger a reload.
DueScreenState::DueScreenState(PosApi api, Session session, const QString &type, Clock clock, QObject *parent)
    : QObject(parent),
      m_api(std::move(api)),
      m_session(std::move(session)),
      m_type(partyTypeFor(type)),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); })),
      m_search(new DebouncedSearch(
          searchDelayMs, [this] { load(); }, this)),
      m_report(new PagedReport<DueQuery, DueSummaryResponse, DueSummaryItem>(
          [this](const DueQuery &q, qint64 page) { return request(q, page); },
          [](const DueSummaryResponse &r) { return r.items; },
          // A page with no rows ends the paging, whatever the count says.
          [](const DueSummaryResponse &r, const PagedReportBase::PageFacts &f) {
              // For example, with totalCount 120 and hasMore false: page 2 brings 50 rows, so
              // loadedRows is 100 and paging continues. A page 3 with 0 rows stops it, although
              // 100 < 120. Page 1 may have 0 rows and still allow more if the server reports some.
              return (f.page == 1 || f.pageRows > 0) && (r.hasMore || f.loadedRows < r.totalCount);
          },
          accessibleText, this))
{
    m_report->setReloadMode(PagedReportBase::Reload::KeepRows);
    // RecordKeys::due gives the key the report uses to recognise the same party across pages.
    m_report->dedupeBy(RecordKeys::due);
    connect(m_report, &PagedReportBase::changed, this, &DueScreenState::changed);
    connect(m_report, &PagedReportBase::moreFailed, this, &DueScreenState::toast);
    // While no rows are held, the failure is not toasted. It reaches the screen through error(),
    // which returns the report's error only when rows are empty.
    connect(m_report, &PagedReportBase::reloadFailed, this, [this](const QString &text) {
        if (!m_report->rows().isEmpty())
            emit toast(text);
    });
    // The default period runs from 00:00 on the first of the clock's month to the clock's present
    // moment. For example, the 17th at 15:30 gives from = the 1st at 00:00 and to = the 17th at
    // 15:30.
    const QDateTime now = m_clock();
    m_from = QDateTime(QDate(now.date().year(), now.date().month(), 1), QTime(0, 0));
    m_to = now;
    // An edit emits changed at once, so the text redraws; the reload itself waits for the
    // debounce.
    connect(m_search, &DebouncedSearch::edited, this, &DueScreenState::changed);
}

QString DueScreenState::partyTypeFor(const QString &type)
{
    // The match is exact and case-sensitive, so "creditor" or an empty type gives "Customer".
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
    // The search is trimmed here, so "abc " and "abc" make equal DueQuery values. canExport() and
    // the report compare queries by equality.
    return {m_from, m_to, m_groupId, m_status, m_search->text().trimmed()};
}

QCoro::Task<DueSummaryResponse> DueScreenState::request(const DueQuery &query, qint64 page) const
{
    // The page size is always pageSize (50). The period ends go out through ReportText::isoDate.
    return m_api.dueSummary(m_session, m_type, ReportText::isoDate(query.from), ReportText::isoDate(query.to),
                            query.groupId, query.status, query.search, page, pageSize);
}

QCoro::Task<> DueScreenState::load(bool includeGroups)
{
    const DueQuery query = currentQuery();
    // The ticket is taken before any await. A newer load started meanwhile makes it stale, and
    // this reply is then dropped.
    const auto ticket = m_report->beginReload(query);
    // The coroutine can outlive this object while it is suspended; the QPointer reads null after
    // destruction.
    QPointer<DueScreenState> self(this);
    // Both requests go out before either reply is awaited.
    std::optional<QCoro::Task<QList<LedgerGroup>>> groupsTask;
    // Groups are fetched when asked for, or while the held list is empty. If the server has no
    // groups at all, every load asks again.
    if (includeGroups || m_groups.isEmpty())
        groupsTask.emplace(m_api.ledgerGroups(m_session.companyId, m_type));
    QCoro::Task<DueSummaryResponse> rowsTask = request(query, 1);
    auto [groups, reply, failure] = co_await awaitRowsWithGroups(std::move(groupsTask), std::move(rowsTask));
    // A stale or orphaned reply changes nothing: not the rows, the groups or m_failedQuery.
    if (!self || !m_report->isCurrent(ticket))
        co_return;
    // A groups result that came back with a failed rows request is discarded along with it.
    if (!reply) {
        // The rows, groups and figures held stay; paging stops until a page 1 loads again.
        m_failedQuery = query;
        m_report->failReload(ticket, failure);
        co_return;
    }
    if (groups)
        m_groups = std::move(*groups);
    // A successful page 1 clears the recorded failure, so exports are allowed again.
    m_failedQuery.reset();
    m_report->applyFirstPage(ticket, std::move(*reply));
}

void DueScreenState::changeStatus(const QString &status)
{
    // An unchanged status causes no reload. setGroup and setPeriod reload even when the value is
    // unchanged.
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
    const std::optional<DueQuery> &shown = m_report->loadedQuery();
    // canExport is false only when a failure is recorded, some query has loaded, and the two
    // differ. Before any successful load it is true. After a failed reload of the very query
    // shown, it also stays true.
    return !(m_failedQuery && shown && *m_failedQuery != *shown);
}

bool DueScreenState::beginExport()
{
    // This guards against a second export while one runs. The caller must pair each true return
    // with endExport().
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

Tone DueScreenState::statusTone(const DueSummaryItem &row)
{
    // A positive sign gives Warning, a negative one Accent, and zero Success.
    const int sign = row.statusSign();
    if (sign > 0)
        return Tone::Warning;
    if (sign < 0)
        return Tone::Accent;
    return Tone::Success;
}

double DueScreenState::shownAmount(const DueSummaryItem &row)
{
    // An advance shows the row's advanceAmount field, not the magnitude of totalDue.
    return row.statusSign() < 0 ? row.advanceAmount : std::abs(row.totalDue);
}

QString DueScreenState::accessibleText(const DueSummaryItem &row)
{
    // A blank name reads "#" and a blank group "PRIMARY". Mobile and GST are left out when empty,
    // and a missing last payment reads "-".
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
