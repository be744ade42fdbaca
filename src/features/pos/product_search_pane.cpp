/*
 * Implements the product search pane of a point-of-sale screen: a search field, a product list
 * drawn from a shared PosScreenState, and a button to add a new product. ProductListModel exposes
 * the state's products as list rows with custom roles. It resets when the product list changes;
 * when only the cart changes, it compares stored per-row cart figures and emits ranges of changed
 * rows. ProductRowDelegate paints each row as a card and turns mouse releases into row, plus,
 * minus and long-press signals. ProductSearchPane connects these pieces: edits start a debounced
 * search, delegate signals step or remove cart lines through the state, and event filters on the
 * field and the list route scans and navigation keys.
 */
#include "features/pos/product_search_pane.h"

#include "core/theme/app_theme.h"
#include "core/theme/readable_colours.h"
#include "core/printing/receipt_builder.h"
#include "core/utils/formatters.h"
#include "core/utils/plain_text.h"
#include "features/pos/pos_screen_state.h"
#include "shared/widgets/accessibility.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/progress_ring.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/theme_role.h"
#include "core/theme/app_text_styles.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Fixed row height returned by sizeHint; kSquare is the side of the plus and minus squares;
// kLongPressMs is how long a press must last to count as a long press on minus.
const int kRowHeight = 76;
const int kSquare = 28;
const int kLongPressMs = 500;

// The search runs on its own; a failure is not reported (the list keeps what it had).
QCoro::Task<> searchQuietly(QPointer<PosScreenState> state)
{
    // A QPointer goes null once the state object is destroyed, so a task started for a destroyed
    // state returns without searching.
    if (!state)
        co_return;
    try {
        co_await state->searchProducts();
    } catch (...) {}
}

} // namespace

// ---------------------------------------------------------------------------------------------
// ProductListModel

ProductListModel::ProductListModel(PosScreenState *state, QObject *parent)
    : QAbstractListModel(parent),
      m_state(state)
{
    // Takes a baseline of cart figures so the first cartChanged has something to compare against;
    // with no baseline the sizes would differ and every row would be announced.
    m_cartKeys = cartKeys();
    // A new product list invalidates every row, so the keys are rebuilt inside the reset and match
    // the new row count before views query again.
    connect(state, &PosScreenState::productsChanged, this, [this] {
        beginResetModel();
        m_cartKeys = cartKeys();
        endResetModel();
    });
    // A cart change does not reset the model, so the list keeps its scroll position and current
    // row; only rows whose figures moved are announced.
    connect(state, &PosScreenState::cartChanged, this, &ProductListModel::refreshCartRows);
}

// Returns -1.0 when the product has no cart line. For a sub-unit product it returns the product's
// total quantity from the state; otherwise it returns the quantity on its first line. For example,
// one line of quantity 2 gives 2.0, and removing that line gives -1.0, which refreshCartRows sees
// as a change.
double ProductListModel::cartKey(int row) const
{
    const PosProduct &p = productAt(row);
    const int first = m_state->firstLineOf(p.id);
    if (first < 0)
        return -1.0;
    return p.hasSubUnit() ? m_state->productQuantity(p.id) : m_state->cart().at(first).quantity();
}

// One key per row, in row order, so index i of the list always matches row i.
QList<double> ProductListModel::cartKeys() const
{
    QList<double> keys;
    keys.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row)
        keys.append(cartKey(row));
    return keys;
}

// If the stored key count no longer matches the row count, it rebuilds the keys and announces
// every row. Otherwise it walks the rows and groups consecutive changed rows into runs; each
// unchanged row closes the run before it. For example, old keys [1, -1, 3, 4] and new keys [1, 2,
// 5, 4] emit a single cartFiguresChanged(1, 2).
void ProductListModel::refreshCartRows()
{
    const int rows = rowCount();
    if (m_cartKeys.size() != rows) {
        m_cartKeys = cartKeys();
        if (rows > 0)
            emit cartFiguresChanged(0, rows - 1);
        return;
    }
    // -1 means no run is open.
    int firstChanged = -1;
    const auto announce = [&](int last) {
        if (firstChanged >= 0)
            emit cartFiguresChanged(firstChanged, last);
        firstChanged = -1;
    };
    for (int row = 0; row < rows; ++row) {
        const double key = cartKey(row);
        // Any difference in the stored double counts as a change, including a switch to or from
        // the -1.0 sentinel.
        if (key == m_cartKeys.at(row)) {
            announce(row - 1);
            continue;
        }
        // The new key is stored at once, so the next cart change compares against it.
        m_cartKeys[row] = key;
        if (firstChanged < 0)
            firstChanged = row;
    }
    // Closes a run that reaches the last row.
    announce(rows - 1);
}

