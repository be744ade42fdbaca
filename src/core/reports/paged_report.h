#pragma once

#include "core/base/app_error.h"
#include "core/reports/report_list_model.h"
#include "core/reports/row_key.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The paging of a report list that loads page 1 and then further pages as the user nears the
// end, without pixels. Only the newest load counts: a reload takes a new ticket, and the reply of
// every load started before it (a late further page included) is dropped whole, so old rows
// never mix into the reloaded list or its exports. Further pages ask with the query the shown
// rows were loaded with, never with a query a running reload has not answered yet.
class PagedReportBase : public QObject
{
    Q_OBJECT
public:
    using Ticket = quint64;

    // What a reload does with the rows on screen until its page 1 comes: a list that shows the
    // loading view clears them; one that refreshes in place keeps them (and the reply) until then.
    enum class Reload { ClearRows, KeepRows };

    // What the has-more rule sees of a page just applied.
    struct PageFacts
    {
        qint64 page = 1;
        int pageRows = 0; // rows this page brought (listed before or not)
        int loadedRows = 0; // rows loaded with it
    };

    explicit PagedReportBase(QObject *parent = nullptr)
        : QObject(parent)
    {}
    ~PagedReportBase() override;

    // A first page runs and the list has nothing to show meanwhile.
    bool isLoading() const { return m_loading; }
    // A first page runs while the rows of the previous load stay on screen.
    bool isRefreshing() const { return m_refreshing; }
    bool isLoadingMore() const { return m_loadingMore; }
    // Some page 1 has come back, with rows or with an error.
    bool hasAnswered() const { return m_answered; }
    bool hasMore() const { return m_hasMore; }
    // For screens that, once any page 1 has come back, refresh what they show on a reload (even an
    // error or nothing) instead of blanking it: the first load, a refresh of what is shown, and
    // whether more may be asked while nothing runs over it.
    bool isFirstLoad() const { return m_loading && !m_answered; }
    bool isRefreshingShown() const { return m_refreshing || (m_loading && m_answered); }
    bool hasMoreToShow() const { return m_hasMore && !isRefreshingShown(); }
    // The last page applied (0 before the first reply).
    qint64 page() const { return m_page; }
    // Why the newest first page failed; further pages that fail leave it alone.
    const std::optional<QString> &error() const { return m_error; }
    bool canLoadMore() const { return !m_loading && !m_refreshing && !m_loadingMore && m_hasMore && m_page > 0; }
    bool isCurrent(Ticket ticket) const { return ticket == m_ticket; }
    Ticket currentTicket() const { return m_ticket; }
    Reload reloadMode() const { return m_mode; }
    void setReloadMode(Reload mode) { m_mode = mode; }

    // The books changed (the server accepted a voucher) after the newest page 1 was asked for: what
    // the report shows may no longer be what the books hold.
    bool isBehindBooks() const;
    // The books changed after page 1 of the rows on screen was asked for (a reload may be under
    // way): an export reads those rows from the server again rather than reuse them.
    bool rowsBehindBooks() const;
    // Runs load, the state's own load of page 1 (with its filters, period and search as they stand),
    // as a refresh in place: whatever the reload mode, the rows shown stay until its page 1 comes
    // and the list is not sent back to its top, so the reader keeps their place where the new rows
    // allow. load begins its reload before it first waits, as every state's load does.
    void refreshInPlace(const std::function<void()> &load);
    // A page 1 runs that is not such a refresh (a first load too).
    bool isReloadingAnew() const { return m_loading || (m_refreshing && m_inPlaceTicket != m_ticket); }

