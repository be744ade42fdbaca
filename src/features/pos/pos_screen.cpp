#include "features/pos/pos_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/readable_colours.h"
#include "nav/router.h"
#include "nav/screen_factories.h"
#include "core/utils/formatters.h"
#include "features/pos/cart_pane.h"
#include "features/pos/payment_sheet.h"
#include "features/pos/product_search_pane.h"
#include "shared/widgets/accessibility.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/key_hint.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/theme_role.h"

#include <QApplication>
#include <QCoroSignal>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const int kWideLayout = 900;

QCoro::Task<> runQuietly(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (...) {}
}

// Everything of the form that a save would store, in one text: the same text before and after
// means nothing was changed.
QString formFingerprint(const PosScreenState &s)
{
    QStringList parts;
    for (const CartItem &line : s.cart())
        parts << QString::fromStdString(line.toSaleJson().dump());
    const auto id = [](const std::optional<LookupItem> &item) { return item ? QString::number(item->id) : QString(); };
    parts << id(s.customer()) << id(s.priceList()) << id(s.selectedBank())
          << (s.billDate() ? s.billDate()->toIso() : QString()) << s.narration()
          << QString::number(s.discountValue(), 'f', 6) << QString::number(int(s.discountIsPercent())) << s.cashText()
          << s.onlineText() << s.cashName() << s.cashPhone() << s.cashAddress();
    return parts.join(QChar(0x1F));
}

// The key presses that reach an overlay unused by its controls, handed to a function that tells
// whether it took them.
class UnusedKeys : public QObject
{
public:
    UnusedKeys(QObject *overlay, std::function<bool(const QKeyEvent *)> take)
        : QObject(overlay),
          m_take(std::move(take))
    {
        overlay->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && m_take(static_cast<const QKeyEvent *>(event)))
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(const QKeyEvent *)> m_take;
};

} // namespace

PosScreen::PosScreen(PosApi api, Session session, std::function<void()> onLogout, std::function<void()> onBack,
                     routeargs::PosArgs args, BranchSettingsSaved onBranchSettingsSaved, PosScreenServices services,
                     QWidget *parent)
    : QWidget(parent),
      m_state(new PosScreenState(std::move(api), std::move(session), std::move(args), this)),
      m_services(std::move(services)),
      m_onLogout(std::move(onLogout)),
      m_onBack(std::move(onBack)),
      m_onBranchSettingsSaved(std::move(onBranchSettingsSaved))
{
    setObjectName(QStringLiteral("posScreen"));
    if (!m_services.bluetooth)
        m_services.bluetooth = m_services.platform.bluetoothPrinter;
    buildUi();
    buildAroundTheCart();

    connect(m_state, &PosScreenState::cartChanged, this, &PosScreen::onCartChanged);
    connect(m_state, &PosScreenState::productsChanged, this, &PosScreen::refreshTabs);
    connect(m_state, &PosScreenState::modeChanged, this, [this] {
        refreshHeader();
        refreshBottomBar();
        if (m_state->accessError())
            SnackBar::show(this, *m_state->accessError(), SnackBar::Error);
    });
    connect(m_state, &PosScreenState::formChanged, this, &PosScreen::refreshHeader);
    connect(m_state->checkout(), &PosCheckout::voucherStored, this, [this](const SavedBill &bill) {
        if (m_sheet)
            m_sheet->done(1);
        // Ready for the next bill: the search, not whatever control closing the sheet left focused
        // (the back arrow, where Enter would leave billing).
        focusSearch();
        m_searchWhenShown = true;
        emit saved(bill);
    });
    connect(m_state, &PosScreenState::sessionExpired, this, [this] {
        if (m_onLogout)
            m_onLogout();
    });
    connect(m_state, &PosScreenState::loadFailed, this,
            [this](const QString &message) { SnackBar::show(this, message, SnackBar::Error); });
    connect(m_state, &PosScreenState::loadNote, this,
            [this](const QString &message) { SnackBar::show(this, message, SnackBar::Error, 6000); });
    connect(m_state, &PosScreenState::saleLoaded, this, [this] {
        // A loaded voucher opens on the cart.
        m_tabs->setCurrentIndex(1);
        m_loadedForm = formFingerprint(*m_state);
    });

    refreshHeader();
    refreshBottomBar();
    refreshTabs();
    applyLayout();

    // Start-up runs once the event loop turns, so a caller can connect to the state first.
    QTimer::singleShot(0, this, [this] { start(); });
}

