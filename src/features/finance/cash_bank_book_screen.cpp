/*
 * Cash and bank book screen: an app bar with an add menu of bank entries, then a body that
 * switches between loading, error and the scrolling content. The CashBankBookScreenState object
 * owns the data and the filters. Filter widgets only call its setters, and each `changed` signal
 * runs showState, which rewrites every widget from the state. The content is built through the
 * callback given to addBookBody, and showState needs those widgets to exist. Exports, the bank
 * entry editor and the date picker run as coroutines.
 */
#include "features/finance/cash_bank_book_screen.h"

#include "nav/router.h"
#include "core/reports/report_text.h"
#include "core/utils/formatters.h"
#include "features/finance/bank_transfer_editor_sheet.h"
#include "features/finance/book_alert_card.h"
#include "features/finance/book_export_button.h"
#include "features/finance/books_filter_panel.h"
#include "features/finance/cash_bank_book_export.h"
#include "features/finance/cash_bank_ledger_screen.h"
#include "features/finance/cash_bank_ledger_screen_state.h"
#include "core/reports/export_run.h"
#include "shared/reports/books_refresh.h"
#include "shared/reports/export_menu_button.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/theme_role.h"
#include "shared/widgets/accessibility.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each string is both the combo item's data and the value passed to setTypeFilter. "all" is shown
// as "All types", and the last three match the add menu's entry values.
const QStringList kTypes{QStringLiteral("all"),      QStringLiteral("Receipt"), QStringLiteral("Payment"),
                         QStringLiteral("Income"),   QStringLiteral("Expense"), QStringLiteral("Deposite"),
                         QStringLiteral("Withdraw"), QStringLiteral("Contra")};

// The object name lets later lookups find the frame, for example the "accountCard" search in
// fitCards, and the "card" theme role styles it.
QFrame *card(const QString &name, QWidget *parent = nullptr)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    ThemeRole::set(f, QStringLiteral("card"));
    return f;
}

// The accounts strip: cards 240 px wide from a 560 px strip up, else as wide as the strip.
class AccountsStrip : public QWidget
{
public:
    using QWidget::QWidget;
    // The card width comes from the strip width. A 600 px strip gives 240 px cards, a 400 px strip
    // gives 400 px cards, and a 100 px strip gives 120 px cards. Only direct children named
    // "accountCard" are resized.
    void fitCards()
    {
        const int w = width() >= 560 ? 240 : qMax(120, width());
        for (QWidget *c : findChildren<QWidget *>(QStringLiteral("accountCard"), Qt::FindDirectChildrenOnly))
            c->setFixedWidth(w);
    }

protected:
    // The base handler runs first, then the cards are refitted, so their width follows every
    // resize of the strip.
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        fitCards();
    }
};

// The accessible name is set to the account title, which lets accountCardTitles read the titles
// back. The card's widgets are all parented to the card.
QWidget *accountCard(const CashBankAccountSummary &a, QWidget *parent)
{
    auto *c = card(QStringLiteral("accountCard"), parent);
    const QString title = CashBankBookScreenState::accountTitle(a);
    c->setAccessibleName(title);
    auto *col = new QVBoxLayout(c);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(6);
    auto *head = new QHBoxLayout;
    auto *avatar = new PlainLabel(c);
    // Only the scope "cash" gets the payments icon in the accent colour. Any other scope gets the
    // bank icon in the warning colour.
    const bool isCash = a.scope == u"cash";
    avatar->setPixmap(Icons::pixmap(isCash ? QStringLiteral("payments") : QStringLiteral("account_balance"), 22,
                                    isCash ? AppColors::color(AppColors::accent) : AppColors::color(AppColors::warning),
                                    c->devicePixelRatioF()));
    head->addWidget(avatar);
    auto *name = ThemeRole::label(title, QStringLiteral("strong"), c);
    name->setObjectName(QStringLiteral("accountName"));
    name->setWordWrap(true);
    head->addWidget(name, 1);
    col->addLayout(head);
    col->addWidget(ThemeRole::label(QStringLiteral("Opening ") + AppFormatters::currency(a.openingBalance),
                                    QStringLiteral("note"), c));
    auto *mini = new QHBoxLayout;
    // Builds a two-line badge, with the label above the formatted amount.
    const auto metric = [c](const QString &l, double v, ThemeRole::Tone tone) {
        return ThemeRole::label(l + QStringLiteral("\n") + AppFormatters::currency(v), QStringLiteral("badge"), tone,
                                c);
    };
    mini->addWidget(metric(QStringLiteral("In"), a.periodIn, ThemeRole::Tone::Success));
    mini->addWidget(metric(QStringLiteral("Out"), a.periodOut, ThemeRole::Tone::Warning));
    col->addLayout(mini);
    // The closing line turns to the danger tone only for a negative balance. Zero or above uses
    // the accent tone.
    col->addWidget(ThemeRole::label(QStringLiteral("Closing ") + AppFormatters::currency(a.closingBalance),
                                    QStringLiteral("strong"),
                                    a.closingBalance < 0 ? ThemeRole::Tone::Danger : ThemeRole::Tone::Accent, c));
    col->addWidget(
        ThemeRole::label(QString::number(a.transactionCount) + QStringLiteral(" entries"), QStringLiteral("note"), c));
    return c;
}

