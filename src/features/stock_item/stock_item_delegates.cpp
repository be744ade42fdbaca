/*
 * Paints stock item rows, both as table cells and as cards, and turns clicks on their parts into
 * signals. The stockitempaint helpers draw the thumbnail or its initial, the status and price
 * pills, and the copies stepper. They also compute the stepper's frame and its minus and plus
 * squares, and painting and hit-testing use these same rect functions, so a click lands where the
 * part was drawn. The table delegate reads items and copy counts from the list model. The card
 * delegate reads copies from LabelCopies and hands its clickable parts to its base as named rects.
 * Asking the image cache for a thumbnail while painting starts that thumbnail's fetch.
 */
#include "features/stock_item/stock_item_delegates.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/utils/formatters.h"
#include "features/stock_item/product_image_cache.h"
#include "features/stock_item/stock_item_screen_state.h"
#include "features/stock_item/stock_item_texts.h"
#include "shared/widgets/icons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace stockitem;

namespace {

// Replaces the colour's alpha rather than multiplying it, so the result has the same opacity
// whatever the input's alpha was.
QColor tint(const QColor &c, qreal alpha)
{
    QColor t = c;
    t.setAlphaF(alpha);
    return t;
}

// The initial on a picture's place: the largest step of the type scale within four tenths of
// its side (13 px on a list row's 34 px square, 17 px on a card's 44 px one).
int initialSize(int side)
{
    // Starts from the small size, so even a tiny side gets a readable initial. The limit uses
    // integer division, and steps are compared by their pixel size.
    int size = TextSize::small;
    for (const auto &step : AppTextStyles::steps())
        if (step.second <= side * 4 / 10)
            size = std::max(size, step.second);
    return size;
}

// Icons are drawn from the icon font once per name, size and colour, not on every paint.
void drawIcon(QPainter *p, const QRect &rect, const QString &name, const QColor &color)
{
    // The icon is a square of the rect's shorter side, centred and nudged one pixel right and
    // down. The device pixel ratio keeps it sharp on dense screens and falls back to 1 when the
    // painter has no device.
    const int size = std::min(rect.width(), rect.height());
    const QPixmap pm = Icons::pixmap(name, size, color, p->device() ? p->device()->devicePixelRatioF() : 1.0);
    p->drawPixmap(QRect(rect.center().x() - size / 2 + 1, rect.center().y() - size / 2 + 1, size, size), pm);
}

} // namespace

namespace stockitempaint {

void thumb(QPainter *p, const QRect &rect, ProductImageCache *images, const QUrl &url, const QString &name, bool active)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect), 8, 8);
    // A null cache or an empty address skips the lookup. Otherwise the lookup itself starts the
    // fetch of a missing image.
    const QImage image = images && !url.isEmpty() ? images->image(url) : QImage();
    if (!image.isNull()) {
        p->setClipPath(clip);
        // Expanding fills the whole rounded square and the clip crops the overflow: a 96x48 image
        // in a 34x34 square is drawn at 68x34, with 17 px cut from each side.
        const QSize fit = image.size().scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
        const QRect target(rect.center().x() - fit.width() / 2 + 1, rect.center().y() - fit.height() / 2 + 1,
                           fit.width(), fit.height());
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        p->drawImage(target, image);
    } else {
        // Without a picture, the initial of an active item is drawn in the focus colour and that
        // of an inactive item in muted ink, each on a 12% tint of the same colour.
        const QColor c = active ? AppColors::color(AppColors::focus) : AppColors::color(AppColors::mutedInk);
        p->fillPath(clip, tint(c, 0.12));
        p->setPen(c);
        p->setFont(AppTextStyles::font(initialSize(rect.height()), QFont::Bold));
        p->drawText(rect, Qt::AlignCenter, initialOf(name));
    }
    p->restore();
}

int pillWidth(const QString &text)
{
    // The 16 pixels are 8 of padding on each side. pill() uses the same width, so a caller can
    // measure a pill before drawing it.
    return QFontMetrics(AppTextStyles::font(TextSize::small, QFont::Bold)).horizontalAdvance(text) + 16;
}

