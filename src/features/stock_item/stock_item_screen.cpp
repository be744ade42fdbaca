/*
 * Builds the stock item list screen. It has an app bar with label printing and refresh, a header
 * with search, filters and status chips that scrolls away, and a body that shows a table when the
 * screen is wide and cards when it is narrow. The state's changed, copiesChanged, lookupsChanged
 * and toast signals drive applyState, applyCopies, applyLookups and toast, and every resize
 * re-runs applyLayout and applyState. Row clicks, keys and the row menu lead to openForm,
 * confirmDelete or a change to the label copies. Scrolling close to the end of the list asks the
 * report for its next page.
 */
#include "features/stock_item/stock_item_screen.h"

#include "core/theme/app_theme.h"
#include "features/stock_item/product_image_cache.h"
#include "features/stock_item/stock_item_delegates.h"
#include "features/stock_item/stock_item_form_sheet.h"
#include "features/stock_item/stock_item_screen_state.h"
#include "shared/reports/books_refresh.h"
#include "shared/reports/report_list_view.h"
#include "shared/reports/report_scaffold.h"
#include "shared/reports/report_state_stack.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/error_view.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/progress_ring.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/accessibility.h"
#include "shared/widgets/row_keys.h"
#include "shared/widgets/theme_role.h"
#include "shared/widgets/choice_buttons.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QCoroSignal>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace stockitem;

