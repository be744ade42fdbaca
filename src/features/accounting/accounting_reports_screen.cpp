/*
 * Shows the accounting reports, a day book and three overview tabs, as widgets that
 * AccountingReportsScreenState drives. The state holds the tab, period, filters and loaded figures
 * and emits changed; refresh() then reads all of it back into the widgets, rebuilding the overview
 * pages only when overviewVersion differs from the one last built. Widgets hand user actions to
 * the state rather than change themselves, and use signal blockers and user-only signals so that
 * refresh() setting them sends nothing back. updateWidth() moves the day book's totals and the
 * alerts between a narrow layout and a wide one on resize and refresh. Exports copy what they need
 * from the state first and build their file through ExportRun::offThread.
 */
#include "features/accounting/accounting_reports_screen.h"

#include "core/base/app_error.h"
#include "core/reports/report_text.h"
#include "core/utils/formatters.h"
#include "features/accounting/accounting_export.h"
#include "features/accounting/day_book_columns.h"
#include "features/accounting/day_book_row.h"
#include "core/reports/export_run.h"
#include "shared/reports/books_refresh.h"
#include "shared/reports/date_pickers.h"
#include "shared/reports/report_band.h"
#include "shared/reports/export_menu_button.h"
#include "shared/reports/report_list_view.h"
#include "shared/reports/report_scaffold.h"
#include "shared/reports/report_table_header.h"
#include "shared/widgets/accessibility.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/error_view.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/home_style.h"
#include "shared/widgets/icon_label.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/item_focus.h"
#include "shared/widgets/loading_view.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/tap_frame.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/theme_role.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

using Tone = ThemeRole::Tone;

// Sets the label as both the object name and the accessible name, so findChild and screen readers
// know the button by it, and gives it the hand cursor.
QPushButton *named(QPushButton *button, const QString &name)
{
    button->setObjectName(name);
    button->setAccessibleName(name);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Accessibility::literal is applied to the shown text, while both names take the label as given;
// the icon is drawn in the deep accent at 18.
QPushButton *outlined(const QString &label, const QString &iconName, QWidget *parent)
{
    auto *b = named(new QPushButton(Accessibility::literal(label), parent), label);
    b->setIcon(Icons::icon(iconName, AppColors::color(AppColors::accentDeep), 18));
    return b;
}

// Empties a layout and schedules its widgets for deletion. deleteLater rather than delete, so a
// widget whose own signal led here is not destroyed beneath it; until then the widgets stay
// children of their parent, which updateWidth keeps in mind when it walks the summary cards.
void clearLayout(QLayout *layout)
{
    // takeAt(0) returns null once the layout is empty, which ends the loop.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        // The taken item now belongs to the caller, so it is deleted at once while its widget
        // waits for deleteLater.
        delete item;
    }
}

} // namespace

// Builds the widget tree, wires it to the state, then calls refresh() before m_state->start(), so
// the widgets already match the state's tab and period when start() runs.
AccountingReportsScreen::AccountingReportsScreen(PosApi api, Session session, const QString &tab,
                                                 AccountingReportsCallbacks callbacks, Platform platform,
                                                 AccountingReportsScreenState::Clock clock, PreferenceStore *store,
                                                 QWidget *parent)
    : QWidget(parent),
      m_state(new AccountingReportsScreenState(std::move(api), std::move(session), tab, std::move(clock), store, this)),
      m_callbacks(std::move(callbacks)),
      m_exporter(this, platform.pdfPrint, platform.share)
{
    setObjectName(QStringLiteral("accountingReportsScreen"));
    setAttribute(Qt::WA_StyledBackground);
    // WA_StyledBackground lets the theme's canvas role paint this plain QWidget's background.
    ThemeRole::set(this, QStringLiteral("canvas"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The scaffold must exist before buildAppBar(), which hands the bar to it and asks it for the
    // export menu.
    m_scaffold = new ReportScaffold(new LoadingView, tr("Reload"), this);
    col->addWidget(m_scaffold);
    buildAppBar();

    // Hero, filters (and on a narrow window the alerts) scroll away; the tab bar then stays at the
    // top over its tab.
    auto *header = new QWidget(this);
    auto *content = new QVBoxLayout(header);
    content->setContentsMargins(12, 12, 12, 10);
    content->setSpacing(10);
    // Kept so updateWidth can put the alerts back under the filters on a narrow window.
    m_headerColumn = content;
    content->addWidget(buildHero());
    content->addWidget(buildFilters());
    m_refreshBar = new QProgressBar(header);
    m_refreshBar->setObjectName(QStringLiteral("refreshing"));
    m_refreshBar->setAccessibleName(tr("Refreshing"));
    // A range of 0 to 0 makes the bar a busy indicator with no percentage; at 2 high it is a thin
    // line under the filters.
    m_refreshBar->setRange(0, 0);
    m_refreshBar->setTextVisible(false);
    m_refreshBar->setFixedHeight(2);
    m_refreshBar->hide();
    content->addWidget(m_refreshBar);
    m_alertBox = new QWidget(header);
    // The alert cards wrap in a flow layout, which refreshAlerts() fills anew on each refresh.
    m_alerts = new FlowLayout(m_alertBox, 8, 6);
    m_alerts->setContentsMargins(0, 0, 0, 0);
    content->addWidget(m_alertBox);
    m_scaffold->setHeader(header);

    // On a desktop window the alerts, each a note of one line, stand right of the tabs, where the
    // row has room to spare, rather than in a band of their own over the rows (see updateWidth).
    m_tabRow = new QWidget(this);
    m_tabRow->setObjectName(QStringLiteral("accountingTabRow"));
    auto *tabRow = new QHBoxLayout(m_tabRow);
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->setSpacing(12);
    m_tabBar = new QTabBar(m_tabRow);
    m_tabBar->setObjectName(QStringLiteral("Accounting tabs"));
    m_tabBar->setAccessibleName(tr("Accounting tabs"));
    // The tabs keep their own width and no base line is drawn, leaving the row's spare width for
    // the alerts beside them.
    m_tabBar->setExpanding(false);
    m_tabBar->setDrawBase(false);
    // The titles come from the state in the order of its tab index, which the tab bar, the stacked
    // pages and setTab all share.
    for (const QString &title : AccountingReportsScreenState::tabTitles())
        m_tabBar->addTab(Accessibility::literal(title));
    tabRow->addWidget(m_tabBar, 0, Qt::AlignBottom);
    tabRow->addStretch(1);
    m_scaffold->setTabBar(m_tabRow);
    // The body's 12 on each side is also what updateWidth takes off the window's width before the
    // tabs have a width of their own.
    m_scaffold->setBodyMargins(QMargins(12, 0, 12, 0), 10);

    // Page 0 is the day book and pages 1 to 3 the overview tabs, matching the tab bar's indexes so
    // that one index serves both.
    m_tabs = new QStackedWidget(this);
    m_tabs->addWidget(buildDayBookTab());
    // Each overview tab starts as an empty scroll area; rebuildOverviewTabs() gives it a page once
    // an overview is loaded.
    for (const QString &name : {tr("Trial Balance"), tr("Profit & Loss"), tr("Balance Sheet")}) {
        auto *scroll = new QScrollArea(m_tabs);
        scroll->setObjectName(name);
        scroll->setAccessibleName(name);
        // widgetResizable lets the page take the scroll area's width, so cards and rows stretch
        // across it.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // The totals and the lines are read one at a time, the focus on the current one.
        ItemFocus::install(scroll, [scroll] {
            // Gathered afresh from the current page on every call, so pages rebuilt by
            // rebuildOverviewTabs() are found without installing again.
            QList<QWidget *> items;
            if (QWidget *page = scroll->widget()) {
                for (QWidget *w : page->findChildren<QWidget *>())
                    if (qobject_cast<TapFrame *>(w) || w->objectName() == u"summaryCard")
                        items << w;
            }
            return items;
        });
        m_overviewTabs << scroll;
        m_tabs->addWidget(scroll);
    }
    m_scaffold->setBody(m_tabs, m_dayBookList);
    for (QScrollArea *tab : std::as_const(m_overviewTabs))
        m_scaffold->chain(tab);

    // changed redraws everything through refresh(); pageFailed shows its message as an error snack
    // bar.
    connect(m_state, &AccountingReportsScreenState::changed, this, &AccountingReportsScreen::refresh);
    connect(m_state, &AccountingReportsScreenState::pageFailed, this, &AccountingReportsScreen::toast);
    // The tab bar only tells the state; the state's changed then brings refresh() back to switch
    // the stacked page.
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) { m_state->setTab(index); });
    // The desktop's pull-to-refresh: the day book reloads alone, the other tabs (and a failed
    // load's Retry) reload everything.
    connect(m_scaffold, &ReportScaffold::reloadRequested, this,
            [this] { m_state->load(m_state->error().has_value() || !m_state->isDayBook()); });
    // When the books change elsewhere everything reloads, not the day book alone.
    refreshWhenBooksChanged(this, m_state->dayBookReport(), [this] { m_state->load(true); });

    // currentChanged is already connected, so when the state's tab is not the first this hands the
    // same index back to setTab.
    m_tabBar->setCurrentIndex(m_state->tabIndex());
    refresh();
    m_state->start();
}