int pill(QPainter *p, const QPoint &topLeft, const QString &text, const QColor &color)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QFont f = AppTextStyles::font(TextSize::small, QFont::Bold);
    const int w = pillWidth(text);
    const QRect r(topLeft, QSize(w, 22));
    p->setPen(Qt::NoPen);
    p->setBrush(tint(color, 0.10));
    // A corner radius of half the 22 px height gives the pill round ends.
    p->drawRoundedRect(r, 11, 11);
    p->setPen(color);
    p->setFont(f);
    p->drawText(r, Qt::AlignCenter, text);
    p->restore();
    // The width is returned so callers can lay pills out in a row.
    return w;
}

QRect copiesFrame(const QRect &rect)
{
    // The 104x32 stepper is centred in the given rect. Its two 32 px end squares are the minus and
    // plus buttons, leaving 40 px for the count.
    const QSize s(104, 32);
    return QRect(rect.x() + (rect.width() - s.width()) / 2, rect.y() + (rect.height() - s.height()) / 2, s.width(),
                 s.height());
}

QRect copiesMinus(const QRect &rect)
{
    const QRect f = copiesFrame(rect);
    return QRect(f.left(), f.top(), 32, f.height());
}

QRect copiesPlus(const QRect &rect)
{
    const QRect f = copiesFrame(rect);
    // right() is left + width - 1, so right - 31 puts the 32 px square flush with the frame's
    // right edge.
    return QRect(f.right() - 31, f.top(), 32, f.height());
}

void copies(QPainter *p, const QRect &rect, qint64 count)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect f = copiesFrame(rect);
    p->setPen(QPen(AppColors::color(AppColors::border), 1));
    p->setBrush(Qt::white);
    p->drawRoundedRect(QRectF(f).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    // At zero the minus icon fades to 35%, matching clickCopies, which asks for nothing below
    // zero.
    drawIcon(p, copiesMinus(rect).adjusted(8, 8, -8, -8), QStringLiteral("remove"),
             count > 0 ? AppColors::color(AppColors::mutedInk) : tint(AppColors::color(AppColors::mutedInk), 0.35));
    drawIcon(p, copiesPlus(rect).adjusted(8, 8, -8, -8), QStringLiteral("add"), AppColors::color(AppColors::mutedInk));
    p->setPen(count > 0 ? AppColors::color(AppColors::accentDeep) : AppColors::color(AppColors::mutedInk));
    p->setFont(AppTextStyles::font(TextSize::bodyMd, QFont::Bold));
    p->drawText(QRect(f.left() + 32, f.top(), f.width() - 64, f.height()), Qt::AlignCenter, QString::number(count));
    p->restore();
}

} // namespace stockitempaint

// ---- StockItemDelegateBase ----

StockItemDelegateBase::StockItemDelegateBase(const StockItemListModel *model, ProductImageCache *images,
                                             QObject *parent)
    : QStyledItemDelegate(parent),
      m_model(model),
      m_images(images)
{}

bool StockItemDelegateBase::clickCopies(const QRect &rect, const QPoint &pos, int row)
{
    // The new count is asked for relative to what the model shows now; the model changes only if a
    // receiver of copiesRequested updates it.
    const qint64 count = m_model->data(m_model->index(row, 0), StockItemListModel::CopiesRole).toLongLong();
    // A hit on minus at zero emits nothing but still returns true, so the event counts as handled.
    if (stockitempaint::copiesMinus(rect).contains(pos)) {
        if (count > 0)
            emit copiesRequested(row, count - 1);
        return true;
    }
    if (stockitempaint::copiesPlus(rect).contains(pos)) {
        emit copiesRequested(row, count + 1);
        return true;
    }
    // A press on the count between the buttons is also reported as handled, with no signal.
    return stockitempaint::copiesFrame(rect).contains(pos);
}

namespace {
// Only a left-button release on a part acts, like a button's click.
bool isClick(QEvent *event, QPoint *pos)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    auto *me = static_cast<QMouseEvent *>(event);
    if (me->button() != Qt::LeftButton)
        return false;
    *pos = me->position().toPoint();
    return true;
}

// The copies steppers act on each press, as a spin box's arrows do: the second press of a quick
// pair arrives as a double click, with no release of its own to wait for.
bool isPress(QEvent *event, QPoint *pos)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    auto *me = static_cast<QMouseEvent *>(event);
    if (me->button() != Qt::LeftButton)
        return false;
    *pos = me->position().toPoint();
    return true;
}
} // namespace

// ---- StockItemTableDelegate ----