    // A loaded row by its record, for a reader's place that outlasts a reload: the row's key
    // (RowKey) and, among the loaded rows of that key, which one (the second of two equal lines).
    // An empty key: the row has none, and only its position names it.
    struct RowMark
    {
        QString key;
        int nth = 0;
    };
    // The rows of the report on screen (the model of its list, under any proxies).
    virtual const ReportListModelBase *listModel() const { return nullptr; }
    virtual RowMark markOf(int row) const
    {
        Q_UNUSED(row);
        return {};
    }
    // The loaded row of mark, or -1 when none is loaded (yet).
    virtual int rowOf(const RowMark &mark) const
    {
        Q_UNUSED(mark);
        return -1;
    }
    // The next page, as the list nearing its end asks for it (nothing while it may not).
    virtual void loadNextPage() {}

signals:
    // After every change of rows, flags or error.
    void changed();
    // A further page failed; the rows stay and the next scroll near the end asks for it again.
    void moreFailed(const QString &text);
    // Page 1 of the newest load failed (also in error()); rows kept on screen stay.
    void reloadFailed(const QString &text);

protected:
    // One page a load waits for. It ends with the fetch's reply, or without one as soon as a newer
    // load replaces the load or the report goes away: the load then returns (from the event loop)
    // instead of staying suspended until a reply nobody will use comes, or for good if none does.
    // A wait still open is always among the report's waits, so a load that finds its wait answered
    // knows the report was there when the answer came (and it resumes right then).
    struct PageWait
    {
        bool answered = false;
        bool dropped = false;
        std::coroutine_handle<> waiter;
    };
    struct PageWaitAwaiter
    {
        PageWait *wait;
        bool await_ready() const noexcept { return wait->answered || wait->dropped; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { wait->waiter = waiter; }
        void await_resume() const noexcept {}
    };
    // The wait of a page just asked for, dropped with the others on a reload or when the report goes.
    void addPageWait(std::shared_ptr<PageWait> wait);
    static void answerPageWait(PageWait &wait);

    // Starts a first-page load; keepShown: the rows on screen stay until its reply.
    Ticket startReload(bool keepShown);
    // The load beginning now runs inside refreshInPlace().
    bool beginsInPlace() const { return m_inPlace; }
    void finishReload(qint64 page, bool hasMore);
    void failReloadState(const QString &text);
    Ticket startMore();
    void finishMore(qint64 page, bool hasMore);
    void failMoreState(const QString &text);

private:
    void dropPageWaits();

    std::vector<std::shared_ptr<PageWait>> m_waits;
    Ticket m_ticket = 0;
    Ticket m_inPlaceTicket = 0;
    quint64 m_booksEdition = 0; // the books' edition when the newest page 1 was asked for
    quint64 m_shownEdition = 0; // and when page 1 of the rows on screen was
    bool m_inPlace = false;
    Reload m_mode = Reload::ClearRows;
    bool m_loading = true;
    bool m_refreshing = false;
    bool m_loadingMore = false;
    bool m_hasMore = false;
    bool m_answered = false;
    qint64 m_page = 0;
    std::optional<QString> m_error;
};

// The rows of a report as the user saw them when an export started, with the query they were
// loaded with (not one a running reload asks for), whether the server has more, and whether the
// books changed since they were asked for (a voucher saved meanwhile, while the list lay under
// another page or reloads now): rows behind the books are never an export's rows as they stand.
template<typename Query, typename Row>
struct PagedReportRows
{
    Query query;
    QList<Row> rows;
    bool complete = true;
    bool behindBooks = false;
};

// A paged report of Query -> Reply pages whose rows are Row. The screen's state holds one, gives
// it how to fetch a page, which rows a reply holds and when more may follow, and keeps only what
// is its own (filters, totals, texts).
//
//     m_report = new PagedReport<Query, Reply, Row>(fetch, &Reply::items, PagedRules::replyFlag<Reply>(),
//                                                   rowText, this);
//     m_report->reload(query);
//     ... when the list nears its end: m_report->onNearEnd();
template<typename Query, typename Reply, typename Row>
class PagedReport : public PagedReportBase
{
public:
    using Fetch = std::function<QCoro::Task<Reply>(const Query &, qint64 page)>;
    using RowsOf = std::function<QList<Row>(const Reply &)>;
    using HasMore = std::function<bool(const Reply &, const PageFacts &)>;
    using PageApplied = std::function<void(const Reply &, qint64 page)>;
    using Rows = PagedReportRows<Query, Row>;

    PagedReport(Fetch fetch, RowsOf rowsOf, HasMore hasMore, typename ReportListModel<Row>::TextOf rowText,
                QObject *parent = nullptr)
        : PagedReportBase(parent),
          m_fetch(std::make_shared<const Fetch>(std::move(fetch))),
          m_rowsOf(std::move(rowsOf)),
          m_hasMoreRule(std::move(hasMore)),
          m_model(new ReportListModel<Row>(std::move(rowText), this))
    {}

    // Called with every reply applied, page 1 and further, before changed() (totals, lookups a
    // reply carries beside its rows).
    void onPageApplied(PageApplied hook) { m_onPage = std::move(hook); }

