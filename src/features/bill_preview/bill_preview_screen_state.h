#pragma once

#include "core/printing/printer_config.h"
#include "core/printing/printer_prefs.h"
#include "core/printing/receipt_bill.h"
#include "core/printing/receipt_printer.h"
#include "core/platform/platform.h"
#include "features/bill_preview/thermal_preview_data.h"
#include "core/theme/tone.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

// The bill preview's data and actions, apart from its pixels. It reads the saved printer from
// this machine only (never the server) and prints and shares through ReceiptPrinter.
class BillPreviewScreenState : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Sale, SaleReturn, Purchase, PurchaseReturn };

    BillPreviewScreenState(BillOnPaper args, Platform platform, QObject *parent = nullptr);

    const BillOnPaper &args() const { return m_args; }
    // The bill as its opener made it (with the opener's printer options).
    const ReceiptBill &bill() const { return m_args.bill; }

    // The bill's kind as its opener gave it; a return's labels say so.
    Kind kind() const;
    QString documentTag() const; // "PURCHASE", "PURCHASE RETURN", "SALE RETURN" or ""
    QString titlePrefix() const; // "Purchase: ", "Purchase Return: ", "Sale Return: ", "Bill: "
    QString title() const { return titlePrefix() + m_args.bill.billNo; }
    // The hue of the kind for the title: a sale's stays in ink.
    Tone kindTone() const;
    QString printLabel() const; // "Print Purchase", "Print Purchase Return", "Print Return", "Print"
    QString pdfLabel() const; // "Return PDF" / "PDF"
    QString imageLabel() const; // "Return Image" / "Image"

    // The saved printer as read on opening (none when nothing is saved or the read failed).
    const std::optional<SavedPrinter> &savedPrinter() const { return m_savedPrinter; }
    // The paper the preview is chosen for: the opener's, else the saved one, else A5.
    PaperSize previewPaper() const;
    static bool shouldUseThermalPreview(const std::optional<SavedPrinter> &printer, PaperSize paper);
    bool usesThermalPreview() const { return shouldUseThermalPreview(m_savedPrinter, previewPaper()); }

    // The bill as the receipt builders take it, with the saved printer's footer, format and
    // show flags (the defaults without one).
    ReceiptBill receiptBill(const std::optional<SavedPrinter> &printer) const;

    // The thermal preview of the bill, on the opener's paper, else the saved one, else 80 mm.
    QCoro::Task<ThermalPreviewData> buildThermalPreview() const;
    // The previewed PDF: built once, then reused.
    QCoro::Task<QByteArray> buildPdf();

    bool isBusy() const { return m_busy; }
    // Each raises nothing: print reports its failure through printFailed, the shares end quietly.
    QCoro::Task<> print();
    QCoro::Task<> downloadPdf();
    QCoro::Task<> downloadImage();

    // The read started on opening; printerLoaded() fires once it is done, also when it failed.
    QCoro::Task<> loadPrinterPrefs();

signals:
    void printerLoaded();
    void busyChanged(bool busy);
    void printFailed(const QString &message); // "Print failed: <text>"

private:
    void setBusy(bool busy);
    static QCoro::Task<std::optional<SavedPrinter>> readPrinter();

    BillOnPaper m_args;
    Platform m_platform;
    ReceiptPrinter m_printer;
    std::optional<SavedPrinter> m_savedPrinter;
    std::optional<QByteArray> m_pdfBytes;
    bool m_busy = false;
};
