#include "shared/reports/books_refresh.h"

#include "core/api/books_changed.h"
#include "core/reports/paged_report.h"
#include "shared/reports/report_scroll_page.h"
#include "shared/widgets/window_overlay.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <optional>
#include <utility>

namespace {

using RowMark = PagedReportBase::RowMark;

// Where the reader was on a screen.
struct Place
{
    struct Area
    {
        QPointer<QAbstractScrollArea> area;
        int offset = 0;
        int currentRow = -1; // a list's keyboard row
        // A list of the report's rows: its keyboard row and the first and last rows in view by
        // their records, and how far down the viewport that first row began.
        bool ofReport = false;
        std::optional<RowMark> current;
        std::optional<RowMark> top;
        std::optional<RowMark> bottom;
        int topY = 0;
    };
    struct Header
    {
        QPointer<ReportScrollPage> page;
        int offset = 0;
    };
    QList<Area> areas;
    QList<Header> headers;
    int rows = 0; // the report's rows loaded
    qint64 pages = 0; // and its pages
};

// The proxies between a view and the report's rows, outermost first; none when the view shows
// other rows.
std::optional<QList<const QAbstractProxyModel *>> proxiesTo(const QAbstractItemView *view,
                                                            const QAbstractItemModel *rows)
{
    QList<const QAbstractProxyModel *> chain;
    for (const QAbstractItemModel *model = view->model(); model;) {
        if (model == rows)
            return chain;
        const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model);
        if (!proxy)
            break;
        chain.append(proxy);
        model = proxy->sourceModel();
    }
    return std::nullopt;
}

int reportRowOf(QModelIndex index, const QList<const QAbstractProxyModel *> &chain)
{
    for (const QAbstractProxyModel *proxy : chain)
        index = proxy->mapToSource(index);
    return index.isValid() ? index.row() : -1;
}

QModelIndex viewIndexOf(int row, const QAbstractItemModel *rows, const QList<const QAbstractProxyModel *> &chain)
{
    QModelIndex index = rows->index(row, 0);
    for (auto proxy = chain.crbegin(); proxy != chain.crend(); ++proxy)
        index = (*proxy)->mapFromSource(index);
    return index;
}

// The first row in view, and the top of its rectangle in the viewport; and the last row in view.
std::pair<QModelIndex, int> firstInView(const QAbstractItemView *view)
{
    const int x = view->viewport()->width() / 2;
    for (int y = 0; y < view->viewport()->height(); y += 4) {
        const QModelIndex index = view->indexAt(QPoint(x, y));
        if (index.isValid())
            return {index, view->visualRect(index).top()};
    }
    return {};
}
QModelIndex lastInView(const QAbstractItemView *view)
{
    const int x = view->viewport()->width() / 2;
    for (int y = view->viewport()->height() - 1; y >= 0; y -= 4) {
        const QModelIndex index = view->indexAt(QPoint(x, y));
        if (index.isValid())
            return index;
    }
    return {};
}

Place placeOn(const QWidget *screen, const PagedReportBase *report)
{
    Place place;
    place.rows = report->listModel() ? report->listModel()->rowCount() : 0;
    place.pages = report->page();
    for (ReportScrollPage *page : screen->findChildren<ReportScrollPage *>()) {
        if (page->isVisibleTo(screen))
            place.headers.append({page, page->headerOffset()});
    }
    for (QAbstractScrollArea *area : screen->findChildren<QAbstractScrollArea *>()) {
        if (!area->isVisibleTo(screen))
            continue;
        const auto *view = qobject_cast<const QAbstractItemView *>(area);
        const int row = view && view->currentIndex().isValid() ? view->currentIndex().row() : -1;
        Place::Area at{area, area->verticalScrollBar()->value(), row};
        const auto chain = view && report->listModel() ? proxiesTo(view, report->listModel()) : std::nullopt;
        if (chain) {
            at.ofReport = true;
            if (const int current = reportRowOf(view->currentIndex(), *chain); current >= 0)
                at.current = report->markOf(current);
            const auto [first, y] = firstInView(view);
            if (const int top = reportRowOf(first, *chain); top >= 0) {
                at.top = report->markOf(top);
                at.topY = y;
            }
            if (const int bottom = reportRowOf(lastInView(view), *chain); bottom >= 0)
                at.bottom = report->markOf(bottom);
        }
        place.areas.append(at);
    }
    return place;
}

// Whether the report's rows reach the reader's place: the records of the rows they were on and had
// in view are loaded, and rows without a key (named by their position only) as far as before.
bool rowsReach(const Place &place, const PagedReportBase &report)
{
    bool byRecord = false;
    for (const Place::Area &a : place.areas) {
        for (const std::optional<RowMark> &mark : {a.current, a.top, a.bottom}) {
            if (mark && !mark->key.isEmpty()) {
                byRecord = true;
                if (report.rowOf(*mark) < 0)
                    return false;
            }
        }
    }
    return byRecord || !report.listModel() || report.listModel()->rowCount() >= place.rows;
}

