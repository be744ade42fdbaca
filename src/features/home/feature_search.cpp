/*
 * Offers a search over the home screen's features: a fixed table of entries, cut by the user's
 * rights, is matched against a normalized query, and the matches fill a list inside an overlay
 * panel. Text changes in the field flow through onTextChanged into rebuild, which rebuilds the
 * catalogue, refills the list, picks the list or empty page, sets the footer and asks for a new
 * layout. panelGeometry then sizes the panel from the number of shown rows and the entrance slide.
 * Choosing a row, by click, activation or title, closes the overlay before running the entry's
 * action.
 */
#include "features/home/feature_search.h"

#include "features/home/home_cards.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/theme_role.h"

#include <QEvent>
#include <QKeyEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

using homeaction::call;

namespace {

// Host width from which the panel floats as a centred card at most 640 wide, 60 below the top;
// narrower hosts get a full-width panel at the top edge.
constexpr int kWideWindow = 900;
// Shared by the row widget's fixed height, each list item's size hint and panelGeometry's body
// height, so all three stay in step.
constexpr int kRowHeight = 64;
constexpr int kHeaderHeight = 60;
constexpr int kFooterHeight = 40;
// Body height used by panelGeometry when nothing matches, giving room for the empty view's icon,
// title and hint.
constexpr int kEmptyHeight = 170;

} // namespace

// Builds the entries in table order, keeping a row only when its shown flag holds. Purchase rows
// hang on p.purchaseFlow and Daily Closing plus the two Creditor rows on p.accounting, so 19 rows
// come out with both rights and 13 with neither.
QList<SearchEntry> FeatureSearch::catalog(const RolePermissions &p, const HomeCallbacks &cb)
{
    struct Row
    {
        const char *title;
        const char *subtitle;
        // Must be written in lower case: filtered compares keywords against the query without
        // lowering them, so "GST" here would never match.
        QStringList keywords;
        bool shown;
        std::function<void()> action;
        const char *icon;
        Tone tone; // the icon's
    };
    const Row rows[] = {
        {"New Sale",
         "Create a new sale voucher",
         {"new sale", "sale", "invoice", "pos", "sell", "billing"},
         true,
         call(cb.onNewSale),
         "add_shopping_cart",
         Tone::Accent},
        {"Sale Return",
         "Create a customer sale return",
         {"sale return", "return sale", "customer return"},
         true,
         call(cb.onSaleReturn),
         "assignment_return",
         Tone::Highlight},
        {"New Purchase",
         "Record a supplier purchase",
         {"purchase", "new purchase", "supplier", "buy", "stock in"},
         p.purchaseFlow,
         call(cb.onNewPurchase),
         "add_box",
         Tone::Success},
        {"Purchase Return",
         "Create a supplier purchase return",
         {"purchase return", "return purchase", "supplier return", "stock out"},
         p.purchaseFlow,
         call(cb.onPurchaseReturn),
         "assignment_return",
         Tone::Warning},
        {"Sale Report",
         "Date-wise sale summary & bill list",
         {"sale report", "report", "sales", "bills", "voucher"},
         true,
         call(cb.onSaleReport),
         "trending_up",
         Tone::Focus},
        {"Purchase Report",
         "Supplier-side purchase vouchers",
         {"purchase report", "report", "purchase"},
         p.purchaseFlow,
         call(cb.onPurchaseReport),
         "trending_down",
         Tone::Warning},
        {"Stock Summary",
         "Current stock levels & low-stock alerts",
         {"stock", "inventory", "low stock", "warehouse", "item stock"},
         true,
         call(cb.onStockSummary),
         "warehouse",
         Tone::Success},
        {"Product List",
         "Browse and manage all products",
         {"product", "item", "products list", "catalog", "sku"},
         true,
         call(cb.onProductList),
         "category",
         Tone::Violet},
        {"GST Report",
         "Invoice-wise GST summary & returns",
         {"gst", "tax", "igst", "cgst", "sgst", "returns", "compliance"},
         true,
         call(cb.onGstReport),
         "receipt_long",
         Tone::Muted},
        {"Finance",
         "Today's money, refunds, adjustments and day closing",
         {"finance", "refund", "adjustment", "day closing"},
         true,
         call(cb.onFinanceHub),
         "account_balance",
         Tone::Focus},
        {"Daily Closing",
         "Count physical cash and print closing",
         {"daily closing", "closing", "day closing", "day end", "cash count"},
         p.accounting,
         call(cb.onDailyClosing),
         "playlist_add_check",
         Tone::Success},
        {"Cash / Bank Book",
         "Day-wise cash and bank ledger",
         {"cash", "bank", "cash bank", "ledger", "balance"},
         true,
         call(cb.onCashBank),
         "account_balance",
         Tone::Success},
        {"Cash Deposit",
         "Move cash into a bank account",
         {"cash deposit", "deposit", "bank deposit", "cash to bank"},
         true,
         call(cb.onCashBankEntry, "Deposite"),
         "south_east",
         Tone::Success},
        {"Cash Withdraw",
         "Move bank money into cash",
         {"cash withdraw", "withdraw", "bank withdraw", "bank to cash"},
         true,
         call(cb.onCashBankEntry, "Withdraw"),
         "north_west",
         Tone::Danger},
        {"Bank Transfer",
         "Transfer between bank accounts",
         {"bank transfer", "contra", "transfer", "bank to bank"},
         true,
         call(cb.onCashBankEntry, "Contra"),
         "compare_arrows",
         Tone::Violet},
        {"Customer List",
         "View and manage customer accounts",
         {"customer", "client", "party", "ledger"},
         true,
         call(cb.onLedgers, "Customer"),
         "person",
         Tone::Focus},
        {"Customer Due",
         "Outstanding receivables from customers",
         {"due", "receivable", "outstanding", "customer due", "pending"},
         true,
         call(cb.onDues, "Customer"),
         "account_balance_wallet",
         Tone::Danger},
        {"Creditor List",
         "View and manage supplier accounts",
         {"creditor", "supplier", "vendor", "party"},
         p.accounting,
         call(cb.onLedgers, "Creditor"),
         "people",
         Tone::Violet},
        {"Creditor Due",
         "Outstanding payables to suppliers",
         {"creditor due", "payable", "outstanding", "supplier due"},
         p.accounting,
         call(cb.onDues, "Creditor"),
         "payment",
         Tone::Warning},
    };
    QList<SearchEntry> out;
    // Hidden rows are dropped, not disabled, so neither search nor vocabulary sees a feature the
    // role cannot reach.
    for (const Row &r : rows) {
        if (r.shown) {
            out.append(SearchEntry{QString::fromLatin1(r.title), QString::fromLatin1(r.subtitle), r.keywords, r.tone,
                                   QString::fromLatin1(r.icon), r.action});
        }
    }
    return out;
}

