/*
 * Builds the stock item details screen: an app bar with a refresh action, a ReportStateStack that
 * switches between loading, error and content, and content made of a header card, quick-action
 * buttons and five tabs of report lists. StockItemDetailsScreenState loads the data. Its changed
 * signal drives showState, which on success calls showData to fill the labels, metrics, five list
 * models and cost/rate tiles, then switches each tab between its list and its empty view.
 * TransactionDelegate and CostRateDelegate paint rows as cards, and their rowHeight reuses the
 * chip layout and constants of paintRow so measured and drawn heights agree. Print and share build
 * a PDF from the state's item, transactions and closing date.
 */
#include "features/stock/stock_item_details_screen.h"

#include "core/utils/formatters.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/reports/report_text.h"
#include "shared/reports/report_state_stack.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/empty_view.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/home_style.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/theme_role.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// kPad is the card's inner padding, kSquare is the side of the icon square and the height of each
// card's top row, and kTimelineGutter is the width kept free for the timeline line and dot.
constexpr int kPad = 12;
constexpr int kSquare = 40;
constexpr int kTimelineGutter = 30;

// The enumerators are used as tab indices. Their order must match the addTab calls in
// buildContent, the name and label lists in listTab, and the counts list in showData.
enum Tab { timelineTab, transactionsTab, purchaseCostTab, saleCostTab, ledgerTab };

const QFont &titleFont()
{
    // Static locals build each font once, on first use, and share it between measuring and
    // painting.
    static const QFont f = AppTextStyles::font(TextSize::body, QFont::Bold);
    return f;
}
const QFont &smallFont()
{
    static const QFont f = AppTextStyles::font(TextSize::caption);
    return f;
}
const QFont &chipFont()
{
    static const QFont f = AppTextStyles::font(TextSize::small, QFont::Bold);
    return f;
}

// Chips laid out left to right, wrapping onto further rows; the rectangles are relative to the
// top left corner of the chip area.
struct ChipLayout
{
    QList<QRect> rects;
    int height = 0;
};

// Each chip is its text advance plus 16 px, capped at the area width. A chip wraps to a new row
// only if it is not the first on its row, so an overlong chip gets a row to itself. Rows are h + 6
// apart and chips 6 apart. For example, with width 200 and chips 120 and 100 wide, the second
// would start at x = 126 and 226 > 200, so it wraps and the total height becomes 2h + 6.
ChipLayout layoutChips(const QStringList &texts, int width)
{
    const QFontMetrics fm(chipFont());
    const int h = fm.height() + 8;
    ChipLayout out;
    int x = 0, y = 0;
    for (const QString &t : texts) {
        const int w = qMin(fm.horizontalAdvance(t) + 16, width);
        if (x > 0 && x + w > width) {
            x = 0;
            y += h + 6;
        }
        out.rects << QRect(x, y, w, h);
        x += w + 6;
    }
    // An empty list yields height 0, so no chip row is reserved.
    out.height = texts.isEmpty() ? 0 : y + h;
    return out;
}

// Each chip on the faint wash of its tone, its words in the tone's ink (muted without a tone).
void paintChips(QPainter *p, const QPoint &origin, const QStringList &texts, const QList<Tone> &tones, int width)
{
    // This is the same layoutChips call that rowHeight makes, so the painted chips fill exactly
    // the measured height.
    const ChipLayout chips = layoutChips(texts, width);
    const QFontMetrics fm(chipFont());
    p->setFont(chipFont());
    for (int i = 0; i < texts.size(); ++i) {
        const QRect r = chips.rects[i].translated(origin);
        // value() falls back to Muted when tones is shorter than texts; CostRateDelegate passes no
        // tones, so all of its chips are muted.
        const Tone tone = tones.value(i, Tone::Muted);
        QColor fill = AppColors::of(tone);
        fill.setAlphaF(0.10);
        p->setPen(Qt::NoPen);
        p->setBrush(fill);
        p->drawRoundedRect(r, 8, 8);
        p->setPen(AppColors::textOf(tone));
        // Eliding to 8 px less than the chip width keeps text off the rounded edges; this only
        // matters for chips capped at the area width.
        p->drawText(r, Qt::AlignCenter, fm.elidedText(texts[i], Qt::ElideRight, r.width() - 8));
    }
}

