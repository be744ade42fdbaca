// The parts of the billing screen around the cart: the customer field, the printer choice, the
// print preview and settings actions of the app bar, and the quick-add forms.
#include "features/pos/pos_screen.h"

#include "core/api/books_changed.h"
#include "core/theme/app_theme.h"
#include "core/theme/readable_colours.h"
#include "nav/router.h"
#include "nav/screen_factories.h"
#include "features/pos/customer_typeahead.h"
#include "features/pos/pos_settings_screen.h"
#include "features/pos/printer_choice_dialog.h"
#include "features/pos/product_search_pane.h"
#include "features/pos/quick_add_sheets.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/snack_bar.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>

namespace {

QToolButton *appBarAction(const QString &iconName, const QString &purpose, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(purpose);
    button->setAccessibleName(purpose);
    button->setToolTip(purpose);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(22, 22));
    button->setIcon(Icons::icon(iconName, AppColors::color(AppColors::mutedInk), 22));
    return button;
}

// A page over the screen; without a router (a screen shown on its own) the page is dropped.
// True when the page was closed by going back; false when it never showed or was dropped with
// the screen (a sign-out, another location), when the screen may be gone too.
QCoro::Task<bool> pushAndWait(QPointer<PosScreen> screen, QWidget *page)
{
    Router *router = screen ? Router::of(screen) : nullptr;
    if (!router) {
        delete page;
        co_return false;
    }
    const std::optional<QVariant> result = co_await router->pushPageForResult(page);
    co_return result.has_value();
}

QCoro::Task<> openPrintPreview(QPointer<PosScreen> screen)
{
    PosScreenState *s = screen->state();
    if (s->cart().isEmpty()) {
        SnackBar::show(screen, QStringLiteral("Add items to preview the bill"), SnackBar::Error, 4000);
        co_return;
    }
    ReceiptBill bill = s->draftBill();
    bill.session = screen->printSession();
    QWidget *page = ScreenFactories::current().billPreview(BillPreviewArgs{.bill = bill}, screen->services().platform);
    auto shown = pushAndWait(screen, page);
    co_await std::move(shown); // nothing follows the preview, whether it was closed or dropped
}

QCoro::Task<> openSettings(QPointer<PosScreen> screen)
{
    PosScreenState *s = screen->state();
    const PosApi api = s->api();
    const qint64 companyId = s->companyId();
    auto *page = new PosSettingsScreen(api, companyId, s->session(), screen->onBranchSettingsSaved(),
                                       screen->services().platform);
    auto shown = pushAndWait(screen, page);
    const bool closed = co_await std::move(shown);
    if (!closed || !screen)
        co_return;
    // The hub may have changed the printer and the voucher fields; the extra settings are read
    // only when the screen opens.
    screen->loadSavedPrinter();
    co_await screen->state()->reloadVoucherFields();
}

QCoro::Task<> runAddCustomerSheet(QPointer<PosScreen> screen, QString initialName)
{
    PosScreenState *s = screen->state();
    const quint64 books = BooksChanged::edition();
    auto sheet = AddCustomerSheet::open(screen, s->api(), s->companyId(), initialName);
    const std::optional<LookupItem> customer = co_await std::move(sheet);
    if (!screen)
        co_return;
    if (customer) {
        screen->state()->addCustomer(*customer);
    } else if (BooksChanged::edition() != books) {
        // A save whose reply was lost may have stored the customer: the customers are read again
        // as the sheet closes, so that it is found in the list before it is added twice.
        co_await screen->state()->reloadLookupsForKind();
    }
}

// The screen's lists read again; the groups as read, or none when the read failed (the lists
// then stay as they were, which says nothing of a group made meanwhile).
QCoro::Task<std::optional<QList<LookupItem>>> readGroupsAgain(QPointer<PosScreen> screen)
{
    if (!screen)
        co_return std::nullopt;
    PosScreenState *state = screen->state();
    auto read = std::make_shared<bool>(false);
    const QMetaObject::Connection applied =
        QObject::connect(state, &PosScreenState::lookupsChanged, state, [read] { *read = true; });
    co_await state->reloadLookupsForKind();
    QObject::disconnect(applied);
    if (!screen || !*read)
        co_return std::nullopt;
    QList<LookupItem> groups = screen->state()->groups();
    co_return groups;
}

