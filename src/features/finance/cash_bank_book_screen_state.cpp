/*
 * Keeps the cash and bank book's filters (dates, scope, bank, type, search) and drives a paged
 * report whose pages are fetched with the query each reload was given. Every load saves the
 * filters, empties the export cache and reloads page 1. The type filter is never sent to the
 * server; views and exportRows apply it on the client. Each applied page copies the server's bank
 * id into the filter and, once, schedules the route's entry. An export is taken by beginExport as
 * a snapshot, fetched by the static exportRows from that snapshot alone, and must be closed with
 * endExport.
 */
#include "features/finance/cash_bank_book_screen_state.h"
#include "core/reports/record_keys.h"

#include "core/base/app_error.h"
#include "core/reports/fetch_all_pages.h"
#include "core/reports/report_text.h"
#include "core/utils/formatters.h"
#include "core/theme/app_theme.h"

#include <QPointer>
#include <QTimer>

namespace {

// Rows asked for per page of the book on screen.
constexpr qint64 kBookPageSize = 50;
// Rows asked for per page when an export fetches the book afresh.
constexpr qint64 kExportPageSize = 200;
const QString kReportName = QStringLiteral("cash_bank");

QDateTime startOfDay(const QDate &day)
{
    // Drops the time of day, so 14:30 on a date becomes 00:00 of that date in local time; queries
    // use only the date part.
    return QDateTime(day, QTime(0, 0), Qt::LocalTime);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CashBankBookExport

QString CashBankBookExport::fileName() const
{
    // The name starts from the scope: "cash" gives CashBook, "bank" gives BankBook-<bankName> with
    // a bank id or plain BankBook without one, and any other scope keeps CashBankBook.
    QString base = QStringLiteral("CashBankBook");
    if (query.scope == u"cash")
        base = QStringLiteral("CashBook");
    else if (query.scope == u"bank")
        base = query.bankId ? QStringLiteral("BankBook-") + book.bankName : QStringLiteral("BankBook");
    // Parts are joined with '-', e.g. scope "all", type "Deposite" and a search give
    // CashBankBook-<from>-<to>-Deposite-Filtered.
    QStringList parts{base, ReportText::isoDate(query.from), ReportText::isoDate(query.to)};
    if (type != u"all")
        parts << type;
    // A search of only spaces does not mark the file as filtered.
    if (!query.search.trimmed().isEmpty())
        parts << QStringLiteral("Filtered");
    return ReportText::safeFileName(parts.join(QLatin1Char('-')), true);
}

QString CashBankBookExport::pdfTitle() const
{
    // Follows the same scope choice as fileName, so a bank book without a bank id is titled plain
    // "Bank Book".
    if (query.scope == u"cash")
        return QStringLiteral("Cash Book");
    if (query.scope == u"bank")
        return query.bankId ? QStringLiteral("Bank Book - ") + book.bankName : QStringLiteral("Bank Book");
    return QStringLiteral("Cash / Bank Book");
}

// ---------------------------------------------------------------------------------------------
// CashBankBookScreenState

CashBankBookScreenState::CashBankBookScreenState(PosApi api, Session session, std::optional<QString> entry, Clock clock,
                                                 PreferenceStore *store, QObject *parent)
    : QObject(parent),
      BookFilterBase(session, kReportName, std::move(clock), store),
      m_api(std::move(api)),
      m_session(std::move(session)),
      m_entry(std::move(entry)),
      m_report(new CashBankBookReport(
          [this](const CashBankBookQuery &q, qint64 page) {
              // Each page is fetched with the query the report was reloaded with, not the filters
              // now set, so the pages of one load agree; dates go as ISO dates, kBookPageSize rows
              // per page.
              return m_api.cashBankBook(m_session, ReportText::isoDate(q.from), ReportText::isoDate(q.to), q.scope,
                                        page, kBookPageSize, q.search, q.bankId);
          },
          &CashBankBookResponse::items,
          [](const CashBankBookResponse &, const PagedReportBase::PageFacts &) { return false; }, {}, this))
{
    m_report->setReloadMode(PagedReportBase::Reload::KeepRows);
    // Rows are matched by the same key that exportRows passes to rowsForExport.
    m_report->dedupeBy(RecordKeys::cashBankBook);
    // Runs after every applied page: the bank id the server answered with replaces the filter, so
    // a bank book opened without one takes the account the server chose.
    m_report->onPageApplied([this](const CashBankBookResponse &reply, qint64) {
        m_bankId = reply.bankId;
        openInitialEntryIfNeeded();
    });
    // The report's own changes reach the screen through this object's changed signal.
    connect(m_report, &PagedReportBase::changed, this, &CashBankBookScreenState::changed);
}

QCoro::Task<> CashBankBookScreenState::restoreFiltersAndLoad()
{
    // Only scope, type and bank are copied here; the search field is told m_search as it stands
    // after takeSaved. The load follows whether or not anything was saved.
    if (const std::optional<BookFilters> saved = takeSaved()) {
        m_scope = saved->scope;
        m_typeFilter = saved->type;
        m_bankId = saved->bankId;
        emit searchTextReset(m_search);
    }
    co_await load();
}

BookFilters CashBankBookScreenState::currentFilters() const
{
    BookFilters f;
    f.from = m_from;
    f.to = m_to;
    f.search = searchText();
    f.scope = m_scope;
    f.type = m_typeFilter;
    f.mode = QStringLiteral("all");
    f.bankId = m_bankId;
    return f;
}

CashBankBookQuery CashBankBookScreenState::currentQuery() const
{
    // The type filter is not part of the query, so it never reaches the server.
    return CashBankBookQuery{m_from.date(), m_to.date(), m_scope, m_bankId, searchText()};
}

void CashBankBookScreenState::saveFilters() const
{
    m_saved.save(currentFilters());
}

CashBankBookQuery CashBankBookScreenState::shownQuery() const
{
    // Before any load has finished this falls back to the filters now set; after one, the bank id
    // is the one from page 1 of the reply, even when no bank was chosen.
    CashBankBookQuery q = m_report->loadedQuery().value_or(currentQuery());
    if (m_report->firstReply())
        q.bankId = m_report->firstReply()->bankId;
    return q;
}

QCoro::Task<> CashBankBookScreenState::load()
{
    // What the server holds may have changed: the next export fetches afresh.
    m_exportCache->clear();
    // Saved before the reload is awaited, so the filters persist even when the load fails.
    saveFilters();
    co_await m_report->reload(currentQuery());
}

void CashBankBookScreenState::openInitialEntryIfNeeded()
{
    // Works at most once per state object, and only when the route gave an entry; later pages
    // return here.
    if (m_entryOpened || !m_entry)
        return;
    m_entryOpened = true;
    // After the frame that shows the reply.
    QPointer<CashBankBookScreenState> self(this);
    // Copied so the timer's lambda holds its own value.
    const QString entry = *m_entry;
    QTimer::singleShot(0, this, [self, entry] {
        // The QPointer skips the emit when the state was destroyed before the timer fired.
        if (self)
            emit self->entryDue(entry);
    });
}

void CashBankBookScreenState::setDateRange(const QDateTime &from, const QDateTime &to)
{
    m_from = startOfDay(from.date());
    m_to = startOfDay(to.date());
    // The returned task is not awaited, so this returns before the reply arrives.
    load();
}

void CashBankBookScreenState::setScope(const QString &scope)
{
    m_scope = scope;
    // Only "cash" drops the chosen bank; "bank" and "all" keep it.
    if (scope == u"cash")
        m_bankId.reset();
    load();
}

void CashBankBookScreenState::setBankId(std::optional<qint64> bankId)
{
    m_bankId = bankId;
    // Choosing a bank while the scope is "all" narrows it to "bank"; clearing the bank leaves the
    // scope as it is.
    if (m_scope == u"all" && bankId)
        m_scope = QStringLiteral("bank");
    load();
}

void CashBankBookScreenState::setTypeFilter(const QString &type)
{
    // Type is matched on the client, so there is no load, and the export cache stays valid because
    // its key leaves the type out.
    m_typeFilter = type;
    saveFilters();
    emit changed();
}

void CashBankBookScreenState::clearFilters()
{
    // Marks the workspace as default, so the chips stop showing Restored.
    m_restored = false;
    m_scope = QStringLiteral("all");
    m_typeFilter = QStringLiteral("all");
    m_bankId.reset();
    m_search.clear();
    emit searchTextReset(m_search);
    // Dates go back to the starting range BookFilters gives for the clock's current time.
    const BookFilters start = BookFilters::startingAt(m_clock());
    m_from = start.from;
    m_to = start.to;
    load();
}

QString CashBankBookScreenState::periodText() const
{
    return bookPeriodText(m_from.date(), m_to.date());
}

QString CashBankBookScreenState::heroTitle() const
{
    if (m_scope == u"cash")
        return QStringLiteral("Cash Book");
    if (m_scope == u"bank") {
        const QString name = book() ? book()->bankName : QString();
        // The bank's name is the title only when a bank is chosen and the reply names it;
        // otherwise the generic title.
        return !m_bankId || name.isEmpty() ? QStringLiteral("Bank Book") : name;
    }
    return QStringLiteral("Cash / Bank Book");
}

QString CashBankBookScreenState::heroSubtitle() const
{
    // E.g. a bank book of 12 rows with type Deposite gives "12 rows - <period> - <bankName> -
    // Deposite"; before any reply the count is 0.
    QStringList parts{QString::number(book() ? book()->totalCount : 0) + QStringLiteral(" rows"), periodText()};
    if (m_scope == u"bank" && book() && !book()->bankName.isEmpty())
        parts << book()->bankName;
    if (m_typeFilter != u"all")
        parts << m_typeFilter;
    return parts.join(QStringLiteral(" - "));
}

int CashBankBookScreenState::activeFilterCount() const
{
    // Counts one per filter set, dates aside: scope "bank" with a chosen bank and a search counts
    // 3.
    return int(m_scope != u"all") + int(m_typeFilter != u"all") + int(m_bankId.has_value())
        + int(!searchText().isEmpty());
}

QList<BookChip> CashBankBookScreenState::filterBarChips() const
{
    // The period chip always comes first; the count chip appears only when at least one filter is
    // set.
    QList<BookChip> chips{{periodText(), Tone::Deep, QStringLiteral("date_range")}};
    if (m_restored)
        chips << BookChip{tr("Restored"), Tone::Accent, QStringLiteral("restore")};
    if (const int n = activeFilterCount(); n > 0)
        chips << BookChip{QString::number(n) + QStringLiteral(" filters"), Tone::Warning, QStringLiteral("filter_alt")};
    return chips;
}

QList<BookChip> CashBankBookScreenState::workspaceChips() const
{
    QList<BookChip> chips;
    chips << (m_restored ? BookChip{tr("Last workspace restored"), Tone::Accent, QStringLiteral("restore")}
                         : BookChip{tr("Default workspace"), Tone::Muted, QStringLiteral("workspaces")});
    if (m_scope != u"all")
        chips << BookChip{QStringLiteral("Scope: ") + m_scope};
    if (m_bankId)
        chips << BookChip{tr("Bank selected")};
    if (m_typeFilter != u"all")
        chips << BookChip{QStringLiteral("Type: ") + m_typeFilter};
    if (!searchText().isEmpty())
        chips << BookChip{tr("Search active"), Tone::Warning};
    return chips;
}

QList<CashBankAccountSummary> CashBankBookScreenState::bankAccounts() const
{
    QList<CashBankAccountSummary> out;
    // Every non-cash account of page 1's reply, in its order; empty before a reply.
    if (book())
        for (const CashBankAccountSummary &a : book()->accounts)
            if (!a.isCash())
                out << a;
    return out;
}

QList<CashBankAccountSummary> CashBankBookScreenState::shownAccounts() const
{
    QList<CashBankAccountSummary> out;
    if (!book())
        return out;
    // Bank accounts limited to the chosen bank, or all of them when none is chosen; a bank id
    // matching no account leaves none.
    const auto banks = [this] {
        QList<CashBankAccountSummary> b;
        for (const CashBankAccountSummary &a : bankAccounts())
            if (!m_bankId || a.bankId == m_bankId)
                b << a;
        return b;
    };
    // Scope "bank" shows only banks, "cash" only cash accounts, and any other scope cash accounts
    // first, then banks.
    if (m_scope == u"bank")
        return banks();
    for (const CashBankAccountSummary &a : book()->accounts)
        if (a.isCash())
            out << a;
    if (m_scope != u"cash")
        out << banks();
    return out;
}

QList<BookAlert> CashBankBookScreenState::alertsFor(const CashBankBookResponse &b)
{
    QList<BookAlert> out;
    const QString cash =
        QStringLiteral("Cash closing is ") + AppFormatters::currency(b.cashClosing) + QStringLiteral(".");
    // Both checks are strict: a closing of exactly 0 or exactly 50000 raises no alert, and the two
    // can never both fire.
    if (b.cashClosing < 0)
        out << BookAlert{QStringLiteral("warning"), QStringLiteral("Negative cash balance"), cash, Tone::Danger};
    if (b.cashClosing > 50000)
        out << BookAlert{QStringLiteral("savings"), QStringLiteral("High cash on hand"), cash, Tone::Warning};
    // No movement only when both totals and the row count are zero.
    if (b.totalIn == 0 && b.totalOut == 0 && b.totalCount == 0)
        out << BookAlert{QStringLiteral("info"), QStringLiteral("No movement"),
                         QStringLiteral("Try a wider date range or clear filters."), Tone::Muted};
    return out;
}

QList<BookAlert> CashBankBookScreenState::alerts() const
{
    return book() ? alertsFor(*book()) : QList<BookAlert>{};
}

qint64 CashBankBookScreenState::ledgerRowCount() const
{
    return book() ? book()->totalCount : 0;
}

bool CashBankBookScreenState::matchesType(const CashBankBookRow &row, const QString &type)
{
    // Case-insensitive, so "deposite" matches a row typed "Deposite"; "all" matches every row.
    return type == u"all" || row.transactionType.compare(type, Qt::CaseInsensitive) == 0;
}

QString CashBankBookScreenState::accountTitle(const CashBankAccountSummary &account)
{
    if (!account.accountName.isEmpty())
        return account.accountName;
    // An unnamed bank account falls back to its bank's name, which may itself be empty.
    return account.scope == u"cash" ? QStringLiteral("Cash in Hand") : account.bankName;
}

std::optional<CashBankBookExport> CashBankBookScreenState::beginExport()
{
    // A second call while an export runs gets nothing until endExport clears the flag, so the
    // caller must call endExport when done, whatever the outcome.
    if (m_exporting || !book())
        return std::nullopt;
    m_exporting = true;
    emit changed();
    // A snapshot: the query as shown (with the server's bank id), the type and a copy of the
    // reply, so a reload started meanwhile does not change the period or totals written.
    return CashBankBookExport{shownQuery(),          m_typeFilter,  *book(),
                              m_session.companyName, m_exportCache, m_report->rowsBehindBooks()};
}

void CashBankBookScreenState::endExport()
{
    m_exporting = false;
    emit changed();
}

QCoro::Task<QList<CashBankBookRow>> CashBankBookScreenState::exportRows(PosApi api, Session session,
                                                                        CashBankBookExport what)
{
    const CashBankBookQuery q = what.query;
    const QString from = ReportText::isoDate(q.from), to = ReportText::isoDate(q.to);
    // The key is the query without the type, e.g. from, to, "all", an empty search and -1 for no
    // bank, one per line, so exports of different types share one fetch.
    const QString key = QStringList{from, to, q.scope, q.search, QString::number(q.bankId.value_or(-1))}.join(u'\n');
    QList<CashBankBookRow> rows =
        co_await ExportRowsCache<CashBankBookRow>::rows(what.cache, key, [what, api, session, q, from, to] {
            return rowsForExport(
                what.book.items, what.book.totalCount, what.loadedBehindBooks,
                [api = api.forExport(), session, q, from, to](qint64 page, qint64 size) {
                    return api.cashBankBook(session, from, to, q.scope, page, size, q.search, q.bankId);
                },
                kExportPageSize, PageStopRule::emptyPageOrComplete, RecordKeys::cashBankBook, !what.book.hasMore);
        });
    QList<CashBankBookRow> kept;
    kept.reserve(rows.size());
    // The type filter comes last, after the cache, and keeps the server's row order.
    for (const CashBankBookRow &r : rows)
        if (matchesType(r, what.type))
            kept << r;
    co_return kept;
}
