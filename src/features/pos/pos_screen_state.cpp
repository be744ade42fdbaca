#include "features/pos/pos_screen_state.h"

#include "core/utils/formatters.h"
#include "core/utils/number_input.h"
#include "core/base/app_error.h"
#include "core/services/role_permissions.h"
#include "core/utils/session_guard.h"

#include <QPointer>
#include <QTimer>
#include <QCoroTimer>
#include <algorithm>
#include <cmath>

namespace {

const QString kCash = QStringLiteral("cash");

std::optional<LookupItem> findById(const QList<LookupItem> &list, std::optional<qint64> id)
{
    if (!id)
        return std::nullopt;
    for (const LookupItem &item : list) {
        if (item.id == *id)
            return item;
    }
    return std::nullopt;
}

std::optional<QString> trimmedOrNone(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

// A stored line back as a cart line: the stored rate is GST-exclusive, the cart's includes it.
CartItem cartLineOf(const SaleDetailItem &line)
{
    const double g = line.gstRate;
    PosProduct product;
    product.id = line.productId;
    product.name = line.productName;
    product.rate = line.rate * (1.0 + g / 100.0);
    product.gstRate = g;
    product.hsn = line.hsn;
    product.unit = line.unit;
    product.subUnit = line.unit;
    product.qtyPerUnit = line.useSubUnit && line.quantity > 0 ? line.displayQuantity / line.quantity : 0.0;
    return CartItem(product, line.displayQuantity, product.rate, line.discountPercent, line.useSubUnit);
}

// A stored voucher's lines as the cart holds them.
QList<CartItem> cartLinesOf(const SaleDetail &d)
{
    QList<CartItem> lines;
    lines.reserve(d.items.size());
    for (const SaleDetailItem &line : d.items)
        lines.append(cartLineOf(line));
    return lines;
}

// Why a stored voucher's lines cannot be opened as a bill's lines, in the client's words: a line
// without its rate or its quantity, or with a figure no bill holds (a rate, a discount or a GST
// rate below 0, a discount past 100%, a quantity of 0 or less). Taken as they read, such a line
// would turn into a mark-up or a free line and be stored so. Empty when every line can.
QString impossibleLineOf(const SaleDetail &d)
{
    for (qsizetype i = 0; i < d.items.size(); ++i) {
        const SaleDetailItem &line = d.items[i];
        QString fault;
        if (!line.hasRate)
            fault = QStringLiteral("has no rate");
        else if (!line.hasQuantity)
            fault = QStringLiteral("has no quantity");
        else if (line.rate < 0.0)
            fault = QStringLiteral("has a rate below 0");
        else if (line.discountPercent < 0.0)
            fault = QStringLiteral("has a discount below 0%");
        else if (line.discountPercent > 100.0)
            fault = QStringLiteral("has a discount above 100%");
        else if (line.gstRate < 0.0)
            fault = QStringLiteral("has a GST rate below 0%");
        else if (!(line.quantity > 0.0) || !(line.displayQuantity > 0.0))
            fault = QStringLiteral("has a quantity of 0 or less");
        if (!fault.isEmpty())
            return QStringLiteral("%1's line %2, %3, %4: no bill holds that, so it is not opened.")
                .arg(d.billNo, QString::number(i + 1), line.productName, fault);
    }
    return {};
}

} // namespace

PosScreenState::PosScreenState(PosApi api, Session session, PosArgs args, QObject *parent)
    : QObject(parent),
      m_api(std::move(api)),
      m_session(std::move(session)),
      m_args(std::move(args)),
      m_voucherType(m_args.voucherType.toLower()),
      m_checkout(new PosCheckout(*this))
{
    updateAccess();
}

PosScreenState::~PosScreenState() = default;

// ---------------------------------------------------------------------------------------------
// Mode

bool PosScreenState::isPurchaseReturn() const
{
    return m_voucherType == u"purchasereturn";
}

bool PosScreenState::isPurchase() const
{
    return m_voucherType == u"purchase";
}

bool PosScreenState::isSaleReturn() const
{
    return m_voucherType == u"salereturn" || m_args.returnSaleId || m_args.returnMode;
}

bool PosScreenState::isReturnMode() const
{
    return m_voucherType.endsWith(u"return") || m_args.returnSaleId || m_args.returnMode;
}

bool PosScreenState::isPurchaseMode() const
{
    return isPurchase() || isPurchaseReturn();
}

QString PosScreenState::voucherTitle() const
{
    if (isPurchaseReturn())
        return QStringLiteral("Purchase Return");
    if (isPurchase())
        return QStringLiteral("Purchase");
    if (isSaleReturn())
        return QStringLiteral("Sale Return");
    return QStringLiteral("Sale");
}

Tone PosScreenState::voucherColor() const
{
    if (isPurchaseReturn())
        return Tone::Danger;
    if (isPurchase())
        return Tone::Success;
    if (isSaleReturn())
        return Tone::Highlight;
    return Tone::Accent;
}

QString PosScreenState::processLabel() const
{
    if (isPurchaseReturn())
        return QStringLiteral("Process Purchase Return");
    if (isPurchase())
        return QStringLiteral("Process Purchase");
    if (isSaleReturn())
        return QStringLiteral("Process Return");
    return QStringLiteral("Process to Sale");
}

QString PosScreenState::documentTag() const
{
    if (isPurchaseReturn())
        return QStringLiteral("PURCHASE RETURN");
    if (isPurchase())
        return QStringLiteral("PURCHASE");
    if (isReturnMode())
        return QStringLiteral("SALE RETURN");
    return QString();
}

void PosScreenState::updateAccess()
{
    // Purchase vouchers are for users with the purchase right, however the screen was reached.
    if (isPurchaseMode() && !RolePermissions::fromSession(m_session).purchaseFlow)
        m_accessError = QStringLiteral("You do not have access to this area.");
    else
        m_accessError.reset();
}

// ---------------------------------------------------------------------------------------------
// Cart

void PosScreenState::setCart(QList<CartItem> cart)
{
    m_cart.setLines(std::move(cart));
    if (m_discountFollowsCart) {
        m_discountValue = m_returnDiscount.of(m_cart.lines()).rupees();
        m_discountIsPercent = false;
    }
    followTotal();
    emit cartChanged();
    if (m_discountFollowsCart)
        emit formChanged();
}

void PosScreenState::followTotal()
{
    if (m_refundFollowsTotal)
        fillRefund();
    else if (m_extra.autoFillCash)
        autoFillCash();
}

Money PosScreenState::proposedTotal() const
{
    if (!m_sheetDiscount)
        return Money::fromRupees(storedTotals().grandTotal);
    // As the sheet makes its total: with the field off only a stored bill's discount counts.
    const double value = carriesDiscount() ? m_sheetDiscount->second : 0.0;
    return Money::fromRupees(m_cart.totals(m_sheetDiscount->first, value).grandTotal);
}

void PosScreenState::setSheetDiscount(std::optional<std::pair<bool, double>> discount)
{
    const auto total = [this]() -> std::optional<Money> {
        try {
            return proposedTotal();
        } catch (const AmountRangeError &) {
            return std::nullopt; // the sheet tells figures beyond what Money counts
        }
    };
    const std::optional<Money> before = total();
    m_sheetDiscount = std::move(discount);
    const std::optional<Money> after = total();
    if (after && after != before)
        followTotal();
}

void PosScreenState::fillRefund()
{
    // A return first clears what is still due on the bill, as a credit note does; only what is
    // left over goes back, and never more than the bill was paid. The due the server gives counts
    // the earlier returns of the bill and what they paid back.
    const Money total = proposedTotal();
    const Money refund = std::max(Money(), std::min(total - m_billDue, m_billPaid));
    const QString text = refund > Money() ? QString::number(refund.rupees(), 'f', 2) : QString();
    m_cashText = m_refundOnline ? QString() : text;
    m_onlineText = m_refundOnline ? text : QString();
    emit paymentChanged();
}

bool PosScreenState::refundsOnAccount() const
{
    return isReturnMode() && isNewVoucher() && !isCashByName();
}

void PosScreenState::autoFillCash()
{
    // A return to a party first clears what the party owes on that side (a customer's due, what
    // the shop owes a supplier), as a credit note does: only what is left over goes back. While
    // that is not known, nothing is proposed; a walk-in return pays back its total. An amount the
    // cashier typed is theirs and stays.
    if (!m_cashFollowsTotal)
        return;
    Money amount = proposedTotal();
    if (refundsOnAccount())
        amount = m_partyOwes ? std::max(Money(), amount - *m_partyOwes) : Money();
    const QString text = amount > Money() ? QString::number(amount.rupees(), 'f', 2) : QString();
    if (m_cashText == text)
        return;
    m_cashText = text;
    emit paymentChanged();
}

QCoro::Task<> PosScreenState::readPartyBalance()
{
    m_partyOwes.reset();
    const quint64 serial = ++m_partySerial;
    if (!refundsOnAccount())
        co_return;
    QPointer<PosScreenState> self(this);
    const PosApi api = m_api;
    const qint64 companyId = m_session.companyId;
    const qint64 partyId = m_customer->id;
    const QString kind = m_voucherType;
    std::optional<Money> owes;
    try {
        const CustomerBalance balance = co_await api.customerBalance(companyId, partyId, kind);
        owes = std::max(Money(), Money::fromRupees(balance.netBalance));
    } catch (...) {
        // Unknown: the return proposes no money back, as while the read runs.
    }
    if (!self || serial != m_partySerial || !owes)
        co_return;
    m_partyOwes = owes;
    // Proposed once known, unless an amount was typed meanwhile.
    if (m_extra.autoFillCash && m_cashText.isEmpty() && !m_refundFollowsTotal)
        autoFillCash();
}

QString PosScreenState::addToCart(const PosProduct &product, bool useSubUnit)
{
    QList<CartItem> lines = m_cart.withOneMore(product, useSubUnit, isPurchaseMode());
    QString refusal = refusalOf(lines);
    if (refusal.isEmpty())
        setCart(std::move(lines));
    return refusal;
}

QString PosScreenState::cartRefusal(const QList<CartItem> &lines)
{
    const QString largest = AppFormatters::currency(NumberFields::kLargestAmount);
    const QString lineText = QStringLiteral("A line's amount can be at most %1.").arg(largest);
    const QString billText = QStringLiteral("The bill's total can be at most %1.").arg(largest);
    const Money limit = Money::fromRupees(NumberFields::kLargestAmount);
    Money total;
    for (const CartItem &line : lines) {
        // An amount beyond what Money counts is far beyond the limit.
        Money gross;
        try {
            gross = Money::fromRupees(line.gross());
        } catch (const AmountRangeError &) {
            return lineText;
        }
        if (gross.abs() > limit)
            return lineText;
        total += gross;
        if (total.abs() > limit)
            return billText;
    }
    // The bill is paid in whole rupees: a total a paisa short of the limit rounds past it, and no
    // payment field could then take it.
    const CartSums sums = CartSums::of(lines);
    if (Money::wholeRupeesOf(sums.subTotal + sums.gstTotal).abs() > limit)
        return billText;
    return {};
}

QString PosScreenState::refusalOf(const QList<CartItem> &lines) const
{
    QString refusal = cartRefusal(lines);
    if (refusal.isEmpty())
        refusal = m_returnLimits.refusalOf(lines);
    if (!refusal.isEmpty() || !m_discountFollowsCart)
        return refusal;
    // The share grows with the quantity returned: a quantity typed far past the bill's asks for a
    // discount no money field carries, even where the lines' value holds it down.
    const double asked = m_returnDiscount.askedOf(lines);
    const double largest = NumberFields::kLargestAmount;
    if (!jsonread::fitsMoney(asked) || Money::fromRupees(asked) > Money::fromRupees(largest))
        return QStringLiteral("The returned lines' share of the bill discount can be at most %1.")
            .arg(AppFormatters::currency(largest));
    return {};
}

QString PosScreenState::replaceLine(int index, const CartItem &item)
{
    if (!m_cart.hasLine(index))
        return {};
    QList<CartItem> lines = m_cart.withLine(index, item);
    QString refusal = refusalOf(lines);
    if (refusal.isEmpty())
        setCart(std::move(lines));
    return refusal;
}

void PosScreenState::removeLine(int index)
{
    if (m_cart.hasLine(index))
        setCart(m_cart.withoutLine(index));
}

void PosScreenState::removeProduct(qint64 productId)
{
    setCart(m_cart.withoutProduct(productId));
}

void PosScreenState::clearCart()
{
    // A cleared bill is given up: what is billed next is another bill.
    m_saveUnanswered = false;
    setCart({});
}

SaleTotals PosScreenState::totals() const
{
    return m_cart.totals(m_discountIsPercent, m_discountValue);
}

SaleTotals PosScreenState::storedTotals() const
{
    // A stored bill opened again keeps the discount it was stored with: dropped, a save nobody
    // asked to change the price would change it, and a return would pay back more than was paid.
    return carriesDiscount() ? totals() : m_cart.totals(true, 0.0);
}

double PosScreenState::subTotal() const
{
    return m_cart.subTotal();
}

double PosScreenState::gstTotal() const
{
    return m_cart.gstTotal();
}

CartTax PosScreenState::shownTax() const
{
    return m_cart.shownTax();
}

// ---------------------------------------------------------------------------------------------
// Lookups and choices

void PosScreenState::addCustomer(const LookupItem &customer)
{
    if (!m_customers.contains(customer)) {
        m_customers.append(customer);
        emit lookupsChanged();
    }
    setCustomer(customer);
}

void PosScreenState::addGroup(const LookupItem &group)
{
    if (m_groups.contains(group))
        return;
    m_groups.append(group);
    emit lookupsChanged();
}

void PosScreenState::setCustomer(std::optional<LookupItem> customer)
{
    m_customer = std::move(customer);
    partyChanged();
    emit customerChanged();
}

void PosScreenState::partyChanged()
{
    if (!isReturnMode() || !isNewVoucher())
        return;
    readPartyBalance();
    if (m_extra.autoFillCash)
        autoFillCash();
}

void PosScreenState::setPriceList(std::optional<LookupItem> priceList)
{
    m_priceList = std::move(priceList);
    emit priceListChanged();
}

void PosScreenState::setSelectedBank(std::optional<LookupItem> bank)
{
    m_selectedBank = std::move(bank);
    emit bankChanged();
}

bool PosScreenState::isCashByName() const
{
    return !m_customer || m_customer->name.toLower() == kCash;
}

bool PosScreenState::isCashCustomer() const
{
    if (isCashByName())
        return true;
    return m_extra.defaultCustomerId && *m_extra.defaultCustomerId == m_customer->id;
}

void PosScreenState::applyLookups(const LookupBundle &bundle, bool chooseDefaults)
{
    m_customers = bundle.customers;
    m_priceLists = bundle.priceLists;
    m_units = bundle.units;
    m_groups = bundle.groups;
    m_banks = bundle.banks;
    if (chooseDefaults) {
        std::optional<LookupItem> chosen =
            m_extraLoaded ? findById(m_customers, m_extra.defaultCustomerId) : std::nullopt;
        if (!chosen && !m_customers.isEmpty())
            chosen = m_customers.first();
        m_customer = chosen;
        m_priceList = m_priceLists.isEmpty() ? std::nullopt : std::optional<LookupItem>(m_priceLists.first());
        partyChanged();
    }
    emit lookupsChanged();
    emit customerChanged();
    emit priceListChanged();
}

// ---------------------------------------------------------------------------------------------
// Product search

void PosScreenState::setProducts(QList<PosProduct> products)
{
    m_searchError.reset();
    m_products = std::move(products);
    emit productsChanged();
}

void PosScreenState::prependProduct(const PosProduct &product)
{
    ++m_searchSerial;
    if (m_searching) {
        m_searching = false;
        emit searchingChanged(false);
    }
    for (const PosProduct &p : m_products) {
        if (p.id == product.id)
            return;
    }
    QList<PosProduct> next;
    next.reserve(m_products.size() + 1);
    next.append(product);
    next.append(m_products);
    setProducts(std::move(next));
}

QCoro::Task<> PosScreenState::searchProducts()
{
    const QString term = m_searchText.trimmed();
    if (term.size() == 1)
        co_return;
    // Searches may overlap (Enter right after typing); only the newest one's reply is applied.
    const quint64 serial = ++m_searchSerial;
    m_searching = true;
    m_searchError.reset();
    emit searchingChanged(true);
    QPointer<PosScreenState> self(this);
    std::optional<qint64> priceListId;
    if (m_priceList)
        priceListId = m_priceList->id;
    const PosApi api = m_api;
    const qint64 companyId = m_session.companyId;
    const qint64 branchId = m_session.branchId;
    try {
        QList<PosProduct> reply = co_await api.products(companyId, branchId, term, priceListId);
        if (!self)
            co_return;
        if (serial == m_searchSerial)
            setProducts(std::move(reply));
    } catch (...) {
        if (self && serial == m_searchSerial) {
            // Shown in place of the rows: an empty list would read as "no such product" and
            // invite adding one that exists.
            m_searchError = QStringLiteral("Search failed: ") + errorText(std::current_exception());
            m_searching = false;
            emit searchingChanged(false);
        }
        throw;
    }
    if (serial == m_searchSerial) {
        m_searching = false;
        emit searchingChanged(false);
    }
}

// ---------------------------------------------------------------------------------------------
// Settings and form fields

void PosScreenState::setVoucherFields(QStringList fields)
{
    m_voucherFields = std::move(fields);
    emit settingsChanged();
}

void PosScreenState::setExtra(PosExtraSettings extra)
{
    m_extra = std::move(extra);
    m_extraLoaded = true;
    emit settingsChanged();
}

bool PosScreenState::showCashCustomerDetails() const
{
    // Only a new sale or a new sale return (createSale) carries the walk-in customer's details.
    return m_extra.cashCustomerDetails && isCashCustomer() && isNewVoucher() && !isPurchaseMode();
}

void PosScreenState::setBillDate(std::optional<DateTime> date)
{
    m_billDate = std::move(date);
    emit formChanged();
}

void PosScreenState::setNarration(const QString &text)
{
    if (m_narration == text)
        return;
    m_narration = text;
    emit formChanged();
}

void PosScreenState::setDiscount(bool isPercent, double value)
{
    if (isPercent || Money::fromRupees(value) != Money::fromRupees(m_discountValue))
        m_discountFollowsCart = false;
    m_discountIsPercent = isPercent;
    m_discountValue = value;
    emit formChanged();
}

void PosScreenState::setCashText(const QString &text)
{
    m_refundFollowsTotal = false;
    m_cashFollowsTotal = false;
    if (m_cashText == text)
        return;
    m_cashText = text;
    emit paymentChanged();
}

void PosScreenState::setOnlineText(const QString &text)
{
    m_refundFollowsTotal = false;
    if (m_onlineText == text)
        return;
    m_onlineText = text;
    emit paymentChanged();
}

void PosScreenState::setCashName(const QString &text)
{
    m_cashName = text;
    emit paymentChanged();
}

void PosScreenState::setCashPhone(const QString &text)
{
    m_cashPhone = text;
    emit paymentChanged();
}

void PosScreenState::setCashAddress(const QString &text)
{
    m_cashAddress = text;
    emit paymentChanged();
}

// The payment sheet refuses a paid amount that does not read before any save; until then such
// text counts for nothing.
double PosScreenState::cashAmount() const
{
    return readNumberInput(m_cashText, NumberFields::money).value.value_or(0.0);
}

double PosScreenState::onlineAmount() const
{
    return readNumberInput(m_onlineText, NumberFields::money).value.value_or(0.0);
}

ReceiptBill PosScreenState::draftBill() const
{
    const SaleTotals totals = storedTotals();
    ReceiptBill bill;
    bill.billNo = m_loadedSale ? m_loadedSale->billNo : QStringLiteral("PREVIEW");
    bill.billDate = m_billDate.value_or(DateTime::now());
    bill.items = m_cart.lines();
    // The lines of a stored voucher, none changed, print the tax the server stored for them.
    QList<StoredLineTax> stored;
    for (const std::optional<StoredLineTax> &tax : m_cart.storedTaxOfLines()) {
        if (tax)
            stored.append(*tax);
    }
    if (stored.size() == bill.items.size())
        bill.storedTax = stored;
    bill.discount = totals.discountAmount;
    bill.roundOff = totals.roundOff;
    bill.grandTotal = totals.grandTotal;
    bill.cashPaid = cashAmount();
    bill.onlinePaid = onlineAmount();
    bill.onlineBankName = m_selectedBank ? m_selectedBank->name : QString();
    // A walk-in customer prints under the name typed for it.
    bill.customerName = isCashByName() ? trimmedOrNone(m_cashName) : std::optional<QString>(m_customer->name);
    if (!isCashByName())
        bill.customerGst = m_customer->gst;
    bill.customerPhone = trimmedOrNone(m_cashPhone).value_or(QString());
    bill.customerAddress = trimmedOrNone(m_cashAddress).value_or(QString());
    bill.documentTag = documentTag();
    bill.kind = billKindOf(m_voucherType, isReturnMode());
    if (m_args.returnSaleId && m_loadedSale) {
        bill.againstBillNo = m_loadedSale->billNo;
        bill.againstBillDate = m_loadedSale->billDate;
    }
    return bill;
}

QString PosScreenState::fmtQty(double value)
{
    // To the gram, as the product list and the stock summary show the same stock.
    return AppFormatters::quantity(value);
}

// ---------------------------------------------------------------------------------------------
// Start-up

namespace {

QCoro::Task<> loadVoucherFields(QPointer<PosScreenState> state, PosApi api, qint64 companyId)
{
    try {
        QStringList fields = co_await SaleVoucherPrefs::load(api, companyId);
        if (state)
            state->setVoucherFields(std::move(fields));
    } catch (...) {
        // The prefs fall back to their local copy by themselves; nothing to add here.
    }
}

QCoro::Task<> loadExtraSettings(QPointer<PosScreenState> state, PosApi api, qint64 companyId)
{
    try {
        PosExtraSettings extra = co_await SaleVoucherPrefs::loadExtra(api, companyId);
        if (state)
            state->setExtra(std::move(extra));
    } catch (...) {}
}

} // namespace

QCoro::Task<> PosScreenState::reloadVoucherFields()
{
    return loadVoucherFields(QPointer<PosScreenState>(this), m_api, m_session.companyId);
}

QCoro::Task<> PosScreenState::loadLookups()
{
    QPointer<PosScreenState> self(this);
    const PosApi api = m_api;
    const Session session = m_session;
    const QString kind = m_voucherType;
    loadVoucherFields(self, api, session.companyId);
    // The extra settings name the default customer: the lookups are applied once both have
    // answered, so which reply comes first never decides the customer. (The settings load falls
    // back to the local copy and never fails.)
    QCoro::Task<> extra = loadExtraSettings(self, api, session.companyId);
    try {
        LookupBundle bundle = co_await api.lookups(session.companyId, session.branchId, kind);
        if (!self)
            co_return;
        co_await std::move(extra);
        if (!self)
            co_return;
        applyLookups(bundle, true);
        const std::optional<qint64> edit = m_args.editSaleId;
        const std::optional<qint64> ret = m_args.returnSaleId;
        if (edit)
            co_await loadSaleIntoForm(*edit, false);
        else if (ret)
            co_await loadSaleIntoForm(*ret, true);
    } catch (const std::exception &e) {
        if (self && isSessionExpired(e))
            emit self->sessionExpired();
    }
}

QCoro::Task<> PosScreenState::reloadLookupsForKind()
{
    QPointer<PosScreenState> self(this);
    const PosApi api = m_api;
    const Session session = m_session;
    const QString kind = m_voucherType;
    try {
        LookupBundle bundle = co_await api.lookups(session.companyId, session.branchId, kind);
        if (!self)
            co_return;
        // The choices are re-found in the new lists by id.
        const std::optional<LookupItem> customer = m_customer;
        const std::optional<LookupItem> priceList = m_priceList;
        applyLookups(bundle, false);
        if (customer) {
            if (const auto found = findById(m_customers, customer->id))
                m_customer = found;
        }
        if (priceList) {
            if (const auto found = findById(m_priceLists, priceList->id))
                m_priceList = found;
        }
        emit customerChanged();
        emit priceListChanged();
    } catch (const std::exception &e) {
        if (self && isSessionExpired(e))
            emit self->sessionExpired();
        // Otherwise the lists of the route's kind stay.
    }
}

QCoro::Task<> PosScreenState::loadSaleIntoForm(qint64 saleId, bool isReturn)
{
    QPointer<PosScreenState> self(this);
    const PosApi api = m_api;
    SaleDetail d;
    try {
        d = co_await api.getSaleDetail(saleId);
        // The sums made of it below, refused in words before anything of the form changes.
        (void)(Money::fromRupees(d.cashAmount()) + Money::fromRupees(d.onlineAmount()));
    } catch (const AppError &e) {
        if (self)
            emit self->loadFailed(
                (isReturn ? QStringLiteral("Return load failed: ") : QStringLiteral("Invoice load failed: "))
                + e.text());
        co_return;
    }
    if (!self)
        co_return;
    const QString failedText =
        isReturn ? QStringLiteral("Return load failed: ") : QStringLiteral("Invoice load failed: ");
    if (const QString impossible = impossibleLineOf(d); !impossible.isEmpty()) {
        emit loadFailed(failedText + impossible);
        co_return;
    }
    // A stored return against a bill, opened for an edit, takes back no more than that bill sold.
    const QString storedKind = d.voucherType.toLower();
    std::optional<ReturnLimits> editedReturnLimits;
    if (!isReturn && storedKind.endsWith(u"return") && d.referenceSaleId) {
        SaleDetail bill;
        try {
            bill = co_await api.getSaleDetail(*d.referenceSaleId);
        } catch (const AppError &e) {
            if (self)
                emit self->loadFailed(failedText + QStringLiteral("the bill it returns did not load: ") + e.text());
            co_return;
        }
        if (!self)
            co_return;
        if (const QString impossible = impossibleLineOf(bill); !impossible.isEmpty()) {
            emit loadFailed(failedText + impossible);
            co_return;
        }
        editedReturnLimits = ReturnLimits(cartLinesOf(bill), bill.billNo);
    }

    // The voucher's own kind decides the screen's: an edit opens with only the voucher id, and a
    // return of a purchase is a purchase return.
    QString kind = m_voucherType;
    if (!isReturn)
        kind = storedKind;
    else if (storedKind == u"purchase" || storedKind == u"purchasereturn")
        kind = QStringLiteral("purchasereturn");
    else if (kind != u"salereturn")
        kind = QStringLiteral("salereturn");
    if (kind != m_voucherType) {
        m_voucherType = kind;
        updateAccess();
        emit modeChanged();
        co_await reloadLookupsForKind();
        if (!self)
            co_return;
    }

    std::optional<LookupItem> customer = findById(m_customers, d.customerId);
    if (!customer && d.customerId) {
        // A party the lookups do not list is kept as stored rather than swapped for the default.
        LookupItem kept;
        kept.id = *d.customerId;
        kept.name = d.customerName;
        kept.mobile = d.customerPhone;
        kept.address = d.customerAddress;
        kept.gst = d.customerGst;
        kept.location = d.customerLocation;
        m_customers.append(kept);
        customer = kept;
        emit lookupsChanged();
    }
    const std::optional<LookupItem> bank = findById(m_banks, d.onlineBankId());
    const std::optional<LookupItem> priceList = findById(m_priceLists, d.priceListId);

    QList<CartItem> lines = cartLinesOf(d);
    QList<StoredCartLine> stored;
    stored.reserve(d.items.size());
    const QList<StoredLineTax> storedTax = StoredLineTax::of(d.items);
    for (qsizetype i = 0; i < d.items.size(); ++i)
        stored.append({lines[i], storedTax[i]});
    // A stored voucher with figures no money field carries is told, not half loaded.
    if (const QString refusal = cartRefusal(lines); !refusal.isEmpty()) {
        emit loadFailed(failedText + refusal);
        co_return;
    }

    const Money cash = Money::fromRupees(d.cashAmount());
    const Money online = Money::fromRupees(d.onlineAmount());
    const QString cashText = cash > Money() ? QString::number(cash.rupees(), 'f', 2) : QString();
    m_cashName = d.cashCustomerName.value_or(QString());
    m_cashPhone = d.cashCustomerPhone.value_or(QString());
    m_cashAddress = d.cashCustomerAddress.value_or(QString());
    if (!isReturn) {
        m_cashText = cashText;
        m_onlineText = online > Money() ? QString::number(online.rupees(), 'f', 2) : QString();
    }

    m_loadedSale = d;
    if (customer)
        m_customer = customer;
    if (priceList)
        m_priceList = priceList;
    m_selectedBank = bank;
    if (isReturn) {
        // A return is made today: dated with the bill's own date it would be missing from today's
        // books and stored among the bill's day.
        m_billDate.reset();
        m_narration = (storedKind == u"purchase" ? QStringLiteral("Purchase return") : QStringLiteral("Return"))
            + QStringLiteral(" against ") + d.billNo;
    } else {
        m_billDate = d.billDate;
        m_narration = d.narration;
    }
    m_discountIsPercent = false;
    QString note;
    if (isReturn) {
        // A return takes back only the returned lines' part of the bill's discount, and pays back
        // what the bill was paid of it (online when the bill was paid online only).
        m_returnDiscount = ReturnDiscount(lines, Money::fromRupees(d.discount));
        m_returnLimits = ReturnLimits(lines, d.billNo);
        m_discountFollowsCart = true;
        // A bill takes off at most its own value: a larger stored discount is shared as that
        // value, and the user is told. The bill's stored value counts too, so that lines a
        // paisa short of it read back from their rates are no reason to speak.
        if (m_returnDiscount.cutToBill() && Money::signOf(d.discount - (d.productTotal + d.gstTotal)) > 0) {
            Money linesValue;
            for (const CartItem &line : lines)
                linesValue += Money::fromRupees(line.gross());
            note =
                QStringLiteral("%1's discount of %2 is more than its items' %3: the return takes off no "
                               "more than its lines are worth.")
                    .arg(d.billNo, AppFormatters::currency(d.discount), AppFormatters::currency(linesValue.rupees()));
        }
        m_refundFollowsTotal = true;
        m_refundOnline = cash.isZero() && online > Money();
        m_billPaid = cash + online;
        m_billDue = Money::fromRupees(d.dueAmount);
    } else {
        m_discountValue = d.discount;
        m_returnLimits = editedReturnLimits.value_or(ReturnLimits());
        m_discountFollowsCart = false;
        m_refundFollowsTotal = false;
    }

    // The cart last: a cash auto-fill then sees the loaded discount, and an edit's stored amounts
    // win over it because they are written again below.
    m_cart.setStoredLines(std::move(stored));
    setCart(std::move(lines));
    if (!isReturn)
        m_cashText = cashText;
    emit customerChanged();
    emit priceListChanged();
    emit bankChanged();
    emit paymentChanged();
    emit formChanged();
    emit saleLoaded();
    if (!note.isEmpty())
        emit loadNote(note);
    loadStockOfLines();
}

QCoro::Task<> PosScreenState::loadStockOfLines()
{
    // A stored line knows its product only by id and name: the stock on hand comes from the
    // product itself, found by its name as the search finds it.
    QList<std::pair<qint64, QString>> wanted;
    for (const CartItem &line : m_cart.lines()) {
        const PosProduct &p = line.product();
        if (std::none_of(wanted.cbegin(), wanted.cend(), [&p](const auto &w) { return w.first == p.id; }))
            wanted.append({p.id, p.name});
    }
    QPointer<PosScreenState> self(this);
    const PosApi api = m_api;
    const qint64 companyId = m_session.companyId;
    const qint64 branchId = m_session.branchId;
    for (const auto &[id, name] : wanted) {
        try {
            const QList<PosProduct> found = co_await api.products(companyId, branchId, name.trimmed(), std::nullopt);
            if (!self)
                co_return;
            for (const PosProduct &p : found) {
                if (p.id == id) {
                    setStockOf(id, p.stock);
                    break;
                }
            }
        } catch (...) {
            // The line shows no stock of its own then; the rest of the form is unaffected.
            if (!self)
                co_return;
        }
    }
}

void PosScreenState::setStockOf(qint64 productId, double stock)
{
    // The stock changes no figure of the bill: the cart is redrawn without the cash auto-fill or
    // a return's refund running again over amounts the user or the stored voucher set.
    std::optional<QList<CartItem>> next = m_cart.withStock(productId, stock);
    if (!next)
        return;
    m_cart.setLines(std::move(*next));
    emit cartChanged();
}

// ---------------------------------------------------------------------------------------------
// Saving

void PosScreenState::resetAfterSave(const SavedBill &saved)
{
    if (!m_args.editSaleId) {
        // The next voucher is still a return against the same bill: it takes back only what this
        // one left of the bill's lines, carries its lines' share of the discount and pays back
        // what is left of what the bill was paid, once the bill's due is cleared.
        const bool againstBill = m_args.returnSaleId && m_returnLimits.holds();
        if (againstBill) {
            m_returnLimits.take(saved.bill.items);
            const Money total = Money::fromRupees(saved.bill.grandTotal);
            const Money paidBack = Money::fromRupees(saved.bill.cashPaid) + Money::fromRupees(saved.bill.onlinePaid);
            m_billDue = std::max(Money(), m_billDue - total);
            m_billPaid = std::max(Money(), m_billPaid - paidBack);
        } else {
            m_returnDiscount = ReturnDiscount();
            m_returnLimits = ReturnLimits();
        }
        m_discountFollowsCart = againstBill;
        m_refundFollowsTotal = againstBill;
        m_cashFollowsTotal = true;
        m_cashText.clear();
        m_onlineText.clear();
        m_saveUnanswered = false;
        m_cart.setStoredLines({});
        setCart({});
        // What the party owes has changed with the voucher just stored.
        partyChanged();
        m_products.clear();
        m_selectedBank.reset();
        m_searchText.clear();
        ++m_resetCount;
        m_billDate.reset();
        m_narration.clear();
        m_discountValue = 0.0;
        m_discountIsPercent = !againstBill;
        m_loadedSale.reset();
        m_cashName.clear();
        m_cashPhone.clear();
        m_cashAddress.clear();
        emit productsChanged();
        emit searchTextReset();
        emit bankChanged();
        emit paymentChanged();
        emit formChanged();
        emit formReset();
        return;
    }
    if (m_loadedSale) {
        SaleDetail d = *m_loadedSale;
        d.billNo = saved.response.billNo;
        d.billDate = saved.response.billDate;
        d.grandTotal = saved.response.grandTotal;
        d.discount = saved.bill.discount;
        d.roundOff = saved.bill.roundOff;
        if (m_customer) {
            d.customerId = m_customer->id;
            d.customerName = m_customer->name;
            if (!m_customer->mobile.isEmpty())
                d.customerPhone = m_customer->mobile;
            if (!m_customer->address.isEmpty())
                d.customerAddress = m_customer->address;
            if (!m_customer->gst.isEmpty())
                d.customerGst = m_customer->gst;
            if (!m_customer->location.isEmpty())
                d.customerLocation = m_customer->location;
        }
        d.priceListId = m_priceList ? std::optional<qint64>(m_priceList->id) : std::nullopt;
        d.narration = m_narration;
        m_loadedSale = d;
    }
    // The discount stays as it was saved: a flat amount equal to what the server stored.
    m_discountValue = saved.bill.discount;
    m_discountIsPercent = false;
    emit formChanged();
}
