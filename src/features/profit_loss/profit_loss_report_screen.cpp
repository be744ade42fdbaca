/*
 * Shows the bill-wise or item-wise profit-and-loss report: a hero card, figure tiles, filter tiles
 * with status chips, export buttons, then the rows painted as cards by RowDelegate.
 * ProfitLossReportScreenState holds the data and the filters. The screen forwards picks and edits
 * to it and redraws in refresh each time it emits changed. Pickers are coroutines that await a
 * dialog or sheet, then write the choice back through the state, guarded by a QPointer because the
 * screen may be gone by then. Exports hand the state's PDF or CSV maker to ReportExporter, wrapped
 * to run off the window's thread.
 */
#include "features/profit_loss/profit_loss_report_screen.h"

#include "core/theme/app_theme.h"
#include "core/reports/report_text.h"
#include "core/reports/export_run.h"
#include "shared/reports/books_refresh.h"
#include "shared/reports/branded_loader.h"
#include "shared/reports/date_pickers.h"
#include "shared/reports/report_band.h"
#include "shared/reports/report_list_view.h"
#include "core/theme/app_theme.h"
#include "shared/reports/report_paint.h"
#include "shared/reports/report_sheet.h"
#include "shared/reports/report_scaffold.h"
#include "shared/widgets/accessibility.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/theme_role.h"
#include "shared/widgets/choice_buttons.h"
#include "shared/widgets/row_keys.h"
#include "core/theme/app_text_styles.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace {

// One themed frame shared by the hero, the figure tiles, the filters box and the empty view.
QFrame *card(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("plCard"));
    ThemeRole::set(frame, QStringLiteral("card"));
    return frame;
}