namespace {

// Builds a muted text line with a small ring before it and hands the ring back through ring.
QWidget *ringRow(const QString &text, ProgressRing **ring, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(8);
    *ring = new ProgressRing(16, AppColors::color(AppColors::focus), w);
    row->addWidget(*ring);
    auto *label = new PlainLabel(text, w);
    label->setObjectName(QStringLiteral("statusText"));
    ThemeRole::set(label, QStringLiteral("body"));
    ThemeRole::setTone(label, Tone::Muted);
    row->addWidget(label);
    row->addStretch(1);
    return w;
}

// Fills a filter drop-down keeping its choice: "All ..." (0) and then the lookups' entries; a held
// id the lookups no longer list keeps its own entry, since it is still what the filter sends.
void fillFilter(QComboBox *box, const QString &allText, const QList<LookupItem> &items, qint64 held)
{
    // Blocking signals stops clear() and the refill from firing currentIndexChanged, which would
    // push a passing filter id to the state.
    const QSignalBlocker block(box);
    box->clear();
    box->addItem(allText, qint64(0));
    for (const LookupItem &i : items)
        box->addItem(i.name, i.id);
    // Example: held 7, which the lookups no longer list, gets a new entry "#7" at the end and is
    // selected. Held 0 always finds the "All ..." entry at index 0.
    int index = box->findData(held);
    if (index < 0) {
        box->addItem(QStringLiteral("#%1").arg(held), held);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

} // namespace

StockItemScreen::StockItemScreen(PosApi api, Session session, std::shared_ptr<UrlLauncher> urlLauncher, QWidget *parent)
    : QWidget(parent),
      m_urlLauncher(std::move(urlLauncher))
{
    setObjectName(QStringLiteral("stockItemScreen"));
    // The strip under the page, where "New Item" floats, is the page's canvas too.
    setAttribute(Qt::WA_StyledBackground);
    ThemeRole::set(this, QStringLiteral("canvas"));
    m_state = new StockItemScreenState(std::move(api), std::move(session), this);
    // One image cache is shared by the table delegate, the card delegate and the form sheet, so a
    // picture loaded for one of them is there for the others.
    m_images = new ProductImageCache(400, 96, this);

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_bar = new AppBar(QStringLiteral("Stock Items"), true, this);
    m_labels = m_bar->addAction(QStringLiteral("qr_code"), QStringLiteral("Print labels"));
    // The badge is a child of the labels button, so it draws over the button's corner; applyCopies
    // places it and sets its count.
    m_badge = new PlainLabel(m_labels);
    m_badge->setObjectName(QStringLiteral("labelsBadge"));
    m_badge->setAccessibleDescription(QStringLiteral("labels selected"));
    m_badge->setAlignment(Qt::AlignCenter);
    ThemeRole::set(m_badge, QStringLiteral("counter"));
    // Clicks pass through the badge to the button beneath it.
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_badge->hide();
    connect(m_labels, &QToolButton::clicked, this, [this] { printLabels(); });
    m_refresh = m_bar->addAction(QStringLiteral("refresh"), QStringLiteral("Refresh"));
    connect(m_refresh, &QToolButton::clicked, this, [this] { m_state->load(true); });

    // Loader
    m_loader = new QWidget(this);
    {
        auto *c = new QVBoxLayout(m_loader);
        c->addStretch(1);
        auto *ring = new ProgressRing(36, AppColors::color(AppColors::focus), m_loader);
        c->addWidget(ring, 0, Qt::AlignHCenter);
        auto *text = new PlainLabel(QStringLiteral("Loading stock items..."), m_loader);
        text->setObjectName(QStringLiteral("loaderText"));
        ThemeRole::set(text, QStringLiteral("body"));
        ThemeRole::setTone(text, Tone::Muted);
        c->addWidget(text, 0, Qt::AlignHCenter);
        c->addStretch(1);
    }
    // The loader widget built above is what the scaffold shows while the report loads.
    m_scaffold = new ReportScaffold(m_loader, QString(), this);
    m_scaffold->setObjectName(QStringLiteral("stockItemBody"));
    m_scaffold->setAttribute(Qt::WA_StyledBackground);
    ThemeRole::set(m_scaffold, QStringLiteral("canvas"));
    m_scaffold->setAppBar(m_bar);
    col->addWidget(m_scaffold, 1);
    m_errorView = m_scaffold->stateStack()->errorView();
    connect(m_scaffold, &ReportScaffold::reloadRequested, this, [this] { m_state->load(true); });
    // A product saved or deleted (its stock moved by a voucher) anywhere else, or one whose reply
    // was lost in the form laid over the list, is listed as the books hold it once the list is in
    // view again.
    refreshWhenBooksChanged(this, m_state->report(), [this] { m_state->load(); });

    // The title, filters and status scroll away; the items then have the whole page.
    m_page = new QWidget(this);
    auto *page = new QVBoxLayout(m_page);
    page->setContentsMargins(16, 12, 16, 10);
    page->setSpacing(10);
    {
        auto *header = new QWidget(m_page);
        auto *h = new QVBoxLayout(header);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(2);
        auto *title = new PlainLabel(QStringLiteral("Product Master"), header);
        ThemeRole::set(title, QStringLiteral("heading"));
        m_count = new PlainLabel(header);
        m_count->setObjectName(QStringLiteral("headerCount"));
        m_count->setAccessibleDescription(QStringLiteral("item count"));
        ThemeRole::set(m_count, QStringLiteral("body"));
        ThemeRole::setTone(m_count, Tone::Muted);
        h->addWidget(title);
        h->addWidget(m_count);
        page->addWidget(header);
    }
    buildFilters(m_page, page);
    ProgressRing *inlineRing = nullptr;
    // Shown by applyState only while the report refreshes.
    m_inlineStatus = ringRow(QStringLiteral("Updating product list..."), &inlineRing, m_page);
    m_inlineStatus->setObjectName(QStringLiteral("inlineStatus"));
    page->addWidget(m_inlineStatus);

    auto *body = new QWidget(this);
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 0, 16, 8);
    bodyColumn->setSpacing(10);
    m_empty = new QFrame(body);
    m_empty->setObjectName(QStringLiteral("emptyCard"));
    {
        ThemeRole::set(m_empty, QStringLiteral("card"));
        auto *c = new QVBoxLayout(m_empty);
        c->setContentsMargins(16, 28, 16, 28);
        auto *icon = new PlainLabel(m_empty);
        icon->setPixmap(
            Icons::pixmap(QStringLiteral("inventory_2"), 40, AppColors::color(AppColors::hint), devicePixelRatioF()));
        c->addWidget(icon, 0, Qt::AlignHCenter);
        auto *t1 = new PlainLabel(QStringLiteral("No product found"), m_empty);
        ThemeRole::set(t1, QStringLiteral("strong"));
        auto *t2 = new PlainLabel(QStringLiteral("Tap New Item to create one."), m_empty);
        ThemeRole::set(t2, QStringLiteral("body"));
        ThemeRole::setTone(t2, Tone::Muted);
        c->addWidget(t1, 0, Qt::AlignHCenter);
        c->addWidget(t2, 0, Qt::AlignHCenter);
    }
    bodyColumn->addWidget(m_empty);

    m_lists = new QStackedWidget(body);
    StockItemListModel *model = m_state->model();
    m_table = new QTableView(m_lists);
    m_table->setObjectName(QStringLiteral("Stock items table"));
    m_table->setAccessibleName(QStringLiteral("Stock items table"));
    m_table->setModel(model);
    m_tableDelegate = new StockItemTableDelegate(model, m_images, m_table);
    m_table->setItemDelegate(m_tableDelegate);
    m_table->setMouseTracking(true);
    m_table->setShowGrid(false);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->verticalHeader()->hide();
    // Fixed row heights: a long list is laid out without measuring any row.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(StockItemTableDelegate::rowHeight);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    {
        // Starting widths for each column. The item column then stretches to take the width that
        // is left, and no column shrinks below 60.
        const int widths[StockItemListModel::ColumnCount] = {260, 120, 80, 140, 64, 110, 150, 128, 96};
        for (int c = 0; c < StockItemListModel::ColumnCount; ++c)
            m_table->setColumnWidth(c, widths[c]);
        m_table->horizontalHeader()->setSectionResizeMode(StockItemListModel::ItemColumn, QHeaderView::Stretch);
        m_table->horizontalHeader()->setMinimumSectionSize(60);
    }
    ThemeRole::set(m_table, QStringLiteral("card"));
    m_cards = new ReportListView(m_lists);
    m_cards->setObjectName(QStringLiteral("Stock items cards"));
    m_cards->setAccessibleName(QStringLiteral("Stock items cards"));
    // The card delegate is given a pointer to the state's print copies, so the count it paints for
    // each card follows the state; applyCopies repaints after each change.
    m_cardDelegate = new StockItemCardDelegate(&m_state->printCopies(), m_state->api().baseUrl(), m_images, m_cards);
    m_cards->setRowModel(m_state->report()->model(), m_cardDelegate);
    // The same nearEndDistance that checkNearEnd uses for the table.
    m_cards->setNearEndDistance(nearEndDistance);
    m_cards->setBottomSpace(8);
    m_cards->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_cards, &ReportListView::nearEnd, this, &StockItemScreen::checkNearEnd);
    connect(m_cards, &ReportListView::rowActivated, this, [this](int row, const QString &part) {
        // A row index from the view is checked against the current rows, since a reload may have
        // shortened the list.
        if (row < 0 || row >= m_state->report()->rows().size())
            return;
        const StockItem &item = m_state->report()->rows().at(row);
        const qint64 copies = m_state->printCopies().copies(item.id);
        // Minus is ignored at 0 copies, so a count never goes below zero. The menu part opens the
        // row menu at its own bottom-left corner.
        if (part == u"copiesMinus" && copies > 0)
            m_state->setPrintCopies(item.id, copies - 1);
        else if (part == u"copiesPlus")
            m_state->setPrintCopies(item.id, copies + 1);
        else if (part == u"menu")
            showMenu(row, m_cards->viewport()->mapToGlobal(m_cards->partRect(row, part).bottomLeft()));
    });
    m_lists->addWidget(m_table);
    m_lists->addWidget(m_cards);
    bodyColumn->addWidget(m_lists, 1);

    // Table rows report their buttons through the delegate's signals; cards report through
    // rowActivated above.
    StockItemDelegateBase *d = m_tableDelegate;
    connect(d, &StockItemDelegateBase::copiesRequested, this,
            [this](int row, qint64 copies) { m_state->setPrintCopies(m_state->report()->rows().at(row).id, copies); });
    connect(d, &StockItemDelegateBase::editRequested, this,
            [this](int row) { openForm(m_state->report()->rows().at(row)); });
    connect(d, &StockItemDelegateBase::deleteRequested, this,
            [this](int row) { confirmDelete(m_state->report()->rows().at(row)); });
    // What the mouse reaches in a row, from the keyboard.
    RowKeyActions keys;
    keys.open = [this](int row) { openForm(m_state->report()->rows().at(row)); };
    keys.remove = [this](int row) { confirmDelete(m_state->report()->rows().at(row)); };
    keys.menu = [this](int row, const QPoint &at) { showMenu(row, at); };
    // Example: at 0 copies a step of -1 would give -1 and is dropped; a step of +1 gives 1.
    keys.step = [this](int row, int step) {
        const qint64 id = m_state->report()->rows().at(row).id;
        const qint64 copies = m_state->printCopies().copies(id);
        if (copies + step >= 0)
            m_state->setPrintCopies(id, copies + step);
    };
    keys.stepName = QStringLiteral("the label copies");
    installRowKeys(m_table, keys);
    // Range changes count as well as scrolling: rows that arrive, or a resize, can leave the view
    // near its end without any scroll.
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this, &StockItemScreen::checkNearEnd);
    connect(m_table->verticalScrollBar(), &QScrollBar::rangeChanged, this, &StockItemScreen::checkNearEnd);
    // A picture that arrives repaints the rows on screen (only those asked for it).
    connect(m_images, &ProductImageCache::imageChanged, this, [this] { activeList()->viewport()->update(); });

    // Footer
    m_footer = new QWidget(body);
    {
        auto *row = new QHBoxLayout(m_footer);
        row->setContentsMargins(4, 0, 4, 0);
        m_footerText = new PlainLabel(m_footer);
        m_footerText->setObjectName(QStringLiteral("footerText"));
        m_footerText->setAccessibleDescription(QStringLiteral("rows shown"));
        ThemeRole::set(m_footerText, QStringLiteral("body"));
        ThemeRole::setTone(m_footerText, Tone::Muted);
        row->addWidget(m_footerText);
        row->addSpacing(16);
        m_footerRing = new ProgressRing(18, AppColors::color(AppColors::focus), m_footer);
        row->addWidget(m_footerRing);
        m_loadMore = new QPushButton(QStringLiteral("Load more"), m_footer);
        m_loadMore->setObjectName(QStringLiteral("Load more"));
        m_loadMore->setAccessibleName(QStringLiteral("Load more"));
        ThemeRole::set(m_loadMore, QStringLiteral("text"));
        // The same request the near-end check makes, for a user who would rather tap.
        connect(m_loadMore, &QPushButton::clicked, this, [this] { m_state->report()->loadMore(); });
        row->addWidget(m_loadMore);
        row->addStretch(1);
    }
    bodyColumn->addWidget(m_footer);
    m_scaffold->setHeader(m_page);
    m_scaffold->setBody(body, m_cards);
    m_scaffold->chain(m_table);

    // The New Item button is a child of the screen but in no layout; placeNewItem floats it over
    // the bottom-right corner.
    m_newItem = new QPushButton(QStringLiteral("New Item"), this);
    m_newItem->setObjectName(QStringLiteral("New Item"));
    m_newItem->setAccessibleName(QStringLiteral("New Item"));
    m_newItem->setIcon(Icons::icon(QStringLiteral("add"), Qt::white, 20));
    ThemeRole::setRadius(m_newItem, ThemeRole::Radius::Large);
    m_newItem->setCursor(Qt::PointingHandCursor);
    connect(m_newItem, &QPushButton::clicked, this, [this] { openForm(); });

    // Connected before the first load below, so every change from that load reaches the widgets.
    connect(m_state, &StockItemScreenState::changed, this, &StockItemScreen::applyState);
    connect(m_state, &StockItemScreenState::copiesChanged, this, &StockItemScreen::applyCopies);
    connect(m_state, &StockItemScreenState::lookupsChanged, this, &StockItemScreen::applyLookups);
    connect(m_state, &StockItemScreenState::toast, this, &StockItemScreen::toast);

    // The layout comes first, since applyCopies and applyState read the active list and the
    // table's visibility from the width.
    applyLayout();
    applyCopies();
    applyState();
    m_state->load(true);
}

