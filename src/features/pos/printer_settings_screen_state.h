#pragma once

#include "core/api/pos_api.h"
#include "core/printing/printer_config.h"
#include "core/printing/receipt_bill.h"
#include "core/printing/receipt_printer.h"
#include "core/models/date_time.h"
#include "core/platform/platform.h"
#include "core/printing/saved_printer_print.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// The printer setup's choices and actions, apart from its pixels. It starts with the defaults,
// replaces them with the stored printer once loaded and stores nothing before save().
class PrinterSettingsScreenState : public QObject
{
    Q_OBJECT
public:
    PrinterSettingsScreenState(PosApi api, qint64 companyId, Platform platform, QObject *parent = nullptr);

    // The choices on the page.
    PrintMode printMode() const { return m_printMode; }
    ThermalConnection connection() const { return m_connection; }
    PaperSize paperSize() const { return m_paperSize; }
    AutoPrintMode autoPrint() const { return m_autoPrint; }
    ReceiptTemplate receiptTemplate() const { return m_template; }
    InvoiceFormat invoiceFormat() const { return m_invoiceFormat; }
    int copies() const { return m_copies; }
    bool showShopDetails() const { return m_showShopDetails; }
    bool showGstDetails() const { return m_showGstDetails; }
    QString ipText() const { return m_ipText; }
    QString portText() const { return m_portText; }
    QString usbText() const { return m_usbText; }
    QString footerText() const { return m_footerText; }
    const std::optional<BluetoothPrinterDevice> &selectedDevice() const { return m_selectedDevice; }
    // None: never scanned (which differs from a scan that found nothing).
    const std::optional<QList<BluetoothPrinterDevice>> &devices() const { return m_devices; }
    bool isScanning() const { return m_scanning; }
    bool isBusy() const { return m_busy; }
    // The choices are on their way to the server (a sample print is busy, not saving).
    bool isSaving() const { return m_saving; }
    // The stored printer has been read; until then a save would write the defaults over it.
    bool isLoaded() const { return m_loaded; }
    bool canSave() const { return m_loaded && !m_busy; }
    // Something was chosen or typed since the stored printer was read (or last saved) that no
    // save has stored: leaving the page then asks first.
    bool hasChanges() const { return fingerprint() != m_unchanged; }

    // The three roll sizes for the thermal printer, all seven for the regular printer / PDF.
    QList<PaperSize> offeredPaperSizes() const;

    void selectThermal(); // a page size becomes 80 mm
    void selectPdf();
    void setConnection(ThermalConnection connection);
    void setPaperSize(PaperSize paper);
    void setAutoPrint(AutoPrintMode mode);
    void setInvoiceFormat(InvoiceFormat format);
    void setReceiptTemplate(ReceiptTemplate receiptTemplate);
    void setShowShopDetails(bool on);
    void setShowGstDetails(bool on); // turning it on selects the detailed GST layout
    void decreaseCopies();
    void increaseCopies();
    void setIpText(const QString &text) { m_ipText = text; }
    void setPortText(const QString &text) { m_portText = text; }
    void setUsbText(const QString &text) { m_usbText = text; }
    void setFooterText(const QString &text) { m_footerText = text; }
    void selectDevice(const BluetoothPrinterDevice &device);

    QCoro::Task<> loadSaved();
    QCoro::Task<> scan();
    QCoro::Task<> save();
    QCoro::Task<> printSample();

    // The port text read as a whole number; 9100 when empty, not a number or not a port.
    static int portValue(const QString &text);
    // Why a number is no port (not from 1 to 65535, decimals), in words; empty for a port and
    // for a text that is no number (9100).
    static QString portRefusal(const QString &text);
    // The footer text trimmed; the default footer when that is empty.
    static QString footerValue(const QString &text);
    Session sampleSession() const;
    ReceiptBill sampleBill() const;
    // The sample bill as the preview takes it, on the paper chosen here.
    BillOnPaper sampleArgs() const;
    // The clock of the sample bill's date (tests fix it).
    void setClock(std::function<DateTime()> clock) { m_clock = std::move(clock); }

    const Platform &platform() const { return m_platform; }

signals:
    // A choice, the device list or the scanning state changed.
    void changed();
    // A save or a sample print started or ended, or the stored values finished loading.
    void busyChanged();
    // A message for a snack bar.
    void message(const QString &text, bool error);
    // A save or a sample was refused for the port typed: the page shows that field.
    void portRefused();

private:
    QList<CartItem> sampleItems() const;
    // Every choice and text as the page shows it.
    QString fingerprint() const;

    PosApi m_api;
    qint64 m_companyId;
    Platform m_platform;
    ReceiptPrinter m_printer;
    std::function<DateTime()> m_clock;

    PrintMode m_printMode = PrintMode::bluetooth;
    ThermalConnection m_connection = ThermalConnection::bluetooth;
    PaperSize m_paperSize = PaperSize::mm80;
    AutoPrintMode m_autoPrint = AutoPrintMode::previewAfterSale;
    ReceiptTemplate m_template = ReceiptTemplate::detailedGst;
    InvoiceFormat m_invoiceFormat = InvoiceFormat::auto_;
    int m_copies = 1;
    bool m_showShopDetails = true;
    bool m_showGstDetails = true;
    QString m_ipText;
    QString m_portText = QStringLiteral("9100");
    QString m_usbText;
    QString m_footerText = kDefaultReceiptFooter;
    std::optional<BluetoothPrinterDevice> m_selectedDevice;
    std::optional<QList<BluetoothPrinterDevice>> m_devices;
    bool m_scanning = false;
    bool m_busy = false;
    bool m_saving = false;
    bool m_loaded = false;
    QString m_unchanged;
};
