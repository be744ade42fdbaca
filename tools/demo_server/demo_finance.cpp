// Receipts, payments, refunds and due adjustments, the cash and bank books, bank transfers, the
// bank statement and expenses and incomes of the demo company.
//
// Every entry is a voucher of data["bookVouchers"] (see demo_books.h), so the statements, dues
// and reports of the other areas see it too:
//   receipt / payment: {id, type, no, date, partyId, amount, mode, bank, narration, referenceId, userName, createdAt}
//                      (a refund is a receipt with a negative amount, a supplier's money back a
//                      payment with a negative amount)
//   adjustment:        {id, type, no, date, partyId, partyType, amount, narration, userName}
//   expense / income:  {id, type, no, date, name (the category), amount, mode, bank, narration, userName}
//   deposite / withdraw / contra: {id, type, no, date, amount, bank | fromBank, toBank, narration, userName}
// Banks are named in vouchers and listed with their ids in data["bankAccounts"]; opening balances
// are in data["bookOpening"].
#include "demo_books.h"
#include "demo_server.h"

#include <QDateTime>
#include <QTimer>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using namespace demobooks;

// The name every cash leg is booked under. It is also the exact `mode` text that marks a voucher
// as paid in cash. `savePayment` and `saveExpenseIncome` compare the mode with it, so the mode
// "cash" in lower case counts as a bank mode and needs a bank.
const QString cashAccount = QStringLiteral("Cash");
// The bank that a non-cash money voucher with an empty `bank` falls back to in `moneyAccountOf`.
// The seed also uses it for the first account and its opening balance.
const QString defaultBank = QStringLiteral("HDFC Bank");

// Returns the voucher array by reference so callers can append to it or edit it in place. Whatever
// else sits under the key is replaced by an empty array first, so a non-array value there is
// discarded.
DemoJson &vouchers(DemoJson &d)
{
    if (!d["bookVouchers"].is_array())
        d["bookVouchers"] = DemoJson::array();
    return d["bookVouchers"];
}

// Added on first use, once every area has seeded its keys: a second bank account and a few
// transfers, an income and an online expense, so that every book has something to show.
void ensureSeeded(DemoStore &st)
{
    // The flag lives in the store's data itself. The start-up timer, every handler and other areas
    // through `ensureFinanceSeeded` can all call this, and only the first call adds anything.
    DemoJson &d = st.data;
    if (d.value("financeSeeded", false))
        return;
    d["financeSeeded"] = true;
    // The first bank account is created only when there is no list at all. An existing list is
    // kept as it is.
    if (!d["bankAccounts"].is_array())
        d["bankAccounts"] = DemoJson::array({DemoJson{{"id", 1},
                                                      {"name", str(defaultBank)},
                                                      {"mobile", ""},
                                                      {"address", "MG Road, Bengaluru"},
                                                      {"gst", ""},
                                                      {"location", "Bengaluru"}}});
    // Looks for id 2, not for the second bank's name. A list that already holds any account with
    // id 2 gets no second bank. The opening balance below is still added under the second bank's
    // name.
    bool haveSecond = false;
    for (const auto &b : d["bankAccounts"])
        haveSecond = haveSecond || b.value("id", qint64(0)) == 2;
    if (!haveSecond)
        d["bankAccounts"].push_back(DemoJson{{"id", 2},
                                             {"name", "State Bank of India"},
                                             {"mobile", ""},
                                             {"address", "Jayanagar, Bengaluru"},
                                             {"gst", ""},
                                             {"location", "Bengaluru"}});
    // A missing `bookOpening` starts cash at 10000 and the default bank at 50000. The second
    // bank's 20000 is added on its own, so an opening seeded elsewhere keeps its figures and only
    // gains the missing bank.
    if (!d["bookOpening"].is_object())
        d["bookOpening"] = {{"cash", 10000.0}, {"banks", {{str(defaultBank), 50000.0}}}};
    if (!d["bookOpening"]["banks"].contains("State Bank of India"))
        d["bookOpening"]["banks"]["State Bank of India"] = 20000.0;

    // The entries are appended after whatever other areas seeded, so the stored array is not in
    // date order. `legsOn` sorts by date before any balance is run. For example, the withdrawal at
    // 10:05 two days ago is stored after the expense at 16:20 that day, yet it is booked first.
    // The fixed ids are skipped by `newVoucherId`.
    DemoJson &all = vouchers(d);
    all.push_back({{"id", 61},
                   {"type", "deposite"},
                   {"no", "BT-1"},
                   {"date", demoDaysAgo(6, "18:00:00")},
                   {"amount", 3000.0},
                   {"bank", str(defaultBank)},
                   {"narration", "Day's cash deposited"},
                   {"userName", "Demo Owner"}});
    // An income paid online into the default bank. It gives one leg of 1500 into that bank and a
    // "Commission" category for the income quick picks.
    all.push_back({{"id", 52},
                   {"type", "income"},
                   {"no", "I-1"},
                   {"date", demoDaysAgo(4, "11:00:00")},
                   {"name", "Commission"},
                   {"amount", 1500.0},
                   {"mode", "Online"},
                   {"bank", str(defaultBank)},
                   {"narration", "Distributor scheme"},
                   {"userName", "Demo Owner"}});
    // A transfer of 5000 between the two banks. It yields two legs: out of the default bank and
    // into the second bank. With all accounts shown, the two legs cancel in the total.
    all.push_back({{"id", 62},
                   {"type", "contra"},
                   {"no", "BT-2"},
                   {"date", demoDaysAgo(4, "12:00:00")},
                   {"amount", 5000.0},
                   {"fromBank", str(defaultBank)},
                   {"toBank", "State Bank of India"},
                   {"narration", "Funds for supplier payments"},
                   {"userName", "Demo Owner"}});
    // An online expense. Its mode is not "Cash", so `moneyAccountOf` books its 850 out of the
    // named bank.
    all.push_back({{"id", 53},
                   {"type", "expense"},
                   {"no", "E-2"},
                   {"date", demoDaysAgo(2, "16:20:00")},
                   {"name", "Electricity"},
                   {"amount", 850.0},
                   {"mode", "Online"},
                   {"bank", str(defaultBank)},
                   {"narration", "BESCOM bill"},
                   {"userName", "Demo Owner"}});
    // A withdrawal moves 1500 out of the second bank and into cash. Its bank is read from `bank`,
    // as for a deposit.
    all.push_back({{"id", 63},
                   {"type", "withdraw"},
                   {"no", "BT-3"},
                   {"date", demoDaysAgo(2, "10:05:00")},
                   {"amount", 1500.0},
                   {"bank", "State Bank of India"},
                   {"narration", "Petty cash"},
                   {"userName", "Demo Owner"}});
    // Today's movement, so that the finance hub opens on a working day.
    all.push_back({{"id", 71},
                   {"type", "receipt"},
                   {"no", "R-71"},
                   {"date", demoDaysAgo(0, "09:30:00")},
                   {"partyId", 1},
                   {"amount", 1500.0},
                   {"mode", "Cash"},
                   {"bank", ""},
                   {"narration", "Part payment of S-1"},
                   {"referenceId", 31},
                   {"userName", "Demo Owner"},
                   {"createdAt", demoDaysAgo(0, "09:30:00")}});
    // A refund is a receipt with a negative amount. It becomes one leg of 250 out of cash, titled
    // "Refund to" the party. It has no `referenceId`, so it names no bill.
    all.push_back({{"id", 72},
                   {"type", "receipt"},
                   {"no", "RF-72"},
                   {"date", demoDaysAgo(0, "11:10:00")},
                   {"partyId", 2},
                   {"amount", -250.0},
                   {"mode", "Cash"},
                   {"bank", ""},
                   {"narration", "Damaged bag returned"},
                   {"userName", "Demo Owner"},
                   {"createdAt", demoDaysAgo(0, "11:10:00")}});
    // A payment of 4000 out of the second bank. Its `referenceId` of 22 names the bill it settles,
    // which the dues use first and which the reports print as its reference.
    all.push_back({{"id", 73},
                   {"type", "payment"},
                   {"no", "PY-73"},
                   {"date", demoDaysAgo(0, "12:40:00")},
                   {"partyId", 5},
                   {"amount", 4000.0},
                   {"mode", "Online"},
                   {"bank", "State Bank of India"},
                   {"narration", "Against P-2"},
                   {"referenceId", 22},
                   {"userName", "Demo Owner"},
                   {"createdAt", demoDaysAgo(0, "12:40:00")}});
}

} // namespace

