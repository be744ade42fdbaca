// Party ledgers, ledger groups, statements and dues of the demo company.
#include "demo_books.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace demobooks;

namespace {

// Scans the groups in stored order and returns the name of the first one whose id equals groupId.
// With no match it returns an empty string, which the views send as an empty groupName. A group
// stored without an id reads as 0, so it would match a ledger that also has no groupId.
QString groupName(const DemoJson &data, qint64 groupId)
{
    for (const auto &g : data["ledgerGroups"]) {
        if (g.value("id", qint64(0)) == groupId)
            return text(g, "name");
    }
    return {};
}

// The ledger as the list and the statements show it: stored fields plus group name and balance.
DemoJson ledgerView(const DemoJson &data, const DemoJson &p)
{
    // Builds on a copy, so the computed groupName and currentBalance are never written back into
    // the stored ledger.
    DemoJson out = p;
    out["groupName"] = groupName(data, p.value("groupId", qint64(0))).toStdString();
    // Passes a null QDate where the period routes pass a chosen day, so the list's balance does
    // not depend on any date in the request.
    out["currentBalance"] = balanceAt(data, p, QDate());
    return out;
}

// Only these four types get their own label. Any other type, including returns, adjustments and a
// voucher with no type, reads "Voucher", and the plain statement shows them that way.
QString voucherLabel(const DemoJson &v)
{
    const std::string t = v.value("type", std::string());
    if (t == "sale")
        return QStringLiteral("Sale");
    if (t == "purchase")
        return QStringLiteral("Purchase");
    if (t == "receipt")
        return QStringLiteral("Receipt");
    if (t == "payment")
        return QStringLiteral("Payment");
    return QStringLiteral("Voucher");
}

// A statement row's kind, its title: the voucher's number goes apart. Money handed back is a
// refund, so that an edit from the statement keeps it one.
QString rowTitle(const DemoJson &v)
{
    // The refund test runs before the fallback, so a receipt of -500 reads "Refund" while a
    // receipt of 500 falls through to voucherLabel and reads "Receipt".
    const std::string t = v.value("type", std::string());
    if (t == "receipt" && v.value("amount", 0.0) < 0)
        return QStringLiteral("Refund");
    if (t == "salereturn")
        return QStringLiteral("Sale Return");
    if (t == "purchasereturn")
        return QStringLiteral("Purchase Return");
    if (t == "adjustment")
        return QStringLiteral("Due Adjustment");
    return voucherLabel(v);
}

// The kind of a statement row: only a receipt or payment is a "payment" row, which the client
// opens as a money voucher; a return or a due adjustment is a row of its own kind.
const char *rowKind(const DemoJson &v)
{
    // The order of the tests matters: a bill is tested first, then money. Whatever is neither and
    // is not a return becomes "adjustment", including an unrecognised type.
    if (isBill(v))
        return "bill";
    if (isMoney(v))
        return "payment";
    return isReturn(v) ? "return" : "adjustment";
}

// Copies the writable fields of a ledger body, keeping what the body leaves out.
void applyLedgerBody(DemoJson &p, const DemoJson &body)
{
    // Only these keys are copied, each as given, and a key the body leaves out keeps its current
    // value. "id" is not in the list, so no body can change a ledger's id.
    for (const char *key : {"type", "name", "groupId", "mobile", "address", "gst", "pan", "pincode", "location",
                            "stateId", "openingBalance", "billByBill", "linkedReferencePartyId"}) {
        if (body.contains(key))
            p[key] = body[key];
    }
}

// Debit and credit as the party's ledger shows a change of its due: a customer's bills are
// debits, a creditor's bills credits.
std::pair<double, double> debitCredit(const DemoJson &party, double dueChange)
{
    // The type must be exactly "Creditor"; this test is case-sensitive, unlike the list filter.
    // For a customer, +500 gives (500, 0) and -200 gives (0, 200). For a creditor, +500 gives (0,
    // 500). A zero change gives (0, 0).
    const bool creditor = text(party, "type") == QLatin1String("Creditor");
    const double raise = std::max(dueChange, 0.0), settle = std::max(-dueChange, 0.0);
    return creditor ? std::make_pair(settle, raise) : std::make_pair(raise, settle);
}

StubReply checkLedgerBody(const DemoJson &body)
{
    // A non-object body and a name of only spaces are both rejected. Callers treat any non-zero
    // status as a refusal.
    if (!body.is_object() || QString::fromStdString(body.value("name", std::string())).trimmed().isEmpty())
        return demoError(400, QStringLiteral("Ledger name is required"));
    // Status 0 is how callers tell that the body passed.
    return StubReply{0, {}, {}, 0};
}

// These header fields are shared by the pro statement, the dues list and the dues voucher list.
// The group name comes from the same lookup as the ledger list.
DemoJson partyHeader(const DemoJson &data, const DemoJson &p)
{
    return {{"partyId", p.value("id", qint64(0))},
            {"partyName", p.value("name", std::string())},
            {"partyType", p.value("type", std::string())},
            {"groupId", p.value("groupId", qint64(0))},
            {"groupName", groupName(data, p.value("groupId", qint64(0))).toStdString()},
            {"mobile", p.value("mobile", std::string())},
            {"address", p.value("address", std::string())},
            {"gst", p.value("gst", std::string())}};
}

DemoRoutes reg([](DemoServer &s) {
    // Seeding runs once, when the routes are registered, before any route is added.
    seed(s.store().data);

    s.route("GET", "/api/pos/ledgers", [](DemoCall &c, DemoStore &st) {
        if (!demoAuthorized(c.request))
            return unauthorized();
        const QString type = c.arg(QStringLiteral("type"));
        const qint64 groupId = c.argInt(QStringLiteral("groupId"));
        const QString search = c.arg(QStringLiteral("search"));
        DemoJson all = DemoJson::array();
        // Each filter applies only when given: a type matches case-insensitively, and a groupId of
        // 0 or less means any group. The search runs over name, mobile and GST number joined by
        // spaces, so it can hit any of the three.
        for (const auto &p : st.data["ledgers"]) {
            if (!type.isEmpty() && text(p, "type").compare(type, Qt::CaseInsensitive) != 0)
                continue;
            if (groupId > 0 && p.value("groupId", qint64(0)) != groupId)
                continue;
            if (!matches(text(p, "name") + u' ' + text(p, "mobile") + u' ' + text(p, "gst"), search))
                continue;
            all.push_back(ledgerView(st.data, p));
        }
        // Paging is applied after filtering, so page counts refer to the filtered list.
        return demoJson(page(all, c));
    });

    s.route("POST", "/api/pos/ledgers", [](DemoCall &c, DemoStore &st) {
        if (!demoAuthorized(c.request))
            return unauthorized();
        if (const StubReply bad = checkLedgerBody(c.body); bad.status)
            return bad;
        // These defaults are set first and the body is applied after them, so any of these keys in
        // the body overrides its default. The id comes from the store's counter.
        DemoJson p = {{"id", st.nextId("ledger")},
                      {"pan", ""},
                      {"pincode", ""},
                      {"stateId", 19},
                      {"openingBalance", 0.0},
                      {"billByBill", false},
                      {"linkedReferencePartyId", nullptr}};
        applyLedgerBody(p, c.body);
        st.data["ledgers"].push_back(p);
        return demoJson({{"id", p["id"]}, {"message", "Ledger saved"}});
    });

    s.route("PUT", "/api/pos/ledgers/:id", [](DemoCall &c, DemoStore &st) {
        if (!demoAuthorized(c.request))
            return unauthorized();
        // The 404 check runs before the body check, so a missing ledger reports 404 even when the
        // body is also bad.
        DemoJson *p = ledger(st.data, c.paramInt(QStringLiteral("id")));
        if (!p)
            return demoError(404, QStringLiteral("Ledger not found"));
        if (const StubReply bad = checkLedgerBody(c.body); bad.status)
            return bad;
        // Writes through the pointer into the stored ledger, so the change is visible to every
        // later request.
        applyLedgerBody(*p, c.body);
        return demoJson({{"id", (*p)["id"]}, {"message", "Ledger updated"}});
    });

    s.route("DELETE", "/api/pos/ledgers/:id", [](DemoCall &c, DemoStore &st) {
        if (!demoAuthorized(c.request))
            return unauthorized();
        const qint64 id = c.paramInt(QStringLiteral("id"));
        if (!ledger(st.data, id))
            return demoError(404, QStringLiteral("Ledger not found"));
        // A ledger that any voucher refers to is kept. Only a ledger with no vouchers can be
        // removed.
        if (!vouchersOf(st.data, id).isEmpty())
            return demoError(400, QStringLiteral("This ledger has vouchers and cannot be deleted"));
        auto &list = st.data["ledgers"];
        // Erases the first ledger with this id and stops at once, since the erase invalidates the
        // iterator.
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->value("id", qint64(0)) == id) {
                list.erase(it);
                break;
            }
        }
        // A successful delete answers 204 with an empty body.
        return StubReply{204, {}, {}, 0};
    });