AccountingReportsScreen::~AccountingReportsScreen() = default;

ReportScrollPage *AccountingReportsScreen::page() const
{
    return m_scaffold->page();
}

void AccountingReportsScreen::buildAppBar()
{
    m_appBar = new AppBar(tr("Accounting Reports"), true, this);
    m_scaffold->setAppBar(m_appBar);
    // The deep tone colours the bar to match the hero band under it.
    m_appBar->setTone(ThemeRole::Tone::Deep);
    // Round icon buttons on the bar itself: the theme's filled button would draw a light block
    // that the white icon hardly stands out from.
    const auto barButton = [](QPushButton *b) {
        // The icon role with a large radius and a fixed 40 by 40 makes a round button around the
        // 22 icon.
        ThemeRole::set(b, QStringLiteral("icon"));
        ThemeRole::setRadius(b, ThemeRole::Radius::Large);
        b->setFixedSize(40, 40);
    };
    auto *gst = named(new QPushButton(m_appBar), tr("GST Report"));
    gst->setToolTip(tr("GST Report"));
    gst->setIcon(Icons::icon(QStringLiteral("receipt_long"), AppColors::color(AppColors::accentInk), 22));
    gst->setIconSize(QSize(22, 22));
    barButton(gst);
    // The GST report opens through its callback when one is set; without one the button does
    // nothing.
    connect(gst, &QPushButton::clicked, this, [this] {
        if (m_callbacks.openGstReport)
            m_callbacks.openGstReport();
    });
    auto *reload = named(new QPushButton(m_appBar), tr("Refresh"));
    reload->setToolTip(tr("Refresh"));
    reload->setIcon(Icons::icon(QStringLiteral("refresh"), AppColors::color(AppColors::accentInk), 22));
    reload->setIconSize(QSize(22, 22));
    barButton(reload);
    // Refresh reloads everything, as the books-changed hook does.
    connect(reload, &QPushButton::clicked, this, [this] { m_state->load(true); });
    m_appBar->addWidget(gst);
    // A wash of the bar's ink behind the menu's label, so it reads as a button on the hero band.
    QColor wash = AppColors::color(AppColors::accentInk);
    // An alpha of 46 out of 255 leaves a faint wash of the ink.
    wash.setAlpha(46);
    ReportExports exports = ReportExports::standard(AppColors::color(AppColors::accentInk), wash);
    // The PDF entry takes the share icon in place of the standard one.
    exports.pdfIcon = QStringLiteral("share");
    // The scaffold raises exportRequested with the chosen kind; exportTab() takes "csv", "print",
    // and any other kind as a shared PDF.
    m_exportMenu = m_scaffold->offerExports(exports);
    connect(m_scaffold, &ReportScaffold::exportRequested, this, [this](const QString &kind) { exportTab(kind); });
    m_appBar->addWidget(reload);
}