// The row card, painted: icon, title, subtitle, the amount and its percentage pill at the right,
// and the detail boxes under them, wrapping.
class RowDelegate : public ReportRowDelegate<ProfitLossRowCard>
{
public:
    using ReportRowDelegate::ReportRowDelegate;

protected:
    // One set of fonts for every row. layout measures with the same fonts paintRow draws with, so
    // heights and drawing agree.
    struct Fonts
    {
        QFont amount = ReportPaint::font(TextSize::body, true);
        QFont pill = ReportPaint::font(TextSize::small, true);
        QFont label = ReportPaint::font(TextSize::micro, false);
        QFont value = ReportPaint::font(TextSize::caption, true);
        QFont title = ReportPaint::font(TextSize::body, true);
        QFont body = ReportPaint::font(TextSize::caption, false);
    };
    static const Fonts &fonts()
    {
        static const Fonts f;
        return f;
    }
    struct Geometry
    {
        QRect icon, title, subtitle, amount, pill;
        QList<QRect> boxes;
        int bottom = 0;
    };
    // Places every part of a card inside rect. rowHeight and paintRow both call it, so the
    // measured height and the painted card come from one computation.
    Geometry layout(const ProfitLossRowCard &r, const QRect &rect) const
    {
        const Fonts &f = fonts();
        const auto advance = [](const QFont &font, const QString &text) { return ReportPaint::advance(font, text); };
        Geometry g;
        const int left = rect.left() + 12, right = rect.right() - 12;
        int y = rect.top() + 12;
        g.icon = QRect(left, y, 38, 38);
        // The right column is as wide as the wider of the amount and the pill, plus 4. The pill is
        // its text plus 16 of padding, right-aligned under the amount at y + 22.
        const int rw = qMax(advance(f.amount, r.amount), advance(f.pill, r.percent) + 16) + 4;
        g.amount = QRect(right - rw + 1, y, rw, 20);
        const int pw = advance(f.pill, r.percent) + 16;
        g.pill = QRect(right - pw + 1, y + 22, pw, 20);
        // icon.right() is left + 37, so the texts start at left + 48, leaving 10 clear of the
        // 38-wide icon.
        const int mx = g.icon.right() + 11;
        // Title and subtitle first reach to 8 short of the right column and are never under 40
        // wide; the compact layout below may narrow them.
        g.title = QRect(mx, y, qMax(40, g.amount.left() - 8 - mx), 20);
        g.subtitle = QRect(mx, y + 20, qMax(40, g.pill.left() - 8 - mx), 32);

        // A wide card keeps the detail boxes in the band beside the title, so that a screenful
        // holds six cards. The texts take the least width that shows them whole (the subtitle
        // may take the two lines its box has), and the boxes wrap onto a second line beside
        // them before they go under them: a long item or party name still leaves a short card.
        const int titleWidth = advance(f.title, r.title) + 4;
        int lineWidth = 0;
        for (const QString &line : r.subtitle.split(QLatin1Char('\n')))
            lineWidth = qMax(lineWidth, advance(f.body, line));
        lineWidth += 4;
        QList<int> boxWidths;
        for (const auto &[label, value] : r.details)
            boxWidths << 16 + qMax(advance(f.label, label), advance(f.value, value));
        // Boxes beside the texts must stop 12 short of whichever of amount and pill reaches
        // further left.
        const int boxesRight = qMin(g.amount.left(), g.pill.left()) - 12;
        // The box lines the boxes take from x to boxesRight, or 0 when one does not fit at all.
        const auto boxLines = [&](int x) {
            // Packs the boxes left to right with 6 between, wrapping when one would pass
            // boxesRight. With x 200, boxesRight 500 and three boxes 120 wide: 200–320, then
            // 326–446, then 452 + 120 passes 500, so the third starts line two at 200 and the
            // result is 2. A box wider than the whole span gives 0, and no boxes gives 1.
            int lines = 1;
            int at = x;
            for (const int w : boxWidths) {
                if (at > x && at + w > boxesRight) {
                    at = x;
                    ++lines;
                }
                if (at + w > boxesRight)
                    return 0;
                at += w + 6;
            }
            return lines;
        };
        int textWidth = qMax(titleWidth, lineWidth);
        int lines = boxLines(mx + textWidth + 16);
        // When the boxes need more than one line, a single-line subtitle longer than the title may
        // be wrapped into the subtitle box's two lines to make room beside it.
        if (lines != 1 && !r.subtitle.contains(QLatin1Char('\n')) && lineWidth > titleWidth) {
            const QFontMetrics fm(f.body);
            // Widths start at half the subtitle, never under the title, and go up in steps of 8.
            // Only the first width whose wrapped subtitle fits the 32-high box is tried, and the
            // search stops there whether or not it helped. That width is kept only if it makes the
            // boxes fit where none did, or take fewer lines.
            for (int w = qMax(titleWidth, lineWidth / 2); w < lineWidth; w += 8) {
                if (fm.boundingRect(QRect(0, 0, w - 4, 1000), Qt::TextWordWrap, r.subtitle).height()
                    <= g.subtitle.height()) {
                    const int at = boxLines(mx + w + 16);
                    if (at > 0 && (lines == 0 || at < lines)) {
                        textWidth = w;
                        lines = at;
                    }
                    break;
                }
            }
        }
        // One or two box lines keep the compact card. One line sits 8 down and the card ends at y
        // + 52 + 12; two lines, 40 apart, end at y + 76 + 12. A row with no details takes this
        // path with one line.
        if (lines > 0 && lines <= 2) {
            g.title.setWidth(textWidth);
            g.subtitle.setWidth(textWidth);
            const int left = mx + textWidth + 16;
            int x = left;
            int top = lines == 1 ? y + 8 : y;
            for (const int w : boxWidths) {
                if (x > left && x + w > boxesRight) {
                    x = left;
                    top += 40;
                }
                g.boxes << QRect(x, top, w, 36);
                x += w + 6;
            }
            g.bottom = y + (lines == 1 ? 52 : 76) + 12;
            return g;
        }
        // Otherwise the boxes go 56 down, under the icon and texts, wrapping across the card's
        // full inner width, and the card ends 12 below the last 36-high line.
        y += 56;
        int x = left;
        for (const auto &[label, value] : r.details) {
            const int w = 16 + qMax(advance(f.label, label), advance(f.value, value));
            if (x > left && x + w > right) {
                x = left;
                y += 40;
            }
            g.boxes << QRect(x, y, w, 36);
            x += w + 6;
        }
        g.bottom = y + 36 + 12;
        return g;
    }
    int rowHeight(const ProfitLossRowCard &row, int width) const override
    {
        // A rect at the origin with no height makes bottom equal to the row's height at this
        // width.
        return layout(row, QRect(0, 0, width, 0)).bottom;
    }
    void paintRow(QPainter *p, const QRect &rect, const ProfitLossRowCard &r,
                  const ReportRowState &state) const override
    {
        const Fonts &f = fonts();
        const Geometry g = layout(r, rect);
        const QColor mark = AppColors::color(AppColors::focus);
        const QColor ink = AppColors::color(AppColors::ink);
        const QColor muted = AppColors::color(AppColors::mutedInk);
        ReportPaint::drawCard(p, rect, state);
        p->setPen(Qt::NoPen);
        p->setBrush(ReportPaint::tinted(mark, 0.12));
        // The 20-pixel icon is centred in its 38 tile, 9 in from each side.
        ReportPaint::fillRounded(p, g.icon, 10);
        p->drawPixmap(g.icon.x() + 9, g.icon.y() + 9, 20, 20, ReportPaint::icon(r.icon, 20, mark));
        p->setFont(f.title);
        p->setPen(ink);
        ReportPaint::drawText(p, g.title, Qt::AlignVCenter | Qt::AlignLeft,
                              ReportPaint::elided(f.title, r.title, Qt::ElideRight, g.title.width()));
        p->setFont(f.body);
        p->setPen(muted);
        p->drawText(g.subtitle, Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap, r.subtitle);
        p->setFont(f.amount);
        const QColor amountColor = AppColors::of(r.amountTone);
        p->setPen(amountColor);
        ReportPaint::drawText(p, g.amount, Qt::AlignVCenter | Qt::AlignRight, r.amount);
        p->setPen(Qt::NoPen);
        p->setBrush(ReportPaint::tinted(amountColor, 0.10));
        ReportPaint::fillRounded(p, g.pill, 10);
        p->setFont(f.pill);
        p->setPen(amountColor);
        ReportPaint::drawText(p, g.pill, Qt::AlignCenter, r.percent);
        const QColor boxFill = AppColors::color(AppColors::surfaceMuted);
        // g.boxes holds one rectangle per detail, in details' order, in both layouts, so index i
        // matches details[i]. The label fills the top half of the box and the value the bottom
        // half.
        for (int i = 0; i < g.boxes.size(); ++i) {
            const QRect &b = g.boxes[i];
            p->setPen(Qt::NoPen);
            p->setBrush(boxFill);
            ReportPaint::fillRounded(p, b, 8);
            p->setFont(f.label);
            p->setPen(muted);
            ReportPaint::drawText(p, b.adjusted(8, 2, -8, -b.height() / 2), Qt::AlignVCenter | Qt::AlignLeft,
                                  r.details[i].first);
            p->setFont(f.value);
            p->setPen(ink);
            ReportPaint::drawText(p, b.adjusted(8, b.height() / 2 - 2, -8, -2), Qt::AlignVCenter | Qt::AlignLeft,
                                  r.details[i].second);
        }
    }
};