int ProductListModel::rowCount(const QModelIndex &parent) const
{
    // The model is a flat list: only the invisible root has children.
    return parent.isValid() ? 0 : int(m_state->products().size());
}

const PosProduct &ProductListModel::productAt(int row) const
{
    return m_state->products().at(row);
}

// A sub-unit product shows its stock in both units, the second being stock × qtyPerUnit; for
// example, stock 2 with qtyPerUnit 10 shows 2 in unit and then 20 in subUnit.
QString ProductListModel::stockText(const PosProduct &p)
{
    if (p.hasSubUnit()) {
        return PosScreenState::fmtQty(p.stock) + u' ' + p.unit + QStringLiteral("  ·  ")
            + PosScreenState::fmtQty(p.stock * p.qtyPerUnit) + u' ' + p.subUnit;
    }
    return PosScreenState::fmtQty(p.stock) + u' ' + p.unit;
}

// For a sub-unit product the second part is the price of one sub-unit, rate / qtyPerUnit; for
// example, rate 100 with qtyPerUnit 10 shows the currency text for 10 per subUnit.
QString ProductListModel::unitRateText(const PosProduct &p)
{
    if (p.hasSubUnit()) {
        return u'/' + p.unit + QStringLiteral("  ·  ") + AppFormatters::currency(p.rate / p.qtyPerUnit) + u'/'
            + p.subUnit;
    }
    return u'/' + p.unit;
}

QString ProductListModel::gstText(double gstRate)
{
    // The negated test also treats NaN as no GST; the empty string tells the delegate to skip the
    // third rate line.
    if (!(gstRate > 0))
        return QString();
    // The rate as stored and as the slip prints it: "0.25%", "1.5%", "18%".
    return QStringLiteral("GST ") + ReceiptBuilder::percentText(gstRate) + u'%';
}

QVariant ProductListModel::data(const QModelIndex &index, int role) const
{
    // A row past the current product count returns an empty variant, so an index left over from a
    // longer list reads nothing.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PosProduct &p = productAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return p.name;
    case Qt::ToolTipRole:
        // A row elides a long name; the tooltip holds it whole.
        return plainToolTip(p.name);
    case Qt::AccessibleTextRole:
        // Screen readers get the name, price and stock in one string, because the painted row has
        // no child widgets to read.
        return p.name + QStringLiteral(", ") + AppFormatters::currency(p.rate) + QStringLiteral(", ") + stockText(p);
    case ProductIdRole:
        return p.id;
    case BarcodeRole:
        return p.barcode;
    case StockTextRole:
        return stockText(p);
    case StockPositiveRole:
        return p.stock > 0;
    case RateTextRole:
        return AppFormatters::currency(p.rate);
    case UnitRateTextRole:
        return unitRateText(p);
    case GstTextRole:
        return gstText(p.gstRate);
    case InCartRole:
        // True when any cart line holds this product, judged by firstLineOf.
        return m_state->firstLineOf(p.id) >= 0;
    // Uses the same quantity rules as cartKey, but as text; an empty string means "not in cart",
    // which the delegate tests before drawing a badge.
    case CartQuantityRole: {
        const int first = m_state->firstLineOf(p.id);
        if (first < 0)
            return QString();
        if (p.hasSubUnit())
            return PosScreenState::fmtQty(m_state->productQuantity(p.id));
        return PosScreenState::fmtQty(m_state->cart().at(first).quantity());
    }
    case HasSubUnitRole:
        return p.hasSubUnit();
    default:
        return {};
    }
}

// ---------------------------------------------------------------------------------------------
// ProductRowDelegate

QRect ProductRowDelegate::plusRect(const QRect &row)
{
    // Uses the same 8/4 px card inset as paint. The square sits 10 px inside the card's right edge
    // and is centred vertically. For a row spanning x 0–399, the card's right edge is 391, so the
    // square's left edge is 391 − 10 − 28 = 353.
    const QRect card = row.adjusted(8, 4, -8, -4);
    return QRect(card.right() - 10 - kSquare, card.center().y() - kSquare / 2, kSquare, kSquare);
}