    s.route("GET", "/api/pos/ledger-groups", [](DemoCall &c, DemoStore &st) {
        if (!demoAuthorized(c.request))
            return unauthorized();
        const QString type = c.arg(QStringLiteral("type"));
        DemoJson out = DemoJson::array();
        for (const auto &g : st.data["ledgerGroups"]) {
            // An empty type returns every group. Otherwise the type is compared
            // case-insensitively.
            if (type.isEmpty() || text(g, "type").compare(type, Qt::CaseInsensitive) == 0)
                out.push_back(g);
        }
        return demoJson(out);
    });

    // One handler serves both create and update. The presence of an ":id" route parameter is what
    // selects update.
    const auto saveGroup = [](DemoCall &c, DemoStore &st) {
        if (!demoAuthorized(c.request))
            return unauthorized();
        const QString name =
            QString::fromStdString(c.body.is_object() ? c.body.value("name", std::string()) : "").trimmed();
        if (name.isEmpty())
            return demoError(400, QStringLiteral("Group name is required"));
        DemoJson *group = nullptr;
        if (c.params.contains(QStringLiteral("id"))) {
            // The loop does not stop at the first hit, so if two groups shared an id, the later
            // one would be updated.
            for (auto &g : st.data["ledgerGroups"]) {
                if (g.value("id", qint64(0)) == c.paramInt(QStringLiteral("id")))
                    group = &g;
            }
            if (!group)
                return demoError(404, QStringLiteral("Group not found"));
        } else {
            // The pointer is taken only after the push, so growing the array cannot leave it
            // dangling.
            st.data["ledgerGroups"].push_back({{"id", st.nextId("ledgerGroup")}});
            group = &st.data["ledgerGroups"].back();
        }
        (*group)["name"] = name.toStdString();
        (*group)["type"] = c.body.value("type", std::string("Customer"));
        return demoJson(*group);
    };
    s.route("POST", "/api/pos/ledger-groups", saveGroup);
    s.route("PUT", "/api/pos/ledger-groups/:id", saveGroup);

