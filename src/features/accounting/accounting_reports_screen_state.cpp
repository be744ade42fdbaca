/*
 * The state behind the accounting reports screen. It holds the period, the day-book type and
 * search filters, the selected tab, the server's overview and a paged day book. load asks for the
 * overview (when asked or still owed) and for the day book's first page together, and applies both
 * only while its reload ticket is still current. The filter setters save the workspace and then
 * reload, while the search text waits for a pause in typing. Static helpers map line labels and
 * voucher types to tones, icons and drill-downs, and export rows come either from the loaded pages
 * or from a full fetch through a cache.
 */
#include "features/accounting/accounting_reports_screen_state.h"
#include "core/reports/record_keys.h"

#include "core/base/app_error.h"
#include "core/state/settle.h"
#include "core/base/money.h"
#include "core/reports/fetch_all_pages.h"
#include "core/reports/report_text.h"
#include "core/services/workspace_prefs.h"
#include "core/utils/formatters.h"
#include "core/theme/app_theme.h"
#include "features/accounting/day_book_columns.h"

#include <QPointer>
#include <cmath>

namespace {

// Rows per page of the day book on screen; exports fetch in pages of kExportPageSize instead.
constexpr qint64 kPageSize = 80;
constexpr qint64 kExportPageSize = 200;
// How long typing must pause before the search reloads the day book.
constexpr int kSearchPauseMs = 450;

// The text of one row, joined from its non-blank fields and handed to the day book's paging.
QString rowText(const AccountingDayBookItem &r)
{
    // The narration last: the row's table cut it to its column's width.
    return ReportText::joinNonBlank({r.voucherLabel, r.voucherNo, r.name, AppFormatters::currency(r.amount),
                                     AppFormatters::date(r.date), r.narration.trimmed()},
                                    QStringLiteral(", "));
}

// Debit against credit, each as it reads to the paisa; none when the gap is beyond what Money
// counts (two totals each within it, on either side, may still be that far apart).
std::optional<Money> trialGap(const AccountingOverviewResponse &overview)
{
    // Either total, or their difference, may be outside what Money counts and throw. Debit 1000.50
    // against credit 1000.25 gives a gap of 0.25, and credit over debit gives the same positive
    // gap.
    try {
        return (Money::fromRupees(overview.totalDebit) - Money::fromRupees(overview.totalCredit)).abs();
    } catch (const AmountRangeError &) {
        return std::nullopt;
    }
}

} // namespace

// The clock defaults to the current time. The paging fetches each page through dayBookPage with
// the filter snapshot of its own reload, kPageSize rows at a time.
AccountingReportsScreenState::AccountingReportsScreenState(PosApi api, Session session, QString tab, Clock clock,
                                                           PreferenceStore *store, QObject *parent)
    : QObject(parent),
      m_api(std::move(api)),
      m_session(std::move(session)),
      m_requestedTab(std::move(tab)),
      m_clock(clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); }),
      m_store(store),
      m_dayBook(new DayBookPaging([this](const AccountingFilterSnapshot &f,
                                         qint64 page) { return dayBookPage(f, page, kPageSize); },
                                  [](const AccountingDayBookResponse &r) { return r.items; },
                                  PagedRules::replyFlag<AccountingDayBookResponse>(), rowText, this))
{
    // The day book refreshes in place: its rows stay under the refresh bar until the new ones come.
    m_dayBook->setReloadMode(PagedReportBase::Reload::KeepRows);
    // Rows are deduplicated by their day-book record key.
    m_dayBook->dedupeBy(RecordKeys::dayBook);
    m_dayBook->model()->setColumns(dayBookColumns());
    // The paging's changes and its failed later pages are passed on as this state's own signals.
    connect(m_dayBook, &PagedReportBase::changed, this, &AccountingReportsScreenState::changed);
    connect(m_dayBook, &PagedReportBase::moreFailed, this, &AccountingReportsScreenState::pageFailed);
    // The default period runs from the first of the current month to today, so the 17th of a month
    // gives the 1st to the 17th.
    const QDate now = today();
    m_from = QDate(now.year(), now.month(), 1);
    m_to = now;
    // The route's key is matched as given: "Trial" is no tab key and opens the day book.
    m_tab = std::max(0, int(tabKeys().indexOf(m_requestedTab)));
    // Both snapshots start as the opening filters, so the export filters exist before any load
    // finishes.
    m_overviewFilters = m_dayBookFilters = currentFilters();
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setTimerType(Qt::PreciseTimer);
    m_searchTimer.setInterval(kSearchPauseMs);
    // Once typing has paused, the filters are saved and only the day book reloads; the overview is
    // asked for only if an earlier load still owes it.
    connect(&m_searchTimer, &QTimer::timeout, this, [this] {
        persistWorkspace();
        load(false);
    });
}

