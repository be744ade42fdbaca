/*
 * Builds the GST report screen: a hero band with the period line and five totals, a filter card
 * (scope, period button, search), and a tab bar over three pages for the Summary cards, the HSN
 * list and the Invoices list. GstReportScreenState owns the query, the tab and the paged data, and
 * the widgets only forward user input to it (setScope, setPeriod, onSearchChanged, setTab, load).
 * Its changed signal drives refresh(), which chooses between the loading, error and content views
 * and refills the hero. refresh() rebuilds the Summary and HSN pages only when the state's data
 * version has moved. The invoice list is bound straight to the paging model, and exports run
 * through ReportExporter on a snapshot job taken from the state.
 */
#include "features/gst_report/gst_report_screen.h"

#include "core/theme/app_theme.h"
#include "core/reports/report_text.h"
#include "core/utils/formatters.h"
#include "features/gst_report/gst_invoice_row.h"
#include "shared/reports/books_refresh.h"
#include "shared/reports/date_pickers.h"
#include "shared/reports/report_band.h"
#include "shared/reports/export_menu_button.h"
#include "shared/reports/report_list_view.h"
#include "shared/reports/report_scaffold.h"
#include "shared/reports/report_state_stack.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/progress_ring.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/theme_role.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A plain-text label in the theme's role and tone.
// A small figure box: the label in grey over the value in its tone, bold.
QWidget *pill(const QString &caption, const QString &value, ThemeRole::Tone tone, QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("pill"));
    // The frame itself is always muted; only the value label takes the caller's tone, so every
    // pill shares one background.
    ThemeRole::setTone(box, ThemeRole::Tone::Muted);
    ThemeRole::setRadius(box, ThemeRole::Radius::Small);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(8, 4, 8, 4);
    col->setSpacing(1);
    col->addWidget(ThemeRole::label(caption, QStringLiteral("note"), box));
    col->addWidget(ThemeRole::label(value, QStringLiteral("caption"), tone, box));
    return box;
}

// The same card frame serves as the filter box, the three top figure cards and each bucket card of
// the Summary tab.
QFrame *card(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("gstCard"));
    ThemeRole::set(frame, QStringLiteral("card"));
    return frame;
}

// Takes items from the front until the layout is empty. Widgets are deleted, nested layouts are
// emptied first and then deleted, and every item is deleted, spacers and stretches included.
// rebuildSummary relies on this to drop the previous reply's cards before adding new ones.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            delete w;
        else if (QLayout *l = item->layout()) {
            clearLayout(l);
            delete l;
        }
        delete item;
    }
}

// Returns the scroll area and writes its body and column through the two out-pointers, which the
// caller keeps so it can refill the column later.
QScrollArea *scrollPage(QWidget **body, QVBoxLayout **column, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    // A resizable widget lets the body follow the viewport's width, so the cards wrap instead of
    // scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    *body = new QWidget(scroll);
    *column = new QVBoxLayout(*body);
    (*column)->setContentsMargins(12, 12, 12, 24);
    (*column)->setSpacing(10);
    // The body is set only after its layout exists; from here on the scroll area holds it.
    scroll->setWidget(*body);
    return scroll;
}

} // namespace

// ---------------------------------------------------------------------------------------------

