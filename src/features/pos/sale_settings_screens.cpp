/*
 * Builds the POS settings pages. FieldSettingsScreen is a card of switches, one per field, backed
 * by a FieldSettingsScreenState. Two pages are built from it: the sale voucher fields and the
 * customer form fields. SaleBehaviourScreen shows the default customer switch with its chip,
 * search and result rows, the cash auto-fill switch, the cash customer details switch and a save
 * button. Each page shows a loading ring until its state reports loaded. The body is then built
 * once on the first changed(), and every later changed() only copies the state's values into the
 * widgets.
 */
#include "features/pos/sale_settings_screens.h"

#include "core/base/app_error.h"
#include "core/services/customer_field_prefs.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/home_style.h"
#include "features/pos/settings_card.h"
#include "shared/widgets/accessibility.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/back_navigation.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/loading_view.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/progress_ring.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/theme_role.h"
#include "shared/widgets/save_hold.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A page: the bar on top, then a loading ring or the scrolling body.
QStackedLayout *pageFrame(QWidget *page, AppBar *bar)
{
    // Styled background lets the theme's canvas role paint the page itself.
    page->setAttribute(Qt::WA_StyledBackground);
    ThemeRole::set(page, QStringLiteral("canvas"));
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(bar);
    auto *holder = new QWidget(page);
    auto *stack = new QStackedLayout(holder);
    // Index 0 of the stack is the loading view. It stays current until build() adds the body and
    // switches to it.
    stack->addWidget(new LoadingView(holder));
    col->addWidget(holder, 1);
    return stack;
}

// A scroll area whose content column is returned through column.
QScrollArea *scrollingColumn(QWidget *parent, QVBoxLayout **column)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // Resizable, so the content column follows the scroll area's width.
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("settingsContent"));
    ThemeRole::set(content, QStringLiteral("canvas"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(16, 16, 16, 24);
    col->setSpacing(14);
    scroll->setWidget(content);
    *column = col;
    return scroll;
}

void showSaved(QWidget *anchor, const QString &message, bool warning)
{
    // Warnings stay three times as long as plain messages (6000 against 2000).
    SnackBar::show(anchor, message, warning ? SnackBar::Error : SnackBar::Info, warning ? 6000 : 2000);
}

} // namespace

// ---- FieldSettingsScreen ----

FieldSettingsScreen::FieldSettingsScreen(Page page, FieldSettingsScreenState *state, QWidget *parent)
    : QWidget(parent),
      m_page(std::move(page)),
      m_state(state)
{
    setObjectName(QStringLiteral("fieldSettingsScreen"));
    // Reparenting the state deletes it with the screen.
    state->setParent(this);
    m_stack = pageFrame(this, settingsAppBar(m_page.title, m_page.icon, m_page.tone, this));
    // Connected before load() so the changed() that the load emits reaches refresh().
    connect(m_state, &FieldSettingsScreenState::changed, this, &FieldSettingsScreen::refresh);
    connect(m_state, &FieldSettingsScreenState::serverNotUpdated, this,
            [this](const QString &warning) { showSaved(this, warning, true); });
    m_state->load();
}

SettingsSwitchRow *FieldSettingsScreen::row(const QString &key) const
{
    // Rows exist only once the body has been built.
    if (!m_body)
        return nullptr;
    for (const Row &r : m_page.rows) {
        if (r.key == key)
            return m_body->findChild<SettingsSwitchRow *>(r.label);
    }
    return nullptr;
}

void FieldSettingsScreen::build()
{
    QVBoxLayout *col = nullptr;
    auto *scroll = scrollingColumn(this, &col);
    // m_body doubles as the built-once flag that refresh() checks.
    m_body = scroll;
    auto *card = new SettingsCard(m_page.cardTitle, scroll->widget());
    for (qsizetype i = 0; i < m_page.rows.size(); ++i) {
        const Row &r = m_page.rows[i];
        auto *row = new SettingsSwitchRow(r.icon, r.label, r.description, m_page.tone, card);
        row->setDimsTitleWhenOff(true);
        // Each lambda holds its own key, so a switch toggles only its field.
        const QString key = r.key;
        connect(row, &SettingsSwitchRow::changeRequested, this, [this, key](bool on) { m_state->toggle(key, on); });
        card->content()->addWidget(row);
        // Dividers go only between rows: three rows get two dividers.
        if (i + 1 < m_page.rows.size())
            card->content()->addWidget(HomeStyle::divider(card));
    }
    col->addWidget(card);
    col->addWidget(settingsNote(m_page.note, m_page.tone, scroll->widget()));
    col->addStretch(1);
    m_stack->addWidget(scroll);
    m_stack->setCurrentWidget(scroll);
}