QRect StockItemTableDelegate::editRect(const QRect &cell)
{
    // The edit and delete buttons are 32 px squares on either side of the cell's centre with an 8
    // px gap: edit spans centre-36 to centre-4, and delete starts at centre+4.
    return QRect(cell.center().x() - 36, cell.center().y() - 16, 32, 32);
}

QRect StockItemTableDelegate::deleteRect(const QRect &cell)
{
    return QRect(cell.center().x() + 4, cell.center().y() - 16, 32, 32);
}

QSize StockItemTableDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Fixed widths are listed in model column order. The clamp keeps any column index inside the
    // table, and every cell has the shared row height.
    static const int widths[StockItemListModel::ColumnCount] = {260, 130, 90, 140, 70, 110, 150, 130, 100};
    Q_UNUSED(option);
    return QSize(widths[std::clamp(index.column(), 0, StockItemListModel::ColumnCount - 1)], rowHeight);
}

void StockItemTableDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const StockItem &item = m_model->at(index.row());
    const QRect r = option.rect;
    p->save();
    // Hovered rows get the muted surface and other rows are white. A line along the bottom
    // separates the rows.
    p->fillRect(r,
                (option.state & QStyle::State_MouseOver) ? AppColors::color(AppColors::surfaceMuted)
                                                         : QColor(Qt::white));
    p->setPen(AppColors::color(AppColors::border));
    p->drawLine(r.bottomLeft(), r.bottomRight());
    p->setFont(AppTextStyles::font(TextSize::bodyMd));
    p->setPen(AppColors::color(AppColors::ink));
    const QRect text = r.adjusted(10, 0, -10, 0);
    switch (index.column()) {
    case StockItemListModel::ItemColumn: {
        // The name takes the rest of the cell after the 34 px thumbnail, 10 px in on both sides,
        // elided on the right.
        const QRect t(r.left() + 10, r.center().y() - 16, 34, 34);
        stockitempaint::thumb(p, t, m_images, m_model->imageUrlAt(index.row()), item.name, item.isActive);
        const QRect nameRect(t.right() + 10, r.top(), r.right() - t.right() - 20, r.height());
        p->setFont(AppTextStyles::font(TextSize::bodyMd, QFont::Bold));
        p->drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
                    QFontMetrics(p->font()).elidedText(item.name, Qt::ElideRight, nameRect.width()));
        break;
    }
    case StockItemListModel::StockColumn: {
        // The pill shows the status label followed by the current stock, coloured by stockColor.
        const QString label = stockStatusLabel(item) + u' ' + qty(item.currentStock);
        stockitempaint::pill(p, QPoint(r.left() + 10, r.center().y() - 10), label, stockColor(item));
        break;
    }
    case StockItemListModel::PrintQtyColumn:
        // The count is read through the copies role, the same role clickCopies reads, so the drawn
        // number and the stepped number agree.
        stockitempaint::copies(p, r, index.data(StockItemListModel::CopiesRole).toLongLong());
        break;
    case StockItemListModel::ActionColumn:
        drawIcon(p, editRect(r).adjusted(6, 6, -6, -6), QStringLiteral("edit"), AppColors::color(AppColors::focus));
        drawIcon(p, deleteRect(r).adjusted(6, 6, -6, -6), QStringLiteral("delete"),
                 AppColors::color(AppColors::danger));
        break;
    default:
        p->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                    QFontMetrics(p->font()).elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        break;
    }
    p->restore();
}

bool StockItemTableDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                         const QModelIndex &index)
{
    Q_UNUSED(model);
    QPoint pos;
    // The copies column reacts to presses and double clicks, while every other column reacts only
    // to releases.
    if (index.column() == StockItemListModel::PrintQtyColumn) {
        if (isPress(event, &pos))
            return clickCopies(option.rect, pos, index.row());
        // The release of a press that stepped is the press's own.
        if (isClick(event, &pos))
            return stockitempaint::copiesFrame(option.rect).contains(pos);
        return false;
    }
    // Outside the copies column, a left-button release counts only on the two action buttons; any
    // other release is left to the view.
    if (!isClick(event, &pos))
        return false;
    if (index.column() == StockItemListModel::ActionColumn) {
        if (editRect(option.rect).contains(pos)) {
            emit editRequested(index.row());
            return true;
        }
        if (deleteRect(option.rect).contains(pos)) {
            emit deleteRequested(index.row());
            return true;
        }
    }
    return false;
}

// ---- StockItemCardDelegate ----

