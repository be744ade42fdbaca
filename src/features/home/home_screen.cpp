/*
 * Builds the home page and rebuilds its whole frame whenever HomeScreenState emits changed or the
 * width crosses into another layout band. The state holds the session, dashboard data, error,
 * navigation place and shortcuts; rebuild reads it to make either the desktop shell (rail, top
 * bar, content) or the narrow shell (app bar, content, bottom bar), then retires the old frame.
 * The content is the report dashboard for place 3, a loading view, an error view, or the scrolling
 * body of cards. Reloads come from the Refresh key, pulling past the top, retry buttons, the user
 * menu and BooksChanged, which waits while the screen is hidden. Sheets, overlays and pushed pages
 * reach back through QPointer guards because they can outlive the screen.
 */
#include "features/home/home_screen.h"

#include "core/api/books_changed.h"
#include "core/base/app_error.h"
#include "nav/router.h"
#include "nav/screen_factories.h"
#include "core/platform/preference_store.h"
#include "core/services/workspace_prefs.h"
#include "core/theme/app_theme.h"
#include "core/utils/session_guard.h"
#include "features/home/barcode_scanner_screen.h"
#include "features/home/dashboard_blocks.h"
#include "features/home/feature_search.h"
#include "features/home/home_cards.h"
#include "features/home/more_sheet.h"
#include "features/home/report_dashboard.h"
#include "features/home/shortcut_manager_sheet.h"
#include "features/home/voice_search_sheet.h"
#include "shared/reports/pull_refresh.h"
#include "shared/widgets/accessibility.h"
#include "shared/widgets/app_update_check.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/error_view.h"
#include "shared/widgets/focus_return.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/loading_view.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/theme_role.h"
#include "shared/widgets/window_overlay.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace HomeStyle;

namespace {

// Widths of 900 and up get the desktop shell; 600 to 899 is Wide and anything below is Narrow (see
// layoutFor).
constexpr int kDesktopWidth = 900;
constexpr int kWideWidth = 600;

// One place of the navigation: label is used as the button's object name, accessible name and
// text; icon is the icon name passed to Icons.
struct NavPlace
{
    const char *label;
    const char *icon;
};
// The index into this array is the place number used everywhere else: onNavTap switches on it and
// 3 is treated as Report by buildNarrow and buildContent, so reordering changes what each button
// does.
constexpr NavPlace kPlaces[] = {
    {"Home", "home"},        {"Sale", "add_shopping_cart"}, {"Stock", "inventory_2"},
    {"Report", "bar_chart"}, {"More", "more_horiz"},
};

// Makes one checkable place button; index must be 0 to 4 because kPlaces is read without a bounds
// check. On the rail the button keeps its preferred width; in the bottom bar it expands so the
// five places share the row.
QToolButton *navButton(QWidget *parent, int index, bool selected, bool rail)
{
    const NavPlace &place = kPlaces[index];
    auto *b = new QToolButton(parent);
    const QString text = QString::fromLatin1(place.label);
    b->setObjectName(text);
    b->setAccessibleName(text);
    b->setText(text);
    b->setCheckable(true);
    b->setChecked(selected);
    // A place of the rail or bar is a page tab that says whether it is the current one, not a
    // check box.
    Accessibility::Control tab;
    // An assistive press goes through click(), so it runs the same toggled path as a mouse tap.
    tab.press = [b] { b->click(); };
    tab.role = [] { return QAccessible::PageTab; };
    tab.checked = [b] { return std::optional<bool>(b->isChecked()); };
    Accessibility::makeControl(b, std::move(tab));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The icon takes the ink its text has on the selected wash, or the muted ink.
    b->setIcon(Icons::icon(QString::fromLatin1(place.icon),
                           AppColors::color(selected ? AppColors::accentSoftInk : AppColors::mutedInk), 24));
    b->setIconSize(QSize(24, 24));
    b->setCursor(Qt::PointingHandCursor);
    b->setSizePolicy(rail ? QSizePolicy::Preferred : QSizePolicy::Expanding, QSizePolicy::Fixed);
    ThemeRole::set(b, QStringLiteral("nav"));
    // The selected flag is also set as a theme property so the style draws the selected wash,
    // matching the icon ink chosen above.
    ThemeRole::setSelected(b, selected);
    return b;
}

} // namespace

// ======== HomeScreen ========

