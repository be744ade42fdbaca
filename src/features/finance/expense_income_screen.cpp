/*
 * Builds the expense and income screen: a summary banner with totals, alert notes, a filter panel,
 * two breakdown cards and a painted list of entries whose rows become table rows or movement cards
 * by window width. ExpenseIncomeScreenState holds the filters, the loaded pages and the export
 * run; showState reads it after every change and copies its texts into the widgets, while model
 * row signals only mark the breakdowns dirty so that fillBreakdowns rebuilds them when the rows or
 * the width class change. A row opens its action menu or a details sheet, and both lead to
 * openEditor (editor sheet, then reload after a save) or deleteEntry (confirm, delete, message,
 * reload). Each coroutine holds a QPointer to the screen and checks it after every await, since
 * the screen may be destroyed while a sheet or request is pending.
 */
#include "features/finance/expense_income_screen.h"

#include "core/api/unanswered_save.h"
#include "core/base/app_error.h"
#include "core/reports/report_text.h"
#include "core/utils/formatters.h"
#include "features/finance/book_alert_card.h"
#include "features/finance/book_export_button.h"
#include "features/finance/book_row_delegate.h"
#include "features/finance/books_filter_panel.h"
#include "features/finance/expense_income_columns.h"
#include "features/finance/menu_tool_button.h"
#include "features/finance/expense_income_editor_sheet.h"
#include "core/reports/export_run.h"
#include "shared/reports/books_refresh.h"
#include "shared/reports/finance_movement_card.h"
#include "shared/reports/export_menu_button.h"
#include "shared/reports/report_band.h"
#include "shared/reports/report_scaffold.h"
#include "shared/reports/report_scroll_page.h"
#include "shared/reports/report_state_stack.h"
#include "shared/reports/report_sheet.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/flow_layout.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/theme_role.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/row_keys.h"
#include "core/theme/app_text_styles.h"
#include "shared/widgets/accessibility.h"

#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Only an expense takes the warning hue; any other type, income included, takes the success hue.
Tone typeTone(const ExpenseIncomeItem &i)
{
    return i.isExpense() ? Tone::Warning : Tone::Success;
}

// Falls back to the entry's type when it has no category, so an uncategorised row still has a
// title.
QString rowTitle(const ExpenseIncomeItem &i)
{
    return i.category.isEmpty() ? i.type : i.category;
}

// Maps one entry onto the shared movement card; the detail line is mode and bank name joined by
// ReportText::joinNonBlank with a bullet, and the tone follows typeTone.
FinanceMovement movementOf(const ExpenseIncomeItem &i)
{
    FinanceMovement m;
    m.title = rowTitle(i);
    m.date = i.date;
    m.kind = i.type;
    m.amount = i.amount;
    m.detail = ReportText::joinNonBlank({i.mode, i.bankName}, QStringLiteral(" • "));
    m.narration = i.narration;
    m.tone = typeTone(i);
    m.showChevron = true;
    return m;
}

