/*
 * Builds the ledger list screen for one ledger type. It shows a scrolling header band with filters
 * and a status line above one list of ledgers; each ledger is painted as a table row in a wide
 * window or as a card in a narrow one. A floating "New" button and bottom sheets for the form, the
 * detail view and the group manager complete it. LedgerScreenState holds the data, and its changed
 * signal drives refresh(), which sets what is visible from that state. Row clicks, keys and menus
 * all lead to openDetail, openForm or deleteLedger. presentSheet closes any open sheet before
 * showing the next. An export copies a LedgerExportJob between beginExport and endExport and gives
 * the rows and file builders to ReportExporter.
 */
#include "features/ledger/ledger_screen.h"
#include "core/theme/app_theme.h"

#include "core/api/unanswered_save.h"
#include "core/base/app_error.h"
#include "core/base/money.h"
#include "core/utils/formatters.h"
#include "features/ledger/ledger_columns.h"
#include "features/ledger/ledger_export.h"
#include "features/ledger/ledger_sheets.h"
#include "core/reports/export_run.h"
#include "shared/reports/books_refresh.h"
#include "shared/reports/branded_loader.h"
#include "shared/reports/export_menu_button.h"
#include "shared/reports/report_exporter.h"
#include "shared/reports/report_list_view.h"
#include "shared/reports/report_scaffold.h"
#include "shared/reports/report_state_stack.h"
#include "shared/reports/report_table_header.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/focus_return.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/row_keys.h"
#include "shared/widgets/error_view.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/progress_ring.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/theme_role.h"
#include "core/theme/app_text_styles.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>

namespace ledgers {

namespace {

// The inner padding of a row or card. Table cells also start this far inside the row, since
// tableWidths subtracts it on both sides.
constexpr int kPad = 14;
// The size of the circle holding a card's initial.
constexpr int kBadge = 40;
// The square hit area of each row action. rowParts places the table's icons kIcon + 6 apart.
constexpr int kIcon = 32;
// Its tallest cell, the 32-pixel action icons, decides; a screenful then holds a dozen rows.
constexpr int kTableRow = 36;
// The floating "New" button: its height and its distance from the screen's corner.
constexpr int kNewHeight = 48;
constexpr int kNewGap = 20;
// Blank space under the last row once the header has scrolled away.
constexpr int kListEnd = 8;

// The table's cells start this far inside the row (and the header strip).
QList<int> tableWidths(int rowWidth)
{
    // A 900-pixel row leaves 872 pixels for the columns. A row narrower than 28 pixels gives them
    // 0.
    return ledgerColumns().tableWidths(qMax(0, rowWidth - 2 * kPad));
}

// Joins group, mobile and location, each trimmed, with a bullet and skips blank ones. For example,
// "Retail", "" and " Pune " give "Retail • Pune".
QString contactLine(const LedgerParty &l)
{
    QStringList parts;
    for (const QString &part : {l.groupName, l.mobile, l.location}) {
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    }
    return parts.join(QStringLiteral(" \u2022 "));
}

QColor balanceColor(const LedgerParty &l)
{
    // A positive balance shows in the warning colour. Zero or a negative balance shows in the
    // accent colour.
    return Money::signOf(l.currentBalance) > 0 ? AppColors::color(AppColors::warning)
                                               : AppColors::color(AppColors::accent);
}

void drawIcon(QPainter *p, const QRect &rect, const QString &name, const QColor &color, qreal dpr)
{
    const QPixmap pixmap = Icons::pixmap(name, 20, color, dpr);
    // Centres a 20-pixel icon in the rect. For a 32-pixel rect at x 0, center() is 15, so the icon
    // spans pixels 6 to 25.
    p->drawPixmap(QRect(rect.center() - QPoint(9, 9), QSize(20, 20)), pixmap);
}

// Calls back on each move or resize of the widget it watches.
class GeometryWatcher : public QObject
{
public:
    // Parented to the watched widget, so it is deleted with that widget.
    GeometryWatcher(QWidget *watched, std::function<void()> changed)
        : QObject(watched),
          m_changed(std::move(changed))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            m_changed();
        // Returns false so that the move or resize still reaches the watched widget.
        return false;
    }

private:
    std::function<void()> m_changed;
};

} // namespace

// Paints one ledger: a table row in a wide window, a card in a narrow one.
class LedgerRowDelegate : public ReportRowDelegate<LedgerParty>
{
public:
    using ReportRowDelegate<LedgerParty>::ReportRowDelegate;