// Takes the first item until takeAt returns null, which empties the layout. Each item's widget is
// handed to Accessibility::retire before the layout item is deleted, and deleting a Qt layout item
// does not by itself delete its widget.
void clearFlow(FlowLayout *flow)
{
    while (QLayoutItem *item = flow->takeAt(0)) {
        Accessibility::retire(item->widget());
        delete item;
    }
}

} // namespace

// m_state is parented to the screen, so Qt deletes it with the screen. The exporter gets the
// platform's PDF print and share hooks.
CashBankBookScreen::CashBankBookScreen(PosApi api, Session session, std::optional<QString> entry, Platform platform,
                                       CashBankBookScreenState::Clock clock, PreferenceStore *store, QWidget *parent)
    : QWidget(parent),
      m_state(new CashBankBookScreenState(std::move(api), std::move(session), std::move(entry), std::move(clock), store,
                                          this)),
      m_platform(platform),
      m_exporter(this, platform.pdfPrint, platform.share)
{
    setObjectName(QStringLiteral("cashBankBookScreen"));
    ThemeRole::set(this, QStringLiteral("canvas"));
    setAttribute(Qt::WA_StyledBackground);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto *bar = new AppBar(tr("Cash / Bank Book"), true, this);
    // The add menu opens under its button; the button itself keeps a plain press action.
    m_add = bar->addAction(QStringLiteral("add"), tr("Add bank entry"));
    m_add->setObjectName(QStringLiteral("Add bank entry"));
    m_addMenu = new QMenu(m_add);
    m_addMenu->setObjectName(QStringLiteral("addBankEntryMenu"));
    // Each action's object name is its entry value, and that value is what the editor receives. It
    // is copied into `v` so the lambda captures its own QString rather than the structured
    // binding.
    for (const auto &[text, value] : {std::pair{tr("Cash Deposit"), QStringLiteral("Deposite")},
                                      std::pair{tr("Cash Withdraw"), QStringLiteral("Withdraw")},
                                      std::pair{tr("Bank Transfer"), QStringLiteral("Contra")}}) {
        QAction *a = m_addMenu->addAction(text);
        a->setObjectName(value);
        const QString v = value;
        connect(a, &QAction::triggered, this, [this, v] { openBankTransferEditor(v); });
    }
    // The menu pops up at the button's bottom-left corner, mapped to global coordinates.
    connect(m_add, &QToolButton::clicked, this,
            [this] { m_addMenu->popup(m_add->mapToGlobal(QPoint(0, m_add->height()))); });
    // addBookBody is given three callbacks: one that builds the content, one that reloads the
    // state and one that handles exports.
    m_body = addBookBody(
        col, bar, this, QStringLiteral("bookLoading"), [this] { return buildContent(); }, [this] { m_state->load(); },
        [this](const QString &v) { exportAs(v); });

    // Every state change redraws the whole screen in one pass.
    connect(m_state, &CashBankBookScreenState::changed, this, &CashBankBookScreen::showState);
    // The state emits entryDue with the route's entry, and that opens the bank entry editor with
    // it.
    connect(m_state, &CashBankBookScreenState::entryDue, this, [this](const QString &e) { openBankTransferEditor(e); });
    // A change to the books made elsewhere triggers a fresh load of this book.
    refreshWhenBooksChanged(this, m_state->report(), [this] { m_state->load(); });
    // This first pass shows the state's starting values before any data arrives. It dereferences
    // the content widgets, so buildContent must already have run.
    showState();
    // The saved filters are restored first, so the first load already uses them.
    m_state->restoreFiltersAndLoad();
}

CashBankBookScreen::~CashBankBookScreen()
{
    // Cancels any search the panel is still holding, so it does not run after the screen is gone.
    m_panel->cancelPendingSearch();
}

