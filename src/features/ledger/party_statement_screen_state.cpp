/*
 * Holds a party statement's filters and runs its paged loading. The constructor sets the default
 * period and wires two parts: a debounced search, and a PagedReport whose requests all go through
 * request(). Every page-1 reload starts in load(). The report's changed signal is passed on as
 * this object's changed, and a failed further page as pageFailed. A failed reload leaves the shown
 * rows in place and records the query that failed; canExport compares that query with the one the
 * shown rows came from. beginExport and endExport bracket a single running export.
 */
#include "features/ledger/party_statement_screen_state.h"
#include "core/reports/record_keys.h"
#include "core/theme/app_theme.h"

#include "core/base/app_error.h"
#include "core/reports/report_text.h"
#include "core/reports/finance_movement.h"

#include <QPointer>
#include <QTimer>

namespace {} // namespace

PartyStatementScreenState::PartyStatementScreenState(PosApi api, Session session, qint64 partyId, QString type,
                                                     QString name, std::optional<QDateTime> from,
                                                     std::optional<QDateTime> to, Clock clock, QObject *parent)
    : QObject(parent),
      m_api(std::move(api)),
      m_session(std::move(session)),
      m_partyId(partyId),
      m_type(std::move(type)),
      m_name(std::move(name)),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); })),
      m_search(new DebouncedSearch(
          searchDelayMs, [this] { load(); }, this))
{
    const QDateTime now = m_clock();
    // Default period example: a clock reading 17 March 14:05 gives 1 March 00:00 to 17 March
    // 14:05. Ends passed in by the opener are used as they are.
    m_from = from ? *from : QDateTime(QDate(now.date().year(), now.date().month(), 1), QTime(0, 0));
    m_to = to ? *to : now;
    // An edit signals changed at once. The reload itself only comes through the callback above,
    // after searchDelayMs without a further edit.
    connect(m_search, &DebouncedSearch::edited, this, &PartyStatementScreenState::changed);
    m_report = new PagedReport<StatementQuery, PartyStatementResponse, PartyStatementRow>(
        [this](const StatementQuery &q, qint64 page) { return request(q, page); },
        [](const PartyStatementResponse &r) { return r.items; },
        // A page with no rows ends the paging, whatever the count says: asking again would only
        // bring more empty pages.
        [](const PartyStatementResponse &r, const PagedReportBase::PageFacts &f) {
            // Example: page 1 brings 30 rows with totalCount 45 and hasMore false; 30 < 45, so
            // page 2 is asked for. If page 2 then brings 0 rows, paging ends even though 30 < 45
            // still holds.
            return (f.page == 1 || f.pageRows > 0) && (r.hasMore || f.loadedRows < r.totalCount);
        },
        [this](const PartyStatementRow &row) { return accessibleText(row, partyName()); }, this);
    m_report->setReloadMode(PagedReportBase::Reload::KeepRows);
    // Rows are deduplicated by the RecordKeys::partyStatement key, so a row that comes again on a
    // later page is not listed twice.
    m_report->dedupeBy(RecordKeys::partyStatement);
    connect(m_report, &PagedReportBase::changed, this, &PartyStatementScreenState::changed);
    connect(m_report, &PagedReportBase::moreFailed, this, [this](const QString &text) { emit pageFailed(text); });
}

std::optional<QString> PartyStatementScreenState::error() const
{
    const std::optional<QString> &failure = m_report->error();
    return failure ? std::optional<QString>(*failure) : std::nullopt;
}

StatementQuery PartyStatementScreenState::currentQuery() const
{
    return {m_from, m_to, m_tab, m_search->text().trimmed()};
}

QString PartyStatementScreenState::title() const
{
    const QString name = partyName();
    return name.isEmpty() ? QStringLiteral("Party Statement") : name;
}

QCoro::Task<PartyStatementResponse> PartyStatementScreenState::request(const StatementQuery &query, qint64 page) const
{
    return m_api.partyStatement(m_session, m_partyId, ReportText::isoDate(query.from), ReportText::isoDate(query.to),
                                query.tab, query.search, page, pageSize);
}