// One breakdown group as a small figure: its label over its net magnitude, on a bar filled to the
// card's largest magnitude, and under the bar its sums in grey (entries, expense, income), one fact
// a line so that the figure stays narrow. As wide as its texts need, so a card's groups stand on
// one line. A stop of the Tab order that reads its label, amount and sums to a screen reader.
class BreakdownRow : public QWidget
{
public:
    // The bar's fill is the group's net magnitude over the card's largest: net -300 against a
    // largest of 1200 gives 0.25. A largest of zero (every group nets to zero) leaves the bar
    // empty rather than dividing by zero. Colour follows the sign of net, so the amount text shows
    // a magnitude and the hue carries the direction.
    BreakdownRow(const ExpenseBreakdown &g, double largest, QWidget *parent)
        : QWidget(parent),
          m_group(g)
    {
        const double magnitude = std::abs(g.net());
        m_fill = largest > 0 ? qBound(0.0, magnitude / largest, 1.0) : 0.0;
        m_color = g.net() >= 0 ? AppColors::color(AppColors::success) : AppColors::color(AppColors::warning);
        setObjectName(QStringLiteral("breakdownGroup"));
        // StrongFocus makes each figure a Tab stop; its accessible name is the label and its
        // description the amount plus the full count line.
        setFocusPolicy(Qt::StrongFocus);
        const QString line = countLine();
        setAccessibleName(g.label);
        setAccessibleDescription(amount() + QStringLiteral(", ") + line);
        setToolTip(line);
        // Fixed in both directions, so the flow layout gives each figure exactly its sizeHint and
        // never stretches it.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // "3 entries -" / "Expense ₹1,200.00 /" / "Income ₹0.00": the words of the line, broken
        // after its dash and its slash.
        QString shown = line;
        // Only the shown text is broken onto lines; the label's accessible name keeps the
        // single-line form so a screen reader hears one sentence.
        shown.replace(QStringLiteral(" - "), QStringLiteral(" -\n"))
            .replace(QStringLiteral(" / "), QStringLiteral(" /\n"));
        m_count = new PlainLabel(shown, this);
        m_count->setObjectName(QStringLiteral("breakdownCount"));
        m_count->setAccessibleName(line);
        ThemeRole::set(m_count, QStringLiteral("small"));
        ThemeRole::setTone(m_count, Tone::Muted);
    }
    // Label and amount as one string; breakdownTexts collects these per card.
    QString text() const { return m_group.label + QStringLiteral(" | ") + amount(); }
    // "3 entries - Expense ₹1,200.00 / Income ₹0.00".
    QString countLine() const
    {
        return QString::number(m_group.count) + QStringLiteral(" entries - Expense ")
            + AppFormatters::currency(m_group.expense) + QStringLiteral(" / Income ")
            + AppFormatters::currency(m_group.income);
    }
    // Measured in the fonts the figure is drawn in, which the style sheet gives it once polished.
    QSize sizeHint() const override
    {
        // Polishing first makes font() and the count label's size reflect the style sheet. Width
        // is the widest of label, amount and count text plus padding on both sides; height runs
        // from countTop (42) down through the count label plus the bottom margin.
        ensurePolished();
        m_count->ensurePolished();
        const QSize count = m_count->sizeHint();
        const int width = std::max({QFontMetrics(labelFont()).horizontalAdvance(m_group.label),
                                    QFontMetrics(amountFont()).horizontalAdvance(amount()), count.width()});
        return QSize(width + 2 * padding, countTop() + count.height() + bottom);
    }
    // Equal to sizeHint so a layout never squeezes the figure below the room its texts were
    // measured for.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Paints in order: muted rounded background, label, amount in the sign's hue, the grey
        // track, then the coloured fill over the track's left part.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::color(AppColors::surfaceMuted));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
        // The same inner width is used for label, amount and bar, so all three line up inside the
        // padding.
        const int textWidth = width() - 2 * padding;
        p.setFont(labelFont());
        p.setPen(AppColors::color(AppColors::ink));
        // Cut with a "…" only where the window gives the figure less room than its label.
        p.drawText(QRect(padding, top, textWidth, labelHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(m_group.label, Qt::ElideRight, textWidth));
        p.setFont(amountFont());
        p.setPen(m_color);
        p.drawText(QRect(padding, top + labelHeight, textWidth, amountHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   amount());
        const QRectF track(padding, trackTop, textWidth, barHeight);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::color(AppColors::border));
        p.drawRoundedRect(track, barHeight / 2.0, barHeight / 2.0);
        // The fill is drawn only for a positive fraction; at zero just the grey track shows.
        if (m_fill > 0) {
            p.setBrush(m_color);
            p.drawRoundedRect(QRectF(track.x(), track.y(), track.width() * m_fill, barHeight), barHeight / 2.0,
                              barHeight / 2.0);
        }
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // The count label is a child widget, not painted, so it is placed by hand under the bar on
        // every resize across the inner width.
        m_count->setGeometry(padding, countTop(), width() - 2 * padding, m_count->sizeHint().height());
    }

private:
    // Vertical layout constants in pixels, stacked top to bottom: margin, label row, amount row,
    // bar, count label, bottom margin.
    static constexpr int padding = 4;
    static constexpr int top = 2;
    static constexpr int labelHeight = 14;
    static constexpr int amountHeight = 16;
    static constexpr int barHeight = 7;
    // 2 + 14 + 16 + 1 = 33: the bar starts one pixel under the amount row.
    static constexpr int trackTop = top + labelHeight + amountHeight + 1;
    static constexpr int bottom = 3;
    // 33 + 7 + 2 = 42: the count label starts two pixels under the bar.
    static int countTop() { return trackTop + barHeight + 2; }
    // Always the absolute net; a negative net is told apart only by colour.
    QString amount() const { return AppFormatters::currency(std::abs(m_group.net())); }
    // Both fonts start from the widget's own font so the family set by the style sheet carries
    // over, with only size and weight changed.
    QFont labelFont() const
    {
        QFont f = font();
        f.setPixelSize(TextSize::caption);
        return f;
    }
    QFont amountFont() const
    {
        QFont f = font();
        f.setPixelSize(TextSize::bodyMd);
        f.setBold(true);
        return f;
    }

    ExpenseBreakdown m_group;
    double m_fill = 0;
    QColor m_color;
    QLabel *m_count = nullptr;
};