    void setFont(const QFont &font)
    {
        m_font = font;
        // Card heights are computed from this font's metrics, so the row heights are cleared and
        // measured again.
        clearHeights();
    }
    // True when the look changed, so that the rows must be laid out again.
    bool setTable(bool table)
    {
        if (m_table == table)
            return false;
        m_table = table;
        clearHeights();
        return true;
    }
    bool isTable() const { return m_table; }

protected:
    int rowHeight(const LedgerParty &, int) const override
    {
        if (m_table)
            return kTableRow;
        QFont name = m_font;
        name.setPixelSize(TextSize::lead);
        QFont small = m_font;
        small.setPixelSize(TextSize::caption);
        return kPad * 2 + QFontMetrics(name).height() + 4 + 2 * QFontMetrics(small).height() + 6;
    }

    QList<ReportRowPart> rowParts(const LedgerParty &, const QRect &rect) const override
    {
        // The three icons start at the left edge of the last column and sit 2 pixels down in a
        // 36-pixel row. In a 900-pixel row whose last column is W wide, they are at 886 − W, then
        // +38 and +76.
        if (m_table) {
            const QList<int> widths = tableWidths(rect.width());
            const int x = rect.right() + 1 - kPad - widths.last();
            const int y = rect.y() + (rect.height() - kIcon) / 2;
            return {{QStringLiteral("view"), QRect(x, y, kIcon, kIcon)},
                    {QStringLiteral("edit"), QRect(x + kIcon + 6, y, kIcon, kIcon)},
                    {QStringLiteral("delete"), QRect(x + 2 * (kIcon + 6), y, kIcon, kIcon)}};
        }
        // A card has a single "menu" part at its top-right corner, inside the padding and raised 4
        // pixels.
        return {{QStringLiteral("menu"), QRect(rect.right() - kPad - kIcon + 1, rect.y() + kPad - 4, kIcon, kIcon)}};
    }

    void paintRow(QPainter *p, const QRect &rect, const QModelIndex &index, const ReportRowState &state) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // Falls back to a ratio of 1.0 when the painter has no device.
        const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
        p->setPen(QPen(state.selected ? AppColors::color(AppColors::focus) : AppColors::color(AppColors::accentLine),
                       state.selected ? 2 : 1));
        p->setBrush(state.hovered ? AppColors::color(AppColors::surfaceMuted) : AppColors::color(AppColors::surface));
        // The half-pixel inset keeps the antialiased border inside the rect. The corner radius is
        // 10 for a table row and 16 for a card.
        p->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), m_table ? 10 : 16, m_table ? 10 : 16);
        if (m_table)
            paintTableRow(p, rect, index, dpr);
        else
            paintCard(p, rect, rowOf(index), dpr);
        p->restore();
    }