StockItemScreen::~StockItemScreen() = default;

void StockItemScreen::buildFilters(QWidget *host, QBoxLayout *col)
{
    m_filterPanel = new QFrame(host);
    m_filterPanel->setObjectName(QStringLiteral("filterPanel"));
    ThemeRole::set(m_filterPanel, QStringLiteral("card"));
    auto *c = new QVBoxLayout(m_filterPanel);
    c->setContentsMargins(12, 12, 12, 12);
    c->setSpacing(10);

    m_search = new QLineEdit(m_filterPanel);
    m_search->setObjectName(QStringLiteral("Search item / barcode / HSN"));
    m_search->setAccessibleName(QStringLiteral("Search item / barcode / HSN"));
    m_search->setPlaceholderText(QStringLiteral("Search item / barcode / HSN"));
    m_search->addAction(Icons::icon(QStringLiteral("search"), AppColors::color(AppColors::hint), 18),
                        QLineEdit::LeadingPosition);
    // The right margin keeps text clear of the ring that resizeEvent places inside the field.
    m_search->setTextMargins(0, 0, 24, 0);
    m_searchRing = new ProgressRing(14, AppColors::color(AppColors::focus), m_search);
    m_searchRing->hide();
    // Each edit goes to onSearch, and Return to submitSearch.
    connect(m_search, &QLineEdit::textChanged, m_state, &StockItemScreenState::onSearch);
    connect(m_search, &QLineEdit::returnPressed, m_state, &StockItemScreenState::submitSearch);
    c->addWidget(m_search);

    m_filterRow = new QBoxLayout(QBoxLayout::LeftToRight);
    m_filterRow->setSpacing(10);
    m_group = new QComboBox(m_filterPanel);
    m_group->setObjectName(QStringLiteral("Group"));
    m_group->setAccessibleName(QStringLiteral("Group"));
    m_unit = new QComboBox(m_filterPanel);
    m_unit->setObjectName(QStringLiteral("Unit"));
    m_unit->setAccessibleName(QStringLiteral("Unit"));
    // Only the "All ..." entries exist until applyLookups refills both boxes with the lookups.
    fillFilter(m_group, QStringLiteral("All groups"), {}, 0);
    fillFilter(m_unit, QStringLiteral("All units"), {}, 0);
    connect(m_group, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_state->setGroupId(i < 0 ? 0 : m_group->itemData(i).toLongLong()); });
    connect(m_unit, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_state->setUnitId(i < 0 ? 0 : m_unit->itemData(i).toLongLong()); });
    m_activeOnly = new QCheckBox(QStringLiteral("Active only"), m_filterPanel);
    m_activeOnly->setObjectName(QStringLiteral("Active only"));
    m_activeOnly->setAccessibleName(QStringLiteral("Active only"));
    // Checked before the connect below, so the starting value sends nothing to the state.
    m_activeOnly->setChecked(true);
    connect(m_activeOnly, &QCheckBox::toggled, m_state, &StockItemScreenState::setActiveOnly);
    m_filterRow->addWidget(m_group, 1);
    m_filterRow->addWidget(m_unit, 1);
    m_filterRow->addWidget(m_activeOnly);
    c->addLayout(m_filterRow);

    auto *chipHost = new QWidget(m_filterPanel);
    auto *chips = new FlowLayout(chipHost, 8, 8);
    chips->setContentsMargins(0, 0, 0, 0);
    for (const auto &option : StockItemScreenState::statusOptions()) {
        auto *chip = new QPushButton(Accessibility::literal(option.label), chipHost);
        chip->setObjectName(option.label);
        chip->setAccessibleName(option.label);
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setProperty("statusValue", option.value);
        ThemeRole::set(chip, QStringLiteral("chip"));
        ThemeRole::setTone(chip, option.tone);
        connect(chip, &QPushButton::toggled, this, [this, chip, value = option.value] {
            // A chip never un-checks itself: the selected one stays as it is.
            ChoiceButtons::setCheckedQuietly(chip, true);
            // applyState then checks only the chip whose value matches the state's status, which
            // unchecks the chip that was on before.
            m_state->setStatus(value);
        });
        chips->addWidget(chip);
        m_chips.append(chip);
    }
    c->addWidget(chipHost);
    col->addWidget(m_filterPanel);
}

