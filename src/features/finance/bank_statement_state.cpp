/*
 * Keeps the bank statement screen's filters, loads the statement from the server page by page,
 * narrows the loaded rows by entry type without a request, and builds the CSV and PDF exports. A
 * load saves the filters, takes a request id from the paging object, and applies the reply only if
 * the object still exists and that id is still current. loadMore asks with the query of the reply
 * on screen, so appended pages answer the same question as the rows above them. Setters that
 * change the query call load, while setEntryType only rebuilds the visible filter. beginExport
 * snapshots the shown reply and refuses a second export until endExport clears the flag; the
 * static exportRows and pdf then work from that snapshot alone.
 */
#include "features/finance/bank_statement_state.h"

#include "core/base/app_error.h"
#include "core/pdf/pdf_layout.h"
#include "core/reports/fetch_all_pages.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_text.h"
#include "core/utils/csv_writer.h"
#include "core/utils/formatters.h"
#include "features/finance/bank_statement_columns.h"

#include <QPointer>
#include <QSet>
#include <algorithm>

namespace {

// Name handed to the saved-filter store together with the session when filters are saved and read
// back.
const QString kReportName = QStringLiteral("bank_statement");

// Picked times are cut to local midnight, so only the day part of a pick reaches the filters and
// the query.
QDateTime startOfDay(const QDate &day)
{
    return QDateTime(day, QTime(0, 0), Qt::LocalTime);
}

// A statement without an account name falls back to its bank name. If both are empty the result is
// empty, and title() then shows its fixed heading.
QString titleOf(const BankStatementResponse &s)
{
    return s.accountName.isEmpty() ? s.bankName : s.accountName;
}

} // namespace

QString BankStatementExport::accountTitle() const
{
    return titleOf(statement);
}

// Example: account "Main", 2026-12-01 to 2026-12-13, type "Deposit", search "rent" joins to
// BankStatement-Main-2026-12-01-2026-12-13-Deposit-Filtered before safeFileName. The search text
// never enters the name, only the word Filtered. With type "all" and an empty search, the last two
// parts are left out.
QString BankStatementExport::fileName() const
{
    QStringList parts{QStringLiteral("BankStatement"), accountTitle(), ReportText::isoDate(query.from),
                      ReportText::isoDate(query.to)};
    if (entryType != u"all")
        parts << entryType;
    if (!query.search.trimmed().isEmpty())
        parts << QStringLiteral("Filtered");
    return ReportText::safeFileName(parts.join(QLatin1Char('-')), true);
}

// An empty clock is replaced by one that reads the current local time, so startingAt always has a
// moment to work from. m_visible is built over m_rows and narrows it.
BankStatementScreenState::BankStatementScreenState(PosApi api, Session session, Clock clock, PreferenceStore *store,
                                                   QObject *parent)
    : QObject(parent),
      m_api(std::move(api)),
      m_session(session),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); })),
      m_saved(std::move(session), kReportName, store),
      m_rows(new BankStatementModel(&BankStatementScreenState::accessibleText, this)),
      m_visible(new BankStatementRows(m_rows, this))
{
    m_rows->setColumns(bankStatementColumns());
    // The first range comes from the clock. restoreFiltersAndLoad may replace it before the first
    // request.
    const BookFilters start = BookFilters::startingAt(m_clock());
    m_from = start.from;
    m_to = start.to;
}

QCoro::Task<> BankStatementScreenState::restoreFiltersAndLoad()
{
    // Saved filters replace every filter, the bank included, and mark the workspace as restored
    // for the chip. searchTextReset hands the restored text to the search box. A load runs whether
    // or not anything was saved.
    if (const std::optional<BookFilters> saved = m_saved.load()) {
        m_restored = true;
        m_from = saved->from;
        m_to = saved->to;
        m_bankId = saved->bankId;
        m_entryType = saved->type;
        m_search = saved->search;
        emit searchTextReset(m_search);
    }
    co_await load();
}

BankStatementQuery BankStatementScreenState::currentQuery() const
{
    // Built from the filters at the moment of the call. load copies it before awaiting, so filter
    // edits made while a request is in flight do not change that request.
    return BankStatementQuery{m_from.date(), m_to.date(), m_bankId, searchText()};
}

void BankStatementScreenState::saveFilters() const
{
    // All five filters go into one record, so the entry type is remembered even though changing it
    // never sends a request.
    BookFilters f;
    f.from = m_from;
    f.to = m_to;
    f.search = searchText();
    f.type = m_entryType;
    f.bankId = m_bankId;
    m_saved.save(f);
}