HomeScreen::HomeScreen(PosApi api, Session session, HomeCallbacks callbacks, Platform platform, QWidget *parent,
                       PreferenceStore *store)
    : QWidget(parent),
      m_state(new HomeScreenState(std::move(api), std::move(session), std::move(callbacks), store, this)),
      m_platform(std::move(platform)),
      m_layout(layoutFor(width()))
{
    // m_layout was taken from the widget's width at construction; when the real width falls in
    // another band, the first resizeEvent rebuilds for it.
    setObjectName(QStringLiteral("homeScreen"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // Refresh from the keyboard, as pull-to-refresh does on a touch screen, wherever the focus is
    // in the window (a reload rebuilds the page and takes the focused control with it). A page
    // laid over this one hides it, and a hidden widget's shortcut does not fire; an open sheet or
    // dialog over it keeps the key to itself.
    auto *refresh = new QShortcut(QKeySequence::Refresh, this);
    connect(refresh, &QShortcut::activated, this, [this] {
        // With a sheet, dialog or overlay topmost over this screen, the key does nothing.
        if (!WindowOverlay::topmost(this))
            m_state->load();
    });
    // Every state change rebuilds the entire frame; there is no partial update of single cards.
    connect(m_state, &HomeScreenState::changed, this, &HomeScreen::rebuild);
    // While the screen is hidden a books change only sets m_booksStale, and showEvent then runs a
    // single load for however many changes arrived.
    connect(BooksChanged::instance(), &BooksChanged::changed, this, [this] {
        if (isVisible())
            m_state->load();
        else
            m_booksStale = true;
    });

    // The first frame is built before load is called, so the screen has content from the start;
    // later frames come from the changed signal.
    rebuild();
    m_state->load();
    // Shortcuts are loaded apart from the dashboard load.
    m_state->loadShortcuts();
}

void HomeScreen::setSession(const Session &session)
{
    // Only the state gets the new session; the screen does not rebuild here itself.
    m_state->setSession(session);
}

// Picks the band from a width, for example 900 gives Desktop, 899 and 600 give Wide, 599 gives
// Narrow.
HomeScreen::Layout HomeScreen::layoutFor(int width)
{
    if (width >= kDesktopWidth)
        return Layout::Desktop;
    return width >= kWideWidth ? Layout::Wide : Layout::Narrow;
}

QString HomeScreen::lastSyncText(const QTime &time)
{
    // A fixed US English locale keeps the 12-hour AM/PM form whatever the system locale is; 14:05
    // becomes "02:05 PM".
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(time, QStringLiteral("hh:mm AP"));
}

void HomeScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A rebuild happens only when the band changes, so resizing within a band keeps the current
    // frame, its scroll position and focus.
    const Layout layout = layoutFor(event->size().width());
    if (layout != m_layout) {
        m_layout = layout;
        rebuild();
    }
}

void HomeScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The flag is cleared before load so a change arriving during the load can mark the screen
    // stale again.
    if (m_booksStale) {
        m_booksStale = false;
        m_state->load();
    }
    // m_updateCheckStarted makes the update check run at most once for this screen, on the first
    // show.
    if (m_updateCheckStarted)
        return;
    m_updateCheckStarted = true;
    // Once for the life of the screen, after its first frame.
    QPointer<HomeScreen> self(this);
    // The zero-delay timer defers the check until after the show; the QPointer and isVisible check
    // skip it if the screen was deleted or hidden in between.
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible())
            checkForAppUpdate(self, self->m_state->api().baseUrl(), self->m_platform.urlLauncher);
    });
}

void HomeScreen::rebuild()
{
    // The desktop shell always gets wide content; the narrow shell decides between Wide and Narrow
    // itself.
    const bool desktop = m_layout == Layout::Desktop;
    QWidget *frame = desktop ? buildDesktopShell(buildContent(true, true)) : buildNarrow();
    if (m_frame) {
        // The old frame may be running the click that led here: it goes once that has finished.
        Accessibility::retire(m_frame);
    }
    m_frame = frame;
    // The new frame is added to the root column that the constructor created, under any frame
    // still being retired.
    layout()->addWidget(frame);
    // The keyboard works on the home at once, after sign-in as after a reload that took the
    // focused control along: once the frame shows, with the focus nowhere on the page and no
    // sheet over it, its search takes the focus (else its first control).
    QPointer<QWidget> shown(frame);
    QTimer::singleShot(0, this, [this, shown] {
        // Gives up if a later rebuild replaced this frame, the frame is gone, the screen is hidden
        // or something is laid over it.
        if (!shown || shown != m_frame || !isVisible() || WindowOverlay::topmost(this))
            return;
        // Focus already inside the page is left where it is.
        if (QWidget *focused = window()->focusWidget(); focused && isAncestorOf(focused))
            return;
        const auto *bar = shown->findChild<SmartSearchBar *>();
        FocusReturn::restore(bar ? bar->searchBox() : nullptr, shown);
    });
}

