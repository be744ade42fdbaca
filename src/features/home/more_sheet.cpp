/*
 * Builds the More sheet and the small help sheets it opens. MoreSheet::rows turns the role's
 * permissions, the callbacks and the context into an ordered list of rows with group breaks. The
 * constructor lays each row out as a tappable tile that closes the sheet before running its
 * action, unless the row opts out. MoreSheet::open wraps the content in an inset sheet and rewires
 * the POS settings action so it closes that sheet first. HelpInfoSheet is a headed card built from
 * child widgets made by helpStep, infoRow and actionTile; its open() ties the card's close button
 * to the sheet's done(0).
 */
#include "features/home/more_sheet.h"
#include "core/theme/app_theme.h"

#include "core/platform/app_info.h"
#include "core/platform/url_launcher.h"
#include "features/home/home_cards.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/theme_role.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using homeaction::call;
using namespace HomeStyle;

namespace {

// Group tints: vouchers, parties, money, products, settings, help.

QToolButton *closeButton(QWidget *parent)
{
    // A flat close button with a muted icon, shared by the More sheet and every help sheet; its
    // object and accessible names let it be found by name.
    auto *b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("Close"));
    b->setAccessibleName(QStringLiteral("Close"));
    b->setToolTip(QStringLiteral("Close"));
    b->setIcon(Icons::icon(QStringLiteral("close"), AppColors::color(AppColors::mutedInk), 22));
    b->setAutoRaise(true);
    return b;
}

// Four fixed help steps; the factory runs anew each time the Tutorial row is tapped.
HelpInfoSheet *tutorialSheet()
{
    return new HelpInfoSheet(
        QStringLiteral("Tutorial"), QStringLiteral("Quick guide for daily work"), QStringLiteral("school"),
        AppColors::color(AppColors::accent),
        {HelpInfoSheet::helpStep(QStringLiteral("Sale and returns"),
                                 QStringLiteral(
                                     "Use New Sale for billing, Sale Return for returned items, and Sale Report "
                                     "for voucher review.")),
         HelpInfoSheet::helpStep(QStringLiteral("Stock and product"),
                                 QStringLiteral(
                                     "Use Product List to add/edit items. Stock Summary helps track low, out, and "
                                     "negative stock.")),
         HelpInfoSheet::helpStep(QStringLiteral("Cash and bank"),
                                 QStringLiteral(
                                     "Use Cash Deposit, Cash Withdraw, Bank Transfer, Receipt, and Payment for "
                                     "ledger movement.")),
         HelpInfoSheet::helpStep(QStringLiteral("Workspace shortcuts"),
                                 QStringLiteral(
                                     "Open Customize from Home to pin the actions your team uses every day."))});
}

// Each tile's action holds its own copy of the shared launcher pointer, so the launcher lives as
// long as the tiles that use it.
HelpInfoSheet *contactSheet(const std::shared_ptr<UrlLauncher> &launcher)
{
    // The outcome of a launch is ignored: with no application for the link nothing happens.
    const auto launch = [launcher](const QUrl &url) { return [launcher, url] { openExternal(launcher.get(), url); }; };
    // The three tiles open the phone, mail and chat links built by MoreSheet's link helpers; the
    // mail tile shows the compiled-in address as its subtitle.
    return new HelpInfoSheet(QStringLiteral("Contact Support"),
                             QStringLiteral("Get help for setup, billing, and daily use"),
                             QStringLiteral("support_agent"), AppColors::color(AppColors::highlight),
                             {HelpInfoSheet::actionTile(QStringLiteral("call"), QStringLiteral("Call support"),
                                                        QStringLiteral("Update support number when available"),
                                                        launch(MoreSheet::supportCallLink())),
                              HelpInfoSheet::actionTile(QStringLiteral("email"), QStringLiteral("Email support"),
                                                        QStringLiteral(BROOKQVALE_SUPPORT_EMAIL),
                                                        launch(MoreSheet::supportMailLink())),
                              HelpInfoSheet::actionTile(QStringLiteral("chat"), QStringLiteral("WhatsApp support"),
                                                        QStringLiteral("Send issue details with screenshot"),
                                                        launch(MoreSheet::supportWhatsAppLink()))});
}

