/*
 * Shows the stock summary: a row of totals tiles, a filter card and a list of item cards, all
 * inside a ReportScaffold, plus the sheets that change the filters. The screen holds no data of
 * its own. StockSummaryScreenState loads it, and its stateChanged and summaryChanged signals drive
 * showState (loading, error and the filter line) and showSummary (tiles and rows). Each filter
 * change calls a state setter and then reload(), which passes the search text as it stands.
 * Exports copy the stored items at the moment they are asked for. A tapped row pushes the item
 * details route with the stored reply's closing date.
 */
#include "features/stock/stock_summary_screen.h"

#include "core/utils/formatters.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "nav/router.h"
#include "core/reports/report_text.h"
#include "features/stock/stock_summary_export.h"
#include "shared/reports/books_refresh.h"
#include "shared/reports/date_pickers.h"
#include "shared/reports/export_menu_button.h"
#include "shared/reports/report_band.h"
#include "shared/reports/report_paint.h"
#include "shared/reports/report_sheet.h"
#include "shared/reports/report_scaffold.h"
#include "shared/reports/report_state_stack.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/empty_view.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/focus_return.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/item_focus.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/theme_role.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Tight enough for six cards under the app bar of a 768-pixel screen once the header is gone.
constexpr int kPad = 10;
constexpr int kNameGap = 6;
constexpr int kBadgeGap = 4;
// rowHeight and paintRow both add up these spacings. Changing one in a single place makes cards
// clip their last line or leave a gap.
constexpr int kBadgeHeight = 24;

// Results of the filter sheet: a tile, or a status chip (kStatusChip + its index).
constexpr int kPickDate = 1;
constexpr int kPickGroup = 2;
// Chip results start at 10, so chip i ends the sheet with 10 + i and can never equal the two tile
// codes. Any other result code matches no branch.
constexpr int kStatusChip = 10;

// A tile of the filter sheet: an icon, the label small and grey above the value, a down arrow.
class SheetTile : public QAbstractButton
{
public:
    SheetTile(const QString &icon, const QString &label, const QString &value, QWidget *parent = nullptr)
        : QAbstractButton(parent),
          m_icon(icon),
          m_label(label),
          m_value(value)
    {
        // The label serves as both object name and accessible name, and the value becomes the
        // description, so the tile can be found by its label.
        setObjectName(label);
        setAccessibleName(label);
        setAccessibleDescription(value);
        setText(value);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {280, 58}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(hasFocus() ? AppColors::color(AppColors::focus) : AppColors::color(AppColors::border), 1));
        p.setBrush(underMouse() ? AppColors::color(AppColors::surfaceMuted) : QColor(Qt::white));
        // The half-pixel inset keeps the 1-pixel pen inside the widget, so the rounded border is
        // not clipped at the edges.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.drawPixmap(12, (height() - 22) / 2,
                     Icons::pixmap(m_icon, 22, AppColors::color(AppColors::focus), devicePixelRatioF()));
        p.drawPixmap(width() - 34, (height() - 22) / 2,
                     Icons::pixmap(QStringLiteral("keyboard_arrow_down"), 22, AppColors::color(AppColors::mutedInk),
                                   devicePixelRatioF()));
        // Text starts at 46, past the icon drawn at 12 with width 22. The 40 pixels kept on the
        // right hold the arrow drawn at width() - 34. A 280-pixel tile gives w = 280 - 46 - 40 =
        // 194.
        const int x = 46;
        const int w = width() - x - 40;
        const QFont labelFont = AppTextStyles::font(TextSize::small),
                    valueFont = AppTextStyles::font(TextSize::body, QFont::Bold);
        const QFontMetrics lm(labelFont), vm(valueFont);
        // Centres label, 2-pixel gap and value as one block. With height 58, a label height of 15
        // and a value height of 19, top = (58 - 15 - 2 - 19) / 2 = 11.
        const int top = (height() - lm.height() - 2 - vm.height()) / 2;
        p.setFont(labelFont);
        p.setPen(AppColors::color(AppColors::mutedInk));
        p.drawText(QRect(x, top, w, lm.height()), Qt::AlignLeft | Qt::AlignVCenter, m_label);
        p.setFont(valueFont);
        p.setPen(AppColors::color(AppColors::ink));
        // Only the value is elided with an ellipsis; a long label is simply cut at the rect.
        p.drawText(QRect(x, top + lm.height() + 2, w, vm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   vm.elidedText(m_value, Qt::ElideRight, w));
    }

