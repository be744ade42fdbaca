/*
 * Holds the expense and income book's state. Each filter setter stores its value and starts load,
 * which saves the filters, opens a reload ticket on the paged report and asks for page 1. It also
 * asks for the bank lookups when the caller wants them or none are held yet. The reply is applied
 * only if its ticket is still the newest. Alerts and breakdowns are computed from the report's
 * reply and its loaded rows. An export snapshots the shown reply with beginExport, fetches every
 * row through the static exportRows, writes CSV or PDF, and is closed with endExport.
 */
#include "features/finance/expense_income_screen_state.h"
#include "core/reports/record_keys.h"
#include "features/finance/book_pdf.h"

#include "core/base/app_error.h"
#include "core/pdf/pdf_layout.h"
#include "core/reports/fetch_all_pages.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_text.h"
#include "core/utils/csv_writer.h"
#include "core/utils/formatters.h"
#include "features/finance/expense_income_columns.h"
#include "core/theme/app_theme.h"

#include <QHash>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {

const QString kReportName = QStringLiteral("expense_income");

// Midnight in local time. setDateRange keeps only the dates it is given, so any time of day in the
// picked values is dropped.
QDateTime startOfDay(const QDate &day)
{
    return QDateTime(day, QTime(0, 0), Qt::LocalTime);
}

} // namespace

// The period always appears in the name. Type and mode are added only when they are not "all", and
// "Filtered" only when the search holds more than whitespace. For example, type expense, mode all
// and search "rent" give ExpenseIncome-<from>-<to>-expense-Filtered, which safeFileName then
// cleans.
QString ExpenseIncomeQuery::fileName() const
{
    QStringList parts{QStringLiteral("ExpenseIncome"), ReportText::isoDate(from), ReportText::isoDate(to)};
    if (type != u"all")
        parts << type;
    if (mode != u"all")
        parts << mode;
    if (!search.trimmed().isEmpty())
        parts << QStringLiteral("Filtered");
    return ReportText::safeFileName(parts.join(QLatin1Char('-')), true);
}

// Returns a changed copy: the amount goes to the expense or income side, chosen by isExpense, and
// the count rises by one. The receiver is left as it was, which is why breakdowns assigns the
// result back into the group.
ExpenseBreakdown ExpenseBreakdown::add(const ExpenseIncomeItem &item) const
{
    ExpenseBreakdown b = *this;
    (item.isExpense() ? b.expense : b.income) += item.amount;
    ++b.count;
    return b;
}

// load asks for page 1 itself. The report calls the fetcher below with the query and page it
// wants, reading m_api and m_session through this, always with pageSize rows.
ExpenseIncomeScreenState::ExpenseIncomeScreenState(PosApi api, Session session, Clock clock, PreferenceStore *store,
                                                   QObject *parent)
    : QObject(parent),
      BookFilterBase(session, kReportName, std::move(clock), store),
      m_api(std::move(api)),
      m_session(std::move(session)),
      m_report(new ExpenseIncomeReport(
          [this](const ExpenseIncomeQuery &q, qint64 page) {
              return m_api.expenseIncomeReport(m_session, ReportText::isoDate(q.from), ReportText::isoDate(q.to),
                                               q.type, q.mode, q.search, page, pageSize);
          },
          &ExpenseIncomeResponse::items, PagedRules::flagOrTotalUntilEmptyPage<ExpenseIncomeResponse>(),
          &ExpenseIncomeScreenState::accessibleText, this))
{
    m_report->setReloadMode(PagedReportBase::Reload::KeepRows);
    // A row whose RecordKeys::expenseIncome key is already held is dropped, so an entry served on
    // two pages is listed once.
    m_report->dedupeBy(RecordKeys::expenseIncome);
    // Categories are taken only from page 1's reply. Later pages leave them as they are.
    m_report->onPageApplied([this](const ExpenseIncomeResponse &reply, qint64 page) {
        if (page == 1)
            m_categories = reply.categories;
    });
    // Report changes are forwarded as this object's changed signal, and a failed later page as
    // pageFailed with its text.
    connect(m_report, &PagedReportBase::changed, this, &ExpenseIncomeScreenState::changed);
    connect(m_report, &PagedReportBase::moreFailed, this, &ExpenseIncomeScreenState::pageFailed);
}