QRect ProductRowDelegate::minusRect(const QRect &row)
{
    // Minus sits kSquare + 30 = 58 px left of plus, leaving a 30 px gap between them where paint
    // centres the quantity.
    const QRect plus = plusRect(row);
    return plus.translated(-(kSquare + 30), 0);
}

QSize ProductRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The list stretches every row to its viewport, so a row asks for no width of its own: a
    // width taken from the viewport outgrows it as soon as the vertical scroll bar shows, and the
    // list then scrolls sideways. The name is elided to whatever room the row gets.
    return QSize(1, kRowHeight);
}

// Paints in this order: card, icon, rate column, name line, barcode and stock line, then the
// trailing control. The rate column is placed first because the name gets only the room left over.
void ProductRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = option.rect.adjusted(8, 4, -8, -4);
    const bool inCart = index.data(ProductListModel::InCartRole).toBool();
    const bool hasSub = index.data(ProductListModel::HasSubUnitRole).toBool();
    // Either keyboard focus or selection draws the focus-coloured, thicker border.
    const bool current = option.state & QStyle::State_HasFocus || option.state & QStyle::State_Selected;

    QColor fill = AppColors::color(AppColors::surface);
    QColor border(0xE2, 0xE8, 0xF0);
    if (inCart) {
        fill = AppColors::color(AppColors::highlight);
        fill.setAlphaF(0.06);
        // Each channel of the highlight colour is mixed with white at 6%: a channel c becomes 1 −
        // (1 − c) × 0.06, so 0.0 turns into 0.94. The result is opaque.
        fill = QColor::fromRgbF(1 - (1 - fill.redF()) * 0.06, 1 - (1 - fill.greenF()) * 0.06,
                                1 - (1 - fill.blueF()) * 0.06);
        border = AppColors::color(AppColors::highlight);
        border.setAlphaF(0.6);
    }
    if (current)
        border = AppColors::color(AppColors::focus);
    QPainterPath path;
    // The half-pixel inset centres the 1 px stroke on pixel boundaries so the antialiased border
    // stays sharp.
    path.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter->fillPath(path, fill);
    painter->setPen(QPen(border, current ? 1.5 : 1));
    painter->drawPath(path);

    // Product icon.
    const QRect iconBox(card.left() + 10, card.center().y() - 18, 36, 36);
    QPainterPath iconPath;
    iconPath.addRoundedRect(QRectF(iconBox), 8, 8);
    QColor iconFill = AppColors::color(AppColors::focus);
    iconFill.setAlphaF(0.1);
    painter->fillPath(iconPath, iconFill);
    painter->drawPixmap(iconBox.adjusted(8, 8, -8, -8),
                        Icons::pixmap(QStringLiteral("inventory_2"), 20, AppColors::color(AppColors::focus)));

    // The trailing control decides how much room the right column has.
    const QRect plus = plusRect(option.rect);
    const QRect minus = minusRect(option.rect);
    // The minus–quantity–plus stepper appears only for in-cart products without a sub-unit.
    // Sub-unit products keep a single plus, with a badge once they are in the cart. The rate
    // column ends 10 px before whichever control is leftmost.
    const bool stepper = inCart && !hasSub;
    const int trailingLeft = stepper ? minus.left() : plus.left();

    QFont base = option.font;
    QFont bold = base;
    bold.setBold(true);
    bold.setPixelSize(TextSize::body);
    QFont small = base;
    small.setPixelSize(TextSize::caption);
    QFont tiny = base;
    tiny.setPixelSize(TextSize::small);

    // Rate column.
    const int rateRight = trailingLeft - 10;
    const QString rate = index.data(ProductListModel::RateTextRole).toString();
    const QString unitRate = index.data(ProductListModel::UnitRateTextRole).toString();
    const QString gst = index.data(ProductListModel::GstTextRole).toString();
    // The column is as wide as its widest line (rate, unit rate or GST), and every line is
    // right-aligned within it.
    const int rateWidth =
        std::max({QFontMetrics(bold).horizontalAdvance(rate), QFontMetrics(tiny).horizontalAdvance(unitRate),
                  QFontMetrics(tiny).horizontalAdvance(gst)});
    const QRect rateBox(rateRight - rateWidth, card.top() + 8, rateWidth, card.height() - 16);
    painter->setFont(bold);
    painter->setPen(AppColors::color(AppColors::ink));
    painter->drawText(QRect(rateBox.left(), rateBox.top(), rateBox.width(), 20), Qt::AlignRight | Qt::AlignVCenter,
                      rate);
    painter->setFont(tiny);
    painter->setPen(AppColors::color(AppColors::mutedInk));
    painter->drawText(QRect(rateBox.left(), rateBox.top() + 20, rateBox.width(), 16), Qt::AlignRight | Qt::AlignVCenter,
                      unitRate);
    if (!gst.isEmpty()) {
        painter->setPen(AppColors::color(AppColors::mutedInk));
        painter->drawText(QRect(rateBox.left(), rateBox.top() + 36, rateBox.width(), 16),
                          Qt::AlignRight | Qt::AlignVCenter, gst);
    }

    // Name, barcode and stock.
    const int textLeft = iconBox.right() + 12;
    // The name gets the room between the icon and the rate column, but never less than 40 px.
    const int textWidth = std::max(40, rateBox.left() - 10 - textLeft);
    painter->setFont(bold);
    painter->setPen(AppColors::color(AppColors::ink));
    const QString name =
        QFontMetrics(bold).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth);
    painter->drawText(QRect(textLeft, card.top() + 10, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter, name);
    int x = textLeft;
    const int y = card.top() + 34;
    const QString barcode = index.data(ProductListModel::BarcodeRole).toString();
    painter->setFont(small);
    if (!barcode.isEmpty()) {
        painter->drawPixmap(QRect(x, y + 2, 14, 14),
                            Icons::pixmap(QStringLiteral("qr_code"), 14, AppColors::color(AppColors::hint)));
        x += 17;
        painter->setPen(AppColors::color(AppColors::mutedInk));
        const int w = QFontMetrics(small).horizontalAdvance(barcode);
        painter->drawText(QRect(x, y, w, 18), Qt::AlignLeft | Qt::AlignVCenter, barcode);
        // The stock text follows the barcode after a 10 px gap, or starts at textLeft when the
        // product has no barcode.
        x += w + 10;
    }
    painter->setPen(index.data(ProductListModel::StockPositiveRole).toBool() ? AppColors::color(AppColors::success)
                                                                             : AppColors::color(AppColors::danger));
    // The stock text is elided to whatever remains of the text column, with at least 10 px.
    const int stockWidth = std::max(10, textLeft + textWidth - x);
    painter->drawText(QRect(x, y, stockWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(small).elidedText(index.data(ProductListModel::StockTextRole).toString(),
                                                     Qt::ElideRight, stockWidth));

    // Trailing control.
    const QString qty = index.data(ProductListModel::CartQuantityRole).toString();
    auto square = [&](const QRect &r, const QColor &bg, const QString &icon, const QColor &fg) {
        QPainterPath p;
        p.addRoundedRect(QRectF(r), 7, 7);
        painter->fillPath(p, bg);
        painter->drawPixmap(r.adjusted(5, 5, -5, -5), Icons::pixmap(icon, 18, fg));
    };
    const QColor light = AppColors::color(AppColors::fieldFill);
    if (stepper) {
        square(minus, light, QStringLiteral("remove"), AppColors::color(AppColors::mutedInk));
        square(plus, light, QStringLiteral("add"), AppColors::color(AppColors::mutedInk));
        painter->setFont(bold);
        painter->setPen(AppColors::color(AppColors::highlightInk));
        // The quantity is centred in the gap between the minus square's right edge and the plus
        // square's left edge.
        painter->drawText(QRect(minus.right(), minus.top(), plus.left() - minus.right(), kSquare), Qt::AlignCenter,
                          qty);
    } else if (hasSub && !qty.isEmpty()) {
        square(plus, AppColors::color(AppColors::highlight), QStringLiteral("add"),
               AppColors::color(AppColors::accentInk));
        painter->setFont(tiny);
        const int w = std::max(16, QFontMetrics(tiny).horizontalAdvance(qty) + 8);
        // The badge is centred horizontally on the plus square's right edge and raised 8 px above
        // its top; it is at least 16 px wide.
        const QRect badge(plus.right() - w / 2, plus.top() - 8, w, 16);
        QPainterPath b;
        b.addRoundedRect(QRectF(badge), 8, 8);
        painter->fillPath(b, AppColors::color(AppColors::highlightInk));
        painter->setPen(QPen(AppColors::color(AppColors::accentInk), 1.5));
        painter->drawPath(b);
        painter->drawText(badge, Qt::AlignCenter, qty);
    } else {
        square(plus, light, QStringLiteral("add"), AppColors::color(AppColors::mutedInk));
    }
    painter->restore();
}

// The single-shot timer measures the hold: if it is still running at release, the press was short.
ProductRowDelegate::ProductRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent),
      m_longPress(new QTimer(this))
{
    m_longPress->setObjectName(QStringLiteral("longPressTimer"));
    m_longPress->setSingleShot(true);
    m_longPress->setInterval(kLongPressMs);
}

