#pragma once

#include "core/platform/pdf_print_service.h"
#include "core/platform/secret_store.h"
#include "core/platform/share_service.h"
#include "core/platform/url_launcher.h"
#include "core/platform/speech_recognizer.h"
#include "core/platform/barcode_scanner.h"
#include "core/platform/bluetooth_printer_link.h"

#include <memory>

// The platform facilities a screen may use, handed to it as one value. Copies share the services.
struct Platform
{
    std::shared_ptr<SecretStore> secrets;
    std::shared_ptr<UrlLauncher> urlLauncher;
    std::shared_ptr<ShareService> share;
    std::shared_ptr<PdfPrintService> pdfPrint;
    // The process's one speech recogniser, and a maker of camera scanners (one per scanner page).
    std::shared_ptr<SpeechRecognizer> speech;
    BarcodeScannerFactory barcodeScanners;
    // The process's one connection to Bluetooth receipt printers (a printer stays connected
    // from one bill to the next).
    std::shared_ptr<BluetoothPrinterLink> bluetoothPrinter;

    // The real desktop services. Defined with them in the desktop layer (brookqvale_ui), so the
    // core library stays free of widgets; tests use the fakes in tests/support instead.
    static Platform desktop();
};
