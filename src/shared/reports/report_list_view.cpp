#include "shared/reports/report_list_view.h"

#include "core/theme/app_theme.h"
#include <QAbstractProxyModel>

#include "core/theme/app_theme.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/progress_ring.h"
#include "shared/widgets/theme_role.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace {
constexpr int kLoadingMoreHeight = 20 + 24 + 20;
} // namespace

// ---------------------------------------------------------------------------------------------
// ReportRowDelegateBase

namespace {
int viewWidth(const QStyleOptionViewItem &option)
{
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        return view->viewport()->width();
    return option.rect.width();
}

// Rows are measured for the width the viewport has with its vertical scroll bar shown, whether
// it is shown or not. Measured for the width of the moment, rows grow when the bar appears and
// shrink when it goes, and at the height where that decides whether the bar is needed the view
// shows and hides it for ever.
int measureWidth(const QAbstractItemView *view)
{
    int width = view->viewport()->width();
    const QScrollBar *bar = view->verticalScrollBar();
    if (view->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && bar && !bar->isVisibleTo(view))
        width -= bar->sizeHint().width();
    return width;
}

int measureWidth(const QStyleOptionViewItem &option)
{
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    return view ? measureWidth(view) : option.rect.width();
}
} // namespace

void ReportRowDelegateBase::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    ReportRowState state;
    state.hovered = option.state & QStyle::State_MouseOver;
    state.selected = option.state & QStyle::State_HasFocus;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    paintRow(painter, option.rect.marginsRemoved(m_margins), index, state);
    painter->restore();
}

std::vector<int> &ReportRowDelegateBase::heightsFor(int inner) const
{
    ++m_uses;
    for (Heights &h : m_heights) {
        if (h.width == inner) {
            h.used = m_uses;
            return h.rows;
        }
    }
    // A width not seen lately takes the place of the one least recently used; the others keep
    // their heights, so a list going back and forth between a few widths measures no row again.
    // The table never grows past its first room, so the heights a layout holds stay where they are.
    m_heights.reserve(kWidths);
    if (m_heights.size() < kWidths) {
        m_heights.push_back({inner, m_uses, {}});
        return m_heights.back().rows;
    }
    auto oldest = std::min_element(m_heights.begin(), m_heights.end(),
                                   [](const Heights &a, const Heights &b) { return a.used < b.used; });
    if (m_pass == &oldest->rows)
        m_pass = nullptr;
    *oldest = Heights{inner, m_uses, {}};
    return oldest->rows;
}

int ReportRowDelegateBase::heightOf(const QModelIndex &index, int inner) const
{
    std::vector<int> &heights = (m_pass && inner == m_passInner) ? *m_pass : heightsFor(inner);
    const int row = index.row();
    if (int(heights.size()) <= row)
        heights.resize(size_t(qMax(row + 1, index.model()->rowCount())), -1);
    int &h = heights[size_t(row)];
    if (h < 0) {
        h = measureRow(index, inner);
        ++m_measured;
    }
    return h;
}

void ReportRowDelegateBase::layoutStarts(int viewWidth, int inner) const
{
    m_passWidth = viewWidth;
    m_passInner = qMax(1, inner - m_margins.left() - m_margins.right());
    m_pass = &heightsFor(m_passInner);
}

QSize ReportRowDelegateBase::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (m_pass) {
        // Inside the view's layout: the widths are known, and most rows are measured already.
        const auto row = size_t(index.row());
        const int h = row < m_pass->size() ? (*m_pass)[row] : -1;
        return {m_passWidth, (h >= 0 ? h : heightOf(index, m_passInner)) + m_margins.top() + m_margins.bottom()};
    }
    const int inner = qMax(1, measureWidth(option) - m_margins.left() - m_margins.right());
    return {viewWidth(option), heightOf(index, inner) + m_margins.top() + m_margins.bottom()};
}

QList<ReportRowPart> ReportRowDelegateBase::partsOf(const QModelIndex &index, const QRect &rect) const
{
    return index.isValid() ? rowParts(index, rect.marginsRemoved(m_margins)) : QList<ReportRowPart>{};
}

QString ReportRowDelegateBase::partAt(const QModelIndex &index, const QRect &rect, const QPoint &pos) const
{
    for (const ReportRowPart &part : partsOf(index, rect)) {
        if (part.rect.contains(pos))
            return part.name;
    }
    return {};
}

void ReportRowDelegateBase::clearHeights() const
{
    m_heights.clear();
    m_pass = nullptr;
}

// ---------------------------------------------------------------------------------------------
// ReportListView