// The icon square, the bold title with the subtitle under it, and an optional text at the right.
void paintCardTop(QPainter *p, const QRect &inner, const QString &icon, const QColor &color, const QString &title,
                  const QString &subtitle, const QString &trailing)
{
    QColor tint = color;
    tint.setAlphaF(0.12);
    p->setPen(Qt::NoPen);
    p->setBrush(tint);
    const QRect square(inner.left(), inner.top(), kSquare, kSquare);
    p->drawRoundedRect(square, 10, 10);
    // The 22 px icon sits 9 px in from each side, centring it in the 40 px square.
    p->drawPixmap(square.left() + 9, square.top() + 9, Icons::pixmap(icon, 22, color));

    const QFontMetrics tm(titleFont()), sm(smallFont());
    // The trailing text is measured in the title font and right-aligned to inner.right(). The
    // title and subtitle then lose its width plus a 10 px gap.
    const int trailingWidth = trailing.isEmpty() ? 0 : tm.horizontalAdvance(trailing);
    if (!trailing.isEmpty()) {
        p->setFont(titleFont());
        p->setPen(AppColors::color(AppColors::ink));
        p->drawText(QRect(inner.right() - trailingWidth + 1, inner.top(), trailingWidth, kSquare),
                    Qt::AlignRight | Qt::AlignVCenter, trailing);
    }
    const int x = square.right() + 11;
    const int w = inner.right() - x - (trailingWidth ? trailingWidth + 10 : 0);
    // The title and subtitle, 2 px apart, are centred together within the square's 40 px height.
    const int top = inner.top() + (kSquare - tm.height() - 2 - sm.height()) / 2;
    p->setFont(titleFont());
    p->setPen(AppColors::color(AppColors::ink));
    p->drawText(QRect(x, top, w, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                tm.elidedText(title, Qt::ElideRight, w));
    p->setFont(smallFont());
    p->setPen(AppColors::color(AppColors::mutedInk));
    p->drawText(QRect(x, top + tm.height() + 2, w, sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                sm.elidedText(subtitle, Qt::ElideRight, w));
}

// A header metric: the label small and grey above the value.
QWidget *miniMetric(const QString &label, QWidget *parent)
{
    auto *box = new QFrame(parent);
    // The label doubles as object and accessible name. The value label is found later by its
    // object name "metricValue".
    box->setObjectName(label);
    box->setAccessibleName(label);
    box->setFixedWidth(150);
    ThemeRole::set(box, QStringLiteral("band"));
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(10, 8, 10, 8);
    col->setSpacing(2);
    auto *l = new PlainLabel(label, box);
    ThemeRole::set(l, QStringLiteral("note"));
    col->addWidget(l);
    auto *v = new PlainLabel(box);
    v->setObjectName(QStringLiteral("metricValue"));
    v->setAccessibleDescription(label);
    ThemeRole::set(v, QStringLiteral("strong"));
    col->addWidget(v);
    return box;
}

void setMetric(QWidget *metric, const QString &value, ThemeRole::Tone tone = ThemeRole::Tone::None)
{
    // Expects a widget built by miniMetric, whose value label carries the object name
    // "metricValue".
    auto *v = metric->findChild<QLabel *>(QStringLiteral("metricValue"));
    v->setText(value);
    ThemeRole::setTone(v, tone);
    // The box's accessible description tracks the current value, while the value label keeps the
    // metric's label as its description.
    metric->setAccessibleDescription(value);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TransactionCard and its delegate

QString TransactionCard::subtitle(const StockTransactionItem &t)
{
    return ReportText::displayDate(t.date) + QStringLiteral("  ") + t.voucherNo;
}

QString TransactionCard::balance(const StockTransactionItem &t)
{
    return QStringLiteral("Bal ") + stock::qty(t.balanceQty);
}

QList<QPair<QString, Tone>> TransactionCard::chips(const StockTransactionItem &t)
{
    // The four chips always appear in this order: in, out, rate and amount.
    return {{QStringLiteral("In: ") + stock::qty(t.inQty), Tone::Success},
            {QStringLiteral("Out: ") + stock::qty(t.outQty), Tone::Danger},
            {QStringLiteral("Rate: ") + AppFormatters::currency(t.rate), Tone::Focus},
            {QStringLiteral("Amount: ") + AppFormatters::currency(t.amount), Tone::Highlight}};
}

QString TransactionCard::accessibleText(const StockTransactionItem &t)
{
    // Joins the type, subtitle and balance, then the party name if one is set, then the four chip
    // texts, all separated by ", ".
    QStringList parts{t.transactionType, subtitle(t), balance(t)};
    if (!t.partyName.isEmpty())
        parts << t.partyName;
    for (const auto &chip : chips(t))
        parts << chip.first;
    return parts.join(QStringLiteral(", "));
}

namespace {
// Splits the pairs into the parallel text and tone lists that paintChips takes.
QStringList chipTexts(const QList<QPair<QString, Tone>> &chips)
{
    QStringList out;
    for (const auto &c : chips)
        out << c.first;
    return out;
}
QList<Tone> chipTones(const QList<QPair<QString, Tone>> &chips)
{
    QList<Tone> out;
    for (const auto &c : chips)
        out << c.second;
    return out;
}
} // namespace

TransactionDelegate::TransactionDelegate(bool timeline, QObject *parent)
    : ReportRowDelegate<StockTransactionItem>(parent),
      m_timeline(timeline)
{
    setRowMargins(QMargins(12, 5, 12, 5));
}

int TransactionDelegate::rowHeight(const StockTransactionItem &t, int width) const
{
    // Mirrors paintRow: the gutter is removed only in timeline mode, then the padding on both
    // sides. The height is the top padding, the square, an optional party line with a 6 px gap, a
    // 10 px gap, the chip block and the bottom padding.
    const int inner = width - (m_timeline ? kTimelineGutter : 0) - 2 * kPad;
    int h = kPad + kSquare;
    if (!t.partyName.isEmpty())
        h += 6 + QFontMetrics(smallFont()).height();
    h += 10 + layoutChips(chipTexts(TransactionCard::chips(t)), inner).height + kPad;
    return h;
}

void TransactionDelegate::paintRow(QPainter *p, const QRect &rect, const StockTransactionItem &t,
                                   const ReportRowState &state) const
{
    const QColor color = stock::txnColor(t.transactionType);
    QRect card = rect;
    if (m_timeline) {
        // The line sits at left + 9, the centre of the 18 px dot. It starts at top + 26, just
        // below the dot (top + 6 to top + 24), and runs 10 px past the row's bottom.
        const int cx = rect.left() + 9;
        p->setPen(QPen(AppColors::color(AppColors::borderStrong), 2));
        p->drawLine(cx, rect.top() + 26, cx, rect.bottom() + 10);
        p->setPen(Qt::NoPen);
        p->setBrush(color);
        p->drawEllipse(QRect(rect.left(), rect.top() + 6, 18, 18));
        // The card moves right by the gutter, matching the width rowHeight subtracts.
        card.setLeft(rect.left() + kTimelineGutter);
    }
    // Hover and selection share the same highlighted card look.
    stock::paintCard(p, card, state.hovered || state.selected);
    const QRect inner = card.adjusted(kPad, kPad, -kPad, -kPad);
    paintCardTop(p, inner, stock::txnIcon(t.transactionType), color, t.transactionType, TransactionCard::subtitle(t),
                 TransactionCard::balance(t));
    // y advances through the same steps as rowHeight, so the chips land where the height accounted
    // for them.
    int y = inner.top() + kSquare;
    if (!t.partyName.isEmpty()) {
        const QFontMetrics sm(smallFont());
        y += 6;
        p->setFont(smallFont());
        p->setPen(AppColors::color(AppColors::ink));
        p->drawText(QRect(inner.left(), y, inner.width(), sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    sm.elidedText(t.partyName, Qt::ElideRight, inner.width()));
        y += sm.height();
    }
    const auto chips = TransactionCard::chips(t);
    paintChips(p, QPoint(inner.left(), y + 10), chipTexts(chips), chipTones(chips), inner.width());
}

// ---------------------------------------------------------------------------------------------
// CostRateDelegate

CostRateDelegate::CostRateDelegate(QString icon, QObject *parent)
    : ReportRowDelegate<CostRateRow>(parent),
      m_icon(std::move(icon))
{
    setRowMargins(QMargins(12, 5, 12, 5));
}

QStringList CostRateDelegate::chips(const CostRateRow &r)
{
    // Always five chips: quantity, rate, discount, net rate and total.
    return {QStringLiteral("Qty: ") + stock::qty(r.qty), QStringLiteral("Rate: ") + AppFormatters::currency(r.rate),
            QStringLiteral("Discount: ") + AppFormatters::currency(r.discount),
            QStringLiteral("Net Rate: ") + AppFormatters::currency(r.netRate),
            QStringLiteral("Total: ") + AppFormatters::currency(r.total)};
}

QString CostRateDelegate::subtitle(const CostRateRow &r)
{
    return ReportText::displayDate(r.date) + QStringLiteral("  ") + r.partyName;
}

QString CostRateDelegate::accessibleText(const CostRateRow &r)
{
    // The bill number and subtitle come first, then the five chip texts, joined by ", ".
    return (QStringList{r.billNo, subtitle(r)} + chips(r)).join(QStringLiteral(", "));
}

int CostRateDelegate::rowHeight(const CostRateRow &r, int width) const
{
    // Unlike transactions, there is no party line and no gutter, only the top row, a 10 px gap and
    // the chips.
    return kPad + kSquare + 10 + layoutChips(chips(r), width - 2 * kPad).height + kPad;
}

void CostRateDelegate::paintRow(QPainter *p, const QRect &rect, const CostRateRow &r, const ReportRowState &state) const
{
    stock::paintCard(p, rect, state.hovered || state.selected);
    const QRect inner = rect.adjusted(kPad, kPad, -kPad, -kPad);
    // An empty trailing text lets the bill number use the full width beside the icon.
    paintCardTop(p, inner, m_icon, AppColors::color(AppColors::focus), r.billNo, subtitle(r), {});
    paintChips(p, QPoint(inner.left(), inner.top() + kSquare + 10), chips(r), {}, inner.width());
}

// ---------------------------------------------------------------------------------------------
// StockItemDetailsScreen

StockItemDetailsScreen::StockItemDetailsScreen(PosApi api, Session session, qint64 itemId, QString closingDate,
                                               Platform platform, QWidget *parent)
    : QWidget(parent),
      m_state(
          new StockItemDetailsScreenState(std::move(api), std::move(session), itemId, std::move(closingDate), this)),
      m_exporter(this, platform.pdfPrint, platform.share),
      m_timeline(new ReportListModel<StockTransactionItem>(&TransactionCard::accessibleText, this)),
      m_movements(new ReportListModel<StockTransactionItem>(&TransactionCard::accessibleText, this)),
      m_costs(new ReportListModel<CostRateRow>(&CostRateDelegate::accessibleText, this)),
      m_rates(new ReportListModel<CostRateRow>(&CostRateDelegate::accessibleText, this)),
      m_ledger(new ReportListModel<StockTransactionItem>(&TransactionCard::accessibleText, this))
{
    // Each list model is given its row's accessibleText function. m_state is parented to the
    // screen.
    setObjectName(QStringLiteral("stockItemDetailsScreen"));
    ThemeRole::set(this, QStringLiteral("canvas"));
    setAttribute(Qt::WA_StyledBackground);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *bar = new AppBar(tr("Item Stock Details"), true, this);
    QToolButton *refresh = bar->addAction(QStringLiteral("refresh"), tr("Refresh"));
    // Refresh, retry and each list's refreshRequested all call the same load().
    connect(refresh, &QToolButton::clicked, this, [this] { load(); });
    col->addWidget(bar);

    m_body = new ReportStateStack(new stock::StockLoader, tr("Retry"), this);
    connect(m_body, &ReportStateStack::retry, this, [this] { load(); });
    // The content, with every widget and list that showData writes to, is built before changed is
    // connected and load runs.
    m_content = buildContent();
    m_body->setContent(m_content);
    col->addWidget(m_body, 1);

    // Connected before the first load() so that the state's first change is shown.
    connect(m_state, &StockItemDetailsScreenState::changed, this, &StockItemDetailsScreen::showState);
    load();
}

QWidget *StockItemDetailsScreen::buildContent()
{
    auto *page = new QWidget;
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(12, 12, 12, 0);
    col->setSpacing(10);
    col->addWidget(buildHeader());
    col->addWidget(buildQuickActions());

    m_tabs = new QTabWidget(page);
    m_tabs->setObjectName(QStringLiteral("stockTabs"));
    m_tabs->setAccessibleName(tr("Stock details"));
    m_tabs->setDocumentMode(true);
    // Tabs scroll rather than stretch when they do not all fit.
    m_tabs->tabBar()->setUsesScrollButtons(true);
    m_tabs->tabBar()->setExpanding(false);
    // Each tab gets its own delegate instance. Only the two cost tabs pass a tile list, which
    // listTab fills.
    m_tabs->addTab(listTab(timelineTab, m_timeline, new TransactionDelegate(true, this), tr("No movement found"),
                           nullptr),
                   tr("Timeline"));
    m_tabs->addTab(listTab(transactionsTab, m_movements, new TransactionDelegate(false, this),
                           tr("No transaction found"), nullptr),
                   tr("Transactions"));
    m_tabs->addTab(listTab(purchaseCostTab, m_costs, new CostRateDelegate(QStringLiteral("shopping_bag"), this),
                           tr("No purchase cost history found"), &m_costTiles),
                   tr("Purchase Cost"));
    m_tabs->addTab(listTab(saleCostTab, m_rates, new CostRateDelegate(QStringLiteral("sell"), this),
                           tr("No sale rate history found"), &m_rateTiles),
                   tr("Sale Cost"));
    m_tabs->addTab(listTab(ledgerTab, m_ledger, new TransactionDelegate(false, this), tr("No stock ledger found"),
                           nullptr),
                   tr("Stock Ledger"));
    col->addWidget(m_tabs, 1);
    return page;
}

QWidget *StockItemDetailsScreen::buildHeader()
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("headerCard"));
    ThemeRole::set(card, QStringLiteral("card"));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(14, 14, 14, 14);
    col->setSpacing(12);
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    QLabel *icon = HomeStyle::iconTile(QStringLiteral("inventory_2"), AppColors::color(AppColors::focus),
                                       Icons::TileSize::Large, 0.12, card);
    top->addWidget(icon, 0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    m_name = new PlainLabel(card);
    m_name->setObjectName(QStringLiteral("itemName"));
    m_name->setAccessibleDescription(QStringLiteral("item name"));
    m_name->setWordWrap(true);
    ThemeRole::set(m_name, QStringLiteral("heading"));
    // The name wraps but is capped at two lines of the bold figure-size font plus 4 px.
    m_name->setMaximumHeight(QFontMetrics(AppTextStyles::font(TextSize::figure, QFont::Bold)).lineSpacing() * 2 + 4);
    names->addWidget(m_name);
    m_subtitle = new PlainLabel(card);
    m_subtitle->setObjectName(QStringLiteral("itemCategory"));
    m_subtitle->setAccessibleDescription(QStringLiteral("category and barcode"));
    ThemeRole::set(m_subtitle, QStringLiteral("note"));
    names->addWidget(m_subtitle);
    top->addLayout(names, 1);
    m_status = new stock::StatusBadge(card);
    top->addWidget(m_status, 0, Qt::AlignTop);
    col->addLayout(top);

    auto *metricsHost = new QWidget(card);
    // FlowLayout wraps the six 150 px metrics. m_metrics keeps their order, which showData indexes
    // from 0 to 5.
    auto *metrics = new FlowLayout(metricsHost, 8, 8);
    metrics->setContentsMargins(0, 0, 0, 0);
    for (const QString &label : {tr("Current Stock"), tr("Purchase Cost"), tr("Sale Rate"), tr("Purchase Value"),
                                 tr("Sale Value"), tr("Margin")}) {
        QWidget *metric = miniMetric(label, metricsHost);
        metrics->addWidget(metric);
        m_metrics << metric;
    }
    col->addWidget(metricsHost);
    return card;
}

QWidget *StockItemDetailsScreen::buildQuickActions()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Each button stretches equally (factor 1), and its label doubles as object and accessible
    // name.
    const auto action = [row, layout](const QString &label, const QString &icon) {
        auto *b = new QPushButton(Icons::icon(icon, AppColors::color(AppColors::accentDeep), 20), label, row);
        b->setObjectName(label);
        b->setAccessibleName(label);
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumHeight(40);
        ThemeRole::set(b, QStringLiteral("action"));
        layout->addWidget(b, 1);
        return b;
    };
    // The two cost actions switch tabs by enum index.
    connect(action(tr("Purchase Cost"), QStringLiteral("shopping_bag")), &QPushButton::clicked, this,
            [this] { m_tabs->setCurrentIndex(purchaseCostTab); });
    connect(action(tr("Sale Cost"), QStringLiteral("sell")), &QPushButton::clicked, this,
            [this] { m_tabs->setCurrentIndex(saleCostTab); });
    // The returned task is not awaited here; the coroutine carries the export on its own.
    connect(action(tr("Print"), QStringLiteral("print")), &QPushButton::clicked, this, [this] { print(); });
    connect(action(tr("Share"), QStringLiteral("share")), &QPushButton::clicked, this, [this] { sharePdf(); });
    return row;
}

QWidget *StockItemDetailsScreen::listTab(int tab, ReportListModelBase *model, ReportRowDelegateBase *delegate,
                                         const QString &empty, QList<stock::SummaryTile *> *rateTiles)
{
    // Page 0 of the stack is the list, with the tiles above it for cost tabs, and page 1 is the
    // empty view; showData picks between them. m_lists, m_tabStacks and m_empties line up with tab
    // indices only because listTab is called in enum order.
    auto *stack = new QStackedWidget;
    auto *listPage = new QWidget;
    auto *col = new QVBoxLayout(listPage);
    col->setContentsMargins(0, 10, 0, 0);
    col->setSpacing(6);
    if (rateTiles) {
        // Four tiles two to a row, then the cards.
        const bool purchase = tab == purchaseCostTab;
        const QStringList labels = purchase
            ? QStringList{tr("Latest Cost"), tr("Avg Cost"), tr("Min Cost"), tr("Max Cost")}
            : QStringList{tr("Latest Sale Rate"), tr("Avg Sale Rate"), tr("Min Sale Rate"), tr("Max Sale Rate")};
        const QList<QRgb> colors{AppColors::highlight, AppColors::focus, AppColors::success, AppColors::danger};
        const QStringList icons{QStringLiteral("schedule"), QStringLiteral("functions"), QStringLiteral("south"),
                                QStringLiteral("north")};
        auto *grid = new QGridLayout;
        grid->setContentsMargins(12, 0, 12, 0);
        grid->setSpacing(10);
        // i / 2 and i % 2 place latest and average on the first row and min and max on the second.
        // This order must match the values list in showData. Each tile starts at currency(0).
        for (int i = 0; i < 4; ++i) {
            auto *tile =
                new stock::SummaryTile({labels[i], AppFormatters::currency(0), icons[i], QColor::fromRgba(colors[i])},
                                       listPage);
            tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            grid->addWidget(tile, i / 2, i % 2);
            *rateTiles << tile;
        }
        col->addLayout(grid);
    }
    auto *list = new ReportListView(listPage);
    // These lists are static, so they are built on the first call and indexed by tab; value()
    // gives an empty string for an unknown tab.
    static const QStringList names{QStringLiteral("timelineList"), QStringLiteral("transactionsList"),
                                   QStringLiteral("purchaseCostList"), QStringLiteral("saleCostList"),
                                   QStringLiteral("stockLedgerList")};
    list->setObjectName(names.value(tab));
    static const QStringList labels{tr("Timeline"), tr("Transactions"), tr("Purchase Cost"), tr("Sale Cost"),
                                    tr("Stock Ledger")};
    list->setAccessibleName(labels.value(tab));
    list->setRowModel(model, delegate);
    connect(list, &ReportListView::refreshRequested, this, [this] { load(); });
    col->addWidget(list, 1);
    EmptyView *emptyView = stock::emptyStock(empty, stack);
    stack->addWidget(listPage);
    stack->addWidget(emptyView);
    m_lists << list;
    m_tabStacks << stack;
    m_empties << emptyView;
    return stack;
}

QWidget *StockItemDetailsScreen::shownBody() const
{
    return m_body->current();
}

EmptyView *StockItemDetailsScreen::shownEmpty(int tab) const
{
    QStackedWidget *stack = m_tabStacks.value(tab);
    // Returns the tab's empty view only while it is the stack's current page, otherwise null. An
    // unknown tab also gives null, because value() returns a null pointer.
    return stack && stack->currentWidget() == m_empties.value(tab) ? m_empties.value(tab) : nullptr;
}

void StockItemDetailsScreen::showState()
{
    // Loading takes precedence over an error, and an error over data.
    if (m_state->isLoading()) {
        m_body->showLoading();
    } else if (m_state->error()) {
        m_body->showError(*m_state->error());
    } else {
        showData();
        m_body->showContent();
    }
}

void StockItemDetailsScreen::showData()
{
    // Without an item, a default StockSummaryItem fills the header with default values.
    const StockSummaryItem item = m_state->item().value_or(StockSummaryItem{});
    m_name->setText(item.itemName);
    m_subtitle->setText(item.category + QStringLiteral("  ") + item.barcode);
    m_status->setStatus(item.stockStatus);
    setMetric(m_metrics[0], stock::qty(item.currentStock));
    setMetric(m_metrics[1], AppFormatters::currency(item.purchaseCost));
    setMetric(m_metrics[2], AppFormatters::currency(item.saleRate));
    setMetric(m_metrics[3], AppFormatters::currency(item.purchaseValue));
    setMetric(m_metrics[4], AppFormatters::currency(item.saleValue));
    // The tone follows the margin as shown: one that rounds to 0.00% is no loss.
    const QString margin = stock::pct(item.profitMargin);
    setMetric(m_metrics[5], margin, margin.startsWith(u'-') ? ThemeRole::Tone::Danger : ThemeRole::Tone::Success);

    const QList<StockTransactionItem> &moves = m_state->transactions();
    // The ledger holds one ledgerEntry per transaction, so it has as many rows as moves.
    QList<StockTransactionItem> ledger;
    ledger.reserve(moves.size());
    for (const StockTransactionItem &m : moves)
        ledger << StockItemDetailsScreenState::ledgerEntry(m);
    // The generic lambda serves both model types. Clearing before appending makes a reload replace
    // rows rather than add to them.
    const auto fill = [](auto *model, const auto &rows) {
        model->clear();
        model->append(rows);
    };
    fill(m_timeline, moves);
    fill(m_movements, moves);
    fill(m_ledger, ledger);

    QList<CostRateRow> costs, rates;
    const auto &cost = m_state->purchaseCost();
    const auto &rate = m_state->saleRate();
    // An absent cost or rate result leaves its list empty.
    if (cost) {
        for (const auto &r : cost->rows)
            costs << CostRateRow::of(r);
    }
    if (rate) {
        for (const auto &r : rate->rows)
            rates << CostRateRow::of(r);
    }
    fill(m_costs, costs);
    fill(m_rates, rates);
    // values.value(i) yields 0 for an empty list, so tiles show currency(0) when there is no
    // history. Values are given as latest, average, min and max, matching the tile order.
    const auto setTiles = [](const QList<stock::SummaryTile *> &tiles, const QList<double> &values) {
        for (int i = 0; i < tiles.size(); ++i) {
            stock::SummaryData d = tiles[i]->data();
            d.value = AppFormatters::currency(values.value(i));
            tiles[i]->setData(d);
        }
    };
    setTiles(m_costTiles, cost ? QList<double>{cost->latest, cost->average, cost->min, cost->max} : QList<double>{});
    setTiles(m_rateTiles, rate ? QList<double>{rate->latest, rate->average, rate->min, rate->max} : QList<double>{});

    // counts is indexed by tab in enum order. A tab shows its list (page 0) when it has rows,
    // otherwise its empty view (page 1).
    const QList<int> counts{int(moves.size()), int(moves.size()), int(costs.size()), int(rates.size()),
                            int(ledger.size())};
    for (int tab = 0; tab < m_tabStacks.size(); ++tab)
        m_tabStacks[tab]->setCurrentIndex(counts[tab] > 0 ? 0 : 1);
}

namespace {
// The stock history of what the screen shows now, built when the export starts.
std::function<QCoro::Task<QByteArray>()> historyBuild(const StockItemDetailsScreenState &s)
{
    // The init-captures copy the item, transactions and closing date when historyBuild is called,
    // so a later reload does not change the data handed to the PDF builder.
    return stock::building([item = s.item(), moves = s.transactions(), to = s.closingDate()] {
        return stockexport::historyPdf(item, moves, to);
    });
}
} // namespace

QCoro::Task<> StockItemDetailsScreen::print()
{
    // The build function is created from the current state before the print export is awaited.
    co_await m_exporter.printPdf(historyBuild(*m_state), tr("Stock History"));
}

QCoro::Task<> StockItemDetailsScreen::sharePdf()
{
    // The shared file's name includes the item id.
    co_await m_exporter.sharePdf(historyBuild(*m_state), QStringLiteral("StockHistory-%1.pdf").arg(m_state->itemId()));
}
