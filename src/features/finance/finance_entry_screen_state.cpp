/*
 * Implements the entry's mode table, the party sheet's search and the entry state behind the
 * screen. load() asks for the party and bank lists and, for every mode but the due adjustment,
 * starts today's cash and bank book beside it without waiting for it. selectParty() asks for the
 * party's balance and open bills, which then drive the amount prefill and the quick-amount chips.
 * save() checks the amount, party and bank, then either sends a due adjustment or hands a create
 * and a look-up step to createOnce, so that a payment is stored once even after an unanswered
 * save. Generation counters and QPointer guards drop answers that arrive for a superseded request
 * or after the object is gone.
 */
#include "features/finance/finance_entry_screen_state.h"

#include "core/api/unanswered_save.h"
#include "core/base/app_error.h"
#include "core/utils/formatters.h"
#include "core/base/money.h"
#include "core/state/form_save_state.h"
#include "core/utils/number_input.h"

#include <QPointer>
#include <cmath>
#include <memory>

namespace {

// The party's voucher of the kind, amount and narration in the payment report of its day; found,
// its id goes into out.
QCoro::Task<StoredLook> lookForVoucher(PosApi api, Session session, qint64 partyId, QString partyType, QString kind,
                                       double amount, DateTime date, QString narration,
                                       std::shared_ptr<PaymentSaveResponse> out)
{
    // The day is taken in local time, and the report is asked for that one day only, as both start
    // and end.
    const QDate day = date.toLocal().date();
    const QString dayText = day.toString(QStringLiteral("yyyy-MM-dd"));
    const PaymentReportResponse report = co_await api.paymentReport(session, dayText, dayText, 500, partyType);
    // Amounts are compared as Money in absolute value, so a row of -250.00 matches a voucher of
    // 250.00.
    const Money wanted = Money::fromRupees(amount).abs();
    for (const PaymentReportItem &item : report.items) {
        // A refund search accepts only refund rows; any other kind needs a non-refund row whose
        // transaction type matches ignoring case, so a receipt never matches a refund of the same
        // amount.
        const bool sameKind = kind.compare(u"refund", Qt::CaseInsensitive) == 0
            ? item.isRefund()
            : !item.isRefund() && item.transactionType.compare(kind, Qt::CaseInsensitive) == 0;
        // Party, kind, amount, local day and trimmed narration must all agree; the first such row
        // wins. The narration passed in is already trimmed by save().
        if (item.partyId == partyId && sameKind && Money::fromRupees(item.amount).abs() == wanted
            && item.date.toLocal().date() == day && item.narration.trimmed() == narration) {
            out->id = item.id;
            co_return StoredLook::Found;
        }
    }
    // Also the answer for an empty report.
    co_return StoredLook::Absent;
}

// Only the first "New " goes: "New Receipt" gives "Receipt", while "Cash Collect" is returned
// unchanged.
QString withoutFirstNew(const QString &title)
{
    QString out = title;
    const qsizetype at = out.indexOf(u"New ");
    if (at >= 0)
        out.remove(at, 4);
    return out;
}

} // namespace

// ---- the mode table ----

QString FinanceEntryMode::title() const
{
    // The predicates compare exact texts and exclude each other; "receipt" and any unknown text
    // both fall through to "New Receipt".
    if (isCollect())
        return QStringLiteral("Cash Collect");
    if (isCreditor())
        return QStringLiteral("New Payment");
    if (isRefund())
        return QStringLiteral("New Refund");
    if (isAdjust())
        return QStringLiteral("Due Adjustment");
    return QStringLiteral("New Receipt");
}

QString FinanceEntryMode::partyType() const
{
    return isCreditor() ? QStringLiteral("creditor") : QStringLiteral("customer");
}

QString FinanceEntryMode::voucherType() const
{
    return isCreditor() ? QStringLiteral("purchase") : QStringLiteral("sale");
}

QString FinanceEntryMode::transactionKind() const
{
    // The due adjustment is saved through dueAdjust, which takes no kind.
    if (isAdjust())
        return {};
    if (isCollect() || text == u"receipt")
        return QStringLiteral("receipt");
    return text; // "payment", "refund", or the unknown mode's own text
}

