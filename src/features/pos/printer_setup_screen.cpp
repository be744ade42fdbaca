/*
 * Implements the printer setup page as two layers: a state object that holds every choice and runs
 * the long tasks, and a widget that draws those choices. The state starts with defaults, replaces
 * them through PrinterPrefs::load, lists paired Bluetooth printers on request, stores the choices
 * through PrinterPrefs::save and prints a sample bill through ReceiptPrinter. The screen owns the
 * state as a QObject child. Each `changed` signal makes it throw away and redraw its whole scroll
 * content, while `busyChanged` only updates the three action buttons. The screen first draws the
 * defaults and then starts loadSaved; Save stays disabled until that load succeeds.
 */
#include "features/pos/printer_setup_screen.h"

#include "nav/router.h"
#include "nav/screen_factories.h"
#include "core/base/app_error.h"
#include "core/api/printer_prefs.h"
#include "shared/widgets/home_style.h"
#include "features/pos/settings_card.h"
#include "shared/widgets/accessibility.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/flow_layout.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/theme_role.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/progress_ring.h"
#include "shared/widgets/snack_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace HomeStyle;

namespace {
// The sky of a button's own text and icons: deep enough to read on white.

QString modeLabel(PrintMode m) { return m == PrintMode::bluetooth ? QStringLiteral("Thermal Receipt") : QStringLiteral("Regular / PDF"); }

// Gives the short paper name used on the paper pills, the paper badge and the banner chip; a value
// that no case names gets an empty string.
QString paperLabel(PaperSize p)
{
    switch (p) {
    case PaperSize::mm58:
        return QStringLiteral("58mm");
    case PaperSize::mm80:
        return QStringLiteral("80mm");
    case PaperSize::mm112:
        return QStringLiteral("112mm");
    case PaperSize::a5:
        return QStringLiteral("A5");
    case PaperSize::a4:
        return QStringLiteral("A4");
    case PaperSize::letter:
        return QStringLiteral("Letter");
    case PaperSize::legal:
        return QStringLiteral("Legal");
    }
    return {};
}

// Gives the wording on the connection pills; connectionBadgeLabel reuses it for every connection
// except network.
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
    return {};
}

// Uses a shorter word for network on the card's badge, e.g. "Network" instead of "WiFi / Network";
// Bluetooth and USB keep their pill wording.
QString connectionBadgeLabel(ThermalConnection c)
{
    return c == ThermalConnection::network ? QStringLiteral("Network") : connectionPillLabel(c);
}

// Gives the icon names handed to Icons for the connection pills and badge; the same functions
// serve as both label and icon source for the generic pill row.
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

// Gives the pill wording for the after-sale behaviour; autoPrintIcon below gives the matching
// icons, in the same order of cases.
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

// Gives the invoice format pill wording; each of these label and icon helpers returns an empty
// string for a value outside its cases.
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

// Builds a catalogue product for the sample bill only; each one gets the unit "PCS" and the id,
// name, rate, GST rate and HSN passed in.
PosProduct sampleProduct(qint64 id, const QString &name, double rate, double gstRate, const QString &hsn)
{
    PosProduct p;
    p.id = id;
    p.name = name;
    p.rate = rate;
    p.gstRate = gstRate;
    p.hsn = hsn;
    p.unit = QStringLiteral("PCS");
    return p;
}

} // namespace

// ---- state ----

PrinterSettingsScreenState::PrinterSettingsScreenState(PosApi api, qint64 companyId, Platform platform, QObject *parent)
    : QObject(parent), m_api(std::move(api)), m_companyId(companyId), m_platform(std::move(platform)),
      m_printer(m_platform.bluetoothPrinter, m_platform.pdfPrint, m_platform.share), m_clock([] { return DateTime::now(); })
{
}

// On the thermal path only the three roll widths are offered; otherwise every value choiceValues
// gives for PaperSize.
QList<PaperSize> PrinterSettingsScreenState::offeredPaperSizes() const
{
    if (m_printMode == PrintMode::bluetooth)
        return {PaperSize::mm58, PaperSize::mm80, PaperSize::mm112};
    return choiceValues<PaperSize>();
}

void PrinterSettingsScreenState::selectThermal()
{
    m_printMode = PrintMode::bluetooth;
    // A sheet size picked on the PDF path is not offered on the thermal path, so it falls back to
    // 80 mm, e.g. A4 becomes mm80 while 58 mm stays as it was.
    if (!isRollPaper(m_paperSize))
        m_paperSize = PaperSize::mm80;
    emit changed();
}

void PrinterSettingsScreenState::selectPdf()
{
    // The paper size is kept: any roll size is also among the sizes offered on the PDF path.
    m_printMode = PrintMode::pdf;
    emit changed();
}

void PrinterSettingsScreenState::setConnection(ThermalConnection connection)
{
    m_connection = connection;
    emit changed();
}

void PrinterSettingsScreenState::setPaperSize(PaperSize paper)
{
    m_paperSize = paper;
    emit changed();
}

void PrinterSettingsScreenState::setAutoPrint(AutoPrintMode mode)
{
    m_autoPrint = mode;
    emit changed();
}

void PrinterSettingsScreenState::setInvoiceFormat(InvoiceFormat format)
{
    m_invoiceFormat = format;
    emit changed();
}

void PrinterSettingsScreenState::setReceiptTemplate(ReceiptTemplate receiptTemplate)
{
    m_template = receiptTemplate;
    emit changed();
}

void PrinterSettingsScreenState::setShowShopDetails(bool on)
{
    m_showShopDetails = on;
    emit changed();
}

