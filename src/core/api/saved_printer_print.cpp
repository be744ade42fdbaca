/*
 * Chooses how a document is printed from the printer saved on this machine. A network thermal
 * printer receives the bytes over TCP through sendThermalBytes. A paired Bluetooth thermal printer
 * receives them over the link through ReceiptPrinter. Every other case falls back to the PDF job.
 * findSavedPrinterDevice matches paired devices by address for the Bluetooth case.
 */
#include "core/api/saved_printer_print.h"

#include "core/api/receipt_printer.h"
#include "core/api/thermal_network_io.h"

bool isSavedPrinterDevice(const BluetoothPrinterDevice &device, const SavedPrinter &saved)
{
    // The empty check comes first, so an empty saved address never matches a device with an empty
    // address.
    return !saved.mac.isEmpty() && device.address.compare(saved.mac, Qt::CaseInsensitive) == 0;
}

QCoro::Task<std::optional<BluetoothPrinterDevice>> findSavedPrinterDevice(std::shared_ptr<BluetoothPrinterLink> link,
                                                                          SavedPrinter saved)
{
    if (!link || saved.mac.isEmpty())
        co_return std::nullopt;
    QList<BluetoothPrinterDevice> devices;
    try {
        // Any exception from listing the devices is caught, and the printer is then treated as not
        // paired.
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

QCoro::Task<bool> printToSavedPrinter(std::optional<SavedPrinter> printer, std::shared_ptr<BluetoothPrinterLink> link,
                                      SavedPrinterJob job)
{
    // Only the Bluetooth mode goes on to the thermal paths; both its network and its Bluetooth
    // connections are handled below.
    if (!printer || printer->mode != PrintMode::bluetooth) {
        const bool printed = co_await job.pdf();
        co_return printed;
    }
    const SavedPrinter saved = *printer;
    // The network path never uses the link, and failures from sendThermalBytes are not caught
    // here.
    if (saved.connection == ThermalConnection::network) {
        const ThermalBytes bytes = job.thermal(saved);
        const QString host = saved.networkIp;
        const int port = int(saved.networkPort);
        co_await sendThermalBytes(bytes, host, port);
        co_return true;
    }
    const std::optional<BluetoothPrinterDevice> device = co_await findSavedPrinterDevice(link, saved);
    // A saved printer that is not paired here falls back to the print dialog instead of failing.
    if (!device) {
        const bool printed = co_await job.pdf();
        co_return printed;
    }
    const ThermalBytes bytes = job.thermal(saved);
    const BluetoothPrinterDevice target = *device;
    const ReceiptPrinter sender(link, nullptr, nullptr);
    co_await sender.printThermalBytes(bytes, target);
    co_return true;
}