// ---- frames ----

QWidget *HomeScreen::appIcon(QWidget *parent, int size)
{
    // Scales the bundled icon image to device pixels and tags it with the ratio so it draws at
    // size logical pixels; at size 36 and ratio 2 the pixmap is 72 by 72. A missing resource falls
    // back to a storefront icon in the focus colour.
    auto *icon = new PlainLabel(parent);
    icon->setFixedSize(size, size);
    Icons::ensureResources();
    const QPixmap pm(QStringLiteral(":/assets/brookqvale-icon-512.png"));
    if (pm.isNull()) {
        icon->setPixmap(
            Icons::pixmap(QStringLiteral("storefront"), size, AppColors::color(AppColors::focus), devicePixelRatioF()));
    } else {
        QPixmap scaled =
            pm.scaled(QSize(size, size) * devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(devicePixelRatioF());
        icon->setPixmap(scaled);
    }
    return icon;
}

QWidget *HomeScreen::buildAvatar(QWidget *parent, int size)
{
    // The initial is the first letter of the user name uppercased, or "U" when the name is empty.
    const QString name = m_state->session().userName;
    auto *avatar = ThemeRole::label(name.isEmpty() ? QStringLiteral("U") : name.left(1).toUpper(),
                                    QStringLiteral("avatar"), parent);
    ThemeRole::setRadius(avatar, ThemeRole::Radius::Large);
    avatar->setObjectName(QStringLiteral("avatarInitial"));
    avatar->setFixedSize(size, size);
    avatar->setAlignment(Qt::AlignCenter);
    return avatar;
}

QWidget *HomeScreen::buildBell(QWidget *parent)
{
    auto *bell = new QToolButton(parent);
    bell->setObjectName(QStringLiteral("Reset Requests"));
    bell->setAccessibleName(QStringLiteral("Reset Requests"));
    bell->setToolTip(QStringLiteral("Reset Requests"));
    bell->setIcon(Icons::icon(QStringLiteral("notifications"), AppColors::color(AppColors::mutedInk), 24));
    bell->setIconSize(QSize(24, 24));
    bell->setFixedSize(40, 40);
    bell->setAutoRaise(true);
    bell->setCursor(Qt::PointingHandCursor);
    // The count decides both the accessible description and whether a badge is drawn; zero or less
    // shows neither.
    const int count = m_state->pendingResetCount();
    // The badge is drawn on the bell; the bell itself carries the count for a screen reader.
    if (count > 0)
        bell->setAccessibleDescription(count == 1 ? QStringLiteral("1 pending reset request")
                                                  : QStringLiteral("%1 pending reset requests").arg(count));
    if (count > 0) {
        // Counts 1 to 9 are shown as numbers and 10 or more as "9+", so the text fits the 16 by 16
        // badge.
        auto *badge = ThemeRole::label(count < 10 ? QString::number(count) : QStringLiteral("9+"),
                                       QStringLiteral("counter"), bell);
        badge->setObjectName(QStringLiteral("bellBadge"));
        badge->setAccessibleDescription(QStringLiteral("pending reset requests"));
        badge->setAlignment(Qt::AlignCenter);
        badge->setFixedSize(16, 16);
        // The badge sits at the top right of the 40 by 40 bell and lets mouse events through, so
        // clicks on it still reach the bell.
        badge->move(22, 3);
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    connect(bell, &QToolButton::clicked, this, &HomeScreen::onBellTap);
    return bell;
}

QWidget *HomeScreen::buildDesktopShell(QWidget *body)
{
    const Session &session = m_state->session();
    // Permissions are read once per build; a change only shows after the next rebuild.
    const RolePermissions permissions = m_state->permissions();
    auto *shell = new QWidget;
    shell->setObjectName(QStringLiteral("desktopShell"));
    auto *row = new QHBoxLayout(shell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *rail = new QFrame(shell);
    rail->setObjectName(QStringLiteral("navigationRail"));
    rail->setFixedWidth(72);
    ThemeRole::set(rail, QStringLiteral("rail"));
    auto *rc = new QVBoxLayout(rail);
    rc->setContentsMargins(6, 14, 6, 14);
    rc->setSpacing(6);
    rc->addWidget(appIcon(rail, 36), 0, Qt::AlignHCenter);
    rc->addWidget(divider(rail));
    // The rail shows Home or Report selected; More never stays selected.
    const int selected = m_state->navIndex() < 4 ? m_state->navIndex() : 0;
    for (int i = 0; i < 5; ++i) {
        QToolButton *b = navButton(rail, i, i == selected, true);
        // A checkable button emits toggled on every click, checked or not, so tapping the place
        // already selected still calls onNavTap; the following rebuild restores the check states.
        connect(b, &QToolButton::toggled, this, [this, i] { onNavTap(i); });
        rc->addWidget(b);
    }
    rc->addStretch(1);
    auto *logout = new QToolButton(rail);
    logout->setObjectName(QStringLiteral("Logout"));
    logout->setAccessibleName(QStringLiteral("Logout"));
    logout->setToolTip(QStringLiteral("Logout"));
    logout->setIcon(Icons::icon(QStringLiteral("logout"), AppColors::color(AppColors::danger), 22));
    logout->setAutoRaise(true);
    logout->setCursor(Qt::PointingHandCursor);
    // Logout on the rail goes through the confirmation dialog rather than signing out at once.
    connect(logout, &QToolButton::clicked, this, &HomeScreen::askToSignOut);
    rc->addWidget(logout, 0, Qt::AlignHCenter);
    row->addWidget(rail);

    auto *right = new QWidget(shell);
    auto *col = new QVBoxLayout(right);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *top = new QFrame(right);
    top->setObjectName(QStringLiteral("desktopTopBar"));
    ThemeRole::set(top, QStringLiteral("header"));
    top->setFixedHeight(60);
    auto *tl = new QHBoxLayout(top);
    tl->setContentsMargins(20, 0, 16, 0);
    tl->setSpacing(10);
    auto *company = ThemeRole::label(session.companyName, QStringLiteral("heading"), top);
    company->setObjectName(QStringLiteral("topBarCompany"));
    tl->addWidget(company);
    auto *branch = ThemeRole::label(session.branchName, QStringLiteral("badge"), ThemeRole::Tone::Accent, top);
    branch->setObjectName(QStringLiteral("topBarBranch"));
    tl->addWidget(branch, 0, Qt::AlignVCenter);
    tl->addStretch(1);
    // The bell appears only when the role may handle reset requests.
    if (permissions.resetRequests)
        tl->addWidget(buildBell(top));
    tl->addWidget(buildAvatar(top, 34));
    auto *who = new QVBoxLayout;
    who->setSpacing(0);
    who->addWidget(ThemeRole::label(session.userName, QStringLiteral("body"), top));
    who->addWidget(ThemeRole::label(m_state->roleLabel(), QStringLiteral("note"), top));
    tl->addLayout(who);
    col->addWidget(top);
    // The body was built before the shell and is reparented here into the right column, where it
    // takes all spare height.
    body->setParent(right);
    col->addWidget(body, 1);
    row->addWidget(right, 1);
    return shell;
}

QWidget *HomeScreen::buildAppBar()
{
    const Session &session = m_state->session();
    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("homeAppBar"));
    ThemeRole::set(bar, QStringLiteral("header"));
    bar->setFixedHeight(60);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(14, 0, 10, 0);
    row->setSpacing(8);
    row->addWidget(appIcon(bar, 28));
    row->addWidget(ThemeRole::label(QStringLiteral("BrookQvale"), QStringLiteral("figure"), bar));
    row->addStretch(1);
    if (m_state->permissions().resetRequests)
        row->addWidget(buildBell(bar));
    auto *chip = new TapFrame(bar);
    chip->setObjectName(QStringLiteral("userChip"));
    chip->setAccessibleName(session.userName);
    // Tapping the user chip opens the sheet with Refresh and Logout.
    chip->setOnTap([this] { showUserMenu(); });
    auto *cl = new QHBoxLayout(chip);
    cl->setContentsMargins(4, 4, 8, 4);
    cl->setSpacing(8);
    cl->addWidget(buildAvatar(chip, 32));
    auto *who = new QVBoxLayout;
    who->setSpacing(0);
    who->addWidget(ThemeRole::label(session.userName, QStringLiteral("body"), chip));
    who->addWidget(ThemeRole::label(m_state->roleLabel(), QStringLiteral("note"), chip));
    cl->addLayout(who);
    row->addWidget(chip);
    return bar;
}

QWidget *HomeScreen::buildBottomNav()
{
    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("bottomNavigationBar"));
    ThemeRole::set(bar, QStringLiteral("footer"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 4, 6, 6);
    row->setSpacing(4);
    for (int i = 0; i < 5; ++i) {
        // Unlike the rail, the bar uses navIndex as it stands, without mapping.
        QToolButton *b = navButton(bar, i, i == m_state->navIndex(), false);
        connect(b, &QToolButton::toggled, this, [this, i] { onNavTap(i); });
        row->addWidget(b);
    }
    return bar;
}

QWidget *HomeScreen::buildNarrow()
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("narrowShell"));
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The Report place has a title bar of its own.
    if (m_state->navIndex() != 3)
        col->addWidget(buildAppBar());
    // Content is wide only in the Wide band; Narrow passes false for both flags.
    QWidget *content = buildContent(false, m_layout == Layout::Wide);
    content->setParent(w);
    col->addWidget(content, 1);
    col->addWidget(buildBottomNav());
    return w;
}