PosScreen::~PosScreen() = default;

QCoro::Task<> PosScreen::start()
{
    if (m_started)
        co_return;
    m_started = true;
    runQuietly(loadSavedPrinter());
    QPointer<PosScreen> self(this);
    co_await m_state->loadLookups();
    // With the price list known, the search field takes the focus for the first scan or
    // keystroke (which also lists the products), unless the user is already typing elsewhere.
    if (!self || !isVisible() || !m_state->isNewVoucher())
        co_return;
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus) || !qobject_cast<QLineEdit *>(focus))
        focusSearch();
}

QHBoxLayout *PosScreen::customerSlot() const
{
    return m_cartPane->customerSlot();
}

PaymentSheet *PosScreen::paymentSheet() const
{
    return m_paymentSheet;
}

// ---------------------------------------------------------------------------------------------
// Layout

void PosScreen::buildUi()
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppColors::color(AppColors::fieldFill));
    setPalette(pal);

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // App bar.
    m_appBar = new QWidget(this);
    m_appBar->setObjectName(QStringLiteral("posAppBar"));
    m_appBar->setAutoFillBackground(true);
    QPalette barPal = m_appBar->palette();
    barPal.setColor(QPalette::Window, AppColors::color(AppColors::surface));
    m_appBar->setPalette(barPal);
    m_appBar->setMinimumHeight(60);
    auto *bar = new QHBoxLayout(m_appBar);
    bar->setContentsMargins(6, 6, 10, 6);
    bar->setSpacing(8);
    m_backButton = new QToolButton(m_appBar);
    m_backButton->setObjectName(QStringLiteral("Dashboard"));
    m_backButton->setAccessibleName(QStringLiteral("Dashboard"));
    m_backButton->setToolTip(QStringLiteral("Dashboard"));
    AppBar::markAsBack(m_backButton);
    m_backButton->setIcon(Icons::icon(QStringLiteral("arrow_back"), AppColors::color(AppColors::ink), 22));
    m_backButton->setIconSize(QSize(22, 22));
    m_backButton->setAutoRaise(true);
    m_backButton->setCursor(Qt::PointingHandCursor);
    bar->addWidget(m_backButton);
    m_badge = new PlainLabel(m_appBar);
    m_badge->setObjectName(QStringLiteral("modeBadge"));
    m_badge->setFixedSize(38, 38);
    m_badge->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_badge);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto *firstLine = new QHBoxLayout;
    firstLine->setSpacing(8);
    m_company = new PlainLabel(m_appBar);
    m_company->setObjectName(QStringLiteral("companyName"));
    ThemeRole::set(m_company, QStringLiteral("heading"));
    firstLine->addWidget(m_company);
    m_modePill = new PlainLabel(m_appBar);
    m_modePill->setObjectName(QStringLiteral("modePill"));
    firstLine->addWidget(m_modePill);
    firstLine->addStretch(1);
    titles->addLayout(firstLine);
    m_subtitle = new PlainLabel(m_appBar);
    m_subtitle->setObjectName(QStringLiteral("subtitle"));
    m_subtitle->setAccessibleDescription(QStringLiteral("subtitle"));
    titles->addWidget(m_subtitle);
    bar->addLayout(titles, 1);
    m_appBarActions = new QHBoxLayout;
    m_appBarActions->setSpacing(4);
    bar->addLayout(m_appBarActions);
    col->addWidget(m_appBar);
    auto *barLine = new QFrame(this);
    barLine->setFixedHeight(1);
    ThemeRole::set(barLine, QStringLiteral("divider"));
    col->addWidget(barLine);
    connect(m_backButton, &QToolButton::clicked, this, [this] { leave(); });

    // Narrow layout's tab bar.
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("posTabs"));
    m_tabs->addTab(QStringLiteral("Products"));
    m_tabs->addTab(QStringLiteral("Cart"));
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(false);
    col->addWidget(m_tabs);
    connect(m_tabs, &QTabBar::currentChanged, this, &PosScreen::onTabChanged);

    // Body: the two halves side by side; the narrow layout shows one at a time.
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_productPane = new ProductSearchPane(m_state, this);
    body->addWidget(m_productPane, 1);
    m_divider = new QFrame(this);
    m_divider->setFixedWidth(1);
    m_divider->setFrameShape(QFrame::VLine); // the theme draws it as a 1 px rule
    body->addWidget(m_divider);

    m_cartColumn = new QWidget(this);
    auto *cartCol = new QVBoxLayout(m_cartColumn);
    cartCol->setContentsMargins(0, 0, 0, 0);
    cartCol->setSpacing(0);
    m_cartPane = new CartPane(m_state, m_cartColumn);
    cartCol->addWidget(m_cartPane, 1);

    // Bottom bar.
    auto *bottom = new QFrame(m_cartColumn);
    m_bottomBar = bottom;
    bottom->setObjectName(QStringLiteral("posBottomBar"));
    ThemeRole::set(bottom, QStringLiteral("footer"));
    auto *brow = new QHBoxLayout(bottom);
    brow->setContentsMargins(16, 10, 16, 10);
    auto *totals = new QVBoxLayout;
    totals->setSpacing(0);
    auto *caption = new PlainLabel(QStringLiteral("Subtotal"), bottom);
    ThemeRole::set(caption, QStringLiteral("note"));
    totals->addWidget(caption);
    m_totalLabel = new PlainLabel(bottom);
    m_totalLabel->setObjectName(QStringLiteral("bottomTotal"));
    m_totalLabel->setAccessibleDescription(QStringLiteral("grand total"));
    ThemeRole::set(m_totalLabel, QStringLiteral("figure"));
    ThemeRole::setTone(m_totalLabel, ThemeRole::Tone::Accent);
    totals->addWidget(m_totalLabel);
    brow->addLayout(totals, 1);
    m_processButton = new QPushButton(bottom);
    m_processButton->setObjectName(QStringLiteral("processButton"));
    m_processButton->setMinimumHeight(46);
    m_processButton->setCursor(Qt::PointingHandCursor);
    m_processButton->setToolTip(QStringLiteral("Take the payment (F12)"));
    m_processButton->setAccessibleDescription(QStringLiteral("Opens the payment sheet. Key: F12"));
    brow->addWidget(KeyHint::withKeys(m_processButton, QStringLiteral("F12")));
    cartCol->addWidget(bottom);
    body->addWidget(m_cartColumn, 1);
    col->addLayout(body, 1);
    connect(m_processButton, &QPushButton::clicked, this, &PosScreen::showPaymentSheet);
    // One key to the payment from anywhere on the screen (the payment sheet, over the screen,
    // takes the same key for its save).
    auto *pay = new QShortcut(QKeySequence(Qt::Key_F12), this);
    pay->setContext(Qt::WidgetWithChildrenShortcut);
    connect(pay, &QShortcut::activated, this, &PosScreen::showPaymentSheet);

    // The counter's next product comes by the search: after the last line's quantity, and for a
    // code scanned into a line's rate or quantity, which is never taken as a price or a count.
    connect(m_cartPane, &CartPane::lastQuantityEntered, this, &PosScreen::focusSearch);
    connect(m_cartPane, &CartPane::scanned, this, [this](const QString &code) {
        if (!m_wide)
            m_tabs->setCurrentIndex(0);
        m_productPane->enterScan(code);
    });
    connect(m_productPane, &ProductSearchPane::productChosen, this, &PosScreen::addProduct);
    connect(m_productPane, &ProductSearchPane::addNewRequested, this, &PosScreen::showAddProductSheet);
}

