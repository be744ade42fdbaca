/*
 * Holds the bank statement's filters and paged data. BookFilterBase carries the dates, search and
 * saved workspace, and BankStatementReport fetches pages through PosApi and drops duplicate rows.
 * BankStatementRows is a filtered view that narrows the loaded rows by entry type. Changing the
 * dates or bank, or clearing the filters, reloads from the server, while changing the entry type
 * only refilters the loaded rows. Exports run in the order beginExport, exportRows, csv or pdf,
 * then endExport, and m_exporting blocks a second export in between.
 */
#include "features/finance/bank_statement_screen_state.h"
#include "core/reports/record_keys.h"

#include "core/base/app_error.h"
#include "core/pdf/pdf_layout.h"
#include "core/reports/fetch_all_pages.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_text.h"
#include "core/utils/csv_writer.h"
#include "core/utils/formatters.h"
#include "features/finance/bank_statement_columns.h"
#include "features/finance/book_pdf.h"
#include "core/theme/app_theme.h"

#include <QPointer>
#include <QSet>
#include <algorithm>

namespace {

const QString kReportName = QStringLiteral("bank_statement");

// Rebuilds the time as local midnight, so only the calendar day of a picked time counts.
QDateTime startOfDay(const QDate &day)
{
    return QDateTime(day, QTime(0, 0), Qt::LocalTime);
}

// Uses the account name when there is one, otherwise the bank name.
QString titleOf(const BankStatementResponse &s)
{
    return s.accountName.isEmpty() ? s.bankName : s.accountName;
}

} // namespace

QString BankStatementExport::accountTitle() const
{
    return titleOf(statement);
}

// The parts are joined with "-". The name is always BankStatement, the account and the two ISO
// dates, plus the entry type when it is not "all" and "Filtered" when a search is active.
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

BankStatementScreenState::BankStatementScreenState(PosApi api, Session session, Clock clock, PreferenceStore *store,
                                                   QObject *parent)
    : QObject(parent),
      BookFilterBase(session, kReportName, std::move(clock), store),
      m_api(std::move(api)),
      m_session(std::move(session)),
      m_report(new BankStatementReport(
          [this](const BankStatementQuery &q, qint64 page) {
              // Further pages stay on the account the server chose for page 1.
              const std::optional<qint64> bank =
                  page > 1 && m_report->firstReply() ? m_report->firstReply()->bankId : q.bankId;
              // Dates go to the server as ISO strings, and the regular pageSize is used for every
              // screen page.
              return m_api.bankStatement(m_session, ReportText::isoDate(q.from), ReportText::isoDate(q.to), q.search,
                                         page, pageSize, bank);
          },
          &BankStatementResponse::items, PagedRules::flagOrTotalUntilEmptyPage<BankStatementResponse>(),
          &BankStatementScreenState::accessibleText, this)),
      m_visible(new BankStatementRows(m_report->model(), this))
{
    m_report->setReloadMode(PagedReportBase::Reload::KeepRows);
    // Rows are matched by their record key, so a row returned on two adjacent pages is kept only
    // once.
    m_report->dedupeBy(RecordKeys::bankStatement);
    m_report->model()->setColumns(bankStatementColumns());
    // On page 1, the state adopts the bank id the server answered with. The combo and later loads
    // then point at the account actually shown, even when no bank was asked for, and the
    // entry-type view is rebuilt.
    m_report->onPageApplied([this](const BankStatementResponse &reply, qint64 page) {
        if (page == 1) {
            m_bankId = reply.bankId;
            rebuildVisible();
        }
    });
    connect(m_report, &PagedReportBase::changed, this, &BankStatementScreenState::changed);
    connect(m_report, &PagedReportBase::moreFailed, this, &BankStatementScreenState::pageFailed);
}

QCoro::Task<> BankStatementScreenState::restoreFiltersAndLoad()
{
    // A saved workspace restores the bank and entry type, and the search field is told the search
    // text through searchTextReset before the first load.
    if (const std::optional<BookFilters> saved = takeSaved()) {
        m_bankId = saved->bankId;
        m_entryType = saved->type;
        emit searchTextReset(m_search);
    }
    co_await load();
}

BankStatementQuery BankStatementScreenState::currentQuery() const
{
    return BankStatementQuery{m_from.date(), m_to.date(), m_bankId, searchText()};
}

void BankStatementScreenState::saveFilters() const
{
    BookFilters f;
    f.from = m_from;
    f.to = m_to;
    f.search = searchText();
    f.type = m_entryType;
    f.bankId = m_bankId;
    m_saved.save(f);
}

