#pragma once

#include "features/stock_item/stock_item_texts.h"
#include "shared/reports/report_list_view.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <QUrl>

class ProductImageCache;
class StockItemListModel;

// The drawing of one product row, shared by the table cells and the cards: thumbnail, pills and
// the copies control, each painted (no widget per row), with the rectangles a click is tested on.
namespace stockitempaint {

// A rounded square with the picture, or the name's initial on a light tint (blue when active,
// grey when not) while there is no picture or it could not be loaded.
void thumb(QPainter *p, const QRect &rect, ProductImageCache *images, const QUrl &url, const QString &name,
           bool active);
// A pill with the text in the colour on a 10 % tint; gives its width.
int pill(QPainter *p, const QPoint &topLeft, const QString &text, const QColor &color);
int pillWidth(const QString &text);
// The copies control: minus, count, plus inside a small frame centred in rect.
void copies(QPainter *p, const QRect &rect, qint64 count);
QRect copiesFrame(const QRect &rect);
QRect copiesMinus(const QRect &rect);
QRect copiesPlus(const QRect &rect);

} // namespace stockitempaint

// The table's cells ask for these actions when a painted control is clicked.
class StockItemDelegateBase : public QStyledItemDelegate
{
    Q_OBJECT
public:
    StockItemDelegateBase(const StockItemListModel *model, ProductImageCache *images, QObject *parent = nullptr);

signals:
    void copiesRequested(int row, qint64 copies);
    void editRequested(int row);
    void deleteRequested(int row);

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
    // The tallest cell (the copies stepper, the icon buttons) is 32 pixels: twelve rows fit under
    // the app bar and the column heads of a 768-pixel screen once the header has scrolled away.
    static constexpr int rowHeight = 40;
};

// One card per product for narrow windows, drawn in the report kit's list: thumbnail, name, the
// group / unit / barcode line, pills, the copies control and a menu button. Its tappable parts
// are "copiesMinus", "copiesPlus" and "menu".
class StockItemCardDelegate : public ReportRowDelegate<StockItem>
{
public:
    StockItemCardDelegate(const LabelCopies *copies, QString baseUrl, ProductImageCache *images,
                          QObject *parent = nullptr);

    // Where the parts lie in the card (the row less its margins).
    static QRect copiesRect(const QRect &card);
    static QRect menuRect(const QRect &card);
    static constexpr int cardHeight = 138;

protected:
    int rowHeight(const StockItem &, int) const override { return cardHeight; }
    void paintRow(QPainter *painter, const QRect &rect, const StockItem &row,
                  const ReportRowState &state) const override;
    QList<ReportRowPart> rowParts(const StockItem &row, const QRect &rect) const override;

private:
    const LabelCopies *m_copies;
    QString m_baseUrl;
    QPointer<ProductImageCache> m_images;
};