QString FinanceEntryMode::voucherPrefix() const
{
    // An unknown text such as "Payment" gets "FV" here although its title reads "New Receipt".
    if (text == u"receipt")
        return QStringLiteral("RV");
    if (isCollect())
        return QStringLiteral("CV");
    if (isCreditor())
        return QStringLiteral("PV");
    if (isRefund())
        return QStringLiteral("RFV");
    if (isAdjust())
        return QStringLiteral("JV");
    return QStringLiteral("FV");
}

QString FinanceEntryMode::saveLabel() const
{
    if (isCreditor())
        return QStringLiteral("Save Payment");
    // "New Refund" gives "Save Refund", "Cash Collect" gives "Save Cash Collect".
    return QStringLiteral("Save ") + withoutFirstNew(title());
}

QString FinanceEntryMode::voucherTitle() const
{
    // "Due Adjustment" gives "DUE ADJUSTMENT", "New Receipt" gives "RECEIPT".
    return withoutFirstNew(title()).toUpper();
}

// ---- the party sheet's search ----

FinancePartyIndex::FinancePartyIndex(const QList<LookupItem> &parties)
{
    // One haystack per party in list order, so an index in matches() is an index into the same
    // party list; the index must be rebuilt whenever that list is replaced.
    m_haystacks.reserve(parties.size());
    for (const LookupItem &p : parties)
        m_haystacks.append((p.name + u' ' + p.mobile + u' ' + p.address + u' ' + p.location).toLower());
}

QList<int> FinancePartyIndex::matches(const QString &search) const
{
    // A lower-cased substring test over name, mobile, address and location: "pun" finds a party in
    // "Pune", and an empty search matches every party.
    const QString needle = search.toLower();
    QList<int> out;
    for (int i = 0; i < m_haystacks.size(); ++i) {
        if (needle.isEmpty() || m_haystacks.at(i).contains(needle))
            out.append(i);
    }
    return out;
}

QList<FinancePartyRow> FinancePartyIndex::rows(const QString &search, bool creditor) const
{
    const QList<int> found = matches(search);
    QList<FinancePartyRow> out;
    out.reserve(found.size() + 4);
    const qsizetype recent = std::min<qsizetype>(2, found.size());
    if (recent > 0) {
        out.append({FinancePartyRow::Heading, QStringLiteral("Recent")});
        for (qsizetype i = 0; i < recent; ++i)
            out.append({FinancePartyRow::Party, {}, found.at(i), true});
    }
    out.append(
        {FinancePartyRow::Heading, creditor ? QStringLiteral("All Creditors") : QStringLiteral("All Customers")});
    if (found.isEmpty()) {
        out.append({FinancePartyRow::Empty,
                    creditor ? QStringLiteral("No creditor found") : QStringLiteral("No customer found")});
        return out;
    }
    // One or two matches appear again under the full list, so that the list is never blank.
    for (qsizetype i = found.size() > 2 ? 2 : 0; i < found.size(); ++i)
        out.append({FinancePartyRow::Party, {}, found.at(i), false});
    // With five matches: Recent and matches 0 and 1, then the full heading and matches 2 to 4,
    // seven rows in all. With one match: Recent and match 0, the full heading and match 0 again,
    // four rows.
    return out;
}

QString financePartySubtitle(const LookupItem &party)
{
    QStringList parts;
    if (!party.mobile.trimmed().isEmpty())
        parts.append(party.mobile.trimmed());
    // The location is preferred; the address is used only when the location is empty. Both parts
    // are trimmed before joining.
    const QString place = party.location.isEmpty() ? party.address : party.location;
    if (!place.trimmed().isEmpty())
        parts.append(place.trimmed());
    return parts.isEmpty() ? QStringLiteral("Cash Account") : parts.join(QStringLiteral(" - "));
}

bool financeIsCashParty(const LookupItem &party)
{
    // Compared upper-cased, so "Cash" and "cash" both count.
    return party.name.toUpper() == u"CASH";
}

