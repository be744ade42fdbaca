/*
 * Holds the bill preview's logic apart from its widgets. It maps the opener's bill kind to labels,
 * title prefixes and a tone, and chooses between a thermal strip and a PDF from the opener's paper
 * and the saved printer. It also runs the Print, PDF and Image actions. loadPrinterPrefs fills
 * m_savedPrinter for the screen's choice of preview, but every build and action reads the printer
 * again through readPrinter, so each uses the copy saved at that moment. Each coroutine guards
 * this object with a QPointer across its co_awaits and stops or throws once the object is gone;
 * the three actions share m_busy, so while one runs the others return at once.
 */
#include "features/bill_preview/bill_preview_screen_state.h"

#include "core/base/app_error.h"
#include "core/printing/pdf_receipt_builder.h"
#include "core/printing/saved_printer_print.h"

#include <QPointer>

// m_printer is built from the platform's Bluetooth printer, PDF print and share services, so it
// must be declared after m_platform; the header keeps m_args, m_platform, m_printer in that order.
BillPreviewScreenState::BillPreviewScreenState(BillOnPaper args, Platform platform, QObject *parent)
    : QObject(parent),
      m_args(std::move(args)),
      m_platform(std::move(platform)),
      m_printer(m_platform.bluetoothPrinter, m_platform.pdfPrint, m_platform.share)
{}

BillPreviewScreenState::Kind BillPreviewScreenState::kind() const
{
    // Sale is also the fallback after the switch, so any value outside the four listed cases reads
    // as a sale.
    switch (m_args.bill.kind) {
    case BillKind::purchase:
        return Kind::Purchase;
    case BillKind::purchaseReturn:
        return Kind::PurchaseReturn;
    case BillKind::saleReturn:
        return Kind::SaleReturn;
    case BillKind::sale:
        break;
    }
    return Kind::Sale;
}

QString BillPreviewScreenState::documentTag() const
{
    // The tag is the kind's heading on paper.
    return m_args.bill.kindHeading();
}

QString BillPreviewScreenState::titlePrefix() const
{
    // Each kind maps to its own prefix; for example a purchase return with bill number 42 gives
    // the title "Purchase Return: 42".
    switch (kind()) {
    case Kind::Purchase:
        return QStringLiteral("Purchase: ");
    case Kind::PurchaseReturn:
        return QStringLiteral("Purchase Return: ");
    case Kind::SaleReturn:
        return QStringLiteral("Sale Return: ");
    case Kind::Sale:
        break;
    }
    return QStringLiteral("Bill: ");
}

Tone BillPreviewScreenState::kindTone() const
{
    switch (kind()) {
    case Kind::Purchase:
        return Tone::Success;
    case Kind::PurchaseReturn:
        return Tone::Danger;
    case Kind::SaleReturn:
        return Tone::Highlight;
    case Kind::Sale:
        break;
    }
    return Tone::None;
}

QString BillPreviewScreenState::printLabel() const
{
    switch (kind()) {
    case Kind::Purchase:
        return QStringLiteral("Print Purchase");
    case Kind::PurchaseReturn:
        return QStringLiteral("Print Purchase Return");
    case Kind::SaleReturn:
        return QStringLiteral("Print Return");
    case Kind::Sale:
        break;
    }
    return QStringLiteral("Print");
}

QString BillPreviewScreenState::pdfLabel() const
{
    // These two labels depend only on isReturn(), so a sale return and a purchase return get the
    // same PDF and image labels, while the print labels differ per kind.
    return m_args.bill.isReturn() ? QStringLiteral("Return PDF") : QStringLiteral("PDF");
}

QString BillPreviewScreenState::imageLabel() const
{
    return m_args.bill.isReturn() ? QStringLiteral("Return Image") : QStringLiteral("Image");
}