QWidget *AccountingReportsScreen::buildHero()
{
    auto *hero = new QFrame(this);
    hero->setObjectName(QStringLiteral("accountingHero"));
    // The hero role in the deep tone, the same tone as the app bar above it.
    ThemeRole::set(hero, QStringLiteral("hero"));
    ThemeRole::setTone(hero, Tone::Deep);
    // Its texts beside its figures on a desktop window.
    auto *col = new ReportBandLayout(hero, 1, 6);
    col->setContentsMargins(16, 10, 16, 10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    col->addLayout(texts, 2);
    // The title takes two lines where the figures and the alerts leave it less than its width.
    auto *title =
        ThemeRole::label(tr("Day Book, Trial Balance, P&L, Balance Sheet"), QStringLiteral("figure"), Tone::None, hero);
    // Word wrap lets the long title break onto a second line rather than push the figures away.
    title->setWordWrap(true);
    texts->addWidget(title);
    // Filled by refreshHero() from the state's period text.
    m_heroPeriod = ThemeRole::label({}, QStringLiteral("strong"), Tone::Accent, hero);
    m_heroPeriod->setAccessibleDescription(QStringLiteral("period"));
    texts->addWidget(m_heroPeriod);
    auto *statsBox = new QWidget(hero);
    statsBox->setObjectName(QStringLiteral("heroStats"));
    auto *stats = new FlowLayout(statsBox, 8, 8);
    stats->setContentsMargins(0, 0, 0, 0);
    // The roles name the four boxes for screen readers; the shown words come from refreshHero(),
    // whose list must hold exactly four entries in this order since it indexes these labels by
    // position.
    const QStringList roles{QStringLiteral("debit"), QStringLiteral("credit"), QStringLiteral("net result"),
                            QStringLiteral("assets")};
    for (int i = 0; i < 4; ++i) {
        auto *stat = new QFrame(statsBox);
        stat->setObjectName(QStringLiteral("heroStat"));
        // A fixed 150 keeps the four boxes one width; refreshHero() elides the amounts at 130,
        // which is what remains inside the 10 + 10 margins.
        stat->setFixedWidth(150);
        ThemeRole::set(stat, QStringLiteral("heroStat"));
        // Tight above and below: the figure's box is no taller than the title and period beside it.
        auto *s = new QVBoxLayout(stat);
        s->setContentsMargins(10, 4, 10, 4);
        s->setSpacing(0);
        auto *label = ThemeRole::label({}, QStringLiteral("strong"), Tone::None, stat);
        label->setAccessibleDescription(roles.at(i) + QStringLiteral(" label"));
        auto *value = ThemeRole::label({}, QStringLiteral("strong"), Tone::None, stat);
        value->setAccessibleDescription(roles.at(i) + QStringLiteral(" amount"));
        s->addWidget(label);
        s->addWidget(value);
        // The labels and values are kept in the same order as the roles, so index i of each list
        // belongs to one box.
        m_heroLabels << label;
        m_heroValues << value;
        stats->addWidget(stat);
    }
    col->addWidget(statsBox, 3);
    return hero;
}

QWidget *AccountingReportsScreen::buildFilters()
{
    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("accountingFilters"));
    ThemeRole::set(card, QStringLiteral("card"));
    ThemeRole::setRadius(card, ThemeRole::Radius::Large);
    // The quick dates beside the period, Clear and the type, over the search and the day book's
    // totals, on a desktop window.
    auto *col = new ReportBandLayout(card, 1, 8);
    col->setContentsMargins(12, 10, 12, 10);
    // Kept so updateWidth can place the day book's totals into this band on a wide window.
    m_filterBand = col;

    auto *chipsHost = new QWidget(card);
    auto *chips = new QHBoxLayout(chipsHost);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(6);
    using Q = AccountingReportsScreenState::QuickDate;
    const QList<std::pair<QString, Q>> quick{{tr("Today"), Q::today},
                                             {tr("Yesterday"), Q::yesterday},
                                             {tr("This month"), Q::thisMonth},
                                             {tr("Last month"), Q::lastMonth},
                                             {tr("Last 30 days"), Q::last30Days}};
    for (const auto &[label, value] : quick) {
        // Words alone: the period's line holds Clear beside them on a laptop's window.
        auto *chip = named(new QPushButton(label, chipsHost), label);
        // A chip, not a full-size button: as tall as its text, so the filters take two short lines.
        ThemeRole::set(chip, QStringLiteral("denseChip"));
        // The quick date is captured by copy, so each chip sends its own value to applyQuickDate.
        connect(chip, &QPushButton::clicked, this, [this, v = value] { m_state->applyQuickDate(v); });
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    // Named for styling and lookup; the scroll area around it carries the accessible name.
    chipsHost->setObjectName(QStringLiteral("quickDateRow"));
    auto *chipScroll = new QScrollArea(card);
    chipScroll->viewport()->setAutoFillBackground(false);
    chipScroll->setObjectName(QStringLiteral("Quick dates"));
    chipScroll->setAccessibleName(tr("Quick dates"));
    chipScroll->setWidget(chipsHost);
    // The row lies on the card: the scroll area would otherwise fill its widget's background.
    chipsHost->setAutoFillBackground(false);
    chipScroll->setWidgetResizable(true);
    chipScroll->setFrameShape(QFrame::NoFrame);
    // The row scrolls sideways alone: no vertical bar, and its height is fixed to the chips' own
    // height plus 4.
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setFixedHeight(chipsHost->sizeHint().height() + 4);
    // The scroll area takes no focus itself, leaving Tab to reach the chips.
    chipScroll->setFocusPolicy(Qt::NoFocus);
    col->addWidget(chipScroll, 0, 0);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_periodButton = outlined(tr("Period"), QStringLiteral("date_range"), card);
    // The period button is a dense chip like the quick dates, so both lines of the filters stay
    // short.
    ThemeRole::set(m_periodButton, QStringLiteral("denseChip"));
    connect(m_periodButton, &QPushButton::clicked, this, [this] { pickDateRange(); });
    row->addWidget(m_periodButton);
    auto *clear = outlined(tr("Clear"), QStringLiteral("filter_alt_off"), card);
    ThemeRole::set(clear, QStringLiteral("denseChip"));
    connect(clear, &QPushButton::clicked, this, [this] {
        // The box is cleared with its signals blocked; clearFilters() then resets the state, whose
        // changed signal brings everything else back through refresh().
        m_search->blockSignals(true);
        m_search->clear();
        m_search->blockSignals(false);
        m_state->clearFilters();
    });
    row->addWidget(clear);
    m_typeBox = new QWidget(card);
    auto *typeRow = new QHBoxLayout(m_typeBox);
    typeRow->setContentsMargins(0, 0, 0, 0);
    typeRow->setSpacing(6);
    auto *typeLabel = ThemeRole::label(tr("Type"), QStringLiteral("caption"), Tone::None, m_typeBox);
    m_typeCombo = new QComboBox(m_typeBox);
    m_typeCombo->setObjectName(QStringLiteral("Type"));
    m_typeCombo->setAccessibleName(tr("Type"));
    m_typeCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Each item carries its type key as data, and the shown label is separate from it.
    for (const auto &[key, label] : AccountingReportsScreenState::dayBookTypes())
        m_typeCombo->addItem(label, key);
    // The label is the combo's buddy, so its name and shortcut lead to the combo.
    typeLabel->setBuddy(m_typeCombo);
    // activated fires on the user's picks, not on setCurrentIndex in refresh(), so the state never
    // hears its own value back.
    connect(m_typeCombo, &QComboBox::activated, this,
            [this](int index) { m_state->setDayBookType(m_typeCombo->itemData(index).toString()); });
    typeRow->addWidget(typeLabel);
    typeRow->addWidget(m_typeCombo);
    row->addWidget(m_typeBox);
    row->addStretch(1);
    col->addLayout(row, 1, 0);

    m_search = new QLineEdit(card);
    m_search->setObjectName(QStringLiteral("Search"));
    m_search->setAccessibleName(tr("Search"));
    m_search->setPlaceholderText(tr("Search voucher no / name / narration"));
    ThemeRole::set(m_search, QStringLiteral("dense"));
    m_search->addAction(Icons::icon(QStringLiteral("search"), AppColors::color(AppColors::mutedInk), 18),
                        QLineEdit::LeadingPosition);
    // textEdited, not textChanged, so setText in refresh() does not feed the state's own text back
    // to it.
    connect(m_search, &QLineEdit::textEdited, m_state, &AccountingReportsScreenState::setSearchText);
    // Clear stands on the period's line, so that the search has its own line beside the totals
    // and room for its hint whole.
    col->addWidget(m_search, 2, 1);
    // Tab runs period, Clear, type, search, whatever their places in the band's grid.
    setTabOrder(m_periodButton, clear);
    setTabOrder(clear, m_typeCombo);
    setTabOrder(m_typeCombo, m_search);
    return card;
}

QWidget *AccountingReportsScreen::buildDayBookTab()
{
    auto *tab = new QWidget(m_tabs);
    auto *col = new QVBoxLayout(tab);
    col->setContentsMargins(0, 8, 0, 0);
    col->setSpacing(8);
    // Kept so updateWidth can put the totals back at its top and change its top margin.
    m_dayBookColumn = col;
    m_dayBookSummaryBox = new QWidget(tab);
    // The day book's totals wrap in a flow layout, which refreshDayBook() fills anew.
    m_dayBookSummary = new FlowLayout(m_dayBookSummaryBox, 8, 8);
    m_dayBookSummary->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_dayBookSummaryBox);

    // The titles sit over the list's viewport, left of its scroll bar, so they line up with the cells.
    m_tableHeader = new ReportTableHeader(
        m_state->dayBookModel(), [](int width) { return dayBookColumns().tableWidths(width); },
        {.fill = AppColors::color(AppColors::accentFaint),
         .ink = AppColors::color(AppColors::accentDeep),
         .radius = 8,
         .fontPixels = 13,
         .height = 34,
         .padding = DayBookRowDelegate::cellPadding},
        tab);
    m_tableHeader->setObjectName(QStringLiteral("dayBookHeading"));
    // Hidden until updateWidth finds the list wide enough for table rows and at least one row to
    // head.
    m_tableHeader->hide();
    col->addWidget(m_tableHeader);

    auto *host = new QWidget(tab);
    // The list and the empty view share one place; refreshDayBook() shows the empty view whenever
    // the state has no rows.
    m_dayBookStack = new QStackedLayout(host);
    m_dayBookList = new ReportListView(host);
    m_dayBookList->setObjectName(QStringLiteral("Day Book"));
    m_dayBookList->setAccessibleName(tr("Day Book"));
    // The viewport does not paint, so rows lie on the tab's own background.
    m_dayBookList->viewport()->setAutoFillBackground(false);
    m_delegate = new DayBookRowDelegate(m_dayBookList);
    // Gaps of 4 above and below suit the card rows; updateWidth drops them once rows become table
    // lines.
    m_delegate->setRowMargins(QMargins(0, 4, 0, 4));
    // The list reads the same model as the table header, so both follow one set of rows.
    m_dayBookList->setRowModel(m_state->dayBookModel(), m_delegate);
    // nearEnd fires within 420 of the list's end and goes to the state's onDayBookNearEnd below.
    m_dayBookList->setNearEndDistance(420);
    m_dayBookList->setBottomSpace(24);
    m_tableHeader->layout()->setContentsMargins(0, 0, m_dayBookList->verticalScrollBar()->sizeHint().width(), 0);
    m_dayBookEmpty = new ErrorView(tr("No day book entry found"), host);
    m_dayBookEmpty->setObjectName(QStringLiteral("dayBookEmpty"));
    m_dayBookEmpty->setActionText(tr("Reload"));
    m_dayBookStack->addWidget(m_dayBookList);
    m_dayBookStack->addWidget(m_dayBookEmpty);
    col->addWidget(host, 1);

    connect(m_dayBookList, &ReportListView::nearEnd, m_state, &AccountingReportsScreenState::onDayBookNearEnd);
    connect(m_dayBookList, &ReportListView::rowActivated, this,
            [this](int row, const QString &) { showDayBookDetails(row); });
    // The empty view's Reload passes false to load(), the day book alone, unlike Refresh on the
    // app bar.
    connect(m_dayBookEmpty, &ErrorView::retry, this, [this] { m_state->load(false); });
    return tab;
}

