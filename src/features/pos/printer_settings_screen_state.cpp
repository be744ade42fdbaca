/*
 * Holds the printer settings being edited and runs loading, saving, Bluetooth scanning and sample
 * printing for them. Each setter writes one field and emits changed(); the coroutines raise m_busy
 * or m_scanning, report through busyChanged(), changed() and message(), and check a QPointer after
 * each await because the object can be destroyed while they wait. Unsaved edits are found by
 * comparing fingerprint() with m_unchanged, which the constructor, loadSaved() and a successful
 * save() reset. The sample bill feeds both printSample() and the preview arguments from
 * sampleArgs().
 */
#include "features/pos/printer_settings_screen_state.h"

#include "core/utils/number_input.h"

#include "core/base/app_error.h"
#include "core/printing/printer_prefs.h"

#include <QPointer>

namespace {

// Builds a catalogue product for the fixed sample bill; only the fields a receipt line shows are
// set, with unit PCS.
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

PrinterSettingsScreenState::PrinterSettingsScreenState(PosApi api, qint64 companyId, Platform platform, QObject *parent)
    : QObject(parent),
      m_api(std::move(api)),
      m_companyId(companyId),
      m_platform(std::move(platform)),
      m_printer(m_platform.bluetoothPrinter, m_platform.pdfPrint, m_platform.share),
      m_clock([] { return DateTime::now(); })
{
    // The defaults are the baseline until loadSaved() replaces it, so a fresh screen shows no
    // unsaved change.
    m_unchanged = fingerprint();
}

QString PrinterSettingsScreenState::fingerprint() const
{
    // Every edited value goes in, joined by the 0x1f separator so neighbouring texts cannot blend:
    // IP "1" with port "23" and IP "12" with port "3" give different strings. The device counts
    // only by address, and no device gives an empty field.
    const QStringList fields{QString::number(int(m_printMode)),
                             QString::number(int(m_connection)),
                             QString::number(int(m_paperSize)),
                             QString::number(int(m_autoPrint)),
                             QString::number(int(m_template)),
                             QString::number(int(m_invoiceFormat)),
                             QString::number(m_copies),
                             m_showShopDetails ? QStringLiteral("1") : QStringLiteral("0"),
                             m_showGstDetails ? QStringLiteral("1") : QStringLiteral("0"),
                             m_ipText,
                             m_portText,
                             m_usbText,
                             m_footerText,
                             m_selectedDevice ? m_selectedDevice->address : QString()};
    return fields.join(QChar(0x1f));
}

QList<PaperSize> PrinterSettingsScreenState::offeredPaperSizes() const
{
    // A Bluetooth thermal printer is offered only the three roll widths; PDF mode offers every
    // PaperSize value.
    if (m_printMode == PrintMode::bluetooth)
        return {PaperSize::mm58, PaperSize::mm80, PaperSize::mm112};
    return choiceValues<PaperSize>();
}

void PrinterSettingsScreenState::selectThermal()
{
    m_printMode = PrintMode::bluetooth;
    // A size that isRollPaper rejects, such as one chosen in PDF mode, is replaced by 80 mm when
    // switching to thermal.
    if (!isRollPaper(m_paperSize))
        m_paperSize = PaperSize::mm80;
    emit changed();
}

void PrinterSettingsScreenState::selectPdf()
{
    // The paper size is kept, since PDF mode offers every size.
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
    // Turning GST details on also forces the detailed GST template; turning them off leaves the
    // template as it is.
    if (on)
        m_template = ReceiptTemplate::detailedGst;
    emit changed();
}

void PrinterSettingsScreenState::decreaseCopies()
{
    // Copies stay from 1 to 5; a tap at either end changes nothing and emits nothing.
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

int PrinterSettingsScreenState::portValue(const QString &text)
{
    const NumberReading reading = readNumberInput(text, NumberFields::port);
    // Falls back to 9100 when the text is not readable, empty or below 1: "" and "abc" both give
    // 9100, "0" reads fine but is below 1 and also gives 9100.
    return reading.ok() && !reading.empty && *reading.value >= 1 ? int(*reading.value) : 9100;
}

QString PrinterSettingsScreenState::portRefusal(const QString &text)
{
    // Text that is no number at all stands for the usual port, 9100; a number is a port only
    // from 1 to 65535.
    const NumberReading reading = readNumberInput(text, NumberFields::port);
    // Only NotANumber is let through, matching the 9100 fallback of portValue; any other refusal
    // from readNumberInput is turned into a message.
    if (!reading.ok())
        return reading.refusal == NumberRefusal::NotANumber ? QString()
                                                            : numberRefusalText(QStringLiteral("Port"), reading);
    if (!reading.empty && *reading.value < 1)
        return QStringLiteral("Port must be from 1 to 65535.");
    return {};
}

QString PrinterSettingsScreenState::footerValue(const QString &text)
{
    const QString footer = text.trimmed();
    // Whitespace-only text counts as empty and gets the default footer.
    return footer.isEmpty() ? kDefaultReceiptFooter : footer;
}

QCoro::Task<> PrinterSettingsScreenState::loadSaved()
{
    QPointer<PrinterSettingsScreenState> self(this);
    std::optional<SavedPrinter> saved;
    try {
        // Copied into locals before the await so the call does not read members of an object that
        // may be gone.
        const std::optional<PosApi> api = m_api;
        const qint64 companyId = m_companyId;
        saved = co_await PrinterPrefs::load(api, companyId);
    } catch (...) {
        // Without the stored values a save would overwrite them with the defaults: Save stays off.
        if (self)
            emit message(QStringLiteral("The saved printer settings could not be read: ")
                             + errorText(std::current_exception()),
                         true);
        co_return;
    }
    if (!self)
        co_return;
    // Nothing stored yet: the defaults stay, loading counts as done and they become the baseline;
    // changed() is not needed since no field moved.
    if (!saved) {
        m_loaded = true;
        m_unchanged = fingerprint();
        emit busyChanged();
        co_return;
    }
    std::optional<BluetoothPrinterDevice> match;
    if (saved->mode == PrintMode::bluetooth) {
        // A Bluetooth failure only leaves the printer unselected; a save then keeps the stored one.
        match = co_await findSavedPrinterDevice(m_platform.bluetoothPrinter, *saved);
        if (!self)
            co_return;
        m_selectedDevice = match;
        m_printMode = PrintMode::bluetooth;
        // A stored non-roll size would not be offered in Bluetooth mode, so 80 mm takes its place.
        m_paperSize = isRollPaper(saved->paperSize) ? saved->paperSize : PaperSize::mm80;
    } else {
        m_printMode = PrintMode::pdf;
        m_paperSize = saved->paperSize;
    }
    m_connection = saved->connection;
    m_ipText = saved->networkIp;
    // The stored port is a number; the field holds it as text so it can be edited.
    m_portText = QString::number(saved->networkPort);
    m_usbText = saved->usbName;
    m_autoPrint = saved->autoPrint;
    m_copies = saved->copies;
    m_footerText = saved->footerText;
    m_template = saved->receiptTemplate;
    m_invoiceFormat = saved->invoiceFormat;
    m_showShopDetails = saved->showShopDetails;
    m_showGstDetails = saved->showGstDetails;
    m_loaded = true;
    // The baseline is taken after all fields are filled, so the loaded values count as unchanged.
    m_unchanged = fingerprint();
    emit changed();
    emit busyChanged();
}

QCoro::Task<> PrinterSettingsScreenState::scan()
{
    // A second tap while a scan runs is ignored.
    if (m_scanning)
        co_return;
    QPointer<PrinterSettingsScreenState> self(this);
    m_scanning = true;
    // The old list is emptied and changed() emitted before the await, so the view shows a running
    // scan without stale devices.
    m_devices = QList<BluetoothPrinterDevice>();
    emit changed();
    std::optional<QList<BluetoothPrinterDevice>> found;
    QString failure;
    try {
        auto link = m_platform.bluetoothPrinter;
        if (!link)
            throw AppError(QStringLiteral("Bluetooth is not available on this computer."));
        found = co_await link->pairedDevices();
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    // The scanning state ends whatever the outcome, so Scan can be tried again.
    m_scanning = false;
    // A failed scan resets the device list to no value rather than an empty list, which keeps
    // "failed" apart from "no paired printers".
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
    if (!canSave())
        co_return;
    // A port the printer cannot have is never stored (it would wrap round to another port).
    if (m_connection == ThermalConnection::network) {
        // The port is checked only for a network connection; other connections save whatever port
        // text is there, read through portValue.
        if (const QString refusal = portRefusal(m_portText); !refusal.isEmpty()) {
            emit message(refusal, true);
            emit portRefused();
            co_return;
        }
    }
    QPointer<PrinterSettingsScreenState> self(this);
    // Taken before the await, so edits made while the save runs stay counted as unsaved
    // afterwards.
    const QString storing = fingerprint();
    m_busy = true;
    m_saving = true;
    emit busyChanged();
    PrinterSaveOptions o;
    o.connection = m_connection;
    o.networkIp = m_ipText.trimmed();
    o.networkPort = portValue(m_portText);
    o.usbName = m_usbText.trimmed();
    o.autoPrint = m_autoPrint;
    o.copies = m_copies;
    o.footerText = footerValue(m_footerText);
    o.receiptTemplate = m_template;
    o.invoiceFormat = m_invoiceFormat;
    o.showShopDetails = m_showShopDetails;
    o.showGstDetails = m_showGstDetails;
    std::optional<QString> mac;
    std::optional<QString> name;
    // No selected device leaves both mac and name empty optionals.
    if (m_selectedDevice) {
        mac = m_selectedDevice->address;
        name = m_selectedDevice->name;
    }
    SettingsSaveResult result;
    QString failure;
    try {
        const PosApi api = m_api;
        const qint64 companyId = m_companyId;
        // Paper and mode are copied before the await for the same reason as api and companyId.
        const PaperSize paper = m_paperSize;
        const PrintMode mode = m_printMode;
        result = co_await PrinterPrefs::save(api, companyId, mac, name, paper, mode, o);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    m_busy = false;
    m_saving = false;
    // Kept on this computer at least: what was stored is no longer a change to ask about.
    if (failure.isEmpty())
        m_unchanged = storing;
    emit busyChanged();
    // Three outcomes: an error, a full save reported as plain news, or a stored but not
    // server-updated save reported with the result's warning text.
    if (!failure.isEmpty())
        emit message(failure, true);
    else if (result.serverUpdated())
        emit message(QStringLiteral("Printer settings saved"), false);
    else
        emit message(result.warningText(), true);
}

Session PrinterSettingsScreenState::sampleSession() const
{
    // A fixed session so the sample receipt has a company, counter and phone to print without a
    // signed-in user.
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
    // Two lines at 80 and 120, quantity one each; their sum, 200, is the grand total and cash paid
    // set below.
    return {CartItem(sampleProduct(1, QStringLiteral("Sample Item"), 80, 18, QStringLiteral("7113")), 1, 80),
            CartItem(sampleProduct(2, QStringLiteral("Thermal Test Product"), 120, 12, QStringLiteral("9988")), 1,
                     120)};
}

ReceiptBill PrinterSettingsScreenState::sampleBill() const
{
    ReceiptBill b;
    b.session = sampleSession();
    b.billNo = QStringLiteral("SAMPLE");
    // Read through the injected clock rather than DateTime::now() directly.
    b.billDate = m_clock();
    b.items = sampleItems();
    b.grandTotal = 200;
    b.cashPaid = 200;
    b.customerName = QStringLiteral("Sample Customer");
    b.footerText = footerValue(m_footerText);
    b.invoiceFormat = m_invoiceFormat;
    b.showShopDetails = m_showShopDetails;
    b.showGstDetails = m_showGstDetails;
    return b;
}

BillOnPaper PrinterSettingsScreenState::sampleArgs() const
{
    // The bill is paired with the current paper size so the preview lays it out as it would print.
    return BillOnPaper{.bill = sampleBill(), .paperSize = m_paperSize};
}

QCoro::Task<> PrinterSettingsScreenState::printSample()
{
    // A save or another sample print in progress blocks this one.
    if (m_busy)
        co_return;
    QPointer<PrinterSettingsScreenState> self(this);
    m_busy = true;
    emit busyChanged();
    QString failure;
    bool portWrong = false;
    try {
        const ReceiptBill bill = sampleBill();
        const PaperSize paper = m_paperSize;
        const PrinterConfig config{paper};
        const ReceiptPrinter dispatcher = m_printer;
        // PDF mode wins whatever connection is set; otherwise Bluetooth needs a chosen device,
        // network needs a host and an acceptable port, and USB is refused with a pointer to PDF
        // mode.
        if (m_printMode == PrintMode::pdf) {
            co_await dispatcher.printPdf(bill, paper);
        } else if (m_connection == ThermalConnection::bluetooth) {
            if (!m_selectedDevice)
                throw RequestError(QStringLiteral("Select a Bluetooth printer first."));
            const BluetoothPrinterDevice device = *m_selectedDevice;
            co_await dispatcher.printReceipt(bill, config, device);
        } else if (m_connection == ThermalConnection::network) {
            const QString host = m_ipText.trimmed();
            if (host.isEmpty())
                throw RequestError(QStringLiteral("Enter printer IP address."));
            if (const QString refusal = portRefusal(m_portText); !refusal.isEmpty()) {
                // Recorded so portRefused() can be emitted after m_busy is cleared and the failure
                // message sent.
                portWrong = true;
                throw RequestError(refusal);
            }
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
    if (portWrong)
        emit portRefused();
}