// A press starts the timer and records the row, then returns false so the view still selects the
// row. A release counts only for the left button inside this row's rectangle. Hit areas for minus
// and plus are widened by 4 px on each side. Any other release in the row, including one on the
// plus of a row not in stepper mode, becomes rowTapped.
bool ProductRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    Q_UNUSED(model);
    if (event->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton) {
            m_longPress->start();
            m_pressRow = index.row();
        }
        return false;
    }
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    auto *me = static_cast<QMouseEvent *>(event);
    if (me->button() != Qt::LeftButton || !option.rect.contains(me->position().toPoint()))
        return false;
    const QPoint pos = me->position().toPoint();
    const bool stepper =
        index.data(ProductListModel::InCartRole).toBool() && !index.data(ProductListModel::HasSubUnitRole).toBool();
    // The timer is inactive here only if it fired or was never started. Checking the row rules out
    // the second case, because m_pressRow is reset to -1 after every release.
    const bool longPress = m_pressRow == index.row() && !m_longPress->isActive();
    m_longPress->stop();
    m_pressRow = -1;
    if (stepper && minusRect(option.rect).adjusted(-4, -4, 4, 4).contains(pos)) {
        if (longPress)
            emit minusLongPressed(index.row());
        else
            emit minusTapped(index.row());
        return true;
    }
    if (stepper && plusRect(option.rect).adjusted(-4, -4, 4, 4).contains(pos)) {
        // A long press on plus is treated as an ordinary plus tap.
        emit plusTapped(index.row());
        return true;
    }
    emit rowTapped(index.row());
    return true;
}