// Every resize re-decides both layouts and the row form through updateWidth.
void AccountingReportsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateWidth();
}

void AccountingReportsScreen::updateWidth()
{
    // On a desktop window the day book's totals stand beside its search in the header, so that
    // its rows start higher up the page.
    const bool totalsInHeader = ReportBandLayout::isWideWindow(this);
    // Moves only on a mismatch: a wide window with the box still in the tab page, or a narrow one
    // with the box up in the header; repeated calls with no change do nothing here.
    if (totalsInHeader == (m_dayBookSummaryBox->parentWidget() == m_dayBookColumn->parentWidget())) {
        if (totalsInHeader)
            m_filterBand->addWidget(m_dayBookSummaryBox, 5, 1);
        else
            m_dayBookColumn->insertWidget(0, m_dayBookSummaryBox);
        // Moving the box into another layout reparents it, which hides it, so its visibility is
        // set again from the state.
        m_dayBookSummaryBox->setVisible(m_state->dayBook().has_value() && m_state->isDayBook());
        // The table's titles right under the tabs once the totals have gone up into the header.
        m_dayBookColumn->setContentsMargins(0, totalsInHeader ? 0 : 8, 0, 0);
    }
    // The alerts' notes right of the tabs on a desktop window; on a narrow one the tabs fill their
    // row, and the notes stand under the filters.
    if (totalsInHeader != (m_alertBox->parentWidget() == m_tabRow)) {
        // Read before the move, since reparenting hides the box.
        const bool shown = !m_alertBox->isHidden();
        if (totalsInHeader)
            static_cast<QBoxLayout *>(m_tabRow->layout())->addWidget(m_alertBox, 0, Qt::AlignVCenter);
        else
            m_headerColumn->addWidget(m_alertBox);
        m_alertBox->setVisible(shown);
        // The cards are rebuilt because their shape follows where the box now stands: a one-line
        // note beside the tabs, a wrapping card under the filters.
        refreshAlerts();
    }

    // In the header each total is as wide as its label or amount needs, so that six stand on one
    // line beside the search; under the tabs (a narrow window) they wrap, 148 wide at least. The
    // cards in the layout only: those of the last page are still children until deleted.
    for (int i = 0; i < m_dayBookSummary->count(); ++i) {
        if (QWidget *card = m_dayBookSummary->itemAt(i)->widget())
            card->setMinimumWidth(totalsInHeader ? 0 : 148);
    }
    // The hero's four figures on one line beside its title, which wraps rather than push them
    // under it.
    if (auto *stats = findChild<QWidget *>(QStringLiteral("heroStats"))) {
        int width = 0;
        if (ReportBandLayout::isWideWindow(this)) {
            for (const QWidget *stat :
                 stats->findChildren<QWidget *>(QStringLiteral("heroStat"), Qt::FindDirectChildrenOnly))
                width += qMax(stat->minimumWidth(), stat->sizeHint().width()) + (width > 0 ? 8 : 0);
        }
        stats->setMinimumWidth(width);
    }

    // The list takes the tab's whole width, so the tab's width decides cards or table.
    const int width = m_tabs->width() > 0 && m_tabs->isVisible() ? m_tabs->width() : this->width() - 24;
    // Before the tabs are shown their width is 0, so the window's width less the body's 12 + 12
    // margins is used instead.
    const bool wide = width >= DayBookRowDelegate::wideWidth;
    // The delegate and its margins change only when the width crosses wideWidth, and only then is
    // the list laid out again.
    const bool changed = wide != m_delegate->isWide();
    if (changed) {
        m_delegate->setWide(wide);
        m_delegate->setRowMargins(wide ? QMargins() : QMargins(0, 4, 0, 4));
    }
    // The table's titles need wide rows and at least one row under them.
    m_tableHeader->setVisible(wide && !m_state->dayBookRows().isEmpty());
    if (changed)
        m_dayBookList->doItemsLayout();
}

