/*
 * Turns one bill into a thermal receipt or a PDF and hands it on: to a Bluetooth printer through
 * the link, to a network printer through sendThermalBytes, to the print dialog through the print
 * service, or, as the PDF or a PNG of its first page, to the share service. Each coroutine copies
 * the service it needs into a local before its first suspension, so its own frame holds a
 * reference for the whole operation. Every name built from the bill is read before the bill is
 * moved into its builder.
 */
#include "core/printing/receipt_printer.h"

#include "core/base/app_error.h"
#include "core/printing/pdf_receipt_builder.h"
#include "core/printing/thermal_network_io.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace {

QString billSubject(const ReceiptBill &bill)
{
    return QStringLiteral("Bill ") + bill.billNo + QStringLiteral(" — ") + bill.session.companyName;
}

// Turns a missing service into an AppError, e.g. "No share service is available."; callers check
// only after the PDF is built, right before the service is used.
template<class T>
T &required(const std::shared_ptr<T> &service, const char *what)
{
    if (!service)
        throw AppError(QStringLiteral("No %1 is available.").arg(QLatin1String(what)));
    return *service;
}

} // namespace

ReceiptPrinter::ReceiptPrinter(std::shared_ptr<BluetoothPrinterLink> bluetooth,
                               std::shared_ptr<PdfPrintService> pdfPrint, std::shared_ptr<ShareService> share)
    : m_bluetooth(std::move(bluetooth)),
      m_pdfPrint(std::move(pdfPrint)),
      m_share(std::move(share))
{}

// Static, and takes the link by value, so the coroutine owns its reference and does not depend on
// the ReceiptPrinter while suspended.
QCoro::Task<> ReceiptPrinter::sendOverBluetooth(std::shared_ptr<BluetoothPrinterLink> link, ThermalBytes bytes,
                                                BluetoothPrinterDevice device)
{
    BluetoothPrinterLink &bt = required(link, "Bluetooth connection");
    // A live connection to another printer must not receive this bill.
    if (!bt.isConnected() || bt.connectedAddress().compare(device.address, Qt::CaseInsensitive) != 0) {
        // A refused connection names the printer by its name, or by its address when the name is
        // empty.
        if (!co_await bt.connectTo(device.address)) {
            const QString name = device.name.isEmpty() ? device.address : device.name;
            throw AppError(QStringLiteral("Could not connect to the printer %1.").arg(name));
        }
    }
    // Arguments of awaited calls are named first: GCC 12 mishandles temporaries in co_await.
    QByteArray wire = thermalWireBytes(bytes);
    if (!co_await bt.write(std::move(wire)))
        throw AppError(QStringLiteral("The printer did not take the receipt. Check that it is on and has paper."));
}

QCoro::Task<> ReceiptPrinter::printReceipt(ReceiptBill bill, PrinterConfig config, BluetoothPrinterDevice device) const
{
    auto link = m_bluetooth;
    // The thermal bytes are built before the first suspension, while the bill and config are still
    // at hand.
    const ThermalBytes bytes = ReceiptBuilder(config, std::move(bill)).build();
    co_await sendOverBluetooth(link, bytes, device);
}

QCoro::Task<> ReceiptPrinter::printThermalBytes(ThermalBytes bytes, BluetoothPrinterDevice device) const
{
    co_await sendOverBluetooth(m_bluetooth, std::move(bytes), std::move(device));
}

QCoro::Task<> ReceiptPrinter::printNetworkReceipt(ReceiptBill bill, PrinterConfig config, QString host, int port) const
{
    const ThermalBytes bytes = ReceiptBuilder(config, std::move(bill)).build();
    co_await sendThermalBytes(bytes, host, port);
}

QCoro::Task<bool> ReceiptPrinter::printPdf(ReceiptBill bill, PaperSize paperSize) const
{
    auto service = m_pdfPrint;
    // Read before the bill is moved into the builder below; after the move, billNo would not be
    // available from this bill.
    const QString job = QStringLiteral("Bill-") + bill.billNo;
    const PdfReceiptBuilder builder(std::move(bill), paperSize);
    const QByteArray pdf = co_await builder.build();
    PdfPrintService &print = required(service, "print service");
    // The print service's answer is passed on unchanged, so a cancelled dialog surfaces as false
    // rather than an error.
    const bool printed = co_await print.printPdf(pdf, job);
    co_return printed;
}

QCoro::Task<> ReceiptPrinter::sharePdf(ReceiptBill bill, PaperSize paperSize) const
{
    auto share = m_share;
    // The file name and subject are taken here for the same reason: the bill is moved into the
    // builder next.
    const QString fileName = QStringLiteral("Bill-") + bill.billNo + QStringLiteral(".pdf");
    const QString subject = billSubject(bill);
    const PdfReceiptBuilder builder(std::move(bill), paperSize);
    const QByteArray pdf = co_await builder.build();
    ShareService &target = required(share, "share service");
    SharedFile file{pdf, QStringLiteral("application/pdf"), fileName};
    co_await target.share(std::move(file), subject);
}

QCoro::Task<> ReceiptPrinter::shareImage(ReceiptBill bill) const
{
    auto share = m_share;
    auto service = m_pdfPrint;
    const QString fileName = QStringLiteral("Bill-") + bill.billNo + QStringLiteral(".png");
    const QString subject = billSubject(bill);
    // The picture always comes from the A5 layout, whatever paper the saved printer uses.
    const PdfReceiptBuilder builder(std::move(bill), PaperSize::a5);
    const QByteArray pdf = co_await builder.build();
    const QByteArray png = pdfFirstPageToPng(pdf, service.get());
    ShareService &target = required(share, "share service");
    SharedFile file{png, QStringLiteral("image/png"), fileName};
    co_await target.share(std::move(file), subject);
}

QByteArray pdfFirstPageToPng(const QByteArray &pdf, PdfPrintService *service)
{
    // Only page 0 is drawn, at 150 dpi: an A5 page 148 mm wide gives 148 / 25.4 × 150 ≈ 874
    // pixels.
    const QImage page = service ? service->rasterizePage(pdf, 0, 150) : rasterizePdfPage(pdf, 0, 150);
    // The renderer may leave unpainted areas transparent; the picture is a page on white paper.
    QImage surface(page.size(), QImage::Format_RGB32);
    surface.fill(Qt::white);
    {
        // The painter lives in its own block so it has finished drawing before the surface is
        // saved.
        QPainter painter(&surface);
        painter.drawImage(0, 0, page);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The PNG is written into png through the buffer; a failed encode raises an AppError rather
    // than sharing an empty picture.
    if (!surface.save(&buffer, "PNG"))
        throw AppError(QStringLiteral("The picture of the bill could not be made."));
    return png;
}