// A breakdown's groups after its title, flowing onto more lines where its room is too narrow for
// one. No wider than its one line: beside another card it asks for that much (see fillBreakdowns).
QWidget *breakdownCard(const QString &icon, const QList<ExpenseBreakdown> &groups, const QString &title, bool wide,
                       QWidget *parent)
{
    // The card's accessible name is its title; breakdownTexts finds cards by this object name.
    auto *c = new QFrame(parent);
    c->setObjectName(QStringLiteral("breakdownCard"));
    c->setAccessibleName(title);
    ThemeRole::set(c, QStringLiteral("card"));
    auto *line = new FlowLayout(c, 4, 4);
    line->setContentsMargins(8, 4, 8, 4);
    // The icon only on a narrow window: beside the summary's width it leaves the figures no room.
    if (!wide) {
        auto *i = new PlainLabel(c);
        i->setPixmap(Icons::pixmap(icon, 20, AppColors::color(AppColors::focus), c->devicePixelRatioF()));
        line->addWidget(i);
    }
    auto *t = new PlainLabel(title, c);
    ThemeRole::set(t, QStringLiteral("strong"));
    line->addWidget(t);
    // Bars are scaled against this card's largest group only, so the two cards' bars do not
    // compare with each other.
    double largest = 0;
    for (const ExpenseBreakdown &g : groups)
        largest = std::max(largest, std::abs(g.net()));
    for (const ExpenseBreakdown &g : groups)
        line->addWidget(new BreakdownRow(g, largest, c));
    // Measured in the fonts the style sheet gives the title and the figures.
    c->ensurePolished();
    // Starts at minus one spacing so that adding width plus 4 for every item leaves only the gaps
    // between items: three items of 50 px give -4 + 3 × 54 = 158 = 150 + 2 × 4.
    int oneLine = -4;
    for (int i = 0; i < line->count(); ++i) {
        // Each item is polished before its sizeHint is read, or the widths would come from fonts
        // the style sheet has not yet set.
        line->itemAt(i)->widget()->ensurePolished();
        oneLine += line->itemAt(i)->sizeHint().width() + 4;
    }
    const QMargins m = line->contentsMargins() + c->contentsMargins();
    // Capped at that one-line width plus layout margins, frame margins and frame on both sides;
    // fillBreakdowns also uses this maximum as the card's stretch.
    c->setMaximumWidth(oneLine + m.left() + m.right() + 2 * c->frameWidth());
    return c;
}

} // namespace

// Draws an entry as a table row (wide layout) or as a movement card.
class ExpenseIncomeDelegate : public BookRowDelegate<ExpenseIncomeItem>
{
public:
    // Uses the same column set the model is given, so painted cells and model columns agree.
    explicit ExpenseIncomeDelegate(QObject *parent)
        : BookRowDelegate(expenseIncomeColumns(), parent)
    {}

protected:
    FinanceMovement movement(const ExpenseIncomeItem &row) const override { return movementOf(row); }
    using BookRowDelegate<ExpenseIncomeItem>::paintRow;
    // After the base row, a table row gets a 20 px "more" icon inset 6 px inside the 32 px action
    // square; card rows get no icon.
    void paintRow(QPainter *p, const QRect &rect, const QModelIndex &index, const ReportRowState &state) const override
    {
        BookRowDelegate<ExpenseIncomeItem>::paintRow(p, rect, index, state);
        if (isTable())
            p->drawPixmap(actionRect(rect).adjusted(6, 6, -6, -6),
                          Icons::pixmap(QStringLiteral("more_vert"), 20, AppColors::color(AppColors::ink), 2.0));
    }
    // Reports the action square as a named hot spot only in table mode; rowActivated passes
    // "action" for it, and a card, having no parts, always opens its details.
    QList<ReportRowPart> rowParts(const ExpenseIncomeItem &, const QRect &rect) const override
    {
        if (!isTable())
            return {};
        return {{QStringLiteral("action"), actionRect(rect)}};
    }

private:
    // The "Action" cell's menu button: 32 px square in the middle of the last column.
    static QRect actionRect(const QRect &rect)
    {
        // Centres a 32 px square horizontally in the last kActionColumnWidth pixels of the row and
        // vertically on the row's centre.
        const int width = kActionColumnWidth;
        return QRect(rect.right() - width + (width - 32) / 2, rect.center().y() - 16, 32, 32);
    }
};

