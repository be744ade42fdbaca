/*
 * Builds the home dashboard's blocks from one DashboardData snapshot, the session and the
 * callbacks: summary cards, shortcut tiles, branch pulse, branch comparison, smart insight, recent
 * sales and purchases, and alerts. TileGrid is the shared layout. It is a fixed-column grid that
 * places its tiles by hand, makes each row as tall as its tallest tile at the column width, and
 * reports height-for-width so its parent can size it. Each builder returns a new widget under the
 * given parent, and taps are wired with call(...) to the matching callback. RolePermissions from
 * the session decides which purchase tiles and cards appear and whether Today Purchase responds to
 * taps.
 */
#include "features/home/dashboard_blocks.h"

#include "core/theme/app_theme.h"
#include "core/utils/formatters.h"
#include "features/home/home_cards.h"
#include "shared/widgets/accessibility.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/theme_role.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using homeaction::call;
using namespace HomeStyle;

namespace {

QString amount(double value)
{
    return AppFormatters::currency(value);
}

QString count(qint64 value)
{
    return QString::number(value);
}

// A white card with a bold title over a grey subtitle and an optional text button at the right.
QFrame *whiteCard(QWidget *parent, const QString &role)
{
    auto *card = new QFrame(parent);
    // The card carries its role as the homeRole property and takes the tile theme role; heading
    // and rows are added by the caller.
    card->setProperty("homeRole", role);
    ThemeRole::set(card, QStringLiteral("tile"));
    return card;
}

// Title and subtitle take the stretch; the trailing widget, when one is passed, sits at the right,
// aligned to the top. A null trailing widget leaves the texts alone.
QWidget *cardHeading(QWidget *parent, const QString &title, const QString &subtitle, QWidget *trailing)
{
    auto *w = new QWidget(parent);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *t = ThemeRole::label(title, QStringLiteral("heading"), w);
    t->setObjectName(QStringLiteral("cardTitle"));
    texts->addWidget(t);
    auto *s = ThemeRole::label(subtitle, QStringLiteral("note"), w);
    s->setObjectName(QStringLiteral("cardSubtitle"));
    s->setWordWrap(true);
    texts->addWidget(s);
    row->addLayout(texts, 1);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignTop);
    return w;
}

QToolButton *textButton(QWidget *parent, const QString &text, const QString &icon, const std::function<void()> &onTap)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(text);
    b->setAccessibleName(text);
    b->setText(Accessibility::literal(text));
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    // With an empty icon name the button shows text only.
    if (!icon.isEmpty()) {
        b->setIcon(Icons::icon(icon, QColor::fromRgba(AppColors::primaryStrong), 16));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setLayoutDirection(Qt::RightToLeft); // the icon after the text
    }
    ThemeRole::set(b, QStringLiteral("text"));
    // The action is copied into the lambda, and an empty function makes the click do nothing.
    QObject::connect(b, &QToolButton::clicked, b, [onTap] {
        if (onTap)
            onTap();
    });
    return b;
}

} // namespace

// Tiles are added in list order and fill the grid row by row.
TileGrid::TileGrid(const QList<QWidget *> &tiles, int columns, int gap, QWidget *parent)
    : TileGrid(columns, gap, parent)
{
    for (QWidget *tile : tiles)
        addTile(tile);
}

TileGrid::TileGrid(int columns, int gap, QWidget *parent)
    : QWidget(parent),
      m_columns(qMax(1, columns)),
      m_gap(gap)
{
    setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred, QSizePolicy::DefaultType));
    QSizePolicy policy = sizePolicy();
    // Height-for-width is switched on so a parent layout asks heightForWidth rather than relying
    // on sizeHint alone.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TileGrid::addTile(QWidget *tile)
{
    // Tiles are reparented only when needed, so tiles created with the grid as parent are left as
    // they are.
    if (tile->parentWidget() != this)
        tile->setParent(this);
    m_tiles << tile;
}