QCoro::Task<> ExpenseIncomeScreenState::restoreFiltersAndLoad()
{
    // Type and mode are copied from the saved filters here. The view is then told the current
    // search text, so its field matches before the load starts.
    if (const std::optional<BookFilters> saved = takeSaved()) {
        m_type = saved->type;
        m_mode = saved->mode;
        emit searchTextReset(m_search);
    }
    // true so that the first load also fetches the bank lookups.
    co_await load(true);
}

ExpenseIncomeQuery ExpenseIncomeScreenState::currentQuery() const
{
    return ExpenseIncomeQuery{m_from.date(), m_to.date(), m_type, m_mode, searchText()};
}

void ExpenseIncomeScreenState::saveFilters() const
{
    BookFilters f;
    f.from = m_from;
    f.to = m_to;
    f.search = searchText();
    f.type = m_type;
    f.mode = m_mode;
    m_saved.save(f);
}

// The guard is taken first because the object can be destroyed while either request is awaited.
QCoro::Task<> ExpenseIncomeScreenState::load(bool includeBanks)
{
    QPointer<ExpenseIncomeScreenState> self(this);
    // The filters are saved before any request, so they are kept even when this load fails.
    saveFilters();
    const ExpenseIncomeQuery q = currentQuery();
    // The ticket marks this reload. Any later load makes it stale, and the check after the awaits
    // then drops this reply.
    const ExpenseIncomeReport::Ticket ticket = m_report->beginReload(q);
    // Banks are also fetched when none are held, so a load whose lookups failed earlier asks for
    // them again.
    const bool withBanks = includeBanks || m_banks.isEmpty();
    std::optional<ExpenseIncomeResponse> reply;
    std::optional<LookupBundle> bundle;
    QString failure;
    try {
        // Both requests are under way before either is awaited.
        std::optional<QCoro::Task<LookupBundle>> lookups;
        if (withBanks)
            lookups.emplace(m_api.lookups(m_session.companyId, m_session.branchId, QStringLiteral("sale")));
        QCoro::Task<ExpenseIncomeResponse> report =
            m_api.expenseIncomeReport(m_session, ReportText::isoDate(q.from), ReportText::isoDate(q.to), q.type, q.mode,
                                      q.search, 1, pageSize);
        reply = co_await std::move(report);
        if (lookups)
            bundle = co_await std::move(*lookups);
    } catch (...) {
        failure = errorText(std::current_exception());
        // Clearing the reply means a failure of the lookups, which are awaited after the report,
        // still fails the whole reload rather than applying the report without its banks.
        reply.reset();
    }
    // Nothing is applied if the object is gone or a newer load has started meanwhile.
    if (!self || !m_report->isCurrent(ticket))
        co_return;
    if (!reply) {
        m_report->failReload(ticket, failure);
        co_return;
    }
    // The held banks are replaced only when this load fetched them.
    if (bundle)
        m_banks = bundle->banks;
    m_report->applyFirstPage(ticket, std::move(*reply));
}

QCoro::Task<> ExpenseIncomeScreenState::deleteEntry(ExpenseIncomeItem item)
{
    // The request's error propagates to the caller. Nothing here reloads the rows afterwards.
    co_await m_api.deleteExpenseIncome(item.id, m_session);
}

void ExpenseIncomeScreenState::setDateRange(const QDateTime &from, const QDateTime &to)
{
    m_from = startOfDay(from.date());
    m_to = startOfDay(to.date());
    // The load task is started without being awaited. Its outcome reaches the view through
    // changed.
    load();
}

void ExpenseIncomeScreenState::setType(const QString &type)
{
    // An empty choice means no filter and is stored as "all", the same value as the default.
    m_type = type.isEmpty() ? QStringLiteral("all") : type;
    load();
}

void ExpenseIncomeScreenState::setMode(const QString &mode)
{
    m_mode = mode.isEmpty() ? QStringLiteral("all") : mode;
    load();
}