HelpInfoSheet *appInfoSheet(const MoreSheetContext &c)
{
    // Trailing slashes are chopped one at a time, so a base ending in two slashes is shown with
    // none.
    QString api = c.apiBaseUrl;
    while (api.endsWith(u'/'))
        api.chop(1);
    // The version and build are compiled in, so the answer is there as soon as the sheet opens.
    return new HelpInfoSheet(QStringLiteral("App Info"), QStringLiteral("Installation and current workspace details"),
                             QStringLiteral("info"), AppColors::color(AppColors::focus),
                             {HelpInfoSheet::infoRow(QStringLiteral("Version"), AppInfo::version()),
                              HelpInfoSheet::infoRow(QStringLiteral("Build"), AppInfo::buildNumber()),
                              HelpInfoSheet::infoRow(QStringLiteral("Company"), c.session.companyName),
                              HelpInfoSheet::infoRow(QStringLiteral("Branch"), c.session.branchName),
                              HelpInfoSheet::infoRow(QStringLiteral("User"), c.session.userName),
                              HelpInfoSheet::infoRow(QStringLiteral("Role"), c.session.role),
                              HelpInfoSheet::infoRow(QStringLiteral("API"), api)});
}

// Fixed text: two help steps and one info row.
HelpInfoSheet *aboutSheet()
{
    return new HelpInfoSheet(
        QStringLiteral("About BrookQvale"), QStringLiteral("Inventory, billing, finance and reporting workspace"),
        QStringLiteral("work"), AppColors::color(AppColors::violet),
        {HelpInfoSheet::helpStep(QStringLiteral("Built for daily operations"),
                                 QStringLiteral(
                                     "BrookQvale keeps sales, purchases, stock items, cash/bank ledger, dues and "
                                     "GST reports in one workflow.")),
         HelpInfoSheet::helpStep(QStringLiteral("Designed for teams"),
                                 QStringLiteral(
                                     "Workspace shortcuts, branch context, smart search, and role permissions "
                                     "help each user move faster.")),
         HelpInfoSheet::infoRow(QStringLiteral("Product"), QStringLiteral("BrookQvale"))});
}

} // namespace

// A tel: link to the compiled-in number, for the platform's dialler.
QUrl MoreSheet::supportCallLink()
{
    return QUrl(QStringLiteral("tel:") + QStringLiteral(BROOKQVALE_SUPPORT_PHONE));
}

// A mailto: link carrying a ready subject; the space in the subject is percent-encoded as %20 so
// the query stays valid.
QUrl MoreSheet::supportMailLink()
{
    return QUrl(QStringLiteral("mailto:") + QStringLiteral(BROOKQVALE_SUPPORT_EMAIL)
                + QStringLiteral("?subject=BrookQvale%20Support"));
}

// The chat link puts the compiled-in number in the path of a wa.me address.
QUrl MoreSheet::supportWhatsAppLink()
{
    return QUrl(QStringLiteral("https://wa.me/") + QStringLiteral(BROOKQVALE_SUPPORT_WHATSAPP));
}

