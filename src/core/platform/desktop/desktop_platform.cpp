/*
 * Assembles the desktop Platform. Each service gets its desktop implementation, held by shared
 * pointer so that copies of the Platform share one instance. Barcode scanners instead come from a
 * factory that makes a new CameraBarcodeScanner on every call, so each page that scans owns its
 * own camera.
 */
#include "core/platform/platform.h"

#include "core/platform/desktop/desktop_pdf_print_service.h"
#include "core/platform/desktop/desktop_share_service.h"
#include "core/platform/desktop/desktop_url_launcher.h"
#include "core/platform/keychain_secret_store.h"
#include "core/platform/camera_barcode_scanner.h"
#include "core/platform/pocketsphinx_recognizer.h"
#include "core/platform/rfcomm_bluetooth_printer_link.h"

Platform Platform::desktop()
{
    Platform p;
    p.secrets = std::make_shared<KeychainSecretStore>();
    p.urlLauncher = std::make_shared<DesktopUrlLauncher>();
    p.share = std::make_shared<DesktopShareService>();
    p.pdfPrint = std::make_shared<DesktopPdfPrintService>();
    p.speech = std::make_shared<PocketSphinxRecognizer>();
    p.barcodeScanners = [] { return std::make_unique<CameraBarcodeScanner>(); };
    p.bluetoothPrinter = std::make_shared<RfcommBluetoothPrinterLink>();
    return p;
}