QString financeOpenBillsText(qsizetype count)
{
    if (count == 0)
        return QStringLiteral("No open bill");
    // A count of 3 gives "Due for 3 Bills".
    return QStringLiteral("Due for %1 Bill%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

// ---- the state ----

const QStringList &FinanceEntryScreenState::upiAccounts()
{
    // Built once; the first name is the default account, which the constructor sets and
    // hasChanges() compares against.
    static const QStringList names{QStringLiteral("PhonePe / UPI"), QStringLiteral("Google Pay / UPI"),
                                   QStringLiteral("Paytm / UPI")};
    return names;
}

// m_today and m_date both start at now; setDate later moves m_date to midnight of the chosen day.
FinanceEntryScreenState::FinanceEntryScreenState(PosApi api, Session session, QString mode, QDateTime now,
                                                 QObject *parent)
    : QObject(parent),
      m_api(std::move(api)),
      m_session(std::move(session)),
      m_mode{std::move(mode)},
      m_today(now),
      m_date(now),
      m_upiAccount(upiAccounts().first())
{}

bool FinanceEntryScreenState::hasChanges() const
{
    // Dates are compared by day only, so the clock moving on during entry does not count as a
    // change.
    return m_party || !m_amountText.trimmed().isEmpty() || !m_narration.trimmed().isEmpty()
        || m_date.date() != m_today.date() || m_payMode != u"Cash" || m_bank || m_bill
        || m_upiAccount != upiAccounts().first();
}

double FinanceEntryScreenState::fullDue() const
{
    // The absolute value, so a negative net balance still yields a positive due.
    return m_balance ? std::abs(m_balance->netBalance) : 0.0;
}

std::optional<double> FinanceEntryScreenState::billDue() const
{
    if (!m_bill)
        return std::nullopt;
    return std::abs(m_bill->dueAmount);
}

QStringList FinanceEntryScreenState::quickAmounts() const
{
    QStringList out;
    // No chips until the party's balance is known and its loading has finished.
    if (!m_balance || m_loadingParty)
        return out;
    if (fullDue() > 0)
        out.append(QStringLiteral("Full Due ") + AppFormatters::currency(fullDue()));
    // value_or(0) keeps the chip away when no bill is chosen.
    if (billDue().value_or(0) > 0)
        out.append(QStringLiteral("Bill Due ") + AppFormatters::currency(*billDue()));
    if (!m_openBills.isEmpty())
        out.append(QStringLiteral("Oldest Bill"));
    return out;
}

void FinanceEntryScreenState::applyQuickAmount(const QString &chip)
{
    // Chips are matched by prefix because their text ends in a formatted amount; the amount is
    // recomputed here rather than parsed. An unknown chip only emits changed().
    if (chip.startsWith(u"Full Due "))
        fillAmount(fullDue());
    else if (chip.startsWith(u"Bill Due "))
        fillAmount(billDue().value_or(0));
    else if (chip == u"Oldest Bill")
        autoOldestBill();
    emit changed();
}

std::optional<qint64> FinanceEntryScreenState::settlementBankId() const
{
    // Cash sends no bank even when one was picked earlier.
    if (m_payMode == u"Cash")
        return std::nullopt;
    if (const auto bank = settlementBank())
        return bank->id;
    return std::nullopt;
}

std::optional<LookupItem> FinanceEntryScreenState::settlementBank() const
{
    if (m_bank)
        return m_bank;
    // Without a picked bank, the first bank in the lookups is used.
    if (!m_banks.isEmpty())
        return m_banks.first();
    return std::nullopt;
}

QString FinanceEntryScreenState::apiPayMode() const
{
    // Cash collection always saves as cash; both "Bank" and "UPI" go to the server as "Online".
    if (m_mode.isCollect())
        return QStringLiteral("Cash");
    return m_payMode == u"Cash" ? QStringLiteral("Cash") : QStringLiteral("Online");
}

std::optional<double> FinanceEntryScreenState::cardBalance(const QString &payMode) const
{
    // Only a book that answered gives balances; pending or failed gives none.
    if (m_bookState != BookState::ready || !m_book)
        return std::nullopt;
    if (payMode == u"Cash")
        return m_book->cashClosing;
    const auto bank = settlementBank();
    if (!bank)
        return std::nullopt;
    // Bank and UPI both read the settlement bank's account; the cash account row is skipped.
    for (const CashBankAccountSummary &account : m_book->accounts) {
        if (!account.isCash() && account.bankId == bank->id)
            return account.closingBalance;
    }
    return std::nullopt;
}

std::optional<double> FinanceEntryScreenState::balanceBefore() const
{
    if (m_mode.isAdjust())
        return std::nullopt;
    return cardBalance(m_payMode);
}

std::optional<double> FinanceEntryScreenState::balanceAfter(double amount) const
{
    const auto before = balanceBefore();
    if (!before)
        return std::nullopt;
    // With 1,000 before and 200 entered, a payment or refund shows 800 after, any other mode
    // 1,200.
    return m_mode.moneyOut() ? *before - amount : *before + amount;
}

QString FinanceEntryScreenState::stripName() const
{
    const auto bank = settlementBank();
    const QString bankName = bank ? bank->name : QStringLiteral("Select bank");
    if (m_payMode == u"UPI")
        return m_upiAccount + QStringLiteral(" · ") + bankName;
    return bankName;
}

QString FinanceEntryScreenState::accountName() const
{
    // A picked bank names the account even in UPI; UPI without a picked bank names the UPI
    // account; Bank without one falls back to the first bank.
    if (m_payMode == u"Cash")
        return {};
    if (m_bank)
        return m_bank->name;
    if (m_payMode == u"UPI")
        return m_upiAccount;
    const auto bank = settlementBank();
    return bank ? bank->name : QString();
}

void FinanceEntryScreenState::setDate(const QDate &day)
{
    // The time of day is dropped.
    m_date = QDateTime(day, QTime(0, 0));
    emit changed();
}

void FinanceEntryScreenState::setPayMode(const QString &payMode)
{
    m_payMode = payMode;
    emit changed();
}

void FinanceEntryScreenState::setBank(const LookupItem &bank)
{
    m_bank = bank;
    emit changed();
}

void FinanceEntryScreenState::setUpiAccount(const QString &account)
{
    m_upiAccount = account;
    emit changed();
}

// No changed() is emitted. A blank or whitespace-only text clears the typed flag, so a later party
// or bill may fill the amount again.
void FinanceEntryScreenState::typeAmount(const QString &text)
{
    m_amountText = text;
    m_amountTyped = !text.trimmed().isEmpty();
}

// writeAmount() is used directly, so a bill with zero due writes "0.00"; allocateBill() goes
// through fillAmount() and leaves the field alone then.
void FinanceEntryScreenState::setBill(const std::optional<OpenBillItem> &bill, bool fill)
{
    m_bill = bill;
    if (bill && fill && !m_amountTyped)
        writeAmount(std::abs(bill->dueAmount));
    emit changed();
}

void FinanceEntryScreenState::allocateBill(const OpenBillItem &bill)
{
    m_bill = bill;
    if (!m_amountTyped)
        fillAmount(std::abs(bill.dueAmount));
    emit changed();
}

// Ignores the typed flag: a shortcut asked for by name overwrites a typed amount.
void FinanceEntryScreenState::autoOldestBill()
{
    if (m_openBills.isEmpty())
        return;
    m_bill = m_openBills.first();
    fillAmount(std::abs(m_bill->dueAmount));
    emit changed();
}

// A typed amount wins; next the chosen bill's due, even when zero; last the full due, only when
// above zero.
void FinanceEntryScreenState::prefillAmount()
{
    if (m_amountTyped)
        return;
    if (m_bill) {
        writeAmount(std::abs(m_bill->dueAmount));
        return;
    }
    fillAmount(fullDue());
}

void FinanceEntryScreenState::fillAmount(double value)
{
    if (value > 0)
        writeAmount(value);
}

void FinanceEntryScreenState::writeAmount(double value)
{
    m_amountText = AppFormatters::fixed2(value);
    // A written amount counts as not typed, so the next party or bill choice may replace it.
    m_amountTyped = false;
    emit amountWritten(m_amountText);
}

QCoro::Task<> FinanceEntryScreenState::load()
{
    // Each load takes a new generation; answers of an older load are dropped.
    const quint64 generation = ++m_loadGeneration;
    m_loading = true;
    m_loadError.reset();
    emit changed();
    // The book is asked for alongside: its figures only decorate the cards, so it never holds
    // the entry back, and a failed book just leaves the balances out.
    if (!m_mode.isAdjust())
        loadBook(generation);
    // The object may be destroyed while awaiting, so every resumption checks the pointer before
    // touching members.
    QPointer<FinanceEntryScreenState> self(this);
    try {
        const LookupBundle bundle =
            co_await m_api.lookups(m_session.companyId, m_session.branchId, m_mode.voucherType());
        if (!self || generation != m_loadGeneration)
            co_return;
        m_parties = bundle.customers;
        // The index is rebuilt with the list, keeping row indexes in step with m_parties.
        m_partyIndex = FinancePartyIndex(m_parties);
        m_banks = bundle.banks;
    } catch (const std::exception &e) {
        if (!self || generation != m_loadGeneration)
            co_return;
        // The earlier lists are kept; only the error is set and loading ends.
        m_loadError = errorText(std::current_exception());
    }
    m_loading = false;
    emit changed();
}

QCoro::Task<> FinanceEntryScreenState::loadBook(quint64 generation)
{
    QPointer<FinanceEntryScreenState> self(this);
    // Pending is set before asking, so cardBalance() gives none until the book answers.
    m_bookState = BookState::pending;
    const QString day = m_today.date().toString(QStringLiteral("yyyy-MM-dd"));
    try {
        // Always today's book, whatever date the entry is set to.
        CashBankBookResponse book = co_await m_api.cashBankBook(m_session, day, day, QStringLiteral("all"), 1, 1);
        if (!self || generation != m_loadGeneration)
            co_return;
        m_book = std::move(book);
        m_bookState = BookState::ready;
    } catch (const std::exception &) {
        if (!self || generation != m_loadGeneration)
            co_return;
        // A failed book drops any earlier figures, so the cards show no balance.
        m_book.reset();
        m_bookState = BookState::failed;
    }
    emit changed();
}

QCoro::Task<> FinanceEntryScreenState::selectParty(LookupItem party)
{
    // A newer party choice increments this counter, making the older requests' answers stale.
    const quint64 generation = ++m_partyGeneration;
    m_party = party;
    // Cleared before asking, so the previous party's bill and balance never show beside the new
    // party.
    m_bill.reset();
    m_balance.reset();
    m_openBills.clear();
    m_loadingParty = true;
    emit changed();

    QPointer<FinanceEntryScreenState> self(this);
    // Both requests leave before either answer is awaited.
    auto balanceTask = m_api.customerBalance(m_session.companyId, party.id, m_mode.voucherType());
    auto billsTask = m_api.openBills(m_session, party.id, m_mode.partyType());
    try {
        const CustomerBalance balance = co_await std::move(balanceTask);
        QList<OpenBillItem> bills = co_await std::move(billsTask);
        // A newer choice owns the screen now: this party's figures must not be shown or saved.
        if (!self || generation != m_partyGeneration)
            co_return;
        m_balance = balance;
        m_openBills = std::move(bills);
        // The oldest open bill is chosen at once, and prefillAmount() then uses its due.
        if (!m_openBills.isEmpty())
            m_bill = m_openBills.first();
        m_loadingParty = false;
        prefillAmount();
        emit changed();
    } catch (const std::exception &e) {
        if (!self || generation != m_partyGeneration)
            co_return;
        // The party stays chosen; its figures are cleared and the error goes out as a toast.
        m_loadingParty = false;
        m_balance.reset();
        m_openBills.clear();
        m_bill.reset();
        emit changed();
        emit toast(errorText(std::current_exception()));
    }
}

QCoro::Task<> FinanceEntryScreenState::save(bool printAfter)
{
    // A second tap while saving does nothing.
    if (m_saving)
        co_return;
    const NumberReading typed = readNumberInput(m_amountText, NumberFields::money);
    if (!typed.ok()) {
        emit toast(numberRefusalText(QStringLiteral("Amount"), typed));
        emit amountRefused();
        co_return;
    }
    const double amount = *typed.value;
    // A zero or negative amount is refused, as is a missing party.
    if (!m_party || Money::fromRupees(amount) <= Money()) {
        emit toast(QStringLiteral("Select party and enter amount."));
        co_return;
    }
    // A non-cash payment is refused only when no bank was picked and the lookups hold none;
    // collection and adjustment skip this check.
    if (m_mode.needsMode() && m_payMode != u"Cash" && !settlementBankId()) {
        emit toast(QStringLiteral("Select bank/account."));
        co_return;
    }
    m_saving = true;
    emit changed();

    QPointer<FinanceEntryScreenState> self(this);
    // Party, date and narration are copied before the first await, so edits made during the save
    // do not change what is sent.
    const LookupItem party = *m_party;
    const DateTime date(m_date);
    const QString narration = m_narration.trimmed();
    try {
        PaymentSaveResponse reply;
        // The due adjustment is sent directly, without the look-up path.
        if (m_mode.isAdjust()) {
            reply = co_await m_api.dueAdjust(m_session, party.id, m_mode.partyType(), amount, date, narration);
        } else {
            const std::optional<qint64> reference = m_bill ? std::optional<qint64>(m_bill->id) : std::nullopt;
            // Shared by the create and look steps, so whichever succeeds leaves the voucher id in
            // it.
            auto out = std::make_shared<PaymentSaveResponse>();
            auto create = [api = m_api, session = m_session, partyId = party.id, partyType = m_mode.partyType(),
                           kind = m_mode.transactionKind(), mode = apiPayMode(), bankId = settlementBankId(), amount,
                           date, narration, reference, out]() -> QCoro::Task<> {
                *out = co_await api.savePayment(session, partyId, partyType, kind, mode, bankId, amount, date,
                                                narration, reference);
            };
            // A voucher whose save went unanswered is looked for in the payment report of its day.
            auto look = [api = m_api, session = m_session, partyId = party.id, partyType = m_mode.partyType(),
                         kind = m_mode.transactionKind(), amount, date, narration, out] {
                return lookForVoucher(api, session, partyId, partyType, kind, amount, date, narration, out);
            };
            // The flag is true once an earlier save went unanswered, so the look-up runs before
            // another create.
            co_await createOnce(std::move(create), std::move(look), !m_unanswered.isEmpty());
            reply = *out;
        }
        if (!self)
            co_return;
        // The voucher exists now: whatever follows, the entry is closed or replaced, so it can
        // never be sent a second time.
        // m_saving stays set: both buttons stay off until the page is gone.
        emit saved(voucherData(reply.id, amount), printAfter);
        co_return;
    } catch (const NoReplyError &) {
        if (!self)
            co_return;
        // m_unanswered stays set after this, so the next save passes true to createOnce; the text
        // names where to look for the voucher.
        m_unanswered = unansweredSaveText(QStringLiteral("voucher"),
                                          m_mode.isAdjust() ? QStringLiteral("the party's dues")
                                                            : QStringLiteral("the payment report"));
        emit toast(m_unanswered);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        emit toast(errorText(std::current_exception()));
    }
    if (!self)
        co_return;
    // Reached only when the save failed, re-enabling the buttons.
    m_saving = false;
    emit changed();
}

FinanceVoucherData FinanceEntryScreenState::voucherData(qint64 id, double amount) const
{
    // Built from the current state, not from the values copied at save time.
    FinanceVoucherData d;
    d.session = m_session;
    d.id = id;
    d.date = DateTime(m_date);
    d.voucherNo = financeVoucherNumber(m_mode.voucherPrefix(), id, d.date);
    d.reference = QStringLiteral("PAY-") + QString::number(id);
    d.title = m_mode.voucherTitle();
    d.kind = m_mode.transactionKind();
    d.createdAt = DateTime::now();
    if (m_party) {
        d.partyName = m_party->name;
        d.partyId = m_party->id;
        d.mobile = m_party->mobile;
        d.address = m_party->address;
        d.city = m_party->location.isEmpty() ? m_party->address : m_party->location;
    }
    d.partyType = m_mode.partyType();
    // The due adjustment prints "Adjust" and cash collection "Cash"; other modes print the chosen
    // mode text, such as "Bank" or "UPI".
    d.mode = m_mode.isAdjust() ? QStringLiteral("Adjust") : (m_mode.isCollect() ? QStringLiteral("Cash") : m_payMode);
    d.bankId = m_mode.needsMode() ? settlementBankId() : std::nullopt;
    d.accountName = m_mode.needsMode() ? accountName() : QString();
    d.billNo = m_bill ? m_bill->billNo : QString();
    if (m_bill)
        d.billAmount = std::abs(m_bill->dueAmount);
    d.balanceBefore = balanceBefore();
    d.balanceAfter = balanceAfter(amount);
    d.amount = amount;
    // Only from the party balance the server returned; without it the due after is not known.
    if (m_balance)
        d.outstandingAfter = std::max(0.0, fullDue() - amount);
    d.narration = m_narration.trimmed();
    return d;
}