// The rows in display order. A row with groupStart opens a new group, and the constructor draws a
// divider above it. The permission flags add or drop whole runs of rows, so the count varies by
// role.
QList<MoreRow> MoreSheet::rows(const MoreSheetContext &c, QWidget *anchor)
{
    const RolePermissions &p = c.permissions;
    const HomeCallbacks &cb = c.callbacks;
    QList<MoreRow> out;
    // Rows added this way get the default text tone and close the sheet before acting; callers
    // change the last row afterwards where that differs.
    const auto add = [&out](const char *title, const char *icon, QRgb color, std::function<void()> action,
                            bool groupStart = false) {
        out.append(MoreRow{QString::fromLatin1(title), QString::fromLatin1(icon), QColor::fromRgba(color), Tone::None,
                           false, groupStart, std::move(action)});
    };
    // The anchor is held weakly: a help row tapped after the anchor is gone opens nothing instead
    // of opening over a deleted widget.
    const QPointer<QWidget> over(anchor);
    // The factory pointer is stored, not a built sheet, so each tap builds a fresh help sheet and
    // a row that is never tapped builds none.
    const auto info = [over](HelpInfoSheet *(*make)()) {
        return [over, make] {
            if (over)
                HelpInfoSheet::open(over, make());
        };
    };

    // Vouchers group; the purchase rows come only with purchaseFlow.
    add("Sale Return", "assignment_return", AppColors::accent, call(cb.onSaleReturn));
    if (p.purchaseFlow) {
        add("New Purchase", "add_box", AppColors::accent, call(cb.onNewPurchase));
        add("Purchase Return", "assignment_return", AppColors::accent, call(cb.onPurchaseReturn));
    }
    // Parties group. The Receipt row here and Finance Entry below run the same
    // onFinance("receipt") action.
    add("Customer List", "person", AppColors::violet, call(cb.onLedgers, "Customer"), true);
    add("Customer Due", "account_balance_wallet", AppColors::violet, call(cb.onDues, "Customer"));
    add("Receipt", "receipt_long", AppColors::violet, call(cb.onFinance, "receipt"));
    if (p.accounting) {
        add("Creditor List", "people", AppColors::violet, call(cb.onLedgers, "Creditor"));
        add("Creditor Due", "payment", AppColors::violet, call(cb.onDues, "Creditor"));
        add("Payment", "payments", AppColors::violet, call(cb.onFinance, "payment"));
    }
    // Money group; expense/income and bank statement need accounting.
    add("Finance Entry", "add_card", AppColors::success, call(cb.onFinance, "receipt"), true);
    add("Payment Report", "receipt_long", AppColors::success, call(cb.onFinance, "report"));
    add("Cash / Bank", "account_balance", AppColors::success, call(cb.onCashBank));
    add("Cash Deposit", "south_east", AppColors::success, call(cb.onCashBankEntry, "Deposite"));
    add("Cash Withdraw", "north_west", AppColors::success, call(cb.onCashBankEntry, "Withdraw"));
    add("Bank Transfer", "compare_arrows", AppColors::success, call(cb.onCashBankEntry, "Contra"));
    if (p.accounting) {
        add("Expense / Income", "import_export", AppColors::success, call(cb.onExpenseIncome));
        add("Bank Statement", "description", AppColors::success, call(cb.onBankStatement));
    }
    add("Product List", "category", AppColors::violet, call(cb.onProductList), true);

    add("POS Settings", "tune", AppColors::success, call(c.openPosSettings), true);
    out.last().skipAutoPop = true; // its action closes the sheet before it opens the page
    // This row is built by hand because its title and colour depend on the count: 3 pending gives
    // "Reset Requests (3)" in the danger colour, 0 gives the plain title in muted ink.
    if (p.resetRequests) {
        const bool pending = c.pendingResetCount > 0;
        const QString title =
            pending ? QStringLiteral("Reset Requests (%1)").arg(c.pendingResetCount) : QStringLiteral("Reset Requests");
        out.append(MoreRow{title, QStringLiteral("lock_reset"),
                           QColor::fromRgba(pending ? AppColors::danger : AppColors::mutedInk), Tone::None, false,
                           false, call(cb.onResetRequests)});
    }

    // Help group; its four rows open help sheets over the anchor.
    add("Tutorial", "school", AppColors::highlight, info(&tutorialSheet), true);
    // The launcher is copied out of the context first, because the row's action may run long after
    // the context reference passed to rows() is gone.
    const auto launcher = c.urlLauncher;
    add("Contact Support", "support_agent", AppColors::highlight, [over, launcher] {
        if (over)
            HelpInfoSheet::open(over, contactSheet(launcher));
    });
    // The whole context is copied by value into the action, so App Info shows the session as it
    // was when the rows were built, not as it is at the tap.
    const MoreSheetContext copy = c;
    add("App Info", "info", AppColors::highlight, [over, copy] {
        if (over)
            HelpInfoSheet::open(over, appInfoSheet(copy));
    });
    add("About BrookQvale", "work", AppColors::highlight, info(&aboutSheet));
    // The last four rows at this point are Tutorial, Contact Support, App Info and About. They
    // keep the More sheet open under the help sheet, so this loop must stay right after About; a
    // row added in between would shift which four are flagged.
    for (qsizetype i = out.size() - 4; i < out.size(); ++i)
        out[i].skipAutoPop = true;

    // Logout closes the list in its own group, with its title in the danger tone.
    add("Logout", "logout", AppColors::danger, call(cb.onLogout), true);
    out.last().textTone = Tone::Danger;
    return out;
}

