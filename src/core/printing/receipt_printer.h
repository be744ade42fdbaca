#pragma once

#include "core/printing/printer_config.h"
#include "core/printing/receipt_bill.h"
#include "core/printing/receipt_builder.h"
#include "core/platform/bluetooth_printer_link.h"
#include "core/platform/pdf_print_service.h"
#include "core/platform/share_service.h"

#include <QByteArray>
#include <QCoroTask>
#include <memory>

// Prints or shares one bill: a thermal receipt over Bluetooth or a network socket, a PDF bill
// through the print dialog, or the PDF or its PNG picture through the share service. It reads no
// settings: the caller picks the operation from the saved printer. Every failure raises an
// AppError (a printer that refuses the connection or the bytes included).
class ReceiptPrinter
{
public:
    ReceiptPrinter(std::shared_ptr<BluetoothPrinterLink> bluetooth, std::shared_ptr<PdfPrintService> pdfPrint,
                   std::shared_ptr<ShareService> share);

    // Connects to device unless the live connection is already to it, then writes the receipt.
    QCoro::Task<> printReceipt(ReceiptBill bill, PrinterConfig config, BluetoothPrinterDevice device) const;
    QCoro::Task<> printThermalBytes(ThermalBytes bytes, BluetoothPrinterDevice device) const;
    QCoro::Task<> printNetworkReceipt(ReceiptBill bill, PrinterConfig config, QString host, int port) const;
    // The PDF bill on paperSize through the system print dialog, job "Bill-<billNo>". False when
    // the user cancelled the dialog, so that no caller reports a print that never happened.
    QCoro::Task<bool> printPdf(ReceiptBill bill, PaperSize paperSize) const;
    // "Bill-<billNo>.pdf", subject "Bill <billNo> — <company>".
    QCoro::Task<> sharePdf(ReceiptBill bill, PaperSize paperSize = PaperSize::a5) const;
    // The first page of the A5 PDF bill as "Bill-<billNo>.png".
    QCoro::Task<> shareImage(ReceiptBill bill) const;

private:
    static QCoro::Task<> sendOverBluetooth(std::shared_ptr<BluetoothPrinterLink> link, ThermalBytes bytes,
                                           BluetoothPrinterDevice device);

    std::shared_ptr<BluetoothPrinterLink> m_bluetooth;
    std::shared_ptr<PdfPrintService> m_pdfPrint;
    std::shared_ptr<ShareService> m_share;
};

// The first page of a PDF as a PNG at 150 dpi on white (an A5 page is about 874 x 1240 pixels).
// Rasterises through the print service when one is given.
QByteArray pdfFirstPageToPng(const QByteArray &pdf, PdfPrintService *service = nullptr);
