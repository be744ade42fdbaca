#pragma once

#include "core/state/screen_args.h"
#include "core/api/pos_api.h"
#include "features/pos/pos_cart.h"
#include "features/pos/pos_checkout.h"
#include "core/printing/printer_config.h"
#include "core/printing/printer_prefs.h"
#include "core/printing/receipt_bill.h"
#include "core/services/sale_voucher_prefs.h"
#include "core/models/pos_models.h"
#include "core/platform/bluetooth_printer_link.h"
#include "core/platform/pdf_print_service.h"
#include "core/theme/tone.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>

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
    // The hue of the voucher's kind: accent for a sale, highlight for a sale return, success for a
    // purchase, danger for a purchase return.
    Tone voucherColor() const;
    QString processLabel() const; // "Process to Sale", ...
    QString documentTag() const; // printed on the receipt; empty for a sale
    // Set when the voucher's kind needs a right the user lacks; the save then refuses.
    std::optional<QString> accessError() const { return m_accessError; }

    // ---- cart ----
    const QList<CartItem> &cart() const { return m_cart.lines(); }
    void setCart(QList<CartItem> cart);
    // One more of the product in the given unit: a new line at the unit's rate, or quantity + 1.
    // Returns why the cart refused it (refusalOf), empty when the line was added.
    QString addToCart(const PosProduct &product, bool useSubUnit = false);
    // Why the cart cannot hold these lines, in the client's words: a line's amount or the bill's
    // total beyond what a money field carries (a rate and a quantity each within their limits
    // can still multiply past it), the total as paid too, rounded to the rupee. Empty when it can.
    static QString cartRefusal(const QList<CartItem> &lines);
    // Why this screen's cart cannot hold these lines: cartRefusal, and on a return of a stored bill
    // more than the bill sold (ReturnLimits) or the lines' share of its discount beyond what a
    // money field carries. Empty when it can.
    QString refusalOf(const QList<CartItem> &lines) const;
    // Replaces the line at index unless the cart refuses the new line: returns why (refusalOf),
    // the cart unchanged. Nothing when index is out of range.
    QString replaceLine(int index, const CartItem &item);
    // Removes the line at index (nothing when index is out of range).
    void removeLine(int index);
    // Every line of the product, in both units.
    void removeProduct(qint64 productId);
    void clearCart();
    int indexOf(const CartLineKey &key) const { return m_cart.indexOf(key); }
    // The identity of the line at index: each line its own, two lines of one product included.
    CartLineKey lineKeyAt(int index) const { return m_cart.keyAt(index); }
    // Quantities by product (both units added as plain numbers), kept up to date with the cart.
    double productQuantity(qint64 productId) const { return m_cart.productQuantity(productId); }
    // The index of the first line of the product, or -1.
    int firstLineOf(qint64 productId) const { return m_cart.firstLineOf(productId); }

    // ---- totals ----
    SaleTotals totals() const;
    double grandTotal() const { return totals().grandTotal; }
    // The totals a save stores: a new bill takes a discount only through the discount field; a
    // bill loaded from a stored voucher keeps its discount whatever the field says.
    SaleTotals storedTotals() const;
    // Whether the bill carries the discount of discountValue(): the field is on, the bill was
    // loaded from a stored voucher, or it is a return against a stored bill (the next one after a
    // save included).
    bool carriesDiscount() const { return showDiscount() || m_loadedSale.has_value() || m_returnLimits.holds(); }
    // Each line's to the paisa (CartSums), added up; the totals are made from them.
    double subTotal() const; // taxable value of the cart
    double gstTotal() const; // tax inside the tax-inclusive lines
    // The taxable value and the GST the bill shows: the stored figures of lines as loaded from a
    // stored voucher, the cart's own for the rest (PosCart::shownTax).
    CartTax shownTax() const;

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
    // Reads the lists again for the voucher's kind, keeping the customer and price list chosen.
    QCoro::Task<> reloadLookupsForKind();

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
    // Reads the voucher fields again (the settings may have changed them); never raises.
    QCoro::Task<> reloadVoucherFields();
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
    // A cash amount typed here stays as typed: the cash auto-fill no longer follows the total.
    void setCashText(const QString &text);
    void setOnlineText(const QString &text);
    // The discount typed on the open payment sheet, which reaches the form only with a save
    // (setDiscount): while it is set, the amounts filled in (the cash auto-fill, a return's
    // refund) follow the total the sheet makes with it. None once the sheet is gone.
    void setSheetDiscount(std::optional<std::pair<bool, double>> discount);
    void setCashName(const QString &text);
    void setCashPhone(const QString &text);
    void setCashAddress(const QString &text);
    double cashAmount() const; // 0 when the text is not a number
    double onlineAmount() const;
    // The cart as it stands, as paper shows it: its lines, the totals a save stores, the payments,
    // the party (a walk-in customer under the name, phone and address typed for it) and, for a
    // return of a stored bill, that bill. Numbered as the loaded voucher (else "PREVIEW") and
    // dated as the form, until a save's reply numbers it. A cart that is still the loaded
    // voucher's lines, none changed, carries the tax stored for them. No session and no printer
    // options.
    ReceiptBill draftBill() const;
    int resetCount() const { return m_resetCount; }
    const std::optional<SaleDetail> &loadedSale() const { return m_loadedSale; }

    // ---- the save and its print, and the printer choice ----
    PosCheckout *checkout() const { return m_checkout; }

    // ---- start-up and saving ----
    // Settings, lookups and, for an edit or return, the stored voucher. An expired sign-in emits
    // sessionExpired(); other lookup failures leave the lists empty.
    QCoro::Task<> loadLookups();
    // Fills the form from a stored voucher; a failure emits loadFailed with the shown text.
    QCoro::Task<> loadSaleIntoForm(qint64 saleId, bool isReturn);
    // After a stored voucher: a new voucher empties the form (customer and price list stay); an
    // edit keeps it and refreshes the loaded voucher from the reply.
    void resetAfterSave(const SavedBill &saved);
    // The last save of this new voucher went out and got no answer: the server may hold it
    // already, so the next save asks before it sends it again. A stored voucher, a cleared cart
    // and the next voucher start without it; an edit never sets it (sending an edit again
    // changes nothing more).
    bool saveUnanswered() const { return m_saveUnanswered; }
    void setSaveUnanswered(bool unanswered) { m_saveUnanswered = unanswered; }

    // "12" for 12.0, "2.50" for 2.5, "2.345" for 2.345: the quantity a line holds, to the three
    // decimals a quantity field takes.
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
    void formReset(); // after a new voucher was stored; resetCount() went up
    void searchTextReset();
    void saleLoaded(); // a stored voucher filled the form
    void loadFailed(const QString &message);
    // A stored voucher filled the form, with something about it the user is told.
    void loadNote(const QString &message);
    void sessionExpired();