private:
    void paintTableRow(QPainter *p, const QRect &rect, const QModelIndex &index, qreal dpr) const
    {
        QFont f = m_font;
        f.setPixelSize(TextSize::bodyMd);
        // The cells get the row less its padding, with widths from the full row width, the same
        // way rowParts computes them. This keeps the icons level with the last column.
        ReportTableCells::paint(p, rect.adjusted(kPad, 0, -kPad, 0), index, tableWidths(rect.width()), f,
                                AppColors::color(AppColors::mutedInk));
        const QList<ReportRowPart> parts = rowParts(rowOf(index), rect);
        // The parts come in rowParts order: view, edit, delete.
        drawIcon(p, parts[0].rect, QStringLiteral("visibility"), AppColors::color(AppColors::focus), dpr);
        drawIcon(p, parts[1].rect, QStringLiteral("edit"), AppColors::color(AppColors::accentDeep), dpr);
        drawIcon(p, parts[2].rect, QStringLiteral("delete"), AppColors::color(AppColors::danger), dpr);
    }

    void paintCard(QPainter *p, const QRect &rect, const LedgerParty &l, qreal dpr) const
    {
        QFont name = m_font;
        name.setPixelSize(TextSize::lead);
        name.setBold(true);
        QFont small = m_font;
        small.setPixelSize(TextSize::caption);
        const QRect badge(rect.x() + kPad, rect.y() + kPad, kBadge, kBadge);
        QColor tint = AppColors::color(AppColors::accent);
        tint.setAlphaF(0.13f);
        p->setPen(Qt::NoPen);
        p->setBrush(tint);
        p->drawEllipse(badge);
        p->setFont(name);
        p->setPen(AppColors::color(AppColors::accent));
        // The badge shows the name's first character in upper case, or "?" for an empty name.
        p->drawText(badge, Qt::AlignCenter, l.name.isEmpty() ? QStringLiteral("?") : l.name.left(1).toUpper());

        const int x = badge.right() + 12;
        // Leaves room on the right for the menu icon and an 8-pixel gap, but never less than 40
        // pixels of text.
        const int width = qMax(40, rect.right() - kPad - kIcon - 8 - x);
        const int nameH = QFontMetrics(name).height();
        const int smallH = QFontMetrics(small).height();
        int y = rect.y() + kPad;
        p->setPen(AppColors::color(AppColors::ink));
        p->drawText(QRect(x, y, width, nameH), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(l.name, Qt::ElideRight, width));
        y += nameH + 4;
        p->setFont(small);
        p->setPen(AppColors::color(AppColors::mutedInk));
        p->drawText(QRect(x, y, width, smallH), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(contactLine(l), Qt::ElideRight, width));
        y += smallH + 6;
        const QString opening = QStringLiteral("Opening ") + AppFormatters::currency(l.openingBalance);
        p->drawText(QRect(x, y, width, smallH), Qt::AlignLeft | Qt::AlignVCenter, opening);
        // The balance starts 16 pixels after the opening text. Its width is clamped to 0 when the
        // opening fills the line.
        const int balanceX = x + p->fontMetrics().horizontalAdvance(opening) + 16;
        p->setPen(balanceColor(l));
        p->drawText(QRect(balanceX, y, qMax(0, x + width - balanceX), smallH), Qt::AlignLeft | Qt::AlignVCenter,
                    QStringLiteral("Balance ") + AppFormatters::currency(l.currentBalance));
        // Drawn at the same rect that rowParts gives for hit testing.
        drawIcon(p, rowParts(l, rect).first().rect, QStringLiteral("more_vert"), AppColors::color(AppColors::mutedInk),
                 dpr);
    }

    QFont m_font;
    bool m_table = false;
};

} // namespace ledgers

using namespace ledgers;

