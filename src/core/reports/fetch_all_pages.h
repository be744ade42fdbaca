#pragma once

#include "core/reports/export_run.h"

#include <QCoroTask>
#include <QtGlobal>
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
bool pageEndsFetch(PageStopRule rule, qsizetype rowsOnPage, bool hasMore, qint64 totalCount,
                   qsizetype rowsCollected);

// Asks for pages 1, 2, ... (at most maxPages) of pageSize rows, one after another, and returns
// their items in page order. fetchPage(page, pageSize) returns a QCoro::Task of a paged reply with
// `items`, `hasMore` and `totalCount` (every paged record of core/models has them):
//
//     const auto rows = co_await fetchAllPages(
//         [&](qint64 page, qint64 size) { return api.cashBankBook(session, from, to, scope, page, size, search, bankId); },
//         200, PageStopRule::emptyPageOrComplete);
//
// A failed page raises its error and the rows of earlier pages are dropped: an export never
// carries a silently shortened list. Within an export (ExportRun::current()) a Cancel stops the
// fetch before the next request, and a fetch that the page cap stops short of totalCount, or
// while hasMore is still true, marks the export as cut. Falling back to the rows on screen when nothing came back is
// the caller's choice.
template <typename FetchPage,
          typename Reply = typename std::invoke_result_t<FetchPage &, qint64, qint64>::value_type>
QCoro::Task<decltype(Reply::items)> fetchAllPages(FetchPage fetchPage, qint64 pageSize, PageStopRule rule,
                                                 int maxPages = maxExportPages)
{
    // Taken before the first wait: the export this fetch belongs to, whose Cancel stops it.
    const std::shared_ptr<ExportRun> run = ExportRun::current();
    decltype(Reply::items) rows;
    for (qint64 page = 1; page <= maxPages; ++page) {
        if (run)
            run->throwIfCancelled();
        const Reply reply = co_await fetchPage(page, pageSize);
        if (run) {
            run->throwIfCancelled();
            run->pageFetched();
        }
        rows.append(reply.items);
        if (pageEndsFetch(rule, reply.items.size(), reply.hasMore, reply.totalCount, rows.size()))
            break;
        // The cap cut the rows short: the export says so rather than pass for the whole list,
        // also when the server promises more rows without saying how many.
        if (page == maxPages && run) {
            if (reply.totalCount > rows.size())
                run->setCut(rows.size(), reply.totalCount);
            else if (reply.hasMore)
                run->setCut(rows.size(), ExportRun::unknownTotal);
        }
    }
    co_return rows;
}

// The rows an export writes (ledger, party statement, dues, cash and bank book, bank statement):
// the loaded rows when they already number at least totalCount, without a request; else every
// page fetched afresh by fetchAllPages; and when that brings no row at all, the loaded rows again.
// `loaded` is taken by value on purpose: the screen may reload, or go, while the pages come, and
// neither may change the rows of an export already running. For the same reason fetchPage should
// hold copies (or a QPointer check) of what it reads from the screen. Exports that keep only what
// the fetch gathered (day book, GST invoices) check the loaded rows themselves and call
// fetchAllPages.
template <typename Row, typename FetchPage>
QCoro::Task<QList<Row>> rowsForExport(QList<Row> loaded, qint64 totalCount, FetchPage fetchPage, qint64 pageSize,
                                      PageStopRule rule)
{
    if (loaded.size() >= totalCount)
        co_return loaded;
    QList<Row> fetched = co_await fetchAllPages(std::move(fetchPage), pageSize, rule);
    co_return fetched.isEmpty() ? loaded : fetched;
}
