#include "core/reports/fetch_all_pages.h"

bool pageEndsFetch(PageStopRule rule, qsizetype rowsOnPage, bool hasMore, qint64 totalCount,
                   qsizetype rowsCollected)
{
    const bool countReached = rowsCollected >= totalCount;
    switch (rule) {
    case PageStopRule::emptyPageOrComplete:
        return rowsOnPage == 0 || (!hasMore && countReached);
    case PageStopRule::lastPageOrCountReached:
        return !hasMore || countReached;
    }
    return true;
}
