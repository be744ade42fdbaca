#include "features/accounting/accounting_reports_screen.h"

#include "core/base/app_error.h"
#include "core/reports/report_text.h"
#include "core/utils/formatters.h"
#include "features/accounting/accounting_export.h"
#include "features/accounting/day_book_columns.h"
#include "features/accounting/day_book_row.h"
#include "core/reports/export_run.h"
#include "shared/reports/date_pickers.h"
#include "shared/reports/export_menu_button.h"
#include "shared/reports/report_list_view.h"
#include "shared/reports/report_scaffold.h"
#include "shared/reports/report_table_header.h"
#include "shared/widgets/accessibility.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/error_view.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/loading_view.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/tap_frame.h"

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

const QColor kBlue(0x19, 0xA7, 0xFF);
const QColor kOrange(0xFF, 0x8A, 0x00);
const QColor kGreen(0x12, 0xB7, 0x6A);
const QColor kNavy(0x0B, 0x4F, 0x8A);
const QColor kRed(0xF0, 0x44, 0x38);
const QColor kDark(0x11, 0x18, 0x27);
const QColor kMuted(0x6B, 0x72, 0x80);

QString rgba(const QColor &c, double a)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(int(a * 255));
}

QLabel *text(const QString &value, const QString &style, QWidget *parent)
{
    auto *label = new PlainLabel(value, parent);
    label->setStyleSheet(style + QStringLiteral(" background: transparent;"));
    return label;
}

QLabel *iconLabel(const QString &name, int size, const QColor &color, QWidget *parent)
{
    auto *label = new PlainLabel(parent);
    label->setPixmap(Icons::pixmap(name, size, color, parent->devicePixelRatioF()));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QPushButton *named(QPushButton *button, const QString &name)
{
    button->setObjectName(name);
    button->setAccessibleName(name);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QPushButton *outlined(const QString &label, const QString &iconName, QWidget *parent)
{
    auto *b = named(new QPushButton(Accessibility::literal(label), parent), label);
    b->setIcon(Icons::icon(iconName, kNavy, 18));
    b->setStyleSheet(QStringLiteral("QPushButton { background: white; color: #0B4F8A; border: 1px solid #BFDBFE;"
                                    " border-radius: 12px; padding: 7px 12px; font-weight: 700; }"
                                    "QPushButton:hover { background: #EFF6FF; }"));
    return b;
}

void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
}

} // namespace