// When no clock is given, the current time is used. exportAs reads the clock once for each export.
LedgerScreen::LedgerScreen(PosApi api, Session session, Platform platform, const QString &type, Clock clock,
                           QWidget *parent)
    : QWidget(parent),
      m_state(new LedgerScreenState(std::move(api), std::move(session), type, this)),
      m_platform(std::move(platform)),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
    setObjectName(QStringLiteral("ledgerScreen"));
    setAttribute(Qt::WA_StyledBackground);
    ThemeRole::set(this, QStringLiteral("canvas"));
    const QString ledgerType = m_state->type();
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // The branded loader is what the scaffold shows while the first load runs.
    m_scaffold = new ReportScaffold(new BrandedLoader(tr("Loading ledger data..."), QStringLiteral("account_balance"),
                                                      AppColors::color(AppColors::focus)),
                                    tr("Retry"), this);
    m_appBar = new AppBar(ledgerType + tr(" Ledgers"), true, this);
    m_scaffold->setAppBar(m_appBar);
    ReportExports exports =
        ReportExports::standard(AppColors::color(AppColors::accentDeep), AppColors::color(AppColors::accentSoft),
                                QStringLiteral("ios_share"));
    exports.ring = AppColors::color(AppColors::focus);
    // The export menu's busy state follows the screen state's exporting flag in refresh().
    m_exportMenu = m_scaffold->offerExports(exports);
    m_groupsAction = m_appBar->addAction(QStringLiteral("folder"), tr("Manage groups"));
    m_refresh = m_appBar->addAction(QStringLiteral("refresh"), tr("Refresh"));
    col->addWidget(m_scaffold, 1);

    // The header band, filters and status scroll away over the rows, which stay one list.
    auto *scrolling = new QWidget(m_scaffold);
    auto *content = new QVBoxLayout(scrolling);
    content->setContentsMargins(12, 12, 12, 10);
    content->setSpacing(10);

    auto *header = new QFrame(scrolling);
    header->setObjectName(QStringLiteral("ledgerHeaderBand"));
    ThemeRole::set(header, QStringLiteral("hero"));
    ThemeRole::setTone(header, ThemeRole::Tone::Deep);
    auto *headerCol = new QVBoxLayout(header);
    headerCol->setContentsMargins(16, 12, 16, 12);
    headerCol->setSpacing(2);
    m_headerTitle = new PlainLabel(ledgerType + tr(" Ledger"), header);
    ThemeRole::set(m_headerTitle, QStringLiteral("heading"));
    m_headerCount = new PlainLabel(header);
    ThemeRole::set(m_headerCount, QStringLiteral("heroCaption"));
    headerCol->addWidget(m_headerTitle);
    headerCol->addWidget(m_headerCount);
    content->addWidget(header);
    // The filters connect to m_state, so they are built only after the state exists.
    content->addWidget(buildFilters(scrolling));

    m_status = new QWidget(scrolling);
    auto *statusRow = new QHBoxLayout(m_status);
    statusRow->setContentsMargins(4, 0, 4, 0);
    statusRow->setSpacing(8);
    statusRow->addWidget(new ProgressRing(16, AppColors::color(AppColors::focus), m_status));
    m_statusText = new PlainLabel(m_status);
    ThemeRole::set(m_statusText, QStringLiteral("strong"));
    ThemeRole::setTone(m_statusText, ThemeRole::Tone::Deep);
    statusRow->addWidget(m_statusText, 1);
    content->addWidget(m_status);
    m_scaffold->setHeader(scrolling);

    m_empty = new QFrame(m_scaffold);
    m_empty->setObjectName(QStringLiteral("ledgerEmpty"));
    ThemeRole::set(m_empty, QStringLiteral("card"));
    auto *emptyCol = new QVBoxLayout(m_empty);
    emptyCol->setContentsMargins(16, 24, 16, 24);
    auto *emptyIcon = new PlainLabel(m_empty);
    emptyIcon->setPixmap(
        Icons::pixmap(QStringLiteral("account_balance"), 40, AppColors::color(AppColors::hint), devicePixelRatioF()));
    emptyCol->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    auto *emptyTitle = new PlainLabel(tr("No ledger found"), m_empty);
    ThemeRole::set(emptyTitle, QStringLiteral("heading"));
    emptyCol->addWidget(emptyTitle, 0, Qt::AlignHCenter);
    auto *emptyText = new PlainLabel(tr("Tap Add to create your first ledger."), m_empty);
    ThemeRole::set(emptyText, QStringLiteral("body"));
    ThemeRole::setTone(emptyText, Tone::Muted);
    emptyCol->addWidget(emptyText, 0, Qt::AlignHCenter);
    m_scaffold->setEmptyView(m_empty);

    auto *rowsHost = new QWidget(m_scaffold);
    auto *rows = new QVBoxLayout(rowsHost);
    rows->setContentsMargins(12, 0, 12, 0);
    rows->setSpacing(10);
    const QMargins rowMargins(0, 2, 0, 2);
    // The columns are set on the model before the header and the delegate read them.
    m_state->report()->model()->setColumns(ledgerColumns());
    // The header takes its widths from the same ledgerColumns as the rows, inset by kPad with the
    // rows' side margins, so its labels sit over the painted cells.
    auto *tableHeader = new ReportTableHeader(
        m_state->report()->model(), [](int width) { return ledgerColumns().tableWidths(width); },
        {.fill = AppColors::color(AppColors::accentFaint),
         .ink = AppColors::color(AppColors::accentDeep),
         .border = AppColors::color(AppColors::accentLine),
         .radius = 12,
         .fontPixels = 13,
         .height = 40,
         .margins = QMargins(rowMargins.left(), 0, rowMargins.right(), 0),
         .inset = kPad},
        rowsHost);
    m_tableHeader = tableHeader;
    rows->addWidget(m_tableHeader);
    m_list = new ReportListView(rowsHost);
    m_list->setObjectName(QStringLiteral("Ledgers"));
    m_list->setAccessibleName(tr("Ledgers"));
    m_list->viewport()->setAutoFillBackground(false);
    // The delegate belongs to the list and paints with the list's font.
    m_delegate = new LedgerRowDelegate(m_list);
    m_delegate->setFont(m_list->font());
    m_delegate->setRowMargins(rowMargins);
    m_list->setRowModel(m_state->report()->model(), m_delegate);
    tableHeader->alignWith(m_list);
    // The next page is asked for while less than 520 pixels remain below the visible rows.
    m_list->setNearEndDistance(519);
    // The rows sit below the header while it shows, so the list's foot is that much below the
    // window, where the floating "New" button is: at the list's end the last rows clear it.
    m_list->setBottomSpace(kListEnd);
    rows->addWidget(m_list, 1);
    // The table's painted View / Edit / Delete, and the card's menu, from the keyboard.
    RowKeyActions keys;
    // Only the upper bound is checked, because the list may have reloaded with fewer rows than the
    // key handler saw.
    keys.open = [this](int row) {
        if (row < m_state->report()->rows().size())
            openDetail(m_state->report()->rows().at(row));
    };
    keys.remove = [this](int row) {
        if (row < m_state->report()->rows().size())
            deleteLedger(m_state->report()->rows().at(row));
    };
    keys.menu = [this](int row, const QPoint &at) { showRowMenu(row, at); };
    installRowKeys(m_list, keys);

    m_footer = new QWidget(rowsHost);
    auto *footerRow = new QHBoxLayout(m_footer);
    // Level with the "New" button and left of it (placeNewButton reserves its width), so the
    // rows end above the button and "Load more" is never under it.
    m_footerRow = footerRow;
    // The bottom margin equals the button's distance from the screen's corner, so "Load more" sits
    // level with "New".
    footerRow->setContentsMargins(4, 4, 4, kNewGap);
    // The footer is at least as tall as the button plus its gap and the 4-pixel top margin.
    m_footer->setMinimumHeight(kNewHeight + kNewGap + 4);
    m_footerText = new PlainLabel(m_footer);
    ThemeRole::set(m_footerText, QStringLiteral("strong"));
    ThemeRole::setTone(m_footerText, ThemeRole::Tone::Muted);
    footerRow->addWidget(m_footerText, 1);
    m_loadMore = new QPushButton(tr("Load more"), m_footer);
    m_loadMore->setObjectName(QStringLiteral("Load more"));
    m_loadMore->setAccessibleName(tr("Load more"));
    m_loadMore->setCursor(Qt::PointingHandCursor);
    ThemeRole::set(m_loadMore, QStringLiteral("outlined"));
    ThemeRole::setRadius(m_loadMore, ThemeRole::Radius::Medium);
    footerRow->addWidget(m_loadMore);
    rows->addWidget(m_footer);
    m_scaffold->setBody(rowsHost, m_list);
    QWidget *body = rowsHost->parentWidget();
    // When the body reaches below the screen's bottom edge, the list's bottom space grows by that
    // overhang. For example, a body foot 60 pixels below the window gives 8 + 60 = 68 pixels of
    // space, so the last rows can still scroll into view.
    new GeometryWatcher(body, [this, body] {
        const int below = body->mapTo(this, QPoint(0, body->height())).y() - height();
        m_list->setBottomSpace(kListEnd + qMax(0, below));
    });

    // The button is a direct child of the screen, outside any layout; placeNewButton sets its
    // geometry. Its text, such as "New Customer", also serves as its object and accessible name.
    m_new = new QPushButton(Icons::icon(QStringLiteral("add"), AppColors::color(AppColors::accentInk), 20),
                            tr("New ") + ledgerType, this);
    m_new->setObjectName(m_new->text());
    m_new->setAccessibleName(m_new->text());
    m_new->setCursor(Qt::PointingHandCursor);
    ThemeRole::setRadius(m_new, ThemeRole::Radius::Large);
    m_new->setFixedHeight(kNewHeight);
    // Raised above the scaffold, which was created earlier and would otherwise cover it.
    m_new->raise();

    connect(m_state, &LedgerScreenState::changed, this, &LedgerScreen::refresh);
    connect(m_state, &LedgerScreenState::toast, this, &LedgerScreen::toast);
    // The refresh button, the reload request and closing the group sheet call load(true); a change
    // in the books and a saved form call load() with no argument.
    connect(m_refresh, &QToolButton::clicked, m_state, [this] { m_state->load(true); });
    connect(m_groupsAction, &QToolButton::clicked, this, &LedgerScreen::manageGroups);
    // F5, "Retry" and a pull past the list's top.
    connect(m_scaffold, &ReportScaffold::reloadRequested, m_state, [this] { m_state->load(true); });
    connect(m_scaffold, &ReportScaffold::exportRequested, this, [this](const QString &value) { exportAs(value); });
    connect(m_list, &ReportListView::nearEnd, m_state->report(), &LedgerPaging::onNearEnd);
    connect(m_list, &ReportListView::rowActivated, this, &LedgerScreen::onRowActivated);
    connect(m_loadMore, &QPushButton::clicked, m_state, [this] { m_state->report()->loadMore(); });
    connect(m_new, &QPushButton::clicked, this, [this] { openForm(std::nullopt); });
    refreshWhenBooksChanged(this, m_state->report(), [this] { m_state->load(); });

    // refresh() runs once before the first load so the widgets start out matching the state.
    refresh();
    m_state->load(true);
}