void FieldSettingsScreen::refresh()
{
    // Before the first load nothing is built, and the loading ring stays.
    if (!m_state->isLoaded())
        return;
    if (!m_body)
        build();
    for (const Row &r : m_page.rows) {
        if (SettingsSwitchRow *w = row(r.key))
            w->setOn(m_state->isOn(r.key));
    }
}

namespace {

FieldSettingsScreen::Page saleVoucherPage()
{
    FieldSettingsScreen::Page page{
        QStringLiteral("Sale Voucher Fields"),
        QStringLiteral("tune"),
        Tone::Violet,
        QStringLiteral("VISIBLE FIELDS IN SALE SCREEN"),
        QStringLiteral("Enabled fields appear in the Cart tab of the POS screen. Changes take effect immediately."),
        {}};
    // Rows follow the order of SaleVoucherField::all().
    for (const SaleVoucherField &f : SaleVoucherField::all())
        page.rows.append({f.key, f.label, f.description, f.icon});
    return page;
}

FieldSettingsScreen::Page customerFieldsPage()
{
    FieldSettingsScreen::Page
        page{QStringLiteral("Customer Form Fields"),
             QStringLiteral("checklist"),
             Tone::Warning,
             QStringLiteral("VISIBLE FIELDS"),
             QStringLiteral("Customer Name is always required. Other fields are shown based on your selection above."),
             {}};
    for (const CustomerField &f : CustomerField::all())
        page.rows.append({f.key, f.label, QString(), f.icon});
    return page;
}

} // namespace

SaleVoucherFieldsScreen::SaleVoucherFieldsScreen(PosApi api, qint64 companyId, QWidget *parent)
    : FieldSettingsScreen(saleVoucherPage(), FieldSettingsScreenState::saleVoucherFields(std::move(api), companyId),
                          parent)
{
    setObjectName(QStringLiteral("saleVoucherFieldsScreen"));
}

CustomerFieldsScreen::CustomerFieldsScreen(QWidget *parent)
    : FieldSettingsScreen(customerFieldsPage(), FieldSettingsScreenState::customerFields(), parent)
{
    setObjectName(QStringLiteral("customerFieldsScreen"));
}

// ---- SaleBehaviourScreen ----

SaleBehaviourScreen::SaleBehaviourScreen(PosApi api, qint64 companyId, Session session, QWidget *parent)
    : QWidget(parent),
      m_state(new SaleBehaviourScreenState(std::move(api), companyId, std::move(session), this))
{
    setObjectName(QStringLiteral("saleBehaviourScreen"));
    AppBar *bar = settingsAppBar(QStringLiteral("Sale Behaviour"), QStringLiteral("settings"), Tone::Violet, this);
    // The back arrow (and Escape, which presses it) waits, and says so, while the settings are on
    // their way to the server: their answer, stored or refused, is told on this page.
    QObject::disconnect(bar->backButton(), &QToolButton::clicked, bar, nullptr);
    connect(bar->backButton(), &QToolButton::clicked, this, [this] {
        if (m_state->isSaving())
            SaveHold::tell(
                this, [this] { return m_state->isSaving(); }, SaveHold::AfterAnswer::CanLeave);
        else
            BackNavigation::goBack(this);
    });
    m_stack = pageFrame(this, bar);
    connect(m_state, &SaleBehaviourScreenState::changed, this, &SaleBehaviourScreen::refresh);
    connect(m_state, &SaleBehaviourScreenState::searchTextCleared, this, [this] {
        if (m_search) {
            // The field's signals are blocked while it is cleared, so the clearing does not feed
            // back into the state.
            const QSignalBlocker block(m_search);
            m_search->clear();
        }
    });
    connect(m_state, &SaleBehaviourScreenState::saved, this,
            [this](const QString &message, bool warning) { showSaved(this, message, warning); });
    // Connected first, so the changed() from load() builds the page.
    m_state->load();
}

QList<QPushButton *> SaleBehaviourScreen::resultButtons() const
{
    QList<QPushButton *> out;
    for (const QPointer<QPushButton> &b : m_resultButtons) {
        // Rows already deleted are skipped through their guarded pointers.
        if (b)
            out.append(b);
    }
    return out;
}