// Returns the query behind the shown data, or the current query before any load, with the bank id
// the server used. Exports use it, so they match the screen even after the filters have been
// edited but not yet loaded.
BankStatementQuery BankStatementScreenState::shownQuery() const
{
    BankStatementQuery q = m_report->loadedQuery().value_or(currentQuery());
    if (m_report->firstReply())
        q.bankId = m_report->firstReply()->bankId;
    return q;
}

void BankStatementScreenState::rebuildVisible()
{
    // An empty predicate accepts every row; any other type keeps only the rows that
    // matchesEntryType accepts.
    if (m_entryType == u"all")
        m_visible->setAccepts({});
    else
        m_visible->setAccepts([type = m_entryType](const BankStatementRow &r) { return matchesEntryType(r, type); });
}

QCoro::Task<> BankStatementScreenState::load()
{
    // Filters are saved before reloading, so the workspace is kept even if the request fails.
    saveFilters();
    co_await m_report->reload(currentQuery());
}

void BankStatementScreenState::setDateRange(const QDateTime &from, const QDateTime &to)
{
    m_from = startOfDay(from.date());
    m_to = startOfDay(to.date());
    // Called without awaiting, so setDateRange returns before the reload finishes.
    load();
}

void BankStatementScreenState::setBankId(std::optional<qint64> bankId)
{
    m_bankId = bankId;
    load();
}

void BankStatementScreenState::setEntryType(const QString &type)
{
    // An empty type is stored as "all", so the rest of the state compares against one value only.
    m_entryType = type.isEmpty() ? QStringLiteral("all") : type;
    saveFilters();
    rebuildVisible();
    emit changed();
}

void BankStatementScreenState::clearFilters()
{
    // Clearing m_restored makes the workspace chip read "Default workspace" from now on.
    m_restored = false;
    m_entryType = QStringLiteral("all");
    m_search.clear();
    emit searchTextReset(m_search);
    const BookFilters start = BookFilters::startingAt(m_clock());
    m_from = start.from;
    m_to = start.to;
    load();
}

// Types are trimmed, and only exact duplicates are merged. For example, rows typed "Bank", "bank"
// and "Bank " give all, Bank, bank, even though matchesEntryType compares without case.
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
    std::sort(types.begin(), types.end()); // character-code order: "Bank" before "bank"
    types.prepend(QStringLiteral("all"));
    return types;
}

QStringList BankStatementScreenState::entryTypes() const
{
    return entryTypesOf(m_report->rows());
}

bool BankStatementScreenState::matchesEntryType(const BankStatementRow &row, const QString &type)
{
    // Comparison ignores case, so choosing "Bank" also keeps rows typed "BANK".
    return type == u"all" || row.entryType.toLower() == type.toLower();
}

QString BankStatementScreenState::title() const
{
    if (m_report->reply()) {
        const QString t = titleOf(*m_report->reply());
        if (!t.isEmpty())
            return t;
    }
    return tr("Bank Statement");
}

QString BankStatementScreenState::heroLine() const
{
    if (!m_report->reply())
        return {};
    const BankStatementResponse &shown = *m_report->reply();
    QStringList parts;
    if (!shown.accountNo.isEmpty())
        parts << shown.accountNo;
    if (!shown.branch.isEmpty())
        parts << shown.branch;
    // totalCount is the server's count for the query, not the number of rows left after the
    // entry-type filter.
    parts << QString::number(shown.totalCount) + QStringLiteral(" rows");
    if (m_entryType != u"all")
        parts << m_entryType;
    return parts.join(QStringLiteral(" - "));
}

QList<BookChip> BankStatementScreenState::workspaceChips() const
{
    QList<BookChip> chips;
    chips << (m_restored ? BookChip{tr("Last workspace restored"), Tone::Accent, QStringLiteral("history")}
                         : BookChip{tr("Default workspace"), Tone::Muted, QStringLiteral("history")});
    if (m_bankId)
        chips << BookChip{tr("Bank selected"), Tone::Deep, QStringLiteral("account_balance")};
    if (m_entryType != u"all")
        chips << BookChip{QStringLiteral("Type: ") + m_entryType, Tone::Deep, QStringLiteral("sell")};
    if (!searchText().isEmpty())
        chips << BookChip{tr("Search active"), Tone::Warning, QStringLiteral("search")};
    return chips;
}