private:
    QString m_icon;
    QString m_label;
    QString m_value;
};

// The tappable summary row of the filter card: a tune icon, the filters on one line cut with an
// ellipsis, and "Filter" at the right. Its text is the filters; its name is "Filter".
class FilterSummaryRow : public QAbstractButton
{
public:
    explicit FilterSummaryRow(QWidget *parent = nullptr)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("Filter"));
        setAccessibleName(tr("Filter"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // paintEvent draws text(), so the summary must go through setText and be followed by a
    // repaint. The accessible description carries the same words.
    void setSummary(const QString &summary)
    {
        setText(summary);
        setAccessibleDescription(summary);
        update();
    }
    QSize sizeHint() const override { return {300, 40}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(hasFocus() ? AppColors::color(AppColors::focus) : AppColors::color(AppColors::border), 1));
        p.setBrush(underMouse() ? AppColors::color(AppColors::fieldFill) : AppColors::color(AppColors::surfaceMuted));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        p.drawPixmap(10, (height() - 20) / 2,
                     Icons::pixmap(QStringLiteral("tune"), 20, AppColors::color(AppColors::accentDeep),
                                   devicePixelRatioF()));
        const QFont bold = AppTextStyles::font(TextSize::bodyMd, QFont::Bold),
                    plain = AppTextStyles::font(TextSize::bodyMd);
        const QString word = tr("Filter");
        const int wordWidth = QFontMetrics(bold).horizontalAdvance(word);
        p.setFont(bold);
        p.setPen(AppColors::color(AppColors::accentDeep));
        // "Filter" is measured and drawn first, right-aligned 12 pixels from the edge, because its
        // width bounds the summary text.
        p.drawText(QRect(width() - 12 - wordWidth, 0, wordWidth, height()), Qt::AlignVCenter, word);
        const int x = 38;
        // With width 300 and a 40-pixel "Filter", the summary gets 300 - 38 - 40 - 24 = 198 pixels
        // before it is elided.
        const int w = width() - x - wordWidth - 24;
        p.setFont(plain);
        p.setPen(AppColors::color(AppColors::ink));
        p.drawText(QRect(x, 0, w, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(plain).elidedText(text(), Qt::ElideRight, w));
    }
};

// A status chip of the filter sheet.
QPushButton *statusChip(const QString &label, bool selected, QWidget *parent)
{
    auto *chip = new QPushButton(label, parent);
    chip->setObjectName(label);
    chip->setAccessibleName(label);
    // The chip is checkable so the sheet can react to toggled. Tapping the chip that is already
    // selected unchecks it, which still ends the sheet with its index; the same status is then set
    // and reloaded.
    chip->setCheckable(true);
    chip->setChecked(selected);
    chip->setCursor(Qt::PointingHandCursor);
    ThemeRole::set(chip, QStringLiteral("chip"));
    return chip;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// StockItemCard

QString StockItemCard::categoryText(const StockSummaryItem &item)
{
    // An item with an empty category shows "No category" on its card and in its accessible text.
    return item.category.isEmpty() ? QObject::tr("No category") : item.category;
}

QString StockItemCard::stockBadge(const StockSummaryItem &item)
{
    return QStringLiteral("Stock: ") + stock::qty(item.currentStock) + QStringLiteral(" pcs");
}

QString StockItemCard::rateLine(const StockSummaryItem &item)
{
    return QStringLiteral("Cost ") + AppFormatters::currency(item.purchaseCost) + QStringLiteral("  \u2022  Sale ")
        + AppFormatters::currency(item.saleRate);
}

QString StockItemCard::accessibleText(const StockSummaryItem &item)
{
    QStringList parts{item.itemName, categoryText(item), stockBadge(item), rateLine(item)};
    // The status is added only when present, so an item without one ends its accessible text at
    // the rate line.
    if (!item.stockStatus.isEmpty())
        parts << item.stockStatus;
    return parts.join(QStringLiteral(", "));
}

// ---------------------------------------------------------------------------------------------
// StockItemDelegate

StockItemDelegate::StockItemDelegate(QObject *parent)
    : ReportRowDelegate<StockSummaryItem>(parent)
{
    // The fonts are built once and shared by rowHeight and paintRow. Both must measure with the
    // same fonts, or rows are sized for text they do not draw.
    m_name = AppTextStyles::font(TextSize::lead, QFont::Bold);
    m_small = AppTextStyles::font(TextSize::caption);
    m_smallBold = AppTextStyles::font(TextSize::caption, QFont::Bold);
    setRowMargins(QMargins(12, 5, 12, 5));
}

int StockItemDelegate::rowHeight(const StockSummaryItem &item, int width) const
{
    const QFontMetrics nm(m_name);
    // The name wraps within the row width minus the two paddings and 28 pixels for the chevron,
    // and is capped at 2 lines. paintRow wraps it in the same width, because inner is rect minus
    // kPad on each side.
    const int lines = stock::linesNeeded(nm, item.itemName, width - 2 * kPad - 28, 2);
    // For a name on 2 lines with line spacing 24, name height 22 and small height 15, the row is
    // 10 + 24 + 22 + 6 + 24 + 4 + 15 + 10 = 115 pixels.
    return kPad + (lines - 1) * nm.lineSpacing() + nm.height() + kNameGap + kBadgeHeight + kBadgeGap
        + QFontMetrics(m_small).height() + kPad;
}

void StockItemDelegate::paintRow(QPainter *p, const QRect &rect, const StockSummaryItem &item,
                                 const ReportRowState &state) const
{
    // Hovered and selected rows get the same highlighted card.
    stock::paintCard(p, rect, state.hovered || state.selected);
    const QRect inner = rect.adjusted(kPad, kPad, -kPad, -kPad);
    int y = inner.top();

    p->setFont(m_name);
    p->setPen(AppColors::color(AppColors::ink));
    // The 1000-pixel height is just a box with room to spare. paintLines returns the height it
    // used, and that moves y down to the badge row.
    const int nameHeight = stock::paintLines(p, QRect(inner.left(), y, inner.width() - 28, 1000), item.itemName, 2);
    p->drawPixmap(inner.right() - 20, y, 20, 20,
                  ReportPaint::icon(QStringLiteral("chevron_right"), 20, AppColors::color(AppColors::mutedInk)));
    y += nameHeight + kNameGap;

    const QString badge = StockItemCard::stockBadge(item);
    const int badgeWidth = ReportPaint::advance(m_smallBold, badge) + 20;
    // QRect::right() is left + width - 1, so the +1 makes the badge's right edge land exactly on
    // inner.right().
    const QRect badgeRect(inner.right() - badgeWidth + 1, y, badgeWidth, kBadgeHeight);
    QColor tint = AppColors::color(AppColors::focus);
    tint.setAlphaF(0.12);
    p->setPen(Qt::NoPen);
    p->setBrush(tint);
    ReportPaint::fillRounded(p, badgeRect, 12);
    p->setFont(m_smallBold);
    p->setPen(AppColors::color(AppColors::accentDeep));
    ReportPaint::drawText(p, badgeRect, Qt::AlignCenter, badge);
    const QFontMetrics sm(m_small);
    // The category takes what is left to the left of the badge, less a 10-pixel gap, and is elided
    // to fit.
    const int categoryWidth = badgeRect.left() - 10 - inner.left();
    p->setFont(m_small);
    p->setPen(AppColors::color(AppColors::mutedInk));
    ReportPaint::drawText(p, QRect(inner.left(), y, categoryWidth, kBadgeHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          ReportPaint::elided(m_small, StockItemCard::categoryText(item), Qt::ElideRight,
                                              categoryWidth));
    y += kBadgeHeight + kBadgeGap;

    // Whole pixels round the text's width down: with that width exactly, a status with room
    // ("Negative Stock") was cut.
    const int statusWidth =
        qMin(int(std::ceil(ReportPaint::exactAdvance(m_smallBold, item.stockStatus))) + 2, inner.width() / 2);
    p->setFont(m_smallBold);
    p->setPen(stock::statusColor(item.stockStatus));
    ReportPaint::drawText(p, QRect(inner.right() - statusWidth + 1, y, statusWidth, sm.height()),
                          Qt::AlignRight | Qt::AlignVCenter,
                          ReportPaint::elided(m_smallBold, item.stockStatus, Qt::ElideRight, statusWidth));
    // The status is capped at half the inner width and the rate line takes the rest, less 10. With
    // an inner width of 300 and a status text 87.3 pixels wide, statusWidth = 88 + 2 = 90 and
    // rateWidth = 300 - 90 - 10 = 200.
    const int rateWidth = inner.width() - statusWidth - 10;
    p->setFont(m_small);
    p->setPen(AppColors::color(AppColors::mutedInk));
    ReportPaint::drawText(p, QRect(inner.left(), y, rateWidth, sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          ReportPaint::elided(m_small, StockItemCard::rateLine(item), Qt::ElideRight, rateWidth));
}

// ---------------------------------------------------------------------------------------------
// StockSummaryScreen

StockSummaryScreen::StockSummaryScreen(PosApi api, Session session, Platform platform, QWidget *parent)
    : QWidget(parent),
      m_state(new StockSummaryScreenState(std::move(api), std::move(session), QDate::currentDate(), this)),
      m_exporter(this, platform.pdfPrint, platform.share)
{
    setObjectName(QStringLiteral("stockSummaryScreen"));
    ThemeRole::set(this, QStringLiteral("canvas"));
    setAttribute(Qt::WA_StyledBackground);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    m_scaffold = new ReportScaffold(new stock::StockLoader, tr("Retry"), this);
    col->addWidget(m_scaffold, 1);
    auto *bar = new AppBar(tr("Stock Summary"), true, this);
    m_scaffold->setAppBar(bar);
    // csvValue makes the CSV choice come back as "excel" in exportRequested, which is the string
    // runExport checks for.
    m_share = m_scaffold->offerExports({.label = tr("Share"),
                                        .ink = AppColors::color(AppColors::ink),
                                        .fill = AppColors::color(AppColors::fieldFill),
                                        .icon = QStringLiteral("share"),
                                        .print = tr("Print"),
                                        .pdf = tr("PDF"),
                                        .csv = tr("Excel"),
                                        .csvValue = QStringLiteral("excel"),
                                        .share = tr("Share")});
    connect(m_scaffold, &ReportScaffold::exportRequested, this, &StockSummaryScreen::runExport);
    QToolButton *refresh = bar->addAction(QStringLiteral("refresh"), tr("Refresh"));
    // The refresh action, the scaffold's retry and changes to the books all go through reload(),
    // so each uses the current search text.
    connect(refresh, &QToolButton::clicked, this, [this] { reload(); });
    connect(m_scaffold, &ReportScaffold::reloadRequested, this, [this] { reload(); });
    buildSummary();

    connect(m_state, &StockSummaryScreenState::stateChanged, this, &StockSummaryScreen::showState);
    connect(m_state, &StockSummaryScreenState::summaryChanged, this, &StockSummaryScreen::showSummary);
    refreshWhenBooksChanged(this, m_state->report(), [this] { reload(); });
    // Filling the screen before the first reply shows the tiles, built from a default
    // StockSummaryResponse when nothing is stored, and the empty view instead of a blank page.
    showSummary();
    reload();
}

void StockSummaryScreen::buildSummary()
{
    // The tiles and the filters scroll away; the items then have the whole page.
    auto *page = new QWidget(this);
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(0, 12, 0, 10);
    col->setSpacing(10);

    // The tiles scroll sideways in one row.
    auto *tileScroll = new QScrollArea(page);
    tileScroll->setObjectName(QStringLiteral("summaryTiles"));
    tileScroll->setFrameShape(QFrame::NoFrame);
    tileScroll->setWidgetResizable(true);
    tileScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The vertical bar is off and the height is fixed, so the tile row only ever scrolls sideways.
    tileScroll->setFixedHeight(64 + 12);
    auto *tileRow = new QWidget;
    auto *tiles = new QHBoxLayout(tileRow);
    tiles->setContentsMargins(12, 0, 12, 0);
    tiles->setSpacing(8);
    // The tiles start from the empty-response values. m_tiles keeps the same order as
    // summaryTiles, which showSummary relies on when it updates them by index.
    for (const stock::SummaryData &data : summaryTiles(nullptr)) {
        auto *tile = new stock::SummaryTile(data, tileRow);
        m_tiles << tile;
        tiles->addWidget(tile);
    }
    tiles->addStretch(1);
    tileScroll->setWidget(tileRow);
    // One stop of the Tab order, its focus on one tile at a time; the arrow keys go along the row.
    ItemFocus::install(tileScroll, [this] {
        QList<QWidget *> out;
        for (stock::SummaryTile *tile : std::as_const(m_tiles))
            out << tile;
        return out;
    });
    // The row of tiles lies on the page itself: neither it nor the view under it paints a fill.
    tileRow->setAutoFillBackground(false);
    tileScroll->viewport()->setAutoFillBackground(false);
    col->addWidget(tileScroll);

    auto *filterRow = new QHBoxLayout;
    filterRow->setContentsMargins(12, 0, 12, 0);
    filterRow->addWidget(buildFilterCard());
    col->addLayout(filterRow);

    // Each row's accessible text comes from StockItemCard::accessibleText, the same words the card
    // shows.
    m_model = new ReportListModel<StockSummaryItem>(&StockItemCard::accessibleText, this);
    m_list = new ReportListView(this);
    m_list->setObjectName(QStringLiteral("stockItems"));
    m_list->setAccessibleName(tr("Stock items"));
    m_list->setRowModel(m_model, new StockItemDelegate(m_list));
    // Only the row index is used; the text passed with the activation is ignored.
    connect(m_list, &ReportListView::rowActivated, this, [this](int row, const QString &) { openItem(row); });
    m_empty = stock::emptyStock(tr("No stock item found"), this);
    m_scaffold->setHeader(page);
    m_scaffold->setList(m_list);
    m_scaffold->setEmptyView(m_empty);
}

QWidget *StockSummaryScreen::buildFilterCard()
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("filterCard"));
    ThemeRole::set(card, QStringLiteral("card"));
    // The heading, the search and the filter summary on one line on a desktop window.
    auto *col = new ReportBandLayout(card, 1, 10);
    col->setContentsMargins(14, 12, 14, 14);
    auto *heading = new PlainLabel(tr("Filters"), card);
    heading->setObjectName(QStringLiteral("filtersHeading"));
    ThemeRole::set(heading, QStringLiteral("strong"));
    col->addWidget(heading, 0);

    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(8);
    const QString hint = tr("Search item name / barcode / SKU");
    m_search = new QLineEdit(card);
    m_search->setObjectName(hint);
    m_search->setAccessibleName(hint);
    m_search->setPlaceholderText(hint);
    // The summary opens ready for an item to be looked up, not on its tiles.
    FocusReturn::markFirstField(m_search);
    m_search->setClearButtonEnabled(true);
    m_search->addAction(Icons::icon(QStringLiteral("search"), AppColors::color(AppColors::mutedInk), 20),
                        QLineEdit::LeadingPosition);
    m_search->setMinimumHeight(40);
    // Enter in the field and the go button both reload with the text as it stands; typing alone
    // starts no request.
    connect(m_search, &QLineEdit::returnPressed, this, [this] { reload(); });
    searchRow->addWidget(m_search, 1);
    auto *go = new QToolButton(card);
    go->setObjectName(tr("Search"));
    go->setAccessibleName(tr("Search"));
    go->setToolTip(tr("Search"));
    go->setIcon(Icons::icon(QStringLiteral("arrow_forward"), Qt::white, 20));
    go->setFixedSize(40, 40);
    go->setCursor(Qt::PointingHandCursor);
    // A go button beside the field: filled with the accent, its arrow white.
    ThemeRole::set(go, QStringLiteral("filled"));
    ThemeRole::setRadius(go, ThemeRole::Radius::Medium);
    connect(go, &QToolButton::clicked, this, [this] { reload(); });
    searchRow->addWidget(go);
    col->addLayout(searchRow, 3);

    auto *row = new FilterSummaryRow(card);
    // The line is filled once here; showState refreshes it on every state change after that.
    row->setSummary(m_state->filterSummary());
    connect(row, &QAbstractButton::clicked, this, [this] { openFilterSheet(); });
    m_filterRow = row;
    col->addWidget(row, 2);
    return card;
}

QList<stock::SummaryData> StockSummaryScreen::summaryTiles(const StockSummaryResponse *s)
{
    // When s is null, every tile reads from this default response. Only copies of its values leave
    // the function, so the local can go out of scope safely.
    const StockSummaryResponse none;
    const StockSummaryResponse &r = s ? *s : none;
    using stock::SummaryData;
    // The seven tiles come in a fixed order that matches the tile widgets by index. Adding or
    // moving one here changes which tile shows which value.
    return {
        // The closing value is the stock at sale rates, the same figure as "Sale Value".
        SummaryData{tr("Closing Value"), AppFormatters::currency(r.totalSaleValue),
                    QStringLiteral("account_balance_wallet"), AppColors::color(AppColors::accentDeep)},
        SummaryData{tr("Total Items"), QString::number(r.totalItems), QStringLiteral("inventory_2"),
                    AppColors::color(AppColors::focus)},
        SummaryData{tr("Total Stock Qty"), stock::qty(r.totalStockQty), QStringLiteral("format_list_numbered"),
                    AppColors::color(AppColors::accentDeep)},
        SummaryData{tr("Purchase Value"), AppFormatters::currency(r.totalPurchaseValue), QStringLiteral("shopping_bag"),
                    AppColors::color(AppColors::highlight)},
        SummaryData{tr("Sale Value"), AppFormatters::currency(r.totalSaleValue), QStringLiteral("payments"),
                    AppColors::color(AppColors::success)},
        SummaryData{tr("Low Stock"), QString::number(r.lowStockItems), QStringLiteral("warning"),
                    AppColors::color(AppColors::highlight)},
        SummaryData{tr("Out of Stock"), QString::number(r.outOfStockItems), QStringLiteral("error_outline"),
                    AppColors::color(AppColors::danger)},
    };
}

ReportScrollPage *StockSummaryScreen::page() const
{
    return m_scaffold->page();
}

QWidget *StockSummaryScreen::shownBody() const
{
    return m_scaffold->stateStack()->current();
}

void StockSummaryScreen::showState()
{
    // m_filterRow holds the FilterSummaryRow made in buildFilterCard, so the cast matches its real
    // type.
    static_cast<FilterSummaryRow *>(m_filterRow)->setSummary(m_state->filterSummary());
    // The report's loading flag and error decide whether the scaffold shows the loader, the error
    // with its retry, or the list.
    m_scaffold->showState(m_state->isLoading(), m_state->report()->error());
}

void StockSummaryScreen::showSummary()
{
    const auto &stored = m_state->stored();
    const QList<stock::SummaryData> data = summaryTiles(stored ? &stored->summary : nullptr);
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tiles[i]->setData(data.value(i));
    // The rows are replaced wholesale with the stored items in reply order. Scrolling to the top
    // keeps a new reply from opening at the old list's position.
    m_model->clear();
    if (stored)
        m_model->append(stored->summary.items);
    m_list->scrollToTop();
    // The empty view shows both when nothing is stored and when a stored reply has no items.
    m_scaffold->setEmpty(m_model->rowCount() == 0);
}

QCoro::Task<> StockSummaryScreen::reload()
{
    // Only the search text is passed in; the date, category and status filters are already held by
    // the state.
    return m_state->load(m_search->text());
}

QCoro::Task<> StockSummaryScreen::openFilterSheet()
{
    // The sheet is modal, and the screen may be destroyed while it is open. This pointer is
    // checked before any member is used afterwards.
    QPointer<StockSummaryScreen> self(this);
    auto *sheet = new ReportSheet(tr("Filters"));
    sheet->setMaxHeightFactor(0.72);
    auto *content = new QWidget(sheet);
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(16, 14, 16, 18);
    col->setSpacing(12);
    const auto &category = m_state->category();
    auto *dateTile = new SheetTile(QStringLiteral("calendar_today"), tr("Closing Date"),
                                   ReportText::displayDate(m_state->closingDate()), content);
    auto *groupTile = new SheetTile(QStringLiteral("category"), tr("Category"),
                                    category ? category->name : tr("All categories"), content);
    // Each tile closes the sheet with its code, so the date or category picker opens only after
    // the filter sheet has gone.
    connect(dateTile, &QAbstractButton::clicked, sheet, [sheet] { sheet->finish(kPickDate); });
    connect(groupTile, &QAbstractButton::clicked, sheet, [sheet] { sheet->finish(kPickGroup); });
    col->addWidget(dateTile);
    col->addWidget(groupTile);
    auto *caption = new PlainLabel(tr("Stock Status"), content);
    ThemeRole::set(caption, QStringLiteral("strong"));
    col->addWidget(caption);
    auto *chipsHost = new QWidget(content);
    auto *chips = new FlowLayout(chipsHost, 8, 8);
    chips->setContentsMargins(0, 0, 0, 0);
    const QStringList &values = StockSummaryScreenState::statusValues();
    for (int i = 0; i < values.size(); ++i) {
        QPushButton *chip =
            statusChip(StockSummaryScreenState::statusLabel(values[i]), values[i] == m_state->status(), chipsHost);
        connect(chip, &QPushButton::toggled, sheet, [sheet, i] { sheet->finish(kStatusChip + i); });
        chips->addWidget(chip);
    }
    col->addWidget(chipsHost);
    sheet->bodyLayout()->addWidget(content);

    // A result matching none of the branches below, such as a sheet closed without a choice,
    // changes nothing and loads nothing.
    const int result = co_await sheet->exec(this);
    if (!self)
        co_return;
    if (result == kPickDate) {
        co_await pickDate();
    } else if (result == kPickGroup) {
        co_await pickGroup();
    } else if (result >= kStatusChip && result < kStatusChip + values.size()) {
        m_state->setStatus(values[result - kStatusChip]);
        co_await reload();
    }
}

QCoro::Task<> StockSummaryScreen::pickDate()
{
    QPointer<StockSummaryScreen> self(this);
    // Dates run from 1 Jan 2020 to a year after today, starting at the current closing date. A
    // cancelled picker gives nullopt and nothing changes.
    const std::optional<QDate> picked =
        co_await DatePickerDialog::pick(this, QDate(2020, 1, 1), QDate::currentDate().addDays(365),
                                        m_state->closingDate(), PickerColors::books());
    // Either a closed screen or a cancelled picker stops here, before the state is touched.
    if (!self || !picked)
        co_return;
    m_state->setClosingDate(*picked);
    co_await reload();
}

QCoro::Task<> StockSummaryScreen::pickGroup()
{
    QPointer<StockSummaryScreen> self(this);
    // The sheet offers the categories of the reply shown when it opened.
    const QList<LookupItem> groups = m_state->stored() ? m_state->stored()->summary.groups : QList<LookupItem>{};
    const std::optional<LookupItem> current = m_state->category();

    auto *sheet = new ReportSheet(tr("Select Category"));
    sheet->setMaxHeightFactor(0.92);
    auto *content = new QWidget(sheet);
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(16, 12, 16, 12);
    col->setSpacing(8);
    auto *top = new QHBoxLayout;
    auto *query = new QLineEdit(content);
    query->setObjectName(QStringLiteral("Search categories"));
    query->setAccessibleName(tr("Search categories"));
    query->setPlaceholderText(tr("Search..."));
    query->addAction(Icons::icon(QStringLiteral("search"), AppColors::color(AppColors::mutedInk), 20),
                     QLineEdit::LeadingPosition);
    query->setMinimumHeight(40);
    top->addWidget(query, 1);
    auto *all = new QPushButton(Icons::icon(QStringLiteral("clear_all"), AppColors::color(AppColors::focus), 20),
                                tr("All categories"), content);
    all->setObjectName(QStringLiteral("All categories"));
    all->setAccessibleName(tr("All categories"));
    ThemeRole::set(all, QStringLiteral("text"));
    all->setCursor(Qt::PointingHandCursor);
    // -1 stands for "All categories" and falls outside every group index.
    connect(all, &QPushButton::clicked, sheet, [sheet] { sheet->finish(-1); });
    top->addWidget(all);
    col->addLayout(top);

    auto *listHost = new QWidget;
    auto *rows = new QVBoxLayout(listHost);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    QList<OptionRow *> options;
    for (int i = 0; i < groups.size(); ++i) {
        auto *option = new OptionRow(groups[i].name, QStringLiteral("category"), RadioMark::Check, listHost);
        // The current category is matched by id, not by name, so two groups that share a name are
        // told apart.
        option->setSelected(current && current->id == groups[i].id);
        connect(option, &QAbstractButton::clicked, sheet, [sheet, i] { sheet->finish(i); });
        rows->addWidget(option);
        options << option;
    }
    rows->addStretch(1);
    auto *scroll = new FitScrollArea(content);
    scroll->setWidget(listHost);
    col->addWidget(scroll, 1);
    // The lambda holds its own copies of both lists. Their indices line up because they were
    // filled in one loop. Matching is a case-insensitive substring check, so an empty query shows
    // every row.
    connect(query, &QLineEdit::textChanged, listHost, [options, groups](const QString &text) {
        const QString q = text.toLower();
        for (int i = 0; i < options.size(); ++i)
            options[i]->setVisible(groups[i].name.toLower().contains(q));
    });
    sheet->bodyLayout()->addWidget(content);

    const int result = co_await sheet->exec(this);
    if (!self)
        co_return;
    // Closed without a choice (or with "All categories"): all categories.
    m_state->setCategory(result >= 0 && result < groups.size() ? std::optional<LookupItem>(groups[result])
                                                               : std::nullopt);
    co_await reload();
}

void StockSummaryScreen::runExport(const QString &value)
{
    // "print" and "excel" are the values that offerExports sends back; every other value, "pdf"
    // and "share" alike, goes the PDF way.
    if (value == u"print")
        print();
    else if (value == u"excel")
        exportExcel();
    else
        exportPdf(); // "pdf" and "share"
}

QCoro::Task<> StockSummaryScreen::exportExcel()
{
    // The stored reply is copied now: a reply that arrives during the share changes no file.
    const QList<StockSummaryItem> items = m_state->exportItems();
    const QString name = stockexport::fileName(m_state->exportDate(), QStringLiteral("csv"));
    // The file name comes from the export date of the stored reply, not from a closing date chosen
    // since, so the name matches the rows.
    co_await m_exporter.shareCsv(stock::building([items] { return stockexport::csv(items).toUtf8(); }), name);
}

QCoro::Task<> StockSummaryScreen::exportPdf()
{
    const QList<StockSummaryItem> items = m_state->exportItems();
    // The date is copied together with the items, so the PDF's heading and its file name describe
    // the same reply.
    const QDate date = m_state->exportDate();
    co_await m_exporter.sharePdf(stock::building([items, date] { return stockexport::pdf(items, date); }),
                                 stockexport::fileName(date, QStringLiteral("pdf")));
}

QCoro::Task<> StockSummaryScreen::print()
{
    const QList<StockSummaryItem> items = m_state->exportItems();
    const QDate date = m_state->exportDate();
    // Printing builds the same PDF as sharing, under the job title "Stock Summary".
    co_await m_exporter.printPdf(stock::building([items, date] { return stockexport::pdf(items, date); }),
                                 tr("Stock Summary"));
}

void StockSummaryScreen::openItem(int row)
{
    const auto &stored = m_state->stored();
    // Does nothing when no reply is stored or the row is outside the model, for example an index
    // from a list that has just been cleared.
    if (!stored || row < 0 || row >= m_model->rowCount())
        return;
    // For item 42, the route is "/stock-summary/item/42?to=" followed by the stored reply's
    // closing date in ISO form. That is the date the shown rows belong to, not a date picked
    // since.
    const QString location = QStringLiteral("/stock-summary/item/%1?to=%2")
                                 .arg(m_model->at(row).itemId)
                                 .arg(ReportText::isoDate(stored->closingDate));
    // Without a router above this widget, the tap does nothing.
    if (Router *router = Router::of(this))
        router->push(location);
}