// The state object is a child of the screen and the exporter is given the platform's PDF print and
// share hooks.
ExpenseIncomeScreen::ExpenseIncomeScreen(PosApi api, Session session, Platform platform,
                                         ExpenseIncomeScreenState::Clock clock, PreferenceStore *store, QWidget *parent)
    : QWidget(parent),
      m_state(new ExpenseIncomeScreenState(std::move(api), std::move(session), std::move(clock), store, this)),
      m_platform(platform),
      m_exporter(this, platform.pdfPrint, platform.share)
{
    m_frame = newBookFrame(this, QStringLiteral("expenseIncomeScreen"), tr("Expense / Income"),
                           QStringLiteral("expenseLoading"));
    QVBoxLayout *col = m_frame.column;
    AppBar *bar = m_frame.bar;
    // Exports chosen from the scaffold go to exportAs, whose coroutine is started and left to run.
    m_export = m_frame.scaffold->offerExports(bookExports());
    connect(m_frame.scaffold, &ReportScaffold::exportRequested, this, [this](const QString &v) { exportAs(v); });
    m_add = new QToolButton(bar);
    m_add->setObjectName(QStringLiteral("Add"));
    m_add->setAccessibleName(tr("Add"));
    m_add->setToolTip(tr("Add"));
    m_add->setIcon(Icons::icon(QStringLiteral("add"), AppColors::color(AppColors::ink), 22));
    auto *addMenu = new QMenu(m_add);
    // Each Add menu action opens a new entry with its type forced; the value is copied into a
    // named QString that the lambda captures.
    for (const auto &[text, value] : {std::pair{tr("Add Expense"), QStringLiteral("Expense")},
                                      std::pair{tr("Add Income"), QStringLiteral("Income")}}) {
        QAction *a = addMenu->addAction(text);
        a->setObjectName(value);
        const QString v = value;
        connect(a, &QAction::triggered, this, [this, v] { openEditor(v, std::nullopt); });
    }
    setUpMenuToolButton(m_add, addMenu);
    bar->addWidget(m_add);
    QToolButton *refresh = bar->addAction(QStringLiteral("refresh"), tr("Refresh"));
    // Refresh button, F5 or pull, and the error view's retry all call the same load.
    connect(refresh, &QToolButton::clicked, this, [this] { m_state->load(); });
    // F5 and a pull past the list's top.
    connect(m_frame.scaffold, &ReportScaffold::reloadRequested, this, [this] { m_state->load(); });
    m_error = newBookErrorView(m_frame.scaffold, [this] { m_state->load(); });

    // The summary, filters, alerts and breakdowns scroll away over the rows, which stay one list
    // (painted, paged near its end).
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("expensePage"));
    ThemeRole::set(page, QStringLiteral("canvas"));
    // On a desktop window the alerts' notes stand beside the summary, and the breakdowns in one
    // line under it, over the filters.
    auto *pcol = new ReportBandLayout(page, 1, 8);
    pcol->setContentsMargins(14, 10, 14, 6);
    pcol->addWidget(buildHero(), 1, 0);
    // Notes of one line on a desktop window (see updateLayoutMode).
    m_alerts = newBookAlertStrip(page);
    pcol->addWidget(m_alerts.host, 0, 0);

    m_panel = new BooksFilterPanel(tr("Search category / narration / bank"), page);
    // Filter panel changes go to the state; its date control opens pickDateRange.
    connectBookFilters(m_panel, m_state, [this] { pickDateRange(); });
    m_typeSegments = new BookSegments({{tr("All"), QStringLiteral("all")},
                                       {tr("Expense"), QStringLiteral("expense")},
                                       {tr("Income"), QStringLiteral("income")}},
                                      QStringLiteral("all"));
    m_typeSegments->setObjectName(QStringLiteral("type"));
    // A segment choice only updates the state; showState then reflects the state's type back onto
    // the segments.
    connect(m_typeSegments, &BookSegments::chosen, this, [this](const QString &t) { m_state->setType(t); });
    m_panel->addControl(m_typeSegments);
    m_modeBox = newBookCombo(tr("Mode"), 160);
    m_modeBox->addItem(tr("All mode"), QStringLiteral("all"));
    m_modeBox->addItem(tr("Cash"), QStringLiteral("cash"));
    m_modeBox->addItem(tr("Online"), QStringLiteral("online"));
    // activated fires only on user choices, so the setCurrentIndex call in showState does not feed
    // back into setMode.
    connect(m_modeBox, &QComboBox::activated, this,
            [this](int i) { m_state->setMode(m_modeBox->itemData(i).toString()); });
    m_panel->addControl(m_modeBox);
    pcol->addWidget(m_panel, 1, 2);

    m_refreshing = new QProgressBar(page);
    m_refreshing->setObjectName(QStringLiteral("refreshingBar"));
    m_refreshing->setAccessibleDescription(tr("refreshing"));
    // A 0–0 range makes an indeterminate busy bar; showState shows it only while a refresh is
    // running.
    m_refreshing->setRange(0, 0);
    m_refreshing->setFixedHeight(2);
    m_refreshing->setTextVisible(false);
    pcol->addWidget(m_refreshing, 1, 3);

    m_breakdownHost = new QWidget(page);
    m_breakdownHost->setObjectName(QStringLiteral("breakdowns"));
    // A plain QBoxLayout so fillBreakdowns can switch it between a row (wide) and a column
    // (narrow).
    auto *breakdowns = new QBoxLayout(QBoxLayout::TopToBottom, m_breakdownHost);
    breakdowns->setContentsMargins(0, 0, 0, 0);
    breakdowns->setSpacing(8);
    pcol->addWidget(m_breakdownHost, 1, 1);

    // The model gets the same columns passed to newBookRows below.
    m_state->report()->model()->setColumns(expenseIncomeColumns());
    m_rows =
        newBookRows<ExpenseIncomeDelegate>(m_frame.scaffold, page, m_state->report()->model(), expenseIncomeColumns(),
                                           QStringLiteral("expenseTableHeader"), QStringLiteral("expenseRows"),
                                           tr("Entries"), nearEndPixels, [this] { m_state->report()->loadMore(); });
    // Any insert, removal or reset of rows marks the breakdown cards stale; fillBreakdowns
    // rebuilds them on its next call.
    const auto dirty = [this] { m_breakdownsDirty = true; };
    connect(m_state->report()->model(), &QAbstractItemModel::rowsInserted, this, dirty);
    connect(m_state->report()->model(), &QAbstractItemModel::rowsRemoved, this, dirty);
    connect(m_state->report()->model(), &QAbstractItemModel::modelReset, this, dirty);
    m_rows.list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The action square opens the row menu at the row's bottom-right corner mapped to screen
    // coordinates; any other part opens the details sheet.
    connect(m_rows.list, &ReportListView::rowActivated, this, [this](int row, const QString &part) {
        if (part == u"action")
            showRowMenu(row,
                        m_rows.list->viewport()->mapToGlobal(
                            m_rows.list->visualRect(m_state->report()->model()->index(row, 0)).bottomRight()));
        else
            showDetails(row);
    });
    // The context menu opens only over a valid row, at the cursor.
    connect(m_rows.list, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex index = m_rows.list->indexAt(pos);
        if (index.isValid())
            showRowMenu(index.row(), QCursor::pos());
    });
    // The row's actions from the keyboard too (Enter still opens its details).
    RowKeyActions keys;
    // The keyboard menu key path reuses the same row menu at the point installRowKeys supplies.
    keys.menu = [this](int row, const QPoint &at) { showRowMenu(row, at); };
    installRowKeys(m_rows.list, keys);
    // The empty view's retry reloads with the current filters.
    m_empty = newBookEmptyView(m_frame.scaffold, tr("No entry found"), [this] { m_state->load(); });

    // Under the page, shown with it: not with the first load's ring or its error.
    m_fab = new QWidget(this);
    m_newEntry = new QPushButton(Icons::icon(QStringLiteral("add"), AppColors::color(AppColors::accentInk), 20),
                                 tr("New Entry"), m_fab);
    m_newEntry->setObjectName(QStringLiteral("New Entry"));
    m_newEntry->setAccessibleName(tr("New Entry"));
    m_newEntry->setCursor(Qt::PointingHandCursor);
    m_newEntry->setMinimumHeight(44);
    // No forced type and no row: the editor opens for a new entry and the type is picked inside
    // it.
    connect(m_newEntry, &QPushButton::clicked, this, [this] { openEditor(std::nullopt, std::nullopt); });
    auto *fabRow = new QHBoxLayout(m_fab);
    fabRow->setContentsMargins(12, 6, 12, 12);
    fabRow->addStretch(1);
    fabRow->addWidget(m_newEntry);
    col->addWidget(m_fab);

    // Every state change repaints through showState, and a change to the books elsewhere reloads
    // this report.
    showBookChanges(this, m_state, [this] { showState(); });
    refreshWhenBooksChanged(this, m_state->report(), [this] { m_state->load(); });
    // Layout and state are applied once before the first load so the widgets start consistent with
    // the empty state.
    updateLayoutMode();
    showState();
    m_state->restoreFiltersAndLoad();
}

