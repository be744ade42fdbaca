/*
 * Builds the home screen's Report place. groups() turns the role's rights and the home screen's
 * callbacks into an ordered list of report groups, and the constructor renders that list as a
 * scrolling column of cards. reportGroupCard builds each card, adding one tappable row per entry
 * through reportItemTile, with dividers between rows. The tap handlers come straight from the
 * HomeCallbacks passed in, so the dashboard holds no navigation of its own. The list is computed
 * once, at construction, so different rights need a new dashboard.
 */
#include "features/home/report_dashboard.h"
#include "core/theme/app_theme.h"

#include "features/home/home_cards.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/theme_role.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using homeaction::call;
using namespace HomeStyle;

QList<ReportGroup> ReportDashboard::groups(const RolePermissions &p, const HomeCallbacks &cb)
{
    // Turns Latin-1 literals into a ReportItem. A null badge pointer becomes an empty optional, so
    // only entries given a badge text (such as "NEW") show a badge.
    const auto item = [](const char *title, const char *subtitle, const char *icon, Tone tone, const char *badge,
                         std::function<void()> onTap) {
        return ReportItem{QString::fromLatin1(title),
                          QString::fromLatin1(subtitle),
                          QString::fromLatin1(icon),
                          tone,
                          badge ? std::optional<QString>(QString::fromLatin1(badge)) : std::nullopt,
                          std::move(onTap)};
    };

    QList<ReportGroup> out;
    // Groups are appended in a fixed order. With neither the purchaseFlow nor the accounting right
    // the result is four groups holding six entries; with both it is six groups holding thirteen.
    // Every group that is appended carries at least one entry.
    ReportGroup salesGroup{QStringLiteral("Sales & Purchase"), QStringLiteral("shopping_cart"), Tone::Accent, {}};
    salesGroup.items << item("Sale Report", "Date-wise sale summary & bill list", "trending_up", Tone::Accent, nullptr,
                             call(cb.onSaleReport));
    // Sale Report stays whatever the rights are; Purchase Report joins it only with the
    // purchaseFlow right.
    if (p.purchaseFlow) {
        salesGroup.items << item("Purchase Report", "Supplier-side purchase vouchers", "trending_down", Tone::Accent,
                                 nullptr, call(cb.onPurchaseReport));
    }
    out << salesGroup;

    out << ReportGroup{QStringLiteral("Tax & Compliance"),
                       QStringLiteral("receipt"),
                       Tone::Violet,
                       {item("GST Report", "Invoice wise GST summary & returns", "receipt_long", Tone::Violet, nullptr,
                             call(cb.onGstReport))}};

    // Both the profit-and-loss and the accounting groups depend on the accounting right, and when
    // present they sit between Tax and Inventory. The two Accounting entries share one callback
    // and are told apart by the argument passed to call.
    if (p.accounting) {
        out << ReportGroup{QStringLiteral("Profit & Loss"),
                           QStringLiteral("insights"),
                           Tone::Success,
                           {item("Bill Wise P/L", "Profit & loss per sales invoice", "request_quote", Tone::Success,
                                 "NEW", call(cb.onBillProfitLoss)),
                            item("Item Wise P/L", "Margin analysis per product", "inventory_2", Tone::Success, "NEW",
                                 call(cb.onItemProfitLoss))}};
        out << ReportGroup{QStringLiteral("Accounting"),
                           QStringLiteral("menu_book"),
                           Tone::Success,
                           {item("Day Book", "All vouchers posted by date", "event_note", Tone::Success, nullptr,
                                 call(cb.onAccountingReports, "daybook")),
                            item("Profit Summary", "Overall profit and loss snapshot", "assessment", Tone::Success,
                                 nullptr, call(cb.onAccountingReports, "profit"))}};
    }

    out << ReportGroup{QStringLiteral("Inventory"),
                       QStringLiteral("warehouse"),
                       Tone::Warning,
                       {item("Stock Summary", "Current stock levels & low-stock alerts", "inventory", Tone::Warning,
                             "SMART", call(cb.onStockSummary))}};

    // Finance is built up like Sales: three entries that every role sees, then two more for the
    // accounting right.
    ReportGroup financeGroup{QStringLiteral("Finance"), QStringLiteral("account_balance"), Tone::Focus, {}};
    financeGroup.items << item("Payment Report", "Receipt/payment list with reprint", "receipt_long", Tone::Focus,
                               "REPRINT", call(cb.onFinance, "report"));
    // The hub is the one way to refunds, due adjustments and the daily closing.
    financeGroup.items << item("Finance", "Today's money, refunds, adjustments and day closing", "account_balance",
                               Tone::Focus, nullptr, call(cb.onFinanceHub));
    financeGroup.items << item("Cash / Bank Book", "Day-wise cash and bank ledger", "account_balance_wallet",
                               Tone::Focus, nullptr, call(cb.onCashBank));
    if (p.accounting) {
        financeGroup.items << item("Expense / Income", "Expense and income voucher report", "import_export",
                                   Tone::Focus, nullptr, call(cb.onExpenseIncome));
        financeGroup.items << item("Bank Statement", "Bank transaction reconciliation", "description", Tone::Focus,
                                   nullptr, call(cb.onBankStatement));
    }
    out << financeGroup;
    return out;
}