MoreSheet::MoreSheet(const MoreSheetContext &context, QWidget *anchor)
{
    setObjectName(QStringLiteral("moreSheet"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(8, 0, 8, 12);
    col->setSpacing(0);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(10, 0, 4, 8);
    head->addWidget(ThemeRole::label(QStringLiteral("More Options"), QStringLiteral("heading"), this), 1);
    auto *close = closeButton(this);
    // m_sheet is set only after construction, through setSheet; until then, and after the sheet is
    // gone, the close button does nothing.
    connect(close, &QToolButton::clicked, this, [this] {
        if (m_sheet)
            m_sheet->done(0);
    });
    head->addWidget(close);
    col->addLayout(head);
    col->addWidget(divider(this));

    // The first tile built gets the initial focus mark; later tiles skip it.
    TapFrame *first = nullptr;
    for (const MoreRow &row : rows(context, anchor)) {
        // The heading layout and the first divider are always the first two items, so a divider is
        // only added once a row is already in the column.
        if (row.groupStart && col->count() > 2)
            col->addWidget(divider(this));
        auto *tile = new TapFrame(this);
        tile->setObjectName(row.title);
        tile->setAccessibleName(row.title);
        auto *h = new QHBoxLayout(tile);
        h->setContentsMargins(10, 7, 10, 7);
        h->setSpacing(12);
        // The tint is also stored as the iconColor property on the icon, alongside the name
        // rowIcon.
        auto *icon = iconTile(row.icon, row.color, Icons::TileSize::Medium, 0.12, tile);
        icon->setObjectName(QStringLiteral("rowIcon"));
        icon->setProperty("iconColor", row.color);
        h->addWidget(icon);
        h->addWidget(ThemeRole::label(row.title, QStringLiteral("body"), row.textTone, tile), 1);
        auto *chevron = new PlainLabel(tile);
        chevron->setPixmap(
            Icons::pixmap(QStringLiteral("chevron_right"), 18, AppColors::color(AppColors::hint), devicePixelRatioF()));
        h->addWidget(chevron);
        // The sheet opens on its first place, not on its close button.
        if (!first)
            WindowOverlay::markFirstField(first = tile);
        // skip and action are copied out of the row, because the row is a loop reference that does
        // not outlive the constructor while the tap handler does.
        const bool skip = row.skipAutoPop;
        const auto action = row.action;
        // The sheet is told to close before the action runs. Rows that skip this close it
        // themselves (POS settings) or leave it open under a help sheet.
        tile->setOnTap([this, skip, action] {
            if (!skip && m_sheet)
                m_sheet->done(0);
            if (action)
                action();
        });
        col->addWidget(tile);
    }
}

BottomSheet *MoreSheet::open(QWidget *anchor, const MoreSheetContext &context)
{
    // The POS settings row closes the sheet itself before its page opens.
    auto opened = std::make_shared<QPointer<BottomSheet>>();
    MoreSheetContext c = context;
    // The action is wrapped only when one is set; an empty one is passed through unchanged.
    if (context.openPosSettings) {
        const auto openPage = context.openPosSettings;
        c.openPosSettings = [opened, openPage] {
            if (*opened)
                (*opened)->done(0);
            openPage();
        };
    }
    auto *content = new MoreSheet(c, anchor);
    auto *sheet = new InsetSheet(anchor, content, 12, 1.0);
    // The content learns its sheet before present(), so its close button and row taps can dismiss
    // it from the first frame.
    content->setSheet(sheet);
    *opened = sheet;
    sheet->present();
    return sheet;
}

// ---- HelpInfoSheet ----

HelpInfoSheet::HelpInfoSheet(const QString &title, const QString &subtitle, const QString &icon, const QColor &color,
                             const QList<QWidget *> &children)
{
    // The title doubles as the object name, so each help sheet can be found by name.
    setObjectName(title);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(18, 0, 18, 18);
    col->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(iconTile(icon, color, Icons::TileSize::Large, 0.12, this), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(ThemeRole::label(title, QStringLiteral("heading"), this));
    texts->addWidget(ThemeRole::label(subtitle, QStringLiteral("note"), this));
    head->addLayout(texts, 1);
    auto *close = closeButton(this);
    connect(close, &QToolButton::clicked, this, &HelpInfoSheet::closeRequested);
    head->addWidget(close, 0, Qt::AlignTop);
    col->addLayout(head);
    // The children are built without a parent by the factories below; reparenting them here gives
    // this sheet ownership, and they are deleted with it.
    for (QWidget *child : children) {
        child->setParent(this);
        col->addWidget(child);
    }
}

BottomSheet *HelpInfoSheet::open(QWidget *anchor, HelpInfoSheet *content)
{
    auto *sheet = new InsetSheet(anchor, content, 12, 0.86);
    // The sheet is the connection's context object, so the connection ends when the sheet is
    // destroyed and done(0) never reaches a deleted sheet.
    connect(content, &HelpInfoSheet::closeRequested, sheet, [sheet] { sheet->done(0); });
    sheet->present();
    return sheet;
}

QWidget *HelpInfoSheet::helpStep(const QString &title, const QString &text)
{
    // Built without a parent; it gets its owner when a HelpInfoSheet reparents it.
    auto *stepBox = new QFrame;
    stepBox->setObjectName(title);
    ThemeRole::set(stepBox, QStringLiteral("band"));
    auto *col = new QVBoxLayout(stepBox);
    col->setContentsMargins(12, 10, 12, 10);
    col->setSpacing(4);
    col->addWidget(ThemeRole::label(title, QStringLiteral("strong"), stepBox));
    auto *t = ThemeRole::label(text, QStringLiteral("note"), stepBox);
    t->setWordWrap(true);
    col->addWidget(t);
    return stepBox;
}

QWidget *HelpInfoSheet::infoRow(const QString &labelText, const QString &value)
{
    auto *row = new QWidget;
    row->setObjectName(labelText);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 2, 0, 2);
    h->setSpacing(8);
    auto *l = ThemeRole::label(labelText, QStringLiteral("caption"), row);
    // The fixed label width lines up the values in one column across all info rows of a sheet.
    l->setFixedWidth(88);
    h->addWidget(l, 0, Qt::AlignTop);
    auto *v = ThemeRole::label(value, QStringLiteral("strong"), row);
    v->setObjectName(QStringLiteral("infoValue"));
    v->setWordWrap(true);
    // The value can be selected with the mouse, so details such as the API base can be copied.
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    h->addWidget(v, 1);
    return row;
}

QWidget *HelpInfoSheet::actionTile(const QString &icon, const QString &title, const QString &subtitle,
                                   std::function<void()> onTap)
{
    // Parentless like the other children; the tap action is stored before the layout is built.
    auto *tile = new TapFrame;
    tile->setObjectName(title);
    tile->setAccessibleName(title);
    tile->setOnTap(std::move(onTap));
    auto *h = new QHBoxLayout(tile);
    h->setContentsMargins(6, 8, 6, 8);
    h->setSpacing(12);
    auto *i = new PlainLabel(tile);
    // The icon always takes the highlight colour, whatever colour the sheet's own heading uses.
    i->setPixmap(Icons::pixmap(icon, 22, AppColors::color(AppColors::highlight)));
    h->addWidget(i);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(ThemeRole::label(title, QStringLiteral("strong"), tile));
    texts->addWidget(ThemeRole::label(subtitle, QStringLiteral("note"), tile));
    h->addLayout(texts, 1);
    auto *open = new PlainLabel(tile);
    open->setPixmap(Icons::pixmap(QStringLiteral("open_in_new"), 18, AppColors::color(AppColors::hint)));
    h->addWidget(open);
    return tile;
}