    // The plain statement: opening balance, then every voucher with the running balance.
    s.route("GET", "/api/pos/ledgers/:id/statement", [](DemoCall &c, DemoStore &st) {
        if (!demoAuthorized(c.request))
            return unauthorized();
        const DemoJson *p = ledger(st.data, c.paramInt(QStringLiteral("id")));
        if (!p)
            return demoError(404, QStringLiteral("Ledger not found"));
        // The running balance starts from the stored opening balance. This statement has no
        // period, so every voucher is listed.
        double balance = p->value("openingBalance", 0.0);
        // The opening row is dated at the party's first voucher, or now when the party has none.
        const DemoJson firstDate = vouchersOf(st.data, (*p)["id"]).isEmpty()
            ? DemoJson(demoNowIso().toStdString())
            : DemoJson(vouchersOf(st.data, (*p)["id"]).first()->value("date", std::string()));
        // The opening balance is split into debit and credit by the same side rules as the voucher
        // rows.
        const auto [openDebit, openCredit] = debitCredit(*p, balance);
        DemoJson out = DemoJson::array({DemoJson{{"date", firstDate},
                                                 {"type", "Opening Balance"},
                                                 {"voucherNo", ""},
                                                 {"debit", openDebit},
                                                 {"credit", openCredit},
                                                 {"balance", balance},
                                                 {"narration", ""},
                                                 {"referenceId", 0}}});
        // Each voucher's effect on the due is added and rounded at every step, keeping the running
        // balance at two decimals. A customer with opening 1000, a sale of +250 and then a receipt
        // of -300 reads 1250 (debit 250) and then 950 (credit 300).
        for (const DemoJson *v : vouchersOf(st.data, (*p)["id"])) {
            const double effect = dueEffect(*v);
            balance = round2(balance + effect);
            const auto [debit, credit] = debitCredit(*p, effect);
            out.push_back({{"date", (*v)["date"]},
                           {"type", voucherLabel(*v).toStdString()},
                           {"voucherNo", (*v)["no"]},
                           {"debit", debit},
                           {"credit", credit},
                           {"balance", balance},
                           {"narration", v->value("mode", std::string())},
                           {"referenceId", (*v)["id"]}});
        }
        return demoJson(out);
    });