QWidget *HomeScreen::buildContent(bool desktop, bool wide)
{
    // The Report place shows the report dashboard whatever the load state or error is.
    if (m_state->navIndex() == 3)
        return new ReportDashboard(m_state->permissions(), m_state->callbacks());
    // Loading takes precedence over an error, so a retry shows the loading view until it finishes.
    if (m_state->isLoading()) {
        auto *loading = new LoadingView;
        loading->setObjectName(QStringLiteral("homeLoading"));
        return loading;
    }
    // A failed reload keeps the figures of the last good load on show, marked as offline.
    if (m_state->error() && !m_state->dashboard())
        return buildError();
    return buildBody(desktop, wide);
}

QWidget *HomeScreen::buildError()
{
    // Called only when error() is set, as buildContent checks before.
    auto *view = new ErrorView(*m_state->error());
    view->setObjectName(QStringLiteral("homeError"));
    connect(view, &ErrorView::retry, this, [this] { m_state->load(); });
    return view;
}

QWidget *HomeScreen::buildOfflineStrip(QWidget *parent)
{
    auto *strip = new QFrame(parent);
    strip->setObjectName(QStringLiteral("homeOffline"));
    ThemeRole::setTone(strip, ThemeRole::Tone::Danger);
    ThemeRole::setRadius(strip, ThemeRole::Radius::Medium);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(14, 8, 8, 8);
    // The message is shown as plain text so markup in an error string is not rendered.
    auto *text = new PlainLabel(*m_state->error(), strip);
    text->setObjectName(QStringLiteral("homeOfflineText"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAccessibleDescription(QStringLiteral("error"));
    ThemeRole::set(text, QStringLiteral("note"));
    ThemeRole::setTone(text, ThemeRole::Tone::Danger);
    row->addWidget(text, 1);
    auto *retry = new QPushButton(QStringLiteral("Retry"), strip);
    retry->setObjectName(QStringLiteral("Retry"));
    retry->setAccessibleName(QStringLiteral("Retry"));
    connect(retry, &QPushButton::clicked, this, [this] { m_state->load(); });
    row->addWidget(retry);
    return strip;
}

QWidget *HomeScreen::buildBody(bool desktop, bool wide)
{
    const HomeScreenState &s = *m_state;
    const Session &session = s.session();
    // With no dashboard and no error, the blocks draw from an empty DashboardData.
    const DashboardData data = s.dashboard().value_or(DashboardData{});
    const DashboardBlocks blocks(data, session, s.callbacks());

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("homePage"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the vertical bar always on, the viewport width stays the same as cards appear or
    // disappear.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *outer = new QWidget;
    outer->setObjectName(QStringLiteral("homePageContent"));
    ThemeRole::set(outer, QStringLiteral("canvas"));
    auto *centre = new QHBoxLayout(outer);
    centre->setContentsMargins(0, 0, 0, 0);
    auto *page = new QWidget(outer);
    // On desktop the page stops at 1200 and the two zero-stretch spacers share the rest, so at
    // 1500 wide each side gets 150.
    if (desktop)
        page->setMaximumWidth(1200);
    centre->addStretch(0);
    centre->addWidget(page, 1);
    centre->addStretch(0);
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(desktop ? 24 : 14, 16, desktop ? 24 : 14, 24);
    col->setSpacing(14);

    CompanyHeaderCard::Fields header;
    header.userName = session.userName;
    header.companyName = session.companyName;
    header.branchName = session.branchName;
    header.role = session.role;
    // The sync time is that of the last good load, or the current time when there has been none.
    header.lastSync = lastSyncText(s.lastGoodLoad().value_or(QTime::currentTime()));
    // Any error marks the header offline, even when older figures are still on show.
    header.online = !s.error();
    header.onDashboard = [this] { todo(QStringLiteral("Dashboard")); };
    header.canSwitchBranch = s.canSwitchBranches();
    header.onSwitchBranch = [this] { openBranchSwitcher(); };
    header.compact = desktop;
    col->addWidget(new CompanyHeaderCard(header, page));
    if (s.error())
        col->addWidget(buildOfflineStrip(page));
    col->addWidget(new SmartSearchBar([this] { openSearch(); }, [this] { openVoiceSearch(); },
                                      [this] { openBarcodeScanner(); }, page));
    // The summary grid has 4 columns on desktop and wide, 2 on narrow.
    col->addWidget(blocks.summaryGrid(desktop || wide ? 4 : 2, page));

    // Each section is shown only when showWidget allows its key; the order of sections in the
    // column is fixed by this code.
    if (s.showWidget(QStringLiteral("workspace_shortcuts"))) {
        col->addWidget(new SectionTitle(
            QStringLiteral("Workspace Shortcuts"), QStringLiteral("Customize"), [this] { showShortcutManager(); },
            page));
        col->addWidget(DashboardBlocks::quickActions(s.pinnedShortcuts(), desktop, wide, page));
    }
    if (s.showWidget(QStringLiteral("branch_pulse")))
        col->addWidget(blocks.branchPulse(desktop, wide, page));
    // Branch comparison also needs at least one comparison row in the data.
    if (s.showWidget(QStringLiteral("branch_compare")) && !data.branchComparisons.isEmpty())
        col->addWidget(blocks.branchComparison(desktop, page));
    if (s.showWidget(QStringLiteral("smart_insight")))
        col->addWidget(blocks.smartInsightCard(page));
    if (s.showWidget(QStringLiteral("recent_activity")))
        col->addWidget(blocks.recentActivity(desktop, page));
    if (s.showWidget(QStringLiteral("alerts"))) {
        col->addWidget(new SectionTitle(
            QStringLiteral("Alerts & Notifications"), QStringLiteral("View All"),
            [this] { todo(QStringLiteral("All Alerts")); }, page));
        col->addWidget(blocks.alerts(desktop, page));
    }
    col->addStretch(1);
    scroll->setWidget(outer);
    // Pulling the scroll area past its top runs the same load as the Refresh key.
    refreshOnPullPastTop(scroll, [this] { m_state->load(); });
    return scroll;
}

// ---- actions ----

void HomeScreen::onNavTap(int index)
{
    // Places 0 and 3 change the state's navIndex, which rebuilds through changed; 1 and 2 call
    // their callbacks when set without changing the place; 4 opens the More sheet; other indices
    // do nothing.
    const HomeCallbacks &cb = m_state->callbacks();
    switch (index) {
    case 0:
        m_state->setNavIndex(0);
        break;
    case 1:
        if (cb.onNewSale)
            cb.onNewSale();
        break;
    case 2:
        if (cb.onStockSummary)
            cb.onStockSummary();
        break;
    case 3:
        m_state->setNavIndex(3);
        break;
    case 4:
        showMoreSheet();
        break;
    default:
        break;
    }
}

void HomeScreen::onBellTap()
{
    // The callback runs only when one is set, but the count is cleared in either case.
    if (const auto open = m_state->callbacks().onResetRequests)
        open();
    // The badge goes at once; the count comes back with the next successful load.
    m_state->clearPendingResetCount();
}

void HomeScreen::todo(const QString &labelText)
{
    // Shows a one-second note for actions that have no screen yet.
    SnackBar::show(this, labelText + QStringLiteral(" — Coming soon"), SnackBar::Normal, 1000);
}

// An empty query with a slide-down entrance; openSearchWithQuery starts from given words with a
// fade only.
void HomeScreen::openSearch()
{
    auto *overlay = new SmartSearchOverlay(this, QString(), m_state->permissions(), m_state->callbacks(),
                                           SmartSearchOverlay::Entrance::SlideDown);
    overlay->present();
}

void HomeScreen::openSearchWithQuery(const QString &query)
{
    auto *overlay = new SmartSearchOverlay(this, query, m_state->permissions(), m_state->callbacks(),
                                           SmartSearchOverlay::Entrance::FadeOnly);
    overlay->present();
}

void HomeScreen::openVoiceSearch()
{
    // The holder is filled after the sheet exists, because the callback must be made first; the
    // QPointer inside goes null if the sheet is already gone.
    auto holder = std::make_shared<QPointer<BottomSheet>>();
    QPointer<HomeScreen> self(this);
    // Recognised words close the sheet, then open the search with them as the query if the screen
    // still exists.
    auto *content = new VoiceSearchSheet(m_platform.speech, [self, holder](const QString &words) {
        if (*holder)
            (*holder)->done(0);
        if (self)
            self->openSearchWithQuery(words);
    });
    auto *sheet = new InsetSheet(this, content, 12, 0.9);
    *holder = sheet;
    sheet->present();
}

void HomeScreen::openBarcodeScanner()
{
    auto holder = std::make_shared<QPointer<QWidget>>();
    QPointer<HomeScreen> self(this);
    // A scanned code closes the scanner page, then opens the search with the code as the query;
    // nothing happens if the screen is gone.
    auto *page = new BarcodeScannerScreen(m_platform.barcodeScanners, [self, holder](const QString &code) {
        if (!self)
            return;
        if (*holder)
            self->closePage(*holder);
        self->openSearchWithQuery(code);
    });
    *holder = page;
    pushPage(page);
}

void HomeScreen::pushPage(QWidget *page)
{
    Router::pushPageFrom(this, page);
}

void HomeScreen::closePage(QWidget *page)
{
    Router *router = Router::of(this);
    // A page on top of the router is popped; a page elsewhere, or with no router, is hidden and
    // deleted later.
    if (router && router->currentPage() == page) {
        router->pop();
        return;
    }
    page->hide();
    page->deleteLater();
}

HomeCallbacks HomeScreen::sheetCallbacks()
{
    // Adjusts the callbacks given to the More sheet: reset requests also clear the badge count, as
    // onBellTap does, and logout goes through the confirmation dialog. Both lambdas hold QPointers
    // so a call after the state or screen is deleted does nothing.
    HomeCallbacks cb = m_state->callbacks();
    QPointer<HomeScreenState> state(m_state);
    const auto open = cb.onResetRequests;
    cb.onResetRequests = [state, open] {
        if (open)
            open();
        if (state)
            state->clearPendingResetCount();
    };
    QPointer<HomeScreen> self(this);
    cb.onLogout = [self] {
        if (self)
            self->askToSignOut();
    };
    return cb;
}

void HomeScreen::askToSignOut()
{
    // A sign-out is one key away on the rail: it is asked for, with Cancel the answer Enter gives.
    const QString company = m_state->session().companyName;
    // The title names the company when the session has one, else just asks to sign out.
    auto *dialog = new OverlayDialog(this,
                                     company.isEmpty() ? QStringLiteral("Sign out?")
                                                       : QStringLiteral("Sign out of %1?").arg(company));
    dialog->setObjectName(QStringLiteral("signOutDialog"));
    dialog->addCloseButton(QStringLiteral("Cancel"), 0);
    BusyButton *signOut = dialog->addCloseButton(QStringLiteral("Sign out"), 1, OverlayDialog::Filled);
    // The logout callback is copied when the dialog is made and runs only if it is set.
    const auto onLogout = m_state->callbacks().onLogout;
    connect(signOut, &QPushButton::clicked, this, [onLogout] {
        if (onLogout)
            onLogout();
    });
    dialog->present();
}

void HomeScreen::showMoreSheet()
{
    // The More sheet gets a snapshot of the current permissions, reset count, URL and session, not
    // a live link to the state.
    MoreSheetContext context;
    context.permissions = m_state->permissions();
    context.pendingResetCount = m_state->pendingResetCount();
    context.apiBaseUrl = m_state->api().baseUrl();
    context.session = m_state->session();
    context.callbacks = sheetCallbacks();
    QPointer<HomeScreen> self(this);
    context.openPosSettings = [self] {
        if (self)
            self->openPosSettings();
    };
    context.urlLauncher = m_platform.urlLauncher;
    MoreSheet::open(this, context);
}

void HomeScreen::openPosSettings()
{
    const Session &session = m_state->session();
    // The settings page comes from the current screen factories and gets the branch-saved callback
    // and platform services.
    pushPage(ScreenFactories::current().posSettings(m_state->api(), session.companyId, session,
                                                    m_state->callbacks().onBranchSettingsSaved, m_platform));
}

void HomeScreen::openBranchSwitcher()
{
    // Does nothing when the session cannot switch branches, even though the header may still call
    // it.
    if (!m_state->canSwitchBranches())
        return;
    // The session is copied so each entry's lambda can hold its own branch by value.
    const Session session = m_state->session();
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("branchSwitcher"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(20, 0, 20, 20);
    col->setSpacing(8);
    col->addWidget(ThemeRole::label(QStringLiteral("Switch Branch"), QStringLiteral("heading"), content));
    col->addWidget(ThemeRole::label(QStringLiteral("Choose the branch workspace you want to review."),
                                    QStringLiteral("body"), Tone::Muted, content));
    auto *sheet = new BottomSheet(this, content);
    QPointer<BottomSheet> guard(sheet);
    // One entry per branch the session can reach; the current one is found by comparing branch
    // ids.
    for (const SessionBranchAccess &branch : session.branches) {
        const bool current = branch.branchId == session.branchId;
        auto *entry = new TapFrame(content);
        entry->setObjectName(branch.branchName);
        entry->setAccessibleName(branch.branchName);
        ThemeRole::set(entry, QStringLiteral("card"));
        ThemeRole::setSelected(entry, current);
        auto *row = new QHBoxLayout(entry);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(12);
        row->addWidget(iconTile(current ? QStringLiteral("check_circle") : QStringLiteral("storefront"),
                                current ? AppColors::color(AppColors::focus) : AppColors::color(AppColors::mutedInk),
                                Icons::TileSize::Medium, current ? 0.14 : 0.08, entry));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(ThemeRole::label(branch.branchName, QStringLiteral("strong"), entry));
        if (!branch.branchPhone.isEmpty())
            texts->addWidget(ThemeRole::label(branch.branchPhone, QStringLiteral("note"), entry));
        row->addLayout(texts, 1);
        if (current) {
            auto *tag =
                ThemeRole::label(QStringLiteral("Current"), QStringLiteral("caption"), ThemeRole::Tone::Accent, entry);
            tag->setObjectName(QStringLiteral("currentBranchTag"));
            row->addWidget(tag);
        }
        // The sheet opens on the branch the user is in.
        if (current)
            WindowOverlay::markFirstField(entry);
        const auto onSwitch = m_state->callbacks().onSwitchBranch;
        // A tap closes the sheet if it still exists, then calls onSwitchBranch with that branch,
        // the current one included.
        entry->setOnTap([guard, onSwitch, branch] {
            if (guard)
                guard->done(0);
            if (onSwitch)
                onSwitch(branch);
        });
        col->addWidget(entry);
    }
    sheet->present();
}

void HomeScreen::showShortcutManager()
{
    // The working list is the set of shortcuts now shown, worked out from the saved ids, the
    // defaults and the catalog.
    const QList<HomeShortcut> catalog = m_state->shortcutCatalog();
    const QStringList working = HomeShortcuts::shown(m_state->shortcutIds(), m_state->defaultShortcutIds(), catalog);
    auto *content = new ShortcutManagerSheet(catalog, working);
    // This sheet runs to the window's edges (inset 0) and takes at most 86% of the height.
    auto *sheet = new InsetSheet(this, content, 0, 0.86);
    QPointer<BottomSheet> guard(sheet);
    QPointer<HomeScreenState> state(m_state);
    connect(content, &ShortcutManagerSheet::saveRequested, this, [guard, state](const QStringList &ids) {
        if (!state)
            return;
        try {
            // The sheet closes only after saveShortcuts returns without throwing.
            state->saveShortcuts(ids);
        } catch (...) {
            return; // a failed save keeps the sheet open and the pinned list as it was
        }
        if (guard)
            guard->done(0);
    });
    sheet->present();
}

void HomeScreen::showUserMenu()
{
    // Builds the user menu sheet; the entry lambda captures locals by reference, which is fine
    // because it is only called while this method runs.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("userMenu"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(12, 0, 12, 16);
    col->setSpacing(2);
    auto *sheet = new BottomSheet(this, content);
    QPointer<BottomSheet> guard(sheet);
    QPointer<HomeScreen> self(this);
    const auto entry = [&](const QString &text, const QString &icon, const QColor &color, ThemeRole::Tone tone,
                           std::function<void()> action) {
        auto *tile = new TapFrame(content);
        tile->setObjectName(text);
        tile->setAccessibleName(text);
        auto *row = new QHBoxLayout(tile);
        row->setContentsMargins(10, 10, 10, 10);
        row->setSpacing(14);
        auto *i = new PlainLabel(tile);
        i->setPixmap(Icons::pixmap(icon, 22, color, devicePixelRatioF()));
        row->addWidget(i);
        row->addWidget(ThemeRole::label(text, QStringLiteral("strong"), tone, tile), 1);
        // A tap closes the sheet before running its action, so the action sees the screen without
        // the menu.
        tile->setOnTap([guard, action] {
            if (guard)
                guard->done(0);
            action();
        });
        col->addWidget(tile);
    };
    // Refresh reloads the dashboard if the screen still exists.
    entry(QStringLiteral("Refresh"), QStringLiteral("refresh"), AppColors::color(AppColors::ink), ThemeRole::Tone::None,
          [self] {
              if (self)
                  self->m_state->load();
          });
    // Logout opens the same confirmation dialog as the rail button.
    entry(QStringLiteral("Logout"), QStringLiteral("logout"), AppColors::color(AppColors::danger),
          ThemeRole::Tone::Danger, [self] {
              if (self)
                  self->askToSignOut();
          });
    sheet->present();
}