AccountingReportsScreen::AccountingReportsScreen(PosApi api, Session session, const QString &tab,
                                                 AccountingReportsCallbacks callbacks, Platform platform,
                                                 AccountingReportsState::Clock clock, PreferenceStore *store,
                                                 QWidget *parent)
    : QWidget(parent),
      m_state(new AccountingReportsState(std::move(api), std::move(session), tab, std::move(clock), store, this)),
      m_callbacks(std::move(callbacks)),
      m_exporter(this, platform.pdfPrint, platform.share, ReportExporter::ErrorText::WithoutException)
{
    setObjectName(QStringLiteral("accountingReportsScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#accountingReportsScreen { background: #F8FAFC; }"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_scaffold = new ReportScaffold(new LoadingView, tr("Reload"), this);
    col->addWidget(m_scaffold);
    buildAppBar();

    // Hero, filters and alerts scroll away; the tab bar then stays at the top over its tab.
    auto *header = new QWidget(this);
    auto *content = new QVBoxLayout(header);
    content->setContentsMargins(12, 12, 12, 10);
    content->setSpacing(10);
    content->addWidget(buildHero());
    content->addWidget(buildFilters());
    m_refreshBar = new QProgressBar(header);
    m_refreshBar->setObjectName(QStringLiteral("refreshing"));
    m_refreshBar->setAccessibleName(tr("Refreshing"));
    m_refreshBar->setRange(0, 0);
    m_refreshBar->setTextVisible(false);
    m_refreshBar->setFixedHeight(2);
    m_refreshBar->hide();
    content->addWidget(m_refreshBar);
    m_alertBox = new QWidget(header);
    m_alerts = new FlowLayout(m_alertBox, 10, 10);
    m_alerts->setContentsMargins(0, 0, 0, 0);
    content->addWidget(m_alertBox);
    m_scaffold->setHeader(header);

    m_tabBar = new QTabBar(this);
    m_tabBar->setObjectName(QStringLiteral("Accounting tabs"));
    m_tabBar->setAccessibleName(tr("Accounting tabs"));
    m_tabBar->setExpanding(false);
    m_tabBar->setDrawBase(false);
    for (const QString &title : AccountingReportsState::tabTitles())
        m_tabBar->addTab(Accessibility::literal(title));
    m_scaffold->setTabBar(m_tabBar);
    m_scaffold->setBodyMargins(QMargins(12, 0, 12, 0), 10);

    m_tabs = new QStackedWidget(this);
    m_tabs->addWidget(buildDayBookTab());
    for (const QString &name : {tr("Trial Balance"), tr("Profit & Loss"), tr("Balance Sheet")}) {
        auto *scroll = new QScrollArea(m_tabs);
        scroll->setObjectName(name);
        scroll->setAccessibleName(name);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        m_overviewTabs << scroll;
        m_tabs->addWidget(scroll);
    }
    m_scaffold->setBody(m_tabs, m_dayBookList);
    for (QScrollArea *tab : std::as_const(m_overviewTabs))
        m_scaffold->chain(tab);

    connect(m_state, &AccountingReportsState::changed, this, &AccountingReportsScreen::refresh);
    connect(m_state, &AccountingReportsState::pageFailed, this, &AccountingReportsScreen::toast);
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) { m_state->setTab(index); });
    // The desktop's pull-to-refresh: the day book reloads alone, the other tabs (and a failed
    // load's Retry) reload everything.
    connect(m_scaffold, &ReportScaffold::reloadRequested, this,
            [this] { m_state->load(m_state->error().has_value() || !m_state->isDayBook()); });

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
    m_appBar->setColors(kNavy, Qt::white);
    // Round icon buttons on the bar itself: the theme's filled button would draw a light block
    // that the white icon hardly stands out from.
    const QString barButton = QStringLiteral(
        "QPushButton { background: transparent; border: none; border-radius: 20px; padding: 0;"
        " min-width: 40px; max-width: 40px; min-height: 40px; max-height: 40px; }"
        "QPushButton:hover { background: rgba(255, 255, 255, 40); }");
    auto *gst = named(new QPushButton(m_appBar), tr("GST Report"));
    gst->setToolTip(tr("GST Report"));
    gst->setIcon(Icons::icon(QStringLiteral("receipt_long"), Qt::white, 22));
    gst->setIconSize(QSize(22, 22));
    gst->setStyleSheet(barButton);
    connect(gst, &QPushButton::clicked, this, [this] {
        if (m_callbacks.openGstReport)
            m_callbacks.openGstReport();
    });
    auto *reload = named(new QPushButton(m_appBar), tr("Refresh"));
    reload->setToolTip(tr("Refresh"));
    reload->setIcon(Icons::icon(QStringLiteral("refresh"), Qt::white, 22));
    reload->setIconSize(QSize(22, 22));
    reload->setStyleSheet(barButton);
    connect(reload, &QPushButton::clicked, this, [this] { m_state->load(true); });
    m_appBar->addWidget(gst);
    ReportExports exports = ReportExports::standard(Qt::white, QColor(255, 255, 255, 46));
    exports.pdfIcon = QStringLiteral("share");
    m_exportMenu = m_scaffold->offerExports(exports);
    connect(m_scaffold, &ReportScaffold::exportRequested, this, [this](const QString &kind) { exportTab(kind); });
    m_appBar->addWidget(reload);
}

QWidget *AccountingReportsScreen::buildHero()
{
    auto *hero = new QFrame(this);
    hero->setObjectName(QStringLiteral("accountingHero"));
    hero->setStyleSheet(QStringLiteral("QFrame#accountingHero { background: #0B4F8A; border-radius: 20px; }"));
    auto *col = new QVBoxLayout(hero);
    col->setContentsMargins(16, 14, 16, 14);
    col->setSpacing(6);
    col->addWidget(text(tr("Day Book, Trial Balance, P&L, Balance Sheet"),
                        QStringLiteral("color: white; font-size: 17px; font-weight: 900;"), hero));
    m_heroPeriod = text({}, QStringLiteral("color: #BFDBFE; font-weight: 700;"), hero);
    m_heroPeriod->setAccessibleDescription(QStringLiteral("period"));
    col->addWidget(m_heroPeriod);
    auto *statsBox = new QWidget(hero);
    auto *stats = new FlowLayout(statsBox, 8, 8);
    stats->setContentsMargins(0, 4, 0, 0);
    const QStringList roles{QStringLiteral("debit"), QStringLiteral("credit"), QStringLiteral("net result"),
                            QStringLiteral("assets")};
    for (int i = 0; i < 4; ++i) {
        auto *stat = new QFrame(statsBox);
        stat->setObjectName(QStringLiteral("heroStat"));
        stat->setFixedWidth(150);
        stat->setStyleSheet(QStringLiteral("QFrame#heroStat { background: rgba(255, 255, 255, 31); border-radius: 12px; }"));
        auto *s = new QVBoxLayout(stat);
        s->setContentsMargins(10, 8, 10, 8);
        s->setSpacing(2);
        auto *label = text({}, {}, stat);
        label->setAccessibleDescription(roles.at(i) + QStringLiteral(" label"));
        auto *value = text({}, QStringLiteral("color: white; font-weight: 900; font-size: 15px;"), stat);
        value->setAccessibleDescription(roles.at(i) + QStringLiteral(" amount"));
        s->addWidget(label);
        s->addWidget(value);
        m_heroLabels << label;
        m_heroValues << value;
        stats->addWidget(stat);
    }
    col->addWidget(statsBox);
    return hero;
}

