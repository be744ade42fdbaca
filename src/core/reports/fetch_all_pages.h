#pragma once

#include "core/base/app_error.h"
#include "core/reports/export_run.h"
#include "core/reports/row_key.h"

#include <QCoroTask>
#include <QtGlobal>
#include <algorithm>
#include <coroutine>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

// When an export's re-fetch of every row has all it needs. The screens' own rules differ, so each
// export names its rule.
enum class PageStopRule {
    // Stop after a page with no rows, or after a page whose hasMore is not true once the rows
    // collected reach that page's totalCount. A page saying "no more" while rows are still missing
    // does not stop the fetch (ledger, party statement, dues, cash and bank book, bank statement).
    emptyPageOrComplete,
    // Stop after a page whose hasMore is not true, or once the rows collected reach that page's
    // totalCount (day book, GST invoices).
    lastPageOrCountReached,
};

// Most pages an export asks for: with pages of 200 rows that is 40,000 rows.
inline constexpr int maxExportPages = 200;

// Whether the page just received ends the fetch under the rule; rowsCollected includes its rows.
bool pageEndsFetch(PageStopRule rule, qsizetype rowsOnPage, bool hasMore, qint64 totalCount, qsizetype rowsCollected);

// Whether the rows a screen loaded are every row of their list: at least as many as the server's
// total counts, or, for replies without a total (0), when the list said no more follow them
// (noMoreFollow). A total of 0 alone never says so: a server may leave it out of a long list.
bool loadedRowsAreEvery(qsizetype loaded, qint64 totalCount, bool noMoreFollow);

// How many pages of one fetch may be under way at once (4 unless set). Each request still has
// a connection of its own; asking for the next pages while one is on its way spares a real
// network's round trips, which otherwise add up page after page. 1 asks one page at a time.
int pagesInFlight();
void setPagesInFlight(int count);

// The last page the fetch expects to need after a page that left rowsCollected rows in all: the
// page that reaches totalCount at rowsPerPage rows a page, when the page said more were coming
// and how many there are; the next page otherwise, which is all that is ever asked blindly.
qint64 expectedLastPage(qint64 page, bool hasMore, qint64 totalCount, qsizetype rowsCollected, qsizetype rowsPerPage);

namespace pagewait {

// A page asked for: whether its reply (or failure) came, and the fetch waiting for it.
struct Slot
{
    bool done = false;
    std::coroutine_handle<> waiter;
};
template<typename Reply>
struct Page : Slot
{
    std::optional<Reply> reply;
    std::exception_ptr error;
};

// Resumes the fetch waiting for slot, from the event loop, once run is cancelled: the page under
// way is dropped as the pages asked for with it are, rather than waited for until it comes.
void endOnCancel(ExportRun &run, const std::shared_ptr<Slot> &slot);

// The request's answer goes to the page; its waiter, if any, resumes then. A coroutine of its own,
// so that the fetch can stop waiting while the request runs on.
template<typename Reply>
QCoro::Task<> receive(QCoro::Task<Reply> request, std::shared_ptr<Page<Reply>> page)
{
    try {
        page->reply = co_await std::move(request);
    } catch (...) {
        page->error = std::current_exception();
    }
    page->done = true;
    if (const std::coroutine_handle<> waiter = std::exchange(page->waiter, nullptr))
        waiter.resume();
}

template<typename Reply>
std::shared_ptr<Page<Reply>> ask(QCoro::Task<Reply> request)
{
    auto page = std::make_shared<Page<Reply>>();
    receive(std::move(request), page);
    return page;
}

// Waits until the page came or run (when there is one) was cancelled.
struct Awaiter
{
    std::shared_ptr<Slot> slot;
    std::shared_ptr<ExportRun> run;
    bool await_ready() const noexcept { return slot->done || (run && run->isCancelled()); }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        slot->waiter = waiter;
        if (run)
            endOnCancel(*run, slot);
    }
    void await_resume() const noexcept {}
};

} // namespace pagewait