// The order of the keys matches tabTitles and gives the index that m_tab holds.
const QStringList &AccountingReportsScreenState::tabKeys()
{
    static const QStringList keys{QStringLiteral("daybook"), QStringLiteral("trial"), QStringLiteral("profit"),
                                  QStringLiteral("balance")};
    return keys;
}

const QStringList &AccountingReportsScreenState::tabTitles()
{
    static const QStringList titles{QStringLiteral("Day Book"), QStringLiteral("Trial Balance"),
                                    QStringLiteral("Profit & Loss"), QStringLiteral("Balance Sheet")};
    return titles;
}

const QList<std::pair<QString, QString>> &AccountingReportsScreenState::dayBookTypes()
{
    // The first entry, "all", is where any unknown type falls back to.
    static const QList<std::pair<QString, QString>> types{
        {QStringLiteral("all"), QStringLiteral("All type")},
        {QStringLiteral("sale"), QStringLiteral("Sale")},
        {QStringLiteral("salereturn"), QStringLiteral("Sale Return")},
        {QStringLiteral("purchase"), QStringLiteral("Purchase")},
        {QStringLiteral("purchasereturn"), QStringLiteral("Purchase Return")},
        {QStringLiteral("receipt"), QStringLiteral("Receipt")},
        {QStringLiteral("payment"), QStringLiteral("Payment")},
        {QStringLiteral("income"), QStringLiteral("Income")},
        {QStringLiteral("expense"), QStringLiteral("Expense")},
        {QStringLiteral("withdraw"), QStringLiteral("Withdraw")},
        {QStringLiteral("deposite"), QStringLiteral("Deposite")},
        {QStringLiteral("contra"), QStringLiteral("Contra")},
    };
    return types;
}

namespace {
bool isDayBookType(const QString &key)
{
    for (const auto &t : AccountingReportsScreenState::dayBookTypes())
        if (t.first == key)
            return true;
    return false;
}
} // namespace

QCoro::Task<> AccountingReportsScreenState::start()
{
    // Only a route asking for the day book restores the saved workspace. This match trims and
    // ignores case, unlike the constructor's, so "DayBook" also restores it.
    if (m_requestedTab.trimmed().toLower() == u"daybook")
        restoreWorkspace();
    co_await load(true);
}

void AccountingReportsScreenState::restoreWorkspace()
{
    const std::optional<AccountingWorkspaceState> stored = WorkspacePrefs::loadAccountingWorkspace(m_session, m_store);
    if (!stored)
        return;
    m_from = stored->from.value().date();
    m_to = stored->to.value().date();
    // A stored type that is not in the list becomes "all".
    m_dayBookType = isDayBookType(stored->dayBookType) ? stored->dayBookType : QStringLiteral("all");
    m_searchText = stored->search;
    m_overviewFilters = m_dayBookFilters = currentFilters();
    // A stored tab that is not a known key leaves the current tab as it is. setTab saves the
    // workspace again.
    const int index = int(tabKeys().indexOf(stored->tab));
    if (index >= 0 && index != m_tab)
        setTab(index);
    emit changed();
}

void AccountingReportsScreenState::persistWorkspace()
{
    AccountingWorkspaceState s;
    s.tab = currentTabKey();
    // Both dates are saved as the start of their day.
    s.from = DateTime(m_from.startOfDay());
    s.to = DateTime(m_to.startOfDay());
    s.search = m_searchText.trimmed();
    s.dayBookType = m_dayBookType;
    WorkspacePrefs::saveAccountingWorkspace(m_session, s, m_store);
}

AccountingFilterSnapshot AccountingReportsScreenState::currentFilters() const
{
    // The search is trimmed here, so spaces around it never change the query.
    return AccountingFilterSnapshot{m_from, m_to, m_dayBookType, m_searchText.trimmed()};
}

QCoro::Task<AccountingDayBookResponse> AccountingReportsScreenState::dayBookPage(const AccountingFilterSnapshot &f,
                                                                                 qint64 page, qint64 size) const
{
    return m_api.accountingDayBook(m_session, ReportText::isoDate(f.from), ReportText::isoDate(f.to), f.type, f.search,
                                   page, size);
}