// The widgets are stacked top to bottom: hero, filter bar, filter panel (hidden until toggled),
// refresh bar, accounts heading, account cards, alerts, ledger launcher, and a closing stretch.
QWidget *CashBankBookScreen::buildContent()
{
    const BookPage content = newBookPage(QStringLiteral("bookContent"), QStringLiteral("bookPage"));
    QScrollArea *scroll = content.scroll;
    QWidget *page = content.page;
    QVBoxLayout *col = content.column;

    col->addWidget(buildHero());

    m_bar = new BooksFilterBar(page);
    // The bar only reports a toggle, and the screen flips its own flag.
    connect(m_bar, &BooksFilterBar::toggled, this, [this] { setFiltersOpen(!m_filtersOpen); });
    col->addWidget(m_bar);

    m_panel = new BooksFilterPanel(tr("Search account / party / narration / reference"), page);
    m_panel->setVisible(false);
    // Shared wiring connects the panel's search and period controls to the state, with this
    // screen's date picker as the period action.
    connectBookFilters(m_panel, m_state, [this] { pickDateRange(); });
    // These values are the scope strings the state stores. "cash" is the one that disables the
    // bank box and picks the cash icon on cards.
    m_scopeSegments = new BookSegments({{tr("All"), QStringLiteral("all")},
                                        {tr("Cash"), QStringLiteral("cash")},
                                        {tr("Bank"), QStringLiteral("bank")}},
                                       QStringLiteral("all"));
    m_scopeSegments->setObjectName(QStringLiteral("scope"));
    connect(m_scopeSegments, &BookSegments::chosen, this, [this](const QString &s) { m_state->setScope(s); });
    m_panel->addControl(m_scopeSegments);
    m_bankBox = newBookCombo(tr("Bank"), 220);
    // `activated` fires only on user choices, so the programmatic index changes in fillBankBox do
    // not come back here. The "All banks" item has no data, and its invalid QVariant becomes
    // nullopt, which means no bank filter.
    connect(m_bankBox, &QComboBox::activated, this, [this](int i) {
        const QVariant v = m_bankBox->itemData(i);
        m_state->setBankId(v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt);
    });
    m_panel->addControl(m_bankBox);
    m_typeBox = newBookCombo(tr("Type"), 190);
    for (const QString &t : kTypes)
        m_typeBox->addItem(t == u"all" ? tr("All types") : t, t);
    connect(m_typeBox, &QComboBox::activated, this,
            [this](int i) { m_state->setTypeFilter(m_typeBox->itemData(i).toString()); });
    m_panel->addControl(m_typeBox);
    col->addWidget(m_panel);

    m_refreshing = new QProgressBar(page);
    m_refreshing->setObjectName(QStringLiteral("refreshingBar"));
    m_refreshing->setAccessibleDescription(tr("refreshing"));
    // A 0..0 range makes Qt show a busy indicator instead of a percentage.
    m_refreshing->setRange(0, 0);
    m_refreshing->setFixedHeight(2);
    m_refreshing->setTextVisible(false);
    col->addWidget(m_refreshing);

    auto *accountsHead = new QVBoxLayout;
    accountsHead->setSpacing(0);
    accountsHead->addWidget(ThemeRole::label(tr("Accounts"), QStringLiteral("heading"), page));
    m_accountsCount = ThemeRole::label(QString(), QStringLiteral("note"), page);
    m_accountsCount->setAccessibleDescription(tr("accounts"));
    accountsHead->addWidget(m_accountsCount);
    col->addLayout(accountsHead);
    m_accountsHost = new AccountsStrip(page);
    m_accountsHost->setObjectName(QStringLiteral("accountsStrip"));
    m_accounts = new FlowLayout(m_accountsHost, 10, 10);
    m_accounts->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_accountsHost);

    m_alerts = newBookAlertStrip(page);
    col->addWidget(m_alerts.host);

    col->addWidget(buildLauncher());
    col->addStretch(1);
    scroll->setWidget(page);
    return scroll;
}

