#pragma once

#include "core/state/screen_args.h"
#include "core/api/pos_api.h"
#include "core/printing/printer_config.h"
#include "core/printing/printer_prefs.h"
#include "core/printing/receipt_bill.h"
#include "core/services/sale_voucher_prefs.h"
#include "core/models/pos_models.h"
#include "core/platform/bluetooth_printer_link.h"
#include "core/platform/pdf_print_service.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QCoroTask>
#include <memory>
#include <optional>

// A cart line's identity: one line per product and unit.
struct CartLineKey
{
    qint64 productId = 0;
    bool useSubUnit = false;

    static CartLineKey of(const CartItem &item) { return {item.product().id, item.useSubUnit()}; }
    bool operator==(const CartLineKey &) const = default;
};
inline size_t qHash(const CartLineKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.productId, key.useSubUnit);
}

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
};

// The billing screen's data and its server work, shared by every pane and sheet of the screen.
// Nothing here draws: panes read the getters and redraw on the signals.
//
// The cart is one list that is never changed in place: every change builds a new list and
// publishes it with setCart(), which emits cartChanged().
//
// The kind of voucher is the route's, except for an edit: once the stored voucher has loaded,
// the screen works in that voucher's own kind (title, colours, lookups, save).
class PosScreenState : public QObject
{
    Q_OBJECT
public:
    PosScreenState(PosApi api, Session session, PosArgs args, QObject *parent = nullptr);
    ~PosScreenState() override;

    // ---- inputs ----
    const PosApi &api() const { return m_api; }
    const Session &session() const { return m_session; }
    qint64 companyId() const { return m_session.companyId; }
    std::optional<qint64> editSaleId() const { return m_args.editSaleId; }
    std::optional<qint64> returnSaleId() const { return m_args.returnSaleId; }
    bool returnMode() const { return m_args.returnMode; }
    // Neither an edit nor a return against a stored voucher.
    bool isNewVoucher() const { return !m_args.editSaleId && !m_args.returnSaleId; }

    // ---- mode (all tests on the voucher type in lower case) ----
    QString voucherType() const { return m_voucherType; }
    bool isPurchaseReturn() const;
    bool isPurchase() const;
    bool isSaleReturn() const;
    bool isReturnMode() const;
    bool isPurchaseMode() const;
    QString voucherTitle() const; // "Purchase Return", "Purchase", "Sale Return", "Sale"
    QColor voucherColor() const;
    QString processLabel() const; // "Process to Sale", ...
    QString documentTag() const; // printed on the receipt; empty for a sale
    // Set when the voucher's kind needs a right the user lacks; the save then refuses.
    std::optional<QString> accessError() const { return m_accessError; }

    // ---- cart ----
    const QList<CartItem> &cart() const { return m_cart; }
    void setCart(QList<CartItem> cart);
    // One more of the product in the given unit: a new line at the unit's rate, or quantity + 1.
    void addToCart(const PosProduct &product, bool useSubUnit = false);
    // Replaces / removes the line at index (nothing when index is out of range).
    void replaceLine(int index, const CartItem &item);
    void removeLine(int index);
    // Every line of the product, in both units.
    void removeProduct(qint64 productId);
    void clearCart();
    int indexOf(const CartLineKey &key) const;
    // Quantities by product (both units added as plain numbers), kept up to date with the cart.
    double productQuantity(qint64 productId) const { return m_productQty.value(productId, 0.0); }
    // The index of the first line of the product, or -1.
    int firstLineOf(qint64 productId) const { return m_firstLine.value(productId, -1); }

    // ---- totals ----
    SaleTotals totals() const;
    double grandTotal() const { return totals().grandTotal; }
    // Unrounded, as the totals are made from them; shown to the paisa.
    double subTotal() const; // taxable value of the cart
    double gstTotal() const; // tax inside the tax-inclusive lines

    // ---- lookups ----
    const QList<LookupItem> &customers() const { return m_customers; }
    const QList<LookupItem> &priceLists() const { return m_priceLists; }
    const QList<LookupItem> &units() const { return m_units; }
    const QList<LookupItem> &groups() const { return m_groups; }
    const QList<LookupItem> &banks() const { return m_banks; }
    // Appends the customer unless its id is listed, and selects it.
    void addCustomer(const LookupItem &customer);
    // Appends the group unless its id is listed.
    void addGroup(const LookupItem &group);