QCoro::Task<> AccountingReportsScreenState::load(bool withOverview)
{
    // What the server holds may have changed: the next export fetches afresh.
    m_dayBookExportCache->clear();
    const AccountingFilterSnapshot filters = currentFilters();
    // The ticket is checked again after the awaits, so the result of a load that a newer one
    // overtook is dropped.
    const DayBookPaging::Ticket ticket = m_dayBook->beginReload(filters);
    // An overview asked for by a load that a newer one overtook (a type picked, a search typed
    // while it ran) is still owed: the newer load asks for it in its place, so the figures of the
    // other tabs never stay behind the day book.
    withOverview = withOverview || m_overviewOwed;
    // The flag stays set until a load that carries the overview completes, and a newer load
    // inherits it.
    m_overviewOwed = withOverview;

    QPointer<AccountingReportsScreenState> self(this);
    std::optional<QString> failure;
    std::optional<QCoro::Task<std::optional<AccountingOverviewResponse>>> overviewTask;
    if (withOverview)
        overviewTask.emplace(settle(m_api.accountingOverview(m_session, ReportText::isoDate(filters.from),
                                                             ReportText::isoDate(filters.to)),
                                    &failure));
    auto dayBookTask = settle(dayBookPage(filters, 1, kPageSize), &failure);
    std::optional<AccountingOverviewResponse> overview;
    if (overviewTask)
        overview = co_await std::move(*overviewTask);
    std::optional<AccountingDayBookResponse> dayBook = co_await std::move(dayBookTask);
    // The state may be destroyed during the awaits, and the QPointer catches that before any
    // member is touched.
    if (!self || !m_dayBook->isCurrent(ticket))
        co_return;

    // Any failure, the overview's included, fails the whole reload, and the previous overview
    // stays.
    if (failure) {
        m_dayBook->failReload(ticket, *failure);
        co_return;
    }
    if (withOverview) {
        m_overview = std::move(overview);
        m_overviewFilters = filters;
        m_overviewOwed = false;
        // The version changes on every applied overview, even an empty one, so views can tell that
        // the figures were replaced.
        ++m_overviewVersion;
    }
    m_dayBook->applyFirstPage(ticket, std::move(*dayBook));
}

void AccountingReportsScreenState::onDayBookNearEnd()
{
    // Scrolling near the end asks for more pages only while the day-book tab is shown.
    if (isDayBook())
        m_dayBook->onNearEnd();
}

QCoro::Task<> AccountingReportsScreenState::loadMoreDayBook()
{
    return m_dayBook->loadMore();
}

void AccountingReportsScreenState::setTab(int index)
{
    // An index out of range, or the current tab, changes nothing and saves nothing.
    if (index < 0 || index >= tabKeys().size() || index == m_tab)
        return;
    m_tab = index;
    persistWorkspace();
    emit changed();
}

void AccountingReportsScreenState::setDateRange(const QDate &from, const QDate &to)
{
    m_from = from;
    m_to = to;
    persistWorkspace();
    // A new period reloads the overview too; a type or search change reloads only the day book.
    load(true);
}

// For last month, a today of the 15th of a month gives firstOfThis as the 1st, lastOfPrevious as
// the previous month's final day, and the range from that month's 1st to that final day.
// last30Days subtracts 29 because today itself counts as one of the 30.
std::pair<QDate, QDate> AccountingReportsScreenState::quickDateRange(QuickDate quick, const QDate &today)
{
    switch (quick) {
    case QuickDate::today:
        return {today, today};
    case QuickDate::yesterday:
        return {today.addDays(-1), today.addDays(-1)};
    case QuickDate::thisMonth:
        return {QDate(today.year(), today.month(), 1), today};
    case QuickDate::lastMonth: {
        const QDate firstOfThis(today.year(), today.month(), 1);
        const QDate lastOfPrevious = firstOfThis.addDays(-1);
        return {QDate(lastOfPrevious.year(), lastOfPrevious.month(), 1), lastOfPrevious};
    }
    case QuickDate::last30Days:
        return {today.addDays(-29), today};
    }
    // Reached only for a value that matches no case.
    return {today, today};
}

void AccountingReportsScreenState::applyQuickDate(QuickDate quick)
{
    const auto [from, to] = quickDateRange(quick, today());
    setDateRange(from, to);
}

void AccountingReportsScreenState::clearFilters()
{
    // Stops a pending search so that it cannot reload a second time after this one.
    m_searchTimer.stop();
    const QDate now = today();
    m_from = QDate(now.year(), now.month(), 1);
    m_to = now;
    m_dayBookType = QStringLiteral("all");
    m_searchText.clear();
    persistWorkspace();
    load(true);
}

