#include "core/reports/paged_report.h"

#include "core/api/books_changed.h"
#include "core/base/app_error.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

// Loads whose wait was dropped, until the event loop resumes them.
std::vector<std::coroutine_handle<>> &droppedLoads()
{
    static std::vector<std::coroutine_handle<>> loads;
    return loads;
}

void resumeDropped(std::coroutine_handle<> load)
{
    auto &loads = droppedLoads();
    const auto it = std::find(loads.begin(), loads.end(), load);
    if (it == loads.end())
        return;
    loads.erase(it);
    load.resume();
}

// A dropped load resumes from the event loop, never inside the reload or the destruction that
// dropped it (the screen that waits for it may be half destroyed then), or when the application
// ends if no loop runs again.
void resumeLater(std::coroutine_handle<> load)
{
    static const bool atExit = [] {
        qAddPostRoutine([] {
            const std::vector<std::coroutine_handle<>> loads = std::exchange(droppedLoads(), {});
            for (const auto &l : loads)
                l.resume();
        });
        return true;
    }();
    Q_UNUSED(atExit);
    droppedLoads().push_back(load);
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [load] { resumeDropped(load); }, Qt::QueuedConnection);
}

} // namespace

PagedReportBase::~PagedReportBase()
{
    dropPageWaits();
}

void PagedReportBase::addPageWait(std::shared_ptr<PageWait> wait)
{
    std::erase_if(m_waits, [](const std::shared_ptr<PageWait> &w) { return w->answered || w->dropped; });
    m_waits.push_back(std::move(wait));
}

void PagedReportBase::answerPageWait(PageWait &wait)
{
    if (wait.dropped)
        return;
    wait.answered = true;
    if (wait.waiter)
        std::exchange(wait.waiter, {}).resume();
}

void PagedReportBase::dropPageWaits()
{
    for (const std::shared_ptr<PageWait> &wait : std::exchange(m_waits, {})) {
        if (wait->answered || wait->dropped)
            continue;
        wait->dropped = true;
        if (wait->waiter)
            resumeLater(std::exchange(wait->waiter, {}));
    }
}

bool PagedReportBase::isBehindBooks() const
{
    return m_ticket > 0 && m_booksEdition != BooksChanged::edition();
}

bool PagedReportBase::rowsBehindBooks() const
{
    return m_shownEdition != BooksChanged::edition();
}

void PagedReportBase::refreshInPlace(const std::function<void()> &load)
{
    m_inPlace = true;
    load();
    m_inPlace = false;
}

PagedReportBase::Ticket PagedReportBase::startReload(bool keepShown)
{
    // Every page still awaited belongs to a load this one replaces.
    dropPageWaits();
    ++m_ticket;
    // A voucher accepted from here on may be missing from this load's reply.
    m_booksEdition = BooksChanged::edition();
    if (m_inPlace)
        m_inPlaceTicket = m_ticket;
    m_loading = !keepShown;
    m_refreshing = keepShown;
    m_loadingMore = false; // a further page still running belongs to the old list
    m_error.reset();
    if (!keepShown) {
        // Nothing of the old list stays, so nothing of it may be paged on.
        m_page = 0;
        m_hasMore = false;
    }
    return m_ticket;
}

void PagedReportBase::finishReload(qint64 page, bool hasMore)
{
    m_shownEdition = m_booksEdition;
    m_answered = true;
    m_loading = false;
    m_refreshing = false;
    m_page = page;
    m_hasMore = hasMore;
    emit changed();
}

void PagedReportBase::failReloadState(const QString &text)
{
    m_answered = true;
    m_loading = false;
    m_refreshing = false;
    m_loadingMore = false;
    // Rows kept on screen belong to a query the user has left: paging stops until a page 1 loads.
    m_hasMore = false;
    m_error = text;
    emit reloadFailed(text);
    emit changed();
}

PagedReportBase::Ticket PagedReportBase::startMore()
{
    m_loadingMore = true;
    emit changed();
    return m_ticket;
}

void PagedReportBase::finishMore(qint64 page, bool hasMore)
{
    m_page = page;
    m_hasMore = hasMore;
    m_loadingMore = false;
    emit changed();
}

void PagedReportBase::failMoreState(const QString &text)
{
    m_loadingMore = false;
    emit moreFailed(text);
    emit changed();
}