LedgerScreen::~LedgerScreen()
{
    // Stopped so that a pending search does not start while the screen and its state are torn
    // down.
    m_state->searchTimer()->stop();
    // A sheet belongs to this screen; it must not outlive it over another one.
    if (m_sheet)
        m_sheet->done();
}

QWidget *LedgerScreen::buildFilters(QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("ledgerFilters"));
    ThemeRole::set(card, QStringLiteral("card"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);

    m_search = new QLineEdit(card);
    styleInput(m_search, tr("Search name / mobile / GST / city"), QStringLiteral("search"));
    m_search->setObjectName(QStringLiteral("Search"));
    m_search->setAccessibleName(tr("Search"));
    // The list opens ready for a name to be typed.
    FocusReturn::markFirstField(m_search);
    // The ring sits inside the search field at its right end. refresh() and placeNewButton move it
    // there.
    m_searchRing = new ProgressRing(16, AppColors::color(AppColors::focus), m_search);
    m_searchRing->hide();
    row->addWidget(m_search, 3);

    m_group = new QComboBox(card);
    styleCombo(m_group, tr("Group"));
    // The "All groups" item with id 0 is always the first item; fillGroups keeps it and replaces
    // every item after it.
    m_group->addItem(Icons::icon(QStringLiteral("group"), AppColors::color(AppColors::focus), 18), tr("All groups"),
                     QVariant::fromValue<qint64>(0));
    row->addWidget(m_group, 2);

    m_add = new QPushButton(Icons::icon(QStringLiteral("add"), AppColors::color(AppColors::accentInk), 20), tr("Add"),
                            card);
    m_add->setObjectName(QStringLiteral("Add"));
    m_add->setAccessibleName(tr("Add"));
    styleInlineFilledButton(m_add, 48);
    row->addWidget(m_add);

    connect(m_search, &QLineEdit::textChanged, m_state, &LedgerScreenState::onSearch);
    connect(m_search, &QLineEdit::returnPressed, m_state, &LedgerScreenState::submitSearch);
    // activated fires only on a user's choice, so the setCurrentIndex in fillGroups never sends a
    // group change back to the state.
    connect(m_group, &QComboBox::activated, this,
            [this](int index) { m_state->setGroup(m_group->itemData(index).value<qint64>()); });
    connect(m_add, &QPushButton::clicked, this, [this] { openForm(std::nullopt); });
    return card;
}