void ExpenseIncomeScreenState::clearFilters()
{
    // The chips then say "Default workspace" instead of "Last workspace restored".
    m_restored = false;
    // The period goes back to the starting range for the clock's current time.
    const BookFilters start = BookFilters::startingAt(m_clock());
    m_from = start.from;
    m_to = start.to;
    m_type = QStringLiteral("all");
    m_mode = QStringLiteral("all");
    m_search.clear();
    emit searchTextReset(m_search);
    load();
}

QList<BookChip> ExpenseIncomeScreenState::workspaceChips() const
{
    QList<BookChip> chips;
    // The workspace chip always comes first. The type, mode and search chips follow only while
    // each of those filters is active.
    chips << (m_restored ? BookChip{tr("Last workspace restored"), Tone::Accent, QStringLiteral("history")}
                         : BookChip{tr("Default workspace"), Tone::Muted, QStringLiteral("history")});
    if (m_type != u"all")
        chips << BookChip{QStringLiteral("Type: ") + m_type, Tone::Deep, QStringLiteral("sell")};
    if (m_mode != u"all")
        chips << BookChip{QStringLiteral("Mode: ") + m_mode, Tone::Deep, QStringLiteral("payments")};
    if (!searchText().isEmpty())
        chips << BookChip{tr("Search active"), Tone::Warning, QStringLiteral("search")};
    return chips;
}

QList<BookAlert> ExpenseIncomeScreenState::alertsFor(const ExpenseIncomeResponse &r,
                                                     const QList<ExpenseIncomeItem> &loaded)
{
    QList<BookAlert> out;
    // This alert requires positive income, so a period with only expenses does not raise it. For
    // example, expense 1500 and income 1000 give "Difference is" followed by the currency text of
    // 500.
    if (r.totalExpense > r.totalIncome && r.totalIncome > 0)
        out << BookAlert{QStringLiteral("trending_down"), QStringLiteral("Expense higher than income"),
                         QStringLiteral("Difference is ") + AppFormatters::currency(r.totalExpense - r.totalIncome)
                             + QStringLiteral("."),
                         Tone::Warning};
    // The large-expense check reads only the rows loaded so far, not the server's totals. The
    // limit of 10000 is inclusive.
    double largest = 0;
    for (const ExpenseIncomeItem &i : loaded)
        if (i.isExpense())
            largest = std::max(largest, i.amount);
    if (largest >= 10000)
        out << BookAlert{QStringLiteral("priority_high"), QStringLiteral("Large expense found"),
                         QStringLiteral("Highest visible expense is ") + AppFormatters::currency(largest)
                             + QStringLiteral("."),
                         Tone::Danger};
    if (r.totalCount == 0)
        out << BookAlert{QStringLiteral("info"), QStringLiteral("No movement"),
                         QStringLiteral("Try a wider period or clear filters."), Tone::Muted};
    return out;
}

QList<BookAlert> ExpenseIncomeScreenState::alerts() const
{
    // Until a reply exists, for example while the first load is pending or after it failed, there
    // are no alerts.
    return m_report->reply() ? alertsFor(*m_report->reply(), m_report->rows()) : QList<BookAlert>{};
}

QList<ExpenseBreakdown>
ExpenseIncomeScreenState::breakdowns(const QList<ExpenseIncomeItem> &items,
                                     const std::function<QString(const ExpenseIncomeItem &)> &keyOf)
{
    // The hash maps each key to its group's index, so groups start in first-seen order.
    // stable_sort keeps that order among equal magnitudes. For example, Rent expense 500, Sales
    // income 800 and Rent expense 200 give Sales (net 800) first, then Rent (net -700).
    QList<ExpenseBreakdown> groups;
    QHash<QString, qsizetype> index;
    for (const ExpenseIncomeItem &item : items) {
        const QString key = keyOf(item);
        auto it = index.find(key);
        if (it == index.end()) {
            it = index.insert(key, groups.size());
            groups << ExpenseBreakdown{key};
        }
        groups[*it] = groups[*it].add(item);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const ExpenseBreakdown &a, const ExpenseBreakdown &b) {
        return std::abs(a.net()) > std::abs(b.net());
    });
    return groups;
}

