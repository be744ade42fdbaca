#pragma once

#include "core/api/printer_prefs.h"
#include "core/api/receipt_builder.h"
#include "core/platform/bluetooth_printer_link.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The paired device is the saved printer when their hardware addresses are equal, letter case
// aside (systems write the hex digits either way). A saved printer without an address is no device.
bool isSavedPrinterDevice(const BluetoothPrinterDevice &device, const SavedPrinter &saved);

// The first paired device that is the saved printer; none when there is none, and when the devices
// cannot be listed (no adapter, Bluetooth off): either way the printer is not paired here.
QCoro::Task<std::optional<BluetoothPrinterDevice>> findSavedPrinterDevice(std::shared_ptr<BluetoothPrinterLink> link,
                                                                          SavedPrinter saved);

// One document as the saved printer can take it.
struct SavedPrinterJob
{
    // The thermal receipt for the saved thermal printer (its roll, footer and flags).
    std::function<ThermalBytes(const SavedPrinter &printer)> thermal;
    // The document through the system print dialog; false when the user closed the dialog.
    std::function<QCoro::Task<bool>()> pdf;
};

// Prints a document on the printer saved on this machine, the one way every screen prints:
// - a thermal printer on the network: the thermal bytes to its address and port;
// - a thermal printer over Bluetooth that is paired here: the thermal bytes to it;
// - a PDF printer, no saved printer, or a Bluetooth printer not paired here: the PDF through the
//   print dialog.
// False only when the print dialog was closed; a printer's failure is raised.
QCoro::Task<bool> printToSavedPrinter(std::optional<SavedPrinter> printer, std::shared_ptr<BluetoothPrinterLink> link,
                                      SavedPrinterJob job);