ReportListView::ReportListView(QWidget *parent)
    : QListView(parent),
      m_footerWidget(new QWidget(viewport()))
{
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar keeps its place whether the rows need it or not. Shown only when needed, it takes
    // width from the rows as it comes, which makes them taller, and near the height where that
    // decides whether it is needed, the list shows and hides it for ever.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setResizeMode(Adjust);
    setLayoutMode(SinglePass);
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(false);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setCursor(Qt::PointingHandCursor);
    verticalScrollBar()->setSingleStep(24);

    auto *row = new QHBoxLayout(m_footerWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addStretch(1);
    m_ring = new ProgressRing(18, AppColors::color(AppColors::focus), m_footerWidget);
    row->addWidget(m_ring);
    m_footerText = new PlainLabel(tr("Loading more…"), m_footerWidget);
    m_footerText->setObjectName(QStringLiteral("loadingMore"));
    ThemeRole::set(m_footerText, QStringLiteral("note"));
    row->addWidget(m_footerText);
    row->addStretch(1);
    m_footerWidget->setObjectName(QStringLiteral("loadingMoreIndicator"));
    m_footerWidget->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_footerWidget->hide();
}

void ReportListView::setRowModel(QAbstractItemModel *model, ReportRowDelegateBase *delegate)
{
    m_delegate = delegate;
    setItemDelegate(delegate);
    setModel(model);
    auto forget = [this] {
        if (m_delegate)
            m_delegate->clearHeights();
    };
    connect(model, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(model, &QAbstractItemModel::modelReset, this, forget);
    connect(model, &QAbstractItemModel::dataChanged, this, forget);
    connect(model, &QAbstractItemModel::layoutChanged, this, forget);
    // Heights are cached by row: rows a filter lets in between others move the ones after them.
    connect(model, &QAbstractItemModel::rowsInserted, this, [model, forget](const QModelIndex &, int, int last) {
        if (last + 1 < model->rowCount())
            forget();
    });
    // Through any filter in between, the rows' own model says when a reload starts.
    QAbstractItemModel *source = model;
    while (auto *proxy = qobject_cast<QAbstractProxyModel *>(source))
        source = proxy->sourceModel();
    if (auto *reports = qobject_cast<ReportListModelBase *>(source))
        connect(reports, &ReportListModelBase::reloadStarted, this, &ReportListView::restartAtTop);
}

void ReportListView::restartAtTop()
{
    // A reloaded list is read from its top: left at the old end, its first page would be "near
    // the end" at once and fetch further pages nobody scrolled to.
    m_pull.reset();
    m_layoutKey = -1;
    verticalScrollBar()->setValue(0);
    emit restarted();
}

int ReportListView::footerHeight() const
{
    return m_bottomSpace + (m_loadingMore ? kLoadingMoreHeight : 0);
}

int ReportListView::rowsBottom() const
{
    return (model() && model()->rowCount() > 0) ? contentsSize().height() : 0;
}

int ReportListView::remainingScroll() const
{
    const QScrollBar *bar = verticalScrollBar();
    return qMax(0, bar->maximum() - bar->value());
}

void ReportListView::setLoadingMore(bool loading)
{
    if (m_loadingMore == loading)
        return;
    m_loadingMore = loading;
    // The footer goes as the page's rows come: measured before they are laid out, the shorter
    // list would pull the view back from its end and ask for yet another page.
    executeDelayedItemsLayout();
    updateGeometries();
    viewport()->update();
}

void ReportListView::setLoadingMoreText(const QString &text)
{
    m_footerText->setText(text);
}

void ReportListView::setBottomSpace(int pixels)
{
    m_bottomSpace = pixels;
    updateGeometries();
}

QRect ReportListView::partRect(int row, const QString &part) const
{
    if (!model() || !m_delegate || row < 0 || row >= model()->rowCount())
        return {};
    const QModelIndex index = model()->index(row, 0);
    const QRect rect = visualRect(index);
    if (!rect.isValid())
        return {};
    if (part.isEmpty())
        return rect.marginsRemoved(m_delegate->rowMargins());
    for (const ReportRowPart &p : m_delegate->partsOf(index, rect)) {
        if (p.name == part)
            return p.rect;
    }
    return {};
}

void ReportListView::doItemsLayout()
{
    // Every row is asked for its size: the widths are worked out once for all of them.
    if (m_delegate)
        m_delegate->layoutStarts(viewport()->width(), measureWidth(this));
    QListView::doItemsLayout();
    if (m_delegate)
        m_delegate->layoutDone();
}

void ReportListView::updateGeometries()
{
    QListView::updateGeometries();
    const int contentHeight = rowsBottom() + footerHeight();
    verticalScrollBar()->setRange(0, qMax(0, contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    placeFooter();

    // Rows that arrived, or a larger window, can leave the end in sight without any scroll: the
    // screen hears of it once per change, after the layout has settled. The loading footer coming
    // and going is no such change, or a failing further page would be asked for again at once;
    // nor is a filter over the loaded rows (counted here in the rows' own model, under any
    // proxy): narrowing the list asks the server for nothing, and while a filter hides rows only
    // the user's scroll asks for more (else the scroll bar going with the hidden rows would ask,
    // and each page that came would ask again).
    const qint64 key = (qint64(loadedRows()) << 40) ^ (qint64(viewport()->height()) << 20) ^ viewport()->width();
    if (key != m_layoutKey) {
        m_layoutKey = key;
        if (showsEveryLoadedRow())
            QTimer::singleShot(0, this, [this] {
                // Rows that came with the loading footer's going ask for this before the view has
                // laid them out: measured against the old end, the list would ask for another page.
                // A filter set in the meantime counts as at the time of asking.
                executeDelayedItemsLayout();
                if (showsEveryLoadedRow() && remainingScroll() <= m_nearEnd)
                    emit nearEnd();
            });
    }
}

int ReportListView::loadedRows() const
{
    QAbstractItemModel *source = model();
    while (auto *proxy = qobject_cast<QAbstractProxyModel *>(source))
        source = proxy->sourceModel();
    return source ? source->rowCount() : 0;
}

bool ReportListView::showsEveryLoadedRow() const
{
    const int rows = model() ? model()->rowCount() : 0;
    return rows > 0 && rows == loadedRows();
}

void ReportListView::setOpaqueBackdrop(bool on)
{
    m_opaqueBackdrop = on;
    updateBackdrop();
}

QColor ReportListView::findBackdrop() const
{
    // A viewport that fills itself (the list has a background of its own) is opaque already.
    const QWidget *port = viewport();
    if (port->autoFillBackground() && port->palette().brush(port->backgroundRole()).isOpaque())
        return {};
    // The first ancestor that paints a background decides: one solid colour, or nothing known.
    // Widgets that paint none (containers, "transparent" pages) are looked through.
    for (const QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (w->testAttribute(Qt::WA_NoSystemBackground) || w->testAttribute(Qt::WA_TranslucentBackground))
            return {};
        if (!w->isWindow() && !w->autoFillBackground() && !w->testAttribute(Qt::WA_StyledBackground))
            continue;
        const QBrush brush = w->palette().brush(w->backgroundRole());
        if (brush.style() == Qt::SolidPattern && brush.color().alpha() == 255)
            return brush.color();
        if (w->isWindow() || (brush.style() != Qt::NoBrush && brush.color().alpha() != 0))
            return {}; // a gradient, a picture or a tint over something else
    }
    return {};
}

bool ReportListView::updateBackdrop()
{
    const QColor backdrop = m_opaqueBackdrop ? findBackdrop() : QColor();
    if (backdrop == m_backdrop)
        return false;
    m_backdrop = backdrop;
    // An opaque viewport is painted alone: Qt paints nothing under it, and a scroll moves the
    // pixels already there and paints only the strip that comes into view.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, m_backdrop.isValid());
    viewport()->update();
    return true;
}

void ReportListView::paintEvent(QPaintEvent *event)
{
    updateBackdrop();
    if (m_backdrop.isValid()) {
        QPainter painter(viewport());
        for (const QRect &r : event->region())
            painter.fillRect(r, m_backdrop);
    }
    QListView::paintEvent(event);
}

void ReportListView::showEvent(QShowEvent *event)
{
    QListView::showEvent(event);
    updateBackdrop();
}

void ReportListView::changeEvent(QEvent *event)
{
    QListView::changeEvent(event);
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        updateBackdrop();
        break;
    default:
        break;
    }
}

void ReportListView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    placeFooter();
    if (dy != 0)
        checkNearEnd();
}

void ReportListView::checkNearEnd()
{
    if (model() && model()->rowCount() > 0 && remainingScroll() <= m_nearEnd)
        emit nearEnd();
}

void ReportListView::placeFooter()
{
    m_footerWidget->setVisible(m_loadingMore);
    if (!m_loadingMore)
        return;
    m_footerWidget->setGeometry(0, rowsBottom() - verticalOffset() + 20, viewport()->width(), 24);
}

void ReportListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // Row heights follow the width, but a top-to-bottom list lays its rows out again only when its
    // height changes: under a scrolling header the height can stay while the width changes.
    if (event->size().width() != event->oldSize().width())
        scheduleDelayedItemsLayout();
    placeFooter();
}

void ReportListView::wheelEvent(QWheelEvent *event)
{
    const bool atTop = verticalScrollBar()->value() == verticalScrollBar()->minimum();
    switch (m_pull.turn(event->angleDelta().y(), atTop)) {
    case PullPastTop::Turn::Scroll:
        QListView::wheelEvent(event);
        return;
    case PullPastTop::Turn::Refresh:
        emit refreshRequested();
        break;
    case PullPastTop::Turn::Pull:
        break;
    }
    event->accept();
}

void ReportListView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F5:
        emit refreshRequested();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (currentIndex().isValid()) {
            emit rowActivated(currentIndex().row(), QString());
            return;
        }
        break;
    default:
        break;
    }
    QListView::keyPressEvent(event);
}

void ReportListView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    m_pressed = index;
    m_pressedPart = (index.isValid() && m_delegate)
        ? m_delegate->partAt(index, visualRect(index), event->position().toPoint())
        : QString();
    QListView::mousePressEvent(event);
}

void ReportListView::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_pressed.isValid())
        return;
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    const QString part =
        (index.isValid() && m_delegate) ? m_delegate->partAt(index, visualRect(index), pos) : QString();
    const bool same = index == QModelIndex(m_pressed) && part == m_pressedPart;
    const int row = index.row();
    m_pressed = QPersistentModelIndex();
    if (same)
        emit rowActivated(row, part);
}