// ---------------------------------------------------------------------------------------------
// ProductSearchPane

ProductSearchPane::ProductSearchPane(PosScreenState *state, QWidget *parent)
    : QWidget(parent),
      m_state(state)
{
    // Builds, from top to bottom: the search row, spinner, empty-state label, product list and
    // add-new button. It then wires signals and sets the initial visibility.
    setObjectName(QStringLiteral("productPane"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(12, 12, 12, 8);
    col->setSpacing(8);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("productSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search product or scan barcode…"));
    m_search->setAccessibleName(QStringLiteral("Search product or scan barcode"));
    // What is typed and scanned reads in the body text style.
    m_search->setFont(AppTextStyles::bodyMd().font);
    m_search->addAction(Icons::icon(QStringLiteral("search"), AppColors::color(AppColors::hint), 18),
                        QLineEdit::LeadingPosition);
    m_clearAction = m_search->addAction(Icons::icon(QStringLiteral("close"), AppColors::color(AppColors::hint), 16),
                                        QLineEdit::TrailingPosition);
    m_clearAction->setObjectName(QStringLiteral("clearSearch"));
    m_clearAction->setText(QStringLiteral("Clear search"));
    m_clearAction->setToolTip(QStringLiteral("Clear search"));
    Accessibility::fieldButton(m_search, m_clearAction);
    // Hidden until there is text; onTextEdited and clearSearch keep it in step with the field.
    m_clearAction->setVisible(false);
    m_search->setMinimumHeight(40);
    // The filter on the field handles focus-in, Down and Escape; see eventFilter.
    m_search->installEventFilter(this);
    row->addWidget(m_search, 1);

    m_searchButton = new QToolButton(this);
    m_searchButton->setObjectName(QStringLiteral("searchButton"));
    m_searchButton->setAccessibleName(QStringLiteral("Search"));
    m_searchButton->setToolTip(QStringLiteral("Search"));
    m_searchButton->setIcon(Icons::icon(QStringLiteral("search"), AppColors::color(AppColors::accentInk), 20));
    m_searchButton->setFixedSize(40, 40);
    m_searchButton->setCursor(Qt::PointingHandCursor);
    ThemeRole::set(m_searchButton, QStringLiteral("filled"));
    row->addWidget(m_searchButton);
    col->addLayout(row);

    m_debounce = new QTimer(this);
    m_debounce->setObjectName(QStringLiteral("searchPause"));
    m_debounce->setSingleShot(true);
    m_debounce->setTimerType(Qt::PreciseTimer); // a coarse timer may fire up to 5 % early
    // The search runs 400 ms after the last qualifying edit; each edit restarts the wait.
    m_debounce->setInterval(400);
    connect(m_debounce, &QTimer::timeout, this, &ProductSearchPane::runSearch);

    m_spinner = new ProgressRing(28, AppColors::color(AppColors::focus), this);
    m_spinner->setObjectName(QStringLiteral("productSpinner"));
    col->addWidget(m_spinner, 0, Qt::AlignHCenter);

    m_empty = new PlainLabel(QStringLiteral("Search to find products"), this);
    m_empty->setObjectName(QStringLiteral("productEmpty"));
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(0, 24, 0, 0);
    ThemeRole::set(m_empty, QStringLiteral("body"));
    ThemeRole::setTone(m_empty, Tone::Muted);
    col->addWidget(m_empty);

    m_model = new ProductListModel(state, this);
    m_delegate = new ProductRowDelegate(this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("productList"));
    m_list->setAccessibleName(QStringLiteral("Products"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    // Uniform sizes hold because sizeHint returns the same size for every row.
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Horizontal scrolling is off, together with the 1 px width hint, so a row never outgrows the
    // viewport.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMouseTracking(true);
    // The filter on the list turns scans into searches and handles Up, Escape, plus and minus.
    m_list->installEventFilter(this);
    col->addWidget(m_list, 1);

    m_addNew = new QPushButton(this);
    m_addNew->setObjectName(QStringLiteral("addNewProduct"));
    m_addNew->setIcon(Icons::icon(QStringLiteral("add"), AppColors::color(AppColors::focus), 18));
    m_addNew->setProperty("themeRole", QStringLiteral("outlined"));
    m_addNew->setCursor(Qt::PointingHandCursor);
    m_addNew->setMinimumHeight(38);
    col->addWidget(m_addNew);
    col->addStretch(0);

    connect(m_search, &QLineEdit::textEdited, this, &ProductSearchPane::onTextEdited);
    connect(m_search, &QLineEdit::returnPressed, this, &ProductSearchPane::searchNow);
    connect(m_searchButton, &QToolButton::clicked, this, &ProductSearchPane::searchNow);
    connect(m_clearAction, &QAction::triggered, this, &ProductSearchPane::clearSearch);
    connect(m_addNew, &QPushButton::clicked, this, &ProductSearchPane::addNewRequested);
    // Only the rows on screen whose cart figures changed are redrawn (see cartFiguresChanged).
    connect(m_model, &ProductListModel::cartFiguresChanged, this, [this](int first, int last) {
        // Maps each announced row to its rectangle and repaints only the rows that intersect the
        // visible viewport.
        QWidget *viewport = m_list->viewport();
        const QRect shown = viewport->rect();
        for (int row = first; row <= last; ++row) {
            const QRect r = m_list->visualRect(m_model->index(row));
            if (r.intersects(shown))
                viewport->update(r);
        }
    });
    connect(m_list, &QListView::activated, this, [this](const QModelIndex &index) {
        // Enter on a row (keyboard); mouse taps arrive through the delegate.
        if (index.isValid())
            emit productChosen(m_model->productAt(index.row()));
    });
    connect(m_delegate, &ProductRowDelegate::rowTapped, this, [this](int row) {
        // The row is checked against the current count, because the product list may have changed
        // since the press.
        if (row >= 0 && row < m_model->rowCount())
            emit productChosen(m_model->productAt(row));
    });
    connect(m_delegate, &ProductRowDelegate::plusTapped, this, [this](int row) { stepRow(row, +1); });
    connect(m_delegate, &ProductRowDelegate::minusTapped, this, [this](int row) { stepRow(row, -1); });
    connect(m_delegate, &ProductRowDelegate::minusLongPressed, this, [this](int row) {
        if (row >= 0 && row < m_model->rowCount())
            m_state->removeProduct(m_model->productAt(row).id);
    });
    // Both signals change which of the spinner, message and list should be visible.
    connect(state, &PosScreenState::searchingChanged, this, &ProductSearchPane::refreshListArea);
    connect(state, &PosScreenState::productsChanged, this, &ProductSearchPane::refreshListArea);
    connect(state, &PosScreenState::searchTextReset, this, [this] {
        // QLineEdit::clear does not emit textEdited, so resetting the field here starts no new
        // search.
        m_search->clear();
        m_clearAction->setVisible(false);
        refreshAddNew();
    });
    refreshAddNew();
    // Sets the initial visibility to match whatever the state already holds.
    refreshListArea();
}

// Shows exactly one of three areas. While searching, only the spinner shows. After a failed
// search, the error text shows in the danger tone. With no products, the muted prompt shows.
// Otherwise the list shows.
void ProductSearchPane::refreshListArea()
{
    const bool searching = m_state->searching();
    const bool empty = m_state->products().isEmpty();
    const std::optional<QString> &failure = m_state->searchError();
    // An error counts only once the search has finished, so a stale error never replaces the
    // spinner.
    const bool failed = !searching && failure.has_value();
    m_spinner->setVisible(searching);
    m_empty->setText(failed ? *failure : QStringLiteral("Search to find products"));
    ThemeRole::set(m_empty, QStringLiteral("body"));
    ThemeRole::setTone(m_empty, failed ? Tone::Danger : Tone::Muted);
    m_empty->setVisible(!searching && (empty || failed));
    m_list->setVisible(!searching && !empty && !failed);
    // After a failed search nobody knows whether the product exists: no offer to add it.
    m_addNew->setVisible(!failed);
}

// The label includes the trimmed search term. The button text is elided to the pane width minus 80
// px, with at least 120 px, while the accessible name and tooltip keep the full label.
void ProductSearchPane::refreshAddNew()
{
    const QString t = m_search->text().trimmed();
    const QString label = t.isEmpty() ? QStringLiteral("Add New Product")
                                      : QStringLiteral("Add \"") + t + QStringLiteral("\" as new product");
    m_addNew->setAccessibleName(label);
    m_addNew->setToolTip(plainToolTip(label));
    m_addNew->setText(m_addNew->fontMetrics().elidedText(label, Qt::ElideRight, std::max(120, width() - 80)));
}

// Runs only for user edits, not for programmatic changes. A trimmed term of 2 or more characters
// restarts the 400 ms wait. A single character does nothing further, so the previous rows stay. An
// empty field clears the products and searches at once. For example, "a" starts no search, while
// "ab" searches 400 ms after the last keystroke.
void ProductSearchPane::onTextEdited(const QString &text)
{
    m_debounce->stop();
    m_state->setSearchText(text);
    m_clearAction->setVisible(!text.isEmpty());
    refreshAddNew();
    const QString t = text.trimmed();
    if (t.size() >= 2) {
        m_debounce->start();
    } else if (t.isEmpty()) {
        // The rows are emptied before the empty-term search, so results for the old term do not
        // linger while it runs.
        m_state->setProducts({});
        runSearch();
    }
}

// Stops only the debounce; a search that has already started is left to finish.
void ProductSearchPane::cancelPendingSearch()
{
    m_debounce->stop();
}

void ProductSearchPane::runSearch()
{
    // Enter or the button skips the wait: the pending search would only repeat this one and
    // replace the rows the user (or a scanner) is already choosing from.
    m_debounce->stop();
    // Takes the field's current text, so the search matches what the field shows even after
    // changes that did not emit textEdited.
    m_state->setSearchText(m_search->text());
    searchQuietly(m_state);
}

void ProductSearchPane::searchNow()
{
    runSearch();
    // Enter filters and adds nothing; the code stays to show what was searched, selected so the
    // next scan (or typed term) replaces it instead of being appended to it.
    m_search->selectAll();
}

// Accepts a printable, non-space character without Ctrl, Alt or Meta; Shift is allowed, so capital
// letters count. For example, '7' returns true, Ctrl+C returns false, and '+' returns false.
bool ProductSearchPane::isSearchText(const QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint() || text.at(0).isSpace())
        return false;
    // + and − step the current row's quantity in the list.
    return event->key() != Qt::Key_Plus && event->key() != Qt::Key_Minus;
}

void ProductSearchPane::typeIntoSearch(const QKeyEvent *event)
{
    // On the first redirected key, the field takes focus and selects its text, so the character
    // replaces the old term instead of being appended.
    if (!m_search->hasFocus()) {
        m_search->setFocus(Qt::ShortcutFocusReason);
        m_search->selectAll();
    }
    // A fresh event is built from the original and sent synchronously to the field. It therefore
    // goes through the line edit's own key handling, just like typing there; the count is narrowed
    // to the constructor's ushort parameter.
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                   ushort(event->count()));
    QCoreApplication::sendEvent(m_search, &copy);
}

void ProductSearchPane::enterScan(const QString &code)
{
    m_search->setFocus(Qt::ShortcutFocusReason);
    // Selecting everything makes the scanned code replace the previous term.
    m_search->selectAll();
    // As typed: the search text follows it (textEdited); the Enter that ended it searches at once.
    m_search->insert(code);
    // searchNow also stops the debounce that the insert may have started, so only one search runs
    // for the scan.
    searchNow();
}

void ProductSearchPane::clearSearch()
{
    m_search->clear();
    // The state's text is cleared directly, because clear() does not emit textEdited.
    m_state->setSearchText(QString());
    m_clearAction->setVisible(false);
    refreshAddNew();
    // Runs the empty-term search at once, then returns focus to the field for the next term or
    // scan.
    runSearch();
    m_search->setFocus();
}

// Acts only on products already in the cart, and changes only the product's first line. For
// example, minus on quantity 1 gives 0, and the line is removed; minus on 0.5 gives −0.5, which is
// removed as well.
void ProductSearchPane::stepRow(int row, int delta)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const PosProduct &product = m_model->productAt(row);
    const int at = m_state->firstLineOf(product.id);
    if (at < 0)
        return;
    const CartItem line = m_state->cart().at(at);
    const double q = line.quantity() + delta;
    // The negated test also catches NaN. A plus step never removes a line, even when the result is
    // not positive.
    if (delta <= 0 && !(q > 0)) {
        m_state->removeLine(at);
        return;
    }
    // One more can take the line, or the bill, past what a money field carries: the line stays
    // as it was, and the cart says why as it does for a tap on the row.
    const QString refusal = m_state->replaceLine(at, line.copyWith(q));
    // A non-empty string from replaceLine is the refusal message; an empty string means the line
    // was replaced.
    if (!refusal.isEmpty())
        SnackBar::show(this, refusal, SnackBar::Error);
}