QWidget *AccountingReportsScreen::buildFilters()
{
    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("accountingFilters"));
    card->setStyleSheet(QStringLiteral("QFrame#accountingFilters { background: white; border: 1px solid #BFDBFE;"
                                       " border-radius: 18px; }"));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(12, 10, 12, 10);
    col->setSpacing(8);

    auto *chipsHost = new QWidget(card);
    auto *chips = new QHBoxLayout(chipsHost);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(6);
    using Q = AccountingReportsState::QuickDate;
    const QList<std::pair<QString, Q>> quick{{tr("Today"), Q::today},
                                             {tr("Yesterday"), Q::yesterday},
                                             {tr("This month"), Q::thisMonth},
                                             {tr("Last month"), Q::lastMonth},
                                             {tr("Last 30 days"), Q::last30Days}};
    for (const auto &[label, value] : quick) {
        auto *chip = named(new QPushButton(label, chipsHost), label);
        chip->setIcon(Icons::icon(QStringLiteral("calendar_today"), kNavy, 16));
        chip->setStyleSheet(QStringLiteral("QPushButton { background: #EFF6FF; color: #0B4F8A; border: none;"
                                           " border-radius: 14px; padding: 6px 12px; font-weight: 700; }"
                                           "QPushButton:hover { background: #DBEAFE; }"));
        connect(chip, &QPushButton::clicked, this, [this, v = value] { m_state->applyQuickDate(v); });
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    chipsHost->setObjectName(QStringLiteral("quickDateRow"));
    chipsHost->setStyleSheet(QStringLiteral("QWidget#quickDateRow { background: transparent; }"));
    auto *chipScroll = new QScrollArea(card);
    chipScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    chipScroll->viewport()->setAutoFillBackground(false);
    chipScroll->setObjectName(QStringLiteral("Quick dates"));
    chipScroll->setAccessibleName(tr("Quick dates"));
    chipScroll->setWidget(chipsHost);
    chipScroll->setWidgetResizable(true);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setFixedHeight(chipsHost->sizeHint().height() + 4);
    chipScroll->setFocusPolicy(Qt::NoFocus);
    col->addWidget(chipScroll);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_periodButton = outlined(tr("Period"), QStringLiteral("date_range"), card);
    connect(m_periodButton, &QPushButton::clicked, this, [this] { pickDateRange(); });
    row->addWidget(m_periodButton);
    auto *clear = outlined(tr("Clear"), QStringLiteral("filter_alt_off"), card);
    connect(clear, &QPushButton::clicked, this, [this] {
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
    auto *typeLabel = text(tr("Type"), QStringLiteral("color: #6B7280; font-weight: 700;"), m_typeBox);
    m_typeCombo = new QComboBox(m_typeBox);
    m_typeCombo->setObjectName(QStringLiteral("Type"));
    m_typeCombo->setAccessibleName(tr("Type"));
    m_typeCombo->setFixedWidth(190);
    for (const auto &[key, label] : AccountingReportsState::dayBookTypes())
        m_typeCombo->addItem(label, key);
    typeLabel->setBuddy(m_typeCombo);
    connect(m_typeCombo, &QComboBox::activated, this,
            [this](int index) { m_state->setDayBookType(m_typeCombo->itemData(index).toString()); });
    typeRow->addWidget(typeLabel);
    typeRow->addWidget(m_typeCombo);
    row->addWidget(m_typeBox);
    row->addStretch(1);
    col->addLayout(row);

    m_search = new QLineEdit(card);
    m_search->setObjectName(QStringLiteral("Search"));
    m_search->setAccessibleName(tr("Search"));
    m_search->setPlaceholderText(tr("Search voucher no / name / narration"));
    m_search->addAction(Icons::icon(QStringLiteral("search"), kMuted, 18), QLineEdit::LeadingPosition);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #E5E7EB; border-radius: 12px; padding: 7px; }"));
    connect(m_search, &QLineEdit::textEdited, m_state, &AccountingReportsState::setSearchText);
    col->addWidget(m_search);
    return card;
}

QWidget *AccountingReportsScreen::buildDayBookTab()
{
    auto *tab = new QWidget(m_tabs);
    auto *col = new QVBoxLayout(tab);
    col->setContentsMargins(0, 8, 0, 0);
    col->setSpacing(8);
    m_dayBookSummaryBox = new QWidget(tab);
    m_dayBookSummary = new FlowLayout(m_dayBookSummaryBox, 8, 8);
    m_dayBookSummary->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_dayBookSummaryBox);

    // The titles sit over the list's viewport, left of its scroll bar, so they line up with the cells.
    m_tableHeader = new ReportTableHeader(
        m_state->dayBookModel(), [](int width) { return dayBookColumns().tableWidths(width); },
        {.fill = QColor(0xEF, 0xF6, 0xFF),
         .ink = QColor(0x0B, 0x4F, 0x8A),
         .radius = 8,
         .fontPixels = 13,
         .height = 34,
         .padding = DayBookRowDelegate::cellPadding},
        tab);
    m_tableHeader->setObjectName(QStringLiteral("dayBookHeading"));
    m_tableHeader->hide();
    col->addWidget(m_tableHeader);

    auto *host = new QWidget(tab);
    m_dayBookStack = new QStackedLayout(host);
    m_dayBookList = new ReportListView(host);
    m_dayBookList->setObjectName(QStringLiteral("Day Book"));
    m_dayBookList->setAccessibleName(tr("Day Book"));
    m_dayBookList->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_dayBookList->viewport()->setAutoFillBackground(false);
    m_delegate = new DayBookRowDelegate(m_dayBookList);
    m_delegate->setRowMargins(QMargins(0, 4, 0, 4));
    m_dayBookList->setRowModel(m_state->dayBookModel(), m_delegate);
    m_dayBookList->setNearEndDistance(420);
    m_dayBookList->setBottomSpace(24);
    m_tableHeader->layout()->setContentsMargins(0, 0, m_dayBookList->verticalScrollBar()->sizeHint().width(), 0);
    m_dayBookEmpty = new ErrorView(tr("No day book entry found"), host);
    m_dayBookEmpty->setObjectName(QStringLiteral("dayBookEmpty"));
    m_dayBookEmpty->setActionText(tr("Reload"));
    m_dayBookStack->addWidget(m_dayBookList);
    m_dayBookStack->addWidget(m_dayBookEmpty);
    col->addWidget(host, 1);

    connect(m_dayBookList, &ReportListView::nearEnd, m_state, &AccountingReportsState::onDayBookNearEnd);
    connect(m_dayBookList, &ReportListView::rowActivated, this, [this](int row, const QString &) { showDayBookDetails(row); });
    connect(m_dayBookEmpty, &ErrorView::retry, this, [this] { m_state->load(false); });
    return tab;
}

void AccountingReportsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateWidth();
}

