#pragma once

#include "core/api/pos_api.h"
#include "core/printing/printer_config.h"
#include "core/services/settings_save_result.h"

#include <QCoroTask>
#include <QString>
#include <optional>

// The printer saved on this machine for the company.
struct SavedPrinter
{
    PrintMode mode = PrintMode::bluetooth;
    QString mac; // the Bluetooth printer's hardware address; never sent to the server
    PaperSize paperSize = PaperSize::mm80;
    ThermalConnection connection = ThermalConnection::bluetooth;
    QString networkIp;
    qint64 networkPort = 9100;
    QString usbName;
    AutoPrintMode autoPrint = AutoPrintMode::previewAfterSale;
    int copies = 1; // 1 to 5
    QString footerText = kDefaultReceiptFooter;
    ReceiptTemplate receiptTemplate = ReceiptTemplate::detailedGst;
    InvoiceFormat invoiceFormat = InvoiceFormat::auto_;
    bool showShopDetails = true;
    bool showGstDetails = true;

    PrinterConfig config() const { return {paperSize}; }
    bool operator==(const SavedPrinter &) const = default;
};

// The values of a save that callers may leave out; use with designated initialisers:
// PrinterPrefs::save(api, companyId, mac, name, PaperSize::mm80, PrintMode::bluetooth, {.copies = 2}).
// Values left out are stored with these defaults, replacing what was stored before.
struct PrinterSaveOptions
{
    ThermalConnection connection = ThermalConnection::bluetooth;
    QString networkIp;
    qint64 networkPort = 9100;
    QString usbName;
    AutoPrintMode autoPrint = AutoPrintMode::previewAfterSale;
    int copies = 1;
    QString footerText = kDefaultReceiptFooter;
    ReceiptTemplate receiptTemplate = ReceiptTemplate::detailedGst;
    InvoiceFormat invoiceFormat = InvoiceFormat::auto_;
    bool showShopDetails = true;
    bool showGstDetails = true;
};

// The saved printer in the preference store ("printer_" keys), with a copy per company on the
// server. Every reader loads it afresh.
class PrinterPrefs
{
public:
    PrinterPrefs() = delete;

    // The local values with the server's laid over them (when an api and a company id of 1 or more
    // are given), written back locally; none when no print mode is known. Server failures fall
    // back to the local values silently.
    static QCoro::Task<std::optional<SavedPrinter>> load(std::optional<PosApi> api = std::nullopt,
                                                         qint64 companyId = 0);

    // Writes the local keys, then (company id above 0) the server copy. The Bluetooth address and
    // name stay local; an absent mac or name leaves the stored one untouched. Never raises: a
    // server failure comes back in the result.
    static QCoro::Task<SettingsSaveResult> save(PosApi api, qint64 companyId, std::optional<QString> mac,
                                                std::optional<QString> name, PaperSize paperSize, PrintMode mode,
                                                PrinterSaveOptions options = {});
};
