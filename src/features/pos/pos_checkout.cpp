/*
 * Turns the billing screen's state into a stored voucher and then into its paper. saveAndPrint
 * drives the whole path: checkPayment refuses a bad form, an edit's reason is asked, sendVoucher
 * builds the arguments and picks the API call by voucher kind, the state is reset and
 * voucherStored emitted, then printSaved loads the saved printer, fetches the stored tax and
 * prints or previews. The printer choice setters feed the device that printing uses. Every
 * coroutine holds a QPointer to itself and stops after each await if the checkout is gone.
 */
#include "features/pos/pos_checkout.h"

#include "features/pos/pos_screen_state.h"
#include "features/pos/printer_choice_state.h"
#include "core/printing/printer_prefs.h"
#include "core/printing/receipt_printer.h"
#include "core/printing/saved_printer_print.h"
#include "core/api/unanswered_save.h"
#include "core/base/app_error.h"
#include "core/utils/number_input.h"

#include <QPointer>

namespace {

// A blank or spaces-only field gives none, so the optional argument is left unset rather than sent
// empty.
std::optional<QString> trimmedOrNone(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

} // namespace

// The draft takes the bill number, date and grand total from the server's reply, so the paper
// shows what was stored rather than the cart's own figures.
SavedBill SavedBill::of(SaleResponse response, ReceiptBill draft, bool namedCustomer)
{
    draft.billNo = response.billNo;
    draft.billDate = response.billDate;
    draft.grandTotal = response.grandTotal;
    return SavedBill{std::move(response), std::move(draft), namedCustomer};
}

// Parented to the state, so the checkout is destroyed with the state it holds a reference to.
PosCheckout::PosCheckout(PosScreenState &state)
    : QObject(&state),
      m_state(state)
{}

// Each setter emits printerChoiceChanged even when the value is unchanged.
void PosCheckout::setDevice(std::optional<BluetoothPrinterDevice> device)
{
    m_device = std::move(device);
    emit printerChoiceChanged();
}

void PosCheckout::setPaperSize(PaperSize size)
{
    m_paperSize = size;
    emit printerChoiceChanged();
}

void PosCheckout::setPrintMode(PrintMode mode)
{
    m_printMode = mode;
    emit printerChoiceChanged();
}

QCoro::Task<> PosCheckout::restoreSavedPrinter(std::shared_ptr<BluetoothPrinterLink> link)
{
    QPointer<PosCheckout> self(this);
    auto restore =
        restoreSavedPrinterChoice(m_state.api(), m_state.companyId(), std::move(link), QPointer<QObject>(this));
    // The device is set only for a Bluetooth choice, so another mode keeps the device already
    // chosen; up to three change signals follow.
    const std::optional<PrinterChoice> choice = co_await std::move(restore);
    if (!self || !choice)
        co_return;
    if (choice->mode == PrintMode::bluetooth)
        setDevice(choice->device);
    setPaperSize(choice->paperSize);
    setPrintMode(choice->mode);
}

void PosCheckout::checkPayment() const
{
    // Checks run in a fixed order and the first failure throws its text: access, discount (only
    // when its field is shown), the typed amounts, the return limits, a zero payment, then the
    // bank.
    if (m_state.accessError())
        throw RequestError(*m_state.accessError());
    if (m_state.showDiscount()) {
        if (const std::optional<QString> error =
                SaleTotals::discountError(m_state.discountIsPercent(), m_state.discountValue()))
            throw RequestError(*error);
    }
    // A paid amount the field refuses is never saved as 0.
    for (const auto &[text, name] : {std::pair{m_state.cashText(), QStringLiteral("Cash")},
                                     std::pair{m_state.onlineText(), QStringLiteral("UPI / Card")}}) {
        const NumberReading reading = readNumberInput(text, NumberFields::money);
        if (!reading.ok())
            throw RequestError(numberRefusalText(name, reading));
    }
    const QString refusal = m_state.refusalOf(m_state.cart());
    if (!refusal.isEmpty())
        throw RequestError(refusal);
    // Only a cash customer by name must pay something; a named customer may save with nothing
    // paid.
    const Money paid = Money::fromRupees(m_state.cashAmount()) + Money::fromRupees(m_state.onlineAmount());
    if (paid.isZero() && m_state.isCashByName())
        throw RequestError(QStringLiteral("Enter cash or online payment amount"));
    if (bankMissing())
        throw RequestError(QStringLiteral("Select a bank for online payment"));
}

bool PosCheckout::bankMissing() const
{
    // True only when the online amount is above zero paise, no bank is selected and the company
    // lists banks; with no banks listed an online payment goes without a bank.
    return Money::fromRupees(m_state.onlineAmount()) > Money() && !m_state.selectedBank() && !m_state.banks().isEmpty();
}

SaleVoucherArgs PosCheckout::voucherArgs(const SaleTotals &totals) const
{
    const double cash = m_state.cashAmount();
    const double online = m_state.onlineAmount();
    // Customer, price list and narration stay unset when absent or empty.
    SaleVoucherArgs a;
    a.session = m_state.session();
    if (m_state.customer())
        a.customerId = m_state.customer()->id;
    if (m_state.priceList())
        a.priceListId = m_state.priceList()->id;
    a.billDate = m_state.billDate();
    if (!m_state.narration().isEmpty())
        a.narration = m_state.narration();
    // The discount as the sheet and the bill show it, to the paisa.
    const Money discount = Money::fromRupees(totals.discountAmount);
    // The discount is sent only when it comes to more than zero paise.
    if (discount > Money())
        a.discount = discount.rupees();
    // Each amount goes to the paisa, as its field shows it; their sum is made in paise, so 0.1
    // and 0.2 are paid 0.3.
    const Money cashPaid = Money::fromRupees(cash);
    const Money onlinePaid = Money::fromRupees(online);
    a.paidAmount = (cashPaid + onlinePaid).rupees();
    if (cashPaid > Money())
        a.cashAmount = cashPaid.rupees();
    if (onlinePaid > Money()) {
        a.onlineAmount = onlinePaid.rupees();
        // A bank is sent only with an online part of the payment.
        if (m_state.selectedBank())
            a.bankId = m_state.selectedBank()->id;
    }
    a.items = m_state.cart();
    a.cashCustomerName = trimmedOrNone(m_state.cashName());
    a.cashCustomerPhone = trimmedOrNone(m_state.cashPhone());
    a.cashCustomerAddress = trimmedOrNone(m_state.cashAddress());
    return a;
}

QCoro::Task<SavedBill> PosCheckout::sendVoucher(QString editReason)
{
    // Checked again here because an edit's reason was awaited since the first check, so the form
    // as sent must pass.
    checkPayment();
    // The totals shown: a stored bill keeps its discount, a new one has one only through the field.
    const SaleTotals totals = m_state.storedTotals();
    SaleVoucherArgs args = voucherArgs(totals);

    // The draft is captured before any await, so the paper shows the cart as it was sent.
    const ReceiptBill draft = m_state.draftBill();
    const bool namedCustomer = !m_state.isCashByName();
    SaleResponse response;
    const PosApi api = m_state.api();
    const std::optional<qint64> edit = m_state.editSaleId();
    const std::optional<qint64> ret = m_state.returnSaleId();
    const bool isNew = !edit && !ret;
    const bool purchaseSide = m_state.isPurchase() || m_state.isPurchaseReturn();
    QPointer<PosCheckout> self(this);
    try {
        // New vouchers go to create calls by kind; a return against a stored voucher carries it as
        // the reference; only an edit is an update.
        if (isNew) {
            if (m_state.isPurchase()) {
                response = co_await api.createPurchase(std::move(args));
            } else if (m_state.isPurchaseReturn()) {
                // A new purchase return carries no reference voucher.
                args.referenceSaleId.reset();
                response = co_await api.createPurchaseReturn(std::move(args));
            } else {
                args.voucherType = m_state.isSaleReturn() ? QStringLiteral("salereturn") : QStringLiteral("sale");
                response = co_await api.createSale(std::move(args));
            }
        } else if (ret && m_state.isPurchaseReturn()) {
            args.referenceSaleId = ret;
            response = co_await api.createPurchaseReturn(std::move(args));
        } else if (ret) {
            args.referenceSaleId = ret;
            response = co_await api.createSaleReturn(std::move(args));
        } else {
            // An edit stays an edit whatever the voucher's kind: a stored return is changed in
            // place, never stored a second time as a new return.
            response = co_await api.updateSale(*edit, std::move(args), editReason);
        }
    } catch (const NoReplyError &) {
        // The voucher may be stored: the form stays as typed, and the user looks before saving again.
        // A new voucher sent again would be a second one, so the next save asks first.
        if (self && (isNew || ret))
            m_state.setSaveUnanswered(true);
        // Rethrown with text naming the report in which to look for the voucher; other errors pass
        // through unchanged.
        throw NoReplyError(unansweredSaveText(QStringLiteral("voucher"),
                                              purchaseSide ? QStringLiteral("the purchase report")
                                                           : QStringLiteral("the sale report")));
    }
    co_return SavedBill::of(std::move(response), draft, namedCustomer);
}

// The items in the save's reply are used when present; otherwise the stored voucher is read by its
// id. A failed read is logged and the bill is returned without stored tax, so its paper uses the
// cart's own GST split; AppError and std::exception never leave this coroutine.
QCoro::Task<SavedBill> PosCheckout::withStoredTax(SavedBill saved) const
{
    if (saved.response.items) {
        saved.bill.storedTax = StoredLineTax::of(*saved.response.items);
        co_return saved;
    }
    const QString billNo = saved.response.billNo;
    if (!saved.response.saleId) {
        qWarning("Bill %s: the save's reply names no voucher; it prints the cart's own GST split", qPrintable(billNo));
        co_return saved;
    }
    const PosApi api = m_state.api();
    QString failure;
    try {
        const SaleDetail stored = co_await api.getSaleDetail(*saved.response.saleId);
        saved.bill.storedTax = StoredLineTax::of(stored.items);
        if (saved.namedCustomer)
            saved.bill.customerGst = stored.customerGst;
        co_return saved;
    } catch (const AppError &e) {
        failure = e.text();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    qWarning("Bill %s: the stored voucher could not be read (%s); it prints the cart's own GST split",
             qPrintable(billNo), qPrintable(failure));
    co_return saved;
}

// Tried in order: no copies, then for a Bluetooth printer not on the network, no Bluetooth link or
// no device chosen; otherwise the dialog is taken as closed.
QString PosCheckout::notPrintedReason(const SavedPrinter &printer, bool bluetooth, bool deviceChosen)
{
    if (printer.copies < 1)
        return QStringLiteral("The saved printer prints no copies.");
    if (printer.mode == PrintMode::bluetooth && printer.connection != ThermalConnection::network) {
        if (!bluetooth)
            return QStringLiteral("Bluetooth is not available on this device.");
        if (!deviceChosen)
            return QStringLiteral("No Bluetooth printer is chosen. Choose one with Connect Printer.");
    }
    return QStringLiteral("The print dialog was closed.");
}

QCoro::Task<SavedBillPrint> PosCheckout::printSaved(SavedBill saved, Session session,
                                                    std::shared_ptr<BluetoothPrinterLink> link,
                                                    std::shared_ptr<PdfPrintService> pdfPrint)
{
    // A bill the server did not number is not known to be stored: no paper may claim it is.
    if (saved.response.billNo.trimmed().isEmpty())
        co_return SavedBillPrint{};
    QPointer<PosCheckout> self(this);
    const PosApi api = m_state.api();
    const qint64 companyId = m_state.session().companyId;
    std::optional<SavedPrinter> printer;
    try {
        printer = co_await PrinterPrefs::load(api, companyId);
    } catch (...) {
        // An unreadable saved printer counts as none: the bill is previewed, not printed.
    }
    if (!self)
        co_return SavedBillPrint{};
    // No saved printer previews only; printAfterSale prints and previews; off does neither; any
    // other mode previews only.
    const bool print = printer && printer->autoPrint == AutoPrintMode::printAfterSale;
    const bool preview = !printer || printer->autoPrint != AutoPrintMode::off;
    if (!print && !preview)
        co_return SavedBillPrint{};
    // Paper carries the tax the server booked (integrated or split, as stored), not the cart's
    // own arithmetic.
    auto stored = withStoredTax(std::move(saved));
    saved = co_await std::move(stored);
    if (!self)
        co_return SavedBillPrint{};
    ReceiptBill paper = std::move(saved.bill);
    // The paper carries the session passed in for printing, not the one in the draft.
    paper.session = std::move(session);
    const ReceiptBill bill = withSavedPrinterOptions(std::move(paper), printer);

    SavedBillPrint outcome;
    if (print) {
        const SavedPrinter target = *printer;
        const ReceiptPrinter dispatcher(link, pdfPrint, nullptr);
        SavedPrinterJob job;
        // Both jobs capture the bill by value; the thermal one builds from the printer's own
        // config, the PDF one prints at the saved paper size.
        job.thermal = [bill](const SavedPrinter &p) { return ReceiptBuilder(p.config(), bill).build(); };
        job.pdf = [dispatcher, bill, paper = target.paperSize] { return dispatcher.printPdf(bill, paper); };
        // The device is the one chosen at this moment; a later choice does not change this job.
        const ChosenBluetoothPrinter chosen{m_device};
        bool printed = false;
        try {
            auto printing = printToSavedPrinter(target, link, std::move(job), target.copies, chosen);
            printed = co_await std::move(printing);
        } catch (...) {
            // Any throw becomes the failure text; notPrinted is set only when nothing printed and
            // nothing failed.
            outcome.failure = errorText(std::current_exception());
        }
        if (!self)
            co_return SavedBillPrint{};
        if (!printed && !outcome.failure)
            outcome.notPrinted = notPrintedReason(target, link != nullptr, chosen.device.has_value());
    }
    // The preview is offered even after a print, when the mode asks for one.
    if (preview)
        outcome.preview = bill;
    co_return outcome;
}

// None means nothing was saved: an empty cart, a cancelled edit reason or a checkout gone mid-way.
// Refusals and send failures propagate as exceptions.
QCoro::Task<std::optional<SavedBillPrint>> PosCheckout::saveAndPrint(EditReasonAsk askEditReason, Session printSession,
                                                                     std::shared_ptr<BluetoothPrinterLink> link,
                                                                     std::shared_ptr<PdfPrintService> pdfPrint)
{
    if (m_state.cart().isEmpty())
        co_return std::nullopt;
    // Refused before the edit's reason is asked: a reason given for a save that cannot go is lost.
    checkPayment();
    QPointer<PosCheckout> self(this);
    QString reason;
    if (m_state.editSaleId()) {
        auto asking = askEditReason();
        const std::optional<QString> asked = co_await std::move(asking);
        if (!self || !asked)
            co_return std::nullopt;
        reason = *asked;
    }
    auto sending = sendVoucher(std::move(reason));
    SavedBill saved = co_await std::move(sending);
    if (!self)
        co_return std::nullopt;
    // The voucher is stored: from here nothing may leave the form able to store it again, so
    // the form is reset before printing and a print failure is reported on its own.
    m_state.resetAfterSave(saved);
    emit voucherStored(saved);
    // A slot of voucherStored may destroy the checkout, so self is checked again.
    if (!self)
        co_return std::nullopt;
    // Copied before saved is moved; the outcome names the bill even when printSaved returned an
    // empty result.
    const QString billNo = saved.response.billNo;
    auto printing = printSaved(std::move(saved), std::move(printSession), std::move(link), std::move(pdfPrint));
    SavedBillPrint outcome = co_await std::move(printing);
    outcome.billNo = billNo;
    co_return outcome;
}