// Shows a tile's value cut to the tile's width (the whole value in the tooltip when cut).
void fitTileValue(QPushButton *tile)
{
    // The value label is found by the tile's object name plus " value", the name filterTile gave
    // it. The full text is kept in its wholeText property, so eliding never loses it.
    if (auto *v = tile->findChild<QLabel *>(tile->objectName() + QStringLiteral(" value"))) {
        const QString value = v->property("wholeText").toString();
        v->ensurePolished();
        // The text gets the tile's width less 80, never under 80. ensurePolished runs first so the
        // font measured is the one the style gives the label.
        const QString shown = QFontMetrics(v->font()).elidedText(value, Qt::ElideRight, qMax(80, tile->width() - 80));
        v->setText(shown);
        // A value cut short to fit its tile is read whole in the tooltip.
        v->setToolTip(shown == value ? QString() : value);
    }
}

// Fits the value again whenever the band lays its tile out: a value set while the tile was still
// narrow (before the first layout) is not left cut at that width.
class TileValueFit : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // width() already holds the new size when Resize is delivered, so the refit uses it.
        // Returning false lets the tile handle the event as usual.
        if (event->type() == QEvent::Resize)
            fitTileValue(static_cast<QPushButton *>(watched));
        return false;
    }
};

QPushButton *filterTile(const QString &icon, const QString &caption, QWidget *parent)
{
    auto *tile = new QPushButton(parent);
    // The caption becomes the object name, the key that setTileValue and fitTileValue use to find
    // the value label.
    tile->setObjectName(caption);
    tile->setAccessibleName(caption);
    tile->setCursor(Qt::PointingHandCursor);
    tile->setMinimumHeight(52);
    ThemeRole::set(tile, QStringLiteral("row"));
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(10, 4, 10, 4);
    auto *i = new PlainLabel(tile);
    i->setPixmap(Icons::pixmap(icon, 20, AppColors::color(AppColors::focus), parent->devicePixelRatioF()));
    row->addWidget(i);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *l = new PlainLabel(caption, tile);
    ThemeRole::set(l, QStringLiteral("note"));
    auto *v = new PlainLabel(tile);
    v->setObjectName(caption + QStringLiteral(" value"));
    ThemeRole::set(v, QStringLiteral("strong"));
    texts->addWidget(l);
    texts->addWidget(v);
    row->addLayout(texts, 1);
    auto *arrow = new PlainLabel(tile);
    arrow->setPixmap(Icons::pixmap(QStringLiteral("keyboard_arrow_down"), 20, AppColors::color(AppColors::mutedInk),
                                   parent->devicePixelRatioF()));
    row->addWidget(arrow);
    // The labels pass mouse events through, so a click anywhere on the tile reaches the button.
    for (QLabel *lab : {i, l, v, arrow})
        lab->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The filter is parented to the tile, so it goes when the tile does.
    tile->installEventFilter(new TileValueFit(tile));
    return tile;
}