    const std::optional<LookupItem> &customer() const { return m_customer; }
    void setCustomer(std::optional<LookupItem> customer);
    const std::optional<LookupItem> &priceList() const { return m_priceList; }
    void setPriceList(std::optional<LookupItem> priceList);
    const std::optional<LookupItem> &selectedBank() const { return m_selectedBank; }
    void setSelectedBank(std::optional<LookupItem> bank);
    // No customer, one named "cash" (any case), or the default customer of the extra settings.
    bool isCashCustomer() const;
    // No customer or one named "cash": the walk-in test of the save and the printouts.
    bool isCashByName() const;

    // ---- product search ----
    const QList<PosProduct> &products() const { return m_products; }
    void setProducts(QList<PosProduct> products);
    // Puts a product created on this screen at the front unless its id is listed. A search asked
    // before it was created can no longer replace the list: its rows would not hold it.
    void prependProduct(const PosProduct &product);
    bool searching() const { return m_searching; }
    // Why the newest product search failed ("Search failed: ..."), until the next search or list.
    const std::optional<QString> &searchError() const { return m_searchError; }
    QString searchText() const { return m_searchText; }
    // The product pane keeps this in step with its field; the form reset clears it (searchTextReset).
    void setSearchText(const QString &text) { m_searchText = text; }
    // One search for the trimmed search text; nothing for a one-character text. Only the reply
    // of the newest search is applied. Raises the server's error.
    QCoro::Task<> searchProducts();

    // ---- settings ----
    const QStringList &voucherFields() const { return m_voucherFields; }
    void setVoucherFields(QStringList fields);
    bool fieldOn(const QString &key) const { return m_voucherFields.contains(key); }
    const PosExtraSettings &extra() const { return m_extra; }
    void setExtra(PosExtraSettings extra);
    bool showDiscount() const { return fieldOn(QStringLiteral("discount")); }
    // The walk-in customer's details are asked for only where the save sends them.
    bool showCashCustomerDetails() const;

    // ---- the rest of the form ----
    const std::optional<DateTime> &billDate() const { return m_billDate; }
    void setBillDate(std::optional<DateTime> date);
    QString narration() const { return m_narration; }
    void setNarration(const QString &text);
    double discountValue() const { return m_discountValue; }
    bool discountIsPercent() const { return m_discountIsPercent; }
    // A return of a stored bill carries its lines' share of the bill's discount, kept up to date
    // with the cart until a different discount is set here.
    void setDiscount(bool isPercent, double value);
    // The payment texts as typed (cash, online) and the walk-in customer's details.
    QString cashText() const { return m_cashText; }
    QString onlineText() const { return m_onlineText; }
    QString cashName() const { return m_cashName; }
    QString cashPhone() const { return m_cashPhone; }
    QString cashAddress() const { return m_cashAddress; }
    // The amounts as the user types them. A return of a stored bill pays back what is left of its
    // total once the bill's due is cleared, at most what the bill was paid, following the cart,
    // until one of these is set.
    void setCashText(const QString &text);
    void setOnlineText(const QString &text);
    void setCashName(const QString &text);
    void setCashPhone(const QString &text);
    void setCashAddress(const QString &text);
    double cashAmount() const; // 0 when the text is not a number
    double onlineAmount() const;
    // The cart as it stands, as paper shows it: its lines, the totals a save stores, the payments,
    // the party (a walk-in customer under the name, phone and address typed for it) and, for a
    // return of a stored bill, that bill. Numbered as the loaded voucher (else "PREVIEW") and
    // dated as the form, until a save's reply numbers it. No session and no printer options.
    ReceiptBill draftBill() const;
    int resetCount() const { return m_resetCount; }
    const std::optional<SaleDetail> &loadedSale() const { return m_loadedSale; }

    // ---- printer choice (restored from the saved printer, changed by the printer dialog) ----
    const std::optional<BluetoothPrinterDevice> &device() const { return m_device; }
    void setDevice(std::optional<BluetoothPrinterDevice> device);
    PaperSize paperSize() const { return m_paperSize; }
    void setPaperSize(PaperSize size);
    PrintMode printMode() const { return m_printMode; }
    void setPrintMode(PrintMode mode);