void AccountingReportsScreen::updateWidth()
{
    // The list takes the tab's whole width, so the tab's width decides cards or table.
    const int width = m_tabs->width() > 0 && m_tabs->isVisible() ? m_tabs->width() : this->width() - 24;
    const bool wide = width >= DayBookRowDelegate::wideWidth;
    const bool changed = wide != m_delegate->isWide();
    if (changed) {
        m_delegate->setWide(wide);
        m_delegate->setRowMargins(wide ? QMargins() : QMargins(0, 4, 0, 4));
    }
    m_tableHeader->setVisible(wide && !m_state->dayBookRows().isEmpty());
    if (changed)
        m_dayBookList->doItemsLayout();
}

void AccountingReportsScreen::refresh()
{
    const AccountingReportsState *s = m_state;
    if (m_tabBar->currentIndex() != s->tabIndex()) {
        const QSignalBlocker block(m_tabBar);
        m_tabBar->setCurrentIndex(s->tabIndex());
    }
    m_tabs->setCurrentIndex(s->tabIndex());
    m_scaffold->showState(s->isLoading(), s->error() ? std::optional(stripExceptionPrefix(*s->error())) : std::nullopt);
    m_refreshBar->setVisible(s->isRefreshing());

    m_periodButton->setText(s->periodText());
    m_typeBox->setVisible(s->isDayBook());
    m_search->setVisible(s->isDayBook());
    const int typeIndex = m_typeCombo->findData(s->dayBookType());
    if (typeIndex >= 0 && typeIndex != m_typeCombo->currentIndex())
        m_typeCombo->setCurrentIndex(typeIndex);
    if (m_search->text() != s->searchText())
        m_search->setText(s->searchText());

    refreshHero();
    refreshAlerts();
    refreshDayBook();
    if (s->overviewVersion() != m_shownOverview)
        rebuildOverviewTabs();
    updateWidth();
}