// Lowers, then trims the ends; inner spaces stay, so "  Day Closing " becomes "day closing".
QString FeatureSearch::normalized(const QString &rawQuery)
{
    return rawQuery.toLower().trimmed();
}

// Expects a query already passed through normalized: titles and subtitles are lowered here but the
// query is not. An empty query returns every entry. A query matches by substring, e.g. "ret" finds
// Sale Return and Purchase Return by title and GST Report by its subtitle.
QList<SearchEntry> FeatureSearch::filtered(const QList<SearchEntry> &entries, const QString &query)
{
    if (query.isEmpty())
        return entries;
    QList<SearchEntry> out;
    for (const SearchEntry &e : entries) {
        bool match = e.title.toLower().contains(query) || e.subtitle.toLower().contains(query);
        // Keywords are only tried while nothing has matched yet, and the loop stops at the first
        // hit.
        for (qsizetype i = 0; !match && i < e.keywords.size(); ++i)
            match = e.keywords.at(i).contains(query);
        if (match)
            out.append(e);
    }
    return out;
}

// Empty query gives "19 features available"; otherwise count and plural follow, e.g. "1 result for
// "gst"" or "0 results for "xyz"".
QString FeatureSearch::footerText(const QString &query, int count)
{
    if (query.isEmpty())
        return QStringLiteral("%1 features available").arg(count);
    return QStringLiteral("%1 result%2 for \"%3\"").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"), query);
}

// Takes titles and keywords from a catalogue built with RolePermissions::all() and empty
// callbacks; only text is read, so no action is ever called here. removeDuplicates keeps the first
// copy, so shared words such as "report" appear once.
QStringList FeatureSearch::vocabulary()
{
    QStringList out;
    for (const SearchEntry &e : catalog(RolePermissions::all(), HomeCallbacks{})) {
        out << e.title;
        out << e.keywords;
    }
    out.removeDuplicates();
    return out;
}

// ---- the overlay ----