QPushButton *StockItemScreen::chip(const QString &value) const
{
    for (QPushButton *c : m_chips) {
        if (c->property("statusValue").toString() == value)
            return c;
    }
    return nullptr;
}

bool StockItemScreen::showsTable() const
{
    // The table is used from tableMinWidth up; below that the cards are used.
    return width() >= tableMinWidth;
}

QAbstractItemView *StockItemScreen::activeList() const
{
    return showsTable() ? static_cast<QAbstractItemView *>(m_table) : static_cast<QAbstractItemView *>(m_cards);
}

ReportScrollPage *StockItemScreen::page() const
{
    return m_scaffold->page();
}

QWidget *StockItemScreen::currentBody() const
{
    return m_scaffold->stateStack()->current();
}

void StockItemScreen::applyLookups()
{
    const auto &lookups = m_state->lookups();
    if (!lookups)
        return;
    fillFilter(m_group, QStringLiteral("All groups"), lookups->groups, m_state->groupId());
    fillFilter(m_unit, QStringLiteral("All units"), lookups->units, m_state->unitId());
}

void StockItemScreen::applyState()
{
    const StockItemScreenState *s = m_state;
    const StockItemScreenState::Report &report = *s->report();
    // The scaffold picks between loader, error view and body from the report's loading flag and
    // error.
    m_scaffold->showState(report.isLoading(), report.error());

    // openForm needs the lookups, so New Item stays disabled until they exist.
    m_newItem->setEnabled(s->lookups().has_value());
    // Example: 42 items with Active only on reads "42 active items"; with it off, "42 items".
    m_count->setText(
        QStringLiteral("%1 %2items").arg(s->totalCount()).arg(s->activeOnly() ? QStringLiteral("active ") : QString()));
    for (QPushButton *c : m_chips) {
        const QString value = c->property("statusValue").toString();
        const bool selected = value == s->status();
        ChoiceButtons::setCheckedQuietly(c, selected);
    }
    // A refresh over rows already shown keeps them visible and shows the inline line and the
    // search ring instead.
    m_inlineStatus->setVisible(report.isRefreshing());
    m_searchRing->setVisible(report.isRefreshing());
    // Example: no rows and no refresh shows the empty card alone. No rows during a refresh hides
    // the card and, on the table, keeps the header visible.
    const bool empty = report.rows().isEmpty();
    m_empty->setVisible(empty && !report.isRefreshing());
    // While a reload runs over an empty list the table still shows its header row alone.
    m_lists->setVisible(!empty || (report.isRefreshing() && showsTable()));
    m_footer->setVisible(!empty);
    m_footerText->setText(QStringLiteral("Showing %1 of %2").arg(report.rows().size()).arg(s->totalCount()));
    m_footerRing->setVisible(report.isLoadingMore());
    // Load more shows only while no next page is already on its way and the report says more
    // remain; the ring shows in its place while a page loads.
    m_loadMore->setVisible(!report.isLoadingMore() && report.hasMoreToShow());
    placeNewItem();
    // Once loading settles, a new page that still leaves the list near its end asks for the next
    // one straight away.
    if (!report.isLoading() && !report.isRefreshing())
        checkNearEnd();
}