void returnTo(const Place &place, const PagedReportBase &report)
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
        auto *view = qobject_cast<QAbstractItemView *>(a.area.data());
        const auto chain =
            view && a.ofReport && report.listModel() ? proxiesTo(view, report.listModel()) : std::nullopt;
        int offset = a.offset;
        if (view) {
            view->doItemsLayout();
            QAbstractItemModel *model = view->model();
            // The keyboard row follows its record; a row without a key, or one no longer listed,
            // keeps its position.
            QModelIndex current;
            if (chain && a.current && !a.current->key.isEmpty())
                current = viewIndexOf(report.rowOf(*a.current), report.listModel(), *chain);
            if (!current.isValid() && model && a.currentRow >= 0 && a.currentRow < model->rowCount(view->rootIndex()))
                current = model->index(a.currentRow, 0, view->rootIndex());
            if (current.isValid() && !view->currentIndex().isValid())
                view->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
            // The first row in view before is where it was on screen, wherever the new rows put it.
            if (chain && a.top && !a.top->key.isEmpty()) {
                const QModelIndex top = viewIndexOf(report.rowOf(*a.top), report.listModel(), *chain);
                if (top.isValid())
                    offset = a.area->verticalScrollBar()->value() + view->visualRect(top).top() - a.topY;
            }
        }
        a.area->verticalScrollBar()->setValue(offset);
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
        connect(BooksChanged::instance(), &BooksChanged::changed, this, &BooksRefresh::watchOverlay);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_screen && event->type() == QEvent::Show && m_report && m_report->isBehindBooks())
            refresh();
        return false;
    }

private:
    // The books changed while the screen is in view under a form or sheet (a save made there):
    // once the last one over it has closed, the screen reads them again unless it has since (its
    // own reload after a save the server answered). A save whose reply was lost is on the list as
    // the form closes, and the user finds it there before saving again.
    void watchOverlay()
    {
        if (!m_screen->isVisible())
            return; // the screen reads the books as it is shown again
        WindowOverlay *over = WindowOverlay::topmost(m_screen);
        if (!over || over == m_watched)
            return;
        m_watched = over;
        // A turn of the event loop after the close, so that the screen's own reload after the
        // sheet's result has begun.
        connect(over, &WindowOverlay::closed, this, [this] {
            QTimer::singleShot(0, this, [this] {
                m_watched = nullptr;
                if (m_report && m_report->isBehindBooks() && m_screen->isVisible()) {
                    if (WindowOverlay::topmost(m_screen))
                        watchOverlay();
                    else
                        refresh();
                }
            });
        });
    }

    void refresh()
    {
        const Place place = placeOn(m_screen, m_report);
        const PagedReportBase::Ticket before = m_report->currentTicket();
        m_report->refreshInPlace(m_load);
        m_waiting = m_report && m_report->currentTicket() != before;
        if (!m_waiting)
            return;
        m_place = place;
        m_morePages = 0;
        m_ticket = m_report->currentTicket();
    }

    // The refresh's page 1 came (or failed): the reader goes back to their place once the screen
    // has shown it. A place further down than page 1 reaches is returned to once the rows reach
    // it: further pages are asked for, as the list would ask for them scrolled there, but no more
    // than the reader had loaded before (and one for rows the new records pushed down). A newer
    // load the user started has a place of its own.
    void onReportChanged()
    {
        if (!m_waiting || m_report->isLoading() || m_report->isRefreshing() || m_report->isLoadingMore())
            return;
        if (!m_report->isCurrent(m_ticket)) {
            m_waiting = false;
            m_place = {};
            return;
        }
        if (!m_report->error() && !rowsReach(m_place, *m_report) && m_report->canLoadMore()
            && m_report->page() <= m_place.pages && m_morePages < m_place.pages) {
            ++m_morePages;
            // Back here when the page has come or failed (at once when it needs no wait).
            m_report->loadNextPage();
            return;
        }
        m_waiting = false;
        QTimer::singleShot(0, this, [this] {
            if (m_report && m_report->isCurrent(m_ticket) && !m_report->isLoading() && !m_report->isRefreshing())
                returnTo(m_place, *m_report);
            m_place = {};
        });
    }

    QWidget *m_screen;
    QPointer<WindowOverlay> m_watched;
    QPointer<PagedReportBase> m_report;
    std::function<void()> m_load;
    Place m_place;
    PagedReportBase::Ticket m_ticket = 0;
    qint64 m_morePages = 0; // further pages asked for to reach the reader's place
    bool m_waiting = false;
};

} // namespace

void refreshWhenBooksChanged(QWidget *screen, PagedReportBase *report, std::function<void()> load)
{
    new BooksRefresh(screen, report, std::move(load));
}