void PosScreen::applyLayout()
{
    m_wide = width() >= kWideLayout;
    m_tabs->setVisible(!m_wide);
    m_divider->setVisible(m_wide);
    if (m_wide) {
        m_productPane->show();
        m_cartColumn->show();
    } else {
        const bool cart = m_tabs->currentIndex() == 1;
        m_productPane->setVisible(!cart);
        m_cartColumn->setVisible(cart);
    }
}

void PosScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if ((width() >= kWideLayout) != m_wide)
        applyLayout();
}

void PosScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    applyLayout();
    if (m_searchWhenShown) {
        // Back from the bill preview: after the page switch has placed the focus where it may.
        m_searchWhenShown = false;
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                focusSearch();
        });
    }
}

void PosScreen::keyPressEvent(QKeyEvent *event)
{
    // Typing anywhere on the screen outside a field goes to the product search (a barcode
    // scanner types like a keyboard), replacing the last search as a scan into the field would.
    if (ProductSearchPane::isSearchText(event) || event->key() == Qt::Key_Plus || event->key() == Qt::Key_Minus) {
        if (!m_wide)
            m_tabs->setCurrentIndex(0);
        m_productPane->typeIntoSearch(event);
        return;
    }
    QWidget::keyPressEvent(event);
}

QCoro::Task<> PosScreen::leave()
{
    if (m_askingToLeave)
        co_return;
    QPointer<PosScreen> self(this);
    // A new bill with lines would be lost; an edit loses only what was changed since it loaded.
    const SaleDetail *edited = m_state->editSaleId() && m_state->loadedSale() ? &*m_state->loadedSale() : nullptr;
    const bool ask =
        m_state->editSaleId() ? edited && formFingerprint(*m_state) != m_loadedForm : !m_state->cart().isEmpty();
    if (ask) {
        m_askingToLeave = true;
        auto asked = edited
            ? OverlayDialog::confirm(this, QStringLiteral("Discard your changes to %1?").arg(edited->billNo),
                                     QStringLiteral("The bill stays as it was saved."), QStringLiteral("Discard"),
                                     QStringLiteral("Keep editing"))
            : OverlayDialog::confirm(this, QStringLiteral("Discard this bill?"),
                                     QStringLiteral("Its lines are not saved and will be lost."),
                                     QStringLiteral("Discard"), QStringLiteral("Keep editing"));
        const bool discard = co_await std::move(asked);
        if (!self)
            co_return;
        m_askingToLeave = false;
        if (!discard)
            co_return;
    }
    if (m_onBack)
        m_onBack();
}