namespace {

// Builds one tappable entry row: an icon tile, a title line with the optional badge, the subtitle
// beneath, and a chevron at the far right. The title also becomes the object name and accessible
// name, so a row can be found by its visible text.
QWidget *reportItemTile(const ReportItem &item, QWidget *parent)
{
    auto *tile = new TapFrame(parent);
    tile->setObjectName(item.title);
    tile->setAccessibleName(item.title);
    tile->setOnTap(item.onTap);
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(14, 10, 12, 10);
    row->setSpacing(12);
    row->addWidget(iconTile(item.icon, AppColors::of(item.tone), Icons::TileSize::Medium, 0.12, tile));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(ThemeRole::label(item.title, QStringLiteral("strong"), tile));
    // The badge takes the entry's tone, matching the icon tile.
    if (item.badge) {
        auto *badge = ThemeRole::label(*item.badge, QStringLiteral("badge"), item.tone, tile);
        badge->setObjectName(QStringLiteral("reportBadge"));
        titleRow->addWidget(badge);
    }
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    texts->addWidget(ThemeRole::label(item.subtitle, QStringLiteral("note"), tile));
    // Stretch factor 1 gives the text column the spare width, which pushes the chevron to the
    // right edge.
    row->addLayout(texts, 1);
    auto *chevron = new PlainLabel(tile);
    // The pixmap is drawn at the tile's device pixel ratio so the chevron stays sharp on
    // high-density screens.
    chevron->setPixmap(Icons::pixmap(QStringLiteral("chevron_right"), 20, AppColors::color(AppColors::hint),
                                     tile->devicePixelRatioF()));
    row->addWidget(chevron);
    return tile;
}

// Builds one card: a heading row with the group's icon and title, then its entries stacked with no
// spacing between them.
QWidget *reportGroupCard(const ReportGroup &group, QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(group.title);
    card->setAccessibleName(group.title);
    card->setProperty("homeRole", QStringLiteral("reportGroup"));
    ThemeRole::set(card, QStringLiteral("tile"));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(0, 12, 0, 6);
    col->setSpacing(0);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(14, 0, 14, 8);
    head->setSpacing(10);
    head->addWidget(iconTile(group.icon, AppColors::of(group.tone), Icons::TileSize::Small, 0.12, card));
    head->addWidget(ThemeRole::label(group.title, QStringLiteral("heading"), card), 1);
    col->addLayout(head);
    // Dividers go only between entries, so a group of n entries gets n - 1 lines; Finance with
    // five entries gets four.
    for (int i = 0; i < group.items.size(); ++i) {
        if (i > 0) {
            auto *line = divider(card);
            // The 64 px left margin indents the line while it still runs to the card's right edge.
            line->setContentsMargins(64, 0, 0, 0);
            col->addWidget(line);
        }
        col->addWidget(reportItemTile(group.items.at(i), card));
    }
    return card;
}

} // namespace

ReportDashboard::ReportDashboard(const RolePermissions &permissions, const HomeCallbacks &callbacks, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("reportDashboard"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The AppBar is added outside the scroll area, so it stays in place while the groups scroll.
    col->addWidget(new AppBar(QStringLiteral("Reports"), false, this));

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // A resizable widget with horizontal scrolling turned off makes the card column follow the
    // viewport's width and scroll only vertically.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("reportGroups"));
    auto *lc = new QVBoxLayout(list);
    lc->setContentsMargins(16, 16, 16, 24);
    lc->setSpacing(14);
    for (const ReportGroup &g : groups(permissions, callbacks))
        lc->addWidget(reportGroupCard(g, list));
    // The trailing stretch keeps the cards packed at the top when they are shorter than the
    // viewport.
    lc->addStretch(1);
    scroll->setWidget(list);
    col->addWidget(scroll, 1);
}
