/*
 * Holds what the stored-voucher screen shows and does: it loads the voucher (and, for a return,
 * the bill it returns), derives titles, labels, app locations and GST figures from it, and turns
 * it back into a ReceiptBill for printing, preview and sharing. loadDetail fills m_detail or
 * m_error and emits detailChanged; print and share do nothing until a voucher is held. The saved
 * printer is read by loadSavedPrinter and again by each print, and both go through
 * takeSavedPrinter, which keeps m_printMode and m_paperSize in step and emits printerChanged. The
 * m_printing and m_sharing flags block a second print or share while one runs.
 */
#include "features/sale_detail/sale_detail_screen_state.h"

#include "core/theme/app_theme.h"
#include "core/platform/app_config.h"
#include "core/base/app_error.h"
#include "core/base/money.h"
#include "core/printing/receipt_builder.h"
#include "core/printing/saved_printer_print.h"
#include "core/utils/chat_number.h"

#include <QHash>
#include <QLocale>
#include <QPointer>
#include <QSet>
#include <cmath>

namespace {

// Thermal receipts only know roll widths; a page size prints as the common 80 mm roll.
PaperSize rollOrMm80(PaperSize paper)
{
    // A roll width is kept as it is; any other paper size becomes mm80.
    return isRollPaper(paper) ? paper : PaperSize::mm80;
}

// The paper Print puts the bill on with the saved printer, and so the paper the preview shows: a
// thermal printer on the network, or one paired here, prints on its roll; the print dialog (a PDF
// printer, or a Bluetooth one not paired here) on the saved paper.
PaperSize printedPaper(const SavedPrinter &saved, const std::optional<BluetoothPrinterDevice> &device)
{
    // Thermal only in bluetooth mode, and then only on a network connection or when the device
    // found here matches the saved one; otherwise the saved paper is used as it is, so a page size
    // stays a page size.
    const bool thermal = saved.mode == PrintMode::bluetooth
        && (saved.connection == ThermalConnection::network || (device && isSavedPrinterDevice(*device, saved)));
    return thermal ? rollOrMm80(saved.paperSize) : saved.paperSize;
}

// The shortest text that reads back to the same double, so 2.5 gives "2.5" and not "2.50000".
QString shortestNumber(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

bool isWhole(double value)
{
    // The 1e15 bound keeps the qint64 cast in pct in range. For example, 18.0 is whole, while 2.5,
    // NaN and infinity are not.
    return std::isfinite(value) && value == std::floor(value) && std::abs(value) < 1e15;
}

} // namespace

// m_printer is built from members of m_platform, so m_platform must already be initialised when it
// is.
SaleDetailScreenState::SaleDetailScreenState(PosApi api, Session session, qint64 saleId, Platform platform,
                                             QObject *parent)
    : QObject(parent),
      m_api(std::move(api)),
      m_session(std::move(session)),
      m_saleId(saleId),
      m_platform(std::move(platform)),
      m_printer(m_platform.bluetoothPrinter, m_platform.pdfPrint, m_platform.share)
{}

// ---------------------------------------------------------------------------------------------
// Kind and locations

SaleDetailScreenState::Kind SaleDetailScreenState::kindOf(const QString &voucherType)
{
    // The match is exact and case-sensitive, so any other text, including an empty or unknown
    // type, reads as a sale.
    if (voucherType == u"salereturn")
        return Kind::SaleReturn;
    if (voucherType == u"purchase")
        return Kind::Purchase;
    if (voucherType == u"purchasereturn")
        return Kind::PurchaseReturn;
    return Kind::Sale;
}

QString SaleDetailScreenState::kindName(Kind kind)
{
    // Sale breaks out to the return after the switch, so a value outside the enum also gets
    // "Sale".
    switch (kind) {
    case Kind::SaleReturn:
        return QStringLiteral("Sale Return");
    case Kind::Purchase:
        return QStringLiteral("Purchase");
    case Kind::PurchaseReturn:
        return QStringLiteral("Purchase Return");
    case Kind::Sale:
        break;
    }
    return QStringLiteral("Sale");
}

Tone SaleDetailScreenState::kindTone(Kind kind)
{
    // Only a sale has no tone.
    switch (kind) {
    case Kind::SaleReturn:
        return Tone::Highlight;
    case Kind::Purchase:
        return Tone::Success;
    case Kind::PurchaseReturn:
        return Tone::Danger;
    case Kind::Sale:
        break;
    }
    return Tone::None;
}

QString SaleDetailScreenState::billNoLabel(Kind kind)
{
    switch (kind) {
    case Kind::SaleReturn:
        return QStringLiteral("Return No");
    case Kind::Purchase:
        return QStringLiteral("Purchase No");
    case Kind::PurchaseReturn:
        return QStringLiteral("Debit Note No");
    case Kind::Sale:
        break;
    }
    return QStringLiteral("Bill No");
}

QString SaleDetailScreenState::gstScopeForVoucher(const QString &voucherType)
{
    // The type is lowercased first, so "Purchase" and "PURCHASERETURN" fall in purchase scope.
    // Every other type, including a sale return, falls in sale scope.
    const QString type = voucherType.toLower();
    return type == u"purchase" || type == u"purchasereturn" ? QStringLiteral("purchase") : QStringLiteral("sale");
}

bool SaleDetailScreenState::isWalkIn(const SaleDetail &detail)
{
    // A walk-in has an empty customer name or the name "cash" in any case.
    return detail.customerName.isEmpty() || detail.customerName.toLower() == u"cash";
}

SaleDetailScreenState::Kind SaleDetailScreenState::kind() const
{
    // With no voucher loaded yet, the screen reads as a sale.
    return m_detail ? kindOf(m_detail->voucherType) : Kind::Sale;
}

QString SaleDetailScreenState::title() const
{
    // For example, a purchase with bill number 42 gives "Purchase: 42".
    if (!m_detail)
        return QStringLiteral("Bill Detail");
    return kindName(kind()) + QStringLiteral(": ") + m_detail->billNo;
}

bool SaleDetailScreenState::canEditOrReturn() const
{
    // The m_detail check is needed because kind() reports Sale before a load. Returns can be
    // neither edited nor returned again.
    const Kind k = kind();
    return m_detail && k != Kind::SaleReturn && k != Kind::PurchaseReturn;
}

QString SaleDetailScreenState::editLocation() const
{
    // Built from m_saleId alone, so the location exists even before the voucher loads.
    return QStringLiteral("/pos?editSaleId=") + QString::number(m_saleId);
}

QString SaleDetailScreenState::returnLocation() const
{
    // A purchase is returned as a purchase return; every other kind as a sale return. For example,
    // sale id 7 gives "/pos?voucherType=salereturn&returnSaleId=7".
    const QString returnKind =
        kind() == Kind::Purchase ? QStringLiteral("purchasereturn") : QStringLiteral("salereturn");
    return QStringLiteral("/pos?voucherType=") + returnKind + QStringLiteral("&returnSaleId=")
        + QString::number(m_saleId);
}

QString SaleDetailScreenState::returnLabel() const
{
    return kind() == Kind::Purchase ? QStringLiteral("Purchase Return") : QStringLiteral("Sale Return");
}

std::optional<GstReportRequest> SaleDetailScreenState::gstReportRequest() const
{
    if (!m_detail)
        return std::nullopt;
    // The bill date is taken in local time, and the report covers that one day, narrowed to this
    // bill number in the invoices view.
    const QDate day = m_detail->billDate.toLocal().date();
    return GstReportRequest{gstScopeForVoucher(m_detail->voucherType), day, day, m_detail->billNo,
                            QStringLiteral("invoices")};
}

// ---------------------------------------------------------------------------------------------
// Figures

bool SaleDetailScreenState::hasGstLines(const SaleDetail &detail)
{
    // True at the first line with a positive rate. No lines, or only zero or NaN rates, give
    // false.
    for (const SaleDetailItem &item : detail.items) {
        if (item.gstRate > 0)
            return true;
    }
    return false;
}

QList<GstSummaryRow> SaleDetailScreenState::gstRows(const SaleDetail &detail)
{
    // The receipt's own summary, so the screen and the reprint never differ by a paisa.
    return GstSummaryRow::ofStored(StoredLineTax::of(detail.items));
}

QString SaleDetailScreenState::gstBucket(const SaleDetail &detail)
{
    // Registered means a trimmed GSTIN of exactly 15 characters; its content is not checked.
    const bool registered = detail.customerGst.trimmed().size() == 15;
    const QString type = detail.voucherType.toLower();
    if (type == u"purchase")
        return registered ? QStringLiteral("Purchase Registered") : QStringLiteral("Purchase Unregistered");
    if (type == u"purchasereturn")
        return QStringLiteral("Purchase Return");
    if (type == u"salereturn")
        return registered ? QStringLiteral("Credit Note Registered") : QStringLiteral("Credit Note Unregistered");
    // Any type not matched above, including an empty one, is treated as a sale invoice.
    return registered ? QStringLiteral("B2B Invoice") : QStringLiteral("B2C Invoice");
}

// Each figure is run through the same Money and summary arithmetic the receipt uses, and the
// results are discarded. If any step throws, loadDetail catches it and shows the error instead of
// the voucher.
void SaleDetailScreenState::checkSums(const SaleDetail &d)
{
    for (const SaleDetailItem &item : d.items)
        (void)(Money::fromRupees(item.amount) + Money::fromRupees(item.gstAmount));
    (void)(Money::fromRupees(d.productTotal) + Money::fromRupees(d.gstTotal));
    (void)Money::fromRupees(d.discount);
    (void)Money::fromRupees(d.roundOff);
    (void)Money::fromRupees(d.dueAmount);
    const QList<GstSummaryRow> rows = gstRows(d);
    for (const GstSummaryRow &row : rows)
        (void)row.total();
    (void)GstSummaryRow::sum(rows).total();
    (void)change(d);
    (void)d.cashAmount();
    (void)d.onlineAmount();
}

double SaleDetailScreenState::change(const SaleDetail &detail)
{
    // Payments minus the grand total, kept only when positive. For example, a total of 950 paid
    // with 500 + 500 gives 50.0, while 900 paid gives 0.0.
    Money over = -Money::fromRupees(detail.grandTotal);
    for (const SalePayment &p : detail.payments)
        over += Money::fromRupees(p.amount);
    return over.sign() > 0 ? over.rupees() : 0.0;
}

QString SaleDetailScreenState::paymentLabel(const SalePayment &payment)
{
    // Only the exact "Cash" reads as cash here; printing counts "cash" in any case as cash.
    if (payment.mode == u"Cash")
        return QStringLiteral("Cash");
    // A non-cash payment shows its bank in brackets when one is stored, for example "Online (X)".
    if (payment.bankName.isEmpty())
        return QStringLiteral("Online");
    return QStringLiteral("Online (") + payment.bankName + u')';
}

QString SaleDetailScreenState::quantityLine(const SaleDetailItem &item)
{
    // The line as it was counted: a sub-unit line's quantity in main units would not match its
    // per-sub-unit rate.
    QString text = ReceiptBuilder::quantityText(item.displayQuantity) + u' ' + item.unit + QStringLiteral("  \u00D7  ")
        + ReceiptBuilder::amount(item.rate);
    // The discount is shown only when positive and rounded to a whole percent, so 12.5 shows as
    // "Disc: 13%".
    if (item.discountPercent > 0)
        text += QStringLiteral("   Disc: ") + QString::number(qRound64(item.discountPercent)) + u'%';
    return text;
}

QString SaleDetailScreenState::hsnLine(const SaleDetailItem &item)
{
    // No HSN line for a zero, negative or NaN rate, or when the HSN is empty.
    if (!(item.gstRate > 0) || item.hsn.isEmpty())
        return {};
    return QStringLiteral("HSN: ") + item.hsn + QStringLiteral("   GST: ") + pct(item.gstRate);
}

QString SaleDetailScreenState::pct(double rate)
{
    // For example, 18 gives "18%" and 2.5 gives "2.5%".
    return (isWhole(rate) ? QString::number(qint64(rate)) : shortestNumber(rate)) + u'%';
}

std::optional<QUrl> SaleDetailScreenState::callLink(const QString &phone)
{
    QString number;
    // Only whitespace is dropped, so "98 76 54" becomes "987654". Empty or all-space input gives
    // no link.
    for (const QChar c : phone) {
        if (!c.isSpace())
            number.append(c);
    }
    if (number.isEmpty())
        return std::nullopt;
    // Set as the path, so that a "#" or "?" typed into the phone stays part of the number.
    QUrl url;
    url.setScheme(QStringLiteral("tel"));
    url.setPath(number);
    return url;
}

std::optional<QUrl> SaleDetailScreenState::whatsAppLink(const QString &phone)
{
    // The number is normalised by chatNumber, and the link carries no message text. If nothing
    // usable is left, there is no link.
    const QString number = chatNumber(phone);
    if (number.isEmpty())
        return std::nullopt;
    return AppConfig::whatsAppLink(number, QString());
}

// ---------------------------------------------------------------------------------------------
// The bill for the printers

QList<CartItem> SaleDetailScreenState::buildCartItems(const SaleDetail &detail)
{
    QList<CartItem> lines;
    lines.reserve(detail.items.size());
    for (const SaleDetailItem &item : detail.items) {
        // The stored rate leaves GST out; a cart line's rate holds it.
        const double rate = item.rate * (1 + item.gstRate / 100);
        PosProduct product;
        product.id = item.productId;
        product.name = item.productName;
        product.rate = rate;
        product.gstRate = item.gstRate;
        product.hsn = item.hsn;
        product.unit = item.unit;
        // The rate is per counted unit, so the line counts as it was sold: six pieces of a box
        // of twelve reprint as 6 at the piece rate, not as 0.5 at it.
        lines.append(CartItem(product, item.displayQuantity, rate, item.discountPercent, false));
    }
    return lines;
}

Session SaleDetailScreenState::printSession() const
{
    // The current session comes from m_currentSession when that callback is set, and is nullopt
    // otherwise.
    return m_session.forPrinting(m_currentSession ? m_currentSession() : std::nullopt);
}

ReceiptBill SaleDetailScreenState::receiptBill() const
{
    ReceiptBill bill;
    bill.session = printSession();
    // Without a voucher, the bill carries only the session.
    if (!m_detail)
        return bill;
    const SaleDetail &d = *m_detail;
    bill.billNo = d.billNo;
    bill.billDate = d.billDate;
    bill.items = buildCartItems(d);
    bill.storedTax = StoredLineTax::of(d.items);
    bill.discount = d.discount;
    bill.roundOff = d.roundOff;
    bill.grandTotal = d.grandTotal;
    bill.cashPaid = d.cashAmount();
    bill.onlinePaid = d.onlineAmount();
    bill.onlineBankName = d.onlineBankName();
    // For a walk-in, the cash customer's name is used only when non-empty, the phone and address
    // fall back to empty text, and no GSTIN is printed.
    if (isWalkIn(d)) {
        if (d.cashCustomerName && !d.cashCustomerName->isEmpty())
            bill.customerName = d.cashCustomerName;
        bill.customerPhone = d.cashCustomerPhone.value_or(QString());
        bill.customerAddress = d.cashCustomerAddress.value_or(QString());
    } else {
        bill.customerName = d.customerName;
        bill.customerPhone = d.customerPhone;
        bill.customerAddress = d.customerAddress;
        bill.customerGst = d.customerGst;
    }
    // The kind by its exact text, as this screen reads it: a return or a purchase is headed with
    // its kind, not as a sale invoice.
    if (d.isSaleReturn()) {
        bill.documentTag = QStringLiteral("SALE RETURN");
        bill.kind = BillKind::saleReturn;
    } else if (d.isPurchase()) {
        bill.kind = BillKind::purchase;
    } else if (d.isPurchaseReturn()) {
        bill.kind = BillKind::purchaseReturn;
    }
    // These are filled by loadDetail only when a return's original bill was found; otherwise they
    // are empty.
    bill.againstBillNo = m_againstBillNo;
    bill.againstBillDate = m_againstBillDate;
    // The saved printer's options are applied last, to the finished bill.
    return withSavedPrinterOptions(std::move(bill), m_savedPrinter);
}

BillOnPaper SaleDetailScreenState::previewArgs() const
{
    // The preview uses the same m_paperSize that printedPaper chose, so it matches the printed
    // paper.
    return BillOnPaper{.bill = receiptBill(), .paperSize = m_paperSize};
}

// ---------------------------------------------------------------------------------------------
// Operations

QCoro::Task<> SaleDetailScreenState::loadDetail()
{
    const int ticket = ++m_loadCount;
    // The guard and the copied api let the coroutine outlive this object: after each await,
    // members are touched only if self is still set.
    QPointer<SaleDetailScreenState> self(this);
    const PosApi api = m_api;
    std::optional<SaleDetail> loaded;
    std::optional<SaleDetail> returned;
    QString failure;
    try {
        loaded = co_await api.getSaleDetail(m_saleId);
        // Inside the try, so a voucher whose figures fail counts as a failed load.
        checkSums(*loaded);
    } catch (...) {
        // loaded may already hold the voucher when checkSums throws; resetting it turns the whole
        // load into a failure.
        loaded.reset();
        failure = errorText(std::current_exception());
    }
    // A return prints the bill it returns; without that bill it prints all the same.
    if (loaded && loaded->referenceSaleId && (loaded->isSaleReturn() || loaded->isPurchaseReturn())) {
        try {
            // A failure here is swallowed and leaves the against-bill fields empty.
            returned = co_await api.getSaleDetail(*loaded->referenceSaleId);
        } catch (...) {}
    }
    // Only the newest load speaks; an older answer arriving late would undo it.
    if (!self || ticket != m_loadCount)
        co_return;
    if (loaded) {
        m_detail = std::move(loaded);
        m_againstBillNo = returned ? returned->billNo : QString();
        m_againstBillDate = returned ? std::optional<DateTime>(returned->billDate) : std::nullopt;
        m_error.reset();
    } else {
        // On failure, the voucher shown before is kept and only the error is set. Loading ends in
        // both cases.
        m_error = failure;
    }
    m_loading = false;
    emit detailChanged();
}

void SaleDetailScreenState::takeSavedPrinter(const SavedPrinter &printer)
{
    m_savedPrinter = printer;
    m_printMode = printer.mode;
    // The paper uses m_device from any earlier device lookup, so a paired printer keeps its roll.
    m_paperSize = printedPaper(printer, m_device);
    emit printerChanged();
}

QCoro::Task<> SaleDetailScreenState::loadSavedPrinter()
{
    QPointer<SaleDetailScreenState> self(this);
    const PosApi api = m_api;
    const qint64 companyId = m_session.companyId;
    std::optional<SavedPrinter> saved;
    try {
        // A failed read, or no saved printer, leaves the state untouched and emits nothing.
        saved = co_await PrinterPrefs::load(api, companyId);
    } catch (...) {
        co_return;
    }
    if (!self || !saved)
        co_return;
    takeSavedPrinter(*saved);
    // PDF mode needs no device, so the search is skipped.
    if (saved->mode == PrintMode::pdf)
        co_return;
    const std::optional<BluetoothPrinterDevice> device =
        co_await findSavedPrinterDevice(m_platform.bluetoothPrinter, *saved);
    if (!self || !device)
        co_return;
    m_device = device;
    // Once the saved device is found here, the paper is chosen again, and a paired printer moves
    // to its roll; printerChanged is emitted a second time.
    m_paperSize = printedPaper(*saved, m_device);
    m_printMode = PrintMode::bluetooth;
    emit printerChanged();
}

void SaleDetailScreenState::setPrinting(bool printing)
{
    // Emits only on a real change, and likewise for setSharing below.
    if (m_printing == printing)
        return;
    m_printing = printing;
    emit printingChanged(printing);
}

void SaleDetailScreenState::setSharing(bool sharing)
{
    if (m_sharing == sharing)
        return;
    m_sharing = sharing;
    emit sharingChanged(sharing);
}

QCoro::Task<> SaleDetailScreenState::print()
{
    // One print at a time: a second tap would send the bill twice.
    if (!m_detail || m_printing)
        co_return;
    // Everything the job needs is copied before the first await, so nothing is read from a
    // destroyed object.
    QPointer<SaleDetailScreenState> self(this);
    setPrinting(true);
    const PosApi api = m_api;
    const qint64 companyId = m_session.companyId;
    const ReceiptPrinter printer = m_printer;
    const auto link = m_platform.bluetoothPrinter;
    bool done = false;
    QString failure;
    try {
        std::optional<SavedPrinter> saved;
        try {
            saved = co_await PrinterPrefs::load(api, companyId);
        } catch (...) {
            // Printing goes on with the printer read before.
        }
        if (!self)
            co_return;
        // Fresh settings replace the old ones and emit printerChanged, so the screen shows what
        // was actually used.
        if (saved)
            takeSavedPrinter(*saved);

        const ReceiptBill bill = receiptBill();
        const std::optional<SavedPrinter> current = m_savedPrinter;
        // The dialog prints on the saved paper; a thermal printer on its roll.
        const PaperSize paper = current ? current->paperSize : m_paperSize;
        SavedPrinterJob job;
        // The thermal job ignores the printer it is passed and builds on a roll width, so a saved
        // A4 prints on mm80.
        job.thermal = [bill, paper](const SavedPrinter &) {
            return ReceiptBuilder(PrinterConfig{rollOrMm80(paper)}, bill).build();
        };
        job.pdf = [printer, bill, paper] { return printer.printPdf(bill, paper); };
        // When nothing throws and done is false, neither printed nor printFailed is emitted.
        done = co_await printToSavedPrinter(current, link, std::move(job));
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    // If the object is gone, there is no flag to clear and no one to tell.
    if (!self)
        co_return;
    // The flag is cleared before the signals, so a handler can start another print.
    setPrinting(false);
    if (!failure.isEmpty())
        emit printFailed(QStringLiteral("Print failed: ") + failure);
    else if (done)
        emit printed();
}

QCoro::Task<> SaleDetailScreenState::share(QString fileKind)
{
    if (!m_detail || m_sharing)
        co_return;
    QPointer<SaleDetailScreenState> self(this);
    setSharing(true);
    const ReceiptPrinter printer = m_printer;
    const ReceiptBill bill = receiptBill();
    QString failure;
    try {
        // Only the exact kind "pdf" shares a PDF; any other kind, including an empty one, shares
        // an image.
        if (fileKind == u"pdf")
            co_await printer.sharePdf(bill);
        else
            co_await printer.shareImage(bill);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    setSharing(false);
    // Success emits nothing; only the sharingChanged(false) above marks the end.
    if (!failure.isEmpty())
        emit shareFailed(QStringLiteral("Share failed: ") + failure);
}
