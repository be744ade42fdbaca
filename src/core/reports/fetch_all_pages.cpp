#include "core/reports/fetch_all_pages.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <utility>

bool pageEndsFetch(PageStopRule rule, qsizetype rowsOnPage, bool hasMore, qint64 totalCount, qsizetype rowsCollected)
{
    // A reply without a total (0) counts nothing: only the server's "no more", or a page that
    // brings nothing, ends such a read.
    const bool counted = totalCount > 0;
    const bool countReached = rowsCollected >= totalCount;
    switch (rule) {
    case PageStopRule::emptyPageOrComplete:
        return rowsOnPage == 0 || (!hasMore && countReached);
    case PageStopRule::lastPageOrCountReached:
        return !hasMore || (counted ? countReached : rowsOnPage == 0);
    }
    return true;
}

bool loadedRowsAreEvery(qsizetype loaded, qint64 totalCount, bool noMoreFollow)
{
    return totalCount > 0 ? loaded >= totalCount : noMoreFollow;
}

namespace {
int g_pagesInFlight = 4;
} // namespace

int pagesInFlight()
{
    return g_pagesInFlight;
}

void setPagesInFlight(int count)
{
    g_pagesInFlight = std::max(1, count);
}

qint64 expectedLastPage(qint64 page, bool hasMore, qint64 totalCount, qsizetype rowsCollected, qsizetype rowsPerPage)
{
    if (!hasMore || rowsPerPage <= 0 || totalCount <= rowsCollected)
        return page + 1;
    return page + (totalCount - rowsCollected + rowsPerPage - 1) / rowsPerPage;
}

void pagewait::endOnCancel(ExportRun &run, const std::shared_ptr<Slot> &slot)
{
    run.onCancel([weak = std::weak_ptr<Slot>(slot)] {
        // Cancel may come from any thread, and from inside the click that asked for it: the fetch
        // resumes from the window thread's event loop, unless its page came first.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak] {
                if (const std::shared_ptr<Slot> slot = weak.lock()) {
                    if (const std::coroutine_handle<> waiter = std::exchange(slot->waiter, nullptr))
                        waiter.resume();
                }
            },
            Qt::QueuedConnection);
    });
}