void StockItemScreen::applyCopies()
{
    // Enables the labels button and shows the badge only when at least one copy is selected.
    const qint64 total = m_state->selectedPrintCount();
    m_labels->setEnabled(total > 0);
    m_badge->setVisible(total > 0);
    m_badge->setText(QString::number(total));
    m_badge->adjustSize();
    // The badge is at least 16 wide, so a single digit still gets a full badge.
    m_badge->setMinimumWidth(16);
    // Keeps the badge 1 pixel inside the button's top-right corner.
    m_badge->move(m_labels->width() - m_badge->width() - 1, 1);
    // Repaints the visible rows so each row's copy count matches the state.
    activeList()->viewport()->update();
}

void StockItemScreen::applyLayout()
{
    const bool table = showsTable();
    // Switches the stack to the table or the cards; the other view keeps its state while hidden.
    m_lists->setCurrentWidget(table ? static_cast<QWidget *>(m_table) : static_cast<QWidget *>(m_cards));
    // The panel spans the page less its margins.
    const bool inlineFilters = width() - 32 >= filtersInlineWidth;
    m_filterRow->setDirection(inlineFilters ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (inlineFilters) {
        // In a row the checkbox keeps a fixed 160 while the two drop-downs share the rest. In a
        // column that fixed size is released so it fills the width.
        m_activeOnly->setFixedWidth(160);
    } else {
        m_activeOnly->setMinimumWidth(0);
        m_activeOnly->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

// Both passes are needed: the width chooses table or cards and the filter direction, and
// applyState uses that choice for the list's visibility and places New Item.
void StockItemScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyLayout();
    applyState();
    // Keeps the 14-pixel search ring inside the field's right margin, centred vertically.
    m_searchRing->move(m_search->width() - 22, (m_search->height() - 14) / 2);
}

void StockItemScreen::placeNewItem()
{
    constexpr int gap = 12;
    m_newItem->adjustSize();
    // New Item sits 20 pixels from the right edge and 12 from the bottom edge.
    m_newItem->move(width() - m_newItem->width() - 20, height() - m_newItem->height() - gap);
    m_newItem->raise();
    // The page ends above the floating "New Item": a short list that cannot scroll, or one at its
    // end, never has a row action under the button.
    const QMargins strip(0, 0, 0, m_newItem->height() + 2 * gap);
    // Margins are set only when they differ, so the repeated calls from applyState and resize
    // don't ask for a new layout each time.
    if (layout()->contentsMargins() != strip)
        layout()->setContentsMargins(strip);
}

void StockItemScreen::checkNearEnd()
{
    // No request while the report can't load more or has no rows yet.
    if (!m_state->report()->canLoadMore() || m_state->report()->rows().isEmpty())
        return;
    const QScrollBar *bar = activeList()->verticalScrollBar();
    // A list shorter than its view cannot scroll: "Load more" asks for the next page then.
    if (bar->maximum() <= 0)
        return;
    // Asks for the next page once the distance left to scroll (maximum − value) is less than
    // nearEndDistance.
    if (bar->maximum() - bar->value() < nearEndDistance)
        m_state->report()->loadMore();
}

void StockItemScreen::toast(const QString &text)
{
    // Every message this screen raises, including those from the state, is shown as an error snack
    // bar.
    SnackBar::show(this, text, SnackBar::Error);
}

void StockItemScreen::showMenu(int row, const QPoint &globalPos)
{
    if (row < 0 || row >= m_state->report()->rows().size())
        return;
    // The product is copied, so the menu's actions act on it even if the rows reload before an
    // entry is chosen.
    const StockItem item = m_state->report()->rows().at(row);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("stockItemMenu"));
    // A screen reader says which product the opened menu acts on.
    menu->setAccessibleName(QStringLiteral("Actions for %1").arg(item.name));
    // A chosen entry only hides the menu; it goes once hidden (its action has run by then).
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    QAction *edit = menu->addAction(Icons::icon(QStringLiteral("edit")), QStringLiteral("Edit"));
    QAction *remove = menu->addAction(Icons::icon(QStringLiteral("delete"), AppColors::color(AppColors::danger)),
                                      QStringLiteral("Delete"));
    connect(edit, &QAction::triggered, this, [this, item] { openForm(item); });
    connect(remove, &QAction::triggered, this, [this, item] { confirmDelete(item); });
    menu->popup(globalPos);
}

QCoro::Task<> StockItemScreen::openForm(std::optional<StockItem> item)
{
    if (!m_state->lookups())
        co_return;
    // The sheet is awaited, and the screen may be gone when it closes; the guard keeps a destroyed
    // screen from being touched.
    QPointer<StockItemScreen> self(this);
    const bool saved = co_await StockItemFormSheet::open(this, m_state->api(), m_state->session(), *m_state->lookups(),
                                                         std::move(item), m_images);
    // The list reloads only after a save; closing without saving leaves it as it was.
    if (self && saved)
        co_await self->m_state->load(true);
}

QCoro::Task<> StockItemScreen::confirmDelete(StockItem item)
{
    // The guard is checked after the dialog's await, before the state is used.
    QPointer<StockItemScreen> self(this);
    auto *dialog = new OverlayDialog(this, QStringLiteral("Delete product?"));
    dialog->setObjectName(QStringLiteral("deleteProductDialog"));
    QLabel *text =
        dialog->addText(QStringLiteral("If this item has transactions it will be marked inactive.\n\n") + item.name);
    text->setObjectName(QStringLiteral("dialogText"));
    text->setWordWrap(true);
    dialog->addCloseButton(QStringLiteral("Cancel"), 0);
    BusyButton *confirm = dialog->addCloseButton(QStringLiteral("Delete"), 1, OverlayDialog::Filled);
    confirm->setMinimumSize(86, 40);
    ThemeRole::setTone(confirm, ThemeRole::Tone::Danger);
    dialog->present();
    // A dialog closed without a button gives -1. Only the Delete button's 1 goes on to the delete;
    // Cancel's 0 and -1 stop here.
    const int answer = (co_await WindowOverlay::waitForResult(dialog)).value_or(-1);
    if (!self || answer != 1)
        co_return;
    co_await m_state->deleteItem(std::move(item));
}

QCoro::Task<> StockItemScreen::printLabels()
{
    // With no copies set there is nothing to print, so only a hint is shown.
    if (m_state->printCopies().isEmpty()) {
        toast(QStringLiteral("Set print quantity for at least one product."));
        co_return;
    }
    QPointer<StockItemScreen> self(this);
    auto *dialog = new OverlayDialog(this, QStringLiteral("Print labels?"));
    dialog->setObjectName(QStringLiteral("printLabelsDialog"));
    // The dialog shows the total copy count across all products, the same number as the badge.
    QLabel *text = dialog->addText(QStringLiteral("Generate %1 barcode label(s).").arg(m_state->selectedPrintCount()));
    text->setObjectName(QStringLiteral("dialogText"));
    dialog->addCloseButton(QStringLiteral("Cancel"), 0);
    BusyButton *confirm = dialog->addCloseButton(QStringLiteral("Print"), 1, OverlayDialog::Filled);
    confirm->setIconName(QStringLiteral("print"), Qt::white);
    confirm->setMinimumSize(104, 40);
    dialog->present();
    // As in confirmDelete, only the Print button's 1 goes on to build the label page.
    const int answer = (co_await WindowOverlay::waitForResult(dialog)).value_or(-1);
    if (!self || answer != 1)
        co_return;
    const QUrl url = m_state->labelPageUrl();
    // A launcher that refuses, or none at all, leaves the selection for another try.
    if (!m_urlLauncher || !m_urlLauncher->open(url))
        toast(QStringLiteral("Could not open print page."));
}
