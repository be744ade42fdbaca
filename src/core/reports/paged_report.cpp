#include "core/reports/paged_report.h"

#include "core/base/app_error.h"

QString pagedReportErrorText(std::exception_ptr error)
{
    return errorText(error);
}

PagedReportBase::Ticket PagedReportBase::startReload(bool keepShown)
{
    ++m_ticket;
    m_loading = !keepShown;
    m_refreshing = keepShown;
    m_loadingMore = false;   // a further page still running belongs to the old list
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