ExpenseIncomeScreen::~ExpenseIncomeScreen()
{
    // The panel's pending search is cancelled in the destructor body, before child widgets and the
    // state object are destroyed.
    m_panel->cancelPendingSearch();
}

QWidget *ExpenseIncomeScreen::buildHero()
{
    const BookHero banner = newBookHero(QStringLiteral("expenseHero"), nullptr, 4);
    QFrame *hero = banner.frame;
    // A row holding the title column on the left and the figure flow on the right.
    banner.column->setContentsMargins(16, 8, 16, 8);
    // The figures beside the title and its line.
    auto *line = new QHBoxLayout;
    line->setSpacing(12);
    banner.column->addLayout(line);
    auto *col = new QVBoxLayout;
    col->setSpacing(4);
    line->addLayout(col, 1);
    auto *title = new PlainLabel(tr("Operational Finance"), hero);
    ThemeRole::set(title, QStringLiteral("heading"));
    col->addWidget(title);
    m_heroLine = new PlainLabel(hero);
    m_heroLine->setObjectName(QStringLiteral("heroLine"));
    m_heroLine->setAccessibleDescription(tr("entries and period"));
    // It wraps rather than push the figures under the title where the notes leave it less room.
    m_heroLine->setWordWrap(true);
    ThemeRole::set(m_heroLine, QStringLiteral("heroCaption"));
    col->addWidget(m_heroLine);
    col->addStretch(1);
    // Each figure as wide as its amount needs; they wrap where a narrow window leaves them less
    // than one line, and take what room the title leaves them on a wide one.
    m_heroFigures = new QWidget(hero);
    m_heroFigures->setObjectName(QStringLiteral("heroFigures"));
    auto *figures = new FlowLayout(m_heroFigures, 10, 10);
    figures->setContentsMargins(0, 0, 0, 0);
    // Three figures in the order Expense, Income, Net; showState writes values into m_heroValues
    // by index in this same order.
    for (const QString &name : {tr("Expense"), tr("Income"), tr("Net")})
        figures->addWidget(newBookHeroStat(m_heroFigures, name, QString(), 16, 0, m_heroValues));
    line->addWidget(m_heroFigures, 1);
    return hero;
}

ReportScrollPage *ExpenseIncomeScreen::page() const
{
    return m_frame.scaffold->page();
}

QWidget *ExpenseIncomeScreen::shownBody() const
{
    return m_frame.scaffold->stateStack()->current();
}

bool ExpenseIncomeScreen::showsTable() const
{
    return m_rows.delegate->isTable();
}

// Both calls are cheap when nothing changed: updateLayoutMode only moves widgets across thresholds
// and fillBreakdowns returns early unless rows or width class changed.
void ExpenseIncomeScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateLayoutMode();
    fillBreakdowns();
}