PaperSize BillPreviewScreenState::previewPaper() const
{
    // Before printerLoaded has fired, m_savedPrinter is still empty, so the result is A5 unless
    // the opener fixed a paper.
    if (m_args.paperSize)
        return *m_args.paperSize;
    return m_savedPrinter ? m_savedPrinter->paperSize : PaperSize::a5;
}

bool BillPreviewScreenState::shouldUseThermalPreview(const std::optional<SavedPrinter> &printer, PaperSize paper)
{
    // A Bluetooth printer always gets the thermal strip, whatever the paper; any other mode, or no
    // saved printer, gets it only when isRollPaper(paper) holds.
    return (printer && printer->mode == PrintMode::bluetooth) || isRollPaper(paper);
}

ReceiptBill BillPreviewScreenState::receiptBill(const std::optional<SavedPrinter> &printer) const
{
    return withSavedPrinterOptions(m_args.bill, printer);
}

QCoro::Task<std::optional<SavedPrinter>> BillPreviewScreenState::readPrinter()
{
    // This machine's copy only: the preview never asks the server.
    co_return co_await PrinterPrefs::load();
}

QCoro::Task<> BillPreviewScreenState::loadPrinterPrefs()
{
    QPointer<BillPreviewScreenState> self(this);
    std::optional<SavedPrinter> printer;
    try {
        printer = co_await readPrinter();
    } catch (...) {
        // An unreadable copy counts as no saved printer.
    }
    // The state may have been destroyed while the read was pending; the guard keeps the result
    // from being written into a dead object and the signal from firing.
    if (!self)
        co_return;
    // The signal fires on the failure path too, with m_savedPrinter left empty, so a listener
    // always hears back once.
    m_savedPrinter = printer;
    emit printerLoaded();
}

QCoro::Task<ThermalPreviewData> BillPreviewScreenState::buildThermalPreview() const
{
    QPointer<const BillPreviewScreenState> self(this);
    // The printer is read again rather than taken from m_savedPrinter, so the strip follows the
    // copy saved at build time.
    const std::optional<SavedPrinter> printer = co_await readPrinter();
    if (!self)
        throw AppError(QStringLiteral("The preview was closed."));
    // The fallback here is 80 mm, not the A5 that previewPaper uses, so with no opener paper and
    // no saved printer the strip is laid out 80 mm wide.
    const PaperSize paper = m_args.paperSize ? *m_args.paperSize : printer ? printer->paperSize : PaperSize::mm80;
    const PrinterConfig config{paper};
    const ThermalBytes bytes = ReceiptBuilder(config, receiptBill(printer)).build();
    // The column count comes from the same config the builder was given, so the replay wraps at
    // the width the receipt was laid out for.
    const int columns = config.thermalLineWidth();
    co_return ThermalPreviewData{thermalpreview::escPosBytesToPreviewLines(bytes, columns), paper, columns};
}

QCoro::Task<QByteArray> BillPreviewScreenState::buildPdf()
{
    QPointer<BillPreviewScreenState> self(this);
    const std::optional<SavedPrinter> printer = co_await readPrinter();
    if (!self)
        throw AppError(QStringLiteral("The preview was closed."));
    // Returned through copies: the task's promise may move from what co_return names.
    if (m_pdfBytes) {
        const QByteArray cached = *m_pdfBytes;
        co_return cached;
    }
    const PaperSize paper = m_args.paperSize ? *m_args.paperSize : printer ? printer->paperSize : PaperSize::a5;
    QByteArray bytes;
    // The choice uses this call's freshly read printer and paper, not m_savedPrinter; the thermal
    // branch reads the printer once more inside buildThermalPreview.
    if (shouldUseThermalPreview(printer, paper)) {
        const ThermalPreviewData data = co_await buildThermalPreview();
        bytes = thermalpreview::buildThermalPreviewPdf(data);
    } else {
        const PdfReceiptBuilder builder(receiptBill(printer), paper);
        bytes = co_await builder.build();
    }
    if (!self)
        throw AppError(QStringLiteral("The preview was closed."));
    // Another buildPdf may have filled the cache while this one was suspended; the first stored
    // result wins, so every caller gets the same bytes.
    if (!m_pdfBytes)
        m_pdfBytes = bytes;
    const QByteArray kept = *m_pdfBytes;
    co_return kept;
}

