/*
 * Builds the dues screen and keeps its widgets in step with a DueScreenState, which this widget
 * owns and which holds the data, filters, paging and export flag. Each `changed` signal from the
 * state runs refresh(), which copies the state into the export menu, filters, metric cards and
 * list flags. The list paints parties through DueRowDelegate, whose rowHeight and paintRow both go
 * through measureDue so painted content matches measured height. Resizes of the filter card reach
 * eventFilter, which resets minimum widths and the group row's direction. An export copies a
 * DueExportJob first, then awaits the exporter and ends the export only if the state still exists.
 */
#include "features/ledger/due_screen.h"
#include "core/theme/app_theme.h"

#include "core/reports/report_text.h"
#include "core/utils/formatters.h"
#include "features/ledger/choice_chip.h"
#include "features/ledger/due_detail_sheet.h"
#include "features/ledger/due_export.h"
#include "features/ledger/due_widgets.h"
#include "features/ledger/period_pick.h"
#include "features/ledger/search_box.h"
#include "core/reports/export_run.h"
#include "shared/reports/books_refresh.h"
#include "shared/reports/branded_loader.h"
#include "shared/reports/report_band.h"
#include "shared/reports/date_pickers.h"
#include "shared/reports/export_menu_button.h"
#include "shared/reports/refresh_bar.h"
#include "shared/reports/report_exporter.h"
#include "shared/reports/report_list_view.h"
#include "shared/reports/report_paint.h"
#include "shared/reports/report_scaffold.h"
#include "shared/reports/report_state_stack.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/empty_view.h"
#include "shared/widgets/error_view.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/theme_role.h"
#include "core/theme/app_text_styles.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <cmath>

namespace dues {

namespace {

// Tight enough for six cards in a laptop's screenful.
constexpr int kPad = 10;
// Space between the last name line and the contact line.
constexpr int kNameGap = 2;
// Space between the contact line and the pills.
constexpr int kPillsGap = 5;
// Diameter of the round initial badge, and the least height of a row's left part.
constexpr int kBadge = 40;
// Width of the amount column when it sits at the right of a wide row.
constexpr int kRightColumn = 170;
// Rows at least this wide put the amount column beside the text; narrower rows stack it below.
constexpr int kWideRow = 620;

// The four fonts a row uses, derived from one base font. measureDue and paintRow both build them,
// so measured and painted text use the same sizes.
struct Fonts
{
    QFont name, tiny, amount, status;
    explicit Fonts(const QFont &base)
        : name(base),
          tiny(base),
          amount(base),
          status(base)
    {
        name.setPixelSize(TextSize::lead);
        name.setBold(true);
        tiny.setPixelSize(TextSize::caption);
        amount.setPixelSize(TextSize::figure);
        amount.setBold(true);
        status.setPixelSize(TextSize::small);
        status.setBold(true);
    }
};

// The group (or "PRIMARY" when it has none), then the mobile and GST only when each is non-empty,
// joined by bullets. A party with no group and no GST but a mobile gives "PRIMARY  •  " and the
// mobile.
QString tinyLine(const DueSummaryItem &r)
{
    QStringList parts{r.groupName.isEmpty() ? QStringLiteral("PRIMARY") : r.groupName};
    if (!r.mobile.isEmpty())
        parts << r.mobile;
    if (!r.gst.isEmpty())
        parts << r.gst;
    return parts.join(QStringLiteral("  \u2022  "));
}

// The four pills under the contact line. Last Pay shows "-" when the party has no payment date.
// Measure and paint both call this, so they lay out the same pills.
QStringList pillsOf(const DueSummaryItem &r)
{
    return {QStringLiteral("Opening: ") + AppFormatters::currency(r.openingBalance),
            QStringLiteral("Current: ") + AppFormatters::currency(r.currentBalance),
            QStringLiteral("Bills: ") + QString::number(r.openVoucherCount),
            QStringLiteral("Last Pay: ")
                + (r.lastPaymentDate ? ReportText::formatDate(r.lastPaymentDate->value(), QStringLiteral("dd MMM yy"))
                                     : QStringLiteral("-"))};
}

// Positions and heights of one row at one width, shared by rowHeight and paintRow.
struct RowGeometry
{
    bool wide;
    int textX;
    int leftWidth;
    QStringList name;
    int pillsHeight;
    int leftHeight;
    int rightHeight;
    int height;
};

// Worked example: textX is 10 + 40 + 12 = 62. At width 800 the row is wide and leftWidth is 800 -
// 62 - 10 - 170 - 12 = 546. At width 400 it is narrow and leftWidth is 400 - 62 - 10 = 328.
// leftWidth never goes below 60. The name is wrapped with a limit of 2 lines.
RowGeometry measureDue(const DueSummaryItem &r, int width, const QFont &base)
{
    const Fonts f(base);
    RowGeometry g;
    g.wide = width >= kWideRow;
    g.textX = kPad + kBadge + 12;
    g.leftWidth = qMax(60, g.wide ? width - g.textX - kPad - kRightColumn - 12 : width - g.textX - kPad);
    g.name = ReportPaint::wrapLines(r.partyName.isEmpty() ? QStringLiteral("-") : r.partyName, f.name, g.leftWidth, 2);
    g.pillsHeight = PillLayout::height(pillsOf(r), base, g.leftWidth);
    const int nameH = QFontMetrics(f.name).height();
    const int tinyH = QFontMetrics(f.tiny).height();
    // The left part is never shorter than the badge, even for a one-line name with few pills.
    g.leftHeight = qMax(kBadge, int(g.name.size()) * nameH + kNameGap + tinyH + kPillsGap + g.pillsHeight);
    // Amount, 6, status text plus its pill's 8 of padding, 6, then the bill line: the same steps
    // paintRow takes down the column.
    g.rightHeight = QFontMetrics(f.amount).height() + 6 + QFontMetrics(f.status).height() + 8 + 6 + tinyH;
    // Wide rows take the taller of the two columns. Narrow rows stack left, a gap of 10, then
    // right.
    g.height =
        g.wide ? kPad + qMax(g.leftHeight, g.rightHeight) + kPad : kPad + g.leftHeight + 10 + g.rightHeight + kPad;
    return g;
}

} // namespace

// Paints one party a row: badge, name, contact, pills and the amount with its status.
class DueRowDelegate : public ReportRowDelegate<DueSummaryItem>
{
public:
    using ReportRowDelegate<DueSummaryItem>::ReportRowDelegate;
    // clearHeights runs so row heights measured with the old font are not reused.
    void setFont(const QFont &font)
    {
        m_font = font;
        clearHeights();
    }

protected:
    // Uses the same geometry paintRow uses, so every painted part fits inside the height given.
    int rowHeight(const DueSummaryItem &r, int width) const override { return measureDue(r, width, m_font).height; }