int TileGrid::columnWidth(int width) const
{
    // Gaps sit only between columns, and integer division drops the remainder. With width 600, 3
    // columns and gap 10, each column is (600 − 20) / 3 = 193 px; widths narrower than the gaps
    // give 0.
    return qMax(0, (width - (m_columns - 1) * m_gap) / m_columns);
}

QList<int> TileGrid::rowHeights(int width) const
{
    const int cw = columnWidth(width);
    QList<int> heights(rows(), 0);
    for (int i = 0; i < m_tiles.size(); ++i) {
        QWidget *tile = m_tiles.at(i);
        // A tile's height comes from its heightForWidth at the column width when it has one,
        // otherwise from its sizeHint, but never below its minimum hint. The row takes the
        // tallest: tiles of 80 and 120 in one row make that row 120.
        const int h = tile->hasHeightForWidth() ? tile->heightForWidth(cw) : -1;
        const int height = h >= 0 ? h : tile->sizeHint().height();
        heights[i / m_columns] = qMax(heights[i / m_columns], qMax(height, tile->minimumSizeHint().height()));
    }
    return heights;
}

int TileGrid::heightForWidth(int width) const
{
    const QList<int> heights = rowHeights(width);
    int total = 0;
    for (int h : heights)
        total += h;
    // Row heights are summed with one gap between each pair of rows. Rows of 120 and 90 with gap
    // 12 give 222.
    return total + qMax(0, int(heights.size()) - 1) * m_gap;
}

QSize TileGrid::sizeHint() const
{
    // Without a width to go on, the hint assumes 600 px.
    const int width = 600;
    return QSize(width, heightForWidth(width));
}

QSize TileGrid::minimumSizeHint() const
{
    // The minimum width allows 40 px per column plus the gaps. Six columns with gap 8 need 6·40 +
    // 5·8 = 280.
    return QSize(m_columns * 40 + (m_columns - 1) * m_gap, 0);
}

void TileGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void TileGrid::place()
{
    // Tile i goes to row i / columns and column i % columns, at x = column · (width + gap). Every
    // tile takes its row's full height. With column width 193 and gap 10, column 2 starts at x =
    // 406.
    const int cw = columnWidth(width());
    const QList<int> heights = rowHeights(width());
    int y = 0;
    for (int r = 0; r < heights.size(); ++r) {
        for (int c = 0; c < m_columns; ++c) {
            const int i = r * m_columns + c;
            if (i < m_tiles.size())
                m_tiles.at(i)->setGeometry(c * (cw + m_gap), y, cw, heights.at(r));
        }
        y += heights.at(r) + m_gap;
    }
}