void BankStatementScreenState::recomputeHasMore()
{
    // More rows exist if the server says so or if fewer rows are loaded than its total. For
    // example, 50 loaded of a totalCount of 120 gives true even when hasMore is false. With no
    // reply yet, the result is false.
    m_paging.hasMore = m_response && (m_response->hasMore || m_rows->rowCount() < m_response->totalCount);
}

void BankStatementScreenState::rebuildVisible()
{
    // An empty accepter lets every loaded row through. Otherwise the type is copied into the
    // lambda, so a later type change needs another rebuild; setEntryType and load both do one.
    if (m_entryType == u"all")
        m_visible->setAccepts({});
    else
        m_visible->setAccepts([type = m_entryType](const BankStatementRow &r) { return matchesEntryType(r, type); });
}

QCoro::Task<> BankStatementScreenState::load()
{
    QPointer<BankStatementScreenState> self(this);
    // The id tags this request. beginLoad is also told whether a reply is already on screen.
    const quint64 id = m_paging.beginLoad(m_response.has_value());
    // Filters are saved before the request, so they persist even if it fails.
    saveFilters();
    emit changed();
    const BankStatementQuery q = currentQuery();
    try {
        // Always page 1. An empty bank filter is sent as is, and the reply's bankId names the
        // account the server chose.
        BankStatementResponse reply = co_await m_api.bankStatement(
            m_session, ReportText::isoDate(q.from), ReportText::isoDate(q.to), q.search, 1, pageSize, q.bankId);
        // While awaiting, the screen may have been destroyed or a newer load may have started.
        // Either way this reply is dropped, so a slower, older reply never overwrites newer rows.
        if (!self || !m_paging.isCurrent(id))
            co_return;
        m_rows->clear();
        m_rows->append(reply.items);
        // The server's chosen bank becomes the filter, so the next load asks for the same account.
        m_bankId = reply.bankId;
        // m_shownQuery records what the rows on screen answer, for loadMore and exports. It
        // changes only on success, so after a failed reload it still matches the rows kept on
        // screen.
        m_shownQuery = q;
        m_shownQuery.bankId = reply.bankId;
        m_response = std::move(reply);
        recomputeHasMore();
        rebuildVisible();
        m_paging.loaded();
        emit changed();
    } catch (const AppError &e) {
        // A failed load keeps the previous rows and reply; only the paging's error text changes.
        if (!self || !m_paging.isCurrent(id))
            co_return;
        m_paging.loadFailed(e.text());
        emit changed();
    }
}

// Appends the next page of the shown query. It reuses the current request id instead of starting a
// new one, so if a load starts meanwhile, this reply turns stale and is discarded.
QCoro::Task<> BankStatementScreenState::loadMore()
{
    if (!canLoadMore())
        co_return;
    QPointer<BankStatementScreenState> self(this);
    const quint64 id = m_paging.requestId;
    // beginMore returns the page number to fetch next.
    const qint64 next = m_paging.beginMore();
    emit changed();
    const BankStatementQuery q = m_shownQuery;
    try {
        BankStatementResponse reply = co_await m_api.bankStatement(
            m_session, ReportText::isoDate(q.from), ReportText::isoDate(q.to), q.search, next, pageSize, q.bankId);
        if (!self || !m_paging.isCurrent(id))
            co_return;
        const bool empty = reply.items.isEmpty();
        m_rows->append(reply.items);
        // Each page's reply replaces m_response, so the totals and balances on screen come from
        // the newest page.
        m_response = std::move(reply);
        recomputeHasMore();
        // Whether the page came back empty is passed on along with its number.
        m_paging.moreLoaded(next, empty);
        emit changed();
    } catch (const AppError &e) {
        if (!self || !m_paging.isCurrent(id))
            co_return;
        // A failed page keeps the rows loaded so far. moreFailed takes no text; the error goes out
        // through pageFailed instead.
        m_paging.moreFailed();
        emit changed();
        emit pageFailed(e.text());
    }
}

void BankStatementScreenState::setDateRange(const QDateTime &from, const QDateTime &to)
{
    // load is not awaited here; its outcome reaches the screen through changed.
    m_from = startOfDay(from.date());
    m_to = startOfDay(to.date());
    load();
}

void BankStatementScreenState::setBankId(std::optional<qint64> bankId)
{
    m_bankId = bankId;
    load();
}

