#pragma once

#include "core/api/bill_preview_args.h"
#include "core/api/printer_config.h"
#include "core/api/printer_prefs.h"
#include "core/api/receipt_bill.h"
#include "core/api/receipt_printer.h"
#include "core/platform/platform.h"
#include "features/bill_preview/thermal_text_preview.h"

#include <QByteArray>
#include <QColor>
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

    BillPreviewScreenState(BillPreviewArgs bill, Platform platform, QObject *parent = nullptr);

    const BillPreviewArgs &bill() const { return m_bill; }

    // Purchase and purchase return by the document type first, so a purchase return that also
    // carries the return flag stays a purchase return.
    Kind kind() const;
    QString documentTag() const;             // "PURCHASE", "PURCHASE RETURN", "SALE RETURN" or ""
    QString titlePrefix() const;             // "Purchase: ", "Purchase Return: ", "Sale Return: ", "Bill: "
    QString title() const { return titlePrefix() + m_bill.billNo; }
    QColor kindColor() const;
    QString printLabel() const;              // "Print Purchase", "Print Purchase Return", "Print Return", "Print"
    QString pdfLabel() const;                // "Return PDF" / "PDF"
    QString imageLabel() const;              // "Return Image" / "Image"

    std::optional<QString> printName() const;
    QString printPhone() const;
    QString printAddress() const;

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
    void printFailed(const QString &message);   // "Print failed: <text>"

private:
    void setBusy(bool busy);
    static QCoro::Task<std::optional<SavedPrinter>> readPrinter();

    BillPreviewArgs m_bill;
    Platform m_platform;
    ReceiptPrinter m_printer;
    std::optional<SavedPrinter> m_savedPrinter;
    std::optional<QByteArray> m_pdfBytes;
    bool m_busy = false;
};