    // Paints the card, then the badge, name lines, contact line and pills down the left, then the
    // amount column. Each step moves y by the same amounts measureDue summed.
    void paintRow(QPainter *p, const QRect &rect, const DueSummaryItem &r, const ReportRowState &state) const override
    {
        const RowGeometry g = measureDue(r, rect.width(), m_font);
        const Fonts f(m_font);
        const QColor color = AppColors::of(DueScreenState::statusTone(r));
        p->save();
        // A selected row gets a 2-pixel border in its status colour; other rows get a 1-pixel
        // accent line.
        p->setPen(QPen(state.selected ? color : AppColors::color(AppColors::accentLine), state.selected ? 2 : 1));
        p->setBrush(state.hovered ? AppColors::color(AppColors::surfaceMuted) : AppColors::color(AppColors::surface));
        p->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);

        // Badge: the first character of the name in capitals.
        QColor tint = color;
        // A faint fill of the status colour behind the initial.
        tint.setAlphaF(0.13f);
        const QRect badge(rect.x() + kPad, rect.y() + kPad, kBadge, kBadge);
        p->setPen(Qt::NoPen);
        p->setBrush(tint);
        p->drawEllipse(badge);
        p->setFont(f.name);
        p->setPen(color);
        // "#" stands in the badge when the party has no name.
        p->drawText(badge, Qt::AlignCenter,
                    r.partyName.isEmpty() ? QStringLiteral("#") : r.partyName.left(1).toUpper());

