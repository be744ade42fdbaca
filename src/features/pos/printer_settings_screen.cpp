/*
 * Builds the printer setup page on top of a PrinterSettingsScreenState. Each tap writes to the
 * state, and refresh() then reads every shown value back, so the widgets always mirror the state.
 * Choice pills are recorded with callbacks that say whether they are selected and whether they are
 * shown, which lets refreshPills restyle and hide them in one pass. The connection card and its
 * detail card (Bluetooth devices, network or USB) are built and dropped by refreshConnectionCards
 * as the print mode and connection change. Leaving goes through leave(), which holds the page
 * during a save and asks before unsaved changes are lost.
 */
#include "features/pos/printer_settings_screen.h"

#include "nav/router.h"
#include "nav/screen_factories.h"
#include "core/base/app_error.h"
#include "core/printing/printer_prefs.h"
#include "shared/widgets/choice_buttons.h"
#include "shared/widgets/home_style.h"
#include "features/pos/printer_choice_dialog.h"
#include "features/pos/settings_card.h"
#include "shared/widgets/accessibility.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/back_navigation.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/flow_layout.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/theme_role.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/progress_ring.h"
#include "shared/widgets/save_hold.h"
#include "shared/widgets/snack_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The sky of a button's own text and icons: deep enough to read on white.

QString modeLabel(PrintMode m)
{
    // Only the Bluetooth mode reads as the thermal printer; every other mode is labelled as the
    // regular or PDF printer.
    return m == PrintMode::bluetooth ? QStringLiteral("Thermal Receipt") : QStringLiteral("Regular / PDF");
}

QString connectionPillLabel(ThermalConnection c)
{
    switch (c) {
    case ThermalConnection::bluetooth:
        return QStringLiteral("Bluetooth");
    case ThermalConnection::network:
        return QStringLiteral("WiFi / Network");
    case ThermalConnection::usb:
        return QStringLiteral("USB");
    }
    // This is reached only for a value outside the listed cases, which gives an empty text; the
    // other label and icon helpers below end the same way.
    return {};
}

QString connectionBadgeLabel(ThermalConnection c)
{
    // The badge shortens the network connection to "Network"; the other connections use the pill's
    // own label.
    return c == ThermalConnection::network ? QStringLiteral("Network") : connectionPillLabel(c);
}

QString connectionIcon(ThermalConnection c)
{
    switch (c) {
    case ThermalConnection::bluetooth:
        return QStringLiteral("bluetooth");
    case ThermalConnection::network:
        return QStringLiteral("wifi");
    case ThermalConnection::usb:
        return QStringLiteral("usb");
    }
    return {};
}

QString autoPrintLabel(AutoPrintMode m)
{
    switch (m) {
    case AutoPrintMode::off:
        return QStringLiteral("No Auto Print");
    case AutoPrintMode::printAfterSale:
        return QStringLiteral("Print After Sale");
    case AutoPrintMode::previewAfterSale:
        return QStringLiteral("Preview After Sale");
    }
    return {};
}

QString autoPrintIcon(AutoPrintMode m)
{
    switch (m) {
    case AutoPrintMode::off:
        return QStringLiteral("pause");
    case AutoPrintMode::printAfterSale:
        return QStringLiteral("local_printshop");
    case AutoPrintMode::previewAfterSale:
        return QStringLiteral("visibility");
    }
    return {};
}

QString invoiceFormatLabel(InvoiceFormat f)
{
    switch (f) {
    case InvoiceFormat::auto_:
        return QStringLiteral("Auto");
    case InvoiceFormat::retail:
        return QStringLiteral("Retail Invoice");
    case InvoiceFormat::tax:
        return QStringLiteral("Tax Invoice");
    }
    return {};
}

QString invoiceFormatIcon(InvoiceFormat f)
{
    switch (f) {
    case InvoiceFormat::auto_:
        return QStringLiteral("auto_awesome");
    case InvoiceFormat::retail:
        return QStringLiteral("receipt");
    case InvoiceFormat::tax:
        return QStringLiteral("request_quote");
    }
    return {};
}

QString templateLabel(ReceiptTemplate t)
{
    switch (t) {
    case ReceiptTemplate::compact:
        return QStringLiteral("Compact");
    case ReceiptTemplate::detailedGst:
        return QStringLiteral("Detailed GST");
    case ReceiptTemplate::itemOnly:
        return QStringLiteral("Item Only");
    }
    return {};
}

QString templateIcon(ReceiptTemplate t)
{
    switch (t) {
    case ReceiptTemplate::compact:
        return QStringLiteral("compress");
    case ReceiptTemplate::detailedGst:
        return QStringLiteral("percent");
    case ReceiptTemplate::itemOnly:
        return QStringLiteral("list");
    }
    return {};
}

} // namespace

// ---- screen ----