void SaleBehaviourScreen::build()
{
    QVBoxLayout *col = nullptr;
    auto *scroll = scrollingColumn(this, &col);
    QWidget *content = scroll->widget();

    auto *customerCard = new SettingsCard(QStringLiteral("DEFAULT CUSTOMER LEDGER"), content);
    m_defaultRow = new SettingsSwitchRow(QStringLiteral("person"), QStringLiteral("Default Customer"),
                                         QStringLiteral("Auto-select a customer ledger on every new sale bill"),
                                         Tone::Violet, customerCard);
    // The switch only asks. refresh() then sets it from the state's flag.
    connect(m_defaultRow, &SettingsSwitchRow::changeRequested, m_state,
            &SaleBehaviourScreenState::setUseDefaultCustomer);
    customerCard->content()->addWidget(m_defaultRow);

    m_defaultBox = new QWidget(customerCard);
    auto *boxCol = new QVBoxLayout(m_defaultBox);
    boxCol->setContentsMargins(0, 0, 0, 0);
    boxCol->setSpacing(8);
    m_chip = new QFrame(m_defaultBox);
    m_chip->setObjectName(QStringLiteral("defaultCustomerChip"));
    ThemeRole::setTone(m_chip, ThemeRole::Tone::Violet);
    ThemeRole::setRadius(m_chip, ThemeRole::Radius::Large);
    auto *chipRow = new QHBoxLayout(m_chip);
    chipRow->setContentsMargins(10, 4, 4, 4);
    chipRow->setSpacing(6);
    auto *personIcon = new PlainLabel(m_chip);
    personIcon->setPixmap(
        Icons::pixmap(QStringLiteral("person"), 16, AppColors::color(AppColors::violet), devicePixelRatioF()));
    chipRow->addWidget(personIcon);
    m_chipName = ThemeRole::label(QString(), QStringLiteral("strong"), ThemeRole::Tone::Violet, m_chip);
    m_chipName->setObjectName(QStringLiteral("defaultCustomerName"));
    m_chipName->setAccessibleDescription(QStringLiteral("default customer"));
    chipRow->addWidget(m_chipName);
    auto *clear = new QToolButton(m_chip);
    // Named after its label, like the other controls, so it can be found by name.
    clear->setObjectName(QStringLiteral("Clear default customer"));
    clear->setAccessibleName(QStringLiteral("Clear default customer"));
    clear->setToolTip(QStringLiteral("Clear default customer"));
    clear->setIcon(Icons::icon(QStringLiteral("close"), AppColors::color(AppColors::violet), 16));
    clear->setAutoRaise(true);
    connect(clear, &QToolButton::clicked, m_state, &SaleBehaviourScreenState::clearDefaultCustomer);
    chipRow->addWidget(clear);
    boxCol->addWidget(m_chip, 0, Qt::AlignLeft);

    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(6);
    m_search = new QLineEdit(m_defaultBox);
    m_search->setObjectName(QStringLiteral("Search customer"));
    m_search->setAccessibleName(QStringLiteral("Search customer"));
    m_search->setPlaceholderText(QStringLiteral("Search customer…"));
    m_search->addAction(Icons::icon(QStringLiteral("search"), AppColors::color(AppColors::hint), 20),
                        QLineEdit::LeadingPosition);
    // textEdited fires only for typing, not when the state clears the field, so clearing starts no
    // search.
    connect(m_search, &QLineEdit::textEdited, m_state, &SaleBehaviourScreenState::setSearchText);
    searchRow->addWidget(m_search, 1);
    // The ring sits beside the field and is shown only while a search is running.
    m_searchRing = new ProgressRing(16, AppColors::color(AppColors::violet), m_defaultBox);
    m_searchRing->setObjectName(QStringLiteral("searchProgress"));
    searchRow->addWidget(m_searchRing);
    boxCol->addLayout(searchRow);

    m_resultsBox = new QFrame(m_defaultBox);
    m_resultsBox->setObjectName(QStringLiteral("customerResults"));
    ThemeRole::set(m_resultsBox, QStringLiteral("card"));
    m_resultsLayout = new QVBoxLayout(m_resultsBox);
    m_resultsLayout->setContentsMargins(4, 4, 4, 4);
    m_resultsLayout->setSpacing(0);
    boxCol->addWidget(m_resultsBox);
    customerCard->content()->addWidget(m_defaultBox);
    col->addWidget(customerCard);

    auto *paymentCard = new SettingsCard(QStringLiteral("PAYMENT"), content);
    m_autoFillRow = new SettingsSwitchRow(QStringLiteral("payments"), QStringLiteral("Auto-fill Cash Amount"),
                                          QStringLiteral("Bill grand total is auto-entered in the cash input box"),
                                          Tone::Violet, paymentCard);
    connect(m_autoFillRow, &SettingsSwitchRow::changeRequested, m_state, &SaleBehaviourScreenState::setAutoFillCash);
    paymentCard->content()->addWidget(m_autoFillRow);
    col->addWidget(paymentCard);

    auto *cashCard = new SettingsCard(QStringLiteral("CASH CUSTOMER DETAILS"), content);
    m_cashDetailsRow =
        new SettingsSwitchRow(QStringLiteral("badge"), QStringLiteral("Optional Customer Info"),
                              QStringLiteral("Show name, phone & address fields when customer is cash/default"),
                              Tone::Violet, cashCard);
    connect(m_cashDetailsRow, &SettingsSwitchRow::changeRequested, m_state,
            &SaleBehaviourScreenState::setCashCustomerDetails);
    cashCard->content()->addWidget(m_cashDetailsRow);
    m_cashNote =
        settingsNote(QStringLiteral("Name, phone and address will appear as optional fields in the POS payment step. "
                                    "These will show on the bill print and bill details."),
                     Tone::Violet, cashCard);
    cashCard->content()->addWidget(m_cashNote);
    col->addWidget(cashCard);

    m_save = new QPushButton(Icons::icon(QStringLiteral("save"), AppColors::color(AppColors::accentInk), 20),
                             QStringLiteral("Save Settings"), content);
    m_save->setObjectName(QStringLiteral("Save Settings"));
    m_save->setAccessibleName(QStringLiteral("Save Settings"));
    m_save->setMinimumHeight(52);
    m_save->setCursor(Qt::PointingHandCursor);
    ThemeRole::set(m_save, QStringLiteral("commit"));
    ThemeRole::setTone(m_save, ThemeRole::Tone::Violet);
    // The save's task is not awaited here. Progress comes back through changed() and saved().
    connect(m_save, &QPushButton::clicked, this, [this] { m_state->save(); });
    col->addWidget(m_save);
    col->addStretch(1);

    m_stack->addWidget(scroll);
    m_stack->setCurrentWidget(scroll);
}