void AccountingReportsScreenState::setDayBookType(const QString &type)
{
    m_dayBookType = isDayBookType(type) ? type : QStringLiteral("all");
    persistWorkspace();
    load(false);
}

void AccountingReportsScreenState::setSearchText(const QString &text)
{
    // Each change restarts the timer, so only the last text of a burst of typing triggers a load.
    m_searchText = text;
    m_searchTimer.start();
}

QString AccountingReportsScreenState::periodText() const
{
    return ReportText::displayDate(m_from) + QStringLiteral(" - ") + ReportText::displayDate(m_to);
}

AccountingFilterSnapshot AccountingReportsScreenState::dayBookFilters() const
{
    // The filters of the rows actually loaded, or the last snapshot while nothing is loaded.
    return m_dayBook->loadedQuery().value_or(m_dayBookFilters);
}

AccountingFilterSnapshot AccountingReportsScreenState::exportFilters() const
{
    // The overview tabs export under the filters their figures were loaded with, which may be
    // older than the day book's.
    return isDayBook() ? dayBookFilters() : m_overviewFilters;
}

QCoro::Task<QList<AccountingDayBookItem>> AccountingReportsScreenState::dayBookRowsForExport() const
{
    // Before any reply arrives, there is nothing to export.
    if (!m_dayBook->reply())
        co_return QList<AccountingDayBookItem>{};
    // Copies only: the screen may reload or go while the pages come.
    const DayBookPaging::Rows taken = m_dayBook->exportRows();
    // When the loaded rows are all that the server counts and none is behind, they are exported as
    // they are. Otherwise every page of the taken query is fetched, cached under its four filters
    // joined by newlines, and each load clears that cache.
    if (loadedRowsAreEvery(taken.rows.size(), m_dayBook->reply()->totalCount, taken.complete) && !taken.behindBooks)
        co_return taken.rows;
    const PosApi api = m_api.forExport();
    const Session session = m_session;
    const AccountingFilterSnapshot f = taken.query;
    const QString key =
        QStringList{ReportText::isoDate(f.from), ReportText::isoDate(f.to), f.type, f.search}.join(u'\n');
    co_return co_await ExportRowsCache<AccountingDayBookItem>::rows(m_dayBookExportCache, key, [api, session, f] {
        return fetchAllPages(
            [api, session, f](qint64 page, qint64 size) {
                return api.accountingDayBook(session, ReportText::isoDate(f.from), ReportText::isoDate(f.to), f.type,
                                             f.search, page, size);
            },
            kExportPageSize, PageStopRule::lastPageOrCountReached, maxExportPages, RecordKeys::dayBook);
    });
}

// The absolute gap in rupees, or none when it cannot be counted.
std::optional<double> AccountingReportsScreenState::trialDifference(const AccountingOverviewResponse &overview)
{
    const std::optional<Money> gap = trialGap(overview);
    return gap ? std::optional<double>(gap->rupees()) : std::nullopt;
}

// Out of balance when the gap cannot be counted or is not zero to the paisa.
bool AccountingReportsScreenState::trialOutOfBalance(const AccountingOverviewResponse &overview)
{
    const std::optional<Money> gap = trialGap(overview);
    return !gap || !gap->isZero();
}

QList<AccountingAlert> AccountingReportsScreenState::alerts() const
{
    QList<AccountingAlert> out;
    if (!m_overview)
        return out;
    if (trialOutOfBalance(*m_overview)) {
        const std::optional<double> gap = trialDifference(*m_overview);
        // A gap too wide to count is told as such, never as a figure.
        out << AccountingAlert{QStringLiteral("rule"), QStringLiteral("Trial balance mismatch"),
                               gap ? QStringLiteral("Debit and credit differ by ") + AppFormatters::currency(*gap)
                                       + u'.'
                                   : AmountRangeError().text(),
                               Tone::Danger};
    }
    // A negative net profit is reported as a loss.
    if (m_overview->netProfit < 0)
        out << AccountingAlert{QStringLiteral("trending_down"), QStringLiteral("Net loss"),
                               QStringLiteral("Net result is ") + AppFormatters::currency(m_overview->netProfit) + u'.',
                               Tone::Warning};
    // Only cash accounts count here, not banks, and only the first one with a negative balance
    // raises an alert.
    for (const AccountingAccountBalance &b : m_overview->cashBanks) {
        if (b.isCash() && b.closingBalance < 0) {
            out << AccountingAlert{QStringLiteral("warning"), QStringLiteral("Negative cash"),
                                   b.accountName + QStringLiteral(" is ") + AppFormatters::currency(b.closingBalance)
                                       + u'.',
                                   Tone::Danger};
            break;
        }
    }
    // Shown only on the day-book tab, when there is no reply yet or the server counts no rows.
    if (isDayBook() && (!dayBook() || dayBook()->totalCount == 0))
        out << AccountingAlert{QStringLiteral("info"), QStringLiteral("No day-book entries"),
                               QStringLiteral("Try a wider period or clear filters."), Tone::Muted};
    return out;
}