void BankStatementScreenState::setEntryType(const QString &type)
{
    // An empty type means all. No request is sent: the visible filter narrows the rows already
    // loaded.
    m_entryType = type.isEmpty() ? QStringLiteral("all") : type;
    saveFilters();
    rebuildVisible();
    emit changed();
}

void BankStatementScreenState::clearFilters()
{
    // The bank is kept, so clearing stays on the same account. The dates go back to the clock's
    // starting range, and the restored chip goes away.
    m_restored = false;
    m_entryType = QStringLiteral("all");
    m_search.clear();
    emit searchTextReset(m_search);
    const BookFilters start = BookFilters::startingAt(m_clock());
    m_from = start.from;
    m_to = start.to;
    load();
}

// Duplicates are found after trimming, but case is kept, so "Bank" and "bank" both appear. For
// example, " Deposit", "Deposit", "" and "Withdraw" give all, Deposit, Withdraw.
QStringList BankStatementScreenState::entryTypesOf(const QList<BankStatementRow> &rows)
{
    QSet<QString> seen;
    QStringList types;
    for (const BankStatementRow &r : rows) {
        const QString t = r.entryType.trimmed();
        if (!t.isEmpty() && !seen.contains(t)) {
            seen.insert(t);
            types << t;
        }
    }
    std::sort(types.begin(), types.end());   // character-code order: "Bank" before "bank"
    types.prepend(QStringLiteral("all"));
    return types;
}

QStringList BankStatementScreenState::entryTypes() const
{
    return entryTypesOf(m_rows->rows());
}

bool BankStatementScreenState::matchesEntryType(const BankStatementRow &row, const QString &type)
{
    // "all" matches every row. Any other type matches when it equals the row's type, ignoring
    // case.
    return type == u"all" || row.entryType.toLower() == type.toLower();
}

QString BankStatementScreenState::title() const
{
    if (m_response) {
        const QString t = titleOf(*m_response);
        if (!t.isEmpty())
            return t;
    }
    return tr("Bank Statement");
}

QString BankStatementScreenState::heroLine() const
{
    // For example, account 123, no branch, a totalCount of 120 and type Deposit give "123 - 120
    // rows - Deposit". The count is the server's total, not the number of rows narrowed by type.
    if (!m_response)
        return {};
    QStringList parts;
    if (!m_response->accountNo.isEmpty())
        parts << m_response->accountNo;
    if (!m_response->branch.isEmpty())
        parts << m_response->branch;
    parts << QString::number(m_response->totalCount) + QStringLiteral(" rows");
    if (m_entryType != u"all")
        parts << m_entryType;
    return parts.join(QStringLiteral(" - "));
}

QList<BookChip> BankStatementScreenState::workspaceChips() const
{
    QList<BookChip> chips;
    // Exactly one of the two workspace chips is always first; the others appear only for active
    // filters.
    chips << (m_restored ? BookChip{tr("Last workspace restored"), QColor(0x19, 0xA7, 0xFF), QStringLiteral("history")}
                         : BookChip{tr("Default workspace"), QColor(0x6B, 0x72, 0x80), QStringLiteral("history")});
    if (m_bankId)
        chips << BookChip{tr("Bank selected"), QColor(0x0B, 0x4F, 0x8A), QStringLiteral("account_balance")};
    if (m_entryType != u"all")
        chips << BookChip{QStringLiteral("Type: ") + m_entryType, QColor(0x0B, 0x4F, 0x8A), QStringLiteral("sell")};
    if (!searchText().isEmpty())
        chips << BookChip{tr("Search active"), QColor(0xFF, 0x8A, 0x00), QStringLiteral("search")};
    return chips;
}

QList<BookAlert> BankStatementScreenState::alertsFor(const BankStatementResponse &s)
{
    QList<BookAlert> out;
    // Several alerts can show at once.
    if (s.closingBalance < 0)
        out << BookAlert{QStringLiteral("warning"), QStringLiteral("Negative bank balance"),
                         QStringLiteral("Closing is ") + AppFormatters::currency(s.closingBalance) + QStringLiteral("."),
                         QColor(0xF0, 0x44, 0x38)};
    // The debit alert needs some credit, so a statement with zero credit never raises it. For
    // example, debit 500 and credit 200 report an excess of 300.
    if (s.totalDebit > s.totalCredit && s.totalCredit > 0)
        out << BookAlert{QStringLiteral("trending_down"), QStringLiteral("Debit higher than credit"),
                         QStringLiteral("Debit exceeds credit by ") + AppFormatters::currency(s.totalDebit - s.totalCredit)
                             + QStringLiteral("."),
                         QColor(0xFF, 0x8A, 0x00)};
    if (s.totalCount == 0)
        out << BookAlert{QStringLiteral("info"), QStringLiteral("No movement"),
                         QStringLiteral("Try another bank account or a wider date range."), QColor(0x6B, 0x72, 0x80)};
    return out;
}