void AccountingReportsScreen::refreshHero()
{
    const auto &o = m_state->overview();
    m_heroPeriod->setText(m_state->periodText());
    const double net = o ? o->netProfit : 0;
    const QList<std::tuple<QString, QColor, double>> stats{
        {tr("Debit"), Qt::white, o ? o->totalDebit : 0},
        {tr("Credit"), QColor(0xFD, 0xE6, 0x8A), o ? o->totalCredit : 0},
        {net >= 0 ? tr("Net Profit") : tr("Net Loss"), net >= 0 ? QColor(0xA7, 0xF3, 0xD0) : QColor(0xFE, 0xCA, 0xCA), net},
        {tr("Assets"), QColor(0xBF, 0xDB, 0xFE), o ? o->assetTotal : 0}};
    for (int i = 0; i < stats.size(); ++i) {
        const auto &[label, color, amount] = stats.at(i);
        m_heroLabels.at(i)->setText(label);
        m_heroLabels.at(i)->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; background: transparent;").arg(color.name()));
        m_heroValues.at(i)->setText(QFontMetrics(m_heroValues.at(i)->font())
                                        .elidedText(AppFormatters::currency(amount), Qt::ElideRight, 130));
    }
}

void AccountingReportsScreen::refreshAlerts()
{
    clearLayout(m_alerts);
    const QList<AccountingAlert> alerts = m_state->alerts();
    for (const AccountingAlert &a : alerts) {
        auto *card = new QFrame(m_alertBox);
        card->setObjectName(QStringLiteral("accountingAlert"));
        card->setAccessibleName(a.title);
        card->setMinimumWidth(240);
        card->setMaximumWidth(390);
        card->setStyleSheet(QStringLiteral("QFrame#accountingAlert { background: %1; border: 1px solid %2; border-radius: 16px; }")
                                .arg(rgba(a.color, 0.08), rgba(a.color, 0.24)));
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(10);
        row->addWidget(iconLabel(a.icon, 22, a.color, card), 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(text(a.title, QStringLiteral("color: %1; font-weight: 900;").arg(a.color.name()), card));
        auto *message = text(a.message, QStringLiteral("color: #6B7280; font-size: 12px;"), card);
        message->setWordWrap(true);
        texts->addWidget(message);
        row->addLayout(texts, 1);
        m_alerts->addWidget(card);
    }
    m_alertBox->setVisible(!alerts.isEmpty());
}

QWidget *AccountingReportsScreen::summaryCard(const QString &label, const QColor &color, double amount, QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("summaryCard"));
    card->setAccessibleName(label);
    card->setFixedWidth(148);
    card->setStyleSheet(QStringLiteral("QFrame#summaryCard { background: white; border: 1px solid #E5E7EB; border-radius: 14px; }"));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(10, 8, 10, 8);
    col->setSpacing(2);
    col->addWidget(text(label, QStringLiteral("color: %1; font-weight: 800;").arg(color.name()), card));
    auto *value = text(AppFormatters::currency(amount), QStringLiteral("color: #111827; font-weight: 900;"), card);
    value->setObjectName(QStringLiteral("summaryAmount"));
    col->addWidget(value);
    return card;
}