GstStateView::GstStateView(const QString &message, bool compact, QWidget *parent)
    : QWidget(parent)
{
    auto *col = new QVBoxLayout(this);
    // The compact variant, used inside a tab, has a smaller top margin and no top stretch, so its
    // content sits near the top. The full variant has stretches above and below, which centres it
    // vertically.
    col->setContentsMargins(24, compact ? 24 : 48, 24, 24);
    col->setSpacing(10);
    col->addStretch(compact ? 0 : 1);
    auto *icon = new PlainLabel(this);
    const int size = compact ? 40 : 64;
    // The pixmap is rendered at the widget's device pixel ratio so the 40 or 64 pixel icon stays
    // sharp on high-DPI screens.
    icon->setPixmap(Icons::pixmap(QStringLiteral("receipt_long"), size, AppColors::color(AppColors::mutedInk),
                                  devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    col->addWidget(icon);
    m_message = new PlainLabel(this);
    m_message->setObjectName(QStringLiteral("stateMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    ThemeRole::set(m_message, QStringLiteral("body"));
    ThemeRole::setTone(m_message, Tone::Muted);
    col->addWidget(m_message);
    m_reload = new QPushButton(Icons::icon(QStringLiteral("refresh"), AppColors::color(AppColors::accentInk), 18),
                               tr("Reload"), this);
    m_reload->setObjectName(QStringLiteral("Reload"));
    m_reload->setAccessibleName(tr("Reload"));
    m_reload->setCursor(Qt::PointingHandCursor);
    // Stretches on both sides centre the Reload button under the message.
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_reload);
    row->addStretch(1);
    col->addLayout(row);
    col->addStretch(1);
    // Called after m_message exists, since setMessage writes straight into it.
    setMessage(message);
    // A click is re-emitted as reload(); each owner connects that signal to its own load.
    connect(m_reload, &QPushButton::clicked, this, &GstStateView::reload);
}

void GstStateView::setMessage(const QString &message)
{
    m_message->setText(message);
}

QString GstStateView::message() const
{
    return m_message->text();
}

// ---------------------------------------------------------------------------------------------

GstReportScreen::GstReportScreen(PosApi api, Session session, OpenSale onOpenSale, routeargs::GstReportArgs opening,
                                 Platform platform, GstReportScreenState::Clock clock, PreferenceStore *store,
                                 QWidget *parent)
    : QWidget(parent),
      m_state(new GstReportScreenState(std::move(api), std::move(session), std::move(opening), std::move(clock), store,
                                       this)),
      m_onOpenSale(std::move(onOpenSale)),
      m_exporter(this, platform.pdfPrint, platform.share)
{
    setObjectName(QStringLiteral("gstReportScreen"));
    // Without this attribute a plain QWidget does not paint the style sheet background that the
    // "canvas" role gives it.
    setAttribute(Qt::WA_StyledBackground);
    ThemeRole::set(this, QStringLiteral("canvas"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // A centred progress ring between two stretches, handed to the scaffold as the view it shows
    // while a load is in progress.
    auto *loadingView = new QWidget;
    {
        auto *l = new QVBoxLayout(loadingView);
        l->addStretch(1);
        auto *ring = new ProgressRing(36, AppColors::color(AppColors::focus), loadingView);
        l->addWidget(ring, 0, Qt::AlignCenter);
        l->addStretch(1);
    }
    m_scaffold = new ReportScaffold(loadingView, tr("Reload"), this);
    col->addWidget(m_scaffold);
    auto *appBar = new AppBar(tr("GST / Tax Report"), true, this);
    m_scaffold->setAppBar(appBar);
    m_scaffold->offerExports(ReportExports::standard(Qt::white, AppColors::color(AppColors::accentWash)));
    QToolButton *refreshButton = appBar->addAction(QStringLiteral("refresh"), tr("Refresh"));
    appBar->setTone(ThemeRole::Tone::Deep);

    // m_errorView is parentless here and goes into the scaffold's state stack; refresh() shows it
    // whenever the state reports an error.
    m_errorView = new GstStateView({}, false);
    m_errorView->setObjectName(QStringLiteral("errorView"));
    m_scaffold->stateStack()->addView(m_errorView);
    // Hero and filters scroll away; the tab bar then stays at the top over its tab.
    auto *header = new QWidget(this);
    auto *content = new QVBoxLayout(header);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(buildHero());
    content->addWidget(buildFilters());
    // A range of 0 to 0 turns the bar into Qt's busy indicator. It is 2 px high, and refresh()
    // shows it only while a reload keeps the old rows on screen.
    m_refreshBar = new QProgressBar(header);
    m_refreshBar->setObjectName(QStringLiteral("refreshBar"));
    m_refreshBar->setAccessibleName(tr("Refreshing"));
    m_refreshBar->setRange(0, 0);
    m_refreshBar->setFixedHeight(2);
    m_refreshBar->setTextVisible(false);
    content->addWidget(m_refreshBar);
    m_scaffold->setHeader(header);
    // Built after the header because it reads m_state->tab() for the first tab and binds the
    // invoice list to the state's model.
    buildTabs();

    connect(m_scaffold, &ReportScaffold::exportRequested, this, [this](const QString &value) { exportAs(value); });
    connect(refreshButton, &QToolButton::clicked, this, [this] { m_state->load(); });
    connect(m_errorView, &GstStateView::reload, this, [this] { m_state->load(); });
    // Every state change, whether loading, reply, error, tab or export flag, runs refresh().
    connect(m_state, &GstReportScreenState::changed, this, &GstReportScreen::refresh);
    // F5 reloads on every tab (the desktop's pull-to-refresh).
    connect(m_scaffold, &ReportScaffold::reloadRequested, this, [this] { m_state->load(); });
    // A change in the books elsewhere reloads this report.
    refreshWhenBooksChanged(this, m_state->report(), [this] { m_state->load(); });
    // A restored workspace may carry a different search and tab. setText does not emit textEdited,
    // so the search timer is not started again. The tab bar is blocked so setCurrentIndex does not
    // call setTab and persist once more, which is also why the page is switched here by hand.
    connect(m_state, &GstReportScreenState::restored, this, [this] {
        m_search->setText(m_state->searchText());
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(m_state->tab());
        m_pages->setCurrentIndex(m_state->tab());
        refresh();
    });
    connect(m_state, &GstReportScreenState::toast, this,
            [this](const QString &text) { SnackBar::show(this, text, SnackBar::Error); });

    // The first pass runs before any reply exists; refresh() then returns early and leaves the
    // loading scaffold as it is.
    refresh();
    // This comes after every connect, because it can emit restored and changed right away.
    m_state->restoreWorkspaceAndLoad();
}

GstReportScreen::~GstReportScreen() = default;

ReportScrollPage *GstReportScreen::page() const
{
    return m_scaffold->page();
}

ExportMenuButton *GstReportScreen::exportMenu() const
{
    return m_scaffold->exportMenu();
}

QWidget *GstReportScreen::buildHero()
{
    // The hero frame sits inside a margin wrapper, so the returned widget is the wrapper and not
    // the hero itself.
    auto *hero = new QFrame(this);
    hero->setObjectName(QStringLiteral("gstHero"));
    ThemeRole::set(hero, QStringLiteral("hero"));
    ThemeRole::setTone(hero, ThemeRole::Tone::Deep);
    auto *outer = new QWidget(this);
    auto *wrap = new QVBoxLayout(outer);
    wrap->setContentsMargins(12, 12, 12, 4);
    wrap->addWidget(hero);
    // Its texts beside its figures on a desktop window.
    auto *col = new ReportBandLayout(hero, 1, 6);
    col->setContentsMargins(16, 14, 16, 14);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    // The texts take 2 parts of the band and the stat boxes take 3.
    col->addLayout(texts, 2);
    texts->addWidget(
        ThemeRole::label(tr("GST Summary, HSN Breakup, Invoice Tax Report"), QStringLiteral("heading"), hero));
    m_periodLine = ThemeRole::label({}, QStringLiteral("heroCaption"), hero);
    m_periodLine->setObjectName(QStringLiteral("periodLine"));
    m_periodLine->setAccessibleDescription(QStringLiteral("period and scope"));
    texts->addWidget(m_periodLine);
    auto *stats = new QHBoxLayout;
    stats->setSpacing(8);
    // The order of these captions is the order of m_heroValues. refresh() fills the labels by
    // index from its own totals list, which must keep this same order.
    const QStringList heads{tr("Taxable"), tr("CGST"), tr("SGST"), tr("IGST"), tr("Total GST")};
    for (const QString &caption : heads) {
        auto *box = new QFrame(hero);
        box->setObjectName(QStringLiteral("heroStat"));
        ThemeRole::set(box, QStringLiteral("heroStat"));
        auto *b = new QVBoxLayout(box);
        b->setContentsMargins(8, 6, 8, 6);
        b->setSpacing(2);
        b->addWidget(ThemeRole::label(caption, QStringLiteral("heroCaption"), box));
        auto *value = ThemeRole::label({}, QStringLiteral("strong"), box);
        // Each value label is named "hero " plus its caption, for example "hero CGST", so it can
        // be found by name.
        value->setObjectName(QStringLiteral("hero ") + caption);
        value->setAccessibleDescription(caption);
        b->addWidget(value);
        m_heroValues << value;
        stats->addWidget(box, 1);
    }
    col->addLayout(stats, 3);
    return outer;
}

QWidget *GstReportScreen::buildFilters()
{
    auto *outer = new QWidget(this);
    auto *wrap = new QVBoxLayout(outer);
    wrap->setContentsMargins(12, 6, 12, 6);
    QFrame *box = card(outer);
    wrap->addWidget(box);
    // The scope and period beside the search on a desktop window.
    auto *col = new ReportBandLayout(box, 1, 8);
    col->setContentsMargins(12, 10, 12, 10);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_scope = new QComboBox(box);
    m_scope->setObjectName(QStringLiteral("Scope"));
    m_scope->setAccessibleName(tr("Scope"));
    m_scope->setToolTip(tr("Scope"));
    // Each item shows scopeLabel's text and carries the raw value as its data. refresh() selects
    // the item by that data, and the activated handler reads it back.
    for (const QString &value : {QStringLiteral("sale"), QStringLiteral("purchase"), QStringLiteral("all")})
        m_scope->addItem(GstReportScreenState::scopeLabel(value), value);
    row->addWidget(ThemeRole::label(tr("Scope"), QStringLiteral("body"), Tone::Muted, box));
    row->addWidget(m_scope, 1);
    // A filled button: its icon in the button's own ink.
    m_range =
        new QPushButton(Icons::icon(QStringLiteral("date_range"), AppColors::color(AppColors::accentInk), 18), {}, box);
    m_range->setObjectName(QStringLiteral("Period"));
    m_range->setAccessibleName(tr("Period"));
    m_range->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_range, 1);
    col->addLayout(row, 3);
    m_search = new QLineEdit(box);
    m_search->setObjectName(QStringLiteral("Search"));
    m_search->setAccessibleName(tr("Search"));
    m_search->setPlaceholderText(tr("Search bill / party / GSTIN"));
    m_search->addAction(Icons::icon(QStringLiteral("search"), AppColors::color(AppColors::mutedInk), 18),
                        QLineEdit::LeadingPosition);
    // Starts from the state's search, which the route arguments may already have set.
    m_search->setText(m_state->searchText());
    col->addWidget(m_search, 2);

    // activated fires only on a user's choice, so refresh() setting the index does not reload. An
    // item without data falls back to "sale".
    connect(m_scope, &QComboBox::activated, this, [this](int index) {
        const QString value = m_scope->itemData(index).toString();
        m_state->setScope(value.isEmpty() ? QStringLiteral("sale") : value);
    });
    connect(m_range, &QPushButton::clicked, this, [this] { pickDateRange(); });
    // textEdited, unlike textChanged, skips programmatic setText calls. Only typing reaches the
    // state's debounce timer.
    connect(m_search, &QLineEdit::textEdited, m_state, &GstReportScreenState::onSearchChanged);
    return outer;
}

void GstReportScreen::buildTabs()
{
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("gstTabs"));
    m_tabs->setAccessibleName(tr("GST report tabs"));
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(false);
    // The tab indices 0, 1 and 2 must stay in step with gstexport::Tab and with the order in which
    // the pages are added to m_pages below. The currentChanged handler passes one index to both.
    for (const QString &t : {tr("Summary"), tr("HSN"), tr("Invoices")})
        m_tabs->addTab(t);
    m_tabs->setCurrentIndex(m_state->tab());
    m_scaffold->setTabBar(m_tabs);

    auto *pagesHost = new QWidget(this);
    m_pages = new QStackedLayout(pagesHost);
    QScrollArea *summary = scrollPage(&m_summary.body, &m_summary.column, pagesHost);
    m_pages->addWidget(summary);
    auto *hsnHost = new QWidget(pagesHost);
    m_hsnStack = new QStackedLayout(hsnHost);
    // accessibleText gives each HSN row's text to the list model.
    m_hsnModel = new ReportListModel<GstHsnSummaryItem>(&GstHsnRowDelegate::accessibleText, this);
    m_hsnList = new ReportListView(hsnHost);
    m_hsnList->setObjectName(QStringLiteral("HSN list"));
    m_hsnList->setAccessibleName(tr("HSN"));
    m_hsnList->viewport()->setAutoFillBackground(false);
    m_hsnList->setRowModel(m_hsnModel, new GstHsnRowDelegate(m_hsnList));
    m_noHsn = new GstStateView(tr("No HSN summary found"), true, hsnHost);
    m_noHsn->setObjectName(QStringLiteral("noHsn"));
    // Index 0 of each inner stack is the list and index 1 is its empty view; refresh() and
    // showHsn() switch between them with setCurrentWidget.
    m_hsnStack->addWidget(m_hsnList);
    m_hsnStack->addWidget(m_noHsn);
    m_pages->addWidget(hsnHost);
    auto *invoiceHost = new QWidget(pagesHost);
    m_invoiceStack = new QStackedLayout(invoiceHost);
    m_list = new ReportListView(invoiceHost);
    m_list->setObjectName(QStringLiteral("Invoices list"));
    m_list->setAccessibleName(tr("Invoices"));
    m_list->viewport()->setAutoFillBackground(false);
    m_delegate = new GstInvoiceRowDelegate(m_list);
    // The invoice list shows the paging model itself, so each further page appears in the list
    // without refresh() rebuilding anything.
    m_list->setRowModel(m_state->report()->model(), m_delegate);
    // The list emits nearEnd when the scroll comes within this many pixels of the bottom; the
    // state then asks for the next page.
    m_list->setNearEndDistance(GstReportScreenState::nearEndPixels);
    m_noInvoices = new GstStateView(tr("No GST invoice found"), true, invoiceHost);
    m_noInvoices->setObjectName(QStringLiteral("noInvoices"));
    m_invoiceStack->addWidget(m_list);
    m_invoiceStack->addWidget(m_noInvoices);
    m_pages->addWidget(invoiceHost);
    m_pages->setCurrentIndex(m_state->tab());
    m_scaffold->setBody(pagesHost, m_list);
    m_scaffold->chain(summary);
    m_scaffold->chain(m_hsnList);

    // The visible page is switched first, then the state records the tab, persists it and emits
    // changed.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        m_pages->setCurrentIndex(index);
        m_state->setTab(index);
    });
    // The state ignores nearEnd unless the Invoices tab is current.
    connect(m_list, &ReportListView::nearEnd, m_state, &GstReportScreenState::onNearEnd);
    // The row's text is dropped; only its index reaches onRowActivated.
    connect(m_list, &ReportListView::rowActivated, this, [this](int row, const QString &) { onRowActivated(row); });
    connect(m_noInvoices, &GstStateView::reload, this, [this] { m_state->load(); });
    connect(m_noHsn, &GstStateView::reload, this, [this] { m_state->load(); });
}

void GstReportScreen::refresh()
{
    const GstReportScreenState &s = *m_state;
    const GstReportPaging &report = *s.report();
    // The export menu shows busy while an export runs but stays enabled. A second choice reaches
    // exportAs, which answers with sayRunning.
    m_scaffold->exportMenu()->setBusy(s.isExporting());
    m_scaffold->exportMenu()->setEnabled(true);
    // The checks run in this order: loading, then error, then reply. Each early return leaves the
    // content widgets as they were.
    if (report.isLoading()) {
        m_scaffold->showState(true, std::nullopt);
        return;
    }
    if (s.error()) {
        m_errorView->setMessage(*s.error());
        m_scaffold->stateStack()->showView(m_errorView);
        return;
    }
    // With no reply yet and no error, nothing is drawn over the current view.
    if (!report.reply())
        return;
    m_scaffold->showState(false, std::nullopt);
    const GstReportResponse &d = *report.reply();

    // The hero line reads "<from> - <to> | <SCOPE>"; a scope of "purchase", for example, shows as
    // "PURCHASE". The period button shows the same from-to text.
    const QString period = ReportText::displayDate(s.from()) + QStringLiteral(" - ") + ReportText::displayDate(s.to());
    m_periodLine->setText(period + QStringLiteral(" | ") + s.scope().toUpper());
    m_range->setText(period);
    // Same order as the hero captions: Taxable, CGST, SGST, IGST, Total GST.
    const QList<double> totals{d.totalTaxable, d.totalCgst, d.totalSgst, d.totalIgst, d.totalGst};
    for (int i = 0; i < m_heroValues.size(); ++i)
        m_heroValues[i]->setText(AppFormatters::currency(totals[i]));
    // The state keeps the scope as sale, purchase or all, which are exactly the three item data
    // values.
    m_scope->setCurrentIndex(m_scope->findData(s.scope()));
    m_refreshBar->setVisible(report.isRefreshing());

    // dataVersion only moves when a page of data is applied. Tab switches and export-flag changes
    // therefore reuse the built Summary and HSN pages instead of deleting and recreating them.
    if (m_shownVersion != s.dataVersion()) {
        m_shownVersion = s.dataVersion();
        rebuildSummary();
        showHsn();
    }
    // Checked on every pass, because the invoice rows grow as pages arrive.
    m_invoiceStack->setCurrentWidget(report.rows().isEmpty() ? static_cast<QWidget *>(m_noInvoices) : m_list);
    m_list->setLoadingMore(report.isLoadingMore());
}

void GstReportScreen::rebuildSummary()
{
    // Removes the previous reply's top cards, bucket cards, empty view and trailing stretch.
    clearLayout(m_summary.column);
    // Called only from refresh() after it has checked that a reply exists.
    const GstReportResponse &d = *m_state->report()->reply();
    auto *cards = new QWidget(m_summary.body);
    auto *flow = new FlowLayout(cards, 0, 10);
    const QList<std::tuple<QString, double, ThemeRole::Tone>> top{{tr("Invoice Amount"), d.totalInvoiceAmount,
                                                                   ThemeRole::Tone::Accent},
                                                                  {tr("Taxable"), d.totalTaxable,
                                                                   ThemeRole::Tone::Deep},
                                                                  {tr("Total GST"), d.totalGst,
                                                                   ThemeRole::Tone::Highlight}};
    for (const auto &[caption, value, tone] : top) {
        QFrame *c = card(cards);
        c->setMinimumWidth(180);
        auto *l = new QVBoxLayout(c);
        l->setContentsMargins(12, 10, 12, 10);
        l->addWidget(ThemeRole::label(caption, QStringLiteral("note"), tone, c));
        l->addWidget(ThemeRole::label(AppFormatters::currency(value), QStringLiteral("heading"), c));
        flow->addWidget(c);
    }
    m_summary.column->addWidget(cards);
    // The top cards stay even when there are no buckets; the empty view then follows them. It is
    // created anew on each rebuild, so it gets its own reload connection here.
    if (d.buckets.isEmpty()) {
        auto *empty = new GstStateView(tr("No GST summary found"), true, m_summary.body);
        connect(empty, &GstStateView::reload, this, [this] { m_state->load(); });
        m_summary.column->addWidget(empty);
    }
    for (const GstBucketSummary &b : d.buckets) {
        QFrame *c = card(m_summary.body);
        auto *l = new QVBoxLayout(c);
        l->setContentsMargins(12, 10, 12, 10);
        l->setSpacing(8);
        auto *head = new QHBoxLayout;
        head->addWidget(ThemeRole::label(b.label, QStringLiteral("strong"), c), 1);
        head->addWidget(ThemeRole::label(QString::number(b.invoiceCount) + QStringLiteral(" invoice(s)"),
                                         QStringLiteral("body"), Tone::Muted, c));
        l->addLayout(head);
        auto *pills = new QWidget(c);
        auto *pf = new FlowLayout(pills, 0, 6);
        pf->addWidget(pill(tr("Taxable"), AppFormatters::currency(b.taxable), ThemeRole::Tone::Deep, pills));
        pf->addWidget(pill(tr("CGST"), AppFormatters::currency(b.cgstAmount), ThemeRole::Tone::Success, pills));
        pf->addWidget(pill(tr("SGST"), AppFormatters::currency(b.sgstAmount), ThemeRole::Tone::Success, pills));
        pf->addWidget(pill(tr("IGST"), AppFormatters::currency(b.igstAmount), ThemeRole::Tone::Highlight, pills));
        pf->addWidget(pill(tr("GST"), AppFormatters::currency(b.gstTotal), ThemeRole::Tone::Accent, pills));
        // The total in the colour its rows are painted in: danger below zero.
        pf->addWidget(pill(tr("Total"), AppFormatters::currency(b.invoiceAmount),
                           GstInvoiceRowDelegate::amountColor(b.invoiceAmount).rgba() == AppColors::danger
                               ? ThemeRole::Tone::Danger
                               : ThemeRole::Tone::Deep,
                           pills));
        l->addWidget(pills);
        m_summary.column->addWidget(c);
    }
    // The trailing stretch keeps the cards packed at the top of a tall page.
    m_summary.column->addStretch(1);
}

void GstReportScreen::showHsn()
{
    const GstReportResponse &d = *m_state->report()->reply();
    // The model is emptied and refilled with the reply's HSN rows rather than merged.
    m_hsnModel->clear();
    m_hsnModel->append(d.hsnItems);
    m_hsnStack->setCurrentWidget(d.hsnItems.isEmpty() ? static_cast<QWidget *>(m_noHsn) : m_hsnList);
}

void GstReportScreen::onRowActivated(int row)
{
    // Guards against an index the rows no longer contain.
    if (row < 0 || row >= m_state->report()->rows().size())
        return;
    // A missing voucher id would open "/sale/0": such a row has nothing to open.
    const qint64 saleId = m_state->report()->rows().at(row).saleId;
    // For example, a row with saleId 0 does nothing, as does any row when no open callback was
    // given.
    if (saleId >= 1 && m_onOpenSale)
        m_onOpenSale(saleId);
}

QCoro::Task<> GstReportScreen::pickDateRange()
{
    // The screen can be destroyed while the dialog is open, so self is checked after the await
    // before anything touches the state.
    QPointer<GstReportScreen> self(this);
    // The last selectable day is one year after the state's clock. The dialog opens on the current
    // period.
    const QDate last = m_state->now().date().addDays(365);
    const std::optional<DateRange> range =
        co_await DateRangePickerDialog::pick(this, QDate(2020, 1, 1), last,
                                             DateRange{m_state->from().date(), m_state->to().date()},
                                             PickerColors::books());
    // A dismissed picker gives no range and leaves the period untouched.
    if (!self || !range)
        co_return;
    m_state->setPeriod(range->start, range->end);
}

QCoro::Task<> GstReportScreen::exportAs(QString value)
{
    // Only one export at a time; a second request just tells the user one is running.
    if (m_state->isExporting()) {
        ReportExporter::sayRunning(this);
        co_return;
    }
    QPointer<GstReportScreen> self(this);
    m_state->setExporting(true);
    // The job is a snapshot of the tab, the period and the rows. Filter changes made during the
    // export do not change what is written, and both file names come from the same snapshot.
    const GstReportScreenState::ExportJob job = m_state->exportJob();
    const QString pdfName =
        gstexport::fileName(job.content.scope, job.content.from, job.content.to, QStringLiteral("pdf"));
    // The CSV and PDF builders capture the job by value, so they do not depend on the screen
    // staying alive.
    co_await m_exporter.run(
        value, [job] { return GstReportScreenState::buildCsv(job); },
        gstexport::fileName(job.content.scope, job.content.from, job.content.to, QStringLiteral("csv")),
        [job] { return GstReportScreenState::buildPdf(job); }, pdfName);
    // m_state is a child of the screen; if the screen is gone, the flag goes with it.
    if (self)
        m_state->setExporting(false);
}