private:
    void applyLookups(const LookupBundle &bundle, bool chooseDefaults);
    void updateAccess();
    // The amounts the client fills in, filled in again for the total as it now is.
    void followTotal();
    // The total those amounts follow: the open payment sheet's, else the one a save stores.
    Money proposedTotal() const;
    void fillRefund();
    // A return neither of a stored bill nor to a walk-in customer: what it pays back is first
    // set against what the party owes.
    bool refundsOnAccount() const;
    // The cash auto-fill: the grand total, less what the party owes on a return to a party; not
    // once the cashier typed a cash amount.
    void autoFillCash();
    void partyChanged();
    QCoro::Task<> readPartyBalance();
    // The stock on hand of the products of a stored voucher's lines.
    QCoro::Task<> loadStockOfLines();
    void setStockOf(qint64 productId, double stock);

    PosApi m_api;
    Session m_session;
    PosArgs m_args;
    QString m_voucherType;
    std::optional<QString> m_accessError;

    PosCart m_cart;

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
    // The cash amount is the auto-fill's (or empty) until the cashier types one.
    bool m_cashFollowsTotal = true;
    // The open payment sheet's discount (percent flag, value); none without a sheet.
    std::optional<std::pair<bool, double>> m_sheetDiscount;
    QString m_cashName;
    QString m_cashPhone;
    QString m_cashAddress;
    int m_resetCount = 0;
    bool m_saveUnanswered = false;
    // A return of a stored bill: its discount shares, and whether the discount and the refund
    // still follow the cart.
    ReturnDiscount m_returnDiscount;
    // A return of a stored bill: what the bill sold, which the return takes back no more than.
    ReturnLimits m_returnLimits;
    bool m_discountFollowsCart = false;
    bool m_refundFollowsTotal = false;
    bool m_refundOnline = false;
    Money m_billPaid; // of the bill a return is made against
    Money m_billDue;
    // What the party of a return made without a bill owes on the voucher's side; none until read.
    std::optional<Money> m_partyOwes;
    quint64 m_partySerial = 0;
    std::optional<SaleDetail> m_loadedSale;

    PosCheckout *m_checkout;
};