void PrinterSettingsScreenState::setShowGstDetails(bool on)
{
    m_showGstDetails = on;
    // Turning GST details on also switches the layout to detailed GST; turning them off leaves the
    // layout as it was.
    if (on)
        m_template = ReceiptTemplate::detailedGst;
    emit changed();
}

void PrinterSettingsScreenState::decreaseCopies()
{
    // Copies stay between 1 and 5: at a bound the call does nothing and emits no signal, so the
    // page does not redraw. The stepper buttons use the same bounds to enable themselves.
    if (m_copies > 1) {
        --m_copies;
        emit changed();
    }
}

void PrinterSettingsScreenState::increaseCopies()
{
    if (m_copies < 5) {
        ++m_copies;
        emit changed();
    }
}

void PrinterSettingsScreenState::selectDevice(const BluetoothPrinterDevice &device)
{
    m_selectedDevice = device;
    emit changed();
}

// Reads the trimmed text as a whole number; any text that is not a whole number as a whole, e.g.
// "", "91a0" or "9100.5", gives 9100, while " 9101 " gives 9101.
int PrinterSettingsScreenState::portValue(const QString &text)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    return ok ? port : 9100;
}

QString PrinterSettingsScreenState::footerValue(const QString &text)
{
    // The footer is stored and printed trimmed; an empty or blank text prints the default footer
    // instead.
    const QString footer = text.trimmed();
    return footer.isEmpty() ? kDefaultReceiptFooter : footer;
}

QCoro::Task<> PrinterSettingsScreenState::loadSaved()
{
    // The state can be destroyed while a co_await is pending, e.g. when the page closes; the
    // QPointer turns null then, and every step after a wait checks it before touching members.
    QPointer<PrinterSettingsScreenState> self(this);
    std::optional<SavedPrinter> saved;
    try {
        // Arguments are copied into locals before the wait, so the request does not read members
        // of an object that may be gone by then.
        const std::optional<PosApi> api = m_api;
        const qint64 companyId = m_companyId;
        saved = co_await PrinterPrefs::load(api, companyId);
    } catch (...) {
        // Without the stored values a save would overwrite them with the defaults: Save stays off.
        if (self)
            emit message(QStringLiteral("The saved printer settings could not be read: ") + errorText(std::current_exception()), true);
        // m_loaded stays false here, so canSave keeps Save disabled for the rest of this page's
        // life.
        co_return;
    }
    if (!self)
        co_return;
    // No stored printer: the defaults stand and are allowed to be saved. Only busyChanged is
    // emitted, since no choice changed and the buttons are the only thing to redraw.
    if (!saved) {
        m_loaded = true;
        emit busyChanged();
        co_return;
    }
    std::optional<BluetoothPrinterDevice> match;
    // For a stored Bluetooth printer the paired device list is searched for it, and the result
    // replaces any earlier selection, including none.
    if (saved->mode == PrintMode::bluetooth) {
        // A Bluetooth failure only leaves the printer unselected; a save then keeps the stored one.
        match = co_await findSavedPrinterDevice(m_platform.bluetoothPrinter, *saved);
        if (!self)
            co_return;
        m_selectedDevice = match;
        m_printMode = PrintMode::bluetooth;
        // Only a roll width is kept on the thermal path, e.g. a stored A4 becomes mm80, matching
        // what selectThermal does.
        m_paperSize = isRollPaper(saved->paperSize) ? saved->paperSize : PaperSize::mm80;
    } else {
        m_printMode = PrintMode::pdf;
        m_paperSize = saved->paperSize;
    }
    // The remaining fields are taken as stored for both modes, so the hidden connection fields
    // keep their values when the mode changes.
    m_connection = saved->connection;
    m_ipText = saved->networkIp;
    // The port is shown as text, so it is printed back as a number; on save portValue reads it
    // again.
    m_portText = QString::number(saved->networkPort);
    m_usbText = saved->usbName;
    m_autoPrint = saved->autoPrint;
    m_copies = saved->copies;
    m_footerText = saved->footerText;
    m_template = saved->receiptTemplate;
    m_invoiceFormat = saved->invoiceFormat;
    m_showShopDetails = saved->showShopDetails;
    m_showGstDetails = saved->showGstDetails;
    // changed redraws the page with the stored values, and busyChanged then enables Save, because
    // canSave now sees m_loaded.
    m_loaded = true;
    emit changed();
    emit busyChanged();
}