QList<QWidget *> PosScreen::tabChain() const
{
    // Regions in reading order; within a region the order in which its widgets were made, which
    // follows their places (a line's own order is set where the line is built).
    enum { AppBarPart, Tabs, Products, Customer, CartHead, Lines, Bottom, Regions };
    QList<QWidget *> regions[Regions];
    QList<QPair<int, QWidget *>> lines;
    QWidget *top = window();
    for (QWidget *w = top->nextInFocusChain(); w && w != top; w = w->nextInFocusChain()) {
        // The lines' scroll area is no stop of its own: a line's fields bring it into view.
        if (!isAncestorOf(w) || w->window() != top || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled()
            || !w->isVisibleTo(this) || w->focusProxy() || w == static_cast<QWidget *>(m_cartPane->scrollArea()))
            continue;
        if (m_appBar->isAncestorOf(w)) {
            regions[AppBarPart].append(w);
        } else if (w == m_tabs) {
            regions[Tabs].append(w);
        } else if (m_productPane->isAncestorOf(w)) {
            regions[Products].append(w);
        } else if (m_bottomBar->isAncestorOf(w)) {
            regions[Bottom].append(w);
        } else if (m_cartPane->isAncestorOf(w)) {
            const CartLineCard *card = nullptr;
            for (QWidget *p = w->parentWidget(); p && !card; p = p->parentWidget())
                card = qobject_cast<const CartLineCard *>(p);
            bool customer = false;
            for (int i = 0; i < customerSlot()->count() && !customer; ++i) {
                QWidget *slot = customerSlot()->itemAt(i)->widget();
                customer = slot && (slot == w || slot->isAncestorOf(w));
            }
            if (card)
                lines.append({m_state->indexOf(card->key()), w});
            else
                regions[customer ? Customer : CartHead].append(w);
        }
    }
    std::stable_sort(lines.begin(), lines.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &line : std::as_const(lines))
        regions[Lines].append(line.second);
    QList<QWidget *> chain;
    for (const QList<QWidget *> &region : regions)
        chain += region;
    return chain;
}