        // Text starts right of the badge; y then walks down the left part.
        const int x = rect.x() + g.textX;
        int y = rect.y() + kPad;
        const int nameH = QFontMetrics(f.name).height();
        const int tinyH = QFontMetrics(f.tiny).height();
        p->setPen(AppColors::color(AppColors::ink));
        for (const QString &line : g.name) {
            p->drawText(QRect(x, y, g.leftWidth, nameH), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += nameH;
        }
        y += kNameGap;
        p->setFont(f.tiny);
        p->setPen(AppColors::color(AppColors::mutedInk));
        // The contact line is a single line, so it is elided to leftWidth rather than wrapped.
        p->drawText(QRect(x, y, g.leftWidth, tinyH), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(tinyLine(r), Qt::ElideRight, g.leftWidth));
        y += tinyH + kPillsGap;
        PillLayout::paint(*p, QRect(x, y, g.leftWidth, g.pillsHeight), pillsOf(r), m_font);

        // The amount, its status and the open bills' due: at the right, or under the rest.
        const Qt::Alignment align = g.wide ? Qt::AlignRight : Qt::AlignLeft;
        // Wide rows put the column flush with the card's right padding. Narrow rows put it under
        // the left part, 10 below it, at the text's x: the same gap measureDue added.
        const QRect column = g.wide
            ? QRect(rect.right() - kPad - kRightColumn + 1, rect.y() + kPad, kRightColumn, g.rightHeight)
            : QRect(x, rect.y() + kPad + g.leftHeight + 10, g.leftWidth, g.rightHeight);
        int cy = column.y();
        const int amountH = QFontMetrics(f.amount).height();
        p->setFont(f.amount);
        p->setPen(color);
        p->drawText(QRect(column.x(), cy, column.width(), amountH), align | Qt::AlignVCenter,
                    AppFormatters::currency(DueScreenState::shownAmount(r)));
        cy += amountH + 6;
        const QString status = r.statusLabel();
        p->setFont(f.status);
        // The status pill is its text plus 20 across and 8 down, the 8 that rightHeight reserves.
        const int statusW = p->fontMetrics().horizontalAdvance(status) + 20;
        const int statusH = p->fontMetrics().height() + 8;
        // In wide rows the pill is right-aligned to match the amount above it.
        const QRect pill(g.wide ? column.right() - statusW + 1 : column.x(), cy, statusW, statusH);
        QColor statusTint = color;
        statusTint.setAlphaF(0.10f);
        p->setPen(Qt::NoPen);
        p->setBrush(statusTint);
        // A radius of half the height gives the pill round ends.
        p->drawRoundedRect(QRectF(pill), statusH / 2.0, statusH / 2.0);
        p->setPen(color);
        p->drawText(pill, Qt::AlignCenter, status);
        cy += statusH + 6;
        p->setFont(f.tiny);
        p->setPen(AppColors::color(AppColors::mutedInk));
        p->drawText(QRect(column.x(), cy, column.width(), tinyH), align | Qt::AlignVCenter,
                    QStringLiteral("Bill ") + AppFormatters::currency(r.openBillDue));
        // Restores the painter state saved at the start, so pen, brush and font changes stay
        // inside this row.
        p->restore();
    }

private:
    // Base font for every row; set through setFont.
    QFont m_font;
};

} // namespace dues

using namespace dues;

namespace {
// Filter card width at or above which the group drop-down and the period share one line.
constexpr int kWideFilters = 660;
} // namespace

