#pragma once

#include "core/api/pos_api.h"
#include "core/models/session.h"
#include "core/models/finance_voucher_data.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

// What one entry mode means. The mode text comes from the location and is compared exactly:
// "Payment" is not the payment mode, it is an unknown mode saved as a receipt to a customer with
// the kind "Payment".
struct FinanceEntryMode
{
    QString text;

    bool isCreditor() const { return text == u"payment"; }
    bool isCollect() const { return text == u"collect"; }
    bool isAdjust() const { return text == u"adjust"; }
    bool isRefund() const { return text == u"refund"; }
    // The payment section (mode cards, bank, against bill) is shown.
    bool needsMode() const { return !isAdjust() && !isCollect(); }
    QString title() const; // "New Receipt", "Cash Collect" ...
    QString partyType() const; // "creditor" or "customer"
    QString voucherType() const; // "purchase" or "sale"
    QString transactionKind() const; // sent with a payment save; empty for the due adjustment
    QString voucherPrefix() const; // "RV", "CV", "PV", "RFV", "JV", "FV"
    QString saveLabel() const; // "Save Payment", "Save Receipt", "Save Cash Collect" ...
    QString voucherTitle() const; // "RECEIPT", "CASH COLLECT", "DUE ADJUSTMENT" ...
    // Money leaves the shop (a payment or a refund): the account's balance goes down.
    bool moneyOut() const { return isCreditor() || isRefund(); }
};

// One line of the party sheet: a section heading, a party or the empty-list line.
struct FinancePartyRow
{
    enum Kind { Heading, Party, Empty };
    Kind kind = Party;
    QString text; // heading or empty-list text; for a party its name
    int party = -1; // index into the party list
    bool recent = false;
};

// The party sheet's search over one party list. The lower-cased search text of every party is
// made once, so that each keystroke only scans and builds the visible rows.
class FinancePartyIndex
{
public:
    FinancePartyIndex() = default;
    explicit FinancePartyIndex(const QList<LookupItem> &parties);

    // The rows for a search: "Recent" with the first two matches, the full list heading, the
    // matches after the first two (or all again when there are no more), or the empty line.
    QList<FinancePartyRow> rows(const QString &search, bool creditor) const;
    // The indexes of the matching parties, in list order.
    QList<int> matches(const QString &search) const;

private:
    QStringList m_haystacks;
};

// "9876543210 - Pune", "Cash Account" when the party has neither phone nor place.
QString financePartySubtitle(const LookupItem &party);
// The name is "CASH" in any letter case.
bool financeIsCashParty(const LookupItem &party);
// "Due for 2 Bills", "Due for 1 Bill", "No open bill".
QString financeOpenBillsText(qsizetype count);

// The state of the voucher entry, apart from its pixels: the lookups, the chosen party with its
// balance and open bills, the amount, the payment mode and bank, and the save. The cash and bank
// balances come from today's cash and bank book, so the voucher prints the account's real figure.
// No operation raises: failures come out through toast() or loadFailed().
class FinanceEntryScreenState : public QObject
{
    Q_OBJECT
public:
    enum class BookState { pending, ready, failed };

    static const QStringList &upiAccounts();

    FinanceEntryScreenState(PosApi api, Session session, QString mode, QDateTime now = QDateTime::currentDateTime(),
                            QObject *parent = nullptr);

    const FinanceEntryMode &mode() const { return m_mode; }
    const Session &session() const { return m_session; }
    const PosApi &api() const { return m_api; }

    bool isLoading() const { return m_loading; }
    const std::optional<QString> &loadError() const { return m_loadError; }
    bool isLoadingParty() const { return m_loadingParty; }
    bool isSaving() const { return m_saving; }
    // A save went out and no reply said what became of it: the voucher may be stored. The text
    // shown then (where to look); empty while no save went unanswered.
    const QString &unansweredText() const { return m_unanswered; }

    const QList<LookupItem> &parties() const { return m_parties; }
    const FinancePartyIndex &partyIndex() const { return m_partyIndex; }
    const QList<LookupItem> &banks() const { return m_banks; }
    const QList<OpenBillItem> &openBills() const { return m_openBills; }
    const std::optional<LookupItem> &party() const { return m_party; }
    const std::optional<LookupItem> &bank() const { return m_bank; }
    const std::optional<OpenBillItem> &bill() const { return m_bill; }
    const std::optional<CustomerBalance> &balance() const { return m_balance; }
    const QDateTime &date() const { return m_date; }
    const QString &payMode() const { return m_payMode; }
    const QString &amountText() const { return m_amountText; }
    const QString &narration() const { return m_narration; }
    // The user has given the entry something (a party, an amount, a narration, another day, mode,
    // account or bill) that leaving the page unsaved would drop.
    bool hasChanges() const;
    BookState bookState() const { return m_bookState; }