// Builds the banner with the title, subtitle, row-count badge and four stats. newBookHeroStat
// appends each value label to m_heroValues, in the order Opening, In, Out, Closing, which is the
// order showState's values array uses.
QWidget *CashBankBookScreen::buildHero()
{
    const BookHero banner = newBookHero(QStringLiteral("bookHero"));
    QFrame *hero = banner.frame;
    QVBoxLayout *col = banner.column;
    col->setSpacing(12);
    auto *top = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_heroTitle = ThemeRole::label(QString(), QStringLiteral("figure"), hero);
    m_heroTitle->setObjectName(QStringLiteral("heroTitle"));
    m_heroTitle->setAccessibleDescription(tr("book title"));
    m_heroSubtitle = ThemeRole::label(QString(), QStringLiteral("heroCaption"), ThemeRole::Tone::Accent, hero);
    m_heroSubtitle->setObjectName(QStringLiteral("heroSubtitle"));
    m_heroSubtitle->setAccessibleDescription(tr("book subtitle"));
    titles->addWidget(m_heroTitle);
    titles->addWidget(m_heroSubtitle);
    top->addLayout(titles, 1);
    m_heroCount = ThemeRole::label(QString(), QStringLiteral("badge"), hero);
    m_heroCount->setAccessibleDescription(tr("row count"));
    top->addWidget(m_heroCount, 0, Qt::AlignTop);
    col->addLayout(top);
    const QList<std::pair<QString, ThemeRole::Tone>> stats{{tr("Opening"), ThemeRole::Tone::None},
                                                           {tr("In"), ThemeRole::Tone::Success},
                                                           {tr("Out"), ThemeRole::Tone::Warning},
                                                           {tr("Closing"), ThemeRole::Tone::Danger}};
    // The four stats form two rows of two, indexed `r * 2 + c`. For example, r=1, c=0 picks index
    // 2, which is "Out".
    for (int r = 0; r < 2; ++r) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        for (int c = 0; c < 2; ++c) {
            const auto &[name, tone] = stats[r * 2 + c];
            row->addWidget(newBookHeroStat(hero, name, tone, 0, m_heroValues), 1);
        }
        col->addLayout(row);
    }
    return hero;
}

// The card is created without a parent and is reparented once the caller adds it to a layout. Its
// Open button pushes the ledger screen.
QWidget *CashBankBookScreen::buildLauncher()
{
    auto *c = card(QStringLiteral("ledgerLauncher"));
    auto *row = new QHBoxLayout(c);
    row->setContentsMargins(14, 12, 14, 12);
    auto *icon = new PlainLabel(c);
    icon->setPixmap(
        Icons::pixmap(QStringLiteral("list_alt"), 26, AppColors::color(AppColors::focus), devicePixelRatioF()));
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->addWidget(ThemeRole::label(tr("Ledger View"), QStringLiteral("heading"), c));
    m_launcherCount = ThemeRole::label(QString(), QStringLiteral("note"), c);
    m_launcherCount->setAccessibleDescription(tr("ledger rows"));
    texts->addWidget(m_launcherCount);
    row->addLayout(texts, 1);
    auto *open = new QPushButton(tr("Open"), c);
    open->setObjectName(QStringLiteral("Open"));
    open->setAccessibleName(tr("Open"));
    open->setCursor(Qt::PointingHandCursor);
    connect(open, &QPushButton::clicked, this, &CashBankBookScreen::openLedgerScreen);
    row->addWidget(open);
    return c;
}

// Returns whichever body view the stack shows: loading, error or content.
QWidget *CashBankBookScreen::shownBody() const
{
    return m_body.stack->currentWidget();
}

// Keeps the flag, the panel's visibility and the bar's open look in step.
void CashBankBookScreen::setFiltersOpen(bool open)
{
    m_filtersOpen = open;
    m_panel->setVisible(open);
    m_bar->setOpen(open);
}

// Rewrites every widget from the state. When no book is loaded, the row count and all four totals
// show zero.
void CashBankBookScreen::showState()
{
    const CashBankBookScreenState &s = *m_state;
    m_body.show(s.report()->isLoading(), s.report()->error());
    m_body.exportMenu->setBusy(s.isExporting());

    m_heroTitle->setText(s.heroTitle());
    m_heroSubtitle->setText(s.heroSubtitle());
    const CashBankBookResponse *b = s.book();
    m_heroCount->setText(QString::number(b ? b->totalCount : 0) + QStringLiteral(" rows"));
    // The order must match m_heroValues: Opening, In, Out, Closing. The loop below reads
    // `values[i]` for each label.
    const double values[] = {b ? b->totalOpening : 0, b ? b->totalIn : 0, b ? b->totalOut : 0, b ? b->totalClosing : 0};
    for (int i = 0; i < m_heroValues.size(); ++i)
        m_heroValues[i]->setText(AppFormatters::currency(values[i]));

    m_bar->setChips(s.filterBarChips());
    m_bar->setOpen(m_filtersOpen);
    m_panel->setStatusChips(s.workspaceChips());
    m_panel->setPeriodText(s.periodText());
    m_scopeSegments->setSelected(s.scope());
    fillBankBox();
    // An unknown type filter makes findData return -1, and qMax turns that into index 0, so the
    // box shows "All types".
    m_typeBox->setCurrentIndex(qMax(0, m_typeBox->findData(s.typeFilter())));
    m_refreshing->setVisible(s.report()->isRefreshing());
    fillAccounts();
    fillAlerts();
    m_launcherCount->setText(QString::number(s.ledgerRowCount())
                             + QStringLiteral(" rows - opens in a dedicated screen"));
}