// The state is parented to this widget, so it lives exactly as long as the screen.
DueScreen::DueScreen(PosApi api, Session session, Platform platform, const QString &type, Clock clock, QWidget *parent)
    : QWidget(parent),
      m_state(new DueScreenState(std::move(api), std::move(session), type, std::move(clock), this)),
      m_platform(std::move(platform))
{
    setObjectName(QStringLiteral("dueScreen"));
    setAttribute(Qt::WA_StyledBackground);
    ThemeRole::set(this, QStringLiteral("canvas"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // The scaffold holds the app bar, a branded loading view, an error view with "Retry", the
    // header and the list body.
    m_scaffold =
        new ReportScaffold(new BrandedLoader(tr("Loading due report..."), QStringLiteral("account_balance_wallet"),
                                             AppColors::color(AppColors::focus)),
                           tr("Retry"), this);
    m_appBar = new AppBar(m_state->title(), true, this);
    m_scaffold->setAppBar(m_appBar);
    ReportExports exports =
        ReportExports::standard(AppColors::color(AppColors::accentDeep), AppColors::color(AppColors::accentSoft),
                                QStringLiteral("ios_share"));
    exports.ring = AppColors::color(AppColors::focus);
    exports.pdf = tr("PDF");
    exports.csv = tr("Excel");
    // The export menu comes from the scaffold; its picks arrive as exportRequested.
    m_exportMenu = m_scaffold->offerExports(exports);
    m_refresh = m_appBar->addAction(QStringLiteral("refresh"), tr("Refresh"));
    col->addWidget(m_scaffold, 1);
    m_errorView = m_scaffold->stateStack()->errorView();

    // The figures, filters and refresh bar scroll away over the parties, which stay one list.
    m_content = new QWidget(m_scaffold);
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(12, 12, 12, 10);
    content->setSpacing(10);

    const bool creditor = m_state->isCreditor();
    // The order matters: refresh fills index 0 with total due, 1 with advance, 2 with open bill
    // due and 3 with the party count.
    m_metrics = {new MetricCard(creditor ? tr("Payable") : tr("Receivable"), QStringLiteral("account_balance_wallet"),
                                ThemeRole::Tone::Warning, QStringLiteral("total due")),
                 new MetricCard(tr("Advance"), QStringLiteral("savings"), ThemeRole::Tone::Accent,
                                QStringLiteral("total advance")),
                 new MetricCard(tr("Open Bill Due"), QStringLiteral("receipt_long"), ThemeRole::Tone::Success,
                                QStringLiteral("open bill due")),
                 new MetricCard(tr("Parties"), QStringLiteral("groups"), ThemeRole::Tone::Deep,
                                QStringLiteral("parties"))};
    QList<QWidget *> cards(m_metrics.begin(), m_metrics.end());
    // Columns by width: above 900 gives 4, above 620 gives 2, else 1. At 700 the cards stand two
    // by two.
    content->addWidget(new MetricGrid(
        cards, [](int width) { return width > 900 ? 4
                                   : width > 620  ? 2
                                                  : 1; }, m_content));
    content->addWidget(buildFilters());

    m_refreshBar = makeRefreshBar(m_content);
    content->addWidget(m_refreshBar);
    m_scaffold->setHeader(m_content);

    auto *listHost = new QWidget(m_scaffold);
    auto *listCol = new QVBoxLayout(listHost);
    listCol->setContentsMargins(12, 0, 12, 0);
    m_list = new ReportListView(listHost);
    m_list->setObjectName(QStringLiteral("Parties"));
    m_list->setAccessibleName(tr("Parties"));
    m_list->viewport()->setAutoFillBackground(false);
    // The font is set before the model is attached, so heights are measured in the list's font.
    m_delegate = new DueRowDelegate(m_list);
    m_delegate->setFont(m_list->font());
    m_delegate->setRowMargins(QMargins(0, 3, 0, 3));
    m_list->setRowModel(m_state->report()->model(), m_delegate);
    // The next page is asked for while less than 520 pixels remain below the visible rows.
    m_list->setNearEndDistance(519);
    listCol->addWidget(m_list);
    m_scaffold->setBody(listHost, m_list);
    m_emptyView = new EmptyView(tr("No %1 found").arg(m_state->partyLabel()), QStringLiteral("groups"),
                                AppColors::color(AppColors::hint));
    m_scaffold->setEmptyView(m_emptyView);

    // Every state change redraws the screen through refresh().
    connect(m_state, &DueScreenState::changed, this, &DueScreen::refresh);
    connect(m_state, &DueScreenState::toast, this,
            [this](const QString &message) { SnackBar::show(this, message, SnackBar::Error); });
    // The refresh button, the scaffold's reload and a books change all reload. Only the books
    // change calls load() without true.
    connect(m_refresh, &QToolButton::clicked, m_state, [this] { m_state->load(true); });
    // F5, "Retry" and a pull past the list's top.
    connect(m_scaffold, &ReportScaffold::reloadRequested, m_state, [this] { m_state->load(true); });
    connect(m_scaffold, &ReportScaffold::exportRequested, this, [this](const QString &value) { exportAs(value); });
    // Paging: reaching near the end asks the report for the next page.
    connect(m_list, &ReportListView::nearEnd, m_state->report(), &DueScreenState::Report::onNearEnd);
    connect(m_list, &ReportListView::rowActivated, this, [this](int row, const QString &) { openDetail(row); });
    refreshWhenBooksChanged(this, m_state->report(), [this] { m_state->load(); });

    // Shows the initial state before the first load starts.
    refresh();
    m_state->load(true);
}

DueScreen::~DueScreen()
{
    // Stops a pending debounced search, so it does not fire while the screen is being torn down.
    m_state->search()->timer()->stop();
    // The sheet belongs to this screen; it must not outlive it over another one.
    if (m_sheet)
        m_sheet->done();
}

// Builds the filter card with three parts in one band: the search box, the group and period row,
// and the status chips. The parts are added with the weights 3, 4 and 3.
QWidget *DueScreen::buildFilters()
{
    m_filters = new QFrame(m_content);
    m_filters->setObjectName(QStringLiteral("dueFilters"));
    ThemeRole::set(m_filters, QStringLiteral("card"));
    // The search, the group and period and the status chips on one line on a desktop window.
    auto *col = new ReportBandLayout(m_filters, 1, 10);
    col->setContentsMargins(12, 12, 12, 12);

    const SearchBox search = makeSearchBox(m_filters, tr("Search name / mobile / GST / city"));
    QFrame *searchBox = search.box;
    QHBoxLayout *searchRow = search.row;
    m_search = search.field;
    m_clear = new QPushButton(tr("Clear"), searchBox);
    m_clear->setObjectName(QStringLiteral("Clear"));
    m_clear->setAccessibleName(tr("Clear"));
    m_clear->setCursor(Qt::PointingHandCursor);
    ThemeRole::set(m_clear, QStringLiteral("text"));
    // Clear keeps its room while hidden, so the field does not change width when it appears.
    QSizePolicy keep = m_clear->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_clear->setSizePolicy(keep);
    m_clear->hide();
    searchRow->addWidget(m_clear);
    // As tall as a field, not as the tallest part of the band.
    searchBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    col->addWidget(searchBox, 3);

    m_pickRow = new QBoxLayout(QBoxLayout::LeftToRight);
    m_pickRow->setSpacing(10);
    m_group = new QComboBox(m_filters);
    m_group->setObjectName(QStringLiteral("Group"));
    m_group->setAccessibleName(tr("Group"));
    m_group->setCursor(Qt::PointingHandCursor);
    m_group->setMinimumHeight(36);
    // "All groups" with id 0 is always index 0; fillGroups never removes it.
    m_group->addItem(tr("All groups"), QVariant::fromValue<qint64>(0));
    m_period = new QPushButton(m_filters);
    m_period->setObjectName(QStringLiteral("Period"));
    m_period->setAccessibleName(tr("Period"));
    m_period->setToolTip(tr("Select date range"));
    m_period->setIcon(Icons::icon(QStringLiteral("date_range"), AppColors::color(AppColors::focus), 20));
    m_period->setCursor(Qt::PointingHandCursor);
    m_period->setMinimumHeight(36);
    ThemeRole::set(m_period, QStringLiteral("outlined"));
    m_pickRow->addWidget(m_group);
    m_pickRow->addWidget(m_period, 1);
    col->addLayout(m_pickRow, 4);

    auto *chips = new QWidget(m_filters);
    auto *flow = new FlowLayout(chips, 8, 8);
    // Each chip's value is what changeStatus receives, and what refresh compares with the state's
    // status to select it.
    const struct
    {
        QString label;
        QString value;
        ThemeRole::Tone tone;
    } statuses[] = {{tr("Due"), QStringLiteral("due"), ThemeRole::Tone::Warning},
                    {tr("Advance"), QStringLiteral("advance"), ThemeRole::Tone::Accent},
                    {tr("Clear"), QStringLiteral("clear"), ThemeRole::Tone::Success},
                    {tr("All"), QStringLiteral("all"), ThemeRole::Tone::Accent}};
    for (const auto &s : statuses) {
        auto *chip = new ChoiceChip(s.label, s.value, s.tone, chips);
        m_chips << chip;
        flow->addWidget(chip);
        // refresh runs right after the change, so the chip's selection updates at once.
        connect(chip, &ChoiceChip::chosen, m_state, [this, value = s.value] {
            m_state->changeStatus(value);
            refresh();
        });
    }
    col->addWidget(chips, 3);

    // Routes the filter card's resizes to eventFilter.
    m_filters->installEventFilter(this);
    // textEdited fires only on typing, so clearing the field in code does not feed the search
    // again; Clear calls the search's clear itself.
    connect(m_search, &QLineEdit::textEdited, m_state->search(), &DebouncedSearch::edit);
    connect(m_clear, &QPushButton::clicked, this, [this] {
        m_search->clear();
        m_state->search()->clear();
    });
    connect(m_group, &QComboBox::activated, this,
            [this](int index) { m_state->setGroup(m_group->itemData(index).value<qint64>()); });
    connect(m_period, &QPushButton::clicked, this, [this] { pickDateRange(); });
    return m_filters;
}

// On each resize of the filter card, recomputes the minimum widths and the group row's direction.
// The event still passes on.
bool DueScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_filters && event->type() == QEvent::Resize) {
        fitFilters();
        placeGroup(static_cast<QResizeEvent *>(event)->size().width());
    }
    return QWidget::eventFilter(watched, event);
}