StockItemCardDelegate::StockItemCardDelegate(const LabelCopies *copies, QString baseUrl, ProductImageCache *images,
                                             QObject *parent)
    : ReportRowDelegate<StockItem>(parent),
      m_copies(copies),
      m_baseUrl(std::move(baseUrl)),
      m_images(images)
{}

// copies() centres its 104x32 frame in this 104x36 rect, 2 px from its top and bottom, so the
// card's named parts match the drawn stepper.
QRect StockItemCardDelegate::copiesRect(const QRect &card)
{
    return QRect(card.left() + 66, card.bottom() - 44, 104, 36);
}

QRect StockItemCardDelegate::menuRect(const QRect &card)
{
    return QRect(card.right() - 40, card.top() + 8, 32, 32);
}

// The item is unused because every card lays out alike. The rects come from the same functions
// paintRow draws with.
QList<ReportRowPart> StockItemCardDelegate::rowParts(const StockItem &, const QRect &rect) const
{
    const QRect copies = copiesRect(rect);
    return {{QStringLiteral("copiesMinus"), stockitempaint::copiesMinus(copies)},
            {QStringLiteral("copiesPlus"), stockitempaint::copiesPlus(copies)},
            {QStringLiteral("menu"), menuRect(rect)}};
}

void StockItemCardDelegate::paintRow(QPainter *p, const QRect &c, const StockItem &item,
                                     const ReportRowState &state) const
{
    // The painter's font is kept so it can be put back after the title and caption change it.
    const QFont font = p->font();
    // A selected card gets a 60% focus-tinted border and any other card the plain border; hovering
    // switches the fill to the muted surface.
    p->setPen(
        QPen(state.selected ? tint(AppColors::color(AppColors::focus), 0.6) : AppColors::color(AppColors::border), 1));
    p->setBrush(state.hovered ? AppColors::color(AppColors::surfaceMuted) : QColor(Qt::white));
    p->drawRoundedRect(QRectF(c).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);

    const QRect t(c.left() + 12, c.top() + 12, 44, 44);
    // The card builds the image address from its base URL and the item's image path, whereas the
    // table takes it from the model.
    stockitempaint::thumb(p, t, m_images, imageUrl(m_baseUrl, item.imagePath), item.name, item.isActive);

    const int x = t.right() + 12;
    // The title and caption stop 6 px short of the menu button.
    const int textWidth = menuRect(c).left() - x - 6;
    p->setPen(AppColors::color(AppColors::ink));
    p->setFont(AppTextStyles::font(TextSize::body, QFont::Bold));
    p->drawText(QRect(x, c.top() + 10, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(p->font()).elidedText(item.name, Qt::ElideRight, textWidth));
    QStringList parts;
    // Blank fields are skipped, so an item with an empty unit shows "group / barcode".
    for (const QString &s : {item.group, item.unit, item.barcode}) {
        if (!s.trimmed().isEmpty())
            parts.append(s);
    }
    p->setPen(AppColors::color(AppColors::mutedInk));
    p->setFont(AppTextStyles::font(TextSize::caption));
    p->drawText(QRect(x, c.top() + 32, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(p->font()).elidedText(parts.join(QStringLiteral(" / ")), Qt::ElideRight, textWidth));

    p->setFont(font);
    int px = x;
    const int py = c.top() + 58;
    // Each pill moves the next one right by its width plus 6 px.
    const auto addPill = [&](const QString &text, const QColor &color) {
        px += stockitempaint::pill(p, QPoint(px, py), text, color) + 6;
    };
    addPill(stockStatusLabel(item) + u' ' + qty(item.currentStock), stockColor(item));
    addPill(AppFormatters::currency(item.saleRate), AppColors::color(AppColors::focus));
    // The GST pill appears only for a positive rate, and the Inactive pill only for inactive
    // items.
    if (item.gstRate > 0)
        addPill(QStringLiteral("GST ") + qty(item.gstRate) + u'%', AppColors::color(AppColors::highlight));
    if (!item.isActive)
        addPill(QStringLiteral("Inactive"), AppColors::color(AppColors::mutedInk));

    // Without a LabelCopies the stepper shows 0.
    stockitempaint::copies(p, copiesRect(c), m_copies ? m_copies->copies(item.id) : 0);
    drawIcon(p, menuRect(c).adjusted(6, 6, -6, -6), QStringLiteral("more_vert"), AppColors::color(AppColors::mutedInk));
}