bool PosScreen::focusNextPrevChild(bool next)
{
    const QList<QWidget *> chain = tabChain();
    QWidget *focus = QApplication::focusWidget();
    if (chain.isEmpty() || !focus || !isAncestorOf(focus))
        return QWidget::focusNextPrevChild(next);
    qsizetype at = chain.indexOf(focus);
    // A control that Tab does not stop at (clicked into): the nearest one that contains it.
    for (QWidget *p = focus; at < 0 && p && p != this; p = p->parentWidget())
        at = chain.indexOf(p);
    if (at < 0)
        return QWidget::focusNextPrevChild(next);
    const qsizetype n = chain.size();
    QWidget *target = chain.at((at + (next ? 1 : n - 1)) % n);
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void PosScreen::focusSearch()
{
    if (!m_wide)
        m_tabs->setCurrentIndex(0);
    m_productPane->searchField()->setFocus(Qt::ShortcutFocusReason);
    m_productPane->searchField()->selectAll();
}

void PosScreen::refreshHeader()
{
    const Tone tone = m_state->voucherColor();
    const bool returnMode = m_state->isReturnMode();
    const bool purchaseMode = m_state->isPurchaseMode();
    m_badge->setPixmap(Icons::pixmap(returnMode ? QStringLiteral("assignment_return") : QStringLiteral("storefront"),
                                     22, modeMark(tone), devicePixelRatioF()));
    // The icon on a wash of the mode's hue.
    ThemeRole::set(m_badge, QStringLiteral("badge"));
    ThemeRole::setTone(m_badge, tone);
    ThemeRole::setRadius(m_badge, ThemeRole::Radius::Small);
    m_company->setText(m_state->session().companyName);
    m_modePill->setVisible(returnMode || purchaseMode);
    m_modePill->setText(m_state->voucherTitle().toUpper());
    // The mode's hue as text: the theme's tones draw the shade of it that reads on the pill's wash.
    ThemeRole::set(m_modePill, QStringLiteral("badge"));
    ThemeRole::setTone(m_modePill, tone);

    QString subtitle;
    const std::optional<SaleDetail> &loaded = m_state->loadedSale();
    const QString billNo = loaded ? loaded->billNo : QStringLiteral("Invoice");
    if (m_state->editSaleId())
        subtitle = QStringLiteral("Edit: ") + billNo;
    else if (!m_state->returnSaleId() && !returnMode && !purchaseMode)
        subtitle = m_state->session().branchName;
    else if (!m_state->returnSaleId())
        subtitle = QStringLiteral("New ") + m_state->voucherTitle();
    else
        subtitle = m_state->voucherTitle() + QStringLiteral(": ") + billNo;
    m_subtitle->setText(subtitle);
    // Heavier in a mode other than a sale, which the user must not miss.
    ThemeRole::set(m_subtitle, returnMode || purchaseMode ? QStringLiteral("caption") : QStringLiteral("note"));
    ThemeRole::setTone(m_subtitle, tone);
}

QColor PosScreen::modeMark(Tone tone)
{
    // A sale's mark is the sky blue of the focus ring, lighter than the accent that fills its
    // button; the other kinds' marks are their tones' own hues.
    return tone == Tone::Accent ? AppColors::color(AppColors::focus) : AppColors::of(tone);
}

void PosScreen::refreshBottomBar()
{
    m_totalLabel->setText(AppFormatters::currency(m_state->grandTotal()));
    m_processButton->setEnabled(!m_state->cart().isEmpty());
    // Restyling is costly: only when the mode changes, not on every cart change.
    const Tone tone = m_state->voucherColor();
    if (m_processButton->property("modeTone").toString() == ThemeRole::toneName(tone))
        return;
    m_processButton->setProperty("modeTone", ThemeRole::toneName(tone));
    m_processButton->setText(m_state->processLabel());
    m_processButton->setAccessibleName(m_state->processLabel());
    m_processButton->setIcon(Icons::icon(QStringLiteral("arrow_forward"), AppColors::color(AppColors::accentInk), 18));
    // The mode's colour, in the shade the theme gives a fill under white text.
    ThemeRole::setTone(m_processButton, tone);
    ThemeRole::setRadius(m_processButton, ThemeRole::Radius::Medium);
}

void PosScreen::refreshTabs()
{
    const int products = int(m_state->products().size());
    const int lines = int(m_state->cart().size());
    m_tabs->setTabText(0, products ? QStringLiteral("Products (%1)").arg(products) : QStringLiteral("Products"));
    m_tabs->setTabText(1, lines ? QStringLiteral("Cart (%1)").arg(lines) : QStringLiteral("Cart"));
}

void PosScreen::onCartChanged()
{
    refreshBottomBar();
    refreshTabs();
}

void PosScreen::onTabChanged(int index)
{
    applyLayout();
    if (index != 1 || m_state->cart().isEmpty())
        return;
    // The keyboard flow of the cart starts on the first line's quantity: on a return or an
    // edit what is typed first is how many, and a focused rate would take it as the price.
    QPointer<CartPane> pane(m_cartPane);
    QTimer::singleShot(0, this, [pane] {
        if (pane && pane->cardAt(0))
            pane->cardAt(0)->qtyField()->setFocus(Qt::TabFocusReason);
    });
}

// ---------------------------------------------------------------------------------------------
// Products

void PosScreen::addProduct(const PosProduct &product)
{
    if (product.hasSubUnit())
        showUnitPicker(product);
    else
        refuseInCart(m_state->addToCart(product, false));
}

void PosScreen::refuseInCart(const QString &refusal)
{
    if (!refusal.isEmpty())
        SnackBar::show(this, refusal, SnackBar::Error);
}

void PosScreen::showUnitPicker(const PosProduct &product)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("unitPicker"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(20, 4, 20, 20);
    col->setSpacing(6);
    auto *name = new PlainLabel(product.name, content);
    ThemeRole::set(name, QStringLiteral("heading"));
    col->addWidget(name);
    auto *conversion = new PlainLabel(QStringLiteral("1 ") + product.unit + QStringLiteral(" = ")
                                          + QString::number(product.qtyPerUnit, 'g', 15) + u' ' + product.subUnit,
                                      content);
    conversion->setObjectName(QStringLiteral("unitConversion"));
    ThemeRole::set(conversion, QStringLiteral("body"));
    ThemeRole::setTone(conversion, Tone::Muted);
    col->addWidget(conversion);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    const QString gst = ProductListModel::gstText(product.gstRate);
    auto *sheet = new BottomSheet(this, content);
    sheet->setMaxWidth(480);
    QPointer<PosScreenState> state(m_state);
    auto tile = [&](const QString &unit, double rate, bool sub) {
        auto *b = new QPushButton(content);
        b->setObjectName(unit);
        b->setAccessibleName(unit);
        b->setText(Accessibility::literal(unit) + u'\n' + AppFormatters::currency(rate)
                   + (gst.isEmpty() ? QString() : u'\n' + gst));
        b->setMinimumHeight(84);
        b->setCursor(Qt::PointingHandCursor);
        ThemeRole::set(b, QStringLiteral("option"));
        QPointer<PosScreen> self(this);
        QObject::connect(b, &QPushButton::clicked, sheet, [sheet, state, self, product, sub] {
            sheet->done(1);
            if (state && self)
                self->refuseInCart(state->addToCart(product, sub));
        });
        row->addWidget(b, 1);
    };
    tile(product.unit, product.rate, false);
    tile(product.subUnit, product.rate / product.qtyPerUnit, true);
    col->addLayout(row);
    // A scanner types wherever the focus is: a code scanned while the picker is open is the next
    // search. Its first key closes the picker, which adds nothing, and starts the search, where
    // the rest of the code and its Enter follow; no tile is pressed by that Enter.
    QPointer<PosScreen> self(this);
    new UnusedKeys(sheet, [sheet, self](const QKeyEvent *key) {
        if (!self || !ProductSearchPane::isSearchText(key))
            return false;
        sheet->done(0);
        self->focusSearch();
        self->m_productPane->typeIntoSearch(key);
        return true;
    });
    sheet->present();
}

// ---------------------------------------------------------------------------------------------
// Payment and save

void PosScreen::showPaymentSheet()
{
    if (m_state->cart().isEmpty() || m_paymentSheet)
        return;
    // A line whose rate or quantity shows text the bill does not hold is put right first.
    if (QLineEdit *refused = m_cartPane->refusedField()) {
        refused->setFocus(Qt::OtherFocusReason);
        refused->selectAll();
        return;
    }
    QPointer<PosScreen> self(this);
    auto *sheet = new PaymentSheet(
        m_state,
        [self]() -> QCoro::Task<bool> {
            if (!self)
                co_return false;
            co_return co_await self->submit();
        },
        [self] {
            if (self)
                runQuietly(self->selectPrinter());
        });
    m_paymentSheet = sheet;
    m_sheet = new BottomSheet(this, sheet);
    // While the bill is on its way to the server the sheet holds: it closes once the bill is
    // stored, or stays with the error.
    m_sheet->setSaveRunningCheck([sheet = QPointer<PaymentSheet>(sheet)] { return sheet && sheet->isSaving(); });
    // A discount typed here is the sheet's alone until the save: what was typed asks before it goes.
    m_sheet->setDiscardCheck([sheet = QPointer<PaymentSheet>(sheet)] { return sheet && sheet->hasTypedInput(); });
    m_sheet->setFooter(sheet->footer());
    m_sheet->setMaxWidth(560);
    m_sheet->present();
    sheet->startKeyboard(!sheet->cashField()->text().isEmpty() || !m_state->isCashByName());
}

QCoro::Task<std::optional<QString>> PosScreen::askEditReason()
{
    auto *dialog = new OverlayDialog(this, QStringLiteral("Invoice Edit Reason"), QStringLiteral("edit_note"));
    dialog->setObjectName(QStringLiteral("editReasonDialog"));
    auto *field = new QPlainTextEdit(dialog->panel());
    field->setObjectName(QStringLiteral("editReason"));
    field->setAccessibleName(QStringLiteral("Edit reason"));
    field->setPlaceholderText(QStringLiteral("Why is this bill being edited?"));
    field->setTabChangesFocus(true);
    const int line = field->fontMetrics().lineSpacing();
    field->setMinimumHeight(line * 2 + 16);
    field->setMaximumHeight(line * 4 + 16);
    dialog->bodyLayout()->addWidget(field);
    dialog->addCloseButton(QStringLiteral("Cancel"), 0);
    BusyButton *go = dialog->addButton(QStringLiteral("Continue"), OverlayDialog::Filled);
    auto reason = std::make_shared<std::optional<QString>>();
    connect(go, &QPushButton::clicked, dialog, [dialog, field, reason] {
        const QString text = field->toPlainText().trimmed();
        if (text.size() < 3)
            return;
        *reason = text;
        dialog->done(1);
    });
    // Sentences start with a capital, as typed on a phone keyboard.
    connect(field, &QPlainTextEdit::textChanged, field, [field] {
        const QString t = field->toPlainText();
        if (t.size() == 1 && t.at(0).isLower()) {
            QSignalBlocker block(field);
            field->setPlainText(t.toUpper());
            field->moveCursor(QTextCursor::End);
        }
    });
    dialog->present();
    field->setFocus();
    if (!co_await WindowOverlay::waitForResult(dialog))
        co_return std::nullopt;
    co_return *reason;
}

QCoro::Task<bool> PosScreen::submit()
{
    QPointer<PosScreen> self(this);
    PosCheckout::EditReasonAsk askReason = [self]() -> QCoro::Task<std::optional<QString>> {
        if (!self)
            co_return std::nullopt;
        auto asking = self->askEditReason();
        co_return co_await std::move(asking);
    };
    auto saving = m_state->checkout()->saveAndPrint(std::move(askReason), printSession(), m_services.bluetooth,
                                                    m_services.platform.pdfPrint);
    std::optional<SavedBillPrint> outcome;
    try {
        outcome = co_await std::move(saving);
    } catch (...) {
        if (!self)
            co_return false;
        throw;
    }
    if (!self || !outcome)
        co_return false;
    showPrintOutcome(*outcome);
    co_return true;
}

void PosScreen::showPrintOutcome(const SavedBillPrint &outcome)
{
    if (outcome.failure) {
        SnackBar::show(this, QStringLiteral("Saved %1. Print failed: %2").arg(outcome.billNo, *outcome.failure),
                       SnackBar::Error, 6000);
    } else if (outcome.notPrinted) {
        SnackBar::show(this, QStringLiteral("Saved %1. Not printed: %2").arg(outcome.billNo, *outcome.notPrinted),
                       SnackBar::Error, 6000);
    }
    if (outcome.preview)
        openBillPreview(*outcome.preview);
}

Session PosScreen::printSession() const
{
    return m_state->session().forPrinting(m_services.currentSession ? m_services.currentSession() : std::nullopt);
}

void PosScreen::openBillPreview(const ReceiptBill &bill)
{
    QWidget *page = ScreenFactories::current().billPreview(BillPreviewArgs{.bill = bill}, m_services.platform);
    emit previewOpened(page);
    if (Router *router = Router::of(this))
        router->pushPage(page);
    else
        page->deleteLater();
}
