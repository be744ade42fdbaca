// Day book, trial balance, profit and loss, balance sheet, GST and profit reports of the demo
// company, all worked out from the same vouchers as its statements and dues.
#include "demo_books.h"

#include <QMap>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

using namespace demobooks;

namespace {

// The demo company is in Karnataka; a party registered in another state is billed IGST.
const QString homeState = QStringLiteral("29");

// Uses the name on the ledger that the voucher's partyId points to. If no ledger is found (a
// missing partyId reads as 0), it falls back to the voucher's own "name" field.
QString partyName(const DemoJson &data, const DemoJson &v)
{
    if (const DemoJson *p = ledger(data, v.value("partyId", qint64(0))))
        return text(*p, "name");
    return text(v, "name");
}

// Turns a stored voucher type into its display label. A type not in the table is returned
// unchanged, so an unexpected type still shows as something. The keys must match the stored
// spelling exactly, "deposite" included.
QString typeLabel(const std::string &type)
{
    static const QHash<QString, QString> labels{{QStringLiteral("sale"), QStringLiteral("Sale")},
                                                {QStringLiteral("salereturn"), QStringLiteral("Sale Return")},
                                                {QStringLiteral("purchase"), QStringLiteral("Purchase")},
                                                {QStringLiteral("purchasereturn"), QStringLiteral("Purchase Return")},
                                                {QStringLiteral("receipt"), QStringLiteral("Receipt")},
                                                {QStringLiteral("payment"), QStringLiteral("Payment")},
                                                {QStringLiteral("income"), QStringLiteral("Income")},
                                                {QStringLiteral("expense"), QStringLiteral("Expense")},
                                                {QStringLiteral("withdraw"), QStringLiteral("Withdraw")},
                                                {QStringLiteral("deposite"), QStringLiteral("Deposit")},
                                                {QStringLiteral("contra"), QStringLiteral("Contra")},
                                                {QStringLiteral("adjustment"), QStringLiteral("Due Adjustment")}};
    const QString t = QString::fromStdString(type);
    return labels.value(t, t);
}

// Vouchers dated within the period, oldest first.
QList<const DemoJson *> vouchersIn(const DemoJson &data, const QDate &from, const QDate &to)
{
    QList<const DemoJson *> out;
    for (const auto &v : data["bookVouchers"]) {
        if (inPeriod(dayOf(v), from, to))
            out.append(&v);
    }
    // A stable sort keeps vouchers of the same date in their stored order. Dates are compared as
    // strings, so they come out oldest first only for a fixed-width, year-first date format.
    std::stable_sort(out.begin(), out.end(), [](const DemoJson *a, const DemoJson *b) {
        return a->value("date", std::string()) < b->value("date", std::string());
    });
    return out;
}

// A voucher whose mode is "Cash" posts to the Cash account. Any other mode, blank included, posts
// to the bank named in the voucher, or to a fixed default bank name when that field is blank.
QString moneyAccount(const DemoJson &v)
{
    if (v.value("mode", std::string()) == "Cash")
        return QStringLiteral("Cash");
    const QString bank = text(v, "bank");
    return bank.isEmpty() ? QStringLiteral("HDFC Bank") : bank;
}

// Derived from moneyAccount's result, so the group always matches the account the money is posted
// to.
QString moneyGroup(const DemoJson &v)
{
    return moneyAccount(v) == QLatin1String("Cash") ? QStringLiteral("Cash-in-hand") : QStringLiteral("Bank Accounts");
}

// Amounts are kept in whole paise (paise), so totals and balances add up exactly.
double rupees(qint64 p)
{
    // For example, 12345 paise gives 123.45.
    return double(p) / 100.0;
}

// Where an account stands in the final accounts.
enum class Side { balanceSheet, trading, profitAndLoss };

// The books as at the day: every account's balance (debit positive), built by double entry from
// the opening balances and the vouchers dated on or before it. Every voucher posts debits and
// credits of the same total, so the trial balance always agrees.
struct Books
{
    // One ledger account. Its side decides whether its balance counts towards profit (trading,
    // profit and loss) or stays on the balance sheet.
    struct Account
    {
        QString name;
        QString group;
        Side side = Side::balanceSheet;
        qint64 net = 0; // debit minus credit, in paise
    };
    // Accounts stay in the order they were first posted to. The trial balance and the cash and
    // bank lists are built in that order.
    QList<Account> accounts;
    // Maps an account name to its position in accounts. Names are the only key, so the same name
    // posted under two groups is one account.
    QHash<QString, qsizetype> index;
    // Kept apart from the accounts, so the trial balance lists only accounts; profitToDate and the
    // overview add it in themselves.
    qint64 closingStock = 0;