    s.route("GET", "/api/pos/ledgers/:id/statement-pro", [](DemoCall &c, DemoStore &st) {
        if (!demoAuthorized(c.request))
            return unauthorized();
        const DemoJson *p = ledger(st.data, c.paramInt(QStringLiteral("id")));
        if (!p)
            return demoError(404, QStringLiteral("Ledger not found"));
        // Without a from date, the opening balance is the stored one. With a from date, it is the
        // balance as at the day before it.
        const QDate from = fromArg(c), to = toArg(c);
        const QString tab = c.arg(QStringLiteral("tab"));
        const QString search = c.arg(QStringLiteral("search"));
        const double opening =
            from.isValid() ? balanceAt(st.data, *p, from.addDays(-1)) : p->value("openingBalance", 0.0);
        // Maps each bill id to what is still unpaid on it as at the to date. Bill rows read their
        // dueAmount from this map.
        const auto dues = openDues(st.data, *p, to);
        // The numbers of the party's bills, which money names as what it settles (a refund names
        // the return it pays back, which is no bill).
        QHash<qint64, std::string> numbers;
        // Only bills go into this map. A row that settles something absent from it gets an empty
        // referenceNo, because QHash::value returns a default-constructed string.
        for (const DemoJson *v : vouchersOf(st.data, (*p)["id"])) {
            if (isBill(*v))
                numbers.insert(v->value("id", qint64(0)), v->value("no", std::string()));
        }
        // Balance and totals are updated before the tab and search filters run. A hidden row still
        // moves the balance, so every shown balance and the closing balance stay the ledger's true
        // running figures.
        double balance = opening, bills = 0, payments = 0;
        DemoJson rows = DemoJson::array();
        for (const DemoJson *v : vouchersOf(st.data, (*p)["id"])) {
            if (!inPeriod(dayOf(*v), from, to))
                continue;
            const double effect = dueEffect(*v);
            balance = round2(balance + effect);
            (isBill(*v) ? bills : payments) += total(*v);
            // "bills" keeps only bills and "payments" keeps only money vouchers. Any other tab
            // value keeps every row.
            if ((tab == QLatin1String("bills") && !isBill(*v)) || (tab == QLatin1String("payments") && !isMoney(*v)))
                continue;
            if (!matches(text(*v, "no") + u' ' + text(*v, "mode"), search))
                continue;
            const bool bill = isBill(*v);
            const auto [debit, credit] = debitCredit(*p, effect);
            // A bill's subtitle counts its lines; other rows show their payment mode instead.
            const qsizetype lineCount = bill ? qsizetype((*v)["lines"].size()) : 0;
            // A row moves the balance by its amount, with its sign (the balance before it is the
            // balance less the amount). A bill is its own reference and carries what is still
            // unpaid of it; any other row names the bill it settles, or none, and carries the
            // party's due after it.
            rows.push_back(
                {{"id", (*v)["id"]},
                 {"date", (*v)["date"]},
                 {"rowType", rowKind(*v)},
                 {"voucherType", (*v)["type"]},
                 {"voucherNo", (*v)["no"]},
                 {"title", str(rowTitle(*v))},
                 {"subtitle",
                  bill ? QStringLiteral("%1 item(s)").arg(lineCount).toStdString() : v->value("mode", std::string())},
                 {"narration", str(text(*v, "narration"))},
                 {"debit", debit},
                 {"credit", credit},
                 {"amount", round2(effect)},
                 {"balance", balance},
                 {"dueAmount", bill ? dues.value((*v)["id"].get<qint64>()) : std::max(balance, 0.0)},
                 {"referenceId", (*v)["id"]},
                 {"referenceNo", bill ? (*v)["no"] : DemoJson(numbers.value(settledBillOf(*v)))},
                 {"mode", v->value("mode", std::string())},
                 {"bankName", v->value("bank", std::string())}});
        }
        // The header is extended with the period echo and the totals for the whole period, not
        // just one page.
        DemoJson out = partyHeader(st.data, *p);
        out["pan"] = p->value("pan", std::string());
        out["location"] = p->value("location", std::string());
        out["from"] = from.isValid() ? from.toString(Qt::ISODate).toStdString() : "";
        out["to"] = to.isValid() ? to.toString(Qt::ISODate).toStdString() : "";
        out["tab"] = tab.toStdString();
        out["search"] = search.toStdString();
        out["openingBalance"] = opening;
        out["totalBills"] = round2(bills);
        out["totalPayments"] = round2(payments);
        out["closingBalance"] = balance;
        out["openBillDue"] = openBillsOf(st.data, *p, to).due;
        // The paging fields are merged into the header object. A paging key with the same name as
        // a header field would replace it.
        out.update(page(rows, c));
        return demoJson(out);
    });