    // ---- start-up and saving ----
    // Settings, lookups and, for an edit or return, the stored voucher. An expired sign-in emits
    // sessionExpired(); other lookup failures leave the lists empty.
    QCoro::Task<> loadLookups();
    // Fills the form from a stored voucher; a failure emits loadFailed with the shown text.
    QCoro::Task<> loadSaleIntoForm(qint64 saleId, bool isReturn);
    // The payment checks of a save; raises a RequestError with the text to show.
    void checkPayment() const;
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
    // After a stored voucher: a new voucher empties the form (customer and price list stay); an
    // edit keeps it and refreshes the loaded voucher from the reply.
    void resetAfterSave(const SavedBill &saved);

    // "12" for 12.0, "2.50" for 2.5.
    static QString fmtQty(double value);

signals:
    void cartChanged();
    void productsChanged();
    void searchingChanged(bool searching);
    void lookupsChanged(); // any of the five lists
    void customerChanged();
    void priceListChanged();
    void bankChanged();
    void modeChanged(); // the voucher kind changed after a stored voucher loaded
    void settingsChanged(); // voucher fields or extra settings
    void formChanged(); // bill date, narration, discount or the loaded voucher
    void paymentChanged(); // cash / online texts or walk-in details
    void printerChoiceChanged();
    void formReset(); // after a new voucher was stored; resetCount() went up
    void searchTextReset();
    void saleLoaded(); // a stored voucher filled the form
    void loadFailed(const QString &message);
    void sessionExpired();

private:
    void applyLookups(const LookupBundle &bundle, bool chooseDefaults);
    void updateAccess();
    void indexCart();
    // The totals a save stores: with the discount field off the bill carries no discount.
    SaleTotals storedTotals() const;
    void fillRefund();
    // A return neither of a stored bill nor to a walk-in customer: what it pays back is first
    // set against what the party owes.
    bool refundsOnAccount() const;
    // The cash auto-fill: the grand total, less what the party owes on a return to a party.
    void autoFillCash();
    void partyChanged();
    QCoro::Task<> readPartyBalance();
    // The stock on hand of the products of a stored voucher's lines.
    QCoro::Task<> loadStockOfLines();
    void setStockOf(qint64 productId, double stock);
    QCoro::Task<> reloadLookupsForKind();

    PosApi m_api;
    Session m_session;
    PosArgs m_args;
    QString m_voucherType;
    std::optional<QString> m_accessError;

    QList<CartItem> m_cart;
    QHash<qint64, double> m_productQty;
    QHash<qint64, int> m_firstLine;

    QList<PosProduct> m_products;
    QString m_searchText;
    bool m_searching = false;
    std::optional<QString> m_searchError;
    quint64 m_searchSerial = 0;

    QList<LookupItem> m_customers;
    QList<LookupItem> m_priceLists;
    QList<LookupItem> m_units;
    QList<LookupItem> m_groups;
    QList<LookupItem> m_banks;
    std::optional<LookupItem> m_customer;
    std::optional<LookupItem> m_priceList;
    std::optional<LookupItem> m_selectedBank;

    QStringList m_voucherFields;
    PosExtraSettings m_extra;
    bool m_extraLoaded = false;

    std::optional<DateTime> m_billDate;
    QString m_narration;
    double m_discountValue = 0.0;
    bool m_discountIsPercent = true;
    QString m_cashText;
    QString m_onlineText;
    QString m_cashName;
    QString m_cashPhone;
    QString m_cashAddress;
    int m_resetCount = 0;
    // A return of a stored bill: its discount shares, and whether the discount and the refund
    // still follow the cart.
    ReturnDiscount m_returnDiscount;
    bool m_discountFollowsCart = false;
    bool m_refundFollowsTotal = false;
    bool m_refundOnline = false;
    Money m_billPaid; // of the bill a return is made against
    Money m_billDue;
    // What the party of a return made without a bill owes on the voucher's side; none until read.
    std::optional<Money> m_partyOwes;
    quint64 m_partySerial = 0;
    std::optional<SaleDetail> m_loadedSale;

    std::optional<BluetoothPrinterDevice> m_device;
    PaperSize m_paperSize = PaperSize::mm80;
    PrintMode m_printMode = PrintMode::bluetooth;
};
