/*
 * Builds the finance hub widget and the pieces it shares with the payment report: an animated
 * loading ring, the shadowed card frame, and the hub's body of totals, snapshot cards, alerts,
 * workspace buttons, action tiles and recent vouchers. FinanceHomeScreen owns a
 * FinanceHomeScreenState and reacts to its changed signal by switching a stacked widget between
 * the loader, the error view and a scroll area. On success the whole body is rebuilt from the
 * state's figures and swapped into the scroll area, and keyboard focus moves to the matching
 * control in the new body. Buttons call the navigation callbacks given at construction, and
 * opening a recent voucher pushes a preview page through the router.
 */
#include "features/finance/finance_screen.h"

#include "nav/router.h"
#include "core/base/app_error.h"
#include "core/services/role_permissions.h"
#include "core/utils/formatters.h"
#include "core/models/finance_voucher_data.h"
#include "features/finance/finance_voucher_preview_screen.h"
#include "shared/reports/books_refresh.h"
#include "shared/widgets/accessibility.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/error_view.h"
#include "features/finance/book_alert_card.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/home_style.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/theme_role.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_text_styles.h"

#include <QApplication>
#include <QDateTime>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------------------------
// The loader and the card

FinanceBrandLoader::FinanceBrandLoader(const QString &caption, QWidget *parent)
    : QWidget(parent),
      m_caption(caption),
      m_timer(new QTimer(this))
{
    // The object name and accessible texts let the loader be found by name and be announced as a
    // loading view under its caption.
    setObjectName(QStringLiteral("financeBrandLoader"));
    setAccessibleName(caption);
    setAccessibleDescription(QStringLiteral("loading"));
    // A 16 ms tick redraws the ring about sixty times a second while the timer runs.
    m_timer->setInterval(16);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // One full turn every 1200 ms, on top of the arc's own sweep.
        const qint64 ms = QDateTime::currentMSecsSinceEpoch() - m_startMs;
        // The angle comes from wall-clock time since the last show, not from counting ticks, so a
        // late or skipped tick never slows the turn: at 300 ms the angle is 90 degrees, and at
        // 1500 ms it is 90 again.
        m_angle = (ms % 1200) * 360.0 / 1200.0;
        update();
    });
}

void FinanceBrandLoader::showEvent(QShowEvent *)
{
    // Each show restarts the turn from angle zero; the timer runs only between show and hide, so a
    // hidden loader costs no repaints.
    m_startMs = QDateTime::currentMSecsSinceEpoch();
    m_timer->start();
}

void FinanceBrandLoader::hideEvent(QHideEvent *)
{
    m_timer->stop();
}

// Draws a faint full ring as the track, then a moving arc over it, then the caption, all centred
// as one block in the widget.
void FinanceBrandLoader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = this->font();
    font.setBold(true);
    font.setPixelSize(TextSize::body);
    const int textHeight = QFontMetrics(font).height();
    // The block is a 48-pixel ring area, a 16-pixel gap and one line of text; centring this total
    // places the ring and caption together in the middle of the widget.
    const int total = 48 + 16 + textHeight;
    // A 44-pixel ring sits 2 pixels into its 48-pixel area, which centres it there and leaves room
    // for the 4-pixel pen to spread past the ring's rectangle without clipping.
    const QRectF ring(width() / 2.0 - 22, (height() - total) / 2.0 + 2, 44, 44);
    p.setPen(QPen(AppColors::color(AppColors::highlightSoft), 4));
    p.drawEllipse(ring);
    p.setPen(QPen(AppColors::color(AppColors::focus), 4, Qt::SolidLine, Qt::RoundCap));
    // The arc length swings between 60 and 260 degrees: at angle 0 the sine is 0 and the sweep is
    // 60, and at angle 180 it is sin(pi/2) = 1, giving 260.
    const qreal sweep = 60 + 200 * std::abs(std::sin(m_angle * M_PI / 360.0));
    // Qt measures arc angles in sixteenths of a degree, counterclockwise from three o'clock;
    // starting at 90 minus the angle begins at twelve o'clock and moves clockwise as the angle
    // grows, and the negative span draws the arc clockwise too.
    p.drawArc(ring, int((90 - m_angle) * 16), int(-sweep * 16));
    p.setFont(font);
    p.setPen(AppColors::color(AppColors::mutedInk));
    // The caption line starts 18 pixels below the ring's bottom edge, the 16-pixel gap of the
    // block plus the ring's 2-pixel inset.
    p.drawText(QRect(0, int(ring.bottom()) + 18, width(), textHeight), Qt::AlignHCenter | Qt::AlignTop, m_caption);
}