QCoro::Task<> runAddProductSheet(QPointer<PosScreen> screen)
{
    PosScreenState *s = screen->state();
    std::function<void(const LookupItem &)> onGroupCreated = [screen](const LookupItem &group) {
        if (screen)
            screen->state()->addGroup(group);
    };
    // The task is made in a statement of its own: GCC 12 mishandles temporaries with destructors
    // inside a co_await expression.
    // The groups as the server keeps them, into the screen's lists and the sheet's picker.
    AddProductSheet::GroupReader readGroups = [screen] { return readGroupsAgain(screen); };
    const quint64 books = BooksChanged::edition();
    auto sheet = AddProductSheet::open(screen, s->api(), s->companyId(), s->units(), s->groups(),
                                       s->searchText().trimmed(), std::move(onGroupCreated), std::move(readGroups));
    const std::optional<PosProduct> product = co_await std::move(sheet);
    if (!screen)
        co_return;
    if (!product) {
        // A product (or group) whose reply was lost may be stored: the lists and the search are
        // read again as the sheet closes.
        if (BooksChanged::edition() != books) {
            screen->state()->searchProducts();
            co_await screen->state()->reloadLookupsForKind();
        }
        co_return;
    }
    // The search typed before the sheet opened would replace the list without the new product.
    screen->productPane()->cancelPendingSearch();
    screen->addProduct(*product);
    screen->state()->prependProduct(*product);
}

} // namespace

void PosScreen::buildAroundTheCart()
{
    PosScreenState *s = m_state;

    // The customer field at the head of the cart.
    auto *customerField = new CustomerTypeahead(s->api(), s->companyId(), this);
    customerSlot()->addWidget(customerField, 1);
    const auto syncCustomer = [s, customerField] {
        customerField->update(s->customers(), s->customer(), s->voucherType().toLower(), s->resetCount());
    };
    connect(s, &PosScreenState::lookupsChanged, customerField, syncCustomer);
    connect(s, &PosScreenState::customerChanged, customerField, syncCustomer);
    connect(s, &PosScreenState::formReset, customerField, syncCustomer);
    connect(s, &PosScreenState::modeChanged, customerField, syncCustomer);
    syncCustomer();
    connect(customerField, &CustomerTypeahead::customerSelected, s,
            [s](const std::optional<LookupItem> &customer) { s->setCustomer(customer); });
    connect(customerField, &CustomerTypeahead::addNewRequested, this,
            [this](const QString &name) { runAddCustomerSheet(QPointer<PosScreen>(this), name); });

    // The app bar's settings and preview actions.
    QToolButton *settings = appBarAction(QStringLiteral("settings"), QStringLiteral("POS Settings"), this);
    QToolButton *preview = appBarAction(QStringLiteral("print"), QStringLiteral("Print Preview"), this);
    appBarActions()->addWidget(settings);
    appBarActions()->addWidget(preview);
    connect(settings, &QToolButton::clicked, this, [this] { openSettings(QPointer<PosScreen>(this)); });
    connect(preview, &QToolButton::clicked, this, [this] { openPrintPreview(QPointer<PosScreen>(this)); });
    const auto syncActions = [s, settings, preview] {
        settings->setVisible(!s->isReturnMode());
        const bool coloured = s->checkout()->device().has_value() || s->isReturnMode() || s->isPurchaseMode();
        const QColor ink =
            AppColors::readableOn(coloured ? modeMark(s->voucherColor()) : AppColors::color(AppColors::hint));
        preview->setIcon(Icons::icon(QStringLiteral("print"), ink, 22));
        preview->setProperty("iconColor", ink.name());
    };
    connect(s, &PosScreenState::modeChanged, preview, syncActions);
    connect(s->checkout(), &PosCheckout::printerChoiceChanged, preview, syncActions);
    syncActions();
}

QCoro::Task<> PosScreen::loadSavedPrinter()
{
    return m_state->checkout()->restoreSavedPrinter(m_services.bluetooth);
}

QCoro::Task<> PosScreen::selectPrinter()
{
    QPointer<PosScreen> self(this);
    const PosCheckout *checkout = m_state->checkout();
    const PrinterChoice current{checkout->printMode(), checkout->paperSize(), checkout->device()};
    auto dialog =
        PrinterChoiceDialog::choose(this, current, m_state->api(), m_state->companyId(), m_services.bluetooth);
    const std::optional<PrinterChoice> chosen = co_await std::move(dialog);
    if (!self || !chosen)
        co_return;
    self->m_state->checkout()->setDevice(chosen->mode == PrintMode::bluetooth ? chosen->device : std::nullopt);
    self->m_state->checkout()->setPaperSize(chosen->paperSize);
    self->m_state->checkout()->setPrintMode(chosen->mode);
}

void PosScreen::showAddProductSheet()
{
    runAddProductSheet(QPointer<PosScreen>(this));
}