void AccountingReportsScreen::refresh()
{
    const AccountingReportsScreenState *s = m_state;
    if (m_tabBar->currentIndex() != s->tabIndex()) {
        // Blocked so that matching the bar to the state does not send setTab back to the state.
        const QSignalBlocker block(m_tabBar);
        m_tabBar->setCurrentIndex(s->tabIndex());
    }
    m_tabs->setCurrentIndex(s->tabIndex());
    m_scaffold->showState(s->isLoading(), s->error() ? std::optional(*s->error()) : std::nullopt);
    m_refreshBar->setVisible(s->isRefreshing());

    // The period button shows the state's period in words in place of its first label.
    m_periodButton->setText(s->periodText());
    // The whole period, however long its dates: the band stacks its rows before it cuts it.
    m_periodButton->setMinimumWidth(m_periodButton->sizeHint().width());
    // The type and the search belong to the day book and hide on the other tabs.
    m_typeBox->setVisible(s->isDayBook());
    m_search->setVisible(s->isDayBook());
    const int typeIndex = m_typeCombo->findData(s->dayBookType());
    // A type the combo does not list (-1) leaves the combo as it is, and an index already shown is
    // not set again.
    if (typeIndex >= 0 && typeIndex != m_typeCombo->currentIndex())
        m_typeCombo->setCurrentIndex(typeIndex);
    // Compared first, since setText moves the cursor to the end and would jump it about while the
    // user types.
    if (m_search->text() != s->searchText())
        m_search->setText(s->searchText());

    refreshHero();
    refreshAlerts();
    refreshDayBook();
    // Rebuilt only when the state's overview version has moved since the last build, since a
    // rebuild deletes and recreates every overview page.
    if (s->overviewVersion() != m_shownOverview)
        rebuildOverviewTabs();
    // Last, so the widths are worked out with the widgets just shown or hidden above.
    updateWidth();
}

void AccountingReportsScreen::refreshHero()
{
    const auto &o = m_state->overview();
    m_heroPeriod->setText(m_state->periodText());
    // Without an overview all four figures read ₹0.00 and the third is labelled Net Profit, since
    // 0 counts as a profit.
    const double net = o ? o->netProfit : 0;
    // On the deep hero band a tone reads in its soft shade.
    const QList<std::tuple<QString, Tone, double>> stats{{tr("Debit"), Tone::None, o ? o->totalDebit : 0},
                                                         {tr("Credit"), Tone::Warning, o ? o->totalCredit : 0},
                                                         {net >= 0 ? tr("Net Profit") : tr("Net Loss"),
                                                          net >= 0 ? Tone::Success : Tone::Danger, net},
                                                         {tr("Assets"), Tone::Accent, o ? o->assetTotal : 0}};
    for (int i = 0; i < stats.size(); ++i) {
        const auto &[label, tone, amount] = stats.at(i);
        m_heroLabels.at(i)->setText(label);
        ThemeRole::setTone(m_heroLabels.at(i), tone);
        const QString whole = AppFormatters::currency(amount);
        // Elided at 130, the inside of the 150 box after its 10 + 10 margins; a cut figure then
        // gets its whole text as a tooltip below.
        const QString shown = QFontMetrics(m_heroValues.at(i)->font()).elidedText(whole, Qt::ElideRight, 130);
        m_heroValues.at(i)->setText(shown);
        // A crore-sized figure cut to its box is read whole in the tooltip.
        m_heroValues.at(i)->setToolTip(shown == whole ? QString() : whole);
    }
}

void AccountingReportsScreen::refreshAlerts()
{
    // Built anew each time; the old cards go through deleteLater rather than at once.
    clearLayout(m_alerts);
    // The shape follows where updateWidth has put the box: beside the tabs it is one line, under
    // the filters a wrapping card.
    const bool oneLine = m_alertBox->parentWidget() == m_tabRow;
    const QList<AccountingAlert> alerts = m_state->alerts();
    for (const AccountingAlert &a : alerts) {
        auto *card = new QFrame(m_alertBox);
        card->setObjectName(QStringLiteral("accountingAlert"));
        card->setAccessibleName(a.title);
        ThemeRole::set(card, QStringLiteral("card"));
        ThemeRole::setTone(card, a.tone);
        ThemeRole::setRadius(card, ThemeRole::Radius::Large);
        // Beside the tabs a note of one line, its title before its message, no taller than the
        // tabs; under the filters of a narrow window a card whose message wraps.
        auto *row = new QHBoxLayout(card);
        auto *title = ThemeRole::label(a.title, QStringLiteral("strong"), a.tone, card);
        auto *message = ThemeRole::label(a.message, QStringLiteral("note"), Tone::None, card);
        if (oneLine) {
            row->setContentsMargins(10, 4, 12, 4);
            row->setSpacing(6);
            row->addWidget(iconLabel(a.icon, 18, AppColors::of(a.tone), card), 0, Qt::AlignVCenter);
            row->addWidget(title);
            row->addWidget(message, 1);
        } else {
            // Between 240 and 390 wide, so cards in the flow wrap their messages rather than
            // stretch across the window.
            card->setMinimumWidth(240);
            card->setMaximumWidth(390);
            row->setContentsMargins(12, 10, 12, 10);
            row->setSpacing(10);
            row->addWidget(iconLabel(a.icon, 22, AppColors::of(a.tone), card), 0, Qt::AlignTop);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(2);
            texts->addWidget(title);
            message->setWordWrap(true);
            texts->addWidget(message);
            row->addLayout(texts, 1);
        }
        m_alerts->addWidget(card);
    }
    // An empty list hides the box wherever it stands.
    m_alertBox->setVisible(!alerts.isEmpty());
}

QWidget *AccountingReportsScreen::summaryCard(const QString &label, Tone tone, double amount, QWidget *parent,
                                              bool compact)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("summaryCard"));
    card->setAccessibleName(label);
    // At least 148 wide, wider where a label ("Purchase Return") or a lakh-sized amount needs it.
    card->setMinimumWidth(148);
    // Minimum lets the card grow past its hint for a long label or amount, never shrink below it.
    card->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    ThemeRole::set(card, QStringLiteral("card"));
    // Compact: the day book's totals, whose row is no taller than the search beside them.
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(compact ? QMargins(8, 2, 8, 2) : QMargins(10, 8, 10, 8));
    col->setSpacing(compact ? 0 : 2);
    col->addWidget(ThemeRole::label(label, QStringLiteral("strong"), tone, card));
    // The amount as currency() writes it, with the rupee sign and Indian grouping.
    auto *value = ThemeRole::label(AppFormatters::currency(amount), QStringLiteral("strong"), Tone::None, card);
    value->setObjectName(QStringLiteral("summaryAmount"));
    col->addWidget(value);
    return card;
}

