#pragma once

#include <QPointer>
#include <QStyledItemDelegate>
#include <QUrl>

class ProductImageCache;
class StockItemListModel;
struct StockItem;

// The drawing of one product row, shared by the table cells and the cards: thumbnail, pills and
// the copies control, each painted (no widget per row), with the rectangles a click is tested on.
namespace stockitempaint {

// A rounded square with the picture, or the name's initial on a light tint (blue when active,
// grey when not) while there is no picture or it could not be loaded.
void thumb(QPainter *p, const QRect &rect, ProductImageCache *images, const QUrl &url, const QString &name,
           bool active);
// A pill with the text in the colour on a 10 % tint; gives its width.
int pill(QPainter *p, const QPoint &topLeft, const QString &text, const QColor &color);
int pillWidth(const QFont &font, const QString &text);
// The copies control: minus, count, plus inside a small frame centred in rect.
void copies(QPainter *p, const QRect &rect, qint64 count);
QRect copiesFrame(const QRect &rect);
QRect copiesMinus(const QRect &rect);
QRect copiesPlus(const QRect &rect);

} // namespace stockitempaint

// Common part of the two delegates: the actions a click on a painted control asks for.
class StockItemDelegateBase : public QStyledItemDelegate
{
    Q_OBJECT
public:
    StockItemDelegateBase(const StockItemListModel *model, ProductImageCache *images, QObject *parent = nullptr);

signals:
    void copiesRequested(int row, qint64 copies);
    void editRequested(int row);
    void deleteRequested(int row);
    // The card's menu button: the view shows "Edit" and "Delete" at that global position.
    void menuRequested(int row, const QPoint &globalPos);

protected:
    // A click on the copies control of rect: asks for one copy less or more; true when it hit.
    bool clickCopies(const QRect &rect, const QPoint &pos, int row);

    const StockItemListModel *m_model;
    QPointer<ProductImageCache> m_images;
};

// The table's cells: thumbnail and name, the stock pill, the copies control and the two action
// icons are painted; the other columns are plain text.
class StockItemTableDelegate : public StockItemDelegateBase
{
    Q_OBJECT
public:
    using StockItemDelegateBase::StockItemDelegateBase;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    static QRect editRect(const QRect &cell);
    static QRect deleteRect(const QRect &cell);
    static constexpr int rowHeight = 54;
};

// One card per product for narrow windows: thumbnail, name, the group / unit / barcode line,
// pills, the copies control and a menu button.
class StockItemCardDelegate : public StockItemDelegateBase
{
    Q_OBJECT
public:
    using StockItemDelegateBase::StockItemDelegateBase;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Where the parts lie in the row rectangle the view gives the card.
    static QRect cardRect(const QRect &row);
    static QRect copiesRect(const QRect &row);
    static QRect menuRect(const QRect &row);
    static constexpr int cardHeight = 150;
};