// Sets minimum widths so the band stacks its parts rather than cutting the search hint or wrapping
// the chips.
void DueScreen::fitFilters()
{
    // The search reads its whole hint, and the status chips stand on one line: the band rather
    // stacks its parts than cut the one or wrap the other. Measured in the theme's fonts, which
    // the widgets have once they are polished.
    m_search->ensurePolished();
    const int hint = m_search->fontMetrics().horizontalAdvance(m_search->placeholderText());
    const QMargins text = m_search->textMargins();
    // The field's own padding and cursor room, as QLineEdit lays its text out.
    m_search->setMinimumWidth(hint + text.left() + text.right() + 8);
    if (m_chips.isEmpty())
        return;
    QWidget *chips = m_chips.constFirst()->parentWidget();
    int line = 0;
    for (ChoiceChip *chip : std::as_const(m_chips)) {
        chip->ensurePolished();
        line += chip->sizeHint().width();
    }
    const QMargins around = chips->layout()->contentsMargins();
    // The chips' widths plus one gap of 8 between each pair (24 for four chips), plus the layout's
    // margins. The 8 matches the FlowLayout's spacing.
    chips->setMinimumWidth(line + 8 * int(m_chips.size() - 1) + around.left() + around.right());
}

// The group is 260 wide beside the period on wide cards, else stacked above it at full width.
void DueScreen::placeGroup(int area)
{
    // The group drop-down is 260 wide beside the period on a wide filter card, else full width.
    const bool wide = area >= kWideFilters;
    m_pickRow->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (wide)
        m_group->setFixedWidth(260);
    else {
        // Undoes the fixed width a previous wide layout set.
        m_group->setMinimumWidth(0);
        m_group->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

// Rebuilds the drop-down only when the groups' ids or names differ from those shown, so an
// unchanged list keeps its items. It then selects the state's group.
void DueScreen::fillGroups()
{
    const QList<LedgerGroup> &groups = m_state->groups();
    bool same = groups.size() == m_shownGroups.size();
    for (qsizetype i = 0; same && i < groups.size(); ++i)
        same = groups[i].id == m_shownGroups[i].id && groups[i].name == m_shownGroups[i].name;
    if (!same) {
        m_shownGroups = groups;
        while (m_group->count() > 1)
            m_group->removeItem(1);
        for (const LedgerGroup &g : groups)
            m_group->addItem(g.name, QVariant::fromValue<qint64>(g.id));
    }
    const int index = m_group->findData(QVariant::fromValue<qint64>(m_state->groupId()));
    // An id not in the list gives -1 from findData, which qMax turns into 0, "All groups".
    m_group->setCurrentIndex(qMax(0, index));
}

// Copies the state into every widget. The figures and list flags are skipped while showState
// reports the loading or error view.
void DueScreen::refresh()
{
    const DueScreenState &s = *m_state;
    // While exporting the menu shows busy; otherwise it is enabled only when the state allows an
    // export.
    if (s.isExporting()) {
        m_exportMenu->setBusy(true);
    } else {
        m_exportMenu->setBusy(false);
        m_exportMenu->setEnabled(s.canExport());
    }
    m_refresh->setEnabled(!s.report()->isRefreshingShown());
    m_clear->setVisible(!s.search()->text().isEmpty());
    m_period->setText(ReportText::displayDate(s.from()) + QStringLiteral(" - ") + ReportText::displayDate(s.to()));
    // The whole period, however long its dates: the band stacks its rows before it cuts it.
    m_period->setMinimumWidth(m_period->sizeHint().width());
    m_period->setAccessibleDescription(m_period->text());
    for (ChoiceChip *chip : m_chips)
        chip->setSelected(chip->value() == s.status());
    fillGroups();

    if (!m_scaffold->showState(s.report()->isFirstLoad(), s.error()))
        return;

    const std::optional<DueSummaryResponse> &sum = s.report()->reply();
    // Each figure reads 0 before any reply.
    m_metrics[0]->setValue(AppFormatters::currency(sum ? sum->totalDue : 0));
    m_metrics[1]->setValue(AppFormatters::currency(sum ? sum->totalAdvance : 0));
    m_metrics[2]->setValue(AppFormatters::currency(sum ? sum->openBillDue : 0));
    m_metrics[3]->setValue(QString::number(sum ? sum->totalCount : 0));
    m_metrics[3]->setSecondLine(QString::number(sum ? sum->openVoucherCount : 0) + tr(" open bills"));

    m_refreshBar->setVisible(s.report()->isRefreshingShown());
    m_scaffold->setEmpty(s.report()->rows().isEmpty());
    m_list->setLoadingMore(s.report()->isLoadingMore());
}

// The chip whose value equals status, or null when none does.
ChoiceChip *DueScreen::statusChip(const QString &status) const
{
    for (ChoiceChip *chip : m_chips) {
        if (chip->value() == status)
            return chip;
    }
    return nullptr;
}

ReportScrollPage *DueScreen::page() const
{
    return m_scaffold->page();
}

// Returns "content" for any view other than loading and error, the empty view included.
QString DueScreen::bodyView() const
{
    const QWidget *current = m_scaffold->stateStack()->current();
    if (current == m_scaffold->stateStack()->loadingView())
        return QStringLiteral("loading");
    if (current == m_errorView)
        return QStringLiteral("error");
    return QStringLiteral("content");
}

// Out-of-range rows are ignored. So is a second row while a sheet is open; m_sheet turns null once
// the sheet object is destroyed.
void DueScreen::openDetail(int row)
{
    if (row < 0 || row >= m_state->report()->rows().size() || m_sheet)
        return;
    const DueSummaryItem &r = m_state->report()->rows().at(row);
    auto *content = new DueDetailSheet(m_state->api(), m_state->session(), m_platform, m_state->type(), r.partyId,
                                       m_state->from(), m_state->to());
    auto *sheet = new BottomSheet(this, content);
    sheet->setMaxWidth(900);
    sheet->setHeightFactor(0.88);
    // The sheet closes itself when its content asks to.
    connect(content, &DueDetailSheet::closeRequested, sheet, [sheet] { sheet->done(); });
    m_detail = content;
    m_sheet = sheet;
    sheet->present();
}

QCoro::Task<> DueScreen::pickDateRange()
{
    return pickStatePeriod(this, m_state);
}

// Refuses while another export runs. beginExport can also refuse, and then nothing is exported.
QCoro::Task<> DueScreen::exportAs(QString value)
{
    if (m_state->isExporting()) {
        ReportExporter::sayRunning(this);
        co_return;
    }
    if (!m_state->canExport() || !m_state->beginExport())
        co_return;
    // Everything the export reads is copied now: the screen may reload, or close, meanwhile.
    const DueExportJob job = DueExportJob::from(*m_state);
    const QDateTime now = m_state->now();
    // The screen may close during the await, which also destroys the state. The guarded pointer
    // lets endExport be skipped then.
    QPointer<DueScreenState> state(m_state);
    const ReportExporter exporter(this, m_platform.pdfPrint, m_platform.share);

    // Each call gives a new dueExportRows task from the copied job; the CSV and the PDF builders
    // both take their rows from it.
    const auto rows = [job] { return dueExportRows(job); };
    co_await exporter.run(value, ReportExporter::csvFromRows<DueSummaryItem>(rows, &dueCsv),
                          dueFileName(job, QStringLiteral("csv")),
                          ReportExporter::fromRows<DueSummaryItem>(rows,
                                                                   [job, now](const QList<DueSummaryItem> &r) {
                                                                       return duePdf(job, r, now);
                                                                   }),
                          dueFileName(job, QStringLiteral("pdf")));
    if (state)
        state->endExport();
}