void LedgerScreen::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first, then the button is placed and the list's look is decided from
    // the new width.
    QWidget::resizeEvent(event);
    placeNewButton();
    refresh();
}

void LedgerScreen::placeNewButton()
{
    m_new->adjustSize();
    // The button is at least 140 pixels wide. In a 1000 × 700 screen, a 160-pixel button lands at
    // x 820, y 632.
    const QSize size(qMax(140, m_new->sizeHint().width()), kNewHeight);
    m_new->setGeometry(width() - size.width() - kNewGap, height() - size.height() - kNewGap, size.width(),
                       size.height());
    // The footer's right margin reserves the button's width plus its gap and 8 pixels, so "Load
    // more" stays to its left.
    m_footerRow->setContentsMargins(4, 4, size.width() + kNewGap + 8, kNewGap);
    m_new->raise();
    if (m_searchRing)
        m_searchRing->move(m_search->width() - 28, (m_search->height() - 16) / 2);
}

bool LedgerScreen::showsTable() const
{
    // The table look is used from tableWidth pixels upward, and cards are used below that.
    return width() >= tableWidth;
}

void LedgerScreen::fillGroups()
{
    const QList<LedgerGroup> &groups = m_state->groups();
    // The combo box is rebuilt only when the ids or names change, not on every refresh.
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
    // A group filter that is no longer listed shows no choice; it is still what is sent.
    m_group->setCurrentIndex(m_group->findData(QVariant::fromValue<qint64>(m_state->groupId())));
}