bool TileGrid::event(QEvent *event)
{
    // A tile whose content changed asks for a new layout: pass the request on.
    if (event->type() == QEvent::LayoutRequest) {
        // updateGeometry tells the parent's layout the height for a width may have changed, and
        // place re-lays the tiles at the current width at once.
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

DashboardBlocks::DashboardBlocks(const DashboardData &data, const Session &session, const HomeCallbacks &callbacks)
    : m_data(data),
      m_session(session),
      m_permissions(RolePermissions::fromSession(session)),
      m_callbacks(callbacks)
{}

SmartInsight DashboardBlocks::smartInsight(const DashboardData &d, const HomeCallbacks &cb)
{
    // The first matching case wins, in this order: low stock, customer dues, today's collection,
    // then a neutral fallback. The low stock case speaks only of the first entry in the list.
    if (!d.lowStock.isEmpty()) {
        const DashboardLowStock &first = d.lowStock.first();
        return {first.productName + QStringLiteral(" stock is at ") + AppFormatters::fixed2(first.stock)
                    + QStringLiteral("."),
                QStringLiteral("Open stock summary and plan replenishment."), QStringLiteral("Open Stock"),
                call(cb.onStockSummary)};
    }
    // Both a positive due total and a positive customer count are needed; either alone falls
    // through to the collection check.
    if (d.customerDueTotal > 0 && d.customerDueCount > 0) {
        return {count(d.customerDueCount) + QStringLiteral(" customers currently hold ") + amount(d.customerDueTotal)
                    + QStringLiteral(" due."),
                QStringLiteral("Review due list and follow up on pending invoices."), QStringLiteral("Open Due"),
                call(cb.onDues, "Customer")};
    }
    if (d.todayCollection > 0) {
        return {QStringLiteral("Today collection reached ") + amount(d.todayCollection) + QStringLiteral(" across ")
                    + count(d.todayCollectionCount) + QStringLiteral(" receipts."),
                QStringLiteral("Open finance report for voucher-wise collection details."),
                QStringLiteral("Open Finance"), call(cb.onFinance, "report")};
    }
    return {QStringLiteral("Dashboard is synced and ready for today's operations."),
            QStringLiteral("Start with a new sale or review today's reports."), QStringLiteral("Open Finance"),
            call(cb.onFinance, "report")};
}

QList<DashboardBranchSnapshot> DashboardBlocks::comparedBranches(const QList<DashboardBranchSnapshot> &snapshots,
                                                                 qint64 currentBranchId, bool desktop)
{
    QList<DashboardBranchSnapshot> out;
    // The current branch is left out, since the comparison is with the others.
    for (const DashboardBranchSnapshot &s : snapshots) {
        if (s.branchId != currentBranchId)
            out.append(s);
    }
    // A stable sort by month sale, highest first, so branches with equal sales keep the order they
    // arrived in.
    std::stable_sort(out.begin(), out.end(), [](const DashboardBranchSnapshot &a, const DashboardBranchSnapshot &b) {
        return a.monthSale > b.monthSale;
    });
    // Desktop keeps the top 6, other layouts the top 4. Eight other branches on mobile show the 4
    // with the highest month sale.
    const qsizetype keep = desktop ? 6 : 4;
    if (out.size() > keep)
        out.resize(keep);
    return out;
}

QString DashboardBlocks::voucherTitle(const DashboardSale &sale)
{
    // A voucher without a bill number is named by its id; id 57 reads "Voucher #57".
    return sale.billNo.isEmpty() ? QStringLiteral("Voucher #") + QString::number(sale.saleId) : sale.billNo;
}

QString DashboardBlocks::voucherParty(const DashboardSale &sale)
{
    return sale.customer.isEmpty() ? QStringLiteral("Walk-in customer") : sale.customer;
}

QString DashboardBlocks::voucherDate(const DashboardSale &sale)
{
    // A sale without a date shows "-".
    return sale.date ? AppFormatters::date(*sale.date) : QStringLiteral("-");
}

// ---- summary grid ----

QWidget *DashboardBlocks::summaryGrid(int columns, QWidget *parent) const
{
    const auto &d = m_data;
    const auto &cb = m_callbacks;
    // Exactly 4 columns counts as compact: the gap drops from 12 to 8, and every card is built in
    // its compact form.
    const bool compact = columns == 4;
    struct Card
    {
        const char *title;
        QString value;
        const char *icon;
        Tone tone; // the icon's
        std::function<void()> onTap;
    };
    const Card cards[] = {
        {"Today Sale", amount(d.todayTotal), "trending_up", Tone::Accent, call(cb.onSaleReport)},
        {"Today Purchase", amount(d.todayPurchase), "shopping_bag", Tone::Success,
         m_permissions.accounting ? call(cb.onPurchaseReport) : std::function<void()>()},
        {"Cash / Bank", amount(d.cashBankTotal), "account_balance", Tone::Success, call(cb.onCashBank)},
        {"Customer Due", amount(d.customerDueTotal), "people", Tone::Danger, call(cb.onDues, "Customer")},
        {"Low Stock Items", count(d.lowStockCount), "warning_amber", Tone::Warning, call(cb.onStockSummary)},
        {"Pending Bills", count(d.pendingBillsCount), "receipt", Tone::Violet, call(cb.onSaleReport)},
        {"Today Collection", amount(d.todayCollection), "payments", Tone::Focus, call(cb.onFinance, "report")},
        {"Total Customers", count(d.totalCustomers), "groups", Tone::Violet, call(cb.onLedgers, "Customer")},
    };
    auto *grid = new TileGrid(columns, compact ? 8 : 12, parent);
    // The eight cards fill the grid in the order declared; at 4 columns they make two rows.
    for (const Card &c : cards) {
        grid->addTile(new SummaryCard(QString::fromLatin1(c.icon), QString::fromLatin1(c.title), c.value, c.tone,
                                      c.onTap, compact, grid));
    }
    grid->setObjectName(QStringLiteral("summaryGrid"));
    return grid;
}

// ---- workspace shortcuts ----

QWidget *DashboardBlocks::quickActions(const QList<HomeMenuItem> &items, bool desktop, bool wide, QWidget *parent)
{
    // Desktop takes priority over wide. Desktop gets 6 columns, ratio 1.1 and gap 8; wide gets 5,
    // 1.05 and 10; anything else gets 3, 1.0 and 10.
    const int columns = desktop ? 6 : wide ? 5 : 3;
    const double ratio = desktop ? 1.1 : wide ? 1.05 : 1.0;
    const int gap = desktop ? 8 : 10;
    auto *grid = new TileGrid(columns, gap, parent);
    for (const HomeMenuItem &item : items) {
        auto *card = new QuickActionCard(item, wide, grid);
        card->setAspectRatio(ratio);
        grid->addTile(card);
    }
    grid->setObjectName(QStringLiteral("shortcutGrid"));
    return grid;
}

// ---- branch pulse ----

QWidget *DashboardBlocks::branchPulse(bool desktop, bool wide, QWidget *parent) const
{
    const auto &d = m_data;
    const auto &cb = m_callbacks;
    auto *card = whiteCard(parent, QStringLiteral("branchPulse"));
    card->setObjectName(QStringLiteral("branchPulse"));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(16, 14, 16, 16);
    col->setSpacing(12);
    col->addWidget(cardHeading(card, m_session.branchName + QStringLiteral(" Branch Pulse"),
                               QStringLiteral("Month-to-date operational snapshot"),
                               textButton(card, QStringLiteral("Open Reports"), QStringLiteral("open_in_new"),
                                          call(cb.onSaleReport))));

    struct Tile
    {
        QString title;
        QString value;
        QString subtitle;
        const char *icon;
        Tone ink; // the icon's
        Tone tone; // the card's wash and its title's hue
        std::function<void()> onTap;
    };
    QList<Tile> tiles{
        {QStringLiteral("Today Sale"), amount(d.todayTotal), count(d.todayCount) + QStringLiteral(" vouchers"),
         "trending_up", Tone::Accent, Tone::Accent, call(cb.onSaleReport)},
        {QStringLiteral("MTD Sale"), amount(d.monthSaleTotal), count(d.monthSaleCount) + QStringLiteral(" vouchers"),
         "calendar_month", Tone::Success, Tone::Success, call(cb.onSaleReport)},
    };
    // The third tile is MTD Purchase with the purchase flow permission and the customer count
    // without it. Either way there are five tiles, so desktop shows one row of 5, wide shows 3 +
    // 2, and narrow shows 2 + 2 + 1.
    if (m_permissions.purchaseFlow) {
        tiles.append({QStringLiteral("MTD Purchase"), amount(d.monthPurchaseTotal),
                      count(d.monthPurchaseCount) + QStringLiteral(" vouchers"), "shopping_bag", Tone::Warning,
                      Tone::Warning, call(cb.onPurchaseReport)});
    } else {
        tiles.append({QStringLiteral("Customers"), count(d.totalCustomers), QStringLiteral("Active master count"),
                      "groups", Tone::Violet, Tone::Violet, call(cb.onLedgers, "Customer")});
    }
    // This tile's icon is drawn in the Focus tone, while the card wash and title use Accent.
    tiles.append({QStringLiteral("MTD Collection"), amount(d.monthCollection),
                  count(d.monthCollectionCount) + QStringLiteral(" receipts"), "payments", Tone::Focus, Tone::Accent,
                  call(cb.onFinance, "report")});
    tiles.append({QStringLiteral("Open Due"), amount(d.customerDueTotal),
                  count(d.customerDueCount) + QStringLiteral(" customers"), "account_balance_wallet", Tone::Danger,
                  Tone::Danger, call(cb.onDues, "Customer")});

    auto *grid = new TileGrid(desktop ? 5 : wide ? 3 : 2, 10, card);
    for (const Tile &t : tiles) {
        auto *tile = new TapFrame(grid);
        tile->setObjectName(t.title);
        tile->setAccessibleName(t.title);
        tile->setAccessibleDescription(t.value + QStringLiteral(", ") + t.subtitle);
        tile->setOnTap(t.onTap);
        tile->setAspectRatio(desktop ? 1.5 : 1.35);
        ThemeRole::set(tile, QStringLiteral("card"));
        ThemeRole::setTone(tile, t.tone);
        auto *tc = new QVBoxLayout(tile);
        tc->setContentsMargins(12, 10, 12, 10);
        tc->setSpacing(2);
        auto *icon = new PlainLabel(tile);
        icon->setPixmap(
            Icons::pixmap(QString::fromLatin1(t.icon), 20, AppColors::of(t.ink), card->devicePixelRatioF()));
        tc->addWidget(icon);
        tc->addStretch(1);
        auto *value = ThemeRole::label(t.value, QStringLiteral("figure"), tile);
        value->setObjectName(QStringLiteral("pulseValue"));
        // The value's width is ignored by the layout, so a long amount cannot widen its tile
        // beyond the column.
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        tc->addWidget(value);
        tc->addWidget(ThemeRole::label(t.title, QStringLiteral("caption"), t.tone, tile));
        auto *sub = ThemeRole::label(t.subtitle, QStringLiteral("note"), tile);
        sub->setObjectName(QStringLiteral("pulseSubtitle"));
        tc->addWidget(sub);
        grid->addTile(tile);
    }
    col->addWidget(grid);
    return card;
}

// ---- branch comparison ----

QWidget *DashboardBlocks::compareChip(const QString &labelText, const QString &value, Tone tone, QWidget *parent)
{
    auto *chip = new QFrame(parent);
    chip->setObjectName(labelText);
    chip->setAccessibleName(labelText);
    // The value becomes the chip's accessible description, so the label and the figure are
    // announced together.
    chip->setAccessibleDescription(value);
    ThemeRole::setTone(chip, tone);
    ThemeRole::setRadius(chip, ThemeRole::Radius::Small);
    auto *col = new QVBoxLayout(chip);
    col->setContentsMargins(10, 6, 10, 6);
    col->setSpacing(1);
    col->addWidget(ThemeRole::label(labelText, QStringLiteral("caption"), tone, chip));
    col->addWidget(ThemeRole::label(value, QStringLiteral("strong"), chip));
    return chip;
}

QWidget *DashboardBlocks::branchComparisonRow(const DashboardBranchSnapshot &s, QWidget *parent) const
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("comparisonRow"));
    row->setAccessibleName(s.branchName);
    auto *col = new QVBoxLayout(row);
    col->setContentsMargins(0, 8, 0, 8);
    col->setSpacing(8);
    auto *head = new QHBoxLayout;
    head->addWidget(ThemeRole::label(s.branchName, QStringLiteral("strong"), row), 1);
    auto *mtd = ThemeRole::label(QStringLiteral("MTD ") + amount(s.monthSale), QStringLiteral("body"), row);
    mtd->setObjectName(QStringLiteral("comparisonMtd"));
    head->addWidget(mtd);
    col->addLayout(head);
    // The chips wrap onto further lines on narrow windows.
    auto *chips = new QWidget(row);
    auto *flow = new FlowLayout(chips, 8, 8);
    flow->addWidget(compareChip(QStringLiteral("Today"), amount(s.todaySale), Tone::Accent, chips));
    flow->addWidget(compareChip(QStringLiteral("Collection"), amount(s.todayCollection), Tone::Accent, chips));
    flow->addWidget(compareChip(QStringLiteral("Due"), amount(s.customerDue), Tone::Danger, chips));
    flow->addWidget(compareChip(QStringLiteral("Bills"), count(s.pendingBillsCount), Tone::Violet, chips));
    flow->addWidget(compareChip(QStringLiteral("Low Stock"), count(s.lowStockCount), Tone::Warning, chips));
    col->addWidget(chips);
    return row;
}