// Rebuilds the bank list with its signals blocked. "All banks" always comes first and carries no
// data. Each bank is listed by account name, or by bank name when the account name is empty.
void CashBankBookScreen::fillBankBox()
{
    const QSignalBlocker block(m_bankBox);
    m_bankBox->clear();
    m_bankBox->addItem(tr("All banks"));
    for (const CashBankAccountSummary &a : m_state->bankAccounts())
        m_bankBox->addItem(a.accountName.isEmpty() ? a.bankName : a.accountName,
                           a.bankId ? QVariant(*a.bankId) : QVariant());
    // In cash scope the box is disabled and reset to "All banks". Otherwise the stored bank id is
    // selected, and findData returns -1 if that id is not in the list.
    const bool cash = m_state->scope() == u"cash";
    m_bankBox->setEnabled(!cash);
    int index = 0;
    if (!cash && m_state->bankId()) {
        index = m_bankBox->findData(QVariant(*m_state->bankId()));
    }
    m_bankBox->setCurrentIndex(index);
}

// Rebuilds every card from the shown accounts. fitCards runs right away because the new cards have
// not been through a resize of the strip yet.
void CashBankBookScreen::fillAccounts()
{
    clearFlow(m_accounts);
    const QList<CashBankAccountSummary> accounts = m_state->shownAccounts();
    for (const CashBankAccountSummary &a : accounts)
        m_accounts->addWidget(accountCard(a, m_accountsHost));
    // buildContent creates m_accountsHost as an AccountsStrip, which is what this cast relies on.
    static_cast<AccountsStrip *>(m_accountsHost)->fitCards();
    m_accountsCount->setText(QString::number(accounts.size()) + QStringLiteral(" cash/bank accounts"));
}

void CashBankBookScreen::fillAlerts()
{
    m_alerts.fill(m_state->alerts());
}

QStringList CashBankBookScreen::alertTitles() const
{
    return m_alerts.titles();
}

// Reads back the accessible names that accountCard set, in child order.
QStringList CashBankBookScreen::accountCardTitles() const
{
    QStringList out;
    for (const QWidget *c :
         m_accountsHost->findChildren<QWidget *>(QStringLiteral("accountCard"), Qt::FindDirectChildrenOnly))
        out << c->accessibleName();
    return out;
}

QCoro::Task<> CashBankBookScreen::pickDateRange()
{
    return pickBookPeriodFor(this, m_state);
}

// A second export while one is running only shows the running notice. beginExport may return
// nothing, and then no export starts. Otherwise the shared runner writes the file using this
// book's CSV and PDF builders.
QCoro::Task<> CashBankBookScreen::exportAs(QString kind)
{
    if (m_state->isExporting()) {
        ReportExporter::sayRunning(this);
        co_return;
    }
    if (const std::optional<CashBankBookExport> what = m_state->beginExport())
        co_await runBookExport<CashBankBookRow>(m_exporter, m_state, kind, what->fileName(), *what,
                                                &cashbankexport::csv, &cashbankexport::pdf);
}

// The QPointer tracks the screen across the await, because the screen may be destroyed while the
// sheet is open. The accounts are copied only when a book is loaded, and the book reloads only if
// the screen still exists and the entry was saved.
QCoro::Task<> CashBankBookScreen::openBankTransferEditor(QString entry)
{
    QPointer<CashBankBookScreen> self(this);
    BankTransferEditorSheet::Input input;
    if (const CashBankBookResponse *b = m_state->book())
        input.accounts = b->accounts;
    input.entry = entry;
    const bool saved = co_await BankTransferEditorSheet::open(this, m_state->api(), m_state->session(), input);
    if (self && saved)
        co_await m_state->load();
}

// The ledger screen opens with the current period dates, scope, type filter, search text and bank.
// It is pushed as a new page from this screen.
void CashBankBookScreen::openLedgerScreen()
{
    const CashBankBookScreenState &s = *m_state;
    CashBankLedgerArgs args{s.from().date(), s.to().date(), s.scope(), s.typeFilter(), s.searchText(), s.bankId()};
    Router::pushPageFrom(this, new CashBankLedgerScreen(s.api(), s.session(), args, m_platform));
}