// whole: the tile is never narrower than its whole value needs (a period, whose end date must
// not be cut).
void setTileValue(QPushButton *tile, const QString &value, bool whole = false)
{
    if (auto *v = tile->findChild<QLabel *>(tile->objectName() + QStringLiteral(" value"))) {
        v->setProperty("wholeText", value);
        if (whole) {
            v->ensurePolished();
            // The minimum width is the value's advance plus the same 80 that fitTileValue
            // subtracts, so width − 80 never falls below the text and the period is never elided.
            tile->setMinimumWidth(int(std::ceil(QFontMetricsF(v->font()).horizontalAdvance(value))) + 80);
        }
        fitTileValue(tile);
    }
}

// Builds inside the export, so that a failure to build shows in its snack bar like any other.
// Off the window's thread: make holds copies of the rows, never the screen's state.
ReportExporter::Build building(std::function<QByteArray()> make)
{
    // make is moved into the returned callable; nothing is built until the exporter calls it.
    return [make = std::move(make)] { return ExportRun::offThread(make); };
}

} // namespace

ProfitLossReportScreen::ProfitLossReportScreen(PosApi api, Session session, ProfitLossReportMode mode,
                                               Platform platform, ProfitLossReportScreenState::Clock clock,
                                               QWidget *parent)
    : QWidget(parent),
      m_state(new ProfitLossReportScreenState(std::move(api), std::move(session), mode, std::move(clock), this)),
      m_exporter(this, platform.pdfPrint, platform.share)
{
    setObjectName(QStringLiteral("profitLossScreen"));
    setAttribute(Qt::WA_StyledBackground);
    ThemeRole::set(this, QStringLiteral("canvas"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The scaffold switches between the branded loader, an error with Retry, the list and the
    // empty view. refresh drives it through showState and setEmpty.
    m_scaffold = new ReportScaffold(new BrandedLoader(tr("Loading profit report..."), QStringLiteral("receipt_long"),
                                                      AppColors::color(AppColors::focus)),
                                    tr("Retry"), this);
    col->addWidget(m_scaffold);
    auto *appBar = new AppBar(m_state->title(), true, this);
    m_scaffold->setAppBar(appBar);
    QToolButton *refreshButton = appBar->addAction(QStringLiteral("refresh"), tr("Refresh"));

    // Hero, figures, filters and actions scroll away; the rows then have the whole page. On a
    // desktop window the hero and the figures share one row and the filters another.
    m_content = new QWidget(this);
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(12, 12, 12, 10);
    content->setSpacing(10);
    auto *top = new ReportBandLayout;
    content->addLayout(top);
    top->addWidget(buildHeader(), 2);
    auto *tiles = new QWidget(m_content);
    m_tiles = new ReportBandLayout(tiles, 2, 10);
    // One tile widget is made for each figure tiles() returns now; refresh fills no more than that
    // count later.
    for (qsizetype i = 0; i < m_state->tiles().size(); ++i) {
        QFrame *tile = card(tiles);
        auto *row = new QHBoxLayout(tile);
        row->setContentsMargins(10, 8, 10, 8);
        auto *icon = new PlainLabel(tile);
        icon->setFixedSize(Icons::tileSide(Icons::TileSize::Medium), Icons::tileSide(Icons::TileSize::Medium));
        icon->setAlignment(Qt::AlignCenter);
        row->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *caption = new PlainLabel(tile);
        ThemeRole::set(caption, QStringLiteral("note"));
        auto *value = new PlainLabel(tile);
        ThemeRole::set(value, QStringLiteral("strong"));
        texts->addWidget(caption);
        texts->addWidget(value);
        row->addLayout(texts, 1);
        m_tiles->addWidget(tile);
        // The icon, caption and value labels are kept so refresh can set them without looking them
        // up.
        m_tileWidgets << std::make_tuple(icon, caption, value);
    }
    top->addWidget(tiles, 5);
    content->addWidget(buildFilters());
    content->addWidget(buildActions());

    m_list = new ReportListView(this);
    m_list->setObjectName(QStringLiteral("Rows"));
    m_list->setAccessibleName(m_state->isBill() ? tr("Bills") : tr("Items"));
    // The viewport fills no background of its own, so the canvas shows between the painted cards.
    m_list->viewport()->setAutoFillBackground(false);
    auto *delegate = new RowDelegate(m_list);
    delegate->setRowMargins(QMargins(0, 5, 0, 5));
    // The list shows the report's model directly. The delegate's margins add 5 above and below
    // each card.
    m_list->setRowModel(m_state->report()->model(), delegate);
    m_empty = card(this);
    {
        auto *l = new QVBoxLayout(m_empty);
        l->setContentsMargins(16, 20, 16, 20);
        auto *t = new PlainLabel(tr("No profit/loss data found"), m_empty);
        t->setObjectName(QStringLiteral("emptyTitle"));
        t->setAlignment(Qt::AlignCenter);
        ThemeRole::set(t, QStringLiteral("strong"));
        auto *s = new PlainLabel(tr("Try changing date range or filters."), m_empty);
        s->setAlignment(Qt::AlignCenter);
        ThemeRole::set(s, QStringLiteral("body"));
        ThemeRole::setTone(s, Tone::Muted);
        l->addWidget(t);
        l->addWidget(s);
    }
    auto *emptyHost = new QWidget(this);
    auto *emptyCol = new QVBoxLayout(emptyHost);
    emptyCol->setContentsMargins(0, 0, 0, 0);
    emptyCol->addWidget(m_empty);
    // The stretch under the empty card keeps it at the top of the body.
    emptyCol->addStretch(1);
    m_scaffold->setHeader(m_content);
    m_scaffold->setList(m_list);
    m_scaffold->setEmptyView(emptyHost);
    m_scaffold->setBodyMargins(QMargins(12, 0, 12, 0));

    // Refresh, Retry and a change to the books all reload through the state; the screen redraws
    // only on changed.
    connect(refreshButton, &QToolButton::clicked, this, [this] { m_state->load(); });
    connect(m_scaffold, &ReportScaffold::reloadRequested, this, [this] { m_state->load(); });
    connect(m_state, &ProfitLossReportScreenState::changed, this, &ProfitLossReportScreen::refresh);
    refreshWhenBooksChanged(this, m_state->report(), [this] { m_state->load(); });
    // refresh runs once before load starts, so the scaffold and the widgets reflect the starting
    // state.
    refresh();
    m_state->load();
}

ProfitLossReportScreen::~ProfitLossReportScreen() = default;

ReportScrollPage *ProfitLossReportScreen::page() const
{
    return m_scaffold->page();
}

QWidget *ProfitLossReportScreen::buildHeader()
{
    QFrame *hero = card(m_content);
    auto *row = new QHBoxLayout(hero);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto *icon = new PlainLabel(hero);
    // The icon and subtitle follow the mode; the NEW badge shows in both modes.
    icon->setPixmap(Icons::pixmap(m_state->isBill() ? QStringLiteral("receipt_long") : QStringLiteral("inventory"), 28,
                                  AppColors::color(AppColors::focus), devicePixelRatioF()));
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    auto *titleRow = new QHBoxLayout;
    auto *title = new PlainLabel(m_state->title(), hero);
    ThemeRole::set(title, QStringLiteral("heading"));
    titleRow->addWidget(title);
    auto *badge = new PlainLabel(tr("NEW"), hero);
    ThemeRole::set(badge, QStringLiteral("badge"));
    ThemeRole::setTone(badge, ThemeRole::Tone::Highlight);
    titleRow->addWidget(badge);
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    auto *sub = new PlainLabel(m_state->isBill() ? tr("Check profit or loss by each sales bill")
                                                 : tr("Check profit or loss by each item"),
                               hero);
    ThemeRole::set(sub, QStringLiteral("body"));
    ThemeRole::setTone(sub, Tone::Muted);
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    return hero;
}

QWidget *ProfitLossReportScreen::buildFilters()
{
    QFrame *box = card(m_content);
    // The heading, the filter tiles and the status chips on one line on a desktop window.
    auto *col = new ReportBandLayout(box, 1, 8);
    col->setContentsMargins(12, 10, 12, 10);
    auto *heading = new PlainLabel(tr("Filters"), box);
    ThemeRole::set(heading, QStringLiteral("strong"));
    col->addWidget(heading, 0);
    auto *grid = new ReportBandLayout(nullptr, 2, 8);
    m_rangeTile = filterTile(QStringLiteral("date_range"), tr("Date Range"), box);
    m_partyTile = filterTile(QStringLiteral("person"), tr("Party"), box);
    grid->addWidget(m_rangeTile, 3);
    grid->addWidget(m_partyTile, 2);
    connect(m_rangeTile, &QPushButton::clicked, this, [this] { pickRange(); });
    connect(m_partyTile, &QPushButton::clicked, this, [this] { pickParty(); });
    // Only item mode builds the item tile and the bill-number field; refresh fills the item tile
    // only when it was built.
    if (!m_state->isBill()) {
        m_itemTile = filterTile(QStringLiteral("inventory"), tr("Item"), box);
        grid->addWidget(m_itemTile, 2);
        connect(m_itemTile, &QPushButton::clicked, this, [this] { pickProduct(); });
        m_billNo = new QLineEdit(box);
        m_billNo->setObjectName(QStringLiteral("Bill No"));
        m_billNo->setAccessibleName(tr("Bill No"));
        m_billNo->setPlaceholderText(tr("Bill No"));
        m_billNo->addAction(Icons::icon(QStringLiteral("receipt"), AppColors::color(AppColors::mutedInk), 18),
                            QLineEdit::LeadingPosition);
        QAction *search =
            m_billNo->addAction(Icons::icon(QStringLiteral("search"), AppColors::color(AppColors::focus), 18),
                                QLineEdit::TrailingPosition);
        search->setText(tr("Search bill"));
        Accessibility::fieldButton(m_billNo, search);
        grid->addWidget(m_billNo, 2);
        // textEdited fires for the user's typing, not for setText, and passes each edit on. Enter
        // and the search action both submit the field's current text.
        connect(m_billNo, &QLineEdit::textEdited, this, [this](const QString &text) { m_state->setBillNo(text); });
        connect(m_billNo, &QLineEdit::returnPressed, this, [this] { m_state->submitBillNo(m_billNo->text()); });
        connect(search, &QAction::triggered, this, [this] { m_state->submitBillNo(m_billNo->text()); });
    }
    col->addLayout(grid, 1);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    for (const auto &[value, text] : QList<std::pair<QString, QString>>{{QStringLiteral("all"), tr("All")},
                                                                        {QStringLiteral("profit"), tr("Profit")},
                                                                        {QStringLiteral("loss"), tr("Loss")}}) {
        auto *chip = new QPushButton(text, box);
        chip->setObjectName(text);
        chip->setAccessibleName(text);
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        ThemeRole::set(chip, QStringLiteral("chip"));
        // The binding is copied into v for the capture. The lambda ignores the toggled value, so
        // unchecking a chip still asks for that chip's status. refresh sets the chips' checked
        // state from the state's status.
        const QString v = value;
        connect(chip, &QPushButton::toggled, this, [this, v] { m_state->setStatus(v); });
        chips->addWidget(chip);
        m_chips << std::make_pair(value, chip);
    }
    chips->addStretch(1);
    col->addLayout(chips, 0);
    return box;
}

QWidget *ProfitLossReportScreen::buildActions()
{
    auto *bar = new QWidget(m_content);
    auto *flow = new FlowLayout(bar, 8, 8);
    const QList<std::tuple<QString, QString, bool>> actions{{tr("Print"), QStringLiteral("print"), true},
                                                            {tr("PDF"), QStringLiteral("picture_as_pdf"), false},
                                                            {tr("Excel"), QStringLiteral("table_chart"), false},
                                                            {tr("Share"), QStringLiteral("share"), false}};
    for (const auto &[text, icon, filled] : actions) {
        auto *b = new QPushButton(Icons::icon(icon,
                                              filled ? AppColors::color(AppColors::accentInk)
                                                     : AppColors::color(AppColors::accent),
                                              18),
                                  text, bar);
        b->setObjectName(text);
        b->setAccessibleName(text);
        b->setCursor(Qt::PointingHandCursor);
        if (!filled)
            ThemeRole::set(b, QStringLiteral("outlined"));
        flow->addWidget(b);
        const QString name = text;
        // Actions are told apart by icon name; Share, the last, falls through to sharePdf.
        connect(b, &QPushButton::clicked, this, [this, icon = icon] {
            if (icon == u"print")
                print();
            else if (icon == u"picture_as_pdf")
                exportPdf();
            else if (icon == u"table_chart")
                exportExcel();
            else
                sharePdf();
        });
    }
    return bar;
}

void ProfitLossReportScreen::refresh()
{
    const ProfitLossReportScreenState &s = *m_state;
    // When showState answers false, the tiles, the filters and the empty flag are left as they
    // were.
    if (!m_scaffold->showState(s.isLoading(), s.report()->error()))
        return;
    const QList<ProfitLossTile> tiles = s.tiles();
    // Stops at the shorter of the figures and the tile widgets built at construction.
    for (int i = 0; i < tiles.size() && i < m_tileWidgets.size(); ++i) {
        auto [icon, caption, value] = m_tileWidgets[i];
        const ProfitLossTile &t = tiles[i];
        const QColor hue = AppColors::of(t.tone);
        icon->setPixmap(
            Icons::tile(t.icon, Icons::TileSize::Medium, hue, ReportPaint::tinted(hue, 0.12), devicePixelRatioF()));
        caption->setText(t.label);
        value->setObjectName(t.label);
        value->setText(t.value);
        ThemeRole::setTone(value, t.tone);
    }
    // The period is set with whole, so the range tile widens to show both dates uncut.
    setTileValue(m_rangeTile,
                 ReportText::displayDate(s.from()) + QStringLiteral(" - ") + ReportText::displayDate(s.to()), true);
    setTileValue(m_partyTile, s.party() ? s.party()->name : tr("All parties"));
    if (m_itemTile)
        setTileValue(m_itemTile, s.product() ? s.product()->name : tr("All items"));
    for (const auto &[value, chip] : m_chips)
        ChoiceButtons::setCheckedQuietly(chip, value == s.status());
    // The empty flag follows the model's row count after every change.
    m_scaffold->setEmpty(s.report()->model()->rowCount() == 0);
}

QCoro::Task<> ProfitLossReportScreen::pickRange()
{
    // The screen can be destroyed while the dialog is open. The QPointer is then null and the
    // result is dropped.
    QPointer<ProfitLossReportScreen> self(this);
    const std::optional<DateRange> range =
        co_await DateRangePickerDialog::pick(this, QDate(2020, 1, 1), m_state->now().date().addDays(365),
                                             DateRange{m_state->from().date(), m_state->to().date()},
                                             PickerColors::books());
    if (!self || !range)
        co_return;
    // A cancelled picker returns no range, and the period stays as it was.
    m_state->setPeriod(range->start, range->end);
}

QCoro::Task<> ProfitLossReportScreen::pickParty()
{
    QPointer<ProfitLossReportScreen> self(this);
    const std::optional<LookupItem> pick =
        co_await pickLookup(this, m_state->parties(), m_state->party(), tr("Select Party"));
    // pick is empty both for All and for any result outside the list. It is passed on either way,
    // so setParty then gets nullopt.
    if (self)
        m_state->setParty(pick);
}

QCoro::Task<> ProfitLossReportScreen::pickProduct()
{
    QPointer<ProfitLossReportScreen> self(this);
    const std::optional<LookupItem> pick =
        co_await pickLookup(this, m_state->products(), m_state->product(), tr("Select Item"));
    // As for the party: All and any result outside the list reach setProduct as nullopt.
    if (self)
        m_state->setProduct(pick);
}

QCoro::Task<std::optional<LookupItem>> ProfitLossReportScreen::pickLookup(QWidget *anchor, QList<LookupItem> items,
                                                                          std::optional<LookupItem> selected,
                                                                          QString title)
{
    // The sheet's result encodes the choice: 0 for All, row + 1 for a list row. Any other value
    // becomes nullopt.
    auto *sheet = new ReportSheet(title);
    sheet->setObjectName(QStringLiteral("lookupSheet"));
    sheet->setMaxHeightFactor(0.72);
    auto *head = new QHBoxLayout;
    head->addStretch(1);
    auto *all = new QPushButton(tr("All"), sheet);
    all->setObjectName(QStringLiteral("All"));
    all->setAccessibleName(tr("All"));
    all->setFlat(true);
    head->addWidget(all);
    sheet->bodyLayout()->addLayout(head);
    auto *search = new QLineEdit(sheet);
    search->setObjectName(QStringLiteral("Search..."));
    search->setAccessibleName(tr("Search"));
    search->setPlaceholderText(tr("Search..."));
    sheet->bodyLayout()->addWidget(search);
    auto *list = new QListWidget(sheet);
    list->setObjectName(QStringLiteral("lookupList"));
    list->setAccessibleName(title);
    list->setMinimumHeight(240);
    for (const LookupItem &item : items) {
        auto *row = new QListWidgetItem(list);
        // The current choice is matched by id, not by name. It is marked with a check, a tinted
        // background and bold text.
        const bool picked = selected && selected->id == item.id;
        row->setText(item.name);
        row->setIcon(Icons::icon(picked ? QStringLiteral("check_circle") : QStringLiteral("chevron_right"),
                                 picked ? AppColors::color(AppColors::focus) : AppColors::color(AppColors::mutedInk),
                                 18));
        if (picked) {
            row->setBackground(ReportPaint::tinted(AppColors::color(AppColors::focus), 0.10));
            QFont f = row->font();
            f.setBold(true);
            row->setFont(f);
        }
    }
    sheet->bodyLayout()->addWidget(list, 1);
    // Filtering hides rows but never removes them, so row i still matches items[i] and the result
    // index stays right. The match is a lower-cased substring test, and an empty search shows
    // every row.
    connect(search, &QLineEdit::textChanged, list, [list, items](const QString &text) {
        const QString needle = text.toLower();
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setHidden(!items[i].name.toLower().contains(needle));
    });
    connect(all, &QPushButton::clicked, sheet, [sheet] { sheet->finish(0); });
    connect(list, &QListWidget::itemClicked, sheet,
            [sheet, list](QListWidgetItem *item) { sheet->finish(list->row(item) + 1); });
    connect(list, &QListWidget::itemActivated, sheet,
            [sheet, list](QListWidgetItem *item) { sheet->finish(list->row(item) + 1); });
    installPickKeys(search, list);

    // The coroutine stays suspended here until the sheet finishes.
    const int chosen = co_await sheet->exec(anchor);
    if (chosen >= 1 && chosen <= items.size())
        co_return items[chosen - 1];
    co_return std::nullopt;
}

QCoro::Task<> ProfitLossReportScreen::print()
{
    // Prints the state's PDF under the report title. The PDF is made by the state's maker when the
    // exporter runs it.
    co_await m_exporter.printPdf(building(m_state->pdfMaker()), m_state->title());
}

QCoro::Task<> ProfitLossReportScreen::exportPdf()
{
    // PDF and Share both pass the PDF to the exporter's sharePdf, named from filePrefix with .pdf.
    co_await m_exporter.sharePdf(building(m_state->pdfMaker()), m_state->filePrefix() + QStringLiteral(".pdf"));
}

QCoro::Task<> ProfitLossReportScreen::sharePdf()
{
    // Share goes down exactly the PDF path.
    co_await exportPdf();
}

QCoro::Task<> ProfitLossReportScreen::exportExcel()
{
    // The Excel button writes CSV from the state's CSV maker, named with .csv.
    co_await m_exporter.shareCsv(building(m_state->csvMaker()), m_state->filePrefix() + QStringLiteral(".csv"));
}