    s.route("GET", "/api/pos/dues", [](DemoCall &c, DemoStore &st) {
        if (!demoAuthorized(c.request))
            return unauthorized();
        const QString type = c.arg(QStringLiteral("type"));
        const QDate from = fromArg(c), to = toArg(c);
        const qint64 groupId = c.argInt(QStringLiteral("groupId"));
        const QString status = c.arg(QStringLiteral("status"));
        const QString search = c.arg(QStringLiteral("search"));
        DemoJson all = DemoJson::array();
        double sumDue = 0, sumAdvance = 0, sumOpening = 0, sumBill = 0, sumPaid = 0, sumCurrent = 0, sumOpenDue = 0;
        qint64 sumOpenCount = 0;
        for (const auto &p : st.data["ledgers"]) {
            // Unlike the ledger list, an empty type is not a wildcard here: it keeps only ledgers
            // whose type is empty.
            if (text(p, "type").compare(type, Qt::CaseInsensitive) != 0)
                continue;
            if ((groupId > 0 && p.value("groupId", qint64(0)) != groupId)
                || !matches(text(p, "name") + u' ' + text(p, "mobile"), search))
                continue;
            const double opening =
                from.isValid() ? balanceAt(st.data, p, from.addDays(-1)) : p.value("openingBalance", 0.0);
            const double current = balanceAt(st.data, p, to);
            // Half a paisa is the dead band: 12.50 is due, -3 is advance, and 0.004 is clear.
            const QString state = current > 0.005 ? QStringLiteral("due")
                : current < -0.005                ? QStringLiteral("advance")
                                                  : QStringLiteral("clear");
            // An empty status or "all" keeps every party. Any other value must equal "due",
            // "advance" or "clear" exactly.
            if (!status.isEmpty() && status != QLatin1String("all") && status != state)
                continue;
            double billed = 0, paid = 0;
            qint64 bills = 0, payments = 0;
            DemoJson lastVoucher, lastPayment, lastAmount;
            // Vouchers after the to date are skipped. The last dates and the last amount are
            // tracked over everything up to to, even before from, while counts and sums cover only
            // the period.
            for (const DemoJson *v : vouchersOf(st.data, p["id"])) {
                if (to.isValid() && dayOf(*v) > to)
                    continue;
                (isBill(*v) ? lastVoucher : lastPayment) = (*v)["date"];
                if (isMoney(*v))
                    lastAmount = total(*v);
                if (!inPeriod(dayOf(*v), from, to))
                    continue;
                if (isBill(*v)) {
                    billed += total(*v);
                    ++bills;
                } else {
                    paid += total(*v);
                    ++payments;
                }
            }
            // Counts the bills still open as at the to date and totals what is owed on them.
            const OpenBills open = openBillsOf(st.data, p, to);
            const qint64 openCount = open.count;
            const double openDue = open.due;
            DemoJson item = partyHeader(st.data, p);
            item["openingBalance"] = opening;
            item["periodBillAmount"] = round2(billed);
            item["periodPaidAmount"] = round2(paid);
            item["currentBalance"] = current;
            // totalDue repeats the signed current balance, so an advance shows here as a negative
            // number.
            item["totalDue"] = current;
            item["advanceAmount"] = current < 0 ? -current : 0.0;
            item["voucherCount"] = bills;
            item["paymentCount"] = payments;
            item["openVoucherCount"] = openCount;
            item["openBillDue"] = round2(openDue);
            item["lastVoucherDate"] = lastVoucher;
            item["lastPaymentDate"] = lastPayment;
            item["lastPaymentAmount"] = lastAmount;
            item["reminderDate"] = nullptr;
            all.push_back(item);
            (current > 0 ? sumDue : sumAdvance) += std::abs(current);
            sumOpening += opening;
            sumBill += billed;
            sumPaid += paid;
            sumCurrent += current;
            sumOpenDue += openDue;
            sumOpenCount += openCount;
        }
        DemoJson out = page(all, c);
        // The period is echoed exactly as the client sent it, not as parsed dates.
        out["from"] = c.arg(QStringLiteral("from")).toStdString();
        out["to"] = c.arg(QStringLiteral("to")).toStdString();
        out["partyType"] = type.toStdString();
        out["totalOpening"] = round2(sumOpening);
        out["totalPeriodBill"] = round2(sumBill);
        out["totalPeriodPaid"] = round2(sumPaid);
        out["totalCurrent"] = round2(sumCurrent);
        out["totalDue"] = round2(sumDue);
        out["totalAdvance"] = round2(sumAdvance);
        out["netBalance"] = round2(sumDue - sumAdvance);
        out["openVoucherCount"] = sumOpenCount;
        out["openBillDue"] = round2(sumOpenDue);
        return demoJson(out);
    });