QWidget *DashboardBlocks::branchComparison(bool desktop, QWidget *parent) const
{
    auto *card = whiteCard(parent, QStringLiteral("branchComparison"));
    card->setObjectName(QStringLiteral("branchComparison"));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(16, 14, 16, 14);
    col->setSpacing(6);
    auto *pill = ThemeRole::label(QStringLiteral("Current: ") + m_session.branchName, QStringLiteral("badge"),
                                  ThemeRole::Tone::Accent, card);
    pill->setObjectName(QStringLiteral("currentBranchPill"));
    col->addWidget(
        cardHeading(card, QStringLiteral("Branch Comparison"),
                    QString::number(m_session.branches.size()) + QStringLiteral(" visible branches in your workspace"),
                    pill));
    const QList<DashboardBranchSnapshot> rows = comparedBranches(m_data.branchComparisons, m_session.branchId, desktop);
    // With no other branch, the message stands alone and the loop below adds nothing.
    if (rows.isEmpty()) {
        auto *none = ThemeRole::label(QStringLiteral("No other branch available for comparison."),
                                      QStringLiteral("body"), Tone::Muted, card);
        none->setObjectName(QStringLiteral("noComparison"));
        col->addWidget(none);
    }
    for (int i = 0; i < rows.size(); ++i) {
        // Dividers go only between rows, never above the first.
        if (i > 0)
            col->addWidget(divider(card));
        col->addWidget(branchComparisonRow(rows.at(i), card));
    }
    return card;
}

