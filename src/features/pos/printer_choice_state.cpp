/*
 * Turns the company's saved printer into a billing-screen choice, and stores a new choice back as
 * the saved printer. restoreSavedPrinterChoice loads the saved printer and returns a PDF choice
 * directly; a Bluetooth choice is returned only when the saved device is among the link's paired
 * devices. PrinterChoiceSaveState::save reloads the stored settings inside the task it hands to
 * FormSaveState::run, so only mode, paper and device change. After a successful run it calls
 * finish() and emits saved() with the choice and any server warning.
 */
#include "features/pos/printer_choice_state.h"

#include "core/base/app_error.h"
#include "core/printing/printer_prefs.h"
#include "core/printing/saved_printer_print.h"

#include <memory>

QCoro::Task<std::optional<PrinterChoice>> restoreSavedPrinterChoice(PosApi api, qint64 companyId,
                                                                    std::shared_ptr<BluetoothPrinterLink> link,
                                                                    QPointer<QObject> alive)
{
    auto load = PrinterPrefs::load(api, companyId);
    const std::optional<SavedPrinter> saved = co_await std::move(load);
    // The check of `alive` comes after the load resumes: if the owner went away meanwhile, the
    // result is dropped before the link is asked for anything.
    if (!saved || !alive)
        co_return std::nullopt;
    if (saved->mode == PrintMode::pdf)
        co_return PrinterChoice{PrintMode::pdf, saved->paperSize, std::nullopt};

    if (!link)
        co_return std::nullopt;
    QList<BluetoothPrinterDevice> devices;
    try {
        devices = co_await link->pairedDevices();
    } catch (const AppError &) {
        // An adapter that cannot list its devices is the same as no paired printer here.
        co_return std::nullopt;
    }
    for (const BluetoothPrinterDevice &device : std::as_const(devices)) {
        if (isSavedPrinterDevice(device, *saved)) {
            // The paper size is normalised for a roll printer: a saved 58 mm stays 58 mm, while a
            // saved A4 page becomes 80 mm.
            const PaperSize paper = isRollPaper(saved->paperSize) ? saved->paperSize : PaperSize::mm80;
            co_return PrinterChoice{PrintMode::bluetooth, paper, device};
        }
    }
    co_return std::nullopt;
}

PrinterChoiceSaveState::PrinterChoiceSaveState(PosApi api, qint64 companyId, QObject *parent)
    : FormSaveState(parent),
      m_api(std::move(api)),
      m_companyId(companyId)
{}

QCoro::Task<> PrinterChoiceSaveState::save(PrinterChoice choice, bool bluetoothChosen)
{
    // The result is shared with the send task by value capture, so the code after run() can read
    // what the task wrote.
    auto result = std::make_shared<SettingsSaveResult>();
    auto send = [api = m_api, companyId = m_companyId, choice, bluetoothChosen, result]() -> QCoro::Task<> {
        std::optional<QString> mac;
        std::optional<QString> name;
        // Without a device, mac and name stay empty optionals when they are passed to
        // PrinterPrefs::save.
        if (choice.device) {
            mac = choice.device->address;
            name = choice.device->name;
        }
        // Everything but the choice made here stays as it is stored now.
        auto load = PrinterPrefs::load(api, companyId);
        const std::optional<SavedPrinter> stored = co_await std::move(load);
        PrinterSaveOptions options;
        if (stored) {
            options.connection = stored->connection;
            options.networkIp = stored->networkIp;
            options.networkPort = stored->networkPort;
            options.usbName = stored->usbName;
            options.autoPrint = stored->autoPrint;
            options.copies = stored->copies;
            options.footerText = stored->footerText;
            options.receiptTemplate = stored->receiptTemplate;
            options.invoiceFormat = stored->invoiceFormat;
            options.showShopDetails = stored->showShopDetails;
            options.showGstDetails = stored->showGstDetails;
        }
        // The dialog shows no connection: a thermal printer on the network or USB stays where it is
        // unless a Bluetooth printer was picked here.
        if (bluetoothChosen)
            options.connection = ThermalConnection::bluetooth;
        auto store = PrinterPrefs::save(api, companyId, mac, name, choice.paperSize, choice.mode, options);
        *result = co_await std::move(store);
    };
    // When run() reports failure, the coroutine ends here: finish() is not called and saved() is
    // not emitted.
    if (!co_await run(std::move(send), QString()))
        co_return;
    PrinterChoice out = choice;
    // A PDF choice is emitted without a device, even when the incoming choice carried one. The mac
    // and name sent to the store still came from that device.
    if (out.mode == PrintMode::pdf)
        out.device.reset();
    finish();
    // The warning is empty when the server copy was updated; otherwise it is the result's warning
    // text.
    emit saved(out, result->serverUpdated() ? QString() : result->warningText());
}