void AccountingReportsScreen::refreshDayBook()
{
    clearLayout(m_dayBookSummary);
    const auto &page = m_state->dayBook();
    if (page) {
        m_dayBookSummary->addWidget(summaryCard(tr("Total"), kBlue, page->totalAmount, m_dayBookSummaryBox));
        for (const AccountingDayBookSummary &s : page->summaries.mid(0, 5))
            m_dayBookSummary->addWidget(
                summaryCard(s.label, AccountingReportsState::typeColor(s.type), s.amount, m_dayBookSummaryBox));
    }
    m_dayBookSummaryBox->setVisible(page.has_value());
    m_dayBookStack->setCurrentWidget(m_state->dayBookRows().isEmpty() ? static_cast<QWidget *>(m_dayBookEmpty)
                                                                       : m_dayBookList);
    m_dayBookList->setLoadingMore(m_state->isLoadingMore());
}

std::function<void()> AccountingReportsScreen::lineAction(const QString &label)
{
    if (m_state->drillDown(label).kind == AccountingDrillDown::Kind::none)
        return {};
    return [this, label] { openLine(label); };
}

void AccountingReportsScreen::openLine(const QString &label)
{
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

QWidget *AccountingReportsScreen::lineRow(const QString &label, const QString &note, double amount, const QColor &color,
                                          QWidget *parent)
{
    auto *card = new TapFrame(parent);
    card->setObjectName(label);
    card->setStyleSheet(QStringLiteral("TapFrame { background: #F8FAFC; border: 1px solid #E5E7EB; border-radius: 14px; }"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(text(label, QStringLiteral("color: #111827; font-weight: 900;"), card));
    if (!note.trimmed().isEmpty())
        texts->addWidget(text(note, QStringLiteral("color: #6B7280; font-size: 12px;"), card));
    row->addLayout(texts, 1);
    auto *value = text(AppFormatters::currency(amount), QStringLiteral("color: %1; font-weight: 900;").arg(color.name()), card);
    value->setObjectName(QStringLiteral("lineAmount"));
    row->addWidget(value);
    if (auto action = lineAction(label)) {
        row->addWidget(iconLabel(QStringLiteral("chevron_right"), 20, kMuted, card));
        card->setAccessibleName(label);
        card->setOnTap(std::move(action));
    }
    return card;
}

void AccountingReportsScreen::rebuildOverviewTabs()
{
    m_shownOverview = m_state->overviewVersion();
    const auto &o = m_state->overview();
    for (QScrollArea *scroll : m_overviewTabs) {
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("overviewPage"));
        page->setStyleSheet(QStringLiteral("QWidget#overviewPage { background: transparent; }"));
        auto *col = new QVBoxLayout(page);
        col->setContentsMargins(0, 12, 0, 24);
        col->setSpacing(8);
        delete scroll->takeWidget();
        scroll->setWidget(page);
        if (!o)
            continue;
        auto *cardsBox = new QWidget(page);
        auto *cards = new FlowLayout(cardsBox, 8, 8);
        cards->setContentsMargins(0, 0, 0, 0);
        col->addWidget(cardsBox);
        const int tab = int(m_overviewTabs.indexOf(scroll)) + 1;
        if (tab == 1) {
            cards->addWidget(summaryCard(tr("Debit"), kBlue, o->totalDebit, cardsBox));
            cards->addWidget(summaryCard(tr("Credit"), kOrange, o->totalCredit, cardsBox));
            for (const TrialBalanceItem &t : o->trialBalance) {
                auto *card = new TapFrame(page);
                card->setObjectName(t.accountName);
                card->setStyleSheet(QStringLiteral("TapFrame { background: white; border: 1px solid #E5E7EB; border-radius: 14px; }"));
                auto *c = new QVBoxLayout(card);
                c->setContentsMargins(12, 10, 12, 10);
                c->setSpacing(4);
                auto *line = new QHBoxLayout;
                auto *names = new QVBoxLayout;
                names->setSpacing(2);
                names->addWidget(text(t.accountName, QStringLiteral("color: #111827; font-weight: 900;"), card));
                names->addWidget(text(t.groupName, QStringLiteral("color: #6B7280; font-size: 12px;"), card));
                line->addLayout(names, 1);
                for (const auto &[amount, name] : {std::pair{t.debit, "debit"}, std::pair{t.credit, "credit"}}) {
                    auto *v = text(amount == 0 ? QStringLiteral("-") : AppFormatters::currency(amount),
                                   QStringLiteral("color: #111827; font-weight: 900;"), card);
                    v->setObjectName(QString::fromLatin1(name));
                    v->setFixedWidth(110);
                    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    line->addWidget(v);
                }
                auto action = lineAction(t.accountName);
                if (action)
                    line->addWidget(iconLabel(QStringLiteral("chevron_right"), 20, kMuted, card));
                c->addLayout(line);
                if (!t.note.trimmed().isEmpty())
                    c->addWidget(text(t.note, QStringLiteral("color: #6B7280;"), card));
                if (action) {
                    card->setAccessibleName(t.accountName);
                    card->setOnTap(std::move(action));
                }
                col->addWidget(card);
            }
        } else if (tab == 2) {
            cards->addWidget(summaryCard(tr("Income"), kGreen, o->totalIncome, cardsBox));
            cards->addWidget(summaryCard(tr("Expense"), kOrange, o->totalExpense, cardsBox));
            cards->addWidget(summaryCard(tr("Gross"), kNavy, o->grossProfit, cardsBox));
            cards->addWidget(o->netProfit >= 0 ? summaryCard(tr("Net Profit"), kGreen, o->netProfit, cardsBox)
                                               : summaryCard(tr("Net Loss"), kRed, o->netProfit, cardsBox));
            for (const AccountingAmountLine &l : o->profitLoss)
                col->addWidget(lineRow(l.label, l.note, l.amount, AccountingReportsState::lineColor(l.label, l.amount), page));
        } else {
            cards->addWidget(summaryCard(tr("Assets"), kBlue, o->assetTotal, cardsBox));
            cards->addWidget(summaryCard(tr("Liabilities"), kOrange, o->liabilityTotal, cardsBox));
            cards->addWidget(summaryCard(tr("Equity"), kGreen, o->equityTotal, cardsBox));
            const QList<std::tuple<QString, QList<AccountingAmountLine>, QColor>> sections{
                {tr("Assets"), o->assetItems, kBlue},
                {tr("Liabilities"), o->liabilityItems, kOrange},
                {tr("Equity"), o->equityItems, kGreen}};
            for (const auto &[title, lines, color] : sections) {
                auto *section = new QFrame(page);
                section->setObjectName(title + QStringLiteral(" section"));
                section->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid #E5E7EB; border-radius: 16px; }")
                                           .arg(section->objectName().replace(u' ', u'_')));
                section->setObjectName(section->objectName().replace(u' ', u'_'));
                auto *s = new QVBoxLayout(section);
                s->setContentsMargins(12, 12, 12, 12);
                s->setSpacing(8);
                s->addWidget(text(title, QStringLiteral("color: %1; font-size: 16px; font-weight: 900;").arg(color.name()), section));
                if (lines.isEmpty())
                    s->addWidget(text(tr("No entry"), QStringLiteral("color: #6B7280;"), section));
                for (const AccountingAmountLine &l : lines)
                    s->addWidget(lineRow(l.label, l.note, l.amount, color, section));
                col->addWidget(section);
            }
        }
        col->addStretch(1);
    }
}

void AccountingReportsScreen::toast(const QString &message)
{
    SnackBar::show(this, stripExceptionPrefix(message), SnackBar::Error);
}

QCoro::Task<> AccountingReportsScreen::pickDateRange()
{
    QPointer<AccountingReportsScreen> self(this);
    const QDate today = QDate::currentDate();
    const std::optional<DateRange> range = co_await DateRangePickerDialog::pick(
        this, QDate(2020, 1, 1), today.addDays(365), DateRange{m_state->from(), m_state->to()}, PickerColors::books());
    if (!self || !range)
        co_return;
    m_state->setDateRange(range->start, range->end);
}

void AccountingReportsScreen::showDayBookDetails(int index)
{
    if (index < 0 || index >= m_state->dayBookRows().size())
        return;
    const AccountingDayBookItem row = m_state->dayBookRows().at(index);
    const QColor c = AccountingReportsState::typeColor(row.voucherType);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("dayBookDetails"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(20, 8, 20, 20);
    col->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    auto *circle = iconLabel(AccountingReportsState::typeIcon(row.voucherType), 22, c, content);
    circle->setFixedSize(44, 44);
    circle->setAlignment(Qt::AlignCenter);
    circle->setStyleSheet(QStringLiteral("background: %1; border-radius: 22px;").arg(rgba(c, 0.12)));
    head->addWidget(circle);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = text(row.voucherLabel.isEmpty() ? tr("Day Book Entry") : row.voucherLabel,
                       QStringLiteral("color: #111827; font-size: 18px; font-weight: 900;"), content);
    title->setObjectName(QStringLiteral("detailsTitle"));
    titles->addWidget(title);
    titles->addWidget(text(ReportText::stamp(row.date), QStringLiteral("color: #6B7280;"), content));
    head->addLayout(titles, 1);
    col->addLayout(head);

    auto *amountBox = new QFrame(content);
    amountBox->setObjectName(QStringLiteral("amountBox"));
    amountBox->setStyleSheet(QStringLiteral("QFrame#amountBox { background: %1; border: 1px solid %2; border-radius: 14px; }")
                                 .arg(rgba(c, 0.08), rgba(c, 0.18)));
    auto *amountRow = new QHBoxLayout(amountBox);
    amountRow->setContentsMargins(14, 10, 14, 10);
    amountRow->addWidget(text(tr("Amount"), QStringLiteral("color: #6B7280; font-weight: 700;"), amountBox));
    amountRow->addStretch(1);
    amountRow->addWidget(text(AppFormatters::currency(row.amount),
                              QStringLiteral("color: %1; font-size: 16px; font-weight: 900;").arg(c.name()), amountBox));
    col->addWidget(amountBox);

    const QList<std::pair<QString, QString>> lines{
        {tr("Voucher No"), row.voucherNo},
        {tr("Name"), row.name},
        {tr("Type"), row.voucherType},
        {tr("Source"), row.sourceType},
        {tr("Reference"), row.referenceId ? QString::number(*row.referenceId) : QString()},
        {tr("Narration"), row.narration}};
    for (const auto &[label, value] : lines) {
        auto *line = new QHBoxLayout;
        line->setContentsMargins(0, 7, 0, 7);
        auto *l = text(label, QStringLiteral("color: #6B7280; font-weight: 700;"), content);
        l->setFixedWidth(98);
        auto *v = text(value.trimmed().isEmpty() ? QStringLiteral("-") : value.trimmed(),
                       QStringLiteral("color: #111827; font-weight: 700;"), content);
        v->setObjectName(label + QStringLiteral(" value"));
        v->setWordWrap(true);
        const Qt::Alignment align = label == tr("Narration") ? Qt::AlignTop : Qt::AlignVCenter;
        line->addWidget(l, 0, align);
        line->addWidget(v, 1, align);
        col->addLayout(line);
    }
    auto *sheet = new BottomSheet(this, content);
    if (const std::optional<qint64> id = AccountingReportsState::openVoucherId(row)) {
        auto *open = named(new QPushButton(tr("Open Voucher"), content), tr("Open Voucher"));
        open->setIcon(Icons::icon(QStringLiteral("open_in_new"), Qt::white, 18));
        open->setStyleSheet(QStringLiteral("QPushButton { background: #0369A1; color: white; border: none; border-radius: 12px;"
                                           " padding: 10px; font-weight: 800; }"));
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
    if (m_exporting)
        co_return;
    m_exporting = true;
    QPointer<AccountingReportsScreen> self(this);
    // Everything the file holds and is named by is taken now: a reload started during the export
    // neither changes its figures nor renames it.
    const QString tab = m_state->currentTabKey();
    const AccountingFilterSnapshot filters = m_state->exportFilters();
    const std::optional<AccountingOverviewResponse> overview = m_state->overview();
    const QString company = m_state->session().companyName;
    QPointer<AccountingReportsState> state(m_state);
    auto rows = [state, tab]() -> QCoro::Task<QList<AccountingDayBookItem>> {
        if (tab != u"daybook" || !state)
            co_return QList<AccountingDayBookItem>{};
        co_return co_await state->dayBookRowsForExport();
    };
    if (kind == u"csv") {
        co_await m_exporter.shareCsv(
            [rows, tab, overview]() -> QCoro::Task<QByteArray> {
                const QList<AccountingDayBookItem> r = co_await rows();
                co_return co_await ExportRun::offThread(
                    [tab, overview, r] { return accountingexport::csv(tab, overview, r).toUtf8(); });
            },
            accountingexport::fileName(tab, filters.from, filters.to, QStringLiteral("csv")), m_exportMenu);
    } else {
        auto build = [rows, tab, overview, company, filters]() -> QCoro::Task<QByteArray> {
            const QList<AccountingDayBookItem> r = co_await rows();
            co_return co_await ExportRun::offThread([tab, overview, r, company, filters] {
                return accountingexport::pdf(tab, overview, r, company, filters.from, filters.to);
            });
        };
        const QString name = accountingexport::fileName(tab, filters.from, filters.to, QStringLiteral("pdf"));
        if (kind == u"print")
            co_await m_exporter.printPdf(build, name, m_exportMenu);
        else
            co_await m_exporter.sharePdf(build, name, m_exportMenu);
    }
    if (self)
        m_exporting = false;
}
