#pragma once

#include "core/api/pos_api.h"
#include "core/printing/printer_config.h"
#include "core/printing/printer_prefs.h"
#include "core/printing/receipt_bill.h"
#include "core/models/pos_models.h"
#include "core/platform/bluetooth_printer_link.h"
#include "core/platform/pdf_print_service.h"

#include <QObject>
#include <QString>
#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>

class PosScreenState;

// What a stored voucher leaves behind for printing and for the bill preview: the server's reply
// and the bill the cart made (PosScreenState::draftBill) under the reply's number, date and total.
// The bill has no session and no printer options; printing adds them.
struct SavedBill
{
    SaleResponse response;
    ReceiptBill bill;
    // The bill's customer is one of the lists, not a walk-in one: its stored GSTIN is printed.
    bool namedCustomer = false;

    static SavedBill of(SaleResponse response, ReceiptBill draft, bool namedCustomer);
};

// What printing a stored voucher came to, for the screen to show.
struct SavedBillPrint
{
    // The bill for the preview to open on; none when the saved printer previews nothing.
    std::optional<ReceiptBill> preview;
    // Why the print failed, as the user reads it; none when it did not fail.
    std::optional<QString> failure;
    // Why a print that failed on nothing printed nothing (no printer chosen, the dialog closed).
    std::optional<QString> notPrinted;
    // The stored voucher's number, as the reply gave it.
    QString billNo;
};

// The billing screen's checkout: the save of the form its screen state holds, the print of the
// stored bill, and the printer the screen prints on. It reads the cart, the party and the
// payments from that state and resets the state's form once a voucher is stored.
class PosCheckout : public QObject
{
    Q_OBJECT
public:
    // A child of the state it saves.
    explicit PosCheckout(PosScreenState &state);

    // The printer choice: restored from the saved printer, changed by the printer dialog.
    const std::optional<BluetoothPrinterDevice> &device() const { return m_device; }
    void setDevice(std::optional<BluetoothPrinterDevice> device);
    PaperSize paperSize() const { return m_paperSize; }
    void setPaperSize(PaperSize size);
    PrintMode printMode() const { return m_printMode; }
    void setPrintMode(PrintMode mode);
    // Takes the choice back from the company's saved printer (restoreSavedPrinterChoice); leaves
    // the choice as it is when that brings nothing back. A PDF printer keeps the chosen device.
    QCoro::Task<> restoreSavedPrinter(std::shared_ptr<BluetoothPrinterLink> link);

    // The payment checks of a save; raises a RequestError with the text to show.
    void checkPayment() const;
    // An amount paid online names no bank, though the company has banks to name: the save is
    // refused until one is chosen.
    bool bankMissing() const;
    // The values the server gets (company, branch and user come from the session).
    SaleVoucherArgs voucherArgs(const SaleTotals &totals) const;
    // Sends the voucher through the operation of the mode; on success keeps what printing and
    // the preview need. editReason is used by an edit only.
    QCoro::Task<SavedBill> sendVoucher(QString editReason);
    // The saved bill with the tax heads and amounts the server stored for it, as its reprint
    // would print them: from the save's reply when it carries them, else read back once. When
    // that read fails the bill keeps the cart's own split, and the log says so.
    QCoro::Task<SavedBill> withStoredTax(SavedBill saved) const;
    // Why printing on the saved printer printed nothing though nothing failed, as the user reads it.
    static QString notPrintedReason(const SavedPrinter &printer, bool bluetooth, bool deviceChosen);
    // Reads the saved printer from the server, and builds the bill once, with the tax the server
    // stored (withStoredTax), for printing and the preview. With "print after sale" the bill
    // prints through printToSavedPrinter: the saved number of copies, a Bluetooth printer being
    // the one chosen on this screen (nothing prints while none is). Unless the saved printer's
    // after-sale action is off, the bill comes back to be previewed (also with no saved printer).
    // A bill without its number prints and previews nothing. Raises nothing: a print's failure
    // comes back as its text, and so does why a print printed nothing.
    QCoro::Task<SavedBillPrint> printSaved(SavedBill saved, Session session, std::shared_ptr<BluetoothPrinterLink> link,
                                           std::shared_ptr<PdfPrintService> pdfPrint);
    // The reason an edit is saved for: none when the user gives none.
    using EditReasonAsk = std::function<QCoro::Task<std::optional<QString>>()>;
    // The whole save: checks the payment (checkPayment), asks an edit its reason, sends the
    // voucher (sendVoucher), resets the form (resetAfterSave), emits voucherStored, then prints it
    // under printSession (printSaved). None when nothing was stored: an empty cart, no reason
    // given, the state gone. Raises what the check and sendVoucher raise; once the voucher is
    // stored raises nothing, since saving it again would store it twice.
    QCoro::Task<std::optional<SavedBillPrint>> saveAndPrint(EditReasonAsk askEditReason, Session printSession,
                                                            std::shared_ptr<BluetoothPrinterLink> link,
                                                            std::shared_ptr<PdfPrintService> pdfPrint);

signals:
    void printerChoiceChanged();
    // A save stored the voucher and reset the form; its print has not started.
    void voucherStored(const SavedBill &bill);

private:
    PosScreenState &m_state;
    std::optional<BluetoothPrinterDevice> m_device;
    PaperSize m_paperSize = PaperSize::mm80;
    PrintMode m_printMode = PrintMode::bluetooth;
};