QCoro::Task<> PrinterSettingsScreenState::scan()
{
    // A second tap while a scan is running is ignored; rebuild also disables the Scan button while
    // scanning.
    if (m_scanning)
        co_return;
    QPointer<PrinterSettingsScreenState> self(this);
    m_scanning = true;
    // During a scan the list is an empty list, not none: the page then shows neither the "Tap
    // Scan" hint nor the "none found" note, only the Scan button with its progress ring.
    m_devices = QList<BluetoothPrinterDevice>();
    emit changed();
    std::optional<QList<BluetoothPrinterDevice>> found;
    QString failure;
    try {
        auto link = m_platform.bluetoothPrinter;
        if (!link)
            throw AppError(QStringLiteral("Bluetooth is not available on this computer."));
        // A missing Bluetooth link is reported through the same catch as a failed query, so both
        // end as an error message.
        found = co_await link->pairedDevices();
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    // The scanning state ends whatever the outcome, so Scan can be tried again.
    m_scanning = false;
    // On failure the list goes back to none, so the page shows the "Tap Scan" hint again instead
    // of "No paired devices".
    if (found)
        m_devices = *found;
    else
        m_devices.reset();
    emit changed();
    if (!failure.isEmpty())
        emit message(failure, true);
}

QCoro::Task<> PrinterSettingsScreenState::save()
{
    // Refused until the stored printer has loaded and while a save or sample print runs.
    if (!canSave())
        co_return;
    QPointer<PrinterSettingsScreenState> self(this);
    m_busy = true;
    emit busyChanged();
    // Every option is read from the state before the wait, so edits made while the request is out
    // do not change what is sent.
    PrinterSaveOptions o;
    o.connection = m_connection;
    o.networkIp = m_ipText.trimmed();
    // The typed port is sent as portValue reads it, e.g. an empty field sends 9100.
    o.networkPort = portValue(m_portText);
    o.usbName = m_usbText.trimmed();
    o.autoPrint = m_autoPrint;
    o.copies = m_copies;
    o.footerText = footerValue(m_footerText);
    o.receiptTemplate = m_template;
    o.invoiceFormat = m_invoiceFormat;
    o.showShopDetails = m_showShopDetails;
    o.showGstDetails = m_showGstDetails;
    // With no device selected, mac and name are sent empty; per the comment in loadSaved, a save
    // then keeps the stored printer.
    std::optional<QString> mac;
    std::optional<QString> name;
    if (m_selectedDevice) {
        mac = m_selectedDevice->address;
        name = m_selectedDevice->name;
    }
    SettingsSaveResult result;
    QString failure;
    try {
        const PosApi api = m_api;
        const qint64 companyId = m_companyId;
        const PaperSize paper = m_paperSize;
        const PrintMode mode = m_printMode;
        // The mode and paper are copied into locals like the other arguments, so the request reads
        // no member after the coroutine suspends.
        result = co_await PrinterPrefs::save(api, companyId, mac, name, paper, mode, o);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    m_busy = false;
    emit busyChanged();
    // Three outcomes: an exception becomes an error message, a result the server accepted becomes
    // a short info message, and any other result reports its warning text as an error.
    if (!failure.isEmpty())
        emit message(failure, true);
    else if (result.serverUpdated())
        emit message(QStringLiteral("Printer settings saved"), false);
    else
        emit message(result.warningText(), true);
}

Session PrinterSettingsScreenState::sampleSession() const
{
    // A made-up session for the sample only; its company id is this page's, all other fields are
    // fixed text and a branch id of 0.
    Session s;
    s.userId = QStringLiteral("sample");
    s.userName = QStringLiteral("Sample");
    s.companyId = m_companyId;
    s.companyName = QStringLiteral("Sample Store");
    s.branchId = 0;
    s.branchName = QStringLiteral("POS Counter");
    s.branchPhone = QStringLiteral("9876543210");
    s.role = QStringLiteral("User");
    return s;
}

QList<CartItem> PrinterSettingsScreenState::sampleItems() const
{
    // Two fixed lines whose rates are 80 and 120, with GST rates 18 and 12, so the sample shows
    // different tax rates on one bill.
    return {CartItem(sampleProduct(1, QStringLiteral("Sample Item"), 80, 18, QStringLiteral("7113")), 1, 80),
            CartItem(sampleProduct(2, QStringLiteral("Thermal Test Product"), 120, 12, QStringLiteral("9988")), 1, 120)};
}

ReceiptBill PrinterSettingsScreenState::sampleBill() const
{
    ReceiptBill b;
    b.session = sampleSession();
    b.billNo = QStringLiteral("SAMPLE");
    b.billDate = m_clock();
    b.items = sampleItems();
    // The total and cash paid are fixed at 200, the sum of the two sample rates, 80 + 120.
    b.grandTotal = 200;
    b.cashPaid = 200;
    b.customerName = QStringLiteral("Sample Customer");
    // The sample bill carries the footer, invoice format and shop and GST switches as currently
    // chosen, so a sample print shows unsaved choices.
    b.footerText = footerValue(m_footerText);
    b.invoiceFormat = m_invoiceFormat;
    b.showShopDetails = m_showShopDetails;
    b.showGstDetails = m_showGstDetails;
    return b;
}

BillPreviewArgs PrinterSettingsScreenState::sampleArgs() const
{
    BillPreviewArgs a;
    a.session = sampleSession();
    a.billNo = QStringLiteral("SAMPLE");
    // The clock is read again here, so the preview and a printed sample each show the time they
    // were made.
    a.billDate = m_clock();
    a.items = sampleItems();
    a.grandTotal = 200;
    a.cashPaid = 200;
    a.customerName = QStringLiteral("Sample Customer");
    // The preview gets the chosen paper size and a "sale" document type; unlike sampleBill it does
    // not carry the footer or the switches.
    a.paperSize = m_paperSize;
    a.documentType = QStringLiteral("sale");
    return a;
}

QCoro::Task<> PrinterSettingsScreenState::printSample()
{
    // Shares the busy flag with save, so a sample print and a save never run at the same time. The
    // stored printer need not have loaded.
    if (m_busy)
        co_return;
    QPointer<PrinterSettingsScreenState> self(this);
    m_busy = true;
    emit busyChanged();
    QString failure;
    try {
        const ReceiptBill bill = sampleBill();
        const PaperSize paper = m_paperSize;
        // Prints follow the choices on the page now, not the stored ones; the paper size picks the
        // printer config.
        const PrinterConfig config{paper};
        const ReceiptPrinter dispatcher = m_printer;
        // The PDF path ignores the connection. On the thermal path Bluetooth needs a chosen
        // device, network needs a host, and USB is refused with advice to use the PDF path.
        if (m_printMode == PrintMode::pdf) {
            co_await dispatcher.printPdf(bill, paper);
        } else if (m_connection == ThermalConnection::bluetooth) {
            // These throws land in the catch below, so they reach the user as error messages like
            // any print failure.
            if (!m_selectedDevice)
                throw RequestError(QStringLiteral("Select a Bluetooth printer first."));
            const BluetoothPrinterDevice device = *m_selectedDevice;
            co_await dispatcher.printReceipt(bill, config, device);
        } else if (m_connection == ThermalConnection::network) {
            const QString host = m_ipText.trimmed();
            if (host.isEmpty())
                throw RequestError(QStringLiteral("Enter printer IP address."));
            // Network prints use the same port reading as save, e.g. an empty port field prints to
            // 9100.
            const int port = portValue(m_portText);
            co_await dispatcher.printNetworkReceipt(bill, config, host, port);
        } else {
            throw RequestError(QStringLiteral("Use Regular Printer / PDF for USB system printers."));
        }
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    m_busy = false;
    emit busyChanged();
    if (!failure.isEmpty())
        emit message(failure, true);
}

// ---- screen ----

PrinterSettingsScreen::PrinterSettingsScreen(PosApi api, qint64 companyId, Platform platform, QWidget *parent)
    : QWidget(parent), m_state(new PrinterSettingsScreenState(std::move(api), companyId, std::move(platform), this))
{
    // The object names set here and below are what findChild, pill and field look up.
    setObjectName(QStringLiteral("printerSettingsScreen"));
    setAttribute(Qt::WA_StyledBackground);
    ThemeRole::set(this, QStringLiteral("canvas"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(settingsAppBar(QStringLiteral("Printer Setup"), QStringLiteral("print"), AppColors::color(AppColors::accent), this));
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("printerSettingsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    col->addWidget(scroll, 1);

    // Each choice redraws the whole page, while the busy state only updates the buttons and keeps
    // any widget in use.
    connect(m_state, &PrinterSettingsScreenState::changed, this, &PrinterSettingsScreen::rebuild);
    connect(m_state, &PrinterSettingsScreenState::busyChanged, this, &PrinterSettingsScreen::refreshButtons);
    // Errors stay on screen for 4 s, info messages for 2 s.
    connect(m_state, &PrinterSettingsScreenState::message, this, [this](const QString &text, bool error) {
        SnackBar::show(this, text, error ? SnackBar::Error : SnackBar::Info, error ? 4000 : 2000);
    });
    // The first draw shows the defaults; loadSaved then emits changed once the stored printer is
    // read, and that redraws the page.
    rebuild();
    // The task is started and not awaited: the constructor returns at once and the load finishes
    // through signals.
    m_state->loadSaved();
}

QPushButton *PrinterSettingsScreen::choicePill(const QString &label, const QString &icon, bool selected,
                                               std::function<void()> onTap, QWidget *parent)
{
    // The icon color follows the selection, since each redraw builds new pills with their state at
    // that moment.
    auto *b = new QPushButton(Icons::icon(icon, QColor::fromRgba(selected ? AppColors::accentSoftInk : AppColors::mutedInk), 18),
                              Accessibility::literal(label), parent);
    b->setObjectName(label);
    b->setAccessibleName(label);
    // Checkable so the selected pill is drawn checked; the object name is the label, which pill()
    // looks up.
    b->setCheckable(true);
    b->setChecked(selected);
    b->setCursor(Qt::PointingHandCursor);
    ThemeRole::set(b, QStringLiteral("chip"));
    // A click would toggle the check; resetting it to the built state keeps the pill showing the
    // state until onTap's change redraws the page.
    connect(b, &QPushButton::clicked, this, [b, selected, onTap = std::move(onTap)] {
        b->setChecked(selected);   // the page redraws from the state
        onTap();
    });
    return b;
}

QLineEdit *PrinterSettingsScreen::textField(QVBoxLayout *into, const QString &label, const QString &hint, const QString &icon,
                                            const QString &value, std::function<void(const QString &)> onEdit, QWidget *parent)
{
    auto *wrap = new QWidget(parent);
    auto *col = new QVBoxLayout(wrap);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(HomeStyle::label(label, QStringLiteral("font-size: 12px; color: %1;").arg(AppColors::css(AppColors::mutedInk)), wrap));
    auto *edit = new QLineEdit(value, wrap);
    edit->setObjectName(label);
    edit->setAccessibleName(label);
    edit->setPlaceholderText(hint);
    edit->addAction(Icons::icon(icon, AppColors::color(AppColors::hint), 18), QLineEdit::LeadingPosition);
    // textEdited fires only for user edits, so filling in the value above does not call onEdit.
    // The text setters emit no changed, so typing does not redraw the page and the field keeps
    // focus.
    connect(edit, &QLineEdit::textEdited, this, std::move(onEdit));
    col->addWidget(edit);
    if (into)
        into->addWidget(wrap);
    return edit;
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
    icon->setPixmap(Icons::pixmap(QStringLiteral("print"), 28, AppColors::color(AppColors::accentInk), banner->devicePixelRatioF()));
    top->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(label(QStringLiteral("Printer Setup"), QStringLiteral("font-size: 18px; font-weight: 700; color: %1;").arg(AppColors::css(AppColors::accentInk)), banner));
    texts->addWidget(label(QStringLiteral("Company-wise saved print experience"), QStringLiteral("font-size: 12px; color: %1;").arg(AppColors::css(AppColors::accentSoft)), banner));
    top->addLayout(texts, 1);
    col->addLayout(top);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    // Each redraw builds a new banner; the chips of the old one go away with the old page, so the
    // list is cleared before the new ones are added.
    m_chips.clear();
    // Each chip says which part of the summary it shows.
    const QString chipRoles[] = {QStringLiteral("print mode"), QStringLiteral("paper size"), QStringLiteral("copies to print")};
    // Three chips in a fixed order: mode, paper, copies. refreshBanner and bannerChips rely on
    // that order.
    for (int i = 0; i < 3; ++i) {
        auto *chip = label(QString(), QStringLiteral("background: %1; color: %2; border-radius: 11px;"
                                                     " padding: 3px 10px; font-size: 12px; font-weight: 600;").arg(AppColors::css(AppColors::accentPressed), AppColors::css(AppColors::accentInk)),
                           banner);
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
    // Before the banner exists, or if it did not get its three chips, there is nothing to fill.
    if (m_chips.size() != 3)
        return;
    m_chips[0]->setText(modeLabel(m_state->printMode()));
    m_chips[1]->setText(paperLabel(m_state->paperSize()));
    m_chips[2]->setText(QString::number(m_state->copies()) + QStringLiteral(" copies"));
}

QStringList PrinterSettingsScreen::bannerChips() const
{
    QStringList out;
    // Gives the chip texts in banner order, e.g. ["Thermal Receipt", "80mm", "1 copies"] with the
    // defaults.
    for (QLabel *chip : m_chips)
        out.append(chip->text());
    return out;
}

QPushButton *PrinterSettingsScreen::pill(const QString &label) const
{
    // Null before the first draw. Lookups search all children of the current page by object name,
    // which is the label text.
    if (!m_cardsHost)
        return nullptr;
    return m_cardsHost->findChild<QPushButton *>(label);
}

QLineEdit *PrinterSettingsScreen::field(const QString &label) const
{
    if (!m_cardsHost)
        return nullptr;
    return m_cardsHost->findChild<QLineEdit *>(label);
}

void PrinterSettingsScreen::rebuild()
{
    // The scroll area is found by the name the constructor gave it.
    auto *scroll = findChild<QScrollArea *>(QStringLiteral("printerSettingsScroll"));
    // The scroll position is kept so a redraw caused by a tap does not jump back to the top; it is
    // restored at the end.
    const int scrollValue = scroll->verticalScrollBar()->value();
    // The old page may be running the click that caused this rebuild: it goes later.
    if (QWidget *old = scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    // The new page has no parent until setWidget below hands it to the scroll area.
    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("printerSettingsContent"));
    ThemeRole::set(host, QStringLiteral("canvas"));
    // pill, field and the banner refresh all work on this page from now on.
    m_cardsHost = host;
    auto *col = new QVBoxLayout(host);
    col->setContentsMargins(16, 16, 16, 24);
    col->setSpacing(14);
    m_cards = col;
    // s is only read while drawing; st is captured by the handlers that change the state.
    const PrinterSettingsScreenState *s = m_state;
    PrinterSettingsScreenState *st = m_state;

    col->addWidget(buildBanner(host));
    refreshBanner();

    // A wrapping row of choice pills, one a value, the current one selected.
    auto pillRow = [this](SettingsCard *card, const auto &values, auto current, auto labelOf, auto iconOf, auto pick) {
        auto *pills = new QWidget(card);
        auto *flow = new FlowLayout(pills, 8, 8);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const auto v : values)
            flow->addWidget(choicePill(labelOf(v), iconOf(v), v == current, [pick, v] { pick(v); }, pills));
        card->content()->addWidget(pills);
    };

    auto softBadge = [](const QString &icon, const QString &text, QWidget *parent) {
        auto *badge = new QFrame(parent);
        badge->setObjectName(QStringLiteral("softBadge"));
        box(badge, QStringLiteral("badge"), QStringLiteral("background: %1; border-radius: 10px;").arg(AppColors::css(AppColors::accentSoft)));
        auto *row = new QHBoxLayout(badge);
        row->setContentsMargins(8, 2, 10, 2);
        row->setSpacing(4);
        if (!icon.isEmpty()) {
            auto *i = new PlainLabel(badge);
            i->setPixmap(Icons::pixmap(icon, 14, AppColors::color(AppColors::focus), badge->devicePixelRatioF()));
            row->addWidget(i);
        }
        auto *t = label(text, QStringLiteral("font-size: 11px; font-weight: 600; color: %1;").arg(AppColors::css(AppColors::accent)), badge);
        t->setObjectName(QStringLiteral("badgeText"));
        row->addWidget(t);
        return badge;
    };

    // Print workflow.
    auto *workflow = new SettingsCard(QStringLiteral("PRINT WORKFLOW"), host);
    workflow->setTrailing(softBadge(QStringLiteral("print"), modeLabel(s->printMode()), workflow));
    auto modeRow = [this, workflow](const QString &title, const QString &subtitle, const QString &icon, bool selected,
                                    std::function<void()> onTap) {
        auto *row = new QPushButton(workflow);
        row->setObjectName(title);
        row->setAccessibleName(title);
        row->setCheckable(true);
        row->setChecked(selected);
        row->setCursor(Qt::PointingHandCursor);
        // A row keeps the height given below; the chosen one is drawn checked.
        ThemeRole::set(row, QStringLiteral("row"));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(12, 10, 12, 10);
        h->setSpacing(10);
        auto *i = new PlainLabel(row);
        i->setPixmap(Icons::pixmap(icon, 22, QColor::fromRgba(selected ? AppColors::accent : AppColors::mutedInk), row->devicePixelRatioF()));
        h->addWidget(i);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(ThemeRole::label(title, QStringLiteral("strong"), row));
        texts->addWidget(ThemeRole::label(subtitle, QStringLiteral("caption"), row));
        h->addLayout(texts, 1);
        if (selected) {
            auto *check = new PlainLabel(row);
            check->setPixmap(Icons::pixmap(QStringLiteral("check_circle"), 20, AppColors::color(AppColors::accent), row->devicePixelRatioF()));
            h->addWidget(check);
        }
        row->setMinimumHeight(58);
        connect(row, &QPushButton::clicked, this, [row, selected, onTap = std::move(onTap)] {
            row->setChecked(selected);
            onTap();
        });
        workflow->content()->addWidget(row);
    };
    modeRow(QStringLiteral("Thermal Receipt Printer"), QStringLiteral("Fast 58mm, 80mm or 112mm receipt printing"),
            QStringLiteral("receipt_long"), s->printMode() == PrintMode::bluetooth, [st] { st->selectThermal(); });
    modeRow(QStringLiteral("Regular Printer / PDF"), QStringLiteral("A4, A5, letter, cloud, browser or system printer"),
            QStringLiteral("description"), s->printMode() == PrintMode::pdf, [st] { st->selectPdf(); });
    col->addWidget(workflow);

    // The connection card and the connection's own card appear only on the thermal path; on the
    // PDF path those choices stay in the state but are not shown.
    const bool thermal = s->printMode() == PrintMode::bluetooth;
    if (thermal) {
        auto *conn = new SettingsCard(QStringLiteral("THERMAL CONNECTION"), host);
        conn->setTrailing(softBadge(connectionIcon(s->connection()), connectionBadgeLabel(s->connection()), conn));
        pillRow(conn, choiceValues<ThermalConnection>(), s->connection(), connectionPillLabel, connectionIcon,
                [st](ThermalConnection c) { st->setConnection(c); });
        col->addWidget(conn);

        if (s->connection() == ThermalConnection::bluetooth) {
            auto *devicesCard = new SettingsCard(QStringLiteral("BLUETOOTH DEVICES"), host);
            auto *scan = new QPushButton(devicesCard);
            scan->setObjectName(QStringLiteral("Scan"));
            scan->setAccessibleName(QStringLiteral("Scan"));
            scan->setFlat(true);
            scan->setCursor(Qt::PointingHandCursor);
            ThemeRole::set(scan, QStringLiteral("text"));
            // While scanning the button is disabled and shows a progress ring, so a running scan
            // cannot be started again from here.
            if (s->isScanning()) {
                scan->setText(QStringLiteral("Scanning…"));
                scan->setEnabled(false);
                auto *ring = new ProgressRing(14, AppColors::color(AppColors::focus), scan);
                ring->setObjectName(QStringLiteral("scanProgress"));
                ring->move(0, 6);
            } else {
                scan->setIcon(Icons::icon(QStringLiteral("refresh"), AppColors::color(AppColors::accent), 18));
                scan->setText(QStringLiteral("Scan"));
            }
            connect(scan, &QPushButton::clicked, this, [st] { st->scan(); });
            devicesCard->setTrailing(scan);
            // Three cases: never scanned shows the Scan hint, scanned with no result shows the
            // pairing note, and otherwise one row per device. During a scan the list is empty, so
            // no row is drawn.
            const auto &devices = s->devices();
            if (!devices && !s->isScanning()) {
                auto *hint = label(QStringLiteral("Tap \"Scan\" to find paired Bluetooth printers."),
                                   QStringLiteral("font-size: 13px; color: %1;").arg(AppColors::css(AppColors::mutedInk)), devicesCard);
                hint->setObjectName(QStringLiteral("deviceHint"));
                devicesCard->content()->addWidget(hint);
            } else if (devices && devices->isEmpty() && !s->isScanning()) {
                auto *none = label(QStringLiteral("No paired devices found. Pair your printer in system Bluetooth settings."),
                                   QStringLiteral("font-size: 13px; color: %1;").arg(AppColors::css(AppColors::mutedInk)), devicesCard);
                none->setObjectName(QStringLiteral("deviceHint"));
                none->setWordWrap(true);
                devicesCard->content()->addWidget(none);
            } else if (devices) {
                for (const BluetoothPrinterDevice &d : *devices) {
                    // The selection is matched by address, so a device found again by a new scan
                    // still shows as chosen.
                    const bool chosen = s->selectedDevice() && s->selectedDevice()->address == d.address;
                    // A device without a name is shown and looked up by its address.
                    const QString shown = d.name.isEmpty() ? d.address : d.name;
                    auto *row = new QPushButton(devicesCard);
                    row->setObjectName(shown);
                    row->setAccessibleName(shown);
                    row->setCursor(Qt::PointingHandCursor);
                    row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; border-radius: 10px; padding: 0; min-height: -1px; background: %1; }")
                                           .arg(chosen ? AppColors::css(AppColors::accentFaint) : QStringLiteral("transparent")));
                    auto *h = new QHBoxLayout(row);
                    h->setContentsMargins(8, 6, 8, 6);
                    auto *bt = new PlainLabel(row);
                    bt->setPixmap(Icons::pixmap(QStringLiteral("bluetooth"), 20, chosen ? AppColors::color(AppColors::accent) : AppColors::color(AppColors::mutedInk), row->devicePixelRatioF()));
                    h->addWidget(bt);
                    auto *texts = new QVBoxLayout;
                    texts->setSpacing(0);
                    texts->addWidget(label(shown, QStringLiteral("font-size: 14px; font-weight: %1; color: %2;")
                                                      .arg(chosen ? QStringLiteral("600") : QStringLiteral("400"),
                                                           chosen ? AppColors::css(AppColors::accent) : AppColors::css(AppColors::ink)),
                                           row));
                    texts->addWidget(label(d.address, QStringLiteral("font-size: 11px; color: %1;").arg(AppColors::css(AppColors::mutedInk)), row));
                    h->addLayout(texts, 1);
                    if (chosen) {
                        auto *check = new PlainLabel(row);
                        check->setPixmap(Icons::pixmap(QStringLiteral("check"), 18, AppColors::color(AppColors::accent), row->devicePixelRatioF()));
                        h->addWidget(check);
                    }
                    row->setMinimumHeight(48);
                    // The device is captured by value, so the handler still has it after the list
                    // is replaced by a new scan.
                    connect(row, &QPushButton::clicked, this, [st, d] { st->selectDevice(d); });
                    devicesCard->content()->addWidget(row);
                }
            }
            col->addWidget(devicesCard);
        } else if (s->connection() == ThermalConnection::network) {
            auto *net = new SettingsCard(QStringLiteral("NETWORK PRINTER"), host);
            // The badge text is fixed and does not follow the port typed.
            net->setTrailing(softBadge(QStringLiteral("router"), QStringLiteral("ESC/POS 9100"), net));
            auto *row = new QHBoxLayout;
            row->setSpacing(10);
            auto *ipHolder = new QVBoxLayout;
            auto *portHolder = new QVBoxLayout;
            textField(ipHolder, QStringLiteral("IP Address"), QStringLiteral("192.168.1.50"), QStringLiteral("router"), s->ipText(),
                      [st](const QString &t) { st->setIpText(t); }, net);
            // The port field asks for digits through an input method hint; the text itself is read
            // later by portValue.
            textField(portHolder, QStringLiteral("Port"), QStringLiteral("9100"), QStringLiteral("numbers"), s->portText(),
                      [st](const QString &t) { st->setPortText(t); }, net)
                ->setInputMethodHints(Qt::ImhDigitsOnly);
            row->addLayout(ipHolder, 3);
            row->addLayout(portHolder, 1);
            net->content()->addLayout(row);
            net->content()->addWidget(settingsNote(QStringLiteral("Use the printer IP from router or printer self-test page."), AppColors::color(AppColors::focus), net));
            col->addWidget(net);
        } else {
            auto *usb = new SettingsCard(QStringLiteral("USB PRINTER"), host);
            textField(usb->content(), QStringLiteral("USB printer name"), QStringLiteral("Optional"), QStringLiteral("usb"), s->usbText(),
                      [st](const QString &t) { st->setUsbText(t); }, usb);
            usb->content()->addWidget(settingsNote(QStringLiteral("If your USB printer is installed in the system, use Regular Printer / PDF."), AppColors::color(AppColors::focus), usb));
            col->addWidget(usb);
        }
    }

    // Paper size.
    auto *paper = new SettingsCard(QStringLiteral("PAPER SIZE"), host);
    paper->setTrailing(softBadge(QStringLiteral("straighten"), paperLabel(s->paperSize()), paper));
    // Only the offered sizes are drawn, so on the thermal path a sheet size cannot be picked.
    pillRow(paper, s->offeredPaperSizes(), s->paperSize(), paperLabel,
            [](PaperSize p) { return isRollPaper(p) ? QStringLiteral("receipt") : QStringLiteral("description"); },
            [st](PaperSize p) { st->setPaperSize(p); });
    col->addWidget(paper);

    // Bill behaviour.
    auto *behaviour = new SettingsCard(QStringLiteral("BILL BEHAVIOR"), host);
    pillRow(behaviour, choiceValues<AutoPrintMode>(), s->autoPrint(), autoPrintLabel, autoPrintIcon,
            [st](AutoPrintMode m) { st->setAutoPrint(m); });
    auto heading = [behaviour](const QString &text) {
        behaviour->content()->addWidget(divider(behaviour));
        behaviour->content()->addWidget(label(text, QStringLiteral("font-size: 13px; font-weight: 700; color: %1;").arg(AppColors::css(AppColors::ink)), behaviour));
    };
    heading(QStringLiteral("Invoice Format"));
    pillRow(behaviour, choiceValues<InvoiceFormat>(), s->invoiceFormat(), invoiceFormatLabel, invoiceFormatIcon,
            [st](InvoiceFormat f) { st->setInvoiceFormat(f); });
    heading(QStringLiteral("Receipt Layout"));
    pillRow(behaviour, choiceValues<ReceiptTemplate>(), s->receiptTemplate(), templateLabel, templateIcon,
            [st](ReceiptTemplate t) { st->setReceiptTemplate(t); });
    auto *shop = new SettingsSwitchRow(QStringLiteral("storefront"), QStringLiteral("Shop Details"),
                                       QStringLiteral("Company name, branch, phone and GSTIN"), AppColors::color(AppColors::focus), behaviour);
    shop->setOn(s->showShopDetails());
    // The switches call the state directly; its changed signal then redraws them from the state.
    connect(shop, &SettingsSwitchRow::changeRequested, st, &PrinterSettingsScreenState::setShowShopDetails);
    behaviour->content()->addWidget(shop);
    auto *gst = new SettingsSwitchRow(QStringLiteral("percent"), QStringLiteral("GST Details"),
                                      QStringLiteral("Item HSN and tax summary on invoice"), AppColors::color(AppColors::focus), behaviour);
    gst->setOn(s->showGstDetails());
    // Turning GST on also changes the selected receipt layout, which the redraw then shows.
    connect(gst, &SettingsSwitchRow::changeRequested, st, &PrinterSettingsScreenState::setShowGstDetails);
    behaviour->content()->addWidget(gst);

    {
        auto *stepper = new QWidget(behaviour);
        stepper->setObjectName(QStringLiteral("copiesStepper"));
        auto *row = new QHBoxLayout(stepper);
        row->setContentsMargins(0, 4, 0, 4);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(label(QStringLiteral("Copies"), QStringLiteral("font-size: 14px; font-weight: 700; color: %1;").arg(AppColors::css(AppColors::ink)), stepper));
        texts->addWidget(label(QStringLiteral("Number of copies per print"), QStringLiteral("font-size: 12px; color: %1;").arg(AppColors::css(AppColors::mutedInk)), stepper));
        row->addLayout(texts, 1);
        auto stepButton = [stepper](const QString &icon, const QString &name, bool enabled) {
            auto *b = new QPushButton(Icons::icon(icon, AppColors::color(AppColors::accent), 18), QString(), stepper);
            b->setObjectName(name);
            b->setAccessibleName(name);
            b->setToolTip(name);
            b->setEnabled(enabled);
            b->setFixedSize(34, 34);
            b->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 17px; background: %2; padding: 0; min-height: -1px;"
                                            " min-width: -1px; }"
                                            "QPushButton:hover { background: %3; }"
                                            "QPushButton:disabled { border-color: %4; background: %2; }").arg(AppColors::css(AppColors::accentLine), AppColors::css(AppColors::surface), AppColors::css(AppColors::accentFaint), AppColors::css(AppColors::border)));
            return b;
        };
        // The stepper buttons use the same bounds as decreaseCopies and increaseCopies: fewer only
        // above 1, more only below 5.
        auto *minus = stepButton(QStringLiteral("remove"), QStringLiteral("Fewer copies"), s->copies() > 1);
        auto *count = label(QString::number(s->copies()), QStringLiteral("font-size: 16px; font-weight: 700; color: %1;").arg(AppColors::css(AppColors::ink)), stepper);
        count->setObjectName(QStringLiteral("copiesCount"));
        count->setAccessibleDescription(QStringLiteral("copies"));
        count->setMinimumWidth(28);
        count->setAlignment(Qt::AlignCenter);
        auto *plus = stepButton(QStringLiteral("add"), QStringLiteral("More copies"), s->copies() < 5);
        connect(minus, &QPushButton::clicked, st, &PrinterSettingsScreenState::decreaseCopies);
        connect(plus, &QPushButton::clicked, st, &PrinterSettingsScreenState::increaseCopies);
        row->addWidget(minus);
        row->addWidget(count);
        row->addWidget(plus);
        behaviour->content()->addWidget(stepper);
    }
    // The hint shows the default footer, which is the text printed when this field is left empty.
    textField(behaviour->content(), QStringLiteral("Receipt footer text"), kDefaultReceiptFooter, QStringLiteral("notes"), s->footerText(),
              [st](const QString &t) { st->setFooterText(t); }, behaviour);
    col->addWidget(behaviour);

    // Sample actions and save.
    auto *samples = new QHBoxLayout;
    samples->setSpacing(10);
    auto outlined = [host](const QString &text, const QString &icon) {
        auto *b = new QPushButton(Icons::icon(icon, QColor::fromRgba(AppColors::accent), 18), Accessibility::literal(text), host);
        b->setObjectName(text);
        b->setAccessibleName(text);
        b->setCursor(Qt::PointingHandCursor);
        ThemeRole::set(b, QStringLiteral("outlined"));
        return b;
    };
    // These buttons are kept as members so refreshButtons can enable them without a redraw.
    m_previewSample = outlined(QStringLiteral("Preview Sample"), QStringLiteral("visibility"));
    m_printSample = outlined(QStringLiteral("Print Sample"), QStringLiteral("print"));
    connect(m_previewSample, &QPushButton::clicked, this, [this] { previewSample(); });
    // Print Sample starts the state's coroutine and does not await it; the outcome comes back as
    // busyChanged and a message.
    connect(m_printSample, &QPushButton::clicked, this, [st] { st->printSample(); });
    samples->addWidget(m_previewSample, 1);
    samples->addWidget(m_printSample, 1);
    col->addLayout(samples);

    // The Save button's icon, text and enabled state are set by refreshButtons below, not here.
    m_save = new QPushButton(host);
    m_save->setObjectName(QStringLiteral("Save Printer Settings"));
    m_save->setAccessibleName(QStringLiteral("Save Printer Settings"));
    m_save->setCursor(Qt::PointingHandCursor);
    ThemeRole::set(m_save, QStringLiteral("commit"));
    connect(m_save, &QPushButton::clicked, this, [st] { st->save(); });
    col->addWidget(m_save);
    col->addStretch(1);

    // From here the scroll area owns the page and frees it on the next takeWidget in the next
    // redraw.
    scroll->setWidget(host);
    refreshButtons();
    // Restoring is deferred until the new page has been laid out: setValue clamps to the scroll
    // bar's range, which is too small before then.
    QTimer::singleShot(0, scroll, [scroll, scrollValue] { scroll->verticalScrollBar()->setValue(scrollValue); });
}

void PrinterSettingsScreen::refreshButtons()
{
    // Nothing to update before the first draw creates the buttons.
    if (!m_save)
        return;
    const bool busy = m_state->isBusy();
    // Save needs a finished load and no running task; both samples are only blocked while busy.
    m_save->setEnabled(m_state->canSave());
    m_save->setIcon(busy ? QIcon() : Icons::icon(QStringLiteral("save"), AppColors::color(AppColors::accentInk), 20));
    m_save->setText(busy ? QStringLiteral("Saving…") : QStringLiteral("Save Printer Settings"));
    m_printSample->setEnabled(!busy);
    m_previewSample->setEnabled(!busy);
}

QCoro::Task<> PrinterSettingsScreen::previewSample()
{
    // A sample print or save is running; the preview is not opened then.
    if (m_state->isBusy())
        co_return;
    // The preview page shows the sample arguments on the paper chosen here.
    QWidget *page = ScreenFactories::current().billPreview(m_state->sampleArgs(), m_state->platform());
    Router *router = Router::of(this);
    // Without a router the preview is placed over the whole window, and nothing waits for it to
    // close.
    if (!router) {
        page->setParent(window());
        page->setGeometry(window()->rect());
        page->show();
        page->raise();
        co_return;
    }
    // Nothing follows the preview: closed or dropped with this screen, the wait simply ends.
    co_await router->pushPageForResult(page);
}