    // Lists each row once while newer records shift the pages: a row of a further page that
    // repeats, by key, a row of an earlier page (pushed down onto the next page) is not listed
    // again (ListedRows::unseen, with the total each reply gives). Nothing of a page is ever
    // dropped for another row of the same page, nor an equal line of a later page: rows keyed by
    // copy whose total moved between two pages (ListedRows::moved) are read again from page 1
    // (readAgain).
    void dedupeBy(RowKey<Row> key) { m_rowKey = std::move(key); }

    // Page 1 of query: start, F5, "Retry", a new period, filter or type.
    QCoro::Task<> reload(Query query)
    {
        const Ticket ticket = beginReload(std::move(query));
        const std::shared_ptr<Fetched> fetched = fetchPage(m_query, 1);
        co_await PageWaitAwaiter{fetched.get()};
        if (!fetched->answered)
            co_return;
        if (fetched->reply)
            applyFirstPage(ticket, std::move(*fetched->reply));
        else
            failReload(ticket, fetched->failure);
    }
    // Page 1 again with the query of the newest load.
    QCoro::Task<> reload() { return reload(Query(m_query)); }

    // The page after the last one, unless one runs, a reload runs or the server said there is none.
    QCoro::Task<> loadMore()
    {
        if (!canLoadMore() || !m_loaded)
            co_return;
        const Ticket ticket = startMore();
        const qint64 next = page() + 1;
        const std::shared_ptr<Fetched> fetched = fetchPage(*m_loaded, next);
        co_await PageWaitAwaiter{fetched.get()};
        if (!fetched->answered || !isCurrent(ticket))
            co_return;
        std::optional<Reply> &reply = fetched->reply;
        if (!reply) {
            failMoreState(fetched->failure);
            co_return;
        }
        // A page that cannot be applied (a sum of its figures beyond what Money counts) fails in
        // words like one that did not come; nothing leaves the load unseen.
        QList<Row> pageRows;
        bool moved = false;
        try {
            pageRows = m_rowsOf(*reply);
            moved = m_listed.moved(pageRows, m_rowKey, listTotal(*reply));
        } catch (...) {
            failMoreState(errorText(std::current_exception()));
            co_return;
        }
        if (moved) {
            co_await readAgain(ticket, next);
            co_return;
        }
        try {
            m_model->append(m_listed.unseen(pageRows, m_rowKey, listTotal(*reply)));
            const bool more = m_hasMoreRule(*reply, PageFacts{next, int(pageRows.size()), m_model->rowCount()});
            m_reply = std::move(reply);
            if (m_onPage)
                m_onPage(*m_reply, next);
            finishMore(next, more);
        } catch (...) {
            failMoreState(errorText(std::current_exception()));
        }
    }

    // The list came within reach of its end.
    void onNearEnd()
    {
        if (canLoadMore())
            loadMore();
    }
    void loadNextPage() override { onNearEnd(); }

    const ReportListModelBase *listModel() const override { return m_model; }
    RowMark markOf(int row) const override
    {
        if (!m_rowKey || row < 0 || row >= m_model->rowCount())
            return {};
        RowMark mark{m_rowKey(m_model->at(row)), 0};
        if (mark.key.isEmpty())
            return {};
        for (int before = 0; before < row; ++before)
            mark.nth += m_rowKey(m_model->at(before)) == mark.key ? 1 : 0;
        return mark;
    }
    int rowOf(const RowMark &mark) const override
    {
        if (!m_rowKey || mark.key.isEmpty())
            return -1;
        int seen = 0;
        for (int row = 0; row < m_model->rowCount(); ++row) {
            if (m_rowKey(m_model->at(row)) == mark.key && seen++ == mark.nth)
                return row;
        }
        return -1;
    }