void SaleBehaviourScreen::refresh()
{
    if (!m_state->isLoaded())
        return;
    // m_save is built last in build(), so it serves as the built-once flag.
    if (!m_save)
        build();
    const PosExtraSettings &s = m_state->settings();
    m_defaultRow->setOn(m_state->useDefaultCustomer());
    // The chip, search and results are all hidden while the switch is off.
    m_defaultBox->setVisible(m_state->useDefaultCustomer());
    // The chip needs a non-empty name. A default customer id with an empty name shows no chip.
    const bool hasName = s.defaultCustomerName.has_value() && !s.defaultCustomerName->isEmpty();
    m_chip->setVisible(hasName);
    m_chipName->setText(hasName ? *s.defaultCustomerName : QString());
    m_searchRing->setVisible(m_state->isSearching());

    // The rows go later: this may run inside a row's own click.
    for (QPushButton *b : resultButtons()) {
        // Hiding first removes the old rows from view at once, before their deletion.
        b->hide();
        b->deleteLater();
    }
    m_resultButtons.clear();
    const QList<LookupItem> &results = m_state->results();
    // At most five rows: eight results give five buttons.
    for (qsizetype i = 0; i < results.size() && i < 5; ++i) {
        const LookupItem item = results[i];
        auto *b = new QPushButton(Icons::icon(QStringLiteral("person"), AppColors::color(AppColors::mutedInk), 18),
                                  Accessibility::literal(item.name), m_resultsBox);
        b->setObjectName(item.name);
        b->setAccessibleName(item.name);
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        ThemeRole::set(b, QStringLiteral("listItem"));
        ThemeRole::setTone(b, ThemeRole::Tone::Violet);
        // The item is copied into the lambda, so the button keeps its customer after the state's
        // results are replaced. chooseCustomer clears them and emits changed(), which rebuilds
        // these rows.
        connect(b, &QPushButton::clicked, m_state, [state = m_state, item] { state->chooseCustomer(item); });
        m_resultsLayout->addWidget(b);
        m_resultButtons.append(b);
    }
    // An empty result list hides the whole box rather than leaving an empty card.
    m_resultsBox->setVisible(!results.isEmpty());

    m_autoFillRow->setOn(s.autoFillCash);
    m_cashDetailsRow->setOn(s.cashCustomerDetails);
    // The note is shown only while cash customer details are on.
    m_cashNote->setVisible(s.cashCustomerDetails);

    // Disabled while saving, alongside the state's own guard against a second save.
    m_save->setEnabled(!m_state->isSaving());
    m_save->setText(m_state->isSaving() ? QStringLiteral("Saving…") : QStringLiteral("Save Settings"));
}