// The order decides the tone: the label's words are checked before the sign. So "Net loss" is
// always Warning, while a negative "Net profit" is Danger, because the sign check comes before the
// profit words.
Tone AccountingReportsScreenState::lineTone(const QString &label, double amount)
{
    const QString l = label.toLower();
    if (l.contains(u"loss") || l.contains(u"expense") || l.contains(u"return"))
        return Tone::Warning;
    if (amount < 0)
        return Tone::Danger;
    if (l.contains(u"profit") || l.contains(u"income") || l.contains(u"sales"))
        return Tone::Success;
    return Tone::Deep;
}

// Voucher types that match none of the lists get Accent.
Tone AccountingReportsScreenState::typeTone(const QString &voucherType)
{
    const QString t = voucherType.toLower();
    if (t == u"sale" || t == u"receipt" || t == u"income")
        return Tone::Success;
    if (t == u"purchase" || t == u"payment" || t == u"expense")
        return Tone::Warning;
    if (t == u"salereturn" || t == u"purchasereturn" || t == u"creditnote")
        return Tone::Danger;
    if (t == u"withdraw" || t == u"deposite" || t == u"contra")
        return Tone::Deep;
    return Tone::Accent;
}

QString AccountingReportsScreenState::typeIcon(const QString &voucherType)
{
    const QString t = voucherType.toLower();
    if (t == u"sale" || t == u"receipt")
        return QStringLiteral("trending_up");
    if (t == u"purchase" || t == u"payment")
        return QStringLiteral("trending_down");
    if (t == u"income" || t == u"expense")
        return QStringLiteral("account_balance_wallet");
    if (t == u"contra" || t == u"withdraw" || t == u"deposite")
        return QStringLiteral("account_balance");
    return QStringLiteral("receipt_long");
}

// Matches the whole label, trimmed and in any case, so "Customer receivable " opens the customer
// dues.
std::optional<QString> AccountingReportsScreenState::dueTypeForLabel(const QString &label)
{
    const QString l = label.trimmed().toLower();
    if (l == u"customer receivable" || l == u"customer advance")
        return QStringLiteral("Customer");
    if (l == u"supplier advance" || l == u"creditor payable")
        return QStringLiteral("Creditor");
    return std::nullopt;
}

std::optional<QString> AccountingReportsScreenState::reportTypeForLabel(const QString &label)
{
    const QString l = label.trimmed().toLower();
    if (l == u"sales" || l == u"sales return / credit note" || l == u"net sales")
        return QStringLiteral("sale");
    if (l == u"purchase" || l == u"purchase return" || l == u"net purchase")
        return QStringLiteral("purchase");
    return std::nullopt;
}

bool AccountingReportsScreenState::isCashBankLine(const QString &label) const
{
    if (!m_overview)
        return false;
    const QString l = label.trimmed().toLower();
    for (const AccountingAccountBalance &b : m_overview->cashBanks) {
        const QString name = b.accountName.trimmed().toLower();
        if (l == name || l == name + QStringLiteral(" overdraft"))
            return true;
    }
    return false;
}

// Dues are checked first, then reports, then cash and bank lines. Any other label gets a default
// drill-down.
AccountingDrillDown AccountingReportsScreenState::drillDown(const QString &label) const
{
    using Kind = AccountingDrillDown::Kind;
    if (const auto due = dueTypeForLabel(label))
        return {Kind::dues, *due};
    if (const auto report = reportTypeForLabel(label))
        return {Kind::report, *report};
    if (isCashBankLine(label))
        return {Kind::cashBank, {}};
    return {};
}

// Only rows whose source is a voucher and whose reference id is 1 or more open a voucher.
std::optional<qint64> AccountingReportsScreenState::openVoucherId(const AccountingDayBookItem &row)
{
    if (row.sourceType.toLower() == u"voucher" && row.referenceId && *row.referenceId >= 1)
        return *row.referenceId;
    return std::nullopt;
}