void AccountingReportsScreen::refreshDayBook()
{
    // The old cards are scheduled for deletion and new ones built from the current page.
    clearLayout(m_dayBookSummary);
    const auto &page = m_state->dayBook();
    if (page) {
        m_dayBookSummary->addWidget(
            summaryCard(tr("Total"), Tone::Accent, page->totalAmount, m_dayBookSummaryBox, true));
        // The total and at most five type summaries: six cards, the number that fits one line
        // beside the search in the header.
        for (const AccountingDayBookSummary &s : page->summaries.mid(0, 5))
            m_dayBookSummary->addWidget(summaryCard(s.label, AccountingReportsScreenState::typeTone(s.type), s.amount,
                                                    m_dayBookSummaryBox, true));
        // In the header each total is as wide as its label or amount needs (see updateWidth).
        const bool inHeader = m_dayBookSummaryBox->parentWidget() != m_dayBookColumn->parentWidget();
        for (int i = 0; inHeader && i < m_dayBookSummary->count(); ++i)
            m_dayBookSummary->itemAt(i)->widget()->setMinimumWidth(0);
    }
    m_dayBookSummaryBox->setVisible(page.has_value() && m_state->isDayBook());
    // The empty view shows whenever the state holds no rows.
    m_dayBookStack->setCurrentWidget(m_state->dayBookRows().isEmpty() ? static_cast<QWidget *>(m_dayBookEmpty)
                                                                      : m_dayBookList);
    m_dayBookList->setLoadingMore(m_state->isLoadingMore());
}

std::function<void()> AccountingReportsScreen::lineAction(const QString &label)
{
    // An empty function when the state names no drill-down for the label; callers read it as a
    // line that cannot be tapped.
    if (m_state->drillDown(label).kind == AccountingDrillDown::Kind::none)
        return {};
    // Captures the label, not the target, so openLine asks the state again at tap time and follows
    // its answer then.
    return [this, label] { openLine(label); };
}

void AccountingReportsScreen::openLine(const QString &label)
{
    // Each kind goes to its callback when one is set; a missing callback or the none kind does
    // nothing.
    const AccountingDrillDown target = m_state->drillDown(label);
    switch (target.kind) {
    case AccountingDrillDown::Kind::dues:
        if (m_callbacks.openDues)
            m_callbacks.openDues(target.argument);
        break;
    case AccountingDrillDown::Kind::report:
        if (m_callbacks.openSaleReport)
            m_callbacks.openSaleReport(target.argument);
        break;
    case AccountingDrillDown::Kind::cashBank:
        if (m_callbacks.openCashBank)
            m_callbacks.openCashBank();
        break;
    case AccountingDrillDown::Kind::none:
        break;
    }
}

