/*
 * The sale and purchase report screen: an app bar with "GST" and "Report" export menus, a header
 * with the period button, the filters button and the filter chips, two summary cards, and a
 * painted voucher list with paging. Every figure, filter and row comes from SaleReportScreenState;
 * its changed signal drives refresh(), which redraws only the parts whose shown values differ. The
 * period, filters and exports run as coroutines around bottom sheets. A QPointer to the screen is
 * checked after each co_await, because the screen can be destroyed while a sheet or a build is
 * pending. Chosen values go back to the state through choosePeriod, chooseCustomRange and
 * applyFilters. Each export first builds its document through m_exporter from the state's
 * documentBuild, then offers what to do with it.
 */
#include "features/sale_report/sale_report_screen.h"

#include "core/theme/app_theme.h"
#include "core/reports/report_text.h"
#include "core/utils/formatters.h"
#include "core/base/app_error.h"
#include "features/sale_report/sale_report_row.h"
#include "features/sale_report/sale_report_sheets.h"
#include "core/reports/export_run.h"
#include "shared/reports/books_refresh.h"
#include "shared/reports/branded_loader.h"
#include "shared/reports/date_pickers.h"
#include "shared/reports/export_menu_button.h"
#include "shared/reports/report_band.h"
#include "shared/reports/report_list_view.h"
#include "shared/reports/report_scaffold.h"
#include "shared/reports/report_sheet.h"
#include "shared/reports/status_chip.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/empty_view.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/icon_label.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_field.h"
#include "shared/widgets/theme_role.h"

#include <QButtonGroup>
#include <QCoroTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

// Voucher kinds of the "Txn Type" tab and payment choices of the "Payment" tab: value, label.
const QList<std::pair<QString, QString>> kTxnTypes{
    {QStringLiteral("all"), QStringLiteral("All Vouchers")},
    {QStringLiteral("sale"), QStringLiteral("Sale")},
    {QStringLiteral("purchase"), QStringLiteral("Purchase")},
    {QStringLiteral("salereturn"), QStringLiteral("Sale Return")},
    {QStringLiteral("purchasereturn"), QStringLiteral("Purchase Return")},
    {QStringLiteral("creditnote"), QStringLiteral("Credit Note")},
    {QStringLiteral("cancelled"), QStringLiteral("Sale [Cancelled]")},
};
// The values are compared in refresh(): "due" gives a "Due Bills" chip, "all" gives none, and any
// other value gives "Paid Bills".
const QList<std::pair<QString, QString>> kDueStatuses{
    {QStringLiteral("all"), QStringLiteral("All Bills")},
    {QStringLiteral("due"), QStringLiteral("Due Bills Only")},
    {QStringLiteral("paid"), QStringLiteral("Paid Bills Only")},
};

// The bar carries white text and icons ("Report", "GST", back): the report's hue in a shade deep
// enough for thin white strokes to read on it (sky 800, green 800, red 800).
ThemeRole::Tone appBarTone(const QString &txnType)
{
    // Only the exact strings "purchase" and "purchasereturn" change the tone. "sale", "all", an
    // empty string or anything else keeps Accent. refresh() compares this result with
    // m_appBarShown so the bar is restyled only on a change.
    if (txnType == u"purchase")
        return ThemeRole::Tone::Success;
    if (txnType == u"purchasereturn")
        return ThemeRole::Tone::Danger;
    return ThemeRole::Tone::Accent;
}

// Runs a document build inside a task of its own, so that what it raises reaches the exporter.
QCoro::Task<QByteArray> bytesOf(std::function<QByteArray()> make)
{
    // Because this is a coroutine, an exception from make() is stored in the returned task and
    // rethrown where the task is awaited. It does not escape to the caller before a task exists,
    // which is what csvBuild needs for its failing build.
    co_return make();
}

// A scrolling column of option rows for a sheet body.
QVBoxLayout *optionColumn(QWidget **scrollOut, QWidget *parent)
{
    // The scroll area is handed back through scrollOut so the caller can place it, either in a
    // sheet's body or in a page stack. The returned column is where the option rows go. The parent
    // given here is only the scroll area's parent.
    auto *scroll = new FitScrollArea(parent);
    auto *inner = new QWidget(scroll);
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 4, 0, 4);
    col->setSpacing(0);
    scroll->setBody(inner);
    *scrollOut = scroll;
    return col;
}

} // namespace

