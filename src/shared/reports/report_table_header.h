#pragma once

#include <QColor>
#include <QFrame>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <functional>

class QAbstractItemModel;
class QAbstractScrollArea;
class QHeaderView;
class QModelIndex;
class QPainter;

// The column titles above a wide report table: a QHeaderView over the report's own model, whose
// headerData holds the declared columns (section 0, the whole row, is hidden). Its sections are
// sized by the same rule that places the cells, so titles and cells line up. Its accessible name
// is the titles, in order.
class ReportTableHeader : public QFrame
{
public:
    using Widths = std::function<QList<int>(int width)>;
    struct Look
    {
        QColor fill;
        QColor ink;
        QColor border; // none: no border
        int radius = 0;
        int fontPixels = 12;
        int height = 32;
        QMargins margins; // around the strip, as the rows' margins
        int inset = 0; // inside the strip, before the first column
        int padding = 6; // each side of a title inside its column
    };

    ReportTableHeader(QAbstractItemModel *model, Widths widths, const Look &look, QWidget *parent = nullptr);

    QHeaderView *view() const { return m_view; }
    // Keeps the strip over list's viewport: as the list's scroll bar comes, goes or changes its
    // width, the titles narrow or widen with the rows beneath them.
    void alignWith(QAbstractScrollArea *list);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutSections();
    void nameAfterTitles();
    void followList();

    QHeaderView *m_view;
    Widths m_widths;
    QMargins m_margins;
    QPointer<QAbstractScrollArea> m_list;
};

namespace ReportTableCells {

// Paints the declared cells of index's row across rect, each in its width with padding on both
// sides: the cell's text (elided), alignment and colour (ink when it has none), bold when the
// model says so. Everything is read from the model's roles.
void paint(QPainter *painter, const QRect &rect, const QModelIndex &index, const QList<int> &widths, const QFont &font,
           const QColor &ink, int padding = 6);

} // namespace ReportTableCells
