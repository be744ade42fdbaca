/*
 * Decides how a document reaches the printer saved on this machine: thermal bytes to a network
 * address, thermal bytes to a paired or chosen Bluetooth device, or the PDF through the print
 * dialog. The look-up helpers match the saved hardware address among the paired devices, and
 * withSavedPrinterOptions copies the saved printer's layout choices onto a bill before it is laid
 * out.
 */
#include "core/printing/saved_printer_print.h"

#include "core/printing/receipt_printer.h"
#include "core/printing/thermal_network_io.h"

bool isSavedPrinterDevice(const BluetoothPrinterDevice &device, const SavedPrinter &saved)
{
    // The empty check comes first, so a saved printer without an address never matches a device
    // whose address is also empty.
    return !saved.mac.isEmpty() && device.address.compare(saved.mac, Qt::CaseInsensitive) == 0;
}

QCoro::Task<std::optional<BluetoothPrinterDevice>> findSavedPrinterDevice(std::shared_ptr<BluetoothPrinterLink> link,
                                                                          SavedPrinter saved)
{
    if (!link || saved.mac.isEmpty())
        co_return std::nullopt;
    QList<BluetoothPrinterDevice> devices;
    // Any failure to list the devices counts as not paired, which sends the caller to the PDF
    // path.
    try {
        devices = co_await link->pairedDevices();
    } catch (...) {
        co_return std::nullopt;
    }
    for (const BluetoothPrinterDevice &device : std::as_const(devices)) {
        if (isSavedPrinterDevice(device, saved))
            co_return device;
    }
    co_return std::nullopt;
}

ReceiptBill withSavedPrinterOptions(ReceiptBill bill, const std::optional<SavedPrinter> &printer)
{
    // Without a saved printer, a default-constructed SavedPrinter supplies the options; the four
    // fields always overwrite the bill's own.
    const SavedPrinter options = printer.value_or(SavedPrinter());
    bill.footerText = options.footerText;
    bill.invoiceFormat = options.invoiceFormat;
    bill.showShopDetails = options.showShopDetails;
    bill.showGstDetails = options.showGstDetails;
    return bill;
}

namespace {

QCoro::Task<bool> printPdfCopies(std::function<QCoro::Task<bool>()> pdf, int copies)
{
    // Every copy is still offered after one is cancelled; e.g. three copies with the second dialog
    // closed open three dialogs and return false.
    bool every = true;
    for (int copy = 0; copy < copies; ++copy) {
        const bool printed = co_await pdf();
        every = every && printed;
    }
    co_return every;
}

} // namespace

QCoro::Task<bool> printToSavedPrinter(std::optional<SavedPrinter> printer, std::shared_ptr<BluetoothPrinterLink> link,
                                      SavedPrinterJob job, int copies, std::optional<ChosenBluetoothPrinter> chosen)
{
    if (copies < 1)
        co_return false;
    if (!printer || printer->mode != PrintMode::bluetooth) {
        const bool printed = co_await printPdfCopies(job.pdf, copies);
        co_return printed;
    }
    const SavedPrinter saved = *printer;
    if (saved.connection == ThermalConnection::network) {
        // The bytes are built once and the same stream is sent for each copy, each over a fresh
        // connection.
        const ThermalBytes bytes = job.thermal(saved);
        const QString host = saved.networkIp;
        const int port = int(saved.networkPort);
        for (int copy = 0; copy < copies; ++copy)
            co_await sendThermalBytes(bytes, host, port);
        co_return true;
    }
    std::optional<BluetoothPrinterDevice> device;
    if (chosen) {
        // The screen's own choice stands: no look-up, and no PDF in place of a printer not chosen.
        if (!link || !chosen->device)
            co_return false;
        device = chosen->device;
    } else {
        device = co_await findSavedPrinterDevice(link, saved);
    }
    if (!device) {
        const bool printed = co_await printPdfCopies(job.pdf, copies);
        co_return printed;
    }
    const ThermalBytes bytes = job.thermal(saved);
    const BluetoothPrinterDevice target = *device;
    // No PDF or share service is given, since this sender is only asked for printThermalBytes,
    // which uses the link alone.
    const ReceiptPrinter sender(link, nullptr, nullptr);
    for (int copy = 0; copy < copies; ++copy)
        co_await sender.printThermalBytes(bytes, target);
    co_return true;
}