    // Creates the account on its first posting, with the group and side given then. The group and
    // side passed on any later posting are ignored.
    void post(const QString &name, const QString &group, qint64 debitMinusCredit, Side side = Side::balanceSheet)
    {
        if (!index.contains(name)) {
            index.insert(name, accounts.size());
            accounts.append({name, group, side, 0});
        }
        accounts[index[name]].net += debitMinusCredit;
    }
    // Returns 0 for a name never posted. Callers can therefore ask for accounts such as Round Off
    // whether or not they exist yet.
    qint64 net(const QString &name) const { return index.contains(name) ? accounts[index[name]].net : 0; }
};

// Vouchers with no party name all share one "Walk-in Customers" account.
QString partyAccount(const DemoJson &data, const DemoJson &v)
{
    const QString name = partyName(data, v);
    return name.isEmpty() ? QStringLiteral("Walk-in Customers") : name;
}

// Works in three stages: the opening entries, each balanced against Capital Account; then every
// voucher from the start of the books up to the given day, in date order; and last the closing
// stock as at that day.
Books booksAt(const DemoJson &data, const QDate &to)
{
    Books b;
    const QString sundryDebtors = QStringLiteral("Sundry Debtors");
    const QString sundryCreditors = QStringLiteral("Sundry Creditors");
    const DemoJson &opening = data["bookOpening"];
    // Capital collects the debit-minus-credit of every opening entry. For example, cash 1000, bank
    // 5000, a customer owing 200 and a creditor owed 700 give capital 5500, which is posted as a
    // 5500 credit.
    qint64 capital = paise(opening.value("cash", 0.0));
    b.post(QStringLiteral("Cash"), QStringLiteral("Cash-in-hand"), paise(opening.value("cash", 0.0)));
    const DemoJson banks = opening.value("banks", DemoJson::object());
    // The opening banks are an object mapping each bank name to its opening balance.
    for (const auto &[bank, balance] : banks.items()) {
        b.post(QString::fromStdString(bank), QStringLiteral("Bank Accounts"), paise(balance.get<double>()));
        capital += paise(balance.get<double>());
    }
    // Every ledger is posted here, even at a zero balance. This fixes each party account's group
    // (debtors or creditors, from its type) before any voucher posts to it.
    for (const auto &p : data["ledgers"]) {
        // Any ledger type other than "Creditor" is treated as a debtor.
        const bool creditor = text(p, "type") == QLatin1String("Creditor");
        const qint64 due = paise(p.value("openingBalance", 0.0));
        // A customer's due is a debit to us, a creditor's a credit.
        const qint64 net = creditor ? -due : due;
        b.post(text(p, "name"), creditor ? sundryCreditors : sundryDebtors, net);
        capital += net;
    }

    // The goods on hand when the books open, at their cost without GST: part of the capital
    // brought in, and the trading account's first expense.
    qint64 openingValue = 0;
    for (const StockHolding &h : openingStock(data))
        openingValue += h.value;
    // Posted only when non-zero. Because it sits on the trading side, it counts against profit
    // when no earlier books are subtracted.
    if (openingValue != 0) {
        b.post(QStringLiteral("Opening Stock"), QStringLiteral("Stock-in-hand"), openingValue, Side::trading);
        capital += openingValue;
    }
    // A credit equal to all the opening debits less credits, so the opening entries net to zero.
    b.post(QStringLiteral("Capital Account"), QStringLiteral("Capital"), -capital);
    // A null from date takes the vouchers from the start of the books up to the given day.
    for (const DemoJson *v : vouchersIn(data, QDate(), to)) {
        const std::string type = v->value("type", std::string());
        const QString party = partyAccount(data, *v);
        // A voucher counts as a creditor's only when its partyId finds a ledger of type
        // "Creditor". Walk-in and unknown parties fall on the debtors' side.
        const bool creditor = [&] {
            const DemoJson *p = ledger(data, v->value("partyId", qint64(0)));
            return p && text(*p, "type") == QLatin1String("Creditor");
        }();
        const QString partyGroup = creditor ? sundryCreditors : sundryDebtors;
        // All figures are turned into paise before posting, so each voucher's legs add up in whole
        // numbers.
        const qint64 value = paise(total(*v));
        const qint64 net = paise(taxable(*v));
        const qint64 tax = paise(gst(*v));
        const qint64 discount = paise(v->value("discount", 0.0));
        const qint64 roundOff = paise(v->value("roundOff", 0.0));
        const qint64 amount = paise(v->value("amount", 0.0));
        // A bill's own discount and round-off close the gap between its lines and its total.
        const auto billLegs = [&](int sign, const QString &goods, const QString &goodsGroup, const QString &taxAccount,
                                  const QString &discountAccount) {
            // sign +1: the party owes us (sale, purchase return); -1: we owe the party.
            b.post(party, partyGroup, sign * value);
            // The goods account takes the net value against the party. With sign +1 the legs
            // balance only when total = net + tax − discount + round-off. For example, 1000 + 180
            // − 50.40 + 0.40 = 1130.00.
            b.post(goods, goodsGroup, -sign * net, Side::trading);
            b.post(taxAccount, QStringLiteral("Duties & Taxes"), -sign * tax);
            // The discount carries the party's sign. On a sale it is a debit to Discount Allowed,
            // an expense; on a purchase it is a credit to Discount Received, an income.
            b.post(discountAccount, QStringLiteral("Indirect Expenses"), sign * discount, Side::profitAndLoss);
            b.post(QStringLiteral("Round Off"), QStringLiteral("Indirect Expenses"), -sign * roundOff,
                   Side::profitAndLoss);
        };
        // Sales and sale returns share the Sales group but post to separate accounts, so the
        // profit and loss shows returns on their own line.
        if (type == "sale") {
            billLegs(1, QStringLiteral("Sales Account"), QStringLiteral("Sales"), QStringLiteral("Output GST"),
                     QStringLiteral("Discount Allowed"));
        } else if (type == "salereturn") {
            // Sign −1 reverses every leg a sale would post.
            billLegs(-1, QStringLiteral("Sales Return"), QStringLiteral("Sales"), QStringLiteral("Output GST"),
                     QStringLiteral("Discount Allowed"));
        } else if (type == "purchase") {
            billLegs(-1, QStringLiteral("Purchase Account"), QStringLiteral("Purchases"), QStringLiteral("Input GST"),
                     QStringLiteral("Discount Received"));
        } else if (type == "purchasereturn") {
            billLegs(1, QStringLiteral("Purchase Return"), QStringLiteral("Purchases"), QStringLiteral("Input GST"),
                     QStringLiteral("Discount Received"));
        } else if (type == "receipt") {
            // Money comes in, and the party's balance drops by the same amount.
            b.post(moneyAccount(*v), moneyGroup(*v), amount);
            b.post(party, partyGroup, -amount);
        } else if (type == "payment") {
            b.post(party, partyGroup, amount);
            b.post(moneyAccount(*v), moneyGroup(*v), -amount);
        } else if (type == "expense") {
            // The expense head is the voucher's name, or "Other Expenses" when it is blank. The
            // same head always lands in the same account.
            const QString head = text(*v, "name");
            b.post(head.isEmpty() ? QStringLiteral("Other Expenses") : head, QStringLiteral("Indirect Expenses"),
                   amount, Side::profitAndLoss);
            b.post(moneyAccount(*v), moneyGroup(*v), -amount);
        } else if (type == "income") {
            b.post(moneyAccount(*v), moneyGroup(*v), amount);
            const QString head = text(*v, "name");
            b.post(head.isEmpty() ? QStringLiteral("Other Income") : head, QStringLiteral("Indirect Incomes"), -amount,
                   Side::profitAndLoss);
        } else if (type == "deposite") {
            // Moves cash into the bank named on the voucher. Unlike receipts and payments, there
            // is no default bank here.
            b.post(text(*v, "bank"), QStringLiteral("Bank Accounts"), amount);
            b.post(QStringLiteral("Cash"), QStringLiteral("Cash-in-hand"), -amount);
        } else if (type == "withdraw") {
            b.post(QStringLiteral("Cash"), QStringLiteral("Cash-in-hand"), amount);
            b.post(text(*v, "bank"), QStringLiteral("Bank Accounts"), -amount);
        } else if (type == "contra") {
            // Moves money between two banks. Cash is not touched.
            b.post(text(*v, "toBank"), QStringLiteral("Bank Accounts"), amount);
            b.post(text(*v, "fromBank"), QStringLiteral("Bank Accounts"), -amount);
        } else if (type == "adjustment") {
            // A due written down: a customer owes less, or we owe a creditor less.
            const qint64 sign = creditor ? -1 : 1;
            // For example, 100 written off a customer credits the customer by 100 and debits Due
            // Adjustments (an expense). For a creditor the sign flips: the creditor is debited by
            // 100 and Due Adjustments is credited (an income).
            b.post(party, partyGroup, -sign * amount);
            b.post(QStringLiteral("Due Adjustments"), QStringLiteral("Indirect Expenses"), sign * amount,
                   Side::profitAndLoss);
        }
    }
    // Valued as the purchases were booked, so that stock bought at cost is neither profit nor loss.
    for (const StockHolding &h : stockAt(data, to))
        b.closingStock += h.value;
    return b;
}

// The amount is rounded to two places. The note may be empty.
DemoJson amountLine(const QString &label, double amount, const QString &note)
{
    return {{"label", label.toStdString()}, {"amount", round2(amount)}, {"note", note.toStdString()}};
}

// The profit of the books from their start to their day: the closing stock and every trading and
// profit-and-loss account's credit balance.
qint64 profitToDate(const Books &b)
{
    // Trading and profit-and-loss balances are debit-positive, so each is subtracted. For example,
    // sales −5000, purchases +3000, opening stock +1000 and closing stock 1500 give 1500 + 5000 −
    // 3000 − 1000 = 2500.
    qint64 profit = b.closingStock;
    for (const auto &a : b.accounts)
        if (a.side != Side::balanceSheet)
            profit -= a.net;
    return profit;
}

// What a sale bill earns as the bill-wise and item-wise reports count it: its lines' value less
// the bill discount and the purchase cost of its lines. A sale return gives its margin back.
double billProfit(const DemoJson &v)
{
    // For example, lines worth 1000, a bill discount of 50 and a cost of 700 give 250.
    return round2(taxable(v) - v.value("discount", 0.0) - cost(v));
}

// Lines that take the bill-wise net profit of the period to the net profit of the books, so that
// an accountant can reconcile the two: sale returns, expenses, incomes and the accounts the bills
// do not carry (round-off, discounts received, due adjustments). What is left is the stock going
// out at its average cost where a bill carries another (goods bought at another rate), and stock
// below nothing, which is valued at nothing.
QList<DemoJson> reconciliation(const DemoJson &data, const Books &b, const std::optional<Books> &before,
                               const QDate &from, const QDate &to, qint64 netProfit)
{
    // All four figures are in paise and signed as they move profit. Sales add their bill profit,
    // returns subtract theirs, expenses are negative and incomes positive.
    qint64 billWise = 0, returns = 0, expenses = 0, incomes = 0;
    for (const DemoJson *v : vouchersIn(data, from, to)) {
        const std::string type = v->value("type", std::string());
        if (type == "sale")
            billWise += paise(billProfit(*v));
        else if (type == "salereturn")
            returns -= paise(billProfit(*v));
        else if (type == "expense")
            expenses -= paise(v->value("amount", 0.0));
        else if (type == "income")
            incomes += paise(v->value("amount", 0.0));
    }
    const QString note = QStringLiteral("Reconciliation with the bill-wise profit");
    // The first line is the bill-wise total itself. Every later line is a step towards the net
    // profit.
    QList<DemoJson> lines{amountLine(QStringLiteral("Bill-wise Net Profit"), rupees(billWise),
                                     QStringLiteral("Reconciliation: the bill-wise and item-wise net profit of the "
                                                    "period; the lines below bring it to the net profit"))};
    // The running sum of the bill-wise profit and every line added after it.
    qint64 explained = billWise;
    // Zero amounts add no line, so only the items that moved profit in the period are listed.
    const auto add = [&](const QString &label, qint64 toProfit) {
        if (toProfit == 0)
            return;
        lines.append(amountLine(label, rupees(toProfit), note));
        explained += toProfit;
    };
    add(QStringLiteral("Sale Returns Margin"), returns);
    add(QStringLiteral("Expenses"), expenses);
    add(QStringLiteral("Incomes"), incomes);
    // These accounts are not on any bill. Each one's movement over the period (its net now less
    // its net the day before) is negated into profit. With no earlier books, its whole balance
    // counts.
    for (const char *account : {"Round Off", "Discount Received", "Due Adjustments"}) {
        const QString name = QString::fromLatin1(account);
        add(name, -(b.net(name) - (before ? before->net(name) : 0)));
    }
    // Whatever the other lines leave unexplained goes on this line. The lines therefore always sum
    // to netProfit.
    add(QStringLiteral("Stock Valuation Difference"), netProfit - explained);
    return lines;
}

// Keeps only the fields a party picker uses. Missing fields come out as 0 or an empty string.
DemoJson lookupOf(const DemoJson &p)
{
    return {{"id", p.value("id", qint64(0))},
            {"name", p.value("name", std::string())},
            {"mobile", p.value("mobile", std::string())},
            {"address", p.value("address", std::string())},
            {"gst", p.value("gst", std::string())},
            {"location", p.value("location", std::string())}};
}

// Adds one invoice or line's figures to a running group (bucket or HSN row). A line is worth its
// taxable value and tax; an invoice is worth what its bill totals, after the bill discount and
// round-off, as home and the sale report count it.
void addFigures(DemoJson &into, double qty, double taxableValue, double cgst, double sgst, double igst,
                std::optional<double> invoiceValue = std::nullopt)
{
    // Every field is read with a 0 default, so an empty object starts each running group at zero.
    // Quantity is not rounded.
    into["quantity"] = into.value("quantity", 0.0) + qty;
    into["taxable"] = round2(into.value("taxable", 0.0) + taxableValue);
    into["cgstAmount"] = round2(into.value("cgstAmount", 0.0) + cgst);
    into["sgstAmount"] = round2(into.value("sgstAmount", 0.0) + sgst);
    into["igstAmount"] = round2(into.value("igstAmount", 0.0) + igst);
    // Adds the new tax amounts before rounding, so the GST total is the rounded sum of the running
    // total and this line's three parts.
    into["gstTotal"] = round2(into.value("gstTotal", 0.0) + cgst + sgst + igst);
    // Without an invoiceValue a line adds its taxable value plus tax. For example, 100 + 9 + 9
    // adds 118.
    into["invoiceAmount"] =
        round2(into.value("invoiceAmount", 0.0) + invoiceValue.value_or(taxableValue + cgst + sgst + igst));
}

// Each route first checks demoAuthorized and answers with unauthorized() when it fails.
DemoRoutes reg([](DemoServer &s) {
    // Lists every voucher in the period as a day book entry, together with a total and a count for
    // each voucher type.
    s.route("GET", "/api/pos/accounting/day-book", [](DemoCall &c, DemoStore &st) {
        if (!demoAuthorized(c.request))
            return unauthorized();
        // An empty type or "all" keeps every type. Search matches the voucher number and the party
        // name together.
        const QString type = c.arg(QStringLiteral("type"));
        const QString search = c.arg(QStringLiteral("search"));
        DemoJson all = DemoJson::array();
        QMap<QString, DemoJson> summaries;
        qint64 totalAmount = 0;
        for (const DemoJson *v : vouchersIn(st.data, fromArg(c), toArg(c))) {
            const std::string vt = v->value("type", std::string());
            if (!type.isEmpty() && type != QLatin1String("all") && type != QString::fromStdString(vt))
                continue;
            const QString name = partyName(st.data, *v);
            if (!matches(text(*v, "no") + u' ' + name, search))
                continue;
            // Bills and returns are stored vouchers the client can open.
            const bool stored = isBill(*v) || isReturn(*v);
            // Bills and returns are tested first, then money vouchers. Whatever matches none of
            // the named kinds (deposits, withdrawals, contras, any unknown type) falls through to
            // "bank_transfer".
            const char *source = stored             ? "voucher"
                : isMoney(*v)                       ? "payment"
                : vt == "adjustment"                ? "adjustment"
                : vt == "expense" || vt == "income" ? "expense_income"
                                                    : "bank_transfer";
            // A voucher with no narration shows its payment mode instead.
            const std::string narration = v->value("narration", std::string());
            all.push_back({{"id", (*v)["id"]},
                           {"sourceType", source},
                           {"date", (*v)["date"]},
                           {"voucherType", vt},
                           {"voucherLabel", typeLabel(vt).toStdString()},
                           {"voucherNo", (*v)["no"]},
                           {"name", name.toStdString()},
                           {"narration", narration.empty() ? v->value("mode", std::string()) : narration},
                           {"amount", total(*v)},
                           {"referenceId", stored ? (*v)["id"] : DemoJson(nullptr)}});
            // The summary for a type is created on first access, and its type and label are set
            // again on each voucher.
            DemoJson &sum = summaries[QString::fromStdString(vt)];
            sum["type"] = vt;
            sum["label"] = typeLabel(vt).toStdString();
            // The running sum goes through paise each time, so adding rupee amounts does not
            // drift. For example, 0.10 + 0.20 becomes 10 + 20 = 30 paise, which is 0.30.
            sum["amount"] = rupees(paise(sum.value("amount", 0.0)) + paise(total(*v)));
            sum["count"] = sum.value("count", 0) + 1;
            totalAmount += paise(total(*v));
        }
        // The from and to values are echoed back as the request gave them, not as parsed dates.
        DemoJson out = {{"from", c.arg(QStringLiteral("from")).toStdString()},
                        {"to", c.arg(QStringLiteral("to")).toStdString()},
                        {"type", type.toStdString()},
                        {"search", search.toStdString()},
                        {"totalAmount", rupees(totalAmount)},
                        {"summaries", DemoJson::array()}};
        // The trading kinds first, then the money and bank entries: a reader that shows only the
        // first few totals shows sales and purchases.
        static const char *const kOrder[] = {"sale",     "salereturn", "purchase", "purchasereturn",
                                             "receipt",  "payment",    "income",   "expense",
                                             "deposite", "withdraw",   "contra",   "adjustment"};
        // take() removes each listed type found, so the next loop adds only the types outside this
        // list, in the map's key order.
        for (const char *kind : kOrder)
            if (summaries.contains(QLatin1String(kind)))
                out["summaries"].push_back(summaries.take(QLatin1String(kind)));
        for (const DemoJson &sum : summaries)
            out["summaries"].push_back(sum);
        // The summaries and totalAmount cover every matching entry. Only the entry list itself
        // goes through page().
        out.update(page(all, c, 80));
        return demoJson(out);
    });

    // Balances as at "to", from the start of the books; the profit and loss of the period (from
    // the start of the books when "from" is not given), the profit before it brought forward.
    s.route("GET", "/api/pos/accounting/overview", [](DemoCall &c, DemoStore &st) {
        // Returns the trial balance, profit and loss, balance sheet and cash and bank balances
        // from one replay of the books.
        if (!demoAuthorized(c.request))
            return unauthorized();
        ensureFinanceSeeded(st);
        const QDate from = fromArg(c), to = toArg(c);
        // The balances as at "to", counted from the start of the books.
        const Books b = booksAt(st.data, to);
        // The profit and loss is what each account moved from "from" on, with the stock on hand
        // the day before as its opening stock, so that it covers the span the bill-wise report does.
        const std::optional<Books> before =
            from.isValid() ? std::optional<Books>(booksAt(st.data, from.addDays(-1))) : std::nullopt;
        // For example, a Sales Account at −8000 on "to" and −5000 the day before "from" moved
        // −3000, a 3000 credit in the period.
        const auto moved = [&before](const Books::Account &a) { return a.net - (before ? before->net(a.name) : 0); };
        DemoJson trial = DemoJson::array();
        qint64 totalDebit = 0, totalCredit = 0;
        DemoJson assets = DemoJson::array(), liabilities = DemoJson::array(), cashBanks = DemoJson::array();
        qint64 assetTotal = 0, liabilityTotal = 0, debtors = 0, creditors = 0;
        // Zero-balance accounts are left out. Each remaining account's net lands in the debit
        // column if positive, the credit column if negative.
        for (const auto &a : b.accounts) {
            if (a.net == 0)
                continue;
            trial.push_back({{"accountName", a.name.toStdString()},
                             {"groupName", a.group.toStdString()},
                             {"note", ""},
                             {"debit", rupees(std::max<qint64>(a.net, 0))},
                             {"credit", rupees(std::max<qint64>(-a.net, 0))}});
            totalDebit += std::max<qint64>(a.net, 0);
            totalCredit += std::max<qint64>(-a.net, 0);
            // Party balances are sorted by sign, not by group. A creditor paid in advance counts
            // with the debtors, and a customer with a credit balance counts with the creditors.
            if (a.group == QLatin1String("Sundry Debtors") || a.group == QLatin1String("Sundry Creditors"))
                (a.net > 0 ? debtors : creditors) += std::abs(a.net);
        }
        // Numbers cash and bank accounts not found among the configured bank accounts as 1, 2, …
        // in account order.
        qsizetype bankNo = 0;
        // The cash and bank accounts are listed individually on the assets side. Zero balances are
        // included here, unlike in the trial balance.
        for (const auto &a : b.accounts) {
            if (a.group != QLatin1String("Cash-in-hand") && a.group != QLatin1String("Bank Accounts"))
                continue;
            const bool cash = a.group == QLatin1String("Cash-in-hand");
            qint64 bankId = 0;
            // Looks the account name up among the configured bank accounts. When several names
            // match, the last one's id is used.
            for (const auto &acc : listAt(st.data, "bankAccounts"))
                if (text(acc, "name") == a.name)
                    bankId = acc.value("id", qint64(0));
            if (!cash && bankId == 0)
                bankId = ++bankNo;
            cashBanks.push_back({{"scope", cash ? "cash" : "bank"},
                                 {"bankId", cash ? DemoJson(nullptr) : DemoJson(bankId)},
                                 {"bankName", cash ? "" : a.name.toStdString()},
                                 {"accountNo", cash ? "" : "50100012345678"},
                                 {"accountName", a.name.toStdString()},
                                 {"closingBalance", rupees(a.net)}});
            assets.push_back(amountLine(a.name, rupees(a.net), a.group));
            assetTotal += a.net;
        }
        // Debtors and closing stock are always listed, even at zero.
        assets.push_back(amountLine(QStringLiteral("Sundry Debtors"), rupees(debtors), {}));
        assets.push_back(
            amountLine(QStringLiteral("Closing Stock"), rupees(b.closingStock), QStringLiteral("at cost")));
        assetTotal += debtors + b.closingStock;
        liabilities.push_back(amountLine(QStringLiteral("Sundry Creditors"), rupees(creditors), {}));
        liabilityTotal += creditors;
        // Output GST holds a credit and Input GST a debit, so their sum negated is the tax due.
        // For example, −1800 and +1200 give 600 payable, while −1800 and +2000 give −200, shown as
        // a 200 input credit asset. Zero counts as payable.
        const qint64 gstDue = -(b.net(QStringLiteral("Output GST")) + b.net(QStringLiteral("Input GST")));
        if (gstDue >= 0) {
            liabilities.push_back(
                amountLine(QStringLiteral("GST Payable"), rupees(gstDue), QStringLiteral("output less input")));
            liabilityTotal += gstDue;
        } else {
            assets.push_back(
                amountLine(QStringLiteral("GST Input Credit"), rupees(-gstDue), QStringLiteral("input less output")));
            assetTotal += -gstDue;
        }

        // Each trading and profit-and-loss account adds its credit balance to the profit.
        DemoJson profitLoss = DemoJson::array();
        // The closing stock is credited to the trading account, so income and gross profit both
        // start from it.
        qint64 income = b.closingStock, expense = 0, gross = b.closingStock;
        // A positive amount is income and a negative one an expense. The line shows the absolute
        // amount, noted as Income or Expense.
        const auto addLine = [&](const QString &label, qint64 toProfit) {
            profitLoss.push_back(amountLine(label, rupees(std::abs(toProfit)),
                                            toProfit >= 0 ? QStringLiteral("Income") : QStringLiteral("Expense")));
            (toProfit >= 0 ? income : expense) += std::abs(toProfit);
        };
        // The period's opening stock is the closing stock of the day before "from". The Opening
        // Stock account then moves by zero in the period and is skipped below; with no "from",
        // that account shows through the trading loop instead.
        if (before && before->closingStock != 0) {
            addLine(QStringLiteral("Opening Stock"), -before->closingStock);
            gross -= before->closingStock;
        }
        // Sales Account and Purchase Account are shown as "Sales" and "Purchases". Other trading
        // accounts, such as returns, keep their names.
        for (const auto &a : b.accounts)
            if (a.side == Side::trading && moved(a) != 0) {
                addLine(a.name == QLatin1String("Sales Account")          ? QStringLiteral("Sales")
                            : a.name == QLatin1String("Purchase Account") ? QStringLiteral("Purchases")
                                                                          : a.name,
                        -moved(a));
                gross -= moved(a);
            }
        // Pushed directly rather than through addLine, since income and gross already include the
        // closing stock.
        profitLoss.push_back(
            amountLine(QStringLiteral("Closing Stock"), rupees(b.closingStock), QStringLiteral("Income")));
        for (const auto &a : b.accounts)
            if (a.side == Side::profitAndLoss && moved(a) != 0)
                addLine(a.name, -moved(a));
        // Covers the trading and the profit-and-loss lines together, closing stock included.
        const qint64 netProfit = income - expense;
        // Gross profit counts only the trading lines, with the opening and closing stock.
        profitLoss.push_back(amountLine(QStringLiteral("Gross Profit"), rupees(gross), {}));
        profitLoss.push_back(amountLine(QStringLiteral("Net Profit"), rupees(netProfit), {}));
        // The reconciliation lines are appended after the net profit, built from the same books
        // and period.
        for (const DemoJson &line : reconciliation(st.data, b, before, from, to, netProfit))
            profitLoss.push_back(line);
        // Capital Account holds a credit, so it is negated to show as a positive figure.
        const qint64 capital = -b.net(QStringLiteral("Capital Account"));
        DemoJson equity = DemoJson::array({amountLine(QStringLiteral("Capital Account"), rupees(capital), {})});
        // The profit earned before the period, from the books as at the day before "from". It is
        // zero when no "from" is given.
        const qint64 broughtForward = before ? profitToDate(*before) : 0;
        if (broughtForward != 0)
            equity.push_back(amountLine(QStringLiteral("Profit Brought Forward"), rupees(broughtForward),
                                        QStringLiteral("before the period")));
        equity.push_back(amountLine(QStringLiteral("Net Profit"), rupees(netProfit), {}));
        return demoJson({{"from", c.arg(QStringLiteral("from")).toStdString()},
                         {"to", c.arg(QStringLiteral("to")).toStdString()},
                         {"trialBalance", trial},
                         {"totalDebit", rupees(totalDebit)},
                         {"totalCredit", rupees(totalCredit)},
                         {"profitLoss", profitLoss},
                         {"totalIncome", rupees(income)},
                         {"totalExpense", rupees(expense)},
                         {"grossProfit", rupees(gross)},
                         {"netProfit", rupees(netProfit)},
                         {"assetItems", assets},
                         {"liabilityItems", liabilities},
                         {"equityItems", equity},
                         {"assetTotal", rupees(assetTotal)},
                         {"liabilityTotal", rupees(liabilityTotal)},
                         {"equityTotal", rupees(capital + broughtForward + netProfit)},
                         {"cashBanks", cashBanks}});
    });

    // Lists sale and purchase bills and returns in the period with their GST, grouped into return
    // buckets and into HSN code and rate rows.
    s.route("GET", "/api/pos/accounting/gst-report", [](DemoCall &c, DemoStore &st) {
        if (!demoAuthorized(c.request))
            return unauthorized();
        const QString scope = c.arg(QStringLiteral("scope"));
        const QString search = c.arg(QStringLiteral("search"));
        DemoJson invoices = DemoJson::array();
        QMap<QString, DemoJson> buckets;
        QMap<QPair<QString, double>, DemoJson> hsn;
        QMap<QPair<QString, double>, QSet<qint64>> hsnInvoices;
        DemoJson totals = DemoJson::object();
        for (const DemoJson *v : vouchersIn(st.data, fromArg(c), toArg(c))) {
            const std::string vt = v->value("type", std::string());
            // Returns are invoices of their side with negative figures, so each side's totals are
            // what the books hold for it.
            const bool saleSide = vt == "sale" || vt == "salereturn";
            const bool purchaseSide = vt == "purchase" || vt == "purchasereturn";
            if (!saleSide && !purchaseSide)
                continue;
            // A scope of "sale" or "purchase" keeps one side. Any other scope, empty included,
            // keeps both.
            if (scope == QLatin1String("sale") ? !saleSide : scope == QLatin1String("purchase") ? !purchaseSide : false)
                continue;
            // Returns are counted with negative quantities, values and taxes.
            const double sign = (vt == "salereturn" || vt == "purchasereturn") ? -1.0 : 1.0;
            const DemoJson *p = ledger(st.data, v->value("partyId", qint64(0)));
            const QString partyGst = p ? text(*p, "gst") : QString();
            if (!matches(text(*v, "no") + u' ' + partyName(st.data, *v) + u' ' + partyGst, search))
                continue;
            // A party whose GST number does not start with the home state code is inter-state and
            // billed IGST. Parties with no GST number count as intra-state.
            const bool interState = !partyGst.isEmpty() && !partyGst.startsWith(homeState);
            // A sale to a party with a GST number is B2B, and one without is B2C small. Purchases,
            // purchase returns and sale returns each get their own bucket whatever the party.
            const QString code = vt == "purchase" ? QStringLiteral("itc")
                : vt == "purchasereturn"          ? QStringLiteral("itcrev")
                : vt == "salereturn"              ? QStringLiteral("cdnr")
                : partyGst.isEmpty()              ? QStringLiteral("b2cs")
                                                  : QStringLiteral("b2b");
            const QString bucket = code == QLatin1String("itc") ? QStringLiteral("Purchases (ITC)")
                : code == QLatin1String("itcrev")               ? QStringLiteral("Purchase Returns (ITC reversed)")
                : code == QLatin1String("cdnr")                 ? QStringLiteral("Credit Notes (Sale Returns)")
                : code == QLatin1String("b2b")                  ? QStringLiteral("B2B Invoices")
                                                                : QStringLiteral("B2C Small");
            DemoJson invoice = {{"saleId", (*v)["id"]},
                                {"billNo", (*v)["no"]},
                                {"date", (*v)["date"]},
                                {"partyName", partyName(st.data, *v).toStdString()},
                                {"partyPhone", p ? text(*p, "mobile").toStdString() : ""},
                                {"partyAddress", p ? text(*p, "address").toStdString() : ""},
                                {"partyGst", partyGst.toStdString()},
                                {"voucherType", vt},
                                {"voucherLabel", typeLabel(vt).toStdString()},
                                {"bucketCode", code.toStdString()},
                                {"bucketLabel", bucket.toStdString()},
                                {"itemCount", (*v)["lines"].size()}};
            QSet<QString> codes;
            for (const auto &l : (*v)["lines"]) {
                // The line's taxable value and GST, flipped for returns.
                const double t = sign * lineTaxable(l), g = sign * lineGst(l);
                // CGST is half the GST rounded, and SGST takes the rest, so the two always add up
                // to the line's GST. For example, with 18.03, whichever way 9.015 rounds, SGST
                // gets 18.03 minus it.
                const double cgst = interState ? 0 : round2(g / 2), sgst = interState ? 0 : round2(g - cgst);
                const double igst = interState ? g : 0;
                addFigures(invoice, sign * l.value("qty", 0.0), t, cgst, sgst, igst);
                // One row per code and rate; its count is of distinct vouchers.
                const auto key = qMakePair(text(l, "hsn"), l.value("gstRate", 0.0));
                DemoJson &row = hsn[key];
                row["hsn"] = key.first.toStdString();
                row["gstRate"] = key.second;
                // A set per row, so a voucher with several lines under the same code and rate is
                // counted once.
                hsnInvoices[key].insert(v->value("id", qint64(0)));
                row["invoiceCount"] = hsnInvoices[key].size();
                addFigures(row, sign * l.value("qty", 0.0), t, cgst, sgst, igst);
                codes.insert(key.first);
            }
            // The number of distinct HSN codes on the bill.
            invoice["hsnCount"] = codes.size();
            // Replaces the line-built invoice amount with the bill's signed total, which includes
            // its discount and round-off.
            invoice["invoiceAmount"] = round2(sign * total(*v));
            DemoJson &b = buckets[code];
            b["code"] = code.toStdString();
            b["label"] = bucket.toStdString();
            b["invoiceCount"] = b.value("invoiceCount", 0) + 1;
            // Buckets and totals take the invoice's line-summed taxable value and taxes, but its
            // bill total as the invoice amount. Quantity is passed as 0.
            addFigures(b, 0, invoice["taxable"], invoice["cgstAmount"], invoice["sgstAmount"], invoice["igstAmount"],
                       invoice["invoiceAmount"].get<double>());
            addFigures(totals, 0, invoice["taxable"], invoice["cgstAmount"], invoice["sgstAmount"],
                       invoice["igstAmount"], invoice["invoiceAmount"].get<double>());
            invoices.push_back(invoice);
        }
        DemoJson out = {{"from", c.arg(QStringLiteral("from")).toStdString()},
                        {"to", c.arg(QStringLiteral("to")).toStdString()},
                        {"scope", scope.toStdString()},
                        {"search", search.toStdString()},
                        {"totalTaxable", totals.value("taxable", 0.0)},
                        {"totalCgst", totals.value("cgstAmount", 0.0)},
                        {"totalSgst", totals.value("sgstAmount", 0.0)},
                        {"totalIgst", totals.value("igstAmount", 0.0)},
                        {"totalGst", totals.value("gstTotal", 0.0)},
                        {"totalInvoiceAmount", totals.value("invoiceAmount", 0.0)},
                        {"buckets", DemoJson::array()},
                        {"hsnItems", DemoJson::array()}};
        // Quantity is dropped from the bucket rows. It is always 0 there, since buckets are given
        // no quantity.
        for (DemoJson b : buckets) {
            b.erase("quantity");
            out["buckets"].push_back(b);
        }
        // HSN rows come out in the map's key order, by code and then rate.
        for (const DemoJson &row : hsn)
            out["hsnItems"].push_back(row);
        // The totals, buckets and HSN rows cover every matching invoice. Only the invoice list
        // goes through page().
        out.update(page(invoices, c, 50));
        return demoJson(out);
    });

    // One row per sale line, or per sale; costs are the purchase costs the lines carry.
    const auto profitRows = [](DemoCall &c, DemoStore &st, bool byItem) {
        const QString billNo = c.arg(QStringLiteral("billNo")).trimmed();
        const QString status = c.arg(QStringLiteral("status"));
        // −1 means no party or product filter.
        const qint64 partyId = c.argInt(QStringLiteral("partyId"), -1);
        const qint64 productId = c.argInt(QStringLiteral("productId"), -1);
        DemoJson rows = DemoJson::array(), parties = DemoJson::array(), products = DemoJson::array();
        QSet<qint64> seenParties, seenProducts;
        // "profit" keeps rows above zero and "loss" rows below it. Any other status keeps every
        // row, zero-profit rows included.
        const auto keep = [&](double profit) {
            return status == QLatin1String("profit") ? profit > 0 : status == QLatin1String("loss") ? profit < 0 : true;
        };
        // Only sales are counted. Sale returns do not appear in these reports.
        for (const DemoJson *v : vouchersIn(st.data, fromArg(c), toArg(c))) {
            if (v->value("type", std::string()) != "sale")
                continue;
            const qint64 party = v->value("partyId", qint64(0));
            // The party and product pickers are filled before the bill, party and product filters
            // are applied, so they list everything sold in the period.
            if (const DemoJson *p = ledger(st.data, party); p && !seenParties.contains(party)) {
                seenParties.insert(party);
                parties.push_back(lookupOf(*p));
            }
            for (const auto &l : (*v)["lines"]) {
                const qint64 product = l.value("productId", qint64(0));
                if (byItem && !seenProducts.contains(product)) {
                    seenProducts.insert(product);
                    products.push_back({{"id", product},
                                        {"name", l.value("name", std::string())},
                                        {"mobile", ""},
                                        {"address", ""},
                                        {"gst", ""},
                                        {"location", ""}});
                }
            }
            // The bill number must match the whole voucher number, ignoring case.
            if ((!billNo.isEmpty() && text(*v, "no").compare(billNo, Qt::CaseInsensitive) != 0)
                || (partyId >= 0 && party != partyId))
                continue;
            const DemoJson base = {{"saleId", (*v)["id"]},
                                   {"partyId", party},
                                   {"date", (*v)["date"]},
                                   {"billNo", (*v)["no"]},
                                   {"partyName", partyName(st.data, *v).toStdString()}};
            // The bill discount comes off the bill's profit; each line carries its share of it, in
            // proportion to its value, the last line taking what rounding leaves.
            const double billSale = taxable(*v);
            const double billDiscount = round2(v->value("discount", 0.0));
            // For a line with a countRate, the gap between displayQty × countRate and the line's
            // taxable value, floored at zero. It is only reported and is not taken off the profit
            // again.
            const auto itemDiscountOf = [](const DemoJson &l) {
                return l.contains("countRate")
                    ? std::max(0.0, round2(l.value("displayQty", 0.0) * l.value("countRate", 0.0) - lineTaxable(l)))
                    : 0.0;
            };
            // Bill-wise profit uses the same formula as billProfit, so the bill-wise total matches
            // the first line of the reconciliation.
            if (!byItem) {
                const double costValue = cost(*v);
                double itemDiscount = 0;
                for (const auto &l : (*v)["lines"])
                    itemDiscount += itemDiscountOf(l);
                const double profit = round2(billSale - billDiscount - costValue);
                if (!keep(profit))
                    continue;
                DemoJson row = base;
                row.update({{"totalSale", billSale},
                            {"totalCost", costValue},
                            {"itemDiscount", round2(itemDiscount)},
                            {"billDiscount", billDiscount},
                            {"lessAmount", 0.0},
                            {"profitLoss", profit},
                            {"profitPercent", billSale > 0 ? round2(profit / billSale * 100) : 0.0}});
                rows.push_back(row);
                continue;
            }
            double shared = 0;
            const DemoJson &lines = (*v)["lines"];
            // The bill discount is shared out by line value. For example, a discount of 10 over
            // lines worth 30, 30 and 40 gives 3, 3 and then 10 − 6 = 4 to the last line. When the
            // bill's value is 0, the last line takes the whole discount.
            for (size_t i = 0; i < lines.size(); ++i) {
                const DemoJson &l = lines[i];
                const double lineSale = lineTaxable(l);
                const double share = i + 1 == lines.size() ? round2(billDiscount - shared)
                    : billSale > 0                         ? round2(billDiscount * lineSale / billSale)
                                                           : 0.0;
                // The share is added to the running sum before the product filter, so the last
                // line's share stays right even when earlier lines are skipped.
                shared += share;
                if (productId >= 0 && l.value("productId", qint64(0)) != productId)
                    continue;
                const double qty = l.value("qty", 0.0);
                // The line's cost is its quantity times the purchase cost the line carries.
                const double finalSale = round2(lineSale - share), costValue = round2(qty * l.value("cost", 0.0));
                const double profit = round2(finalSale - costValue);
                if (!keep(profit))
                    continue;
                DemoJson row = base;
                row.update({{"productId", l["productId"]},
                            {"itemName", l["name"]},
                            {"qty", qty},
                            {"saleRate", l["rate"]},
                            {"costRate", l["cost"]},
                            {"itemDiscount", itemDiscountOf(l)},
                            {"billDiscountShare", share},
                            {"lessShare", 0.0},
                            {"finalSale", finalSale},
                            {"finalCost", costValue},
                            {"profitLoss", profit},
                            {"profitPercent", finalSale > 0 ? round2(profit / finalSale * 100) : 0.0}});
                rows.push_back(row);
            }
        }
        return std::make_tuple(rows, parties, products);
    };

    // The totals are summed from the returned rows, so they follow the bill, party, product and
    // status filters.
    s.route("GET", "/api/pos/profit-loss/item-wise", [profitRows](DemoCall &c, DemoStore &st) {
        if (!demoAuthorized(c.request))
            return unauthorized();
        const auto [rows, parties, products] = profitRows(c, st, true);
        double qty = 0, sale = 0, costValue = 0;
        for (const auto &r : rows) {
            qty += r["qty"].get<double>();
            sale += r["finalSale"].get<double>();
            costValue += r["finalCost"].get<double>();
        }
        return demoJson({{"items", rows},
                         {"totalQty", qty},
                         {"totalFinalSale", round2(sale)},
                         {"totalCost", round2(costValue)},
                         {"netProfitLoss", round2(sale - costValue)},
                         {"parties", parties},
                         {"products", products}});
    });

    // The profit and loss totals are summed separately from the filtered bills. A bill with zero
    // profit counts towards the profit total.
    s.route("GET", "/api/pos/profit-loss/bill-wise", [profitRows](DemoCall &c, DemoStore &st) {
        if (!demoAuthorized(c.request))
            return unauthorized();
        const auto [rows, parties, products] = profitRows(c, st, false);
        double sale = 0, costValue = 0, profit = 0, loss = 0;
        for (const auto &r : rows) {
            sale += r["totalSale"].get<double>();
            costValue += r["totalCost"].get<double>();
            const double pl = r["profitLoss"].get<double>();
            (pl >= 0 ? profit : loss) += std::abs(pl);
        }
        return demoJson({{"items", rows},
                         {"totalSales", round2(sale)},
                         {"totalCost", round2(costValue)},
                         {"totalProfit", round2(profit)},
                         {"totalLoss", round2(loss)},
                         {"parties", parties}});
    });
});

} // namespace
