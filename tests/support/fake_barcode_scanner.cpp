/*
 * Scanners made by the returned closure share one log, and each one becomes the factory's current
 * scanner.
 */
#include "fake_barcode_scanner.h"

BarcodeScannerFactory FakeBarcodeScanner::Factory::make() const
{
    auto log = this->log;
    auto slot = last;
    return [log, slot]() -> std::unique_ptr<BarcodeScanner> {
        auto scanner = std::make_unique<FakeBarcodeScanner>(log);
        *slot = scanner.get();
        scanner->m_lastSlot = slot;
        return scanner;
    };
}
