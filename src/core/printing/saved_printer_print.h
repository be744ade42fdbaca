#pragma once

#include "core/printing/printer_prefs.h"
#include "core/printing/receipt_builder.h"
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

// The Bluetooth printer a screen with its own printer choice has chosen (the billing screen's).
struct ChosenBluetoothPrinter
{
    std::optional<BluetoothPrinterDevice> device; // none: nothing is chosen
};

// The bill with the saved printer's footer, invoice format and show flags; without a saved
// printer, the defaults.
ReceiptBill withSavedPrinterOptions(ReceiptBill bill, const std::optional<SavedPrinter> &printer);

// Prints a document on the printer saved on this machine, the one way every screen prints:
// - a thermal printer on the network: the thermal bytes to its address and port;
// - a thermal printer over Bluetooth that is paired here: the thermal bytes to it;
// - a PDF printer, no saved printer, or a Bluetooth printer not paired here: the PDF through the
//   print dialog.
// It prints `copies` times (nothing for fewer than one), each copy a job of its own: its own
// connection to a network printer, its own print dialog, which closing ends for that copy only.
// A screen that chose its Bluetooth printer itself passes that choice: the thermal bytes go to the
// chosen device, without looking the saved printer up among the paired ones, and with nothing
// chosen (or no Bluetooth connection) nothing is printed, not even the PDF.
// True when every copy was printed; false when a print dialog was closed or there was nothing to
// print on. A printer's failure is raised, and the copies after it are not printed.
QCoro::Task<bool> printToSavedPrinter(std::optional<SavedPrinter> printer, std::shared_ptr<BluetoothPrinterLink> link,
                                      SavedPrinterJob job, int copies = 1,
                                      std::optional<ChosenBluetoothPrinter> chosen = std::nullopt);