    s.route("GET", "/api/pos/dues/:id/vouchers", [](DemoCall &c, DemoStore &st) {
        if (!demoAuthorized(c.request))
            return unauthorized();
        const DemoJson *p = ledger(st.data, c.paramInt(QStringLiteral("id")));
        if (!p)
            return demoError(404, QStringLiteral("Party not found"));
        const QDate from = fromArg(c), to = toArg(c);
        const QDate today = demoNow().date();
        // The opening balance is the balance as at the day before from, or the stored opening when
        // no from date is given. The opening row is dated from, or today.
        const double opening =
            from.isValid() ? balanceAt(st.data, *p, from.addDays(-1)) : p->value("openingBalance", 0.0);
        const auto dues = openDues(st.data, *p, to);
        double balance = opening, debit = 0, credit = 0, billed = 0, paidSum = 0;
        // The opening row splits by the balance's sign alone: a positive balance is a debit
        // whatever the party type. The statement routes split by party type instead.
        DemoJson rows =
            DemoJson::array({DemoJson{{"date", (from.isValid() ? from : today).toString(Qt::ISODate).toStdString()},
                                      {"rowType", "Opening"},
                                      {"voucherNo", ""},
                                      {"label", "Opening Balance"},
                                      {"referenceId", 0},
                                      {"debit", std::max(opening, 0.0)},
                                      {"credit", std::max(-opening, 0.0)},
                                      {"balance", opening},
                                      {"dueDays", 0},
                                      {"narration", ""},
                                      {"mode", ""},
                                      {"bankName", ""}}});
        for (const DemoJson *v : vouchersOf(st.data, (*p)["id"])) {
            if (!inPeriod(dayOf(*v), from, to))
                continue;
            const bool bill = isBill(*v);
            const double amount = total(*v);
            // Only bills carry an open due. For a bill of 500 with 120 still open, paidAmount is
            // 380.
            const double due = bill ? dues.value((*v)["id"].get<qint64>()) : 0.0;
            // The balance moves by the voucher's signed effect, but the debit and credit columns
            // and totals follow bill versus non-bill alone.
            balance = round2(balance + dueEffect(*v));
            (bill ? debit : credit) += amount;
            (bill ? billed : paidSum) += amount;
            // Every row that is not a bill is labelled "Payment" and grouped as "Money", including
            // returns and adjustments.
            rows.push_back({{"date", (*v)["date"]},
                            {"rowType", bill ? voucherLabel(*v).toStdString() : "Payment"},
                            {"voucherNo", (*v)["no"]},
                            {"label", voucherLabel(*v).toStdString()},
                            {"referenceId", (*v)["id"]},
                            {"voucherType", (*v)["type"]},
                            {"voucherGroupName", bill ? "Bill" : "Money"},
                            {"billAmount", bill ? amount : 0.0},
                            {"paidAmount", bill ? round2(amount - due) : amount},
                            {"dueAmount", due},
                            {"debit", bill ? amount : 0.0},
                            {"credit", bill ? 0.0 : amount},
                            {"balance", balance},
                            {"dueDays", due > 0.005 ? dayOf(*v).daysTo(today) : 0},
                            {"narration", ""},
                            {"mode", v->value("mode", std::string())},
                            {"bankName", v->value("bank", std::string())}});
        }
        DemoJson out = partyHeader(st.data, *p);
        // Missing period bounds are reported as today's date, though the rows themselves were
        // filtered with the unbounded dates.
        out["from"] = (from.isValid() ? from : today).toString(Qt::ISODate).toStdString();
        out["to"] = (to.isValid() ? to : today).toString(Qt::ISODate).toStdString();
        out["openingBalance"] = opening;
        out["totalDebit"] = round2(debit);
        out["totalCredit"] = round2(credit);
        out["closingBalance"] = balance;
        out["grandBill"] = round2(billed);
        out["grandPaid"] = round2(paidSum);
        out["openBillDue"] = openBillsOf(st.data, *p, to).due;
        // Passes 200 as page's third argument, which the other routes leave out.
        out.update(page(rows, c, 200));
        return demoJson(out);
    });
});

} // namespace