SaleReportScreen::SaleReportScreen(PosApi api, Session session, Platform platform, const QString &title,
                                   const QString &txnType, OpenSale onOpenSale, OpenGstReport onOpenGst,
                                   SaleReportScreenState::Clock clock, QWidget *parent)
    : QWidget(parent),
      m_state(new SaleReportScreenState(std::move(api), std::move(session), txnType, std::move(clock), this)),
      m_onOpenSale(std::move(onOpenSale)),
      m_onOpenGst(std::move(onOpenGst)),
      m_platform(std::move(platform)),
      m_exporter(this, m_platform.pdfPrint, m_platform.share)
{
    setObjectName(QStringLiteral("saleReportScreen"));
    setAttribute(Qt::WA_StyledBackground);
    ThemeRole::set(this, QStringLiteral("canvas"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The loader is shown while the report loads. The "Retry" label belongs to the scaffold's
    // error state, whose reloadRequested leads to m_state->load().
    m_scaffold = new ReportScaffold(new BrandedLoader(tr("Loading report…"), QStringLiteral("receipt_long"),
                                                      AppColors::color(AppColors::focus)),
                                    tr("Retry"), this);
    col->addWidget(m_scaffold);
    // Needs m_scaffold to exist, because buildAppBar places the bar on it and takes the Report
    // menu from its offerExports.
    buildAppBar(title);

    // The header and the summary scroll away with the vouchers, which then have the whole page.
    // On a desktop window the summary stands beside the period and filters.
    auto *header = new QWidget(this);
    auto *headerColumn = new ReportBandLayout(header, 1, 0);
    // Stretch factors 3 and 2 share the band between the period and filters header and the two
    // summary cards.
    headerColumn->addWidget(buildReportHeader(), 3);
    headerColumn->addWidget(buildSummary(), 2);
    m_scaffold->setHeader(header);

    m_list = new ReportListView(this);
    m_list->setObjectName(QStringLiteral("Vouchers"));
    m_list->setAccessibleName(tr("Vouchers"));
    m_list->viewport()->setAutoFillBackground(false);
    // The delegate is parented to the list, so it lives as long as the list that paints with it.
    m_delegate = new SaleReportRowDelegate(m_list);
    m_delegate->setRowMargins(QMargins(12, 4, 12, 4));
    // The list shows the paging object's model directly; rows appended by further pages appear
    // without the screen copying them.
    m_list->setRowModel(m_state->report()->model(), m_delegate);
    // Within 200 pixels of the end the list emits nearEnd, which is connected below to
    // SaleReportPaging::onNearEnd to ask for more vouchers.
    m_list->setNearEndDistance(200);
    m_list->setBottomSpace(24);
    m_scaffold->setList(m_list);
    m_scaffold->setEmptyView(
        new EmptyView(tr("No transactions found"), QStringLiteral("receipt_long"), AppColors::color(AppColors::hint)));

    // Every state change ends in refresh(); refresh() itself skips the header work when nothing
    // shown there has changed.
    connect(m_state, &SaleReportScreenState::changed, this, &SaleReportScreen::refresh);
    connect(m_scaffold, &ReportScaffold::reloadRequested, this, [this] { m_state->load(); });
    connect(m_list, &ReportListView::nearEnd, m_state->report(), &SaleReportPaging::onNearEnd);
    connect(m_list, &ReportListView::rowActivated, this, &SaleReportScreen::onRowActivated);
    // Passes the same reload lambda as Retry to refreshWhenBooksChanged, together with the report.
    refreshWhenBooksChanged(this, m_state->report(), [this] { m_state->load(); });

    // refresh() runs before load() so the widgets show the initial state, including the app bar
    // tone, before any result arrives.
    refresh();
    m_state->load();
}

SaleReportScreen::~SaleReportScreen() = default;

ReportScrollPage *SaleReportScreen::page() const
{
    return m_scaffold->page();
}

void SaleReportScreen::buildAppBar(const QString &title)
{
    m_appBar = new AppBar(title, true, this);
    m_scaffold->setAppBar(m_appBar);
    // Each export first asks its options; the chosen one is then made.
    connect(m_scaffold, &ReportScaffold::exportRequested, this, [this](const QString &value) {
        if (value == u"pdf")
            showNormalPdfOptions();
        else if (value == u"csv")
            showNormalXlsOptions();
    });

    m_gstMenu = new ExportMenuButton(tr("GST"), Qt::white, AppColors::color(AppColors::warning), m_appBar);
    m_gstMenu->setToolTip(tr("GST Taxation Report"));
    m_gstMenu->addEntry(tr("Open GST Workspace"), QStringLiteral("open"), QStringLiteral("open_in_new"));
    m_gstMenu->addEntry(tr("Share with CA"), QStringLiteral("ca"), QStringLiteral("share"));
    m_gstMenu->addEntry(tr("GST PDF Report"), QStringLiteral("pdf"), QStringLiteral("picture_as_pdf"));
    m_gstMenu->addEntry(tr("GST Excel / CSV"), QStringLiteral("csv"), QStringLiteral("table_chart"));
    // GST menu values: "open" opens the GST workspace on its "summary" tab, "ca" builds the GST
    // PDF and opens the share form, and "pdf" and "csv" lead to the GST taxation documents.
    connect(m_gstMenu, &ExportMenuButton::triggered, this, [this](const QString &value) {
        if (value == u"open")
            openGstWorkspace(QStringLiteral("summary"));
        else if (value == u"ca")
            showShareWithCA();
        else if (value == u"pdf")
            showPdfOptions();
        else if (value == u"csv")
            showXlsOptions();
    });
    // Kept so that refresh() can disable the menu while loading, and so buildPdf can show its busy
    // ring.
    m_reportMenu = m_scaffold->offerExports({.label = tr("Report"),
                                             .ink = Qt::white,
                                             .fill = AppColors::color(AppColors::shadow),
                                             .pdf = tr("PDF Report"),
                                             .csv = tr("Excel / CSV")});
    m_appBar->addWidget(m_gstMenu);
}

QWidget *SaleReportScreen::buildReportHeader()
{
    auto *header = new QFrame(this);
    header->setObjectName(QStringLiteral("reportHeader"));
    ThemeRole::set(header, QStringLiteral("heroBand"));
    auto *col = new QVBoxLayout(header);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(12);

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    // The whole tile is one button. Its icon, two labels and arrow are laid out inside it, so a
    // click anywhere on the tile opens the period picker.
    auto *period = new QPushButton(header);
    period->setObjectName(QStringLiteral("Period"));
    period->setAccessibleName(tr("Period"));
    period->setToolTip(tr("Select Date Range"));
    period->setCursor(Qt::PointingHandCursor);
    period->setMinimumHeight(56);
    ThemeRole::set(period, QStringLiteral("tile"));
    auto *periodRow = new QHBoxLayout(period);
    periodRow->setContentsMargins(12, 6, 12, 6);
    periodRow->setSpacing(10);
    periodRow->addWidget(iconLabel(QStringLiteral("calendar_month"), 22, Qt::white, period));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_periodLabel = new PlainLabel(period);
    m_periodLabel->setObjectName(QStringLiteral("periodLabel"));
    m_periodLabel->setAccessibleDescription(QStringLiteral("period"));
    ThemeRole::set(m_periodLabel, QStringLiteral("strong"));
    m_periodDates = new PlainLabel(period);
    m_periodDates->setObjectName(QStringLiteral("periodDates"));
    m_periodDates->setAccessibleDescription(QStringLiteral("period dates"));
    ThemeRole::set(m_periodDates, QStringLiteral("heroCaption"));
    // The labels let mouse events through, so a press on their text reaches the button underneath
    // instead of being taken by the label.
    for (QLabel *l : {m_periodLabel, m_periodDates})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(m_periodLabel);
    texts->addWidget(m_periodDates);
    periodRow->addLayout(texts, 1);
    periodRow->addWidget(iconLabel(QStringLiteral("keyboard_arrow_down"), 22, Qt::white, period));
    row->addWidget(period, 1);

    auto *filters = new QPushButton(header);
    filters->setObjectName(QStringLiteral("Filters"));
    filters->setAccessibleName(tr("Filters"));
    filters->setToolTip(tr("Filters"));
    filters->setCursor(Qt::PointingHandCursor);
    filters->setFixedSize(56, 56);
    filters->setIcon(Icons::icon(QStringLiteral("tune"), Qt::white, 24));
    filters->setIconSize(QSize(24, 24));
    ThemeRole::setTone(filters, ThemeRole::Tone::Highlight);
    ThemeRole::setRadius(filters, ThemeRole::Radius::Medium);
    row->addWidget(filters);
    col->addLayout(row);

    m_chipBox = new QWidget(header);
    m_chipBox->setObjectName(QStringLiteral("filterChips"));
    // Left empty here; refresh() rebuilds the chips whenever the filters or period change.
    m_chips = new FlowLayout(m_chipBox, 8, 8);
    col->addWidget(m_chipBox);

    connect(period, &QPushButton::clicked, this, [this] { showPeriodPicker(); });
    connect(filters, &QPushButton::clicked, this, [this] { showFilters(); });
    return header;
}

QWidget *SaleReportScreen::buildSummary()
{
    auto *band = new QWidget(this);
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(12, 12, 12, 4);
    row->setSpacing(12);
    // Each call adds one equally stretched card to the band: an icon tile, a caption and a value.
    // The returned FigureCard keeps the three labels for later updates.
    auto card = [band, row](const QString &name) {
        auto *frame = new QFrame(band);
        frame->setObjectName(name);
        ThemeRole::set(frame, QStringLiteral("card"));
        auto *h = new QHBoxLayout(frame);
        h->setContentsMargins(12, 10, 12, 10);
        h->setSpacing(10);
        auto *icon = new PlainLabel(frame);
        icon->setFixedSize(Icons::tileSide(Icons::TileSize::Medium), Icons::tileSide(Icons::TileSize::Medium));
        icon->setAlignment(Qt::AlignCenter);
        h->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *caption = new PlainLabel(frame);
        ThemeRole::set(caption, QStringLiteral("note"));
        auto *value = new PlainLabel(frame);
        ThemeRole::set(value, QStringLiteral("figure"));
        texts->addWidget(caption);
        texts->addWidget(value);
        h->addLayout(texts, 1);
        row->addWidget(frame, 1);
        return FigureCard{icon, caption, value};
    };
    m_count = card(QStringLiteral("countCard"));
    m_total = card(QStringLiteral("totalCard"));
    // The count card's caption, icon and tone never change. The total card's caption, icon and
    // tone depend on the report kind and are set in refresh().
    m_count.caption->setText(tr("No of Txns"));
    m_count.icon->setPixmap(Icons::tile(QStringLiteral("receipt_long"), Icons::TileSize::Medium,
                                        AppColors::color(AppColors::accentInk), AppColors::color(AppColors::focus),
                                        devicePixelRatioF()));
    m_count.value->setObjectName(QStringLiteral("txnCount"));
    m_count.value->setAccessibleDescription(QStringLiteral("number of vouchers"));
    ThemeRole::setTone(m_count.value, ThemeRole::Tone::Accent);
    m_total.caption->setObjectName(QStringLiteral("totalCaption"));
    m_total.value->setObjectName(QStringLiteral("totalValue"));
    m_total.value->setAccessibleDescription(QStringLiteral("total"));
    return band;
}

void SaleReportScreen::refresh()
{
    const SaleReportScreenState &s = *m_state;
    const SaleReportPaging &report = *s.report();
    const QString txnType = s.txnType();
    // Restyling the bar and rebuilding the header's chips cost more than the page of rows that
    // comes with each change, so they are done only when what they show has changed.
    if (appBarTone(txnType) != m_appBarShown) {
        m_appBarShown = appBarTone(txnType);
        m_appBar->setTone(m_appBarShown);
    }
    // While a load runs, neither menu can start an export from rows that are about to be replaced.
    m_reportMenu->setEnabled(!report.isLoading());
    m_gstMenu->setEnabled(!report.isLoading());

    // When showState returns false, nothing below is updated; the list, chips and cards keep their
    // previous contents.
    if (!m_scaffold->showState(report.isLoading(), report.error()))
        return;

    m_scaffold->setEmpty(report.rows().isEmpty());
    m_list->setLoadingMore(report.isLoadingMore());

    const SaleReportFilters f = s.filters();
    // One key for everything the header shows. The fields are joined with the control character
    // 0x1F so that neighbouring fields cannot merge into the same key: "ab" then "c" and "a" then
    // "bc" give different keys. The total uses four decimals, so 1250.5 becomes "1250.5000", and
    // only a change at that precision rebuilds.
    const QString header = QStringList{QString::number(int(s.period())),
                                       ReportText::isoDate(s.from()),
                                       ReportText::isoDate(s.to()),
                                       txnType,
                                       f.txnType,
                                       f.partyName,
                                       f.dueStatus,
                                       f.searchText,
                                       QString::number(s.totalCount()),
                                       QString::number(s.totalSale(), 'f', 4)}
                               .join(QChar(0x1F));
    // Paging in more rows usually leaves this key unchanged, so the chips and cards are not
    // rebuilt for each page.
    if (header == m_headerShown)
        return;
    m_headerShown = header;

    m_periodLabel->setText(reportPeriodLabel(s.period()));
    m_periodDates->setText(ReportText::slashDate(s.from()) + QStringLiteral(" TO ") + ReportText::slashDate(s.to()));

    // takeAt(0) returns null once the layout is empty. Each chip widget is deleted along with its
    // layout item.
    while (QLayoutItem *item = m_chips->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The kind label and the party name are always shown, including the party name "All Party" set
    // by that filter option.
    QStringList chips{SaleReportScreenState::txnTypeLabel(f.txnType), f.partyName};
    if (f.dueStatus == u"due")
        chips << tr("Due Bills");
    else if (f.dueStatus != u"all")
        chips << tr("Paid Bills");
    // Only a search that is non-empty after trimming gets a chip, and the chip shows the trimmed
    // text.
    if (!f.searchText.trimmed().isEmpty())
        chips << f.searchText.trimmed();
    for (const QString &text : chips) {
        auto *chip = new StatusChip(text, Qt::white, {}, m_chipBox);
        chip->setFillOpacity(0.2);
        chip->setRole(QStringLiteral("filter"));
        m_chips->addWidget(chip);
    }

    m_count.value->setText(QString::number(s.totalCount()));
    QRgb totalColor = AppColors::highlight;
    ThemeRole::Tone totalTone = ThemeRole::Tone::Highlight;
    QString caption = tr("Total Sale");
    // Uses the same cases as appBarTone: purchases are green, purchase returns are red, and every
    // other kind is shown as a sale in the highlight colour.
    if (txnType == u"purchase") {
        totalColor = AppColors::success;
        totalTone = ThemeRole::Tone::Success;
        caption = tr("Total Purchase");
    } else if (txnType == u"purchasereturn") {
        totalColor = AppColors::danger;
        totalTone = ThemeRole::Tone::Danger;
        caption = tr("Total Purchase Return");
    }
    m_total.caption->setText(caption);
    m_total.value->setText(AppFormatters::currency(s.totalSale()));
    ThemeRole::setTone(m_total.value, totalTone);
    m_total.icon->setPixmap(Icons::tile(QStringLiteral("currency_rupee"), Icons::TileSize::Medium,
                                        AppColors::color(AppColors::accentInk), AppColors::color(totalColor),
                                        devicePixelRatioF()));
}

void SaleReportScreen::onRowActivated(int row, const QString &part)
{
    // The index can be stale if the rows were replaced after the tap, so it is checked against the
    // current rows before use.
    if (row < 0 || row >= m_state->report()->rows().size())
        return;
    const SaleReportItem &item = m_state->report()->rows().at(row);
    // A tap on the row's "gst" pill opens the voucher's GST drill-down. A tap anywhere else opens
    // the voucher by its saleId. Either callback may be empty, and then the tap does nothing.
    if (part == SaleReportRowDelegate::drilldownPart) {
        if (m_onOpenGst)
            m_onOpenGst(m_state->gstDrilldown(item));
    } else if (m_onOpenSale) {
        m_onOpenSale(item.saleId);
    }
}

void SaleReportScreen::openGstWorkspace(const QString &tab, const std::optional<QString> &search)
{
    // The state turns the tab and optional search into what the GST callback receives; nothing
    // happens without a callback.
    if (m_onOpenGst)
        m_onOpenGst(m_state->gstWorkspace(tab, search));
}

QCoro::Task<> SaleReportScreen::showPeriodPicker()
{
    // The screen may be closed while the sheet is open; self turns null then, and nothing after an
    // await touches it.
    QPointer<SaleReportScreen> self(this);
    auto *sheet = new ReportSheet(tr("Select Date Range"));
    sheet->setObjectName(QStringLiteral("periodSheet"));
    sheet->setMaxHeightFactor(0.72);
    QWidget *scroll = nullptr;
    QVBoxLayout *col = optionColumn(&scroll, sheet);
    const QList<ReportPeriod> &periods = allReportPeriods();
    for (int i = 0; i < periods.size(); ++i) {
        auto *option = new OptionRow(reportPeriodLabel(periods[i]), {}, RadioMark::Check);
        option->setSelected(periods[i] == m_state->period());
        col->addWidget(option);
        // Each option closes the sheet with its own index. A dismissed sheet returns a negative
        // number, which the range check below rejects.
        connect(option, &OptionRow::clicked, sheet, [sheet, i] { sheet->finish(i); });
    }
    col->addStretch(1);
    sheet->bodyLayout()->addWidget(scroll);

    const int chosen = co_await sheet->exec(this);
    if (!self || chosen < 0 || chosen >= periods.size())
        co_return;
    const ReportPeriod period = periods[chosen];
    // Only "custom" asks for dates. Any other period goes straight to the state, which computes
    // its dates.
    if (period != ReportPeriod::custom) {
        m_state->choosePeriod(period);
        co_return;
    }
    // The earliest selectable day is 1 January 2020 and the latest is today by the state's clock.
    // The picker opens on the current range.
    const std::optional<DateRange> range =
        co_await DateRangePickerDialog::pick(this, QDate(2020, 1, 1), m_state->now().date(),
                                             DateRange{m_state->from(), m_state->to()}, PickerColors::saleReport());
    // An empty optional means the picker was cancelled; the period stays as it was.
    if (!self || !range)
        co_return;
    m_state->chooseCustomRange(range->start, range->end);
}

QCoro::Task<> SaleReportScreen::showFilters()
{
    QPointer<SaleReportScreen> self(this);
    // The draft is shared by the option handlers and lives as long as any of them. The state's
    // filters change only on Apply.
    auto draft = std::make_shared<SaleReportFilters>(m_state->filters());
    auto result = std::make_shared<std::optional<SaleReportFilters>>();
    // Copied once when the sheet opens, so the party list stays fixed while the sheet is shown.
    const QList<LookupItem> parties = m_state->parties();

    auto *sheet = new ReportSheet(tr("Report Filters"));
    sheet->setObjectName(QStringLiteral("filtersSheet"));
    sheet->setFixedHeight(520 - 22); // 520 with the sheet's drag handle
    sheet->addActions(tr("Reset"), tr("Apply"), Tone::Highlight);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *tabs = new QWidget(sheet);
    tabs->setFixedWidth(130);
    tabs->setObjectName(QStringLiteral("filterTabs"));
    tabs->setAttribute(Qt::WA_StyledBackground);
    ThemeRole::set(tabs, QStringLiteral("canvas"));
    auto *tabCol = new QVBoxLayout(tabs);
    tabCol->setContentsMargins(0, 0, 0, 0);
    tabCol->setSpacing(0);
    auto *pages = new QStackedWidget(sheet);
    auto *group = new QButtonGroup(sheet);
    const QList<std::pair<QString, QString>> tabNames{{tr("Txn Type"), QStringLiteral("receipt_long")},
                                                      {tr("Party"), QStringLiteral("person")},
                                                      {tr("Payment"), QStringLiteral("payments")},
                                                      {tr("Search"), QStringLiteral("search")}};
    QList<QPushButton *> tabButtons;
    for (int i = 0; i < tabNames.size(); ++i) {
        auto *tab = new QPushButton(tabNames[i].first, tabs);
        tab->setObjectName(tabNames[i].first);
        tab->setAccessibleName(tabNames[i].first);
        tab->setCheckable(true);
        tab->setCursor(Qt::PointingHandCursor);
        tab->setMinimumHeight(52);
        ThemeRole::set(tab, QStringLiteral("sideTab"));
        group->addButton(tab, i);
        tabCol->addWidget(tab);
        tabButtons << tab;
    }
    tabCol->addStretch(1);
    row->addWidget(tabs);
    auto *vline = new QFrame(sheet);
    vline->setFrameShape(QFrame::VLine);
    vline->setFixedWidth(1);
    row->addWidget(vline);
    row->addWidget(pages, 1);
    sheet->bodyLayout()->addLayout(row, 1);

    // Txn Type, Party and Payment: option rows marked from the draft.
    auto marks = std::make_shared<QList<std::pair<OptionRow *, std::function<bool()>>>>();
    auto updateMarks = [marks] {
        for (auto &[option, selected] : *marks)
            option->setSelected(selected());
    };
    // Each call adds one scrolling page to the stack. The pages are added in tab order, so page
    // index and tab id match: kind 0, party 1, payment 2, search 3.
    auto page = [pages, sheet]() {
        QWidget *scroll = nullptr;
        QVBoxLayout *col = optionColumn(&scroll, sheet);
        pages->addWidget(scroll);
        return col;
    };

    QVBoxLayout *txnCol = page();
    for (const auto &entry : kTxnTypes) {
        const QString value = entry.first;
        const QString label = entry.second;
        auto *option = new OptionRow(label,
                                     value == u"creditnote" ? QStringLiteral("assignment_return")
                                                            : QStringLiteral("receipt_long"));
        option->setValue(value);
        txnCol->addWidget(option);
        marks->append({option, [draft, value] { return draft->txnType == value; }});
        connect(option, &OptionRow::clicked, sheet, [draft, value, updateMarks] {
            draft->txnType = value;
            updateMarks();
        });
    }
    txnCol->addStretch(1);

    QVBoxLayout *partyCol = page();
    {
        auto *all = new OptionRow(QStringLiteral("All Party"));
        partyCol->addWidget(all);
        // "All Party" is marked when no party id is set. Choosing it also resets the name, which
        // then shows as the header chip.
        marks->append({all, [draft] { return !draft->partyId.has_value(); }});
        connect(all, &OptionRow::clicked, sheet, [draft, updateMarks] {
            draft->partyId.reset();
            draft->partyName = QStringLiteral("All Party");
            updateMarks();
        });
        for (const LookupItem &party : parties) {
            auto *option = new OptionRow(party.name);
            option->setValue(QString::number(party.id));
            partyCol->addWidget(option);
            const qint64 id = party.id;
            const QString name = party.name;
            // Compares the optional id with this party's id; an empty draft id never matches.
            marks->append({option, [draft, id] { return draft->partyId == id; }});
            connect(option, &OptionRow::clicked, sheet, [draft, id, name, updateMarks] {
                draft->partyId = id;
                draft->partyName = name;
                updateMarks();
            });
        }
        partyCol->addStretch(1);
    }

    QVBoxLayout *dueCol = page();
    for (const auto &entry : kDueStatuses) {
        const QString value = entry.first;
        const QString label = entry.second;
        auto *option = new OptionRow(label,
                                     value == u"due"        ? QStringLiteral("pending_actions")
                                         : value == u"paid" ? QStringLiteral("task_alt")
                                                            : QStringLiteral("receipt_long"));
        option->setValue(value);
        dueCol->addWidget(option);
        marks->append({option, [draft, value] { return draft->dueStatus == value; }});
        connect(option, &OptionRow::clicked, sheet, [draft, value, updateMarks] {
            draft->dueStatus = value;
            updateMarks();
        });
    }
    dueCol->addStretch(1);

    auto *searchPage = new QWidget(sheet);
    auto *searchCol = new QVBoxLayout(searchPage);
    searchCol->setContentsMargins(16, 16, 16, 16);
    searchCol->setSpacing(10);
    auto *search = new TextField(tr("Bill no / party / mobile"), QStringLiteral("search"), searchPage);
    search->setPlaceholder(tr("Search..."));
    search->setText(draft->searchText);
    searchCol->addWidget(search);
    auto *note = new PlainLabel(tr("Search works with bill number, customer name and mobile number."), searchPage);
    note->setWordWrap(true);
    ThemeRole::set(note, QStringLiteral("note"));
    searchCol->addWidget(note);
    searchCol->addStretch(1);
    pages->addWidget(searchPage);

    // Only the newly checked tab is handled. It shows its page, turns its own icon to the focus
    // colour and the other icons to the hint colour, and on the search tab moves focus into the
    // input.
    connect(group, &QButtonGroup::idToggled, sheet, [pages, search, tabButtons](int id, bool checked) {
        if (!checked)
            return;
        pages->setCurrentIndex(id);
        for (int i = 0; i < tabButtons.size(); ++i) {
            const QString icon = i == 0 ? QStringLiteral("receipt_long")
                : i == 1                ? QStringLiteral("person")
                : i == 2                ? QStringLiteral("payments")
                                        : QStringLiteral("search");
            tabButtons[i]->setIcon(
                Icons::icon(icon, i == id ? AppColors::color(AppColors::focus) : AppColors::color(AppColors::hint),
                            20));
        }
        if (id == 3)
            search->input()->setFocus();
    });
    // Clicking the first tab shows the kind page and colours the icons. updateMarks then marks the
    // rows from the draft copied from the state.
    tabButtons[0]->click();
    updateMarks();

    // Reset clears the draft and the search field but leaves the sheet open; nothing reaches the
    // state until Apply.
    connect(sheet->resetButton(), &QPushButton::clicked, sheet, [draft, search, updateMarks] {
        *draft = SaleReportFilters{};
        search->setText(QString());
        updateMarks();
    });
    // The search text is read from the field at Apply time, trimmed, and is not tracked in the
    // draft while typing. finish(1) marks the close as Apply.
    connect(sheet->applyButton(), &QPushButton::clicked, sheet, [draft, result, search, sheet] {
        SaleReportFilters chosen = *draft;
        chosen.searchText = search->text().trimmed();
        *result = chosen;
        sheet->finish(1);
    });

    const int closedWith = co_await sheet->exec(this);
    // Filters are applied only when the sheet closed through Apply and a result was stored; any
    // other close discards the draft.
    if (!self || closedWith != 1 || !*result)
        co_return;
    m_state->applyFilters(**result);
}

// ---------------------------------------------------------------------------------------------
// Exports

QCoro::Task<std::optional<FileContent>> SaleReportScreen::buildPdf(SaleReportDocument which, ExportMenuButton *menu)
{
    // A long list takes a second or more to lay out: the menu shows its ring (painted before the
    // build starts) and takes no second request meanwhile.
    QPointer<SaleReportScreen> self(this);
    // A QPointer, because the menu can be destroyed during the build along with the screen.
    QPointer<ExportMenuButton> busy(menu);
    busy->setBusy(true);
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    // The short sleep returns to the event loop; if the screen was closed meanwhile, no build
    // starts.
    if (!self)
        co_return std::nullopt;
    // Built off the window's thread, with progress and Cancel; a failure is shown, not swallowed:
    // a menu entry that silently does nothing looks broken.
    const std::optional<FileContent> pdf = co_await m_exporter.build(m_state->documentBuild(which));
    // The ring is cleared whether the build succeeded, failed or was cancelled, as long as the
    // menu still exists. An empty result then tells callers to stop.
    if (busy)
        busy->setBusy(false);
    co_return pdf;
}

ReportExporter::Build SaleReportScreen::csvBuild(SaleReportDocument which) const
{
    // The build runs later, inside the exporter, and may run after the screen is gone. The state
    // is therefore held weakly and checked when the build runs.
    QPointer<SaleReportScreenState> state(m_state);
    return [state, which]() -> QCoro::Task<QByteArray> {
        // A closed report yields a task that throws AppError, so the exporter handles it like any
        // other failed build.
        if (!state)
            return bytesOf([]() -> QByteArray { throw AppError(QStringLiteral("The report was closed")); });
        // documentBuild(which) returns the build callable, and calling it returns the task that
        // makes the CSV bytes.
        return state->documentBuild(which)();
    };
}

// The parameters are taken by value because this coroutine suspends, and references to the
// caller's values could outlive them.
QCoro::Task<> SaleReportScreen::pdfOptions(FileContent pdf, QString documentName, QString fileName)
{
    QPointer<SaleReportScreen> self(this);
    const int chosen = co_await execExportOptions(this, tr("PDF Options"), QStringLiteral("pdfOptionsSheet"),
                                                  {{tr("Open PDF"), QStringLiteral("open_in_new"), {}},
                                                   {tr("Print PDF"), QStringLiteral("print"), {}},
                                                   {tr("Share PDF"), QStringLiteral("share"), {}},
                                                   {tr("Save PDF to Phone"), QStringLiteral("download"), {}}});
    // The choices are 0 open, 1 print, 2 share, 3 save. A negative value means the sheet was
    // dismissed.
    if (!self || chosen < 0)
        co_return;
    // On the desktop opening, sharing and saving all keep the file through the save dialog;
    // only "Print PDF" prints.
    if (chosen == 1)
        co_await m_exporter.printPdf(ReportExporter::ready(pdf), documentName);
    else
        co_await m_exporter.sharePdf(ReportExporter::ready(pdf), fileName, nullptr, documentName);
}

QCoro::Task<> SaleReportScreen::showPdfOptions()
{
    // The dates are read before the build, so the names follow the period the export was asked
    // for.
    const QDate from = m_state->from();
    const QDate to = m_state->to();
    QPointer<SaleReportScreen> self(this);
    const std::optional<FileContent> pdf = co_await buildPdf(SaleReportDocument::GstPdf, m_gstMenu);
    if (!self || !pdf)
        co_return;
    co_await pdfOptions(*pdf, SaleReportDocuments::gstDocumentName(from, to),
                        SaleReportDocuments::gstFileName(from, to, QStringLiteral("pdf")));
}

QCoro::Task<> SaleReportScreen::showNormalPdfOptions()
{
    const QDate from = m_state->from();
    const QDate to = m_state->to();
    QPointer<SaleReportScreen> self(this);
    const std::optional<FileContent> pdf = co_await buildPdf(SaleReportDocument::SummaryPdf, m_reportMenu);
    if (!self || !pdf)
        co_return;
    co_await pdfOptions(*pdf, SaleReportDocuments::summaryDocumentName(from, to),
                        SaleReportDocuments::summaryFileName(from, to, QStringLiteral("pdf")));
}

QCoro::Task<> SaleReportScreen::showXlsOptions()
{
    QPointer<SaleReportScreen> self(this);
    // The file name is fixed before the sheet opens, from the period shown when the export was
    // asked for.
    const QString fileName = SaleReportDocuments::gstFileName(m_state->from(), m_state->to(), QStringLiteral("csv"));
    const int chosen = co_await execExportOptions(this, tr("Excel Options"), QStringLiteral("xlsOptionsSheet"),
                                                  {{tr("Open Excel"), QStringLiteral("table_view"), {}},
                                                   {tr("Share Excel"), QStringLiteral("share"), {}},
                                                   {tr("Export to Excel"), QStringLiteral("file_download"), {}},
                                                   {tr("Schedule Report"), QStringLiteral("schedule"), tr("NEW")}});
    if (!self || chosen < 0)
        co_return;
    // Choices 0 and 3 only show a snack bar. Choices 1 and 2 both build the GST CSV and share it
    // under fileName.
    if (chosen == 0)
        SnackBar::show(this, tr("Excel export — use Share option"));
    else if (chosen == 3)
        SnackBar::show(this, tr("Schedule Report — Coming soon"));
    else
        co_await m_exporter.shareCsv(csvBuild(SaleReportDocument::GstCsv), fileName);
}

QCoro::Task<> SaleReportScreen::showNormalXlsOptions()
{
    QPointer<SaleReportScreen> self(this);
    const QString fileName =
        SaleReportDocuments::summaryFileName(m_state->from(), m_state->to(), QStringLiteral("csv"));
    const int chosen = co_await execExportOptions(this, tr("Summary Export"), QStringLiteral("summaryExportSheet"),
                                                  {{tr("Open Excel"), QStringLiteral("table_view"), {}},
                                                   {tr("Share Excel"), QStringLiteral("share"), {}},
                                                   {tr("Download CSV"), QStringLiteral("download"), {}}});
    if (!self || chosen < 0)
        co_return;
    // Choice 0 only shows a snack bar. Choices 1 and 2 build the summary CSV and share it under
    // fileName.
    if (chosen == 0)
        SnackBar::show(this, tr("Use Share option to open in Excel"));
    else
        co_await m_exporter.shareCsv(csvBuild(SaleReportDocument::SummaryCsv), fileName);
}

QCoro::Task<> SaleReportScreen::showShareWithCA()
{
    const QDate from = m_state->from();
    const QDate to = m_state->to();
    QPointer<SaleReportScreen> self(this);
    // The GST PDF is built first, with the GST menu busy. The form opens only once a PDF exists.
    const std::optional<FileContent> pdf = co_await buildPdf(SaleReportDocument::GstPdf, m_gstMenu);
    if (!self || !pdf)
        co_return;
    auto *sheet = new ReportSheet(tr("Share Reports with your CA"));
    sheet->setObjectName(QStringLiteral("shareWithCaSheet"));
    // The form receives the built PDF, its file name and the period, along with the platform's URL
    // launcher and share functions.
    auto *form = new ShareWithCaForm(*pdf, SaleReportDocuments::gstFileName(from, to, QStringLiteral("pdf")), from, to,
                                     m_platform.urlLauncher, m_platform.share, sheet);
    sheet->bodyLayout()->addWidget(form);
    // Closing the sheet checks the form first: typed input makes the sheet ask before discarding.
    // The form is held weakly so the check still works after the form is deleted.
    sheet->setDiscardCheck([form = QPointer<ShareWithCaForm>(form)] { return form && form->hasTypedInput(); });
    // Sent closes the sheet with 1 and cancelled closes it with -1. The result is not used after
    // the sheet closes.
    connect(form, &ShareWithCaForm::sent, sheet, [sheet] { sheet->finish(1); });
    connect(form, &ShareWithCaForm::cancelled, sheet, [sheet] { sheet->finish(-1); });
    co_await sheet->exec(this);
}
