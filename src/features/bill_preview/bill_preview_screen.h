#pragma once

#include "core/api/bill_preview_args.h"
#include "core/api/printer_config.h"
#include "core/api/printer_prefs.h"
#include "core/api/receipt_bill.h"
#include "core/api/receipt_printer.h"
#include "core/models/cart_models.h"
#include "core/models/date_time.h"
#include "core/models/session.h"
#include "core/platform/platform.h"
#include "features/bill_preview/thermal_text_preview.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QPointer>
#include <QWidget>
#include <optional>

class AppBar;
class QPushButton;
class QBuffer;
class QPdfDocument;
class QPdfView;
class QStackedLayout;

// The bill preview's data and actions, apart from its pixels. It reads the saved printer from
// this machine only (never the server) and prints and shares through ReceiptPrinter.
class BillPreviewScreenState : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Sale, SaleReturn, Purchase, PurchaseReturn };

    BillPreviewScreenState(BillPreviewArgs args, Platform platform, QObject *parent = nullptr);

    const BillPreviewArgs &args() const { return m_args; }
    // The bill as its opener made it (with the opener's printer options).
    const ReceiptBill &bill() const { return m_args.bill; }

    // The bill's kind as its opener gave it; a return's labels say so.
    Kind kind() const;
    QString documentTag() const;             // "PURCHASE", "PURCHASE RETURN", "SALE RETURN" or ""
    QString titlePrefix() const;             // "Purchase: ", "Purchase Return: ", "Sale Return: ", "Bill: "
    QString title() const { return titlePrefix() + m_args.bill.billNo; }
    QColor kindColor() const;
    QString printLabel() const;              // "Print Purchase", "Print Purchase Return", "Print Return", "Print"
    QString pdfLabel() const;                // "Return PDF" / "PDF"
    QString imageLabel() const;              // "Return Image" / "Image"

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

    BillPreviewArgs m_args;
    Platform m_platform;
    ReceiptPrinter m_printer;
    std::optional<SavedPrinter> m_savedPrinter;
    std::optional<QByteArray> m_pdfBytes;
    bool m_busy = false;
};

// Shows a bill the way the saved printer will put it on paper (the receipt's own text for a
// thermal printer or a roll, else the PDF bill) with Print, PDF and Image actions. Opened as a
// page over the billing screen, the sale detail and the printer setup; returns nothing.
class BillPreviewScreen : public QWidget
{
    Q_OBJECT
public:
    explicit BillPreviewScreen(BillPreviewArgs args, Platform platform, QWidget *parent = nullptr);
    ~BillPreviewScreen() override;

    BillPreviewScreenState *state() const { return m_state; }
    // The on-screen thermal strip (null until shown), the PDF viewer (null unless shown).
    ThermalTextPreview *thermalPreview() const { return m_thermal; }
    QPdfView *pdfView() const { return m_pdfView; }
    QPushButton *printButton() const { return m_printButton; }
    QPushButton *pdfButton() const { return m_pdfButton; }
    QPushButton *imageButton() const { return m_imageButton; }

private:
    void buildPage();
    QCoro::Task<> showPreview();
    void updateButtons();

    BillPreviewScreenState *m_state;
    AppBar *m_appBar = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_previewArea = nullptr;
    ThermalTextPreview *m_thermal = nullptr;
    QPdfView *m_pdfView = nullptr;
    QPdfDocument *m_pdfDocument = nullptr;
    QBuffer *m_pdfBuffer = nullptr;
    QPushButton *m_printButton = nullptr;
    QPushButton *m_pdfButton = nullptr;
    QPushButton *m_imageButton = nullptr;
    // The action button that had the focus when the actions were switched off for a print, a
    // PDF or a picture: it takes the focus again when they come back.
    QPointer<QWidget> m_focusBeforeBusy;
};