void LedgerScreen::refresh()
{
    const LedgerScreenState &s = *m_state;
    const LedgerPaging &report = *s.report();
    m_exportMenu->setBusy(s.isExporting());
    m_searchRing->setVisible(report.isRefreshingShown());
    m_searchRing->move(m_search->width() - 28, (m_search->height() - 16) / 2);
    fillGroups();
    m_headerCount->setText(QString::number(s.totalCount()) + tr(" ledgers \u2022 group wise master account"));

    // When showState returns false, refresh stops here; the rest lays out the content only.
    if (!m_scaffold->showState(report.isFirstLoad(), s.error()))
        return;

    const bool empty = report.rows().isEmpty();
    const bool table = showsTable();
    m_status->setVisible(report.isRefreshingShown());
    m_statusText->setText(empty ? tr("Searching ledgers...") : tr("Updating list..."));
    // The empty view shows only when there are no rows and no refresh is running. While a search
    // runs on an empty list, the status reads "Searching ledgers..." instead.
    m_scaffold->setEmpty(empty && !report.isRefreshingShown());
    m_tableHeader->setVisible(table && !(empty && !report.isRefreshingShown()));
    // setTable returns true only when the look changes. The rows are laid out again because table
    // rows and cards differ in height.
    if (m_delegate->setTable(table))
        m_list->doItemsLayout();
    m_list->setVisible(!empty);
    m_footer->setVisible(!empty);
    m_footerText->setText(tr("Showing ") + QString::number(report.rows().size()) + tr(" of ")
                          + QString::number(s.totalCount()));
    m_list->setLoadingMore(report.isLoadingMore());
    // "Load more" is hidden while a page loads and when there is nothing more to show.
    m_loadMore->setVisible(!report.isLoadingMore() && report.hasMoreToShow());
}

ReportScrollPage *LedgerScreen::page() const
{
    return m_scaffold->page();
}

// Names the body's current view: "loading", "error" or "content".
QString LedgerScreen::bodyView() const
{
    const QWidget *current = m_scaffold->stateStack()->current();
    if (current == m_scaffold->stateStack()->loadingView())
        return QStringLiteral("loading");
    if (current == errorView())
        return QStringLiteral("error");
    return QStringLiteral("content");
}

ErrorView *LedgerScreen::errorView() const
{
    return m_scaffold->stateStack()->errorView();
}

void LedgerScreen::toast(const QString &text)
{
    SnackBar::show(this, text, SnackBar::Error);
}

void LedgerScreen::onRowActivated(int row, const QString &part)
{
    if (row < 0 || row >= m_state->report()->rows().size())
        return;
    const LedgerParty ledger = m_state->report()->rows().at(row);
    // A click outside any part opens the ledger only in card mode; in table mode it does nothing.
    if (part == u"view" || (part.isEmpty() && !m_delegate->isTable()))
        openDetail(ledger);
    else if (part == u"edit")
        openForm(ledger);
    else if (part == u"delete")
        deleteLedger(ledger);
    else if (part == u"menu")
        showRowMenu(row, m_list->viewport()->mapToGlobal(m_list->partRect(row, part).bottomLeft()));
}

void LedgerScreen::showRowMenu(int row, const QPoint &at)
{
    if (row < 0 || row >= m_state->report()->rows().size())
        return;
    const LedgerParty ledger = m_state->report()->rows().at(row);
    auto *menu = new QMenu(this);
    // The menu deletes itself once closed, so each call makes a fresh one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(tr("Ledger actions"));
    // The table shows View beside Edit and Delete; the card opens the ledger with a tap.
    if (m_delegate->isTable())
        menu->addAction(tr("View"), this, [this, ledger] { openDetail(ledger); });
    menu->addAction(tr("Edit"), this, [this, ledger] { openForm(ledger); });
    menu->addAction(tr("Delete"), this, [this, ledger] { deleteLedger(ledger); });
    menu->popup(at);
}

BottomSheet *LedgerScreen::presentSheet(QWidget *content, qreal heightFactor)
{
    // Only one sheet is open at a time: any open sheet is closed first. m_sheet lets the
    // destructor close the current one.
    if (m_sheet)
        m_sheet->done();
    auto *sheet = new BottomSheet(this, content);
    sheet->setMaxWidth(760);
    sheet->setMaxHeightFactor(heightFactor);
    m_sheet = sheet;
    return sheet;
}

void LedgerScreen::openForm(const std::optional<LedgerParty> &ledger)
{
    // The form gets the groups as they are at this moment.
    auto *form = new LedgerFormSheet(m_state->api(), m_state->session(), m_state->type(), m_state->groups(), ledger);
    BottomSheet *sheet = presentSheet(form, 0.92);
    // Esc (or a click beside the sheet) asks before it throws typed input away.
    sheet->setDiscardCheck([form = QPointer<LedgerFormSheet>(form)] { return form && form->hasChanges(); });
    // While the ledger is on its way they hold, and say so: the sheet closes as saved, or stays
    // with the error. After a save with no answer they say the ledger may be stored.
    sheet->setSaveRunningCheck([form = QPointer<LedgerFormSheet>(form)] { return form && form->isSaving(); });
    sheet->setUnansweredSaveText(
        [form = QPointer<LedgerFormSheet>(form)] { return form ? form->state()->unansweredText() : QString(); });
    // Only a save reloads; a sheet dragged down or dismissed changes nothing.
    connect(form, &LedgerFormSheet::saved, this, [this, sheet] {
        // Closed with result 1, then the list loads again.
        sheet->done(1);
        m_state->load();
    });
    m_form = form;
    sheet->present();
}