bool ProductSearchPane::eventFilter(QObject *watched, QEvent *event)
{
    // Focusing an empty field while there are no rows runs the empty-term search. The event is not
    // consumed, so the field still takes focus.
    if (watched == m_search && event->type() == QEvent::FocusIn) {
        if (m_search->text().trimmed().isEmpty() && m_state->products().isEmpty())
            runSearch();
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Down works only while the list is visible and has rows; it makes the first row current.
        if (watched == m_search && key->key() == Qt::Key_Down && m_model->rowCount() > 0 && m_list->isVisible()) {
            // Arrow down from the search field walks the results; Enter adds the current one.
            m_list->setFocus();
            m_list->setCurrentIndex(m_model->index(0));
            return true;
        }
        // Escape with any modifier, or on an empty field, is passed on for other handlers.
        if (watched == m_search && key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier
            && !m_search->text().isEmpty()) {
            // Escape first takes back the search; only an empty field lets it leave the screen.
            clearSearch();
            return true;
        }
        if (watched == m_list) {
            // A scan (or typing) while the list has the focus is a new search: the list's
            // type-ahead would swallow the digits and the Enter ending them would add the
            // highlighted row once more.
            if (isSearchText(key)) {
                typeIntoSearch(key);
                return true;
            }
            const QModelIndex current = m_list->currentIndex();
            // Up on the first row hands focus back to the search field.
            if (key->key() == Qt::Key_Up && current.row() == 0) {
                m_search->setFocus();
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                m_search->setFocus();
                m_search->selectAll();
                return true;
            }
            // On sub-unit rows, plus and minus are left to the list's default handling. On a row
            // not yet in the cart, plus chooses the product as a tap would, while minus reaches
            // stepRow and changes nothing.
            if (current.isValid() && (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus)
                && !m_model->data(current, ProductListModel::HasSubUnitRole).toBool()) {
                if (key->key() == Qt::Key_Plus && m_state->firstLineOf(m_model->productAt(current.row()).id) < 0)
                    emit productChosen(m_model->productAt(current.row()));
                else
                    stepRow(current.row(), key->key() == Qt::Key_Plus ? +1 : -1);
                return true;
            }
        }
    }
    // All other events get the base class's handling.
    return QWidget::eventFilter(watched, event);
}