void ExpenseIncomeScreen::updateLayoutMode()
{
    // On a desktop window "New Entry" stands at the end of the top bar rather than in a strip of
    // its own under the rows, so that the rows reach the foot of the window.
    const bool inBar = ReportBandLayout::isWideWindow(this);
    // The button moves only when its current parent disagrees with the wanted place; adding it to
    // the other layout reparents it.
    if (inBar != (m_newEntry->parentWidget() == m_frame.scaffold->appBar())) {
        if (inBar)
            m_frame.scaffold->appBar()->addWidget(m_newEntry);
        else
            static_cast<QBoxLayout *>(m_fab->layout())->addWidget(m_newEntry);
    }
    // The strip shows only with the page on a narrow window; the button itself hides whenever the
    // page is hidden by the loading ring or error.
    m_fab->setVisible(m_pageShown && !inBar);
    m_newEntry->setVisible(m_pageShown);
    // On a desktop window the three figures keep one line beside the title (a flow asks only for
    // its widest item).
    int figuresWidth = 0;
    if (inBar) {
        // Sums the figures' widths with a 10 px gap between each pair, matching the flow spacing:
        // widths 120, 130 and 110 give 120 + 140 + 120 = 380. On a narrow window it stays 0 so the
        // flow may wrap.
        for (const QWidget *figure :
             m_heroFigures->findChildren<QWidget *>(QStringLiteral("heroStat"), Qt::FindDirectChildrenOnly))
            figuresWidth += figure->sizeHint().width() + (figuresWidth > 0 ? 10 : 0);
    }
    m_heroFigures->setMinimumWidth(figuresWidth);
    // The alerts beside the summary are notes of one line; on a narrow window, cards whose
    // message wraps.
    if (inBar != m_alerts.oneLine) {
        m_alerts.oneLine = inBar;
        m_alerts.fill(m_shownAlerts);
    }

    // At or over tableWidth rows become table rows; doItemsLayout is needed because the row height
    // and painting change with the mode.
    const bool table = width() >= tableWidth;
    if (table != m_rows.delegate->isTable()) {
        m_rows.delegate->setTable(table);
        m_rows.list->doItemsLayout();
    }
    // The column header shows only in table mode and only when there are rows under it.
    m_rows.header->setVisible(table && m_state->report()->model()->rowCount() > 0);
}

void ExpenseIncomeScreen::showState()
{
    const ExpenseIncomeScreenState &s = *m_state;
    // Records whether the page (not the ring or error) is showing; updateLayoutMode reads it for
    // the New Entry button.
    m_pageShown = showBookState(m_frame.scaffold, m_error, s.report()->isLoading(), s.report()->error());
    m_export->setBusy(s.isExporting());
    // Before the first reply there is no response, so the banner shows zero entries and zero
    // totals.
    const ExpenseIncomeResponse *r = s.report()->reply() ? &*s.report()->reply() : nullptr;
    m_heroLine->setText(QString::number(r ? r->totalCount : 0) + QStringLiteral(" entries - ") + s.periodText());
    // Same order as the figures built in buildHero: expense, income, net.
    const double values[] = {r ? r->totalExpense : 0, r ? r->totalIncome : 0, r ? r->netAmount : 0};
    for (int i = 0; i < m_heroValues.size(); ++i)
        m_heroValues[i]->setText(AppFormatters::currency(values[i]));
    // Rebuilt chips re-lay the page, and with it every row of the list: only on a change.
    const QList<BookChip> chips = s.workspaceChips();
    QStringList chipTexts;
    for (const BookChip &c : chips)
        chipTexts << c.text;
    // Chips are compared by text only; an identical set leaves the panel untouched so the list is
    // not re-laid out.
    if (chipTexts != m_panel->statusTexts())
        m_panel->setStatusChips(chips);
    m_panel->setPeriodText(s.periodText());
    m_typeSegments->setSelected(s.type());
    // findData returns -1 for an unknown mode; qMax turns that into index 0, the "All mode" item.
    m_modeBox->setCurrentIndex(qMax(0, m_modeBox->findData(s.mode())));
    m_refreshing->setVisible(s.report()->isRefreshing());
    m_rows.list->setLoadingMore(s.report()->isLoadingMore());
    m_frame.scaffold->setEmpty(s.report()->rows().isEmpty());
    fillAlerts();
    fillBreakdowns();
    // Last, because the row count and m_pageShown it depends on were just updated.
    updateLayoutMode();
}

void ExpenseIncomeScreen::fillAlerts()
{
    const QList<BookAlert> alerts = m_state->alerts();
    // Skips the refill when the alerts match those shown and the host's visibility agrees with
    // whether there are any; the same alerts with a hidden host still refill.
    if (alerts == m_shownAlerts && !m_alerts.host->isHidden() == !alerts.isEmpty())
        return;
    m_shownAlerts = alerts;
    m_alerts.fill(alerts);
}