namespace {

// The row is display only: it is handed to the list with setItemWidget, and its height must equal
// the item's size hint.
QWidget *makeResultRow(const SearchEntry &e, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setFixedHeight(kRowHeight);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(16, 8, 16, 8);
    h->setSpacing(12);
    h->addWidget(HomeStyle::iconTile(e.icon, AppColors::of(e.tone), Icons::TileSize::Medium, 0.10, row));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new PlainLabel(e.title, row);
    ThemeRole::set(title, QStringLiteral("strong"));
    auto *subtitle = new PlainLabel(e.subtitle, row);
    ThemeRole::set(subtitle, QStringLiteral("note"));
    texts->addWidget(title);
    texts->addWidget(subtitle);
    h->addLayout(texts, 1);
    auto *arrow = new PlainLabel(row);
    arrow->setPixmap(Icons::pixmap(QStringLiteral("arrow_forward_ios"), 14, AppColors::color(AppColors::hint),
                                   row->devicePixelRatioF()));
    h->addWidget(arrow);
    // Lets clicks pass through to the list underneath, so itemClicked fires for the item rather
    // than the row widget eating the press.
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    return row;
}

} // namespace

// The field starts with the raw initialQuery while m_query holds its normalized form. textChanged
// is connected only after the field is made, so the explicit rebuild below fills the first list.
SmartSearchOverlay::SmartSearchOverlay(QWidget *anchor, const QString &initialQuery, const RolePermissions &permissions,
                                       const HomeCallbacks &callbacks, Entrance entrance)
    : WindowOverlay(anchor),
      m_permissions(permissions),
      m_callbacks(callbacks),
      m_query(FeatureSearch::normalized(initialQuery))
{
    setObjectName(QStringLiteral("smartSearchOverlay"));
    setAccessibleName(QStringLiteral("Search"));
    panel()->setObjectName(QStringLiteral("overlayPanel"));

    auto *col = new QVBoxLayout(panel());
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto *header = new QWidget(panel());
    header->setFixedHeight(kHeaderHeight);
    auto *hl = new QHBoxLayout(header);
    hl->setContentsMargins(16, 8, 8, 8);
    hl->setSpacing(10);
    auto *searchIcon = new PlainLabel(header);
    searchIcon->setPixmap(
        Icons::pixmap(QStringLiteral("search"), 22, QColor::fromRgba(AppColors::primary), devicePixelRatioF()));
    hl->addWidget(searchIcon);
    m_field = new QLineEdit(initialQuery, header);
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setAccessibleName(QStringLiteral("Search"));
    m_field->setPlaceholderText(QStringLiteral("Search customer, product, report, feature..."));
    m_field->setFrame(false);
    ThemeRole::set(m_field, QStringLiteral("bare"));
    hl->addWidget(m_field, 1);
    m_close = new QToolButton(header);
    m_close->setObjectName(QStringLiteral("Close"));
    m_close->setAccessibleName(QStringLiteral("Close"));
    m_close->setToolTip(QStringLiteral("Close"));
    m_close->setIcon(Icons::icon(QStringLiteral("close"), AppColors::color(AppColors::mutedInk), 22));
    m_close->setAutoRaise(true);
    // Reached with Tab; a click does not take the focus from the search field.
    m_close->setFocusPolicy(Qt::TabFocus);
    hl->addWidget(m_close);
    col->addWidget(header);
    col->addWidget(HomeStyle::divider(panel()));

    // Page order is relied on elsewhere: index 0 is the result list and index 1 the empty view,
    // read by rebuild and showsEmptyView.
    m_body = new QStackedWidget(panel());
    m_list = new QListWidget(m_body);
    m_list->setObjectName(QStringLiteral("searchResults"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ThemeRole::set(m_list, QStringLiteral("rows"));
    m_body->addWidget(m_list);

    auto *empty = new QWidget(m_body);
    auto *ev = new QVBoxLayout(empty);
    ev->setContentsMargins(24, 24, 24, 24);
    ev->setSpacing(8);
    ev->addStretch(1);
    auto *emptyIcon = new PlainLabel(empty);
    emptyIcon->setPixmap(
        Icons::pixmap(QStringLiteral("search_off"), 44, AppColors::color(AppColors::hint), devicePixelRatioF()));
    ev->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    m_emptyTitle = new PlainLabel(empty);
    m_emptyTitle->setObjectName(QStringLiteral("searchEmptyTitle"));
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    m_emptyTitle->setWordWrap(true);
    ThemeRole::set(m_emptyTitle, QStringLiteral("strong"));
    ev->addWidget(m_emptyTitle);
    auto *emptyHint =
        new PlainLabel(QStringLiteral("Try a different keyword like \"sale\", \"stock\", \"customer\""), empty);
    emptyHint->setAlignment(Qt::AlignCenter);
    emptyHint->setWordWrap(true);
    ThemeRole::set(emptyHint, QStringLiteral("note"));
    ev->addWidget(emptyHint);
    ev->addStretch(1);
    m_body->addWidget(empty);
    col->addWidget(m_body, 1);

    col->addWidget(HomeStyle::divider(panel()));
    auto *footer = new QWidget(panel());
    footer->setFixedHeight(kFooterHeight);
    auto *fl = new QHBoxLayout(footer);
    fl->setContentsMargins(16, 0, 16, 0);
    fl->setSpacing(6);
    auto *sparkle = new PlainLabel(footer);
    sparkle->setPixmap(
        Icons::pixmap(QStringLiteral("auto_awesome"), 14, QColor::fromRgba(AppColors::primary), devicePixelRatioF()));
    fl->addWidget(sparkle);
    m_footer = new PlainLabel(footer);
    m_footer->setObjectName(QStringLiteral("searchFooter"));
    m_footer->setAccessibleDescription(QStringLiteral("result count"));
    ThemeRole::set(m_footer, QStringLiteral("note"));
    fl->addWidget(m_footer, 1);
    col->addWidget(footer);

    connect(m_field, &QLineEdit::textChanged, this, &SmartSearchOverlay::onTextChanged);
    connect(m_close, &QToolButton::clicked, this, &SmartSearchOverlay::onClose);
    // A single click on a row chooses it; the row index is looked up from the item because the
    // widget on top ignores the mouse.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { choose(m_list->row(item)); });
    // Activation, for instance Enter on a focused row, chooses too; this is the keyboard path,
    // since Enter in the field is swallowed.
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) { choose(m_list->row(item)); });
    rebuild();

    // Enter in the field opens nothing: only a chosen row does. Down goes from the field into the
    // results and Up from the first result back to the field.
    m_field->installEventFilter(this);
    m_list->installEventFilter(this);

    // Fade in (and, from the search bar, slide down from 4 % of the card's height) over 200 ms.
    auto *opacity = new QGraphicsOpacityEffect(panel());
    // Starts fully transparent so the first painted frame does not flash the whole panel before
    // the fade.
    opacity->setOpacity(0.0);
    panel()->setGraphicsEffect(opacity);
    auto *anim = new QVariantAnimation(this);
    anim->setDuration(200);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    const bool slide = entrance == Entrance::SlideDown;
    // Each animation step sets opacity to t and, when sliding, m_slide from 1 down to 0; relayout
    // reruns panelGeometry so the panel moves up as it fades in.
    connect(anim, &QVariantAnimation::valueChanged, this, [this, opacity, slide](const QVariant &v) {
        const double t = v.toDouble();
        opacity->setOpacity(t);
        if (slide) {
            m_slide = 1.0 - t;
            relayout();
        }
    });
    // Once at full opacity the effect is removed (Qt deletes it), and m_slide is forced to 0 so
    // the panel ends at its resting place whatever the last step was.
    connect(anim, &QVariantAnimation::finished, this, [this] {
        panel()->setGraphicsEffect(nullptr);
        m_slide = 0;
        relayout();
    });
    // Set before start so the first geometry already includes the full 4 % offset when sliding.
    m_slide = slide ? 1.0 : 0.0;
    // The animation deletes itself when stopped, so no member has to own or free it.
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

// Looks only at direct children of the anchor's host and returns the first one still open, or null
// when there is no host or none is open.
SmartSearchOverlay *SmartSearchOverlay::current(QWidget *anchor)
{
    QWidget *host = hostOf(anchor);
    if (!host)
        return nullptr;
    for (auto *o : host->findChildren<SmartSearchOverlay *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (o->isOpen())
            return o;
    }
    return nullptr;
}

// Example: host 1200x800 with 3 results is wide, so width 640, top 60, body 3*64+2 = 194, wanted
// 60+1+194+1+40 = 296 (the 1s are the two dividers), x = (1200-640)/2 = 280. All 19 rows want 1320
// but are capped at 88 % of 800 = 704, and the list scrolls. Mid-slide with m_slide 1 and height
// 296, y is 60-11 = 49.
QRect SmartSearchOverlay::panelGeometry(const QSize &host) const
{
    const bool wide = host.width() >= kWideWindow;
    const int width = wide ? qMin(640, host.width()) : host.width();
    const int top = wide ? 60 : 0;
    const int bodyHeight = m_shown.isEmpty() ? kEmptyHeight : int(m_shown.size()) * kRowHeight + 2;
    const int wanted = kHeaderHeight + 1 + bodyHeight + 1 + kFooterHeight;
    const int height = qMin(wanted, int(host.height() * 0.88));
    const int slide = int(height * 0.04 * m_slide);
    return QRect((host.width() - width) / 2, top - slide, width, height);
}

// In the field, Return and Enter are consumed so typing never opens a feature. Down is always
// consumed, but moves focus to row 0 only when the list page is showing rows.
bool SmartSearchOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
        if (key == Qt::Key_Down) {
            if (m_list->count() > 0 && m_body->currentWidget() == m_list) {
                m_list->setCurrentRow(0);
                m_list->setFocus(Qt::TabFocusReason);
            }
            return true;
        }
    } else if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Up leaves the list for the field on the first row, or when no row is current (-1); other
        // keys go on to the list.
        if (key->key() == Qt::Key_Up && m_list->currentRow() <= 0) {
            m_field->setFocus(Qt::BacktabFocusReason);
            return true;
        }
    }
    // Everything not handled here goes to WindowOverlay's filter, which may need events from these
    // widgets as well.
    return WindowOverlay::eventFilter(watched, event);
}