QList<BookAlert> BankStatementScreenState::alertsFor(const BankStatementResponse &s)
{
    QList<BookAlert> out;
    if (s.closingBalance < 0)
        out << BookAlert{QStringLiteral("warning"), QStringLiteral("Negative bank balance"),
                         QStringLiteral("Closing is ") + AppFormatters::currency(s.closingBalance)
                             + QStringLiteral("."),
                         Tone::Danger};
    // Fires only when some credit exists, so a period with debits alone gives no such alert. For
    // example, debit 500 and credit 200 reads "exceeds credit by" 300.
    if (s.totalDebit > s.totalCredit && s.totalCredit > 0)
        out << BookAlert{QStringLiteral("trending_down"), QStringLiteral("Debit higher than credit"),
                         QStringLiteral("Debit exceeds credit by ")
                             + AppFormatters::currency(s.totalDebit - s.totalCredit) + QStringLiteral("."),
                         Tone::Warning};
    if (s.totalCount == 0)
        out << BookAlert{QStringLiteral("info"), QStringLiteral("No movement"),
                         QStringLiteral("Try another bank account or a wider date range."), Tone::Muted};
    return out;
}

QList<BookAlert> BankStatementScreenState::alerts() const
{
    return m_report->reply() ? alertsFor(*m_report->reply()) : QList<BookAlert>{};
}

QString BankStatementScreenState::accessibleText(const BankStatementRow &r)
{
    return ReportText::joinNonBlank({ReportText::displayDate(r.date), r.entryType, r.partyName, r.referenceNo, r.mode,
                                     QStringLiteral("Debit ") + AppFormatters::currency(r.debit),
                                     QStringLiteral("Credit ") + AppFormatters::currency(r.credit),
                                     QStringLiteral("Balance ") + AppFormatters::currency(r.balance)},
                                    QStringLiteral(", "));
}

// Returns nothing while an export is running or before the first reply. Otherwise it marks the
// export as running, emits changed so the export button can show busy, and snapshots the query,
// type, statement and loaded rows.
std::optional<BankStatementExport> BankStatementScreenState::beginExport()
{
    if (m_exporting || !m_report->reply())
        return std::nullopt;
    m_exporting = true;
    emit changed();
    const BankStatementReport::Rows shown = m_report->exportRows();
    return BankStatementExport{shownQuery(), m_entryType,           *m_report->reply(),
                               shown.rows,   m_session.companyName, shown.behindBooks};
}

void BankStatementScreenState::endExport()
{
    m_exporting = false;
    emit changed();
}

QCoro::Task<QList<BankStatementRow>> BankStatementScreenState::exportRows(PosApi api, Session session,
                                                                          BankStatementExport what)
{
    const BankStatementQuery q = what.query;
    const QString from = ReportText::isoDate(q.from), to = ReportText::isoDate(q.to);
    // Starts from the rows already loaded and fetches the rest with exportPageSize, until an empty
    // page or until the statement's total count is reached. The final argument says whether the
    // loaded rows were already complete.
    const QList<BankStatementRow> rows = co_await rowsForExport(
        what.loaded, what.statement.totalCount, what.loadedBehindBooks,
        [api = api.forExport(), session, q, from, to](qint64 page, qint64 size) {
            return api.bankStatement(session, from, to, q.search, page, size, q.bankId);
        },
        exportPageSize, PageStopRule::emptyPageOrComplete, RecordKeys::bankStatement, !what.statement.hasMore);
    QList<BankStatementRow> kept;
    kept.reserve(rows.size());
    // The entry type is applied only after fetching, because the server query carries no type, so
    // exports match the screen's filtered rows.
    for (const BankStatementRow &r : rows)
        if (matchesEntryType(r, what.entryType))
            kept << r;
    co_return kept;
}

QString BankStatementScreenState::csv(const QList<BankStatementRow> &rows)
{
    return bankStatementColumns().csv(rows);
}

QByteArray BankStatementScreenState::pdf(const BankStatementExport &what, const QList<BankStatementRow> &rows,
                                         const QDateTime &generatedAt)
{
    const BankStatementResponse &s = what.statement;
    // The summary figures come from the server's statement, not from the rows. With an entry type
    // chosen, the opening, credit, debit and closing figures still cover every type.
    return bookPdf(what.companyName, what.accountTitle(),
                   {{QStringLiteral("Period"), bookPeriodText(what.query.from, what.query.to)},
                    {QStringLiteral("Opening"), ReportText::money(s.openingBalance)},
                    {QStringLiteral("Credit"), ReportText::money(s.totalCredit)},
                    {QStringLiteral("Debit"), ReportText::money(s.totalDebit)},
                    {QStringLiteral("Closing"), ReportText::money(s.closingBalance)}},
                   bankStatementColumns().pdfTable(rows, bookPdfLook()), generatedAt);
}
