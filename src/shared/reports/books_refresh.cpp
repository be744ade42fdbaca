#include "shared/reports/books_refresh.h"

#include "core/reports/paged_report.h"
#include "shared/reports/report_scroll_page.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

namespace {

// Where the reader was on a screen.
struct Place
{
    struct Area
    {
        QPointer<QAbstractScrollArea> area;
        int offset = 0;
        int currentRow = -1; // a list's keyboard row
    };
    struct Header
    {
        QPointer<ReportScrollPage> page;
        int offset = 0;
    };
    QList<Area> areas;
    QList<Header> headers;
};

Place placeOn(const QWidget *screen)
{
    Place place;
    for (ReportScrollPage *page : screen->findChildren<ReportScrollPage *>()) {
        if (page->isVisibleTo(screen))
            place.headers.append({page, page->headerOffset()});
    }
    for (QAbstractScrollArea *area : screen->findChildren<QAbstractScrollArea *>()) {
        if (!area->isVisibleTo(screen))
            continue;
        const auto *view = qobject_cast<const QAbstractItemView *>(area);
        const int row = view && view->currentIndex().isValid() ? view->currentIndex().row() : -1;
        place.areas.append({area, area->verticalScrollBar()->value(), row});
    }
    return place;
}

void returnTo(const Place &place)
{
    // The new rows are laid out first, so that each offset is held to what they reach.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (const Place::Header &h : place.headers) {
        if (h.page)
            h.page->setHeaderOffset(h.offset);
    }
    for (const Place::Area &a : place.areas) {
        if (!a.area)
            continue;
        if (auto *view = qobject_cast<QAbstractItemView *>(a.area.data())) {
            view->doItemsLayout();
            QAbstractItemModel *model = view->model();
            if (model && a.currentRow >= 0 && a.currentRow < model->rowCount(view->rootIndex())
                && !view->currentIndex().isValid())
                view->selectionModel()->setCurrentIndex(model->index(a.currentRow, 0, view->rootIndex()),
                                                        QItemSelectionModel::NoUpdate);
        }
        a.area->verticalScrollBar()->setValue(a.offset);
    }
}

class BooksRefresh : public QObject
{
public:
    BooksRefresh(QWidget *screen, PagedReportBase *report, std::function<void()> load)
        : QObject(screen),
          m_screen(screen),
          m_report(report),
          m_load(std::move(load))
    {
        screen->installEventFilter(this);
        connect(report, &PagedReportBase::changed, this, &BooksRefresh::onReportChanged);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_screen && event->type() == QEvent::Show && m_report && m_report->isBehindBooks())
            refresh();
        return false;
    }

private:
    void refresh()
    {
        const Place place = placeOn(m_screen);
        const PagedReportBase::Ticket before = m_report->currentTicket();
        m_report->refreshInPlace(m_load);
        m_waiting = m_report && m_report->currentTicket() != before;
        if (!m_waiting)
            return;
        m_place = place;
        m_ticket = m_report->currentTicket();
    }

    // The refresh's page 1 came (or failed): the reader goes back to their place once the screen
    // has shown it. A newer load the user started has a place of its own.
    void onReportChanged()
    {
        if (!m_waiting || m_report->isLoading() || m_report->isRefreshing())
            return;
        m_waiting = false;
        if (!m_report->isCurrent(m_ticket))
            return;
        QTimer::singleShot(0, this, [this] {
            if (m_report && m_report->isCurrent(m_ticket) && !m_report->isLoading() && !m_report->isRefreshing())
                returnTo(m_place);
            m_place = {};
        });
    }

    QWidget *m_screen;
    QPointer<PagedReportBase> m_report;
    std::function<void()> m_load;
    Place m_place;
    PagedReportBase::Ticket m_ticket = 0;
    bool m_waiting = false;
};

} // namespace

void refreshWhenBooksChanged(QWidget *screen, PagedReportBase *report, std::function<void()> load)
{
    new BooksRefresh(screen, report, std::move(load));
}