// Asks for pages 1, 2, ... (at most maxPages) of pageSize rows and returns their items in page
// order. fetchPage(page, pageSize) returns a QCoro::Task of a paged reply with `items`, `hasMore`
// and `totalCount` (every paged record of core/models has them):
//
//     const auto rows = co_await fetchAllPages(
//         [&](qint64 page, qint64 size) { return api.cashBankBook(session, from, to, scope, page, size, search, bankId); },
//         200, PageStopRule::emptyPageOrComplete);
//
// Page 1 comes alone. Once a page says how many rows there are, the pages that should hold them
// are asked for with up to pagesInFlight() under way (never beyond maxPages); their replies are
// taken in page order whatever order they arrive in, and the rule decides after each page, as it
// would one page at a time: the replies of pages past the end are dropped unread.
//
// A failed page raises its error and the rows of earlier pages are dropped: an export never
// carries a silently shortened list. Within an export (ExportRun::current()) a Cancel ends the
// fetch at once, the page it waits for dropped with the others under way, and a fetch that the page cap
// stops short of totalCount, or while hasMore is still true, marks the export as cut. Falling
// back to the rows on screen when nothing came back is the caller's choice. fetchPage must hold
// copies of what its requests read: a dropped page's request runs on after the fetch returned.
// With a row key, a row of a page that repeats a row of an earlier page (newer records pushed it
// down meanwhile) is taken once (ListedRows::unseen, with each page's totalCount); rows of one page
// are all taken. Rows keyed by copy are read again from page 1 when a page's totalCount differs from
// the page before it in a way that leaves a repeat and a real twin apart no more
// (ListedRows::moved): the rows gathered and the pages under way are dropped, so the result is
// always one read that such a move did not cross; after maxRereads
// such new starts the fetch raises an error that says so. A reply without a total (0) is read on
// until the server says there is no more.
template<typename FetchPage, typename Reply = typename std::invoke_result_t<FetchPage &, qint64, qint64>::value_type>
QCoro::Task<decltype(Reply::items)> fetchAllPages(FetchPage fetchPage, qint64 pageSize, PageStopRule rule,
                                                  int maxPages = maxExportPages,
                                                  RowKey<typename decltype(Reply::items)::value_type> rowKey = {})
{
    // Taken before the first wait: the export this fetch belongs to, whose Cancel stops it.
    const std::shared_ptr<ExportRun> run = ExportRun::current();
    const int inFlight = std::max(1, pagesInFlight());
    decltype(Reply::items) rows;
    ListedRows listed;
    // Pages asked for and not yet taken, from page `page` on, in page order.
    std::deque<std::shared_ptr<pagewait::Page<Reply>>> asked;
    qint64 lastAsked = 0;
    qsizetype rowsPerPage = 0;
    int rereads = 0;
    for (qint64 page = 1; page <= maxPages; ++page) {
        if (asked.empty()) {
            if (run)
                run->throwIfCancelled();
            asked.push_back(pagewait::ask(fetchPage(page, pageSize)));
            lastAsked = page;
        }
        const std::shared_ptr<pagewait::Page<Reply>> next = std::move(asked.front());
        asked.pop_front();
        co_await pagewait::Awaiter{next, run};
        if (run) {
            run->throwIfCancelled();
            run->pageFetched();
        }
        if (next->error)
            std::rethrow_exception(next->error);
        const Reply reply = std::move(*next->reply);
        if (listed.moved(reply.items, rowKey, qint64(reply.totalCount))) {
            if (++rereads > maxRereads)
                throw RequestError(booksKeptMovingText());
            // The pages under way belong to the read given up; their replies are dropped unread.
            asked.clear();
            rows.clear();
            listed.clear();
            lastAsked = 0;
            rowsPerPage = 0;
            page = 0;
            continue;
        }
        rows.append(listed.unseen(reply.items, rowKey, qint64(reply.totalCount)));
        if (pageEndsFetch(rule, reply.items.size(), reply.hasMore, reply.totalCount, rows.size()))
            break;
        // The cap cut the rows short: the export says so rather than pass for the whole list,
        // also when the server promises more rows without saying how many.
        if (page == maxPages) {
            if (run) {
                if (reply.totalCount > rows.size())
                    run->setCut(rows.size(), reply.totalCount);
                else if (reply.hasMore)
                    run->setCut(rows.size(), ExportRun::unknownTotal);
            }
            break;
        }
        if (page == 1)
            rowsPerPage = reply.items.size();
        const qint64 upTo =
            std::min<qint64>(maxPages,
                             expectedLastPage(page, reply.hasMore, reply.totalCount, rows.size(), rowsPerPage));
        while (lastAsked < upTo && qsizetype(asked.size()) < inFlight) {
            if (run)
                run->throwIfCancelled();
            asked.push_back(pagewait::ask(fetchPage(++lastAsked, pageSize)));
        }
    }
    co_return rows;
}

// The rows an export writes (ledger, party statement, dues, cash and bank book, bank statement,
// expense and income): the loaded rows when they are every row and the books have not changed
// since they were asked for (loadedBehindBooks, PagedReportRows::behindBooks), without a request;
// else every page fetched afresh by fetchAllPages; and when that brings no row at all, the loaded
// rows again. The loaded rows are every row when loadedRowsAreEvery says so, loadedWhole being
// whether the list said no more follow them (PagedReportRows::complete), or, without a total, when
// there are none: a list that does not say is read again whenever its replies carry no total.
// `loaded` is taken by value on purpose: the screen may reload, or go, while the pages come, and
// neither may change the rows of an export already running. For the same reason fetchPage should
// hold copies (or a QPointer check) of what it reads from the screen. Exports that keep only what
// the fetch gathered (day book, GST invoices) check the loaded rows themselves and call
// fetchAllPages.
template<typename Row, typename FetchPage>
QCoro::Task<QList<Row>> rowsForExport(QList<Row> loaded, qint64 totalCount, bool loadedBehindBooks, FetchPage fetchPage,
                                      qint64 pageSize, PageStopRule rule, std::type_identity_t<RowKey<Row>> rowKey = {},
                                      bool loadedWhole = false)
{
    const bool every = loadedRowsAreEvery(loaded.size(), totalCount, loadedWhole || loaded.isEmpty());
    if (every && !loadedBehindBooks)
        co_return loaded;
    QList<Row> fetched =
        co_await fetchAllPages(std::move(fetchPage), pageSize, rule, maxExportPages, std::move(rowKey));
    co_return fetched.isEmpty() ? loaded : fetched;
}