// ---- smart insight ----

QWidget *DashboardBlocks::smartInsightCard(QWidget *parent) const
{
    const SmartInsight s = smartInsight(m_data, m_callbacks);
    return new SmartInsightCard(s.insight, s.hint, s.actionLabel, s.onAction, parent);
}

// ---- recent activity ----

QWidget *DashboardBlocks::recentVoucherRow(const DashboardSale &sale, Tone tone, QWidget *parent) const
{
    auto *row = new TapFrame(parent);
    row->setObjectName(QStringLiteral("recentVoucher"));
    row->setAccessibleName(voucherTitle(sale));
    // The sale id is bound into the tap, so each row opens its own sale.
    row->setOnTap(call<qint64>(m_callbacks.onOpenSale, sale.saleId));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 8, 0, 8);
    h->setSpacing(10);
    h->addWidget(iconTile(QStringLiteral("receipt"), AppColors::of(tone), Icons::TileSize::Medium, 0.10, row));
    auto *left = new QVBoxLayout;
    left->setSpacing(2);
    auto *title = ThemeRole::label(voucherTitle(sale), QStringLiteral("strong"), row);
    title->setObjectName(QStringLiteral("voucherTitle"));
    left->addWidget(title);
    auto *party = new ElidedLabel(voucherParty(sale), row);
    party->setObjectName(QStringLiteral("voucherParty"));
    ThemeRole::set(party, QStringLiteral("note"));
    left->addWidget(party);
    h->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    right->setSpacing(2);
    auto *value = ThemeRole::label(amount(sale.amount), QStringLiteral("strong"), row);
    value->setAlignment(Qt::AlignRight);
    right->addWidget(value);
    auto *date = ThemeRole::label(voucherDate(sale), QStringLiteral("note"), row);
    date->setObjectName(QStringLiteral("voucherDate"));
    date->setAlignment(Qt::AlignRight);
    right->addWidget(date);
    h->addLayout(right);
    auto *chevron = new PlainLabel(row);
    chevron->setPixmap(
        Icons::pixmap(QStringLiteral("chevron_right"), 18, AppColors::of(tone), row->devicePixelRatioF()));
    h->addWidget(chevron);
    return row;
}