    // ---- the amount shortcuts ----
    double fullDue() const; // |net balance|, 0 without a balance
    std::optional<double> billDue() const; // |due| of the chosen bill
    // The chip texts in order: "Full Due ₹…", "Bill Due ₹…", "Oldest Bill", each under its condition.
    QStringList quickAmounts() const;
    void applyQuickAmount(const QString &chip);

    // ---- payment mode and balances ----
    // The bank a save sends: none for cash, else the picked one, else the first.
    std::optional<qint64> settlementBankId() const;
    std::optional<LookupItem> settlementBank() const; // the same, as the lookup entry
    QString apiPayMode() const; // "Cash" or "Online"
    // The balance a card shows for "Cash", "Bank" or "UPI"; none while unknown.
    std::optional<double> cardBalance(const QString &payMode) const;
    // The balance of the account the voucher moves, before and after; none when unknown and in
    // the due adjustment, which moves no money.
    std::optional<double> balanceBefore() const;
    std::optional<double> balanceAfter(double amount) const;
    // The strip's title: the bank a save sends ("Select bank" when none) or the UPI account and bank.
    QString stripName() const;
    QString accountName() const;

    // ---- edits ----
    void setAmountText(const QString &text) { m_amountText = text; }
    // The amount as the user types it: from then on a choice of party or bill no longer writes
    // over it (the amount shortcuts, asked for by name, still do), until the field is emptied.
    void typeAmount(const QString &text);
    void setNarration(const QString &text) { m_narration = text; }
    void setDate(const QDate &day);
    void setPayMode(const QString &payMode);
    void setBank(const LookupItem &bank);
    void setUpiAccount(const QString &account);
    void setBill(const std::optional<OpenBillItem> &bill, bool fillAmount);
    // A row of the allocation panel: the bill, and its due as the amount unless it is zero.
    void allocateBill(const OpenBillItem &bill);
    void autoOldestBill();

    // ---- operations ----
    QCoro::Task<> load(); // the lookups (and today's book) again
    QCoro::Task<> selectParty(LookupItem party); // balance and open bills together
    // Checks, then one save. Emits saved() with the voucher once the server gave an id. A receipt or
    // payment is stored once (createOnce): after a save that went unanswered it is looked for in
    // the payment report first, and found there it is the saved voucher.
    QCoro::Task<> save(bool printAfter);
    // The printable voucher of a saved id.
    FinanceVoucherData voucherData(qint64 id, double amount) const;

signals:
    void changed(); // anything shown changed
    void amountWritten(const QString &text); // the state wrote the amount (prefill, shortcut, bill)
    void toast(const QString &message);
    void amountRefused(); // the amount typed is not a number it takes
    void saved(const FinanceVoucherData &voucher, bool printAfter);

private:
    QCoro::Task<> loadBook(quint64 generation);
    void prefillAmount();
    void fillAmount(double value);
    void writeAmount(double value);

    PosApi m_api;
    Session m_session;
    FinanceEntryMode m_mode;
    QDateTime m_today;
    QList<LookupItem> m_parties;
    FinancePartyIndex m_partyIndex;
    QList<LookupItem> m_banks;
    QList<OpenBillItem> m_openBills;
    std::optional<LookupItem> m_party;
    std::optional<LookupItem> m_bank;
    std::optional<OpenBillItem> m_bill;
    std::optional<CustomerBalance> m_balance;
    std::optional<CashBankBookResponse> m_book;
    BookState m_bookState = BookState::pending;
    QDateTime m_date;
    QString m_payMode = QStringLiteral("Cash");
    QString m_upiAccount;
    QString m_amountText;
    bool m_amountTyped = false;
    QString m_narration;
    bool m_loading = true;
    std::optional<QString> m_loadError;
    bool m_loadingParty = false;
    bool m_saving = false;
    QString m_unanswered;
    quint64 m_loadGeneration = 0;
    quint64 m_partyGeneration = 0;
};