void SmartSearchOverlay::onTextChanged(const QString &text)
{
    m_query = FeatureSearch::normalized(text);
    rebuild();
}

// Every call drops and recreates all list items and row widgets, so the list always mirrors
// m_shown exactly. The empty title is refreshed even when the list page shows, so it is ready when
// results run out.
void SmartSearchOverlay::rebuild()
{
    // The catalogue is built afresh each time, with the rights taken when the overlay opened.
    m_shown = FeatureSearch::filtered(FeatureSearch::catalog(m_permissions, m_callbacks), m_query);
    m_list->clear();
    for (const SearchEntry &e : std::as_const(m_shown)) {
        auto *item = new QListWidgetItem(m_list);
        item->setSizeHint(QSize(0, kRowHeight));
        item->setData(Qt::AccessibleTextRole, e.title);
        // The title is stored on the item for accessibility and as user data; choosing still goes
        // by row index into m_shown.
        item->setData(Qt::UserRole, e.title);
        m_list->setItemWidget(item, makeResultRow(e, m_list));
    }
    m_body->setCurrentIndex(m_shown.isEmpty() ? 1 : 0);
    m_emptyTitle->setText(QStringLiteral("No results for \"%1\"").arg(m_query));
    m_footer->setText(FeatureSearch::footerText(m_query, int(m_shown.size())));
    // Uses the parent widget's width, checked at each rebuild, to pick the corner radius.
    const bool wide = parentWidget() && parentWidget()->width() >= kWideWindow;
    // Narrow, the panel rises from the window's foot; wide, it floats with every corner rounded.
    ThemeRole::set(panel(), QStringLiteral("sheet"));
    ThemeRole::setRadius(panel(), wide ? ThemeRole::Radius::Large : ThemeRole::Radius::None);
    // Comes last so the geometry uses the new count of shown rows.
    relayout();
}