QWidget *AccountingReportsScreen::lineRow(const QString &label, const QString &note, double amount, Tone tone,
                                          int amountWidth, QWidget *parent)
{
    auto *card = new TapFrame(parent);
    card->setObjectName(label);
    ThemeRole::set(card, QStringLiteral("band"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(trialSpacing);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(ThemeRole::label(label, QStringLiteral("strong"), Tone::None, card));
    // A blank note, spaces included, adds no second line.
    if (!note.trimmed().isEmpty())
        texts->addWidget(ThemeRole::label(note, QStringLiteral("note"), Tone::None, card));
    row->addLayout(texts, 1);
    auto *value = ThemeRole::label(AppFormatters::currency(amount), QStringLiteral("strong"), tone, card);
    value->setObjectName(QStringLiteral("lineAmount"));
    // The fixed width from amountColumnWidth puts the amounts of one tab in a column under their
    // heading.
    value->setFixedWidth(amountWidth);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(value);
    // Every row keeps the chevron's place, so that the amounts of rows with and without a
    // drill-down stand in one column under their title.
    auto action = lineAction(label);
    QLabel *chevron = action
        ? iconLabel(QStringLiteral("chevron_right"), trialChevronWidth, AppColors::color(AppColors::mutedInk), card)
        : new PlainLabel(card);
    chevron->setFixedWidth(trialChevronWidth);
    row->addWidget(chevron);
    // A row with a drill-down alone gets an accessible name and a tap action.
    if (action) {
        card->setAccessibleName(label);
        card->setOnTap(std::move(action));
    }
    return card;
}

QWidget *AccountingReportsScreen::columnHeading(const QString &objectName, const QString &nameTitle,
                                                const QList<std::pair<QString, QString>> &amountColumns,
                                                int amountWidth, QWidget *parent)
{
    // The same margins, spacing and widths as a row's first line, so that each title stands over
    // its column.
    auto *heading = new QFrame(parent);
    heading->setObjectName(objectName);
    // A card's frame as the rows have it, on the accent's wash.
    ThemeRole::set(heading, QStringLiteral("card"));
    ThemeRole::setTone(heading, Tone::Accent);
    auto *line = new QHBoxLayout(heading);
    line->setContentsMargins(12, 6, 12, 6);
    line->setSpacing(trialSpacing);
    // Every title is a caption in the deep tone on the accent wash.
    const auto look = [heading](const QString &title) {
        return ThemeRole::label(title, QStringLiteral("caption"), Tone::Deep, heading);
    };
    // The name's title takes the spare width with stretch 1, as a row's texts do.
    line->addWidget(look(nameTitle), 1);
    QStringList titles{nameTitle};
    for (const auto &[title, name] : amountColumns) {
        auto *t = look(title);
        t->setObjectName(name);
        t->setFixedWidth(amountWidth);
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(t);
        titles << title;
    }
    // An empty label in the chevron's place, as in rows without a drill-down.
    auto *chevron = new PlainLabel(heading);
    chevron->setFixedWidth(trialChevronWidth);
    line->addWidget(chevron);
    // Read aloud as its titles joined, such as "Account, Debit, Credit".
    heading->setAccessibleName(titles.join(QStringLiteral(", ")));
    return heading;
}

int AccountingReportsScreen::amountColumnWidth(const QList<double> &amounts) const
{
    // Measured in the Black weight of the screen's font, so a column sized here fits the bold
    // amounts.
    QFont heavy = font();
    heavy.setWeight(QFont::Black);
    const QFontMetrics metrics(heavy);
    int width = trialAmountWidth;
    for (const double amount : amounts)
        width = qMax(width, metrics.horizontalAdvance(AppFormatters::currency(amount)) + 4);
    return width;
}

void AccountingReportsScreen::rebuildOverviewTabs()
{
    // Recorded first, so refresh() does not rebuild these pages again until the version moves.
    m_shownOverview = m_state->overviewVersion();
    const auto &o = m_state->overview();
    for (QScrollArea *scroll : m_overviewTabs) {
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("overviewPage"));
        auto *col = new QVBoxLayout(page);
        col->setContentsMargins(0, 12, 0, 24);
        col->setSpacing(8);
        // takeWidget hands the old page to the caller, who deletes it here; setWidget then takes
        // ownership of the new one.
        delete scroll->takeWidget();
        scroll->setWidget(page);
        // The page lies on the canvas: the scroll area would otherwise fill its background.
        page->setAutoFillBackground(false);
        // Without an overview each tab keeps an empty page.
        if (!o)
            continue;
        auto *cardsBox = new QWidget(page);
        auto *cards = new FlowLayout(cardsBox, 8, 8);
        cards->setContentsMargins(0, 0, 0, 0);
        col->addWidget(cardsBox);
        // The scroll areas were added in tab order, so list position 0 is tab 1, the trial
        // balance, 1 is profit and loss and the last the balance sheet.
        const int tab = int(m_overviewTabs.indexOf(scroll)) + 1;
        if (tab == 1) {
            cards->addWidget(summaryCard(tr("Debit"), Tone::Accent, o->totalDebit, cardsBox));
            cards->addWidget(summaryCard(tr("Credit"), Tone::Warning, o->totalCredit, cardsBox));
            QList<double> amounts;
            // Debits and credits together decide one width for both amount columns.
            for (const TrialBalanceItem &t : o->trialBalance)
                amounts << t.debit << t.credit;
            const int amountWidth = amountColumnWidth(amounts);
            // The heading appears only when there are rows to head.
            if (!o->trialBalance.isEmpty())
                col->addWidget(
                    columnHeading(QStringLiteral("trialHeading"), tr("Account"),
                                  {{tr("Debit"), QStringLiteral("debit")}, {tr("Credit"), QStringLiteral("credit")}},
                                  amountWidth, page));
            for (const TrialBalanceItem &t : o->trialBalance) {
                auto *card = new TapFrame(page);
                card->setObjectName(t.accountName);
                ThemeRole::set(card, QStringLiteral("card"));
                auto *c = new QVBoxLayout(card);
                c->setContentsMargins(12, 10, 12, 10);
                c->setSpacing(4);
                auto *line = new QHBoxLayout;
                line->setSpacing(trialSpacing);
                auto *names = new QVBoxLayout;
                names->setSpacing(2);
                names->addWidget(ThemeRole::label(t.accountName, QStringLiteral("strong"), Tone::None, card));
                names->addWidget(ThemeRole::label(t.groupName, QStringLiteral("note"), Tone::None, card));
                line->addLayout(names, 1);
                // Zero shows as "-" rather than ₹0.00, so the side a row stands on reads at a
                // glance; the cells are named "debit" and "credit".
                for (const auto &[amount, name] : {std::pair{t.debit, "debit"}, std::pair{t.credit, "credit"}}) {
                    auto *v = ThemeRole::label(amount == 0 ? QStringLiteral("-") : AppFormatters::currency(amount),
                                               QStringLiteral("strong"), Tone::None, card);
                    v->setObjectName(QString::fromLatin1(name));
                    v->setFixedWidth(amountWidth);
                    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    line->addWidget(v);
                }
                // Every row keeps the chevron's place, so that the amounts of rows with and
                // without a drill-down stand in one column under their titles.
                auto action = lineAction(t.accountName);
                QLabel *chevron = action ? iconLabel(QStringLiteral("chevron_right"), trialChevronWidth,
                                                     AppColors::color(AppColors::mutedInk), card)
                                         : new PlainLabel(card);
                chevron->setFixedWidth(trialChevronWidth);
                line->addWidget(chevron);
                c->addLayout(line);
                // A blank note adds no line under the amounts.
                if (!t.note.trimmed().isEmpty())
                    c->addWidget(ThemeRole::label(t.note, QStringLiteral("body"), Tone::Muted, card));
                if (action) {
                    card->setAccessibleName(t.accountName);
                    card->setOnTap(std::move(action));
                }
                col->addWidget(card);
            }
        } else if (tab == 2) {
            cards->addWidget(summaryCard(tr("Income"), Tone::Success, o->totalIncome, cardsBox));
            cards->addWidget(summaryCard(tr("Expense"), Tone::Warning, o->totalExpense, cardsBox));
            cards->addWidget(summaryCard(tr("Gross"), Tone::Deep, o->grossProfit, cardsBox));
            // A negative net result reads Net Loss in the danger tone; its amount keeps the minus
            // sign that currency() writes.
            cards->addWidget(o->netProfit >= 0 ? summaryCard(tr("Net Profit"), Tone::Success, o->netProfit, cardsBox)
                                               : summaryCard(tr("Net Loss"), Tone::Danger, o->netProfit, cardsBox));
            QList<double> amounts;
            for (const AccountingAmountLine &l : o->profitLoss)
                amounts << l.amount;
            const int amountWidth = amountColumnWidth(amounts);
            if (!o->profitLoss.isEmpty())
                col->addWidget(columnHeading(QStringLiteral("profitLossHeading"), tr("Particulars"),
                                             {{tr("Amount"), QStringLiteral("amount")}}, amountWidth, page));
            for (const AccountingAmountLine &l : o->profitLoss)
                col->addWidget(lineRow(l.label, l.note, l.amount,
                                       AccountingReportsScreenState::lineTone(l.label, l.amount), amountWidth, page));
        } else {
            cards->addWidget(summaryCard(tr("Assets"), Tone::Accent, o->assetTotal, cardsBox));
            cards->addWidget(summaryCard(tr("Liabilities"), Tone::Warning, o->liabilityTotal, cardsBox));
            cards->addWidget(summaryCard(tr("Equity"), Tone::Success, o->equityTotal, cardsBox));
            const QList<std::tuple<QString, QList<AccountingAmountLine>, Tone>>
                sections{{tr("Assets"), o->assetItems, Tone::Accent},
                         {tr("Liabilities"), o->liabilityItems, Tone::Warning},
                         {tr("Equity"), o->equityItems, Tone::Success}};
            // One amount column down the whole sheet, its three sections alike.
            QList<double> amounts;
            for (const auto &[title, lines, tone] : sections)
                for (const AccountingAmountLine &l : lines)
                    amounts << l.amount;
            const int amountWidth = amountColumnWidth(amounts);
            for (const auto &[title, lines, tone] : sections) {
                auto *section = new QFrame(page);
                section->setObjectName(title + QStringLiteral(" section"));
                ThemeRole::set(section, QStringLiteral("card"));
                ThemeRole::setRadius(section, ThemeRole::Radius::Large);
                // Blanks become underscores, so "Assets section" turns into "Assets_section" and
                // its heading into "Assets_section_heading".
                section->setObjectName(section->objectName().replace(u' ', u'_'));
                auto *s = new QVBoxLayout(section);
                s->setContentsMargins(12, 12, 12, 12);
                s->setSpacing(8);
                s->addWidget(ThemeRole::label(title, QStringLiteral("heading"), tone, section));
                // An empty section says No entry in place of a heading with nothing under it.
                if (lines.isEmpty())
                    s->addWidget(ThemeRole::label(tr("No entry"), QStringLiteral("body"), Tone::Muted, section));
                else
                    s->addWidget(columnHeading(section->objectName() + QStringLiteral("_heading"), tr("Account"),
                                               {{tr("Amount"), QStringLiteral("amount")}}, amountWidth, section));
                for (const AccountingAmountLine &l : lines)
                    s->addWidget(lineRow(l.label, l.note, l.amount, tone, amountWidth, section));
                col->addWidget(section);
            }
        }
        // The stretch keeps the content at the top of a page taller than it.
        col->addStretch(1);
    }
}

void AccountingReportsScreen::toast(const QString &message)
{
    SnackBar::show(this, message, SnackBar::Error);
}

QCoro::Task<> AccountingReportsScreen::pickDateRange()
{
    // The dialog is awaited and the screen may be closed meanwhile, so the guard is checked before
    // the state is touched.
    QPointer<AccountingReportsScreen> self(this);
    const QDate today = QDate::currentDate();
    // The pick is bounded by a fixed first day and a year past today, and starts from the state's
    // current period.
    const std::optional<DateRange> range =
        co_await DateRangePickerDialog::pick(this, QDate(2020, 1, 1), today.addDays(365),
                                             DateRange{m_state->from(), m_state->to()}, PickerColors::books());
    // A cancelled pick leaves the period as it was.
    if (!self || !range)
        co_return;
    m_state->setDateRange(range->start, range->end);
}

void AccountingReportsScreen::showDayBookDetails(int index)
{
    // An index outside the state's rows does nothing.
    if (index < 0 || index >= m_state->dayBookRows().size())
        return;
    const AccountingDayBookItem row = m_state->dayBookRows().at(index);
    const Tone tone = AccountingReportsScreenState::typeTone(row.voucherType);
    const QColor c = AppColors::of(tone);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("dayBookDetails"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(20, 8, 20, 20);
    col->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    auto *circle = HomeStyle::iconTile(AccountingReportsScreenState::typeIcon(row.voucherType), c,
                                       Icons::TileSize::Large, 0.12, content);
    head->addWidget(circle);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    // An entry without a voucher label is titled Day Book Entry.
    auto *title = ThemeRole::label(row.voucherLabel.isEmpty() ? tr("Day Book Entry") : row.voucherLabel,
                                   QStringLiteral("heading"), Tone::None, content);
    title->setObjectName(QStringLiteral("detailsTitle"));
    titles->addWidget(title);
    titles->addWidget(ThemeRole::label(ReportText::stamp(row.date), QStringLiteral("body"), Tone::Muted, content));
    head->addLayout(titles, 1);
    col->addLayout(head);

    auto *amountBox = new QFrame(content);
    amountBox->setObjectName(QStringLiteral("amountBox"));
    ThemeRole::set(amountBox, QStringLiteral("card"));
    ThemeRole::setTone(amountBox, tone);
    auto *amountRow = new QHBoxLayout(amountBox);
    amountRow->setContentsMargins(14, 10, 14, 10);
    amountRow->addWidget(ThemeRole::label(tr("Amount"), QStringLiteral("caption"), Tone::None, amountBox));
    amountRow->addStretch(1);
    amountRow->addWidget(
        ThemeRole::label(AppFormatters::currency(row.amount), QStringLiteral("figure"), tone, amountBox));
    col->addWidget(amountBox);

    const QList<std::pair<QString, QString>> lines{{tr("Voucher No"), row.voucherNo},
                                                   {tr("Name"), row.name},
                                                   {tr("Type"), row.voucherType},
                                                   {tr("Source"), row.sourceType},
                                                   {tr("Reference"),
                                                    row.referenceId ? QString::number(*row.referenceId) : QString()},
                                                   {tr("Narration"), row.narration}};
    for (const auto &[label, value] : lines) {
        auto *line = new QHBoxLayout;
        line->setContentsMargins(0, 7, 0, 7);
        auto *l = ThemeRole::label(label, QStringLiteral("caption"), Tone::None, content);
        l->setFixedWidth(98);
        // Values are trimmed, and a blank one shows a dash.
        auto *v = ThemeRole::label(value.trimmed().isEmpty() ? QStringLiteral("-") : value.trimmed(),
                                   QStringLiteral("strong"), Tone::None, content);
        v->setObjectName(label + QStringLiteral(" value"));
        v->setWordWrap(true);
        // The narration may wrap to several lines, so its label and value align to the top; the
        // other lines centre.
        const Qt::Alignment align = label == tr("Narration") ? Qt::AlignTop : Qt::AlignVCenter;
        line->addWidget(l, 0, align);
        line->addWidget(v, 1, align);
        col->addLayout(line);
    }
    // The sheet exists before the button, so the button's handler can hold a guarded pointer to
    // it.
    auto *sheet = new BottomSheet(this, content);
    // Open Voucher appears only when the state finds a voucher id for the row.
    if (const std::optional<qint64> id = AccountingReportsScreenState::openVoucherId(row)) {
        auto *open = named(new QPushButton(tr("Open Voucher"), content), tr("Open Voucher"));
        open->setIcon(Icons::icon(QStringLiteral("open_in_new"), AppColors::color(AppColors::accentInk), 18));
        // The sheet may close another way before the click; the QPointer then reads null and
        // done() is skipped, while the voucher still opens.
        const QPointer<BottomSheet> guard(sheet);
        connect(open, &QPushButton::clicked, this, [this, guard, id = *id] {
            if (guard)
                guard->done();
            if (m_callbacks.openSale)
                m_callbacks.openSale(id);
        });
        col->addWidget(open);
    }
    sheet->setMaxHeightFactor(0.9);
    sheet->present();
}

QCoro::Task<> AccountingReportsScreen::exportTab(QString kind)
{
    // One export at a time: a second request while one runs gets a message and goes no further.
    if (m_exporting) {
        ReportExporter::sayRunning(this);
        co_return;
    }
    m_exporting = true;
    // Checked at the end, since the screen may be gone when the export returns.
    QPointer<AccountingReportsScreen> self(this);
    // Everything the file holds and is named by is taken now: a reload started during the export
    // neither changes its figures nor renames it.
    const QString tab = m_state->currentTabKey();
    const AccountingFilterSnapshot filters = m_state->exportFilters();
    const std::optional<AccountingOverviewResponse> overview = m_state->overview();
    const QString company = m_state->session().companyName;
    QPointer<AccountingReportsScreenState> state(m_state);
    // The day book alone fetches its rows, through the state while it still exists; other tabs and
    // a destroyed state give an empty list.
    auto rows = [state, tab]() -> QCoro::Task<QList<AccountingDayBookItem>> {
        if (tab != u"daybook" || !state)
            co_return QList<AccountingDayBookItem>{};
        co_return co_await state->dayBookRowsForExport();
    };
    if (kind == u"csv") {
        co_await m_exporter.shareCsv(
            [rows, tab, overview]() -> QCoro::Task<QByteArray> {
                const std::shared_ptr<ExportRun> run = ExportRun::current(); // before the pages are awaited
                const QList<AccountingDayBookItem> r = co_await rows();
                // The CSV is built by offThread from copies of tab, overview and rows, which the
                // state cannot change after this point.
                co_return co_await ExportRun::offThread(run, [tab, overview, r] {
                    return accountingexport::csv(tab, overview, r).toUtf8();
                });
            },
            accountingexport::fileName(tab, filters.from, filters.to, QStringLiteral("csv")), m_exportMenu);
    } else {
        auto build = [rows, tab, overview, company, filters]() -> QCoro::Task<QByteArray> {
            const std::shared_ptr<ExportRun> run = ExportRun::current(); // before the pages are awaited
            const QList<AccountingDayBookItem> r = co_await rows();
            co_return co_await ExportRun::offThread(run, [tab, overview, r, company, filters] {
                return accountingexport::pdf(tab, overview, r, company, filters.from, filters.to);
            });
        };
        // Print and share use one file name and one build.
        const QString name = accountingexport::fileName(tab, filters.from, filters.to, QStringLiteral("pdf"));
        // "print" prints the PDF; any kind but "csv" and "print" shares it.
        if (kind == u"print")
            co_await m_exporter.printPdf(build, name, m_exportMenu);
        else
            co_await m_exporter.sharePdf(build, name, m_exportMenu);
    }
    // A destroyed screen is not touched, since m_exporting went with it.
    if (self)
        m_exporting = false;
}