// Gives other areas, through `demo_books.h`, a way to ask for the one-time finance additions,
// which are otherwise local to this file.
void demobooks::ensureFinanceSeeded(DemoStore &st)
{
    ensureSeeded(st);
}

namespace {

// Collects every id already present in `bookVouchers`. It keeps drawing from the store's
// "bookVoucher" counter until the number is unused, so a counter value that a seeded or foreign
// voucher already holds (61, 71 and so on) is drawn past.
qint64 newVoucherId(DemoStore &st)
{
    QSet<qint64> used;
    for (const auto &v : vouchers(st.data))
        used.insert(v.value("id", qint64(0)));
    qint64 id = st.nextId("bookVoucher");
    while (used.contains(id))
        id = st.nextId("bookVoucher");
    return id;
}

// Matches on both id and type, so an id held by a voucher of another kind gives null. A payment
// PUT therefore cannot edit an expense with the same id. The pointer points into the array and
// holds only until the array is next changed.
DemoJson *voucher(DemoJson &d, qint64 id, std::initializer_list<const char *> types)
{
    for (auto &v : vouchers(d)) {
        if (v.value("id", qint64(0)) != id)
            continue;
        const std::string t = v.value("type", std::string());
        for (const char *type : types) {
            if (t == type)
                return &v;
        }
    }
    return nullptr;
}

// Erases only the first voucher with that id among the listed types and returns at once, so the
// invalidated iterator is never used again. It returns false when no voucher matches, which the
// caller turns into a 404.
bool removeVoucher(DemoJson &d, qint64 id, std::initializer_list<const char *> types)
{
    DemoJson &all = vouchers(d);
    for (auto it = all.begin(); it != all.end(); ++it) {
        const std::string t = it->value("type", std::string());
        if (it->value("id", qint64(0)) == id
            && std::any_of(types.begin(), types.end(), [&](const char *x) { return t == x; })) {
            all.erase(it);
            return true;
        }
    }
    return false;
}

// ---- banks ----

QString bankName(const DemoJson &d, qint64 id)
{
    for (const auto &b : listAt(d, "bankAccounts")) {
        if (b.value("id", qint64(0)) == id)
            return text(b, "name");
    }
    return {};
}

// Finds the first account whose name matches exactly. A voucher naming a bank that is not listed
// gives nullopt, which the rows send as a null `bankId`.
std::optional<qint64> bankIdOf(const DemoJson &d, const QString &name)
{
    for (const auto &b : listAt(d, "bankAccounts")) {
        if (text(b, "name") == name)
            return b.value("id", qint64(0));
    }
    return std::nullopt;
}

// Newest first, as the lists read.
void newestFirst(DemoJson &rows)
{
    // Compares the date strings as text, which orders dates of the same ISO shape by time. The
    // sort is stable, so rows with equal dates keep the order they were added in, and rows without
    // a date sort last.
    std::stable_sort(rows.begin(), rows.end(), [](const DemoJson &a, const DemoJson &b) {
        return a.value("date", std::string()) > b.value("date", std::string());
    });
}

DemoJson optionalId(std::optional<qint64> id)
{
    // An absent id becomes JSON null rather than 0.
    return id ? DemoJson(*id) : DemoJson(nullptr);
}

// Names in list order. This order decides the order of the book's accounts and of their summaries.
QStringList bankNames(const DemoJson &d)
{
    QStringList out;
    for (const auto &b : listAt(d, "bankAccounts"))
        out.append(text(b, "name"));
    return out;
}

// The opening balance is read from `bookOpening`: cash under "cash", a bank under `banks[name]`.
// It is 0 for a bank without an entry or when `bookOpening` is absent.
double openingOf(const DemoJson &d, const QString &account)
{
    const DemoJson opening = d.value("bookOpening", DemoJson::object());
    if (account == cashAccount)
        return opening.value("cash", 0.0);
    return opening.value("banks", DemoJson::object()).value(str(account), 0.0);
}

// ---- money movements: each voucher moves money in or out of one or two accounts ----

struct Leg
{
    // Points into `bookVouchers`. Legs are built and used within one request, before anything
    // changes the array.
    const DemoJson *v = nullptr;
    QString account; // "Cash" or a bank's name
    // Money coming into the account. Each leg built in `legsOf` sets either `in` or `out` and
    // leaves the other at 0.
    double in = 0;
    // Money leaving the account. For a refund receipt it is the negated stored amount, so it is
    // positive.
    double out = 0;
    // The same on both legs of a transfer. Rows and statements use it as the entry type.
    QString type; // the kind as the books show it
    // The row's description: the party, the expense or income category, or the other account of a
    // transfer.
    QString title;
};

// Only the exact mode "Cash" goes to the cash account. Any other mode goes to the voucher's bank,
// or to the default bank when `bank` is empty.
QString moneyAccountOf(const DemoJson &v)
{
    if (text(v, "mode") == u"Cash")
        return cashAccount;
    const QString bank = text(v, "bank");
    return bank.isEmpty() ? defaultBank : bank;
}

// Empty for vouchers without a party (expenses, transfers) and for a `partyId` no ledger has.
QString partyNameOf(const DemoJson &d, const DemoJson &v)
{
    const DemoJson *p = ledger(d, v.value("partyId", qint64(0)));
    return p ? text(*p, "name") : QString();
}

// Splits a voucher into the legs it books on the cash and bank accounts. For example, a receipt of
// -250 in cash gives one leg with `out` 250 on "Cash", typed "Refund". A contra of 5000 gives two
// legs, out of `fromBank` and into `toBank`. Bills, returns and adjustments give no legs, so they
// never move the cash or bank books.
QList<Leg> legsOf(const DemoJson &d, const DemoJson &v)
{
    const std::string type = v.value("type", std::string());
    const double amount = v.value("amount", 0.0);
    const QString party = partyNameOf(d, v);
    if (type == "receipt") {
        if (amount < 0)
            return {
                Leg{&v, moneyAccountOf(v), 0, -amount, QStringLiteral("Refund"), QStringLiteral("Refund to ") + party}};
        return {
            Leg{&v, moneyAccountOf(v), amount, 0, QStringLiteral("Receipt"), QStringLiteral("Receipt from ") + party}};
    }
    // A payment's sign is read the other way round from a receipt's. A positive amount leaves the
    // account, and a negative one is money coming back in.
    if (type == "payment") {
        // A supplier's money back on a purchase return: a payment with a negative amount.
        if (amount < 0)
            return {Leg{&v, moneyAccountOf(v), -amount, 0, QStringLiteral("Refund"),
                        QStringLiteral("Refund from ") + party}};
        return {
            Leg{&v, moneyAccountOf(v), 0, amount, QStringLiteral("Payment"), QStringLiteral("Payment to ") + party}};
    }
    if (type == "expense")
        return {Leg{&v, moneyAccountOf(v), 0, amount, QStringLiteral("Expense"), text(v, "name")}};
    if (type == "income")
        return {Leg{&v, moneyAccountOf(v), amount, 0, QStringLiteral("Income"), text(v, "name")}};
    // Deposits and withdrawals name their bank in `bank` and ignore `mode`. A deposit moves money
    // from cash to the bank, and a withdrawal moves it back.
    const QString bank = text(v, "bank");
    if (type == "deposite")
        return {Leg{&v, cashAccount, 0, amount, QStringLiteral("Deposite"),
                    QStringLiteral("Cash deposited in ") + bank},
                Leg{&v, bank, amount, 0, QStringLiteral("Deposite"), QStringLiteral("Cash deposit")}};
    if (type == "withdraw")
        return {Leg{&v, bank, 0, amount, QStringLiteral("Withdraw"), QStringLiteral("Cash withdrawal")},
                Leg{&v, cashAccount, amount, 0, QStringLiteral("Withdraw"),
                    QStringLiteral("Cash withdrawn from ") + bank}};
    // A contra does not involve cash. Each side is the bank named in the voucher, matched later by
    // exact name.
    if (type == "contra") {
        const QString from = text(v, "fromBank");
        const QString to = text(v, "toBank");
        return {Leg{&v, from, 0, amount, QStringLiteral("Contra"), QStringLiteral("Transfer to ") + to},
                Leg{&v, to, amount, 0, QStringLiteral("Contra"), QStringLiteral("Transfer from ") + from}};
    }
    // Any other type (sale, purchase, return, adjustment or an unknown one) books nothing.
    return {};
}

// Every leg on the accounts, oldest first.
QList<Leg> legsOn(const DemoJson &d, const QStringList &accounts)
{
    QList<Leg> out;
    for (const auto &v : listAt(d, "bookVouchers")) {
        for (const Leg &leg : legsOf(d, v)) {
            if (accounts.contains(leg.account))
                out.append(leg);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const Leg &a, const Leg &b) {
        return a.v->value("date", std::string()) < b.v->value("date", std::string());
    });
    return out;
}

// The figures of one account over one period. `opening` is the balance before the period, and
// `count` covers only legs inside it.
struct AccountFigures
{
    double opening = 0, in = 0, out = 0;
    qint64 count = 0;
    // Rounded once here, from figures that `figuresOf` has already rounded.
    double closing() const { return round2(opening + in - out); }
};

// Legs dated before `from` fold into the opening balance, legs in the period add to `in` and
// `out`, and legs after `to` are ignored. With `from` null, nothing folds and every leg up to `to`
// is in the period. Counting only the entries seeded here, a period starting three days ago opens
// cash at 10000 - 3000 = 7000.
AccountFigures figuresOf(const DemoJson &d, const QString &account, const QDate &from, const QDate &to)
{
    AccountFigures f;
    f.opening = openingOf(d, account);
    for (const Leg &leg : legsOn(d, {account})) {
        const QDate day = dayOf(*leg.v);
        if (from.isValid() && day < from) {
            f.opening += leg.in - leg.out;
        } else if (inPeriod(day, from, to)) {
            f.in += leg.in;
            f.out += leg.out;
            ++f.count;
        }
    }
    // The figures are summed unrounded and rounded once each at the end, so small binary errors
    // per leg do not add up to a paisa.
    f.opening = round2(f.opening);
    f.in = round2(f.in);
    f.out = round2(f.out);
    return f;
}

// Receipts and payments map to "payment", expenses and incomes to "expense_income", and everything
// else, including deposits, withdrawals and contras, to "bank_transfer". The bank statement sends
// this value, and the book remaps it below.
QString sourceTypeOf(const DemoJson &v)
{
    const std::string t = v.value("type", std::string());
    if (t == "receipt" || t == "payment")
        return QStringLiteral("payment");
    if (t == "expense" || t == "income")
        return QStringLiteral("expense_income");
    return QStringLiteral("bank_transfer");
}

// The book's source types are those its ledger acts on: "cash" for receipts and payments (they
// open as vouchers), "bank" for deposits, withdrawals and transfers (edited and deleted there).
QString bookSourceTypeOf(const DemoJson &v)
{
    const QString source = sourceTypeOf(v);
    if (source == u"payment")
        return QStringLiteral("cash");
    if (source == u"bank_transfer")
        return QStringLiteral("bank");
    return source;
}

// The name shown for an account: a fixed label for cash, and the bank's name with a
// current-account suffix for a bank.
QString accountNameOf(const QString &account)
{
    return account == cashAccount ? QStringLiteral("Cash in Hand") : account + QStringLiteral(" Current A/c");
}

// A fixed prefix followed by the bank id, padded with zeros to at least two digits. Id 2 ends in
// "02", an unlisted bank's id 0 in "00", and an id of three digits keeps all three.
QString accountNoOf(qint64 bankId)
{
    return QStringLiteral("501000123400%1").arg(bankId, 2, 10, QLatin1Char('0'));
}

// ---- request helpers ----

std::optional<qint64> bodyId(const DemoCall &c, const char *key)
{
    const auto it = c.body.find(key);
    if (it == c.body.end() || !it->is_number())
        return std::nullopt;
    return qint64(it->get<double>());
}

// The voucher date as the client sent it, or now.
std::string bodyDate(const DemoCall &c)
{
    const QString date = bodyText(c, "date");
    return str(date.isEmpty() ? demoNowIso() : date);
}

// The reply echoes the amount as the caller passes it. `savePayment` passes the positive amount
// even for a refund it stores as negative.
StubReply saved(qint64 id, double amount)
{
    return demoJson({{"id", id}, {"message", "Saved"}, {"amount", amount}});
}

// Every handler checks this before `ensureSeeded`, so a refused call neither seeds nor changes
// anything.
bool deny(const DemoCall &c)
{
    return !demoAuthorized(c.request);
}

// DELETE of a voucher of one of the types; a voucher of another type is not found.
StubReply deleteVoucher(DemoCall &c, DemoStore &st, std::initializer_list<const char *> types, const QString &notFound)
{
    if (deny(c))
        return unauthorized();
    ensureSeeded(st);
    if (!removeVoucher(st.data, c.paramInt(QStringLiteral("id")), types))
        return demoError(404, notFound);
    return demoJson({{"message", "Deleted"}});
}

// ---- payments ----

// POST (id 0) and PUT share the checks and the fields.
StubReply savePayment(DemoCall &c, DemoStore &st, qint64 id)
{
    if (deny(c))
        return unauthorized();
    ensureSeeded(st);
    DemoJson &d = st.data;
    // A missing or non-numeric `partyId` becomes 0 and fails the ledger check, unless a ledger
    // holds id 0.
    const qint64 partyId = bodyId(c, "partyId").value_or(0);
    if (!ledger(d, partyId))
        return demoError(400, QStringLiteral("Choose a party"));
    // Lower-cased, so "Refund" or "RECEIPT" is accepted.
    const QString kind = bodyText(c, "transactionKind").toLower();
    if (kind != u"receipt" && kind != u"payment" && kind != u"refund")
        return demoError(400, QStringLiteral("Unknown voucher kind"));
    const double amount = bodyNumber(c, "amount");
    // Written as `!(amount > 0)` so that NaN is refused along with zero and negatives. A refund is
    // sent positive and negated when stored.
    if (!(amount > 0))
        return demoError(400, QStringLiteral("Enter an amount above zero"));
    // An empty mode means cash. The comparison with "Cash" that follows is case-sensitive.
    const QString mode = bodyText(c, "mode").isEmpty() ? QStringLiteral("Cash") : bodyText(c, "mode");
    const QString bank = bankName(d, bodyId(c, "bankId").value_or(0));
    // Only a non-cash mode needs a listed bank. For cash, `bankId` is ignored and the stored bank
    // is left empty.
    if (mode != cashAccount && bank.isEmpty())
        return demoError(400, QStringLiteral("Choose a bank account"));
    DemoJson *v = nullptr;
    if (id > 0) {
        v = voucher(d, id, {"receipt", "payment"});
        if (!v)
            return demoError(404, QStringLiteral("Voucher not found"));
    } else {
        id = newVoucherId(st);
        // `createdAt` is set only here, so an edit keeps the first save time.
        vouchers(d).push_back({{"id", id}, {"createdAt", str(demoNowIso())}});
        v = &vouchers(d).back();
        // The number's prefix comes from the kind at creation: payment 80 gives "PY-80", refund 80
        // gives "RF-80" and receipt 80 gives "R-80".
        const char *prefix = kind == u"payment" ? "PY-" : kind == u"refund" ? "RF-" : "R-";
        (*v)["no"] = prefix + std::to_string(id);
        (*v)["referenceId"] = optionalId(bodyId(c, "referenceId"));
    }
    (*v)["type"] = kind == u"payment" ? "payment" : "receipt";
    (*v)["date"] = bodyDate(c);
    (*v)["partyId"] = partyId;
    (*v)["amount"] = kind == u"refund" ? -amount : amount;
    (*v)["mode"] = str(mode);
    (*v)["bank"] = str(mode == cashAccount ? QString() : bank);
    (*v)["narration"] = str(bodyText(c, "narration"));
    (*v)["userName"] = str(bodyText(c, "userName"));
    // The amount is the positive value from the body, also for a refund stored as negative.
    return saved(id, amount);
}

// Creates an adjustment and never edits one. Any non-zero amount is taken, either sign. With no
// mode or bank it books no cash or bank leg, and it only changes the party's due through
// `dueEffect`. `partyType` is stored as sent, not checked against the ledger.
StubReply dueAdjust(DemoCall &c, DemoStore &st)
{
    if (deny(c))
        return unauthorized();
    ensureSeeded(st);
    DemoJson &d = st.data;
    const qint64 partyId = bodyId(c, "partyId").value_or(0);
    if (!ledger(d, partyId))
        return demoError(400, QStringLiteral("Choose a party"));
    const double amount = bodyNumber(c, "amount");
    if (amount == 0)
        return demoError(400, QStringLiteral("Enter the amount to adjust"));
    const qint64 id = newVoucherId(st);
    vouchers(d).push_back({{"id", id},
                           {"type", "adjustment"},
                           {"no", "ADJ-" + std::to_string(id)},
                           {"date", bodyDate(c)},
                           {"partyId", partyId},
                           {"partyType", str(bodyText(c, "partyType"))},
                           {"amount", amount},
                           {"narration", str(bodyText(c, "narration"))},
                           {"userName", str(bodyText(c, "userName"))}});
    return saved(id, amount);
}

// An unknown party gets an empty list rather than an error. Dues are taken as of now (null day),
// and bills are listed oldest first in `vouchersOf` order.
StubReply openBills(DemoCall &c, DemoStore &st)
{
    if (deny(c))
        return unauthorized();
    ensureSeeded(st);
    const DemoJson &d = st.data;
    const DemoJson *party = ledger(d, c.argInt(QStringLiteral("partyId")));
    if (!party)
        return demoJson(DemoJson::array());
    const QHash<qint64, double> dues = openDues(d, *party, QDate());
    DemoJson out = DemoJson::array();
    for (const DemoJson *v : vouchersOf(d, party->value("id", qint64(0)))) {
        const qint64 id = v->value("id", qint64(0));
        // Bills due half a paisa or less are hidden: a due of 0.004 is left out and 0.01 is shown.
        // Key 0 (on-account due) never appears, because only the party's bills are walked. A bill
        // missing from the hash reads as 0.
        if (!isBill(*v) || dues.value(id) <= 0.005)
            continue;
        out.push_back({{"id", id},
                       {"billNo", v->value("no", std::string())},
                       {"dueAmount", dues.value(id)},
                       {"date", v->value("date", std::string())},
                       {"voucherType", v->value("type", std::string())},
                       {"amount", total(*v)}});
    }
    return demoJson(out);
}

// Filters money vouchers by period, the ledger's party type, kind, mode and a search over party,
// number and narration. "all" or an empty filter lets everything through. A voucher whose party is
// gone has an empty type, so any specific party type drops it. Totals cover every matching row,
// not only the page.
StubReply paymentReport(DemoCall &c, DemoStore &st)
{
    if (deny(c))
        return unauthorized();
    ensureSeeded(st);
    DemoJson &d = st.data;
    const QDate from = fromArg(c), to = toArg(c);
    const QString partyType = c.arg(QStringLiteral("partyType")).toLower();
    const QString txnType = c.arg(QStringLiteral("txnType")).toLower();
    const QString mode = c.arg(QStringLiteral("mode")).toLower();
    const QString search = c.arg(QStringLiteral("search"));
    DemoJson rows = DemoJson::array();
    const QHash<qint64, std::string> bills = billNumbers(d);
    double receipts = 0, refunds = 0, payments = 0;
    for (const auto &v : vouchers(d)) {
        if (!isMoney(v) || !inPeriod(dayOf(v), from, to))
            continue;
        const DemoJson *party = ledger(d, v.value("partyId", qint64(0)));
        const QString type = party ? text(*party, "type").toLower() : QString();
        const bool isPayment = v.value("type", std::string()) == "payment";
        const double amount = v.value("amount", 0.0);
        // A negative payment stays of kind "payment", so the "refund" filter finds only receipts
        // with a negative amount.
        const QString kind = isPayment ? QStringLiteral("payment")
            : amount < 0               ? QStringLiteral("refund")
                                       : QStringLiteral("receipt");
        if (!partyType.isEmpty() && partyType != u"all" && partyType != type)
            continue;
        if (!txnType.isEmpty() && txnType != u"all" && txnType != kind)
            continue;
        if (!mode.isEmpty() && mode != u"all" && mode != text(v, "mode").toLower())
            continue;
        if (!matches(partyNameOf(d, v) + u' ' + text(v, "no") + u' ' + text(v, "narration"), search))
            continue;
        // A supplier's money back (a negative payment) takes off the payments.
        if (isPayment)
            payments += amount;
        else
            (amount < 0 ? refunds : receipts) += std::abs(amount);
        // The bank name is stored as text, and its id is found again by name. A bank not in the
        // list comes out with a null `bankId`.
        const QString bank = text(v, "bank");
        rows.push_back({{"id", v["id"]},
                        {"date", v["date"]},
                        {"partyId", v.value("partyId", qint64(0))},
                        {"partyName", str(partyNameOf(d, v))},
                        {"partyType", str(type)},
                        {"transactionType", isPayment ? "Payment" : "Receipt"},
                        {"mode", v.value("mode", std::string())},
                        {"bankId", optionalId(bank.isEmpty() ? std::nullopt : bankIdOf(d, bank))},
                        {"bankName", str(bank)},
                        {"referenceNo", settledBillNo(bills, v)},
                        {"narration", v.value("narration", std::string())},
                        {"amount", std::abs(amount)},
                        {"signedAmount", isPayment ? -amount : amount},
                        {"createdAt", v.value("createdAt", v.value("date", std::string()))},
                        {"referenceId", v.contains("referenceId") ? v["referenceId"] : DemoJson(nullptr)},
                        {"userName", v.value("userName", std::string("Demo Owner"))}});
    }
    // Sorted before paging, so the first page holds the newest rows.
    newestFirst(rows);
    // Defaults to pages of 100 rows.
    DemoJson out = page(rows, c, 100);
    // Receipts and refunds were summed as absolute values, so a refund of 250 adds 250 to
    // `refunds` and is negated only here.
    out["totalReceipt"] = round2(receipts);
    // A signed sum, as the books read it: receipts plus refunds is the day's net inflow.
    out["totalRefund"] = round2(-refunds);
    // Payments are summed with their sign, so payments of 4000 and -600 give 3400.
    out["totalPayment"] = round2(payments);
    return demoJson(out);
}

// ---- cash and bank book ----

DemoJson bookRow(const DemoJson &d, const QHash<qint64, std::string> &bills, const Leg &leg, double runningBalance)
{
    const DemoJson &v = *leg.v;
    const bool cash = leg.account == cashAccount;
    return {{"rowId", v.value("id", qint64(0))},
            {"sourceType", str(bookSourceTypeOf(v))},
            {"date", v.value("date", std::string())},
            {"accountScope", cash ? "cash" : "bank"},
            {"bankId", cash ? DemoJson(nullptr) : optionalId(bankIdOf(d, leg.account))},
            {"bankName", cash ? std::string() : str(leg.account)},
            {"accountName", str(accountNameOf(leg.account))},
            {"transactionType", str(leg.type)},
            {"title", str(leg.title)},
            {"partyId", v.contains("partyId") ? v["partyId"] : DemoJson(nullptr)},
            {"partyName", str(partyNameOf(d, v))},
            {"referenceNo", settledBillNo(bills, v)},
            {"mode", v.value("mode", std::string(cash ? "Cash" : "Online"))},
            {"narration", v.value("narration", std::string())},
            {"amountIn", leg.in},
            {"amountOut", leg.out},
            {"netAmount", round2(leg.in - leg.out)},
            {"runningBalance", round2(runningBalance)},
            {"voucherType", v.value("type", std::string())},
            {"referenceId",
             v.contains("referenceId") && v["referenceId"].is_number() ? v["referenceId"] : DemoJson(0)}};
}

// Chooses the accounts in the book. A positive `bankId` shows only that bank whatever the scope.
// Otherwise scope "cash" shows cash only, "bank" shows every bank, and anything else shows cash
// and every bank. A `bankId` naming no bank leaves no account, so the book has no rows and zero
// totals.
StubReply cashBankBook(DemoCall &c, DemoStore &st)
{
    if (deny(c))
        return unauthorized();
    ensureSeeded(st);
    const DemoJson &d = st.data;
    const QDate from = fromArg(c), to = toArg(c);
    const QString scope = c.arg(QStringLiteral("scope")).toLower();
    const QString search = c.arg(QStringLiteral("search"));
    const qint64 bankId = c.argInt(QStringLiteral("bankId"));
    const QString chosenBank = bankId > 0 ? bankName(d, bankId) : QString();

    QStringList accounts;
    if (bankId <= 0 && scope != u"bank")
        accounts.append(cashAccount);
    if (scope != u"cash" || bankId > 0) {
        for (const QString &b : bankNames(d)) {
            if (bankId <= 0 || b == chosenBank)
                accounts.append(b);
        }
    }

    DemoJson summaries = DemoJson::array();
    // The cash figures are computed whatever the scope. The bank figures sum every bank, or only
    // the chosen one. `total` sums only the accounts that are shown.
    AccountFigures cash = figuresOf(d, cashAccount, from, to), banks, total;
    for (const QString &b : bankNames(d)) {
        if (bankId > 0 && b != chosenBank)
            continue;
        const AccountFigures f = figuresOf(d, b, from, to);
        // Each bank's figures arrive already rounded. Their sums are rounded again when sent.
        banks.opening += f.opening;
        banks.in += f.in;
        banks.out += f.out;
    }
    for (const QString &account : accounts) {
        const AccountFigures f = figuresOf(d, account, from, to);
        total.opening += f.opening;
        total.in += f.in;
        total.out += f.out;
        const bool isCash = account == cashAccount;
        summaries.push_back({{"scope", isCash ? "cash" : "bank"},
                             {"bankId", isCash ? DemoJson(nullptr) : optionalId(bankIdOf(d, account))},
                             {"bankName", isCash ? std::string() : str(account)},
                             {"accountName", str(accountNameOf(account))},
                             {"accountNo", isCash ? std::string() : str(accountNoOf(bankIdOf(d, account).value_or(0)))},
                             {"openingBalance", f.opening},
                             {"periodIn", f.in},
                             {"periodOut", f.out},
                             {"closingBalance", f.closing()},
                             {"transactionCount", f.count}});
    }

    // The running balance covers every row of the chosen accounts; the search only hides rows.
    double running = total.opening;
    // The running balance starts from the summed opening of the shown accounts.
    DemoJson rows = DemoJson::array();
    const QHash<qint64, std::string> bills = billNumbers(d);
    for (const Leg &leg : legsOn(d, accounts)) {
        const QDate day = dayOf(*leg.v);
        if (!inPeriod(day, from, to))
            continue;
        // Moves with each leg in date order, including rows the search hides, so a shown row's
        // balance is what the accounts hold after it. Counting only the seeded cash entries from
        // three days ago: 7000, +1500 withdrawn to 8500, +1500 received to 10000, then -250
        // refunded to 9750. With all accounts shown, a contra's two legs cancel.
        running += leg.in - leg.out;
        if (matches(leg.title + u' ' + partyNameOf(d, *leg.v) + u' ' + text(*leg.v, "no") + u' '
                        + text(*leg.v, "narration"),
                    search))
            rows.push_back(bookRow(d, bills, leg, running));
    }
    // Paging comes after the running balance, so a row on page two still counts every earlier row.
    // Pages default to 50 rows.
    DemoJson out = page(rows, c, 50);
    // An open bound is a null date, which is sent as an empty string.
    out["from"] = str(from.toString(Qt::ISODate));
    out["to"] = str(to.toString(Qt::ISODate));
    // Echoed lower-cased, with "all" when no scope was asked for.
    out["scope"] = str(scope.isEmpty() ? QStringLiteral("all") : scope);
    out["search"] = str(search);
    out["bankId"] = bankId > 0 ? DemoJson(bankId) : DemoJson(nullptr);
    out["bankName"] = str(chosenBank);
    // The cash figures come straight from `figuresOf`, which has already rounded them.
    out["cashOpening"] = cash.opening;
    out["cashIn"] = cash.in;
    out["cashOut"] = cash.out;
    out["cashClosing"] = cash.closing();
    out["bankOpening"] = round2(banks.opening);
    out["bankIn"] = round2(banks.in);
    out["bankOut"] = round2(banks.out);
    out["bankClosing"] = banks.closing();
    out["totalOpening"] = round2(total.opening);
    out["totalIn"] = round2(total.in);
    out["totalOut"] = round2(total.out);
    out["totalClosing"] = total.closing();
    out["accounts"] = summaries;
    return demoJson(out);
}

// ---- bank transfers: cash deposits, withdrawals and bank-to-bank ----

StubReply saveTransfer(DemoCall &c, DemoStore &st, qint64 id)
{
    if (deny(c))
        return unauthorized();
    ensureSeeded(st);
    DemoJson &d = st.data;
    const QString type = bodyText(c, "type").toLower();
    const double amount = bodyNumber(c, "amount");
    if (!(amount > 0))
        return demoError(400, QStringLiteral("Enter an amount above zero"));
    QString bank, fromBank, toBank;
    if (type == u"deposite" || type == u"withdraw") {
        bank = bankName(d, bodyId(c, "bankId").value_or(0));
        if (bank.isEmpty())
            return demoError(400, QStringLiteral("Choose a bank account"));
    } else if (type == u"contra") {
        fromBank = bankName(d, bodyId(c, "fromBankId").value_or(0));
        toBank = bankName(d, bodyId(c, "toBankId").value_or(0));
        if (fromBank.isEmpty() || toBank.isEmpty())
            return demoError(400, QStringLiteral("Choose both bank accounts"));
        // One bank on both sides would book two legs on a single account that cancel each other.
        if (fromBank == toBank)
            return demoError(400, QStringLiteral("Choose two different bank accounts"));
    } else {
        return demoError(400, QStringLiteral("Unknown entry type"));
    }
    DemoJson *v = nullptr;
    if (id > 0) {
        // Only deposits, withdrawals and contras can be edited here. Any other voucher with the id
        // answers 404.
        v = voucher(d, id, {"deposite", "withdraw", "contra"});
        if (!v)
            return demoError(404, QStringLiteral("Entry not found"));
    } else {
        id = newVoucherId(st);
        vouchers(d).push_back({{"id", id}, {"no", "BT-" + std::to_string(id)}});
        v = &vouchers(d).back();
    }
    (*v)["type"] = str(type);
    (*v)["date"] = bodyDate(c);
    (*v)["amount"] = amount;
    (*v)["bank"] = str(bank);
    (*v)["fromBank"] = str(fromBank);
    (*v)["toBank"] = str(toBank);
    (*v)["narration"] = str(bodyText(c, "narration"));
    (*v)["userName"] = str(bodyText(c, "userName"));
    return saved(id, amount);
}

// ---- bank statement ----

// The book keeps "Deposite", the word its type filter and bank-entry editor match on; the
// statement's entry types are the server's own words, so a deposit is spelled right there.
QString statementEntryType(const QString &bookType)
{
    return bookType == u"Deposite" ? QStringLiteral("Deposit") : bookType;
}

// A `bankId` naming no listed bank falls back to the first account, or to 0 with no bank when the
// list is empty. The branch name is the first branch's name and is the same on every row.
StubReply bankStatement(DemoCall &c, DemoStore &st)
{
    if (deny(c))
        return unauthorized();
    ensureSeeded(st);
    const DemoJson &d = st.data;
    const QDate from = fromArg(c), to = toArg(c);
    const QString search = c.arg(QStringLiteral("search"));
    qint64 bankId = c.argInt(QStringLiteral("bankId"));
    if (bankName(d, bankId).isEmpty())
        bankId = listAt(d, "bankAccounts").empty() ? 0 : d["bankAccounts"][0].value("id", qint64(0));
    const QString bank = bankName(d, bankId);
    const QString branchName = listAt(d, "branches").empty() ? QString() : text(d["branches"][0], "name");

    DemoJson banks = DemoJson::array();
    // Each account's current balance is taken over all dates (both bounds null), whatever period
    // was asked for.
    for (const auto &b : listAt(d, "bankAccounts")) {
        const qint64 id = b.value("id", qint64(0));
        banks.push_back({{"bankId", id},
                         {"bankName", b.value("name", std::string())},
                         {"accountName", str(accountNameOf(text(b, "name")))},
                         {"accountNo", str(accountNoOf(id))},
                         {"branch", b.value("address", std::string())},
                         {"currentBalance", figuresOf(d, text(b, "name"), QDate(), QDate()).closing()}});
    }

    // The statement uses the chosen bank's figures for the period. Its running balance starts from
    // that bank's opening and counts rows the search hides.
    const AccountFigures f = figuresOf(d, bank, from, to);
    double running = f.opening;
    DemoJson rows = DemoJson::array();
    const QHash<qint64, std::string> bills = billNumbers(d);
    for (const Leg &leg : legsOn(d, {bank})) {
        const QDate day = dayOf(*leg.v);
        if (!inPeriod(day, from, to))
            continue;
        running += leg.in - leg.out;
        if (!matches(leg.title + u' ' + partyNameOf(d, *leg.v) + u' ' + text(*leg.v, "no") + u' '
                         + text(*leg.v, "narration"),
                     search))
            continue;
        // Debit is money out of the bank and credit is money in. Vouchers without a party, such as
        // transfers and expenses, show the leg's title as the party, for example "Transfer to" the
        // other bank. A missing `partyId` is sent as 0.
        rows.push_back({{"rowId", leg.v->value("id", qint64(0))},
                        {"sourceType", str(sourceTypeOf(*leg.v))},
                        {"date", leg.v->value("date", std::string())},
                        {"entryType", str(statementEntryType(leg.type))},
                        {"mode", leg.v->value("mode", std::string("Online"))},
                        {"partyId", leg.v->value("partyId", qint64(0))},
                        {"partyName", str(partyNameOf(d, *leg.v).isEmpty() ? leg.title : partyNameOf(d, *leg.v))},
                        {"referenceNo", settledBillNo(bills, *leg.v)},
                        {"narration", leg.v->value("narration", std::string())},
                        {"branchName", str(branchName)},
                        {"debit", leg.out},
                        {"credit", leg.in},
                        {"balance", round2(running)},
                        {"referenceId", 0}});
    }
    DemoJson out = page(rows, c, 100);
    out["bankId"] = bankId > 0 ? DemoJson(bankId) : DemoJson(nullptr);
    out["bankName"] = str(bank);
    out["accountName"] = str(bank.isEmpty() ? QString() : accountNameOf(bank));
    out["accountNo"] = str(bank.isEmpty() ? QString() : accountNoOf(bankId));
    // The chosen bank's address from the list built above, or empty when no account matches.
    out["branch"] = banks.empty() ? std::string() : [&] {
        for (const auto &b : banks) {
            if (b.value("bankId", qint64(0)) == bankId)
                return b.value("branch", std::string());
        }
        return std::string();
    }();
    out["openingBalance"] = f.opening;
    out["totalCredit"] = f.in;
    out["totalDebit"] = f.out;
    out["closingBalance"] = f.closing();
    out["banks"] = banks;
    out["from"] = str(from.toString(Qt::ISODate));
    out["to"] = str(to.toString(Qt::ISODate));
    out["search"] = str(search);
    return demoJson(out);
}

// ---- expenses and incomes ----

StubReply expenseIncome(DemoCall &c, DemoStore &st)
{
    if (deny(c))
        return unauthorized();
    ensureSeeded(st);
    const DemoJson &d = st.data;
    const QDate from = fromArg(c), to = toArg(c);
    const QString type = c.arg(QStringLiteral("type")).toLower();
    const QString mode = c.arg(QStringLiteral("mode")).toLower();
    const QString search = c.arg(QStringLiteral("search"));
    DemoJson rows = DemoJson::array();
    QStringList categories;
    double expenses = 0, incomes = 0;
    // The editor offers the reply's categories as quick picks for the entry it opens, an expense
    // unless the list is of incomes; so an income's category (Commission) is offered for incomes
    // only, and an expense's for expenses.
    const std::string offered = type == u"income" ? "income" : "expense";
    for (const auto &v : listAt(d, "bookVouchers")) {
        const std::string t = v.value("type", std::string());
        if (t != "expense" && t != "income")
            continue;
        const QString category = text(v, "name");
        // The distinct check is exact text, so "Rent" and "rent" are both offered.
        if (t == offered && !category.isEmpty() && !categories.contains(category))
            categories.append(category);
        if (!inPeriod(dayOf(v), from, to))
            continue;
        if (!type.isEmpty() && type != u"all" && type != QString::fromStdString(t))
            continue;
        if (!mode.isEmpty() && mode != u"all" && mode != text(v, "mode").toLower())
            continue;
        if (!matches(category + u' ' + text(v, "narration") + u' ' + text(v, "no"), search))
            continue;
        const double amount = v.value("amount", 0.0);
        (t == "expense" ? expenses : incomes) += amount;
        const QString bank = text(v, "bank");
        rows.push_back({{"id", v["id"]},
                        {"date", v["date"]},
                        {"type", t == "expense" ? "Expense" : "Income"},
                        {"mode", v.value("mode", std::string("Cash"))},
                        {"bankId", optionalId(bank.isEmpty() ? std::nullopt : bankIdOf(d, bank))},
                        {"bankName", str(bank)},
                        {"category", str(category)},
                        {"narration", v.value("narration", std::string())},
                        {"amount", amount},
                        {"userName", v.value("userName", std::string("Demo Owner"))}});
    }
    newestFirst(rows);
    // Sorted without regard to case: "Rent" and "rent" sort together, and both stay in the list.
    categories.sort(Qt::CaseInsensitive);
    DemoJson names = DemoJson::array();
    for (const QString &n : categories)
        names.push_back(str(n));
    // Pages default to 50 rows.
    DemoJson out = page(rows, c, 50);
    out["totalExpense"] = round2(expenses);
    out["totalIncome"] = round2(incomes);
    // For example, an income of 1500 and an expense of 850 give a net of 650.
    out["netAmount"] = round2(incomes - expenses);
    out["categories"] = names;
    out["from"] = str(from.toString(Qt::ISODate));
    out["to"] = str(to.toString(Qt::ISODate));
    out["type"] = str(type);
    out["mode"] = str(mode);
    out["search"] = str(search);
    return demoJson(out);
}

// Runs all checks before creating, in this order: type, amount, category, then mode and bank. The
// category is trimmed and must not be empty. The number's prefix, "E-" or "I-", comes from the
// type at creation and stays when an edit switches the type.
StubReply saveExpenseIncome(DemoCall &c, DemoStore &st, qint64 id)
{
    if (deny(c))
        return unauthorized();
    ensureSeeded(st);
    DemoJson &d = st.data;
    const QString type = bodyText(c, "type").toLower();
    if (type != u"expense" && type != u"income")
        return demoError(400, QStringLiteral("Choose Expense or Income"));
    const double amount = bodyNumber(c, "amount");
    if (!(amount > 0))
        return demoError(400, QStringLiteral("Enter an amount above zero"));
    const QString category = bodyText(c, "category");
    if (category.isEmpty())
        return demoError(400, QStringLiteral("Enter a category"));
    const QString mode = bodyText(c, "mode").isEmpty() ? QStringLiteral("Cash") : bodyText(c, "mode");
    // For a cash entry the bank is looked up but not needed, and it is stored empty below.
    const QString bank = bankName(d, bodyId(c, "bankId").value_or(0));
    if (mode != cashAccount && bank.isEmpty())
        return demoError(400, QStringLiteral("Choose a bank account"));
    DemoJson *v = nullptr;
    if (id > 0) {
        v = voucher(d, id, {"expense", "income"});
        if (!v)
            return demoError(404, QStringLiteral("Entry not found"));
    } else {
        id = newVoucherId(st);
        vouchers(d).push_back({{"id", id}, {"no", (type == u"expense" ? "E-" : "I-") + std::to_string(id)}});
        v = &vouchers(d).back();
    }
    (*v)["type"] = str(type);
    (*v)["date"] = bodyDate(c);
    (*v)["name"] = str(category);
    (*v)["amount"] = amount;
    (*v)["mode"] = str(mode);
    (*v)["bank"] = str(mode == cashAccount ? QString() : bank);
    (*v)["narration"] = str(bodyText(c, "narration"));
    (*v)["userName"] = str(bodyText(c, "userName"));
    return saved(id, amount);
}

// The lambda receives the server and registers this area's routes. The seed goes through a
// zero-delay timer, so it runs from the event loop after start-up rather than during registration.
DemoRoutes reg([](DemoServer &s) {
    // Seeded at start-up, after every area has seeded its keys, so the reports show the same books
    // before and after a finance screen is first opened.
    QTimer::singleShot(0, [store = &s.store()] { ensureSeeded(*store); });
    // Adjustments are only ever created; no route here edits or deletes one.
    s.route("POST", "/api/pos/payments/due-adjust", dueAdjust);
    // The fixed paths sit beside `/:id`, which only PUT and DELETE use, so GET open-bills and GET
    // report never reach a handler for an id.
    s.route("GET", "/api/pos/payments/open-bills", openBills);
    s.route("GET", "/api/pos/payments/report", paymentReport);
    // Id 0 makes `savePayment` create a new voucher. The PUT below passes the path's id to edit
    // one.
    s.route("POST", "/api/pos/payments", [](DemoCall &c, DemoStore &st) { return savePayment(c, st, 0); });
    s.route("PUT", "/api/pos/payments/:id",
            [](DemoCall &c, DemoStore &st) { return savePayment(c, st, c.paramInt(QStringLiteral("id"))); });
    s.route("DELETE", "/api/pos/payments/:id", [](DemoCall &c, DemoStore &st) {
        // Only receipts and payments are deleted here, refunds included since they are stored as
        // receipts.
        return deleteVoucher(c, st, {"receipt", "payment"}, QStringLiteral("Voucher not found"));
    });

    // Reads only. Entries are changed through the transfer, payment and expense routes.
    s.route("GET", "/api/pos/cash-bank/book", cashBankBook);
    s.route("POST", "/api/pos/cash-bank/bank-transfers",
            [](DemoCall &c, DemoStore &st) { return saveTransfer(c, st, 0); });
    s.route("PUT", "/api/pos/cash-bank/bank-transfers/:id",
            [](DemoCall &c, DemoStore &st) { return saveTransfer(c, st, c.paramInt(QStringLiteral("id"))); });
    s.route("DELETE", "/api/pos/cash-bank/bank-transfers/:id", [](DemoCall &c, DemoStore &st) {
        // Only deposits, withdrawals and contras are deleted here. Any other voucher with the id
        // answers "Entry not found".
        return deleteVoucher(c, st, {"deposite", "withdraw", "contra"}, QStringLiteral("Entry not found"));
    });
    // Reads one bank at a time, falling back to the first listed bank.
    s.route("GET", "/api/pos/banks/statement", bankStatement);

    s.route("GET", "/api/pos/expense-income", expenseIncome);
    // Id 0 means creation, as in the payment routes.
    s.route("POST", "/api/pos/expense-income", [](DemoCall &c, DemoStore &st) { return saveExpenseIncome(c, st, 0); });
    s.route("PUT", "/api/pos/expense-income/:id",
            [](DemoCall &c, DemoStore &st) { return saveExpenseIncome(c, st, c.paramInt(QStringLiteral("id"))); });
    s.route("DELETE", "/api/pos/expense-income/:id", [](DemoCall &c, DemoStore &st) {
        // Only expenses and incomes are deleted here. Any other voucher with the id answers "Entry
        // not found".
        return deleteVoucher(c, st, {"expense", "income"}, QStringLiteral("Entry not found"));
    });
});

} // namespace