void ExpenseIncomeScreen::fillBreakdowns()
{
    // Rebuilt cards re-lay the page and the list: only when the rows or the layout changed.
    const bool wide = width() >= tableWidth;
    // Nothing to do when rows have not changed and the window stayed on the same side of
    // tableWidth.
    if (!m_breakdownsDirty && wide == m_breakdownsWide)
        return;
    m_breakdownsDirty = false;
    m_breakdownsWide = wide;
    auto *box = static_cast<QBoxLayout *>(m_breakdownHost->layout());
    // Each old card is handed to Accessibility::retire before its layout item is deleted.
    while (QLayoutItem *item = box->takeAt(0)) {
        Accessibility::retire(item->widget());
        delete item;
    }
    const QList<ExpenseIncomeItem> &items = m_state->report()->rows();
    // The whole breakdown area hides when there are no rows, and no cards are built.
    m_breakdownHost->setVisible(!items.isEmpty());
    if (items.isEmpty())
        return;
    box->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // At most five category groups and four mode groups, taken from the front of the breakdowns
    // list; fewer groups give fewer figures.
    const QList<QWidget *> cards{
        breakdownCard(QStringLiteral("category"),
                      ExpenseIncomeScreenState::breakdowns(items, ExpenseIncomeScreenState::categoryKey).mid(0, 5),
                      tr("Top Categories"), wide, m_breakdownHost),
        breakdownCard(QStringLiteral("payments"),
                      ExpenseIncomeScreenState::breakdowns(items, ExpenseIncomeScreenState::modeKey).mid(0, 4),
                      tr("Mode Mix"), wide, m_breakdownHost)};
    // Side by side, each card shares the line in proportion to its one-line width: both stand on
    // one line where it holds them, and flow alike where it does not.
    for (QWidget *card : cards)
        box->addWidget(card, wide ? card->maximumWidth() : 0);
    // The trailing stretch takes whatever room is left once both cards reach their maximum widths.
    if (wide)
        box->addStretch(1);
}

// The alert strip's titles as currently shown.
QStringList ExpenseIncomeScreen::alertTitles() const
{
    return m_alerts.titles();
}

// Messages are read from the alert cards under the host, in the order findChildren returns them.
QStringList ExpenseIncomeScreen::alertMessages() const
{
    QStringList out;
    for (const BookAlertCard *c : m_alerts.host->findChildren<BookAlertCard *>())
        out << c->alert().message;
    return out;
}

// The banner line first, then the three figure texts in Expense, Income, Net order.
QStringList ExpenseIncomeScreen::heroTexts() const
{
    QStringList out{m_heroLine->text()};
    for (const QLabel *l : m_heroValues)
        out << l->text();
    return out;
}

// For each card, its title followed by each figure's "label | amount".
QStringList ExpenseIncomeScreen::breakdownTexts() const
{
    QStringList out;
    for (const QWidget *card :
         m_breakdownHost->findChildren<QWidget *>(QStringLiteral("breakdownCard"), Qt::FindDirectChildrenOnly)) {
        out << card->accessibleName();
        for (const BreakdownRow *r : card->findChildren<BreakdownRow *>())
            out << r->text();
    }
    return out;
}

void ExpenseIncomeScreen::showRowMenu(int row, const QPoint &at)
{
    // The index may be stale once rows are reloaded or paged; an out-of-range row does nothing.
    if (row < 0 || row >= m_state->report()->rows().size())
        return;
    // The entry is copied before the menu runs, since its event loop can let a reload replace the
    // rows.
    const ExpenseIncomeItem item = m_state->report()->rows().at(row);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("rowMenu"));
    menu.setAccessibleName(tr("Action"));
    QAction *edit =
        menu.addAction(Icons::icon(QStringLiteral("edit"), AppColors::color(AppColors::ink), 18), tr("Edit"));
    QAction *del =
        menu.addAction(Icons::icon(QStringLiteral("delete"), AppColors::color(AppColors::ink), 18), tr("Delete"));
    // exec returns the chosen action, or null when the menu is dismissed, in which case nothing
    // happens.
    QAction *chosen = menu.exec(at);
    if (chosen == edit)
        openEditor(std::nullopt, item);
    else if (chosen == del)
        deleteEntry(item);
}

QCoro::Task<> ExpenseIncomeScreen::pickDateRange()
{
    // The period picker and the state update are done by the shared book helper.
    return pickBookPeriodFor(this, m_state);
}

QCoro::Task<> ExpenseIncomeScreen::exportAs(QString kind)
{
    // Only one export runs at a time; a second request just tells the user one is running.
    if (m_state->isExporting()) {
        ReportExporter::sayRunning(this);
        co_return;
    }
    // When beginExport yields nothing, no export starts; otherwise the shared runner writes CSV or
    // PDF through the state's builders.
    if (const std::optional<ExpenseIncomeExport> what = m_state->beginExport())
        co_await runBookExport<ExpenseIncomeItem>(m_exporter, m_state, kind, what->query.fileName(), *what,
                                                  &ExpenseIncomeScreenState::csv, &ExpenseIncomeScreenState::pdf);
}

QCoro::Task<> ExpenseIncomeScreen::openEditor(std::optional<QString> forcedType, std::optional<ExpenseIncomeItem> row)
{
    // The editor is awaited, so the screen may be gone when it returns; the QPointer tells.
    QPointer<ExpenseIncomeScreen> self(this);
    // A forced type applies only to a new entry; editing keeps the stored entry's own type.
    ExpenseIncomeEditorSheet::Input input{m_state->banks(), m_state->categories(), row,
                                          row ? std::nullopt : forcedType};
    const bool saved = co_await ExpenseIncomeEditorSheet::open(this, m_state->api(), m_state->session(), input);
    // The list reloads only after an actual save and only if the screen still exists.
    if (self && saved)
        co_await m_state->load();
}