    // For a state that fetches page 1 together with other requests under one ticket: begin, then
    // apply or fail with that ticket. Both return false (and change nothing) for a stale ticket.
    Ticket beginReload(Query query)
    {
        m_query = std::move(query);
        const bool inPlace = beginsInPlace();
        const bool hadRows = m_model->rowCount() > 0 || m_first.has_value();
        const Ticket ticket = startReload(hadRows && (inPlace || reloadMode() == Reload::KeepRows));
        if (!inPlace && reloadMode() == Reload::ClearRows) {
            m_model->clear();
            m_loaded.reset();
        }
        if (!inPlace)
            m_model->announceReload();
        emit changed();
        return ticket;
    }
    bool applyFirstPage(Ticket ticket, Reply reply)
    {
        if (!isCurrent(ticket))
            return false;
        try {
            const QList<Row> pageRows = m_rowsOf(reply);
            m_listed.clear();
            m_model->clear();
            m_model->append(m_listed.unseen(pageRows, m_rowKey, listTotal(reply)));
            const bool more = m_hasMoreRule(reply, PageFacts{1, int(pageRows.size()), m_model->rowCount()});
            m_loaded = m_query;
            m_first = reply;
            m_reply = std::move(reply);
            if (m_onPage)
                m_onPage(*m_reply, 1);
            finishReload(1, more);
        } catch (...) {
            // A reply that cannot be applied (a sum of its figures beyond what Money counts) fails
            // the load in words, with its Retry; nothing leaves the load unseen.
            failReloadState(errorText(std::current_exception()));
        }
        return true;
    }
    bool failReload(Ticket ticket, const QString &text)
    {
        if (!isCurrent(ticket))
            return false;
        failReloadState(text);
        return true;
    }

    // The query of the newest load, answered or not.
    const Query &query() const { return m_query; }
    // The query the rows on screen were loaded with (none before the first reply).
    const std::optional<Query> &loadedQuery() const { return m_loaded; }
    // Page 1 of the rows on screen, and the newest reply applied (page 1 or further).
    const std::optional<Reply> &firstReply() const { return m_first; }
    const std::optional<Reply> &reply() const { return m_reply; }

    ReportListModel<Row> *model() const { return m_model; }
    const QList<Row> &rows() const { return m_model->rows(); }

    // A copy of the rows on screen with their query, for an export that must not change while
    // further pages or a reload arrive during it.
    Rows exportRows() const { return Rows{m_loaded.value_or(m_query), m_model->rows(), !hasMore(), rowsBehindBooks()}; }

private:
    // The books moved while the list was read (the total of page upTo differs from the pages
    // before it, ListedRows::moved) and its rows are copies, which cannot tell a repeat from a real
    // twin: pages 1 to upTo are read again, until a read that no such move crossed (at most
    // maxRereads times). The rows shown stay until that read is whole; they then give way to its rows, row
    // by row where the two agree (ReportListModel::replace), so the reader keeps their place. A
    // failed page, or a read the books kept moving under, fails this further page: the rows stay
    // and the next scroll near the end asks again.
    QCoro::Task<> readAgain(Ticket ticket, qint64 upTo)
    {
        // A page read again that cannot be applied fails in words, as the page it stands for would.
        try {
            co_await readPagesAgain(ticket, upTo);
        } catch (...) {
            if (isCurrent(ticket))
                failMoreState(errorText(std::current_exception()));
        }
    }
    QCoro::Task<> readPagesAgain(Ticket ticket, qint64 upTo)
    {
        for (int attempt = 1; attempt <= maxRereads; ++attempt) {
            ListedRows listed;
            QList<Row> rows;
            std::optional<Reply> first;
            std::optional<Reply> last;
            qint64 lastPage = 0;
            bool more = false;
            bool moved = false;
            for (qint64 page = 1; page <= upTo; ++page) {
                const std::shared_ptr<Fetched> fetched = fetchPage(*m_loaded, page);
                co_await PageWaitAwaiter{fetched.get()};
                if (!fetched->answered || !isCurrent(ticket))
                    co_return;
                if (!fetched->reply) {
                    failMoreState(fetched->failure);
                    co_return;
                }
                Reply &reply = *fetched->reply;
                const QList<Row> pageRows = m_rowsOf(reply);
                if (listed.moved(pageRows, m_rowKey, listTotal(reply))) {
                    moved = true;
                    break;
                }
                rows.append(listed.unseen(pageRows, m_rowKey, listTotal(reply)));
                more = m_hasMoreRule(reply, PageFacts{page, int(pageRows.size()), int(rows.size())});
                lastPage = page;
                if (page == 1)
                    first = reply;
                last = std::move(reply);
                if (!more)
                    break;
            }
            if (moved)
                continue;
            m_listed = std::move(listed);
            m_model->replace(rows, m_rowKey);
            m_first = std::move(first);
            m_reply = std::move(last);
            if (m_onPage) {
                m_onPage(*m_first, 1);
                if (lastPage > 1)
                    m_onPage(*m_reply, lastPage);
            }
            finishMore(lastPage, more);
            co_return;
        }
        failMoreState(booksKeptMovingText());
    }

