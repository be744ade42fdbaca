#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// The paging bookkeeping of a finance book that loads its first page and then more on demand:
// the request counter (only the newest load's replies count), the first-load / refresh /
// load-more flags, the page reached, whether more may follow and the last load's error. The
// book itself makes the requests and keeps the rows; this only holds the state around them.
struct BookPaging
{
    qint64 page = 1;
    quint64 requestId = 0;
    bool loading = true;
    bool refreshing = false;
    bool loadingMore = false;
    bool hasMore = false;
    std::optional<QString> error;

    bool canLoadMore() const { return !loading && !refreshing && !loadingMore && hasMore; }
    bool isCurrent(quint64 id) const { return id == requestId; }

    // A new first-page load: older replies are dropped from now on. A book with a reply on
    // screen refreshes it; one without shows the first load. Returns the load's id.
    quint64 beginLoad(bool hasReply)
    {
        const quint64 id = ++requestId;
        loading = !hasReply;
        refreshing = hasReply;
        loadingMore = false;
        error.reset();
        page = 1;
        hasMore = false;
        return id;
    }

    void loaded()
    {
        loading = false;
        refreshing = false;
    }

    void loadFailed(const QString &text)
    {
        loading = false;
        refreshing = false;
        loadingMore = false;
        error = text;
    }

    // The next page's number; the flag stays until moreLoaded or moreFailed.
    qint64 beginMore()
    {
        loadingMore = true;
        return page + 1;
    }

    // After the book has set hasMore from the reply. A page without rows ends the paging: the
    // server's total may count rows it never lists.
    void moreLoaded(qint64 next, bool emptyPage)
    {
        page = next;
        if (emptyPage)
            hasMore = false;
        loadingMore = false;
    }

    void moreFailed() { loadingMore = false; }
};