QCoro::Task<> ExpenseIncomeScreen::showDetails(int row)
{
    // Same stale-index guard as the row menu; the entry is then copied so the sheet keeps it after
    // a reload.
    if (row < 0 || row >= m_state->report()->rows().size())
        co_return;
    QPointer<ExpenseIncomeScreen> self(this);
    const ExpenseIncomeItem item = m_state->report()->rows().at(row);
    auto *sheet = new ReportSheet(rowTitle(item));
    // The sheet may take up to 90% of the window's height.
    sheet->setMaxHeightFactor(0.9);
    auto *body = new QWidget(sheet);
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(16, 4, 16, 16);
    auto *date = new PlainLabel(ReportText::displayDate(item.date), body);
    ThemeRole::set(date, QStringLiteral("body"));
    ThemeRole::setTone(date, Tone::Muted);
    col->addWidget(date);
    auto *amount = new PlainLabel(tr("Amount") + QStringLiteral("\n") + AppFormatters::currency(item.amount), body);
    amount->setObjectName(QStringLiteral("detailAmount"));
    // The amount in the entry's hue (warning for an expense, success for an income) on a quiet band.
    ThemeRole::set(amount, QStringLiteral("figure"));
    ThemeRole::setTone(amount, typeTone(item));
    auto *amountBand = new QFrame(body);
    ThemeRole::set(amountBand, QStringLiteral("band"));
    auto *amountRow = new QHBoxLayout(amountBand);
    amountRow->setContentsMargins(12, 8, 12, 8);
    amountRow->addWidget(amount);
    col->addWidget(amountBand);
    // Adds one labelled line; a blank or whitespace-only value shows "-", and the value wraps
    // beside a 92 px label.
    const auto line = [body, col](const QString &label, const QString &value) {
        auto *h = new QHBoxLayout;
        auto *l = new PlainLabel(label, body);
        l->setFixedWidth(92);
        ThemeRole::set(l, QStringLiteral("body"));
        ThemeRole::setTone(l, Tone::Muted);
        auto *v = new PlainLabel(value.trimmed().isEmpty() ? QStringLiteral("-") : value.trimmed(), body);
        v->setWordWrap(true);
        v->setAccessibleDescription(label);
        h->addWidget(l);
        h->addWidget(v, 1);
        col->addLayout(h);
    };
    line(tr("Type"), item.type);
    line(tr("Mode"), item.mode);
    line(tr("Bank"), item.bankName);
    line(tr("Category"), item.category);
    line(tr("User"), item.userName);
    line(tr("Narration"), item.narration);
    auto *buttons = new QHBoxLayout;
    auto *del = new QPushButton(Icons::icon(QStringLiteral("delete"), QColor::fromRgba(AppColors::danger), 18),
                                tr("Delete"), body);
    del->setObjectName(QStringLiteral("Delete"));
    del->setAccessibleName(tr("Delete"));
    ThemeRole::set(del, QStringLiteral("dangerText"));
    auto *edit = new QPushButton(Icons::icon(QStringLiteral("edit"), QColor::fromRgba(AppColors::accentInk), 18),
                                 tr("Edit"), body);
    edit->setObjectName(QStringLiteral("Edit"));
    edit->setAccessibleName(tr("Edit"));
    // Delete finishes the sheet with 2 and Edit with 3; any other result, such as dismissing the
    // sheet, leads to no action.
    connect(del, &QPushButton::clicked, sheet, [sheet] { sheet->finish(2); });
    connect(edit, &QPushButton::clicked, sheet, [sheet] { sheet->finish(3); });
    buttons->addWidget(del, 1);
    buttons->addWidget(edit, 1);
    col->addLayout(buttons);
    sheet->bodyLayout()->addWidget(body);
    // The sheet's result is read only after checking the screen still exists.
    const int result = co_await sheet->exec(this);
    if (!self)
        co_return;
    if (result == 2)
        co_await deleteEntry(item);
    else if (result == 3)
        co_await openEditor(std::nullopt, item);
}

QCoro::Task<> ExpenseIncomeScreen::deleteEntry(ExpenseIncomeItem item)
{
    QPointer<ExpenseIncomeScreen> self(this);
    // The confirmation names the entry by category, or by narration when it has no category.
    const QString what = item.category.isEmpty() ? item.narration : item.category;
    const bool yes = co_await OverlayDialog::confirm(this, tr("Delete entry?"),
                                                     item.type + QStringLiteral(" • ") + what + QStringLiteral("\n")
                                                         + AppFormatters::currency(item.amount),
                                                     tr("Delete"), tr("Cancel"));
    if (!self || !yes)
        co_return;
    // co_await is not allowed inside a catch handler, so the exception is stored and handled after
    // the try block.
    std::exception_ptr failure;
    try {
        co_await m_state->deleteEntry(item);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // A delete that went out unanswered may have been done: the list is read again either way, so
    // that it shows whether the entry is still there.
    if (isUnanswered(failure)) {
        SnackBar::show(this, unansweredDeleteText(tr("entry"), tr("the expense / income list")), SnackBar::Error);
    } else if (failure) {
        SnackBar::show(this, errorText(failure), SnackBar::Error);
        co_return;
    } else {
        SnackBar::show(this, tr("Deleted"), SnackBar::Normal);
    }
    co_await m_state->load();
}