PrinterSettingsScreen::PrinterSettingsScreen(PosApi api, qint64 companyId, Platform platform, QWidget *parent)
    : QWidget(parent),
      m_state(new PrinterSettingsScreenState(std::move(api), companyId, std::move(platform), this))
{
    setObjectName(QStringLiteral("printerSettingsScreen"));
    // Without this attribute, a plain QWidget subclass would not paint the style sheet's
    // background for its theme role.
    setAttribute(Qt::WA_StyledBackground);
    ThemeRole::set(this, QStringLiteral("canvas"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppBar *bar = settingsAppBar(QStringLiteral("Printer Setup"), QStringLiteral("print"), Tone::Accent, this);
    // The back arrow (and Escape, which presses it) asks before unsaved choices are thrown away.
    QObject::disconnect(bar->backButton(), &QToolButton::clicked, bar, nullptr);
    // With the bar's own handler disconnected, the screen goes back only through leave(). Its task
    // runs on its own and is not awaited.
    connect(bar->backButton(), &QToolButton::clicked, this, [this] { leave(); });
    col->addWidget(bar);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("printerSettingsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Resizable, so the cards host follows the scroll area's width instead of keeping its own size
    // hint.
    scroll->setWidgetResizable(true);
    col->addWidget(scroll, 1);

    // A state change rebuilds the whole view, while a busy change only touches the save and sample
    // buttons.
    connect(m_state, &PrinterSettingsScreenState::changed, this, &PrinterSettingsScreen::refresh);
    connect(m_state, &PrinterSettingsScreenState::busyChanged, this, &PrinterSettingsScreen::refreshButtons);
    connect(m_state, &PrinterSettingsScreenState::message, this, [this](const QString &text, bool error) {
        // Errors stay up longer than info messages: 4000 against 2000.
        SnackBar::show(this, text, error ? SnackBar::Error : SnackBar::Info, error ? 4000 : 2000);
    });
    connect(m_state, &PrinterSettingsScreenState::portRefused, this, [this] {
        // The port field exists only while the network detail card is shown; a refusal arriving at
        // any other time marks nothing.
        if (m_port) {
            SnackBar::markField(m_port);
            m_port->selectAll();
        }
    });
    // The page must exist before refresh() reads its widgets. loadSaved() starts last, so loaded
    // values reach the page through the changed signal.
    buildPage();
    scroll->setWidget(m_cardsHost);
    refresh();
    m_state->loadSaved();
}

QPushButton *PrinterSettingsScreen::choicePill(const QString &label, const QString &icon,
                                               std::function<bool()> selected, std::function<void()> onTap,
                                               QWidget *parent, std::function<bool()> shown)
{
    auto *b = new QPushButton(Accessibility::literal(label), parent);
    // The raw label is the object name; pill() finds the button by this name. The shown text goes
    // through Accessibility::literal first.
    b->setObjectName(label);
    b->setAccessibleName(label);
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    ThemeRole::set(b, QStringLiteral("chip"));
    // The pill shows the state, whatever the click (or a screen reader's check action) did to its
    // check: refresh() sets it back quietly.
    connect(b, &QPushButton::toggled, this, [this, onTap = std::move(onTap)] {
        // The tap writes to the state first. refresh() then sets every pill's check from the
        // state, which also undoes a toggle the state did not accept.
        onTap();
        refresh();
    });
    // The button is kept together with its icon name and its selected and shown callbacks;
    // refreshPills later drops entries whose button is gone.
    m_pills.append({b, icon, std::move(selected), std::move(shown)});
    return b;
}

// A wrapping row of choice pills, one a value, the current one selected.
template<class T, class LabelOf, class IconOf, class Pick>
void PrinterSettingsScreen::pillRow(SettingsCard *card, const QList<T> &values, std::function<T()> current,
                                    LabelOf labelOf, IconOf iconOf, Pick pick, std::function<bool(T)> offered)
{
    auto *pills = new QWidget(card);
    auto *flow = new FlowLayout(pills, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const T v : values) {
        std::function<bool()> shown;
        // Without an `offered` filter, `shown` stays empty, and refreshPills never changes that
        // pill's visibility.
        if (offered)
            shown = [offered, v] { return offered(v); };
        // Each callback captures its own value v by copy. Each pill therefore compares the current
        // value with, and picks, the value it stands for.
        flow->addWidget(choicePill(
            labelOf(v), iconOf(v), [current, v] { return current() == v; }, [pick, v] { pick(v); }, pills,
            std::move(shown)));
    }
    card->content()->addWidget(pills);
}

QLineEdit *PrinterSettingsScreen::textField(QVBoxLayout *into, const QString &label, const QString &hint,
                                            const QString &icon, const QString &value,
                                            std::function<void(const QString &)> onEdit, QWidget *parent)
{
    auto *wrap = new QWidget(parent);
    auto *col = new QVBoxLayout(wrap);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(ThemeRole::label(label, QStringLiteral("note"), wrap));
    auto *edit = new QLineEdit(value, wrap);
    // The label doubles as the object name, which field() searches by.
    edit->setObjectName(label);
    edit->setAccessibleName(label);
    edit->setPlaceholderText(hint);
    edit->addAction(Icons::icon(icon, AppColors::color(AppColors::hint), 18), QLineEdit::LeadingPosition);
    // textEdited fires only for the user's own edits, not for setText(). setFieldText called from
    // refresh() therefore does not write back into the state.
    connect(edit, &QLineEdit::textEdited, this, std::move(onEdit));
    col->addWidget(edit);
    // With a null layout, the field is only parented to `parent` and not laid out.
    if (into)
        into->addWidget(wrap);
    return edit;
}

void PrinterSettingsScreen::setFieldText(QLineEdit *field, const QString &text)
{
    // A field being typed in already holds the state's text: setting it again would move the cursor.
    if (field && field->text() != text)
        field->setText(text);
}

QWidget *PrinterSettingsScreen::buildBanner(QWidget *parent)
{
    auto *banner = new QFrame(parent);
    banner->setObjectName(QStringLiteral("printerHero"));
    ThemeRole::set(banner, QStringLiteral("hero"));
    auto *col = new QVBoxLayout(banner);
    col->setContentsMargins(18, 16, 18, 16);
    col->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    auto *icon = new PlainLabel(banner);
    icon->setPixmap(Icons::pixmap(QStringLiteral("print"), 28, AppColors::color(AppColors::accentInk),
                                  banner->devicePixelRatioF()));
    top->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(ThemeRole::label(QStringLiteral("Printer Setup"), QStringLiteral("heading"), banner));
    texts->addWidget(
        ThemeRole::label(QStringLiteral("Company-wise saved print experience"), QStringLiteral("heroCaption"), banner));
    top->addLayout(texts, 1);
    col->addLayout(top);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    // The chip list is cleared before new chips are made, so refreshBanner's check for exactly
    // three chips holds for this banner.
    m_chips.clear();
    // Each chip says which part of the summary it shows.
    const QString chipRoles[] = {QStringLiteral("print mode"), QStringLiteral("paper size"),
                                 QStringLiteral("copies to print")};
    // Chips are made in the order mode, paper, copies; refreshBanner fills them by index in that
    // same order.
    for (int i = 0; i < 3; ++i) {
        // A deeper badge that reads on the accent band.
        auto *chip = ThemeRole::label(QString(), QStringLiteral("badge"), ThemeRole::Tone::Deep, banner);
        chip->setAccessibleDescription(chipRoles[i]);
        chips->addWidget(chip);
        m_chips.append(chip);
    }
    chips->addStretch(1);
    col->addLayout(chips);
    return banner;
}

void PrinterSettingsScreen::refreshBanner()
{
    // This guard skips the update until buildBanner has made all three chips.
    if (m_chips.size() != 3)
        return;
    m_chips[0]->setText(modeLabel(m_state->printMode()));
    m_chips[1]->setText(PrinterChoiceDialog::paperLabel(m_state->paperSize()));
    // For example, copies set to 3 reads "3 copies".
    m_chips[2]->setText(QString::number(m_state->copies()) + QStringLiteral(" copies"));
}

QStringList PrinterSettingsScreen::bannerChips() const
{
    QStringList out;
    // Texts are returned in chip order: mode, paper, copies.
    for (QLabel *chip : m_chips)
        out.append(chip->text());
    return out;
}

QPushButton *PrinterSettingsScreen::pill(const QString &label) const
{
    if (!m_cardsHost)
        return nullptr;
    // Several buttons may share a name, so the first one visible within the host is returned. A
    // paper pill hidden because its size is not offered yields null.
    for (QPushButton *b : m_cardsHost->findChildren<QPushButton *>(label)) {
        if (b->isVisibleTo(m_cardsHost))
            return b;
    }
    return nullptr;
}

QLineEdit *PrinterSettingsScreen::field(const QString &label) const
{
    if (!m_cardsHost)
        return nullptr;
    // This returns null while the card holding that field is not built, for example the IP field
    // outside the network connection.
    return m_cardsHost->findChild<QLineEdit *>(label);
}

PrinterSettingsScreen::SoftBadge PrinterSettingsScreen::softBadge(const QString &icon, const QString &text,
                                                                  QWidget *parent) const
{
    SoftBadge b;
    auto *badge = new QFrame(parent);
    badge->setObjectName(QStringLiteral("softBadge"));
    ThemeRole::setTone(badge, ThemeRole::Tone::Accent);
    ThemeRole::setRadius(badge, ThemeRole::Radius::Medium);
    auto *row = new QHBoxLayout(badge);
    row->setContentsMargins(8, 2, 10, 2);
    row->setSpacing(4);
    b.frame = badge;
    // A badge made with an empty icon has no icon label, and setBadgeIcon does nothing for it
    // later.
    if (!icon.isEmpty()) {
        b.icon = new PlainLabel(badge);
        row->addWidget(b.icon);
        setBadgeIcon(b, icon);
    }
    b.text = ThemeRole::label(text, QStringLiteral("caption"), ThemeRole::Tone::Accent, badge);
    b.text->setObjectName(QStringLiteral("badgeText"));
    row->addWidget(b.text);
    return b;
}

void PrinterSettingsScreen::setBadgeIcon(const SoftBadge &badge, const QString &icon) const
{
    // A badge without an icon label is left unchanged.
    if (badge.icon)
        badge.icon->setPixmap(
            Icons::pixmap(icon, 14, AppColors::color(AppColors::focus), badge.frame->devicePixelRatioF()));
}

PrinterSettingsScreen::ModeRow PrinterSettingsScreen::modeRow(SettingsCard *card, const QString &title,
                                                              const QString &subtitle, const QString &icon,
                                                              PrintMode mode)
{
    ModeRow m;
    m.iconName = icon;
    m.mode = mode;
    auto *row = new QPushButton(card);
    m.button = row;
    row->setObjectName(title);
    row->setAccessibleName(title);
    // The row is checkable only so the chosen mode can be drawn checked; refresh() sets the check
    // from the state's print mode.
    row->setCheckable(true);
    row->setCursor(Qt::PointingHandCursor);
    // A row keeps the height given below; the chosen one is drawn checked.
    ThemeRole::set(row, QStringLiteral("row"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(12, 10, 12, 10);
    h->setSpacing(10);
    m.icon = new PlainLabel(row);
    h->addWidget(m.icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(ThemeRole::label(title, QStringLiteral("strong"), row));
    texts->addWidget(ThemeRole::label(subtitle, QStringLiteral("caption"), row));
    h->addLayout(texts, 1);
    m.check = new PlainLabel(row);
    m.check->setPixmap(Icons::pixmap(QStringLiteral("check_circle"), 20, AppColors::color(AppColors::accent),
                                     row->devicePixelRatioF()));
    h->addWidget(m.check);
    row->setMinimumHeight(58);
    // Clicking the row that is already chosen unchecks it, yet this handler still selects that
    // row's mode. refresh() then checks the row again.
    connect(row, &QPushButton::toggled, this, [this, mode] {
        if (mode == PrintMode::bluetooth)
            m_state->selectThermal();
        else
            m_state->selectPdf();
        refresh();
    });
    card->content()->addWidget(row);
    return m;
}

void PrinterSettingsScreen::buildPage()
{
    // The host has no parent yet; the constructor hands it to the scroll area after buildPage
    // returns.
    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("printerSettingsContent"));
    ThemeRole::set(host, QStringLiteral("canvas"));
    m_cardsHost = host;
    auto *col = new QVBoxLayout(host);
    col->setContentsMargins(16, 16, 16, 24);
    col->setSpacing(14);
    // The column is kept so refreshConnectionCards can insert the connection cards right after the
    // workflow card.
    m_cards = col;
    // The lambdas capture this raw pointer. The state is a child of the screen, so it lives as
    // long as the widgets that call it.
    PrinterSettingsScreenState *st = m_state;

    col->addWidget(buildBanner(host));

    // Print workflow.
    m_workflow = new SettingsCard(QStringLiteral("PRINT WORKFLOW"), host);
    // The badge starts with empty text; refresh() fills it with the current mode.
    m_modeBadge = softBadge(QStringLiteral("print"), QString(), m_workflow);
    m_workflow->setTrailing(m_modeBadge.frame);
    m_modeRows.append(modeRow(m_workflow, QStringLiteral("Thermal Receipt Printer"),
                              QStringLiteral("Fast 58mm, 80mm or 112mm receipt printing"),
                              QStringLiteral("receipt_long"), PrintMode::bluetooth));
    m_modeRows.append(modeRow(m_workflow, QStringLiteral("Regular Printer / PDF"),
                              QStringLiteral("A4, A5, letter, cloud, browser or system printer"),
                              QStringLiteral("description"), PrintMode::pdf));
    col->addWidget(m_workflow);

    // Paper size: every size has its pill; the thermal printer is offered the rolls only.
    auto *paper = new SettingsCard(QStringLiteral("PAPER SIZE"), host);
    m_paperBadge = softBadge(QStringLiteral("straighten"), QString(), paper);
    paper->setTrailing(m_paperBadge.frame);
    // Every paper size gets a pill, with a roll icon for roll sizes and a page icon for the
    // others. The filter shows only the sizes the state currently offers.
    pillRow<PaperSize>(
        paper, choiceValues<PaperSize>(), [st] { return st->paperSize(); }, PrinterChoiceDialog::paperLabel,
        [](PaperSize p) { return isRollPaper(p) ? QStringLiteral("receipt") : QStringLiteral("description"); },
        [st](PaperSize p) { st->setPaperSize(p); }, [st](PaperSize p) { return st->offeredPaperSizes().contains(p); });
    col->addWidget(paper);

    // Bill behaviour.
    auto *behaviour = new SettingsCard(QStringLiteral("BILL BEHAVIOR"), host);
    pillRow<AutoPrintMode>(
        behaviour, choiceValues<AutoPrintMode>(), [st] { return st->autoPrint(); }, autoPrintLabel, autoPrintIcon,
        [st](AutoPrintMode m) { st->setAutoPrint(m); });
    // Each heading adds a divider and a bold title inside the behaviour card, ahead of the pill
    // row that follows it.
    auto heading = [behaviour](const QString &text) {
        behaviour->content()->addWidget(HomeStyle::divider(behaviour));
        behaviour->content()->addWidget(ThemeRole::label(text, QStringLiteral("strong"), behaviour));
    };
    heading(QStringLiteral("Invoice Format"));
    pillRow<InvoiceFormat>(
        behaviour, choiceValues<InvoiceFormat>(), [st] { return st->invoiceFormat(); }, invoiceFormatLabel,
        invoiceFormatIcon, [st](InvoiceFormat f) { st->setInvoiceFormat(f); });
    heading(QStringLiteral("Receipt Layout"));
    pillRow<ReceiptTemplate>(
        behaviour, choiceValues<ReceiptTemplate>(), [st] { return st->receiptTemplate(); }, templateLabel, templateIcon,
        [st](ReceiptTemplate t) { st->setReceiptTemplate(t); });
    m_shopSwitch =
        new SettingsSwitchRow(QStringLiteral("storefront"), QStringLiteral("Shop Details"),
                              QStringLiteral("Company name, branch, phone and GSTIN"), Tone::Focus, behaviour);
    // The switch only asks for the change; refresh() then shows the state's value through setOn().
    connect(m_shopSwitch, &SettingsSwitchRow::changeRequested, st, &PrinterSettingsScreenState::setShowShopDetails);
    behaviour->content()->addWidget(m_shopSwitch);
    m_gstSwitch = new SettingsSwitchRow(QStringLiteral("percent"), QStringLiteral("GST Details"),
                                        QStringLiteral("Item HSN and tax summary on invoice"), Tone::Focus, behaviour);
    connect(m_gstSwitch, &SettingsSwitchRow::changeRequested, st, &PrinterSettingsScreenState::setShowGstDetails);
    behaviour->content()->addWidget(m_gstSwitch);

    {
        auto *stepper = new QWidget(behaviour);
        stepper->setObjectName(QStringLiteral("copiesStepper"));
        auto *row = new QHBoxLayout(stepper);
        row->setContentsMargins(0, 4, 0, 4);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(ThemeRole::label(QStringLiteral("Copies"), QStringLiteral("strong"), stepper));
        texts->addWidget(
            ThemeRole::label(QStringLiteral("Number of copies per print"), QStringLiteral("note"), stepper));
        row->addLayout(texts, 1);
        auto stepButton = [stepper](const QString &icon, const QString &name) {
            auto *b = new QPushButton(Icons::icon(icon, AppColors::color(AppColors::accent), 18), QString(), stepper);
            b->setObjectName(name);
            b->setAccessibleName(name);
            b->setToolTip(name);
            b->setFixedSize(34, 34);
            // A round button on the accent's wash.
            ThemeRole::set(b, QStringLiteral("icon"));
            ThemeRole::setTone(b, ThemeRole::Tone::Accent);
            ThemeRole::setRadius(b, ThemeRole::Radius::Large);
            return b;
        };
        m_fewerCopies = stepButton(QStringLiteral("remove"), QStringLiteral("Fewer copies"));
        m_copiesCount = ThemeRole::label(QString(), QStringLiteral("heading"), stepper);
        m_copiesCount->setObjectName(QStringLiteral("copiesCount"));
        m_copiesCount->setAccessibleDescription(QStringLiteral("copies"));
        m_copiesCount->setMinimumWidth(28);
        m_copiesCount->setAlignment(Qt::AlignCenter);
        m_moreCopies = stepButton(QStringLiteral("add"), QStringLiteral("More copies"));
        // The state moves the count, and refresh() disables the buttons at the ends: fewer needs
        // more than 1 copy, more needs fewer than 5.
        connect(m_fewerCopies, &QPushButton::clicked, st, &PrinterSettingsScreenState::decreaseCopies);
        connect(m_moreCopies, &QPushButton::clicked, st, &PrinterSettingsScreenState::increaseCopies);
        row->addWidget(m_fewerCopies);
        row->addWidget(m_copiesCount);
        row->addWidget(m_moreCopies);
        behaviour->content()->addWidget(stepper);
    }
    // The default footer text appears as the placeholder, so an empty field shows what is printed
    // by default.
    m_footer = textField(
        behaviour->content(), QStringLiteral("Receipt footer text"), kDefaultReceiptFooter, QStringLiteral("notes"),
        st->footerText(), [st](const QString &t) { st->setFooterText(t); }, behaviour);
    col->addWidget(behaviour);

    // Sample actions and save.
    auto *samples = new QHBoxLayout;
    samples->setSpacing(10);
    auto outlined = [host](const QString &text, const QString &icon) {
        auto *b = new QPushButton(Icons::icon(icon, QColor::fromRgba(AppColors::accent), 18),
                                  Accessibility::literal(text), host);
        b->setObjectName(text);
        b->setAccessibleName(text);
        b->setCursor(Qt::PointingHandCursor);
        ThemeRole::set(b, QStringLiteral("outlined"));
        return b;
    };
    m_previewSample = outlined(QStringLiteral("Preview Sample"), QStringLiteral("visibility"));
    m_printSample = outlined(QStringLiteral("Print Sample"), QStringLiteral("print"));
    connect(m_previewSample, &QPushButton::clicked, this, [this] { previewSample(); });
    // Printing a sample goes straight to the state, while previewing goes through the screen,
    // which opens the preview page.
    connect(m_printSample, &QPushButton::clicked, this, [st] { st->printSample(); });
    samples->addWidget(m_previewSample, 1);
    samples->addWidget(m_printSample, 1);
    col->addLayout(samples);

    m_save = new BusyButton(QStringLiteral("Save Printer Settings"), QString(), host);
    m_save->setObjectName(QStringLiteral("Save Printer Settings"));
    m_save->setIconName(QStringLiteral("save"), AppColors::color(AppColors::accentInk));
    m_save->setRingColor(AppColors::color(AppColors::accentInk));
    m_save->setCursor(Qt::PointingHandCursor);
    ThemeRole::set(m_save, QStringLiteral("commit"));
    // The save itself runs in the state; the busy look and the enabled state come from
    // refreshButtons.
    connect(m_save, &QPushButton::clicked, this, [st] { st->save(); });
    col->addWidget(m_save);
    col->addStretch(1);
}

void PrinterSettingsScreen::refresh()
{
    const PrinterSettingsScreenState *s = m_state;
    refreshBanner();
    m_modeBadge.text->setText(modeLabel(s->printMode()));
    for (const ModeRow &row : std::as_const(m_modeRows)) {
        const bool selected = s->printMode() == row.mode;
        // Checks are set through setCheckedQuietly, and each row's icon colour and check mark
        // follow whether it is the chosen mode.
        ChoiceButtons::setCheckedQuietly(row.button, selected);
        row.icon->setPixmap(Icons::pixmap(row.iconName, 22,
                                          QColor::fromRgba(selected ? AppColors::accent : AppColors::mutedInk),
                                          row.button->devicePixelRatioF()));
        row.check->setVisible(selected);
    }
    // Connection cards are built before refreshPills runs. The pills of a freshly built connection
    // card then get their check and icon in this same pass.
    refreshConnectionCards();
    m_paperBadge.text->setText(PrinterChoiceDialog::paperLabel(s->paperSize()));
    refreshPills();
    m_shopSwitch->setOn(s->showShopDetails());
    m_gstSwitch->setOn(s->showGstDetails());
    // The copies stepper keeps the count between 1 and 5 by disabling the button at each end.
    m_fewerCopies->setEnabled(s->copies() > 1);
    m_moreCopies->setEnabled(s->copies() < 5);
    m_copiesCount->setText(QString::number(s->copies()));
    // The footer field is written only when its text differs, so typing in it keeps the cursor
    // where it is.
    setFieldText(m_footer, s->footerText());
    refreshButtons();
}

void PrinterSettingsScreen::refreshPills()
{
    // Entries whose button has been deleted, for example with a dropped connection card, are
    // removed before the loop touches them.
    m_pills.removeIf([](const ChoicePill &p) { return !p.button; });
    for (const ChoicePill &p : std::as_const(m_pills)) {
        const bool selected = p.selected();
        // The icon is rebuilt only when the check must change or the pill has no icon yet. On the
        // first pass every pill gets one.
        if (p.button->isChecked() != selected || p.button->icon().isNull()) {
            ChoiceButtons::setCheckedQuietly(p.button, selected);
            p.button->setIcon(
                Icons::icon(p.icon, QColor::fromRgba(selected ? AppColors::accentSoftInk : AppColors::mutedInk), 18));
        }
        // Only pills made with an `offered` filter change visibility here.
        if (p.shown)
            p.button->setVisible(p.shown());
    }
}

void PrinterSettingsScreen::dropCard(SettingsCard *&card)
{
    if (!card)
        return;
    // The card may be running the click that removes it: it goes later, out of the page at once.
    card->hide();
    // Unparenting takes the card off the page at once; deleteLater frees it after the current
    // event has finished. The pointer is taken by reference so the member itself becomes null.
    card->setParent(nullptr);
    card->deleteLater();
    card = nullptr;
}

void PrinterSettingsScreen::refreshConnectionCards()
{
    const PrinterSettingsScreenState *s = m_state;
    const bool thermal = s->printMode() == PrintMode::bluetooth;
    // Outside thermal mode, both cards go. Resetting m_detailFor makes a later return to thermal
    // build a fresh detail card.
    if (!thermal) {
        dropCard(m_detailCard);
        dropCard(m_connectionCard);
        m_detailFor.reset();
        return;
    }
    // The connection card is built once per stay in thermal mode and placed right after the
    // workflow card.
    if (!m_connectionCard) {
        m_connectionCard = buildConnectionCard();
        m_cards->insertWidget(m_cards->indexOf(m_workflow) + 1, m_connectionCard);
    }
    setBadgeIcon(m_connectionBadge, connectionIcon(s->connection()));
    m_connectionBadge.text->setText(connectionBadgeLabel(s->connection()));
    // The detail card is rebuilt only when the connection differs from the one it was built for.
    // The pointers into the old card are cleared, so later updates skip widgets that are gone.
    if (m_detailFor != s->connection()) {
        dropCard(m_detailCard);
        m_scan = nullptr;
        m_scanRing = nullptr;
        m_deviceHint = nullptr;
        m_deviceRows = nullptr;
        // The device rows lived inside the dropped card, so their records are cleared.
        // refreshDevices then sees a changed list and builds rows in the new card.
        m_devices.clear();
        m_ip = m_port = m_usb = nullptr;
        switch (s->connection()) {
        case ThermalConnection::bluetooth:
            m_detailCard = buildDevicesCard();
            break;
        case ThermalConnection::network:
            m_detailCard = buildNetworkCard();
            break;
        case ThermalConnection::usb:
            m_detailCard = buildUsbCard();
            break;
        }
        m_detailFor = s->connection();
        // The detail card goes right after the connection card, which was placed after the
        // workflow card.
        m_cards->insertWidget(m_cards->indexOf(m_connectionCard) + 1, m_detailCard);
    }
    // Only the fields of the current detail card are non-null; setFieldText skips the others.
    setFieldText(m_ip, s->ipText());
    setFieldText(m_port, s->portText());
    setFieldText(m_usb, s->usbText());
    refreshDevices();
}

SettingsCard *PrinterSettingsScreen::buildConnectionCard()
{
    PrinterSettingsScreenState *st = m_state;
    auto *conn = new SettingsCard(QStringLiteral("THERMAL CONNECTION"), m_cardsHost);
    // The badge gets its icon here and its text in refreshConnectionCards, which also keeps the
    // icon current.
    m_connectionBadge = softBadge(connectionIcon(st->connection()), QString(), conn);
    conn->setTrailing(m_connectionBadge.frame);
    pillRow<ThermalConnection>(
        conn, choiceValues<ThermalConnection>(), [st] { return st->connection(); }, connectionPillLabel, connectionIcon,
        [st](ThermalConnection c) { st->setConnection(c); });
    return conn;
}

SettingsCard *PrinterSettingsScreen::buildDevicesCard()
{
    PrinterSettingsScreenState *st = m_state;
    auto *devicesCard = new SettingsCard(QStringLiteral("BLUETOOTH DEVICES"), m_cardsHost);
    m_scan = new QPushButton(devicesCard);
    m_scan->setObjectName(QStringLiteral("Scan"));
    m_scan->setAccessibleName(QStringLiteral("Scan"));
    m_scan->setFlat(true);
    m_scan->setCursor(Qt::PointingHandCursor);
    ThemeRole::set(m_scan, QStringLiteral("text"));
    // The ring is a child of the scan button and sits at its left, where the icon would be. It is
    // shown only while scanning, when the icon is cleared.
    auto *ring = new ProgressRing(14, AppColors::color(AppColors::focus), m_scan);
    ring->setObjectName(QStringLiteral("scanProgress"));
    ring->move(0, 6);
    m_scanRing = ring;
    connect(m_scan, &QPushButton::clicked, this, [st] { st->scan(); });
    devicesCard->setTrailing(m_scan);
    m_deviceHint = ThemeRole::label(QString(), QStringLiteral("note"), devicesCard);
    m_deviceHint->setObjectName(QStringLiteral("deviceHint"));
    devicesCard->content()->addWidget(m_deviceHint);
    auto *rows = new QWidget(devicesCard);
    // New device rows are parented to this layout's widget and added to it by refreshDevices.
    m_deviceRows = new QVBoxLayout(rows);
    m_deviceRows->setContentsMargins(0, 0, 0, 0);
    m_deviceRows->setSpacing(devicesCard->content()->spacing());
    devicesCard->content()->addWidget(rows);
    return devicesCard;
}

void PrinterSettingsScreen::refreshDevices()
{
    // Nothing is done unless the Bluetooth devices card is built; m_scan is null otherwise.
    if (!m_scan)
        return;
    const PrinterSettingsScreenState *s = m_state;
    const bool scanning = s->isScanning();
    m_scan->setEnabled(!scanning);
    m_scan->setText(scanning ? QStringLiteral("Scanning…") : QStringLiteral("Scan"));
    m_scan->setIcon(scanning ? QIcon()
                             : Icons::icon(QStringLiteral("refresh"), AppColors::color(AppColors::accent), 18));
    m_scanRing->setVisible(scanning);

    // No list at all means no scan has finished yet, while an empty list means the scan found no
    // paired devices. Each case gets its own hint, and the hint is hidden while scanning or when
    // devices are listed.
    const auto &devices = s->devices();
    if (!devices && !scanning) {
        m_deviceHint->setText(QStringLiteral("Tap \"Scan\" to find paired Bluetooth printers."));
        m_deviceHint->setWordWrap(false);
        m_deviceHint->show();
    } else if (devices && devices->isEmpty() && !scanning) {
        m_deviceHint->setText(
            QStringLiteral("No paired devices found. Pair your printer in system Bluetooth settings."));
        m_deviceHint->setWordWrap(true);
        m_deviceHint->show();
    } else {
        m_deviceHint->hide();
    }

    // The rows are made again only when the list itself changed; a choice restyles them.
    const QList<BluetoothPrinterDevice> listed = devices.value_or(QList<BluetoothPrinterDevice>());
    // Lists count as the same only when address and name match position by position. The same
    // devices in a new order therefore rebuild the rows.
    bool same = listed.size() == m_devices.size();
    for (qsizetype i = 0; same && i < listed.size(); ++i)
        same = listed[i].address == m_devices[i].device.address && listed[i].name == m_devices[i].device.name;
    if (!same) {
        // Old rows are hidden and unparented at once and freed later, as in dropCard.
        for (const DeviceRow &row : std::as_const(m_devices)) {
            row.button->hide();
            row.button->setParent(nullptr);
            row.button->deleteLater();
        }
        m_devices.clear();
        for (const BluetoothPrinterDevice &d : listed) {
            DeviceRow r;
            r.device = d;
            // A device without a name is shown, and named, by its address.
            const QString shown = d.name.isEmpty() ? d.address : d.name;
            auto *row = new QPushButton(m_deviceRows->parentWidget());
            r.button = row;
            row->setObjectName(shown);
            row->setAccessibleName(shown);
            row->setCursor(Qt::PointingHandCursor);
            ThemeRole::set(row, QStringLiteral("row"));
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(8, 6, 8, 6);
            r.icon = new PlainLabel(row);
            h->addWidget(r.icon);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(0);
            r.name = new PlainLabel(shown, row);
            texts->addWidget(r.name);
            texts->addWidget(ThemeRole::label(d.address, QStringLiteral("note"), row));
            h->addLayout(texts, 1);
            r.check = new PlainLabel(row);
            r.check->setPixmap(Icons::pixmap(QStringLiteral("check"), 18, AppColors::color(AppColors::accent),
                                             row->devicePixelRatioF()));
            h->addWidget(r.check);
            row->setMinimumHeight(48);
            PrinterSettingsScreenState *st = m_state;
            // The device is captured by copy, so the click selects it even after the rows are
            // rebuilt.
            connect(row, &QPushButton::clicked, this, [st, d] { st->selectDevice(d); });
            m_deviceRows->addWidget(row);
            m_devices.append(r);
        }
    }
    for (const DeviceRow &r : std::as_const(m_devices)) {
        // The chosen row is matched by address only, so a device reported under a new name stays
        // chosen.
        const bool chosen = s->selectedDevice() && s->selectedDevice()->address == r.device.address;
        ThemeRole::setSelected(r.button, chosen);
        r.icon->setPixmap(
            Icons::pixmap(QStringLiteral("bluetooth"), 20,
                          chosen ? AppColors::color(AppColors::accent) : AppColors::color(AppColors::mutedInk),
                          r.button->devicePixelRatioF()));
        ThemeRole::set(r.name, chosen ? QStringLiteral("strong") : QStringLiteral("body"));
        ThemeRole::setTone(r.name, chosen ? ThemeRole::Tone::Accent : ThemeRole::Tone::None);
        r.check->setVisible(chosen);
    }
}

SettingsCard *PrinterSettingsScreen::buildNetworkCard()
{
    PrinterSettingsScreenState *st = m_state;
    auto *net = new SettingsCard(QStringLiteral("NETWORK PRINTER"), m_cardsHost);
    // The badge is not kept; this card never updates it.
    net->setTrailing(softBadge(QStringLiteral("router"), QStringLiteral("ESC/POS 9100"), net).frame);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    auto *ipHolder = new QVBoxLayout;
    auto *portHolder = new QVBoxLayout;
    m_ip = textField(
        ipHolder, QStringLiteral("IP Address"), QStringLiteral("192.168.1.50"), QStringLiteral("router"), st->ipText(),
        [st](const QString &t) { st->setIpText(t); }, net);
    m_port = textField(
        portHolder, QStringLiteral("Port"), QStringLiteral("9100"), QStringLiteral("numbers"), st->portText(),
        [st](const QString &t) { st->setPortText(t); }, net);
    // The digits hint only guides the input method; the typed text still goes to the state as it
    // is, and the state signals portRefused when it refuses it.
    m_port->setInputMethodHints(Qt::ImhDigitsOnly);
    // The IP field takes three parts of the row width and the port field one.
    row->addLayout(ipHolder, 3);
    row->addLayout(portHolder, 1);
    net->content()->addLayout(row);
    net->content()->addWidget(
        settingsNote(QStringLiteral("Use the printer IP from router or printer self-test page."), Tone::Focus, net));
    return net;
}

SettingsCard *PrinterSettingsScreen::buildUsbCard()
{
    PrinterSettingsScreenState *st = m_state;
    auto *usb = new SettingsCard(QStringLiteral("USB PRINTER"), m_cardsHost);
    m_usb = textField(
        usb->content(), QStringLiteral("USB printer name"), QStringLiteral("Optional"), QStringLiteral("usb"),
        st->usbText(), [st](const QString &t) { st->setUsbText(t); }, usb);
    usb->content()->addWidget(
        settingsNote(QStringLiteral("If your USB printer is installed in the system, use Regular Printer / PDF."),
                     Tone::Focus, usb));
    return usb;
}

QPushButton *PrinterSettingsScreen::saveButton() const
{
    return m_save;
}

void PrinterSettingsScreen::refreshButtons()
{
    // Nothing is done until buildPage has made the buttons.
    if (!m_save)
        return;
    const bool busy = m_state->isBusy();
    // The ring and "Saving…" in the icon's and the label's place.
    m_save->setBusy(busy, QStringLiteral("Saving…"));
    // Whether the save button is enabled comes from canSave() alone, after the busy look is set.
    // The sample buttons are simply disabled while busy.
    m_save->setEnabled(m_state->canSave());
    m_printSample->setEnabled(!busy);
    m_previewSample->setEnabled(!busy);
}

QCoro::Task<> PrinterSettingsScreen::leave()
{
    // One question at a time; once it is answered (its end is heard at once, before this resumes)
    // a new Escape asks again.
    if (m_leaveQuestion && m_leaveQuestion->isOpen())
        co_return;
    // While the choices are on their way to the server the page holds, and says so: nothing is
    // offered to be dropped, and the way back is open again once the server has answered.
    if (m_state->isSaving()) {
        // The hold watches isSaving() through this callback.
        SaveHold::tell(
            this, [this] { return m_state->isSaving(); }, SaveHold::AfterAnswer::CanLeave);
        co_return;
    }
    // The confirmation question may outlive the screen, so this guard is checked before anything
    // else is touched after it resumes.
    QPointer<PrinterSettingsScreen> self(this);
    if (m_state->hasChanges()) {
        const bool discard = co_await OverlayDialog::confirmDiscard(
            this, m_leaveQuestion, QStringLiteral("The printer settings you changed are not saved and will be lost."));
        // The screen stays when it was destroyed meanwhile or the user chose to keep editing.
        if (!self || !discard)
            co_return;
    }
    // This runs when nothing needs saving or the user agreed to discard the changes.
    BackNavigation::goBack(this);
}

QCoro::Task<> PrinterSettingsScreen::previewSample()
{
    // No preview is opened while the state is busy.
    if (m_state->isBusy())
        co_return;
    // A new preview page is made from the state's sample arguments on every call.
    QWidget *page = ScreenFactories::current().billPreview(m_state->sampleArgs(), m_state->platform());
    Router *router = Router::of(this);
    if (!router) {
        // Without a router, the page is laid over the whole window as a child of it and raised on
        // top.
        page->setParent(window());
        page->setGeometry(window()->rect());
        page->show();
        page->raise();
        co_return;
    }
    // Nothing follows the preview: closed or dropped with this screen, the wait simply ends.
    co_await router->pushPageForResult(page);
}