void BillPreviewScreenState::setBusy(bool busy)
{
    // Setting the same value again emits nothing, so busyChanged only reports real switches.
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

QCoro::Task<> BillPreviewScreenState::print()
{
    // A press while any action runs is dropped, not queued.
    if (m_busy)
        co_return;
    QPointer<BillPreviewScreenState> self(this);
    setBusy(true);
    std::exception_ptr failure;
    try {
        const std::optional<SavedPrinter> printer = co_await readPrinter();
        if (!self)
            co_return;
        const ReceiptBill bill = receiptBill(printer);
        // The job lambdas capture copies of the dispatcher, the bill and the paper, so they never
        // reach back through this object when printToSavedPrinter runs them.
        const ReceiptPrinter dispatcher = m_printer;
        // Paper comes from the saved printer alone (A5 without one); the opener's paper plays no
        // part in printing.
        const PaperSize paper = printer ? printer->paperSize : PaperSize::a5;
        SavedPrinterJob job;
        job.thermal = [bill, paper](const SavedPrinter &) {
            return ReceiptBuilder(PrinterConfig{paper}, bill).build();
        };
        job.pdf = [dispatcher, bill, paper] { return dispatcher.printPdf(bill, paper); };
        // printToSavedPrinter chooses the job's thermal or PDF branch from the printer; anything
        // it throws is caught below and reported after the busy state ends.
        co_await printToSavedPrinter(printer, m_platform.bluetoothPrinter, std::move(job));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    setBusy(false);
    // Busy is cleared before the signal, so a handler that offers a retry finds the actions
    // enabled.
    if (failure)
        emit printFailed(QStringLiteral("Print failed: ") + errorText(failure));
}

QCoro::Task<> BillPreviewScreenState::downloadPdf()
{
    if (m_busy)
        co_return;
    QPointer<BillPreviewScreenState> self(this);
    setBusy(true);
    try {
        const std::optional<SavedPrinter> printer = co_await readPrinter();
        if (self) {
            const ReceiptPrinter dispatcher = m_printer;
            const ReceiptBill bill = receiptBill(printer);
            PaperSize paper = PaperSize::a5;
            if (printer)
                paper = printer->paperSize;
            // The paper follows the same rule as print: the saved printer's size, else A5.
            co_await dispatcher.sharePdf(bill, paper);
        }
    } catch (...) {
        // The share ends quietly; the busy state ends below.
    }
    if (self)
        setBusy(false);
}

QCoro::Task<> BillPreviewScreenState::downloadImage()
{
    if (m_busy)
        co_return;
    QPointer<BillPreviewScreenState> self(this);
    setBusy(true);
    try {
        // The image is the first page of the previewed PDF, so it matches the cached bytes on both
        // the thermal and the page path.
        const QByteArray pdf = co_await buildPdf();
        if (self) {
            auto share = m_platform.share;
            // This throw is caught below like any other failure, so without a share service the
            // action simply ends.
            if (!share)
                throw AppError(QStringLiteral("No share service is available."));
            const QByteArray png = pdfFirstPageToPng(pdf, m_platform.pdfPrint.get());
            // For example, bill number 42 gives the file name "Bill-42.png".
            const QString name = QStringLiteral("Bill-") + m_args.bill.billNo + QStringLiteral(".png");
            const QString subject =
                QStringLiteral("Bill ") + m_args.bill.billNo + QStringLiteral(" — ") + m_args.bill.session.companyName;
            const SharedFile file{png, QStringLiteral("image/png"), name};
            co_await share->share(file, subject);
        }
    } catch (...) {
        // As the PDF action: nothing is shown.
    }
    if (self)
        setBusy(false);
}