QList<BookAlert> BankStatementScreenState::alerts() const
{
    return m_response ? alertsFor(*m_response) : QList<BookAlert>{};
}

QString BankStatementScreenState::accessibleText(const BankStatementRow &r)
{
    // Blank parts such as an empty party name are dropped. The three money parts always carry
    // their labels, so they always appear.
    return ReportText::joinNonBlank({ReportText::displayDate(r.date), r.entryType, r.partyName, r.referenceNo, r.mode,
                                     QStringLiteral("Debit ") + AppFormatters::currency(r.debit),
                                     QStringLiteral("Credit ") + AppFormatters::currency(r.credit),
                                     QStringLiteral("Balance ") + AppFormatters::currency(r.balance)},
                                    QStringLiteral(", "));
}

std::optional<BankStatementExport> BankStatementScreenState::beginExport()
{
    // Returns nothing while an export runs or before any reply has arrived.
    if (m_exporting || !m_response)
        return std::nullopt;
    m_exporting = true;
    emit changed();
    // Uses m_shownQuery rather than the current filters, so the export matches the figures on
    // screen even while a reload with new filters is pending or after it failed.
    return BankStatementExport{m_shownQuery, m_entryType, *m_response, m_rows->rows(), m_session.companyName};
}

void BankStatementScreenState::endExport()
{
    m_exporting = false;
    emit changed();
}

// Static and takes its inputs by value, so it depends on no screen state. The fetch lambda copies
// the query and formatted dates, and each page fetched asks with the same query as the snapshot,
// 200 rows at a time.
QCoro::Task<QList<BankStatementRow>> BankStatementScreenState::exportRows(PosApi api, Session session,
                                                                          BankStatementExport what)
{
    const BankStatementQuery q = what.query;
    const QString from = ReportText::isoDate(q.from), to = ReportText::isoDate(q.to);
    const QList<BankStatementRow> rows = co_await rowsForExport(
        what.loaded, what.statement.totalCount,
        [api, session, q, from, to](qint64 page, qint64 size) {
            return api.bankStatement(session, from, to, q.search, page, size, q.bankId);
        },
        exportPageSize, PageStopRule::emptyPageOrComplete);
    // The entry type is applied after fetching because the server request carries no type.
    QList<BankStatementRow> kept;
    kept.reserve(rows.size());
    for (const BankStatementRow &r : rows)
        if (matchesEntryType(r, what.entryType))
            kept << r;
    co_return kept;
}

QString BankStatementScreenState::csv(const QList<BankStatementRow> &rows)
{
    return bankStatementColumns().csv(rows);
}

// The band, the period, five totals, the table and a generated-at line are stacked on a landscape
// A4 page. The totals come from the shown reply, so they cover the whole query, not just the rows
// narrowed by type.
QByteArray BankStatementScreenState::pdf(const BankStatementExport &what, const QList<BankStatementRow> &rows,
                                         const QDateTime &generatedAt)
{
    pdf::PdfDocument doc(pdf::PageFormat::a4().landscape().withMargins(pdf::Insets{18, 18, 18, 24}));
    doc.add(ReportPdf::companyBand({.companyName = what.companyName, .lines = {what.accountTitle()}}));
    doc.add(pdf::spacer(10));
    const BankStatementResponse &s = what.statement;
    doc.add(ReportPdf::metricRow({{QStringLiteral("Period"), bookPeriodText(what.query.from, what.query.to)},
                                  {QStringLiteral("Opening"), ReportText::money(s.openingBalance)},
                                  {QStringLiteral("Credit"), ReportText::money(s.totalCredit)},
                                  {QStringLiteral("Debit"), ReportText::money(s.totalDebit)},
                                  {QStringLiteral("Closing"), ReportText::money(s.closingBalance)}}));
    doc.add(pdf::spacer(10));
    ReportTableLook look;
    look.table.headerFill = ReportPdf::rgb(0.07, 0.47, 0.78);
    const ReportTable table = bankStatementColumns().pdfTable(rows, look);
    doc.add(table.block());
    doc.add(pdf::spacer(10));
    doc.add(ReportPdf::generatedLine(generatedAt));
    return doc.toPdf();
}