QCoro::Task<> PartyStatementScreenState::load()
{
    const StatementQuery query = currentQuery();
    // The ticket marks this as the newest reload. A reply that lands after a later load() has
    // begun fails isCurrent below and is dropped.
    const auto ticket = m_report->beginReload(query);
    // The state can be destroyed while the request is awaited. This pointer is checked before any
    // member is used again.
    QPointer<PartyStatementScreenState> self(this);
    std::optional<PartyStatementResponse> reply;
    QString failure;
    try {
        reply = co_await request(query, 1);
    } catch (...) {
        // Any exception from the request, of any type, becomes display text here. The reply then
        // stays empty and the failure branch runs.
        failure = errorText(std::current_exception());
    }
    if (!self || !m_report->isCurrent(ticket))
        co_return;
    if (reply) {
        // A success clears the earlier failed query, so canExport is true again.
        m_failedQuery.reset();
        m_report->applyFirstPage(ticket, std::move(*reply));
    } else {
        // The statement and rows shown stay; their query says what they are.
        m_failedQuery = query;
        m_report->failReload(ticket, failure);
    }
}

void PartyStatementScreenState::setTab(const QString &tab)
{
    // Choosing the view already shown returns without a reload.
    if (tab == m_tab)
        return;
    m_tab = tab;
    load();
}

void PartyStatementScreenState::setPeriod(const QDate &from, const QDate &to)
{
    // Both picked days become midnight. For example, 5 to 9 March becomes 5 March 00:00 and 9
    // March 00:00.
    m_from = QDateTime(from, QTime(0, 0));
    m_to = QDateTime(to, QTime(0, 0));
    load();
}

bool PartyStatementScreenState::canExport() const
{
    const std::optional<StatementQuery> &shown = m_report->loadedQuery();
    // False only when a reload failed and the shown rows were loaded with a different query. A
    // failed refresh of the same query still allows export, and so does having no rows shown.
    return !(m_failedQuery && shown && *m_failedQuery != *shown);
}

bool PartyStatementScreenState::beginExport()
{
    // Refuses a second export while one runs, and any export before a page-1 reply exists.
    if (m_exporting || !m_report->reply())
        return false;
    m_exporting = true;
    emit changed();
    return true;
}

void PartyStatementScreenState::endExport()
{
    m_exporting = false;
    emit changed();
}

FinanceMovement PartyStatementScreenState::movementFor(const PartyStatementRow &row, const QString &partyName)
{
    const bool payment = row.isPayment();
    FinanceMovement m;
    // Title falls back in order: party name, then voucher number, then the row's own title.
    m.title = !partyName.isEmpty() ? partyName : (!row.voucherNo.isEmpty() ? row.voucherNo : row.title);
    m.date = row.date;
    m.kind = !row.title.isEmpty() ? row.title : (payment ? QStringLiteral("Payment") : QStringLiteral("Receipt"));
    // Example: amount 0, debit 0, credit 500 gives 500. Any nonzero amount is used as it stands.
    m.amount = row.amount != 0 ? row.amount : (row.debit > 0 ? row.debit : row.credit);
    m.balance = row.balance;
    m.reference = !row.referenceNo.isEmpty() ? row.referenceNo : row.voucherNo;
    QStringList detail;
    for (const QString &part : {row.mode, row.bankName}) {
        if (!part.isEmpty())
            detail << part;
    }
    // Mode and bank name are joined with a middle dot, and either one is left out when empty;
    // "Cheque" with no bank gives just "Cheque".
    m.detail = detail.join(QStringLiteral(" \u00B7 "));
    m.narration = row.narration;
    // Payment rows get the accent tone and a chevron, since they open a voucher; every other row
    // gets the warning tone and no chevron.
    m.tone = payment ? Tone::Accent : Tone::Warning;
    m.showChevron = payment;
    return m;
}

QString PartyStatementScreenState::accessibleText(const PartyStatementRow &row, const QString &partyName)
{
    const FinanceMovement m = movementFor(row, partyName);
    QStringList parts{m.shownTitle(), m.dateText(), m.subtitle()};
    // Narration is added only when the card would show some, so a row without one has no empty
    // item in the spoken text.
    if (!m.shownNarration().isEmpty())
        parts << m.shownNarration();
    parts << m.balanceText() << m.amountText();
    if (row.isPayment())
        parts << QStringLiteral("opens the voucher");
    return parts.join(QStringLiteral(", "));
}