// The content widget becomes a child of the card through its layout, so the caller hands over both
// the content and, through the parent, the card itself.
QFrame *financeCard(QWidget *content, const QMargins &padding, QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("financeCard"));
    ThemeRole::set(card, QStringLiteral("card"));
    ThemeRole::setRadius(card, ThemeRole::Radius::Large);
    // The shadow effect is parented to the card and installed on it, so it lives and dies with the
    // card; the card can hold only one graphics effect.
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 6);
    shadow->setColor(AppColors::color(AppColors::shadow));
    card->setGraphicsEffect(shadow);
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(padding);
    col->addWidget(content);
    return card;
}

// ---------------------------------------------------------------------------------------------
// The hub's pieces

namespace {

// A themed plain label; an empty role or name leaves that property unset, while the tone is always
// applied, even when it is None.
QLabel *text(const QString &value, const QString &role, QWidget *parent, const QString &name = {},
             ThemeRole::Tone tone = ThemeRole::Tone::None)
{
    auto *label = new PlainLabel(value, parent);
    if (!role.isEmpty())
        ThemeRole::set(label, role);
    ThemeRole::setTone(label, tone);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

// The icon in its tone on a faint wash of it.
QLabel *iconCircle(const QString &icon, ThemeRole::Tone tone, Icons::TileSize size, QWidget *parent)
{
    return HomeStyle::iconTile(icon, AppColors::of(tone), size, 30 / 255.0, parent);
}

// A money figure whose text changes: named by its label, its role in the description.
QLabel *moneyLabel(const QString &label, double amount, ThemeRole::Tone tone, QWidget *parent)
{
    // The object name is the label plus " value", e.g. "Today In value", so each figure can be
    // found by its caption while its text changes.
    auto *value =
        text(AppFormatters::currency(amount), QStringLiteral("figure"), parent, label + QStringLiteral(" value"), tone);
    value->setAccessibleDescription(label);
    return value;
}

// Lays the four snapshot cards in one row from 760 pixels on, two to a row below that.
class SnapshotRow : public QWidget
{
public:
    // Cards added here are both placed in the flow layout and remembered, so every resize can give
    // them all one width.
    explicit SnapshotRow(QWidget *parent)
        : QWidget(parent),
          m_flow(new FlowLayout(this, 10, 10))
    {
        m_flow->setContentsMargins(0, 0, 0, 0);
    }
    void add(QWidget *card)
    {
        m_cards.append(card);
        m_flow->addWidget(card);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        const int w = event->size().width();
        // Widths from 760 take four cards per row, from 360 two, and below that one.
        const int perRow = w >= 760 ? 4 : (w >= 360 ? 2 : 1);
        // Each gap between cards costs 10 pixels and the width is never under 120: at 800 pixels
        // (800 - 30) / 4 = 192, at 500 pixels (500 - 10) / 2 = 245, and at 300 pixels one card
        // takes all 300.
        const int cardWidth = std::max(120, (w - 10 * (perRow - 1)) / perRow);
        for (QWidget *card : m_cards)
            card->setFixedWidth(cardWidth);
        // The widths are fixed before the base class handles the event, so the flow layout that
        // follows already sees the new card widths.
        QWidget::resizeEvent(event);
    }

private:
    FlowLayout *m_flow;
    QList<QWidget *> m_cards;
};

// The icon in iconTone, the figure in figureTone.
QWidget *snapshotCard(const QString &label, double amount, const QString &icon, ThemeRole::Tone iconTone,
                      ThemeRole::Tone figureTone, QWidget *parent)
{
    auto *card = new QFrame(parent);
    // This first object name is replaced a few lines down by the underscored form; the accessible
    // name keeps the label's spaces.
    card->setObjectName(label);
    card->setAccessibleName(label);
    ThemeRole::set(card, QStringLiteral("card"));
    ThemeRole::setRadius(card, ThemeRole::Radius::Large);
    // Spaces become underscores, so "Today In" is named "Today_In".
    card->setObjectName(QString(label).replace(u' ', u'_'));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    row->addWidget(iconCircle(icon, iconTone, Icons::TileSize::Medium, card));
    auto *col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(text(label, QStringLiteral("caption"), card));
    // The figure is passed the card's label, so its object name and description match the caption
    // above it.
    col->addWidget(moneyLabel(label, amount, figureTone, card));
    row->addLayout(col, 1);
    return card;
}

QPushButton *tileButton(const QString &label, const QString &description, const QString &icon, ThemeRole::Tone tone,
                        QWidget *parent)
{
    // The tile is a single push button with its own layout inside, so its whole area, labels
    // included, is one keyboard- and mouse-reachable control.
    auto *tile = new QPushButton(parent);
    tile->setObjectName(label);
    tile->setAccessibleName(label);
    tile->setAccessibleDescription(description);
    tile->setCursor(Qt::PointingHandCursor);
    // The tile role keeps this size (a plain button would take the button minimum instead).
    tile->setProperty("themeRole", QStringLiteral("tile"));
    // The width is fixed so tiles in a flow line up in columns; the 112-pixel minimum height may
    // be raised later to match the tallest tile.
    tile->setFixedWidth(220);
    tile->setMinimumHeight(112);
    auto *col = new QVBoxLayout(tile);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(6);
    QLabel *circle = iconCircle(icon, tone, Icons::TileSize::Medium, tile);
    // The icon and text labels let mouse events through, so a click anywhere on the tile reaches
    // the button rather than stopping on a child label.
    circle->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(circle);
    QLabel *title = text(label, QString(), tile);
    title->setProperty("themeRole", QStringLiteral("heading"));
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(title);
    QLabel *desc = text(description, QString(), tile);
    desc->setProperty("themeRole", QStringLiteral("caption"));
    desc->setWordWrap(true);
    desc->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(desc);
    col->addStretch(1);
    return tile;
}

QWidget *alertCard(const FinanceAlert &alert, QWidget *parent)
{
    auto *card = new QFrame(parent);
    // The object name replaces spaces in the title with underscores, and the message label's name
    // is built from it with "_message", e.g. "Low Cash" gives "Low_Cash" and "Low_Cash_message".
    const QString name = QString(alert.title).replace(u' ', u'_');
    card->setObjectName(name);
    card->setAccessibleName(alert.title);
    card->setAccessibleDescription(alert.message);
    // Width stays between 250 and 390 pixels so alerts wrap onto new rows of the flow instead of
    // stretching across the page.
    card->setMinimumWidth(250);
    card->setMaximumWidth(390);
    ThemeRole::set(card, QStringLiteral("card"));
    ThemeRole::setTone(card, alert.tone);
    ThemeRole::setRadius(card, ThemeRole::Radius::Large);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 12, 10);
    auto *icon = new PlainLabel(card);
    // The icon is drawn at the card's device pixel ratio so it stays sharp on high-density
    // screens.
    icon->setPixmap(Icons::pixmap(alert.icon, 22, AppColors::of(alert.tone), card->devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(text(alert.title, QStringLiteral("strong"), card, {}, alert.tone));
    QLabel *message =
        text(alert.message, QStringLiteral("body"), card, name + QStringLiteral("_message"), ThemeRole::Tone::Muted);
    message->setAccessibleDescription(QStringLiteral("alert message"));
    message->setWordWrap(true);
    col->addWidget(message);
    row->addLayout(col, 1);
    return card;
}

QLabel *heading(const QString &value, QWidget *parent)
{
    return text(value, QStringLiteral("heading"), parent);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The hub

FinanceHomeScreen::FinanceHomeScreen(PosApi api, Session session, FinanceHomeCallbacks callbacks, Platform platform,
                                     QWidget *parent)
    : QWidget(parent),
      m_state(new FinanceHomeScreenState(std::move(api), std::move(session), this)),
      m_callbacks(std::move(callbacks)),
      m_platform(std::move(platform))
{
    // The styled-background attribute lets the canvas role paint the screen's own background
    // rather than leaving it see-through.
    setObjectName(QStringLiteral("financeHomeScreen"));
    setAttribute(Qt::WA_StyledBackground);
    ThemeRole::set(this, QStringLiteral("canvas"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_appBar = new AppBar(QStringLiteral("Finance"), true, this);
    m_refresh = m_appBar->addAction(QStringLiteral("refresh"), QStringLiteral("Refresh"));
    col->addWidget(m_appBar);

    // The stack holds three pages, the loader, the error view and the scroll area, and refresh
    // picks which one shows.
    m_stack = new QStackedWidget(this);
    m_loader = new FinanceBrandLoader(QStringLiteral("Loading finance..."), m_stack);
    m_error = new ErrorView(QString(), m_stack);
    m_bodyHost = new QScrollArea(m_stack);
    // m_bodyHost is stored as a plain widget, so it is cast back here and in rebuildBody to reach
    // the scroll-area calls.
    auto *scroll = static_cast<QScrollArea *>(m_bodyHost);
    scroll->setObjectName(QStringLiteral("financeHubScroll"));
    scroll->setAccessibleName(QStringLiteral("Finance"));
    // A resizable scroll area stretches the body to the viewport's width, which lets the flow
    // layouts and the snapshot row wrap to the visible width.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_stack->addWidget(m_loader);
    m_stack->addWidget(m_error);
    m_stack->addWidget(m_bodyHost);
    col->addWidget(m_stack, 1);

    // The task returned by reload is dropped here; the state's changed signal, not the task,
    // drives what the screen shows.
    connect(m_refresh, &QToolButton::clicked, this, [this] { reload(); });
    connect(m_error, &ErrorView::retry, this, [this] { reload(); });
    connect(m_state, &FinanceHomeScreenState::changed, this, &FinanceHomeScreen::refresh);
    // A voucher saved, edited or deleted from a page opened over the hub (its own tiles, the
    // preview of a recent voucher) or anywhere else changes the day's figures: they load again as
    // the hub comes back into view, in place of the figures shown until then.
    refreshWhenBooksChanged(this, m_state->dayReport(), [this] { reload(); });
    // Shows the state as it stands before any load has started, so the stack is on a defined page
    // from the start.
    refresh();
    // The first load waits for the event loop, so it starts only after the constructor has
    // returned and the caller has had a chance to connect to the state or the screen.
    QTimer::singleShot(0, this, [this] { reload(); });
}

QWidget *FinanceHomeScreen::currentView() const
{
    return m_stack->currentWidget();
}

// Returns the state's load task, so a caller may await the reply; the screen itself reacts only to
// changed.
QCoro::Task<> FinanceHomeScreen::reload()
{
    return m_state->load();
}

// Chooses the page to show from the state, checking loading first, then an error, then a finished
// reply; each changed signal runs this again.
void FinanceHomeScreen::refresh()
{
    if (m_state->isLoading()) {
        // A refresh in place keeps the figures shown (and the reader's place) until the new ones
        // come.
        if (!m_state->isLoadingAnew() && m_body && m_stack->currentWidget() == m_bodyHost)
            return;
        m_stack->setCurrentWidget(m_loader);
        return;
    }
    if (m_state->error()) {
        m_error->setText(*m_state->error());
        m_stack->setCurrentWidget(m_error);
        return;
    }
    // A successful reply always builds a whole new body, so nothing from an earlier reply is left
    // on screen.
    rebuildBody();
    m_stack->setCurrentWidget(m_bodyHost);
}

// The new body is built off-screen with no parent and is handed to the scroll area only at the
// end, so the former body stays on screen until the new one is complete.
void FinanceHomeScreen::rebuildBody()
{
    auto *scroll = static_cast<QScrollArea *>(m_bodyHost);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("financeHubBody"));
    ThemeRole::set(body, QStringLiteral("canvas"));
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(16, 16, 16, 24);
    col->setSpacing(16);
    const FinanceHomeScreenState &s = *m_state;
    // With no reply the totals come from a default response, so the hero band still builds instead
    // of reading an empty optional.
    const PaymentReportResponse report = s.report().value_or(PaymentReportResponse{});

    // Hero band.
    auto *hero = new QFrame(body);
    hero->setObjectName(QStringLiteral("financeHero"));
    ThemeRole::set(hero, QStringLiteral("banner"));
    ThemeRole::setRadius(hero, ThemeRole::Radius::Large);
    auto *heroFlow = new FlowLayout(hero, 24, 12);
    heroFlow->setContentsMargins(20, 20, 20, 20);
    auto *heroText = new QWidget(hero);
    auto *heroCol = new QVBoxLayout(heroText);
    heroCol->setContentsMargins(0, 0, 0, 0);
    heroCol->addWidget(text(QStringLiteral("Cash, Bank & Ledger"), QStringLiteral("figure"), heroText));
    heroCol->addWidget(text(QStringLiteral("Today cash, bank and payment movement in one place."),
                            QStringLiteral("heroCaption"), heroText));
    heroFlow->addWidget(heroText);
    // Each hero total is a caption and a money figure named "Hero " plus its label, added to the
    // band's flow after the title text.
    auto heroTotal = [&](const QString &label, double amount) {
        auto *w = new QWidget(hero);
        w->setObjectName(QStringLiteral("hero ") + label);
        auto *c = new QVBoxLayout(w);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(2);
        c->addWidget(text(label, QStringLiteral("heroCaption"), w, {}, ThemeRole::Tone::Accent));
        QLabel *value = moneyLabel(QStringLiteral("Hero ") + label, amount, ThemeRole::Tone::None, w);
        c->addWidget(value);
        heroFlow->addWidget(w);
    };
    // Refunds come off the net flow, so the band shows them as the server sends them (below
    // nothing): Receipt + Refund - Payment reads as the Net Flow beside them.
    heroTotal(QStringLiteral("Receipt"), report.totalReceipt);
    heroTotal(QStringLiteral("Refund"), report.totalRefund);
    heroTotal(QStringLiteral("Payment"), report.totalPayment);
    heroTotal(QStringLiteral("Net Flow"), s.netFlow());
    col->addWidget(hero);

    // Today's snapshot.
    auto *snapshot = new SnapshotRow(body);
    snapshot->setObjectName(QStringLiteral("todaySnapshot"));
    using Tone = ThemeRole::Tone;
    // A negative cash closing turns both its icon and figure to the danger tone; zero or above
    // stays in the accent tone.
    const Tone cashTone = s.cashClosing() < 0 ? Tone::Danger : Tone::Accent;
    snapshot->add(snapshotCard(QStringLiteral("Today In"), s.todayIn(), QStringLiteral("south_west"), Tone::Success,
                               Tone::Success, snapshot));
    snapshot->add(snapshotCard(QStringLiteral("Today Out"), s.todayOut(), QStringLiteral("north_east"), Tone::Warning,
                               Tone::Warning, snapshot));
    snapshot->add(snapshotCard(QStringLiteral("Cash Closing"), s.cashClosing(), QStringLiteral("payments"), cashTone,
                               cashTone, snapshot));
    // The bank's icon in the deep accent, its figure in the accent.
    snapshot->add(snapshotCard(QStringLiteral("Bank Closing"), s.bankClosing(), QStringLiteral("account_balance"),
                               Tone::Deep, Tone::Accent, snapshot));
    col->addWidget(snapshot);

    // Smart alerts: no room at all without one.
    const QList<FinanceAlert> alerts = s.alerts();
    // Without any alert no container is added, so the column holds no empty gap where the alerts
    // would be.
    if (!alerts.isEmpty()) {
        auto *alertBox = new QWidget(body);
        alertBox->setObjectName(QStringLiteral("smartAlerts"));
        auto *flow = new FlowLayout(alertBox, 10, 10);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const FinanceAlert &a : alerts)
            flow->addWidget(alertCard(a, alertBox));
        col->addWidget(alertBox);
    }

    // Entries whose always flag is false are shown only when the state allows advanced actions;
    // the rest show for every user.
    const bool advanced = s.showAdvancedActions();
    const FinanceHomeCallbacks &cb = m_callbacks;
    // Wraps a callback that may be empty, so clicking a button whose callback the caller left
    // unset does nothing instead of throwing std::bad_function_call.
    auto run = [](const std::function<void()> &f) {
        return [f] {
            if (f)
                f();
        };
    };
    // Like run, but also binds one argument, copied into the closure, e.g. openEntry with
    // "receipt" for the Receipt tile.
    auto runWith = [](const std::function<void(const QString &)> &f, const QString &arg) {
        return [f, arg] {
            if (f)
                f(arg);
        };
    };

    // Saved workspaces.
    auto *workspace = new QWidget;
    auto *wsCol = new QVBoxLayout(workspace);
    wsCol->setContentsMargins(0, 0, 0, 0);
    wsCol->addWidget(heading(QStringLiteral("Saved Workspaces"), workspace));
    wsCol->addWidget(
        text(QStringLiteral("Report filters reopen from your last working state."), QStringLiteral("note"), workspace));
    auto *wsButtons = new QWidget(workspace);
    auto *wsFlow = new FlowLayout(wsButtons, 8, 8);
    wsFlow->setContentsMargins(0, 6, 0, 0);
    struct Entry
    {
        QString label;
        bool always;
        std::function<void()> tap;
        QString icon;
        ThemeRole::Tone tone;
    };
    // The order of this list is the order of the buttons; the accounting workspace opens its
    // reports on "daybook".
    const QList<Entry> workspaces{
        {QStringLiteral("Cash / Bank"), true, run(cb.openCashBank), QStringLiteral("account_balance"),
         ThemeRole::Tone::Violet},
        {QStringLiteral("Bank Statement"), false, run(cb.openBankStatement), QStringLiteral("description"),
         ThemeRole::Tone::Accent},
        {QStringLiteral("Expense / Income"), false, run(cb.openExpenseIncome), QStringLiteral("swap_vert"),
         ThemeRole::Tone::Success},
        {QStringLiteral("Payment Report"), true, run(cb.openPaymentReport), QStringLiteral("playlist_add_check"),
         ThemeRole::Tone::Accent},
        {QStringLiteral("Accounting"), false, runWith(cb.openAccountingReports, QStringLiteral("daybook")),
         QStringLiteral("bar_chart"), ThemeRole::Tone::Success},
        {QStringLiteral("GST"), false, run(cb.openGstReport), QStringLiteral("receipt_long"), ThemeRole::Tone::Warning},
        {QStringLiteral("Daily Closing"), false, run(cb.openDailyClosing), QStringLiteral("playlist_add_check"),
         ThemeRole::Tone::Success},
    };
    for (const Entry &e : workspaces) {
        if (!e.always && !advanced)
            continue;
        // The icon takes the workspace's tone so each button's icon matches its outline.
        auto *button = new QPushButton(Icons::icon(e.icon, AppColors::of(e.tone), 18), e.label, wsButtons);
        button->setObjectName(QStringLiteral("workspace ") + e.label);
        button->setAccessibleName(e.label);
        button->setCursor(Qt::PointingHandCursor);
        // An outline in the workspace's hue.
        ThemeRole::set(button, QStringLiteral("outlined"));
        ThemeRole::setTone(button, e.tone);
        // The button connects straight to the wrapped callback, which already guards against an
        // empty function.
        connect(button, &QPushButton::clicked, this, e.tap);
        wsFlow->addWidget(button);
    }
    wsCol->addWidget(wsButtons);
    col->addWidget(financeCard(workspace, QMargins(16, 16, 16, 16), body));

    // Quick actions.
    col->addWidget(heading(QStringLiteral("Quick Actions"), body));
    auto *tiles = new QWidget(body);
    tiles->setObjectName(QStringLiteral("quickActions"));
    auto *tileFlow = new FlowLayout(tiles, 12, 12);
    tileFlow->setContentsMargins(0, 0, 0, 0);
    struct Tile
    {
        QString label;
        QString description;
        bool always;
        std::function<void()> tap;
        QString icon;
        ThemeRole::Tone tone;
    };
    // The order of this list is the order of the tiles; the four entry tiles all call openEntry,
    // each with its own entry kind.
    const QList<Tile> tileList{
        {QStringLiteral("Cash / Bank"), QStringLiteral("Open live cash and bank book"), true, run(cb.openCashBank),
         QStringLiteral("account_balance"), ThemeRole::Tone::Violet},
        {QStringLiteral("Cash Collect"), QStringLiteral("Fast cash collection from customer"), true,
         runWith(cb.openEntry, QStringLiteral("collect")), QStringLiteral("payments"), ThemeRole::Tone::Violet},
        {QStringLiteral("Receipt"), QStringLiteral("Collect from customer"), true,
         runWith(cb.openEntry, QStringLiteral("receipt")), QStringLiteral("receipt_long"), ThemeRole::Tone::Focus},
        {QStringLiteral("Refund"), QStringLiteral("Return money"), true,
         runWith(cb.openEntry, QStringLiteral("refund")), QStringLiteral("assignment_return"), ThemeRole::Tone::Danger},
        {QStringLiteral("Payment"), QStringLiteral("Pay creditor"), false,
         runWith(cb.openEntry, QStringLiteral("payment")), QStringLiteral("payments"), ThemeRole::Tone::Highlight},
        {QStringLiteral("Due Adjust"), QStringLiteral("Opening/adjustment voucher"), false,
         runWith(cb.openEntry, QStringLiteral("adjust")), QStringLiteral("tune"), ThemeRole::Tone::None},
        {QStringLiteral("Expense / Income"), QStringLiteral("Operational expense and income"), false,
         run(cb.openExpenseIncome), QStringLiteral("swap_vert"), ThemeRole::Tone::Success},
        {QStringLiteral("Daily Closing"), QStringLiteral("Count physical cash and print closing"), false,
         run(cb.openDailyClosing), QStringLiteral("playlist_add_check"), ThemeRole::Tone::Success},
        {QStringLiteral("Bank Statement"), QStringLiteral("Open account wise bank ledger"), false,
         run(cb.openBankStatement), QStringLiteral("description"), ThemeRole::Tone::Accent},
        {QStringLiteral("Accounting Reports"), QStringLiteral("Day book, trial balance and balance sheet"), false,
         runWith(cb.openAccountingReports, QStringLiteral("daybook")), QStringLiteral("bar_chart"),
         ThemeRole::Tone::Success},
        {QStringLiteral("GST Report"), QStringLiteral("Tax summary, HSN and invoice wise GST"), false,
         run(cb.openGstReport), QStringLiteral("receipt_long"), ThemeRole::Tone::Warning},
    };
    // Only the tiles actually added are kept, so the height pass below measures and resizes just
    // those.
    QList<QPushButton *> shownTiles;
    for (const Tile &t : tileList) {
        if (!t.always && !advanced)
            continue;
        QPushButton *tile = tileButton(t.label, t.description, t.icon, t.tone, tiles);
        connect(tile, &QPushButton::clicked, this, t.tap);
        tileFlow->addWidget(tile);
        shownTiles << tile;
    }
    // Every tile as tall as the tallest one's icon, title and description need, so that a title
    // never slides under its icon and the titles of a row stand on one line.
    int tallest = 0;
    for (QPushButton *tile : std::as_const(shownTiles)) {
        // Polishing first applies the theme's fonts and margins, so the measured height is the
        // height the tile will really need.
        tile->ensurePolished();
        // Each tile's layout reports the height its icon, title and wrapped description need at
        // the tile's fixed 220-pixel width.
        tallest = qMax(tallest, tile->layout()->totalHeightForWidth(tile->width()));
    }
    for (QPushButton *tile : std::as_const(shownTiles))
        tile->setMinimumHeight(qMax(tile->minimumHeight(), tallest));
    col->addWidget(tiles);

    // Recent vouchers.
    auto *recent = new QWidget;
    recent->setObjectName(QStringLiteral("recentFinance"));
    auto *recentCol = new QVBoxLayout(recent);
    recentCol->setContentsMargins(0, 0, 0, 0);
    recentCol->setSpacing(6);
    auto *head = new QHBoxLayout;
    head->addWidget(heading(QStringLiteral("Recent Finance"), recent), 1);
    auto *openReport = new QPushButton(QStringLiteral("Open Report"), recent);
    openReport->setObjectName(QStringLiteral("Open Report"));
    openReport->setAccessibleName(QStringLiteral("Open Report"));
    ThemeRole::set(openReport, QStringLiteral("text"));
    connect(openReport, &QPushButton::clicked, this, run(cb.openPaymentReport));
    head->addWidget(openReport);
    recentCol->addLayout(head);
    const QList<PaymentReportItem> items = s.recent();
    // With no recent voucher only this note shows; the loop below then adds no rows.
    if (items.isEmpty()) {
        QLabel *none = text(QStringLiteral("No transaction today"), QStringLiteral("body"), recent,
                            QStringLiteral("noTransactionToday"), ThemeRole::Tone::Muted);
        none->setAlignment(Qt::AlignCenter);
        recentCol->addWidget(none);
    }
    for (const PaymentReportItem &item : items) {
        // The subtitle reads kind, mode and date joined by " | ", and the row's description adds
        // the amount after a comma.
        const QString subtitle = item.kindLabel() + QStringLiteral(" | ") + item.mode + QStringLiteral(" | ")
            + AppFormatters::date(item.date);
        auto *row = new QPushButton(recent);
        // Each row is named by its voucher id, e.g. "recent 42", which keeps names unique among
        // the rows and lets the focus follow the same voucher after a rebuild.
        row->setObjectName(QStringLiteral("recent %1").arg(item.id));
        row->setAccessibleName(item.partyName);
        row->setAccessibleDescription(subtitle + QStringLiteral(", ") + AppFormatters::currency(item.amount));
        row->setCursor(Qt::PointingHandCursor);
        row->setMinimumHeight(56);
        ThemeRole::set(row, QStringLiteral("row"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(12, 8, 8, 8);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(1);
        QLabel *name = text(item.partyName, QStringLiteral("strong"), row);
        // The party name is set to plain text so markup-like characters in a name show as typed.
        name->setTextFormat(Qt::PlainText);
        texts->addWidget(name);
        texts->addWidget(text(subtitle, QStringLiteral("note"), row));
        line->addLayout(texts, 1);
        line->addWidget(text(AppFormatters::currency(item.amount), QStringLiteral("strong"), row));
        auto *chevron = new PlainLabel(row);
        chevron->setPixmap(Icons::pixmap(QStringLiteral("chevron_right"), 20, AppColors::color(AppColors::hint),
                                         row->devicePixelRatioF()));
        line->addWidget(chevron);
        // Every label in the row lets clicks through, so a press anywhere on the row triggers the
        // button.
        for (QLabel *l : row->findChildren<QLabel *>())
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The voucher is captured by value, so the click still has it after the items list and the
        // state's reply have changed.
        connect(row, &QPushButton::clicked, this, [this, item] { openVoucher(item); });
        recentCol->addWidget(row);
    }
    col->addWidget(financeCard(recent, QMargins(16, 16, 16, 16), body));
    col->addStretch(1);

    // The control that had the focus goes with the former body: its namesake in the new body
    // takes the focus, so a reload (a refresh after the books changed) never leaves the keyboard
    // nowhere. The former body leaves the accessibility tree whole, after the focus has left it.
    QWidget *focused = QApplication::focusWidget();
    const QString focusedName = m_body && focused && m_body->isAncestorOf(focused) ? focused->objectName() : QString();
    // Taking the former body out of the scroll area keeps it from being deleted when the new body
    // is set; it is handed on below instead.
    QWidget *former = scroll->takeWidget();
    scroll->setWidget(body);
    m_body = body;
    // A focused control whose namesake is gone from the new body, such as a row for a voucher no
    // longer listed, sends the focus to the refresh button.
    if (!focusedName.isEmpty()) {
        if (auto *again = body->findChild<QWidget *>(focusedName))
            again->setFocus(Qt::OtherFocusReason);
        else
            m_refresh->setFocus(Qt::OtherFocusReason);
    }
    // This comes after the focus has moved, so the former body holds no focused widget when it is
    // retired.
    Accessibility::retire(former);
}

// Builds the voucher's preview data from the session and the report row and pushes it as a page
// above the hub.
void FinanceHomeScreen::openVoucher(const PaymentReportItem &item)
{
    // An edit or a delete made in the preview changes the books: the hub loads again as the
    // preview closes (see refreshWhenBooksChanged in the constructor).
    auto *preview = new FinanceVoucherPreviewScreen(financeVoucherDataFromPaymentReportItem(m_state->session(), item),
                                                    m_state->api(), m_platform);
    Router::pushPageFrom(this, preview);
}