void LedgerScreen::openDetail(const LedgerParty &ledger)
{
    auto *detail = new LedgerDetailSheet(m_state->api(), m_state->session(), m_platform, ledger);
    detail->setPageAnchor(this);
    BottomSheet *sheet = presentSheet(detail, 0.9);
    // The sheet closes only when the detail view asks for it.
    connect(detail, &LedgerDetailSheet::closeRequested, sheet, [sheet] { sheet->done(); });
    m_detail = detail;
    sheet->present();
}

void LedgerScreen::manageGroups()
{
    auto *groups =
        new LedgerGroupManagerSheet(m_state->api(), m_state->session().companyId, m_state->type(), m_state->groups());
    BottomSheet *sheet = presentSheet(groups, 0.82);
    // A group on its way to the server holds the sheet: it shows what became of it.
    sheet->setSaveRunningCheck(
        [groups = QPointer<LedgerGroupManagerSheet>(groups)] { return groups && groups->isBusy(); });
    // However the sheet closes, the groups and page 1 come again.
    connect(sheet, &WindowOverlay::closed, m_state, [state = QPointer<LedgerScreenState>(m_state)] {
        if (state)
            state->load(true);
    });
    m_groups = groups;
    sheet->present();
}

// The ledger is taken by value because the coroutine outlives the row it came from, which a reload
// may replace.
QCoro::Task<> LedgerScreen::deleteLedger(LedgerParty ledger)
{
    QPointer<LedgerScreen> self(this);
    const bool confirmed =
        co_await OverlayDialog::confirm(this, tr("Delete Ledger?"), ledger.name, tr("Delete"), tr("Cancel"));
    // The screen may be destroyed while the dialog is open, so it is checked after the await.
    if (!self || !confirmed)
        co_return;
    std::exception_ptr failure;
    try {
        co_await m_state->deleteLedger(ledger.id);
    } catch (...) {
        failure = std::current_exception();
    }
    // On success nothing more is done here. An ordinary failure only shows its error text.
    if (!self || !failure)
        co_return;
    if (!isUnanswered(failure)) {
        toast(errorText(failure));
        co_return;
    }
    // A delete that went out unanswered may have been done: the list is read again, so that it
    // shows whether the ledger is still there.
    toast(unansweredDeleteText(tr("ledger"), tr("the ledger list")));
    // The deleted ledger's name in the toast is not repeated; the reload shows whether it is still
    // listed.
    co_await m_state->load();
}

QCoro::Task<> LedgerScreen::exportAs(QString value)
{
    // Only one export runs at a time; a second request is only told that one is running.
    if (m_state->isExporting()) {
        ReportExporter::sayRunning(this);
        co_return;
    }
    // When beginExport refuses, the export does not start and endExport is not called.
    if (!m_state->beginExport())
        co_return;
    // Everything the export reads is copied now: the list may reload, or close, meanwhile.
    const LedgerExportJob job = m_state->exportJob();
    // The time is taken once, so the PDF shows when the export started.
    const QDateTime now = m_clock();
    QPointer<LedgerScreenState> state(m_state);
    const ReportExporter exporter(this, m_platform.pdfPrint, m_platform.share);
    const QString base = job.baseName();
    // Both the CSV and the PDF builders take their rows from this lambda, which works on its own
    // copy of the job.
    const auto rows = [job] { return ledgerExportRows(job); };
    co_await exporter.run(value, ReportExporter::csvFromRows<LedgerParty>(rows, &ledgerCsv),
                          base + QStringLiteral(".csv"),
                          ReportExporter::fromRows<LedgerParty>(rows,
                                                                [job, now](const QList<LedgerParty> &r) {
                                                                    return ledgerPdf(job, r, now);
                                                                }),
                          base + QStringLiteral(".pdf"));
    // The state is owned by the screen, so endExport is called only when both outlived the export.
    if (state)
        state->endExport();
}
