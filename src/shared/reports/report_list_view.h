#pragma once

#include "core/reports/report_list_model.h"
#include "shared/reports/pull_refresh.h"

#include <QAbstractItemDelegate>
#include <QColor>
#include <QHash>
#include <QList>
#include <QListView>
#include <QRect>
#include <functional>
#include <vector>

class ProgressRing;
class QLabel;

// A tappable part of a row (a pill, a button drawn on the card) and where it is.
struct ReportRowPart
{
    QString name;
    QRect rect;
};

// How a row is being drawn.
struct ReportRowState
{
    bool hovered = false;
    bool selected = false; // the keyboard's current row
    bool pressed = false;
};

// Paints rows without a widget per row. A screen derives from ReportRowDelegate<T> and says how
// tall a row is for a width, how it looks, and where its tappable parts are; heights are cached
// per width and row, so a long list lays out and scrolls without measuring rows again.
class ReportRowDelegateBase : public QAbstractItemDelegate
{
public:
    using QAbstractItemDelegate::QAbstractItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The tappable parts of the row in rect (the rectangle the view gives the row).
    QList<ReportRowPart> partsOf(const QModelIndex &index, const QRect &rect) const;
    // The name of the part under pos, or an empty text for the row itself.
    QString partAt(const QModelIndex &index, const QRect &rect, const QPoint &pos) const;

    // Forgets every measured height (rows cleared, fonts changed).
    void clearHeights() const;
    int measureCount() const { return m_measured; }

    // The row's part of the width the view gives it: rows are drawn inside these margins.
    void setRowMargins(const QMargins &margins)
    {
        m_margins = margins;
        clearHeights();
    }
    QMargins rowMargins() const { return m_margins; }

protected:
    virtual int measureRow(const QModelIndex &index, int width) const = 0;
    virtual void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index,
                          const ReportRowState &state) const = 0;
    virtual QList<ReportRowPart> rowParts(const QModelIndex &, const QRect &) const { return {}; }

private:
    friend class ReportListView;
    // The heights of one inner width, per row (-1: not measured).
    struct Heights
    {
        int width = 0;
        quint64 used = 0; // when it was last asked for: the least recent width goes first
        std::vector<int> rows;
    };
    static constexpr size_t kWidths = 4;
    std::vector<int> &heightsFor(int inner) const;
    int heightOf(const QModelIndex &index, int inner) const;
    // The view lays all its rows out: until layoutDone(), every height asked for is of this inner
    // width and row and the row's size has the view's width, so each row costs one look-up.
    void layoutStarts(int viewWidth, int inner) const;
    void layoutDone() const { m_pass = nullptr; }

    mutable std::vector<Heights> m_heights; // the last few inner widths
    mutable quint64 m_uses = 0;
    mutable std::vector<int> *m_pass = nullptr;
    mutable int m_passInner = 0;
    mutable int m_passWidth = 0;
    mutable int m_measured = 0;
    QMargins m_margins{12, 6, 12, 6};
};

template<typename T>
class ReportRowDelegate : public ReportRowDelegateBase
{
public:
    using ReportRowDelegateBase::ReportRowDelegateBase;

protected:
    // width: the inner width of the row (margins taken off); rect: the row's inner rectangle.
    virtual int rowHeight(const T &row, int width) const = 0;
    // Delegates that paint from the index's roles override the index's paintRow instead.
    virtual void paintRow(QPainter *, const QRect &, const T &, const ReportRowState &) const {}
    virtual QList<ReportRowPart> rowParts(const T &, const QRect &) const { return {}; }

    static const T &rowOf(const QModelIndex &index)
    {
        return *static_cast<const T *>(index.data(ReportListModelBase::RowRole).template value<ReportRowRef>().row);
    }
    // A delegate that paints from the index's roles (the cells of a wide table) overrides this one.
    void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index,
                  const ReportRowState &state) const override
    {
        paintRow(painter, rect, rowOf(index), state);
    }

private:
    int measureRow(const QModelIndex &index, int width) const final { return rowHeight(rowOf(index), width); }
    QList<ReportRowPart> rowParts(const QModelIndex &index, const QRect &rect) const final
    {
        return rowParts(rowOf(index), rect);
    }
};

// A scrolling list of report rows drawn by a ReportRowDelegate.
//  - nearEnd: emitted on each scroll (and after rows arrive or the view grows) while no more than
//    nearEndDistance pixels of content remain below the visible part; the screen decides whether
//    a further page is due.
//  - refreshRequested: F5, or scrolling up past the top (the desktop's pull-to-refresh).
//  - rowActivated(row, part): a click on a row (part: the tappable part hit, "" for the row
//    itself), or Enter/Space on the current row.
//  - Below the rows: blank space (24 px unless set) and, while a further page loads, a small
//    ring with "Loading more…" (20 px above and below).
class ReportListView : public QListView
{
    Q_OBJECT
public:
    explicit ReportListView(QWidget *parent = nullptr);

    void setRowModel(QAbstractItemModel *model, ReportRowDelegateBase *delegate);
    ReportRowDelegateBase *rowDelegate() const { return m_delegate; }

    void setNearEndDistance(int pixels) { m_nearEnd = pixels; }
    int nearEndDistance() const { return m_nearEnd; }
    // Pixels still to scroll below the visible part (0 at the end).
    int remainingScroll() const;

    void setLoadingMore(bool loading);
    bool isLoadingMore() const { return m_loadingMore; }
    QWidget *loadingMoreIndicator() const { return m_footerWidget; }
    void setLoadingMoreText(const QString &text);
    // Space kept below the last row (and below the loading footer).
    void setBottomSpace(int pixels);

    // Where a row's tappable part is, in viewport coordinates (null when the row is not laid out).
    QRect partRect(int row, const QString &part) const;

    // Back to the top, as a reload of the rows' report starts (the model says when).
    void restartAtTop();

    // The list paints the solid colour of the page behind it itself, so that scrolling repaints
    // no widget under it. The colour is taken from the nearest ancestor that paints a solid
    // background; with none (or when turned off for a page that draws something behind the
    // list), the list stays see-through. backdrop(): the colour painted, invalid when none.
    void setOpaqueBackdrop(bool on);
    QColor backdrop() const { return m_backdrop; }

signals:
    // The list went back to its top for a reload (a page around it scrolls back too).
    void restarted();
    void nearEnd();
    void refreshRequested();
    void rowActivated(int row, const QString &part);

public:
    // Lays every row out, with the widths worked out once for all of them.
    void doItemsLayout() override;

protected:
    void updateGeometries() override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int footerHeight() const;
    int rowsBottom() const; // content y of the end of the last row
    void placeFooter();
    void checkNearEnd();
    // The rows of the model under any filter proxies, loaded so far.
    int loadedRows() const;
    // Whether the list has rows and no filter hides any of the loaded ones.
    bool showsEveryLoadedRow() const;
    QColor findBackdrop() const;
    bool updateBackdrop();

    ReportRowDelegateBase *m_delegate = nullptr;
    int m_nearEnd = 200;
    bool m_loadingMore = false;
    qint64 m_layoutKey = -1;
    int m_bottomSpace = 24;
    PullPastTop m_pull;
    bool m_opaqueBackdrop = true;
    QColor m_backdrop;
    QPersistentModelIndex m_pressed;
    QString m_pressedPart;
    QWidget *m_footerWidget;
    ProgressRing *m_ring;
    QLabel *m_footerText;
};