QString ExpenseIncomeScreenState::categoryKey(const ExpenseIncomeItem &item)
{
    // Blank and whitespace-only categories all fall into one group. A non-blank category keeps its
    // untrimmed text, so names that differ only by spaces form separate groups.
    return item.category.trimmed().isEmpty() ? QStringLiteral("Uncategorized") : item.category;
}

QString ExpenseIncomeScreenState::modeKey(const ExpenseIncomeItem &item)
{
    return item.mode.trimmed().isEmpty() ? QStringLiteral("Unknown mode") : item.mode;
}

QString ExpenseIncomeScreenState::accessibleText(const ExpenseIncomeItem &item)
{
    // The title falls back to the type when the category is empty. joinNonBlank leaves out blank
    // parts, so a row with no bank or narration simply has fewer pieces.
    const QString title = item.category.isEmpty() ? item.type : item.category;
    // The narration last: the row's table cut it to its column's width.
    return ReportText::joinNonBlank({title, item.type, item.mode, item.bankName.trimmed(),
                                     ReportText::displayDate(item.date), AppFormatters::currency(item.amount),
                                     item.narration.trimmed()},
                                    QStringLiteral(", "));
}

std::optional<ExpenseIncomeExport> ExpenseIncomeScreenState::beginExport()
{
    // Refused while an export is running, or before any reply exists.
    if (m_exporting || !m_report->reply())
        return std::nullopt;
    m_exporting = true;
    emit changed();
    // The rows and their query come from the report's snapshot of what is shown, so the export
    // matches the screen even if a reload starts after this.
    const ExpenseIncomeReport::Rows shown = m_report->exportRows();
    return ExpenseIncomeExport{shown.query,           *m_report->reply(), shown.rows,
                               m_session.companyName, shown.behindBooks,  shown.complete};
}

void ExpenseIncomeScreenState::endExport()
{
    m_exporting = false;
    emit changed();
}

QCoro::Task<QList<ExpenseIncomeItem>> ExpenseIncomeScreenState::exportRows(PosApi api, Session session,
                                                                           ExpenseIncomeExport what)
{
    const ExpenseIncomeQuery q = what.query;
    const QString from = ReportText::isoDate(q.from), to = ReportText::isoDate(q.to);
    // rowsForExport starts from the loaded rows and fetches the rest at exportPageSize per page.
    // It uses the query captured in what, not the screen's current filters, and the API copy
    // returned by forExport.
    co_return co_await rowsForExport(
        what.loaded, what.reply.totalCount, what.loadedBehindBooks,
        [api = api.forExport(), session, q, from, to](qint64 page, qint64 size) {
            return api.expenseIncomeReport(session, from, to, q.type, q.mode, q.search, page, size);
        },
        exportPageSize, PageStopRule::emptyPageOrComplete, RecordKeys::expenseIncome, what.loadedWhole);
}

QString ExpenseIncomeScreenState::csv(const QList<ExpenseIncomeItem> &rows)
{
    return expenseIncomeColumns().csv(rows, 96);
}

QByteArray ExpenseIncomeScreenState::pdf(const ExpenseIncomeExport &what, const QList<ExpenseIncomeItem> &rows,
                                         const QDateTime &generatedAt)
{
    const ExpenseIncomeResponse &r = what.reply;
    // The summary figures are the server's totals from the reply. "Rows" counts the rows actually
    // written.
    return bookPdf(what.companyName, QStringLiteral("Expense / Income Report"),
                   {{QStringLiteral("Period"), what.query.periodText()},
                    {QStringLiteral("Expense"), ReportText::money(r.totalExpense)},
                    {QStringLiteral("Income"), ReportText::money(r.totalIncome)},
                    {QStringLiteral("Net"), ReportText::money(r.netAmount)},
                    {QStringLiteral("Rows"), QString::number(rows.size())}},
                   expenseIncomeColumns().pdfTable(rows, bookPdfLook()), generatedAt);
}