QWidget *DashboardBlocks::recentVoucherCard(const QString &title, const QString &subtitle, const QString &emptyText,
                                            const QList<DashboardSale> &vouchers, Tone tone,
                                            const std::function<void()> &onOpenAll, QWidget *parent) const
{
    auto *card = whiteCard(parent, QStringLiteral("recentCard"));
    card->setObjectName(title);
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(16, 14, 16, 10);
    col->setSpacing(4);
    col->addWidget(cardHeading(card, title, subtitle, textButton(card, QStringLiteral("Open All"), {}, onOpenAll)));
    // With no vouchers the empty text is shown and the loop below adds no rows.
    if (vouchers.isEmpty()) {
        auto *empty = ThemeRole::label(emptyText, QStringLiteral("body"), Tone::Muted, card);
        empty->setContentsMargins(0, 10, 0, 10);
        empty->setObjectName(QStringLiteral("recentEmpty"));
        col->addWidget(empty);
    }
    // At most the first five vouchers are listed; a list of 8 shows 5.
    for (qsizetype i = 0; i < qMin<qsizetype>(5, vouchers.size()); ++i)
        col->addWidget(recentVoucherRow(vouchers.at(i), tone, card));
    // The stretch keeps the rows at the top when the card is laid out taller than its content.
    col->addStretch(1);
    return card;
}