// With a query, the close button first clears it and shows every entry again; only a press with an
// empty query closes. A field holding only spaces normalizes to empty, so it closes at once.
void SmartSearchOverlay::onClose()
{
    if (!m_query.isEmpty()) {
        m_field->clear();
        m_query.clear();
        rebuild();
        return;
    }
    done(0);
}

// Titles in the order the list shows them.
QStringList SmartSearchOverlay::shownTitles() const
{
    QStringList out;
    for (const SearchEntry &e : m_shown)
        out << e.title;
    return out;
}

QString SmartSearchOverlay::footer() const
{
    return m_footer->text();
}

// True when the stack shows the empty page, i.e. the last rebuild found no match.
bool SmartSearchOverlay::showsEmptyView() const
{
    return m_body->currentIndex() == 1;
}

// Matches the exact title among the shown entries and chooses the first hit. Returns false for a
// title filtered out by the query or hidden by the role's rights.
bool SmartSearchOverlay::choose(const QString &title)
{
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        if (m_shown.at(i).title == title) {
            choose(int(i));
            return true;
        }
    }
    return false;
}

// Out-of-range rows, including -1 from a missing item, are ignored.
void SmartSearchOverlay::choose(int row)
{
    if (row < 0 || row >= m_shown.size())
        return;
    // The action is copied out before closing so its call does not rely on m_shown once the
    // overlay is done; an empty action is then skipped.
    const std::function<void()> action = m_shown.at(row).onTap;
    done(0); // closed first: the location opens over the home screen, not under the overlay
    if (action)
        action();
}