    // A page asked for: the query it was asked with (the fetch may read it until it ends), then its
    // reply or why there is none. One allocation holds the wait, the query and the reply.
    struct Fetched : PageWait
    {
        explicit Fetched(const Query &asked)
            : query(asked)
        {}
        Query query;
        std::optional<Reply> reply;
        QString failure;
    };

    // Asks for a page. A reply the fetch already holds (one that needs no wait) is taken at once;
    // any other is awaited by a coroutine of its own that keeps the fetch and the query until it
    // ends, while the load waits only for the returned wait: a newer load or the report going away
    // drops that wait, and the reply that comes later is dropped with it.
    std::shared_ptr<Fetched> fetchPage(const Query &query, qint64 page)
    {
        auto fetched = std::make_shared<Fetched>(query);
        addPageWait(fetched);
        try {
            QCoro::Task<Reply> task = (*m_fetch)(fetched->query, page);
            if (!task.isReady()) {
                awaitFetch(m_fetch, std::move(task), fetched);
                return fetched;
            }
            // What co_await of a finished task gives: its reply, or its exception thrown.
            fetched->reply = task.operator co_await().await_resume();
        } catch (...) {
            fetched->failure = errorText(std::current_exception());
        }
        answerPageWait(*fetched);
        return fetched;
    }
    // fetch: the fetch coroutine may read what its function captured until it ends, so the function
    // lives as long as this, even when the report goes first.
    static QCoro::Task<> awaitFetch(std::shared_ptr<const Fetch> fetch, QCoro::Task<Reply> task,
                                    std::shared_ptr<Fetched> fetched)
    {
        try {
            fetched->reply = co_await task;
        } catch (...) {
            fetched->failure = errorText(std::current_exception());
        }
        answerPageWait(*fetched);
        Q_UNUSED(fetch);
    }

    std::shared_ptr<const Fetch> m_fetch;
    RowsOf m_rowsOf;
    HasMore m_hasMoreRule;
    PageApplied m_onPage;
    RowKey<Row> m_rowKey;
    ListedRows m_listed; // the keys of the rows listed, counted
    ReportListModel<Row> *m_model;
    Query m_query{};
    std::optional<Query> m_loaded;
    std::optional<Reply> m_first;
    std::optional<Reply> m_reply;
};

// The has-more rules the server's replies call for.
namespace PagedRules {

// The reply says so itself.
template<typename Reply>
std::function<bool(const Reply &, const PagedReportBase::PageFacts &)> replyFlag()
{
    return [](const Reply &reply, const PagedReportBase::PageFacts &) { return bool(reply.hasMore); };
}

// The reply's flag, but a further page without rows ends the paging: a server's total may count
// rows it never lists.
template<typename Reply>
std::function<bool(const Reply &, const PagedReportBase::PageFacts &)> replyFlagUntilEmptyPage()
{
    return [](const Reply &reply, const PagedReportBase::PageFacts &facts) {
        return bool(reply.hasMore) && (facts.page == 1 || facts.pageRows > 0);
    };
}

// The reply's flag or fewer rows loaded than its total counts; a further page without rows ends
// the paging all the same (the total may count rows never listed).
template<typename Reply>
std::function<bool(const Reply &, const PagedReportBase::PageFacts &)> flagOrTotalUntilEmptyPage()
{
    return [](const Reply &reply, const PagedReportBase::PageFacts &facts) {
        return (reply.hasMore || facts.loadedRows < reply.totalCount) && (facts.page == 1 || facts.pageRows > 0);
    };
}

// A page as long as the page size may have a successor; a shorter one is the last.
template<typename Reply>
std::function<bool(const Reply &, const PagedReportBase::PageFacts &)> fullPages(int pageSize)
{
    return [pageSize](const Reply &, const PagedReportBase::PageFacts &facts) { return facts.pageRows >= pageSize; };
}

// More while fewer rows are loaded than the reply's total counts (and the page brought some).
template<typename Reply>
std::function<bool(const Reply &, const PagedReportBase::PageFacts &)>
belowTotal(std::function<qint64(const Reply &)> totalOf)
{
    return [totalOf = std::move(totalOf)](const Reply &reply, const PagedReportBase::PageFacts &facts) {
        return facts.pageRows > 0 && facts.loadedRows < totalOf(reply);
    };
}

} // namespace PagedRules