QWidget *DashboardBlocks::recentActivity(bool desktop, QWidget *parent) const
{
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("recentActivity"));
    QWidget *sales = recentVoucherCard(QStringLiteral("Recent Sales"), QStringLiteral("Tap a bill to open detail"),
                                       QStringLiteral("No recent sale found"), m_data.recentSales, Tone::Accent,
                                       call(m_callbacks.onSaleReport), w);
    QWidget *purchases = nullptr;
    if (m_permissions.purchaseFlow) {
        purchases =
            recentVoucherCard(QStringLiteral("Recent Purchases"), QStringLiteral("Latest supplier-side vouchers"),
                              QStringLiteral("No recent purchase found"), m_data.recentPurchases, Tone::Warning,
                              call(m_callbacks.onPurchaseReport), w);
    }
    // The two cards sit side by side only on desktop and only when the purchase card exists.
    // Otherwise they are stacked, and without the purchase flow permission only Recent Sales is
    // shown.
    if (desktop && purchases) {
        auto *row = new QHBoxLayout(w);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        row->addWidget(sales, 1, Qt::AlignTop);
        row->addWidget(purchases, 1, Qt::AlignTop);
    } else {
        auto *col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(12);
        col->addWidget(sales);
        if (purchases)
            col->addWidget(purchases);
    }
    return w;
}

// ---- alerts ----

QWidget *DashboardBlocks::alerts(bool desktop, QWidget *parent) const
{
    const auto &d = m_data;
    const auto &cb = m_callbacks;
    // Four alert cards: one row of 4 on desktop, two rows of 2 elsewhere.
    auto *grid = new TileGrid(desktop ? 4 : 2, 10, parent);
    grid->addTile(new AlertCard(d.lowStockCount, QStringLiteral("Products"), QStringLiteral("Low stock alert"),
                                Tone::Warning, QStringLiteral("warning_amber"), call(cb.onStockSummary), grid));
    grid->addTile(new AlertCard(d.customerDueCount, QStringLiteral("Customers"),
                                QStringLiteral("Outstanding receivable"), Tone::Danger, QStringLiteral("people"),
                                call(cb.onDues, "Customer"), grid));
    grid->addTile(new AlertCard(d.pendingBillsCount, QStringLiteral("Bills"), QStringLiteral("Open sale invoices"),
                                Tone::Accent, QStringLiteral("receipt"), call(cb.onSaleReport), grid));
    grid->addTile(new AlertCard(d.todayCollectionCount, QStringLiteral("Collections"),
                                QStringLiteral("Receipt vouchers today"), Tone::Violet, QStringLiteral("payments"),
                                call(cb.onFinance, "report"), grid));
    grid->setObjectName(QStringLiteral("alerts"));
    return grid;
}
