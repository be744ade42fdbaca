// Trade vouchers (sale, sale return, purchase, purchase return): saves, edits, fetch by id and the
// sale and purchase report.
//
// Vouchers live in data["bookVouchers"] in the shape of demo_books.h, so that statements, dues and
// the accounting reports see them, with these keys of their own:
//   voucherType, branchId, userName, priceListId, narration, discount, roundOff, referenceSaleId,
//   cashCustomerName/Phone/Address, payments [{mode, amount, bankName, bankId}], editReason;
//   on each line: unit, displayQty, countRate (GST excluded, per counted unit), discountPercent, useSubUnit.
// The money a bill is paid with becomes receipt (sale) or payment (purchase) vouchers tagged forVoucherId;
// a return's refund becomes the same voucher with a negative amount.
#include "demo_books.h"
#include "demo_sales.h"

#include <QDateTime>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

using namespace demobooks;

const char *const kTradeKinds[] = {"sale", "salereturn", "purchase", "purchasereturn"};

bool isTrade(const DemoJson &v)
{
    const std::string t = v.value("type", std::string());
    return std::any_of(std::begin(kTradeKinds), std::end(kTradeKinds), [&t](const char *k) { return t == k; });
}

double num(const DemoJson &v, const char *key, double fallback = 0.0)
{
    const auto it = v.find(key);
    return it != v.end() && it->is_number() ? it->get<double>() : fallback;
}

qint64 whole(const DemoJson &v, const char *key, qint64 fallback = 0)
{
    const auto it = v.find(key);
    return it != v.end() && it->is_number() ? qint64(it->get<double>()) : fallback;
}

std::string str(const DemoJson &v, const char *key)
{
    const auto it = v.find(key);
    return it != v.end() && it->is_string() ? it->get<std::string>() : std::string();
}

DemoJson *product(DemoJson &d, qint64 id)
{
    for (auto &p : d["products"]) {
        if (p.value("id", qint64(0)) == id)
            return &p;
    }
    return nullptr;
}

DemoJson *voucher(DemoJson &d, qint64 id)
{
    for (auto &v : d["bookVouchers"]) {
        if (v.value("id", qint64(0)) == id && isTrade(v))
            return &v;
    }
    return nullptr;
}

std::string localIso(const QDateTime &t)
{
    return t.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
}

// The company bills from Karnataka ("29"); a party registered in another state pays IGST.
bool interState(const DemoJson &d, const DemoJson &v)
{
    const DemoJson *party = ledger(d, v.value("partyId", qint64(0)));
    const std::string gstNo = party ? str(*party, "gst") : std::string();
    const std::string own = d["company"].value("gstNumber", std::string("29"));
    return gstNo.size() >= 2 && own.size() >= 2 && gstNo.compare(0, 2, own, 0, 2) != 0;
}

double grandTotal(const DemoJson &v)
{
    return round2(taxable(v) + gst(v) - num(v, "discount") + num(v, "roundOff"));
}

// One line as the client reads it, with the GST split for the voucher's party.
DemoJson lineJson(const DemoJson &d, const DemoJson &l, bool igst, bool forReport)
{
    const double qty = num(l, "qty");
    const double tax = lineTaxable(l);
    const double g = lineGst(l);
    const double rate = num(l, "gstRate");
    std::string unit = str(l, "unit");
    if (unit.empty()) {
        for (const auto &p : d.value("products", DemoJson::array())) {
            if (p.value("id", qint64(0)) == l.value("productId", qint64(0)))
                unit = p.value("unit", std::string());
        }
    }
    const double half = round2(g / 2);
    DemoJson out;
    if (!forReport)
        out["productId"] = l.value("productId", qint64(0));
    out["productName"] = str(l, "name");
    out["hsn"] = str(l, "hsn");
    out["unit"] = unit;
    if (forReport) {
        out["quantity"] = num(l, "displayQty", qty);
        out["rate"] = num(l, "countRate", num(l, "rate"));
        out["discountPercent"] = num(l, "discountPercent");
        out["taxable"] = tax;
        out["gstRate"] = rate;
    } else {
        out["quantity"] = qty;
        out["displayQuantity"] = num(l, "displayQty", qty);
        out["rate"] = num(l, "countRate", num(l, "rate"));
        out["discountPercent"] = num(l, "discountPercent");
        out["amount"] = tax;
        out["gstRate"] = rate;
        out["gstAmount"] = g;
    }
    out["cgstRate"] = igst ? 0.0 : rate / 2;
    out["cgstAmount"] = igst ? 0.0 : half;
    out["sgstRate"] = igst ? 0.0 : rate / 2;
    out["sgstAmount"] = igst ? 0.0 : round2(g - half);
    out["igstRate"] = igst ? rate : 0.0;
    out["igstAmount"] = igst ? g : 0.0;
    if (forReport) {
        out["gstAmount"] = g;
        out["total"] = round2(tax + g);
    } else {
        out["useSubUnit"] = l.value("useSubUnit", false);
    }
    return out;
}

DemoJson orNull(const DemoJson &v, const char *key)
{
    const auto it = v.find(key);
    return it != v.end() ? *it : DemoJson(nullptr);
}

DemoJson detailJson(const DemoJson &d, const DemoJson &v)
{
    const bool igst = interState(d, v);
    const DemoJson *party = ledger(d, v.value("partyId", qint64(-1)));
    DemoJson items = DemoJson::array();
    for (const auto &l : v.value("lines", DemoJson::array()))
        items.push_back(lineJson(d, l, igst, false));
    return {{"saleId", v.value("id", qint64(0))},
            {"billNo", str(v, "no")},
            {"billDate", str(v, "date")},
            {"voucherType", str(v, "type")},
            {"customerName", party ? str(*party, "name") : std::string()},
            {"customerId", party ? DemoJson(party->value("id", qint64(0))) : DemoJson(nullptr)},
            {"priceListId", orNull(v, "priceListId")},
            {"narration", str(v, "narration")},
            {"customerPhone", party ? str(*party, "mobile") : std::string()},
            {"customerAddress", party ? str(*party, "address") : std::string()},
            {"customerGst", party ? str(*party, "gst") : std::string()},
            {"customerLocation", party ? str(*party, "location") : std::string()},
            {"cashCustomerName", orNull(v, "cashCustomerName")},
            {"cashCustomerPhone", orNull(v, "cashCustomerPhone")},
            {"cashCustomerAddress", orNull(v, "cashCustomerAddress")},
            {"productTotal", taxable(v)},
            {"gstTotal", gst(v)},
            {"discount", num(v, "discount")},
            {"roundOff", num(v, "roundOff")},
            {"grandTotal", grandTotal(v)},
            {"dueAmount", billDue(d, v)},
            {"items", items},
            {"payments", v.value("payments", DemoJson::array())},
            {"referenceSaleId", orNull(v, "referenceSaleId")}};
}

// Adds (sign 1) or takes back (sign -1) a voucher's effect on the stock of its products.
void moveStock(DemoJson &d, const DemoJson &v, int sign)
{
    const std::string t = str(v, "type");
    const int direction = (t == "sale" || t == "purchasereturn") ? -1 : 1;
    for (const auto &l : v.value("lines", DemoJson::array())) {
        DemoJson *p = product(d, l.value("productId", qint64(0)));
        if (p && p->contains("stock") && (*p)["stock"].is_number())
            (*p)["stock"] = pieceExact(*p, (*p)["stock"].get<double>() + sign * direction * num(l, "qty"));
    }
}

void dropMoneyOf(DemoJson &d, qint64 voucherId)
{
    DemoJson &all = d["bookVouchers"];
    DemoJson kept = DemoJson::array();
    for (auto &v : all) {
        if (v.value("forVoucherId", qint64(-1)) != voucherId)
            kept.push_back(std::move(v));
    }
    all = std::move(kept);
}

// The voucher's money as receipts or payments of its party, so that its dues settle and the cash
// and bank books move with it: what a sale is paid with is a receipt and what a purchase is paid
// with a payment; a sale return's refund is a refund (a receipt with a negative amount) and the
// money a supplier gives back on a purchase return a payment with a negative amount.
void addMoneyOf(DemoJson &d, DemoStore &st, const DemoJson &v)
{
    const std::string t = str(v, "type");
    const bool saleSide = t == "sale" || t == "salereturn";
    const bool back = t == "salereturn" || t == "purchasereturn";
    if ((!saleSide && t != "purchase" && t != "purchasereturn") || !ledger(d, v.value("partyId", qint64(-1))))
        return;
    for (const auto &p : v.value("payments", DemoJson::array())) {
        const qint64 id = st.nextId("voucher");
        const bool cash = str(p, "mode") == "Cash";
        const std::string prefix = back ? "RF-" : saleSide ? "R-" : "PY-";
        DemoJson money{{"id", id},
                       {"type", saleSide ? "receipt" : "payment"},
                       {"no", prefix + std::to_string(id)},
                       {"date", str(v, "date")},
                       {"partyId", v["partyId"]},
                       {"amount", back ? -num(p, "amount") : num(p, "amount")},
                       {"mode", cash ? "Cash" : "Bank"},
                       {"bank", cash ? std::string() : str(p, "bankName")},
                       {"forVoucherId", v.value("id", qint64(0))}};
        if (back)
            money["narration"] = "Refund on " + str(v, "no");
        d["bookVouchers"].push_back(std::move(money));
    }
}

std::string bankName(const DemoJson &d, qint64 id)
{
    for (const auto &a : d.value("bankAccounts", DemoJson::array())) {
        if (a.value("id", qint64(0)) == id)
            return a.value("name", std::string());
    }
    return {};
}

// Fills lines, figures, payments and the other body keys into v; an error text when the body is not usable.
QString applyBody(DemoJson &d, const DemoJson &body, DemoJson &v)
{
    const DemoJson items = body.value("items", DemoJson());
    if (!items.is_array() || items.empty())
        return QStringLiteral("Add at least one item to the bill");
    DemoJson lines = DemoJson::array();
    for (const auto &item : items) {
        if (!item.is_object())
            return QStringLiteral("Every item must be an object");
        const qint64 productId = whole(item, "productId", -1);
        const DemoJson *p = product(d, productId);
        if (!p)
            return QStringLiteral("Product %1 not found").arg(productId);
        const double qty = num(item, "quantity");
        const double shown = num(item, "displayQuantity", qty);
        const double countRate = num(item, "rate");
        const double discount = num(item, "discountPercent");
        const bool subUnit = item.value("useSubUnit", false);
        const double gstRate = num(item, "gstRate");
        // The line's taxable value as the billing screen makes it, and its GST two equal halves
        // of that value at half the rate, each to the paisa (600 is 508.47 and 45.76 twice); the
        // round-off takes the paisa they leave of the bill's whole total.
        const std::optional<LineTax> tax = lineTaxOf(shown, countRate, discount, gstRate);
        if (!tax)
            return QStringLiteral("The amount of %1 is too large").arg(QString::fromStdString(str(*p, "name")));
        const double lineValue = double(tax->taxable) / 100.0;
        lines.push_back({{"productId", productId},
                         {"name", str(*p, "name")},
                         {"hsn", str(*p, "hsn")},
                         {"qty", qty},
                         // the books keep the taxable value of one main unit
                         {"rate", qty != 0.0 ? lineValue / qty : 0.0},
                         {"gstRate", num(item, "gstRate")},
                         {"gst", double(2 * tax->half) / 100.0},
                         {"cost", unitCost(*p)},
                         {"unit", subUnit ? str(*p, "subUnit") : str(*p, "unit")},
                         {"displayQty", shown},
                         {"countRate", countRate},
                         {"discountPercent", discount},
                         {"useSubUnit", subUnit}});
    }
    const auto customer = body.find("customerId");
    if (customer != body.end() && !customer->is_null()) {
        if (!customer->is_number_integer() || !ledger(d, customer->get<qint64>()))
            return QStringLiteral("Customer not found");
        v["partyId"] = *customer;
    } else {
        v.erase("partyId");
    }
    v["lines"] = lines;
    const QDateTime given = QDateTime::fromString(QString::fromStdString(str(body, "billDate")), Qt::ISODateWithMs);
    if (given.isValid())
        v["date"] = localIso(given);
    else if (!v.contains("date"))
        v["date"] = localIso(demoNow());
    v["userName"] = str(body, "userName");
    v["priceListId"] = orNull(body, "priceListId");
    v["narration"] = str(body, "narration");

    // The books keep each line to the paisa, as the bill prints it; the discount comes off those
    // figures (at most all of them) and the round-off takes what is left to the whole rupee, as
    // the billing screen makes it: never more than half a rupee either way.
    const double printed = taxable(v) + gst(v);
    v["discount"] = std::clamp(round2(num(body, "discount")), 0.0, std::max(round2(printed), 0.0));
    roundAsBilled(v);

    DemoJson payments = DemoJson::array();
    double cash = num(body, "cashAmount");
    double online = num(body, "onlineAmount");
    if (cash <= 0 && online <= 0)
        cash = num(body, "paidAmount");
    // What is tendered above the bill is change handed back from the till: the bill is paid (and
    // the books take in) no more than its total, the online part first.
    const double billTotal = std::max(0.0, grandTotal(v));
    online = std::min(round2(online), billTotal);
    cash = std::min(round2(cash), round2(billTotal - std::max(0.0, online)));
    if (cash > 0)
        payments.push_back({{"mode", "Cash"}, {"amount", round2(cash)}, {"bankName", ""}, {"bankId", nullptr}});
    if (online > 0) {
        const DemoJson bank = orNull(body, "bankId");
        payments.push_back({{"mode", "Online"},
                            {"amount", round2(online)},
                            {"bankName", bank.is_number_integer() ? bankName(d, bank.get<qint64>()) : std::string()},
                            {"bankId", bank}});
    }
    v["payments"] = payments;
    double paid = 0;
    for (const auto &p : payments)
        paid += num(p, "amount");
    v["mode"] = paid + 0.005 >= grandTotal(v) ? "Cash" : "Credit";
    return {};
}

DemoJson savedReply(const DemoJson &v)
{
    return {{"saleId", v.value("id", qint64(0))},
            {"billNo", str(v, "no")},
            {"grandTotal", grandTotal(v)},
            {"billDate", str(v, "date")}};
}

DemoJson seededLine(const DemoJson &d, qint64 productId, double displayQty, double countRate, double discount,
                    bool subUnit)
{
    const DemoJson *p = nullptr;
    for (const auto &x : d["products"]) {
        if (x.value("id", qint64(0)) == productId)
            p = &x;
    }
    const double perUnit = p ? num(*p, "qtyPerUnit") : 0.0;
    const double qty = subUnit && perUnit > 0 ? displayQty / perUnit : displayQty;
    // A seeded rate is GST-exclusive already: the line's value is the rate's own product.
    const double value = double(lineTaxOf(displayQty, countRate, discount, 0.0).value_or(LineTax()).taxable) / 100.0;
    return {{"productId", productId},
            {"name", p ? str(*p, "name") : std::string()},
            {"hsn", p ? str(*p, "hsn") : std::string()},
            {"qty", qty},
            {"rate", value / qty},
            {"gstRate", p ? num(*p, "gstRate") : 0.0},
            {"cost", p ? unitCost(*p) : 0.0},
            {"unit", p ? str(*p, subUnit ? "subUnit" : "unit") : std::string()},
            {"displayQty", displayQty},
            {"countRate", countRate},
            {"discountPercent", discount},
            {"useSubUnit", subUnit}};
}

// A few vouchers of the kinds the other seeds lack, once, after every area has seeded its own.
void ensureSeeded(DemoJson &d, DemoStore &st)
{
    demosales::ensureBranches(d);
    if (d.value("salesSeeded", false))
        return;
    d["salesSeeded"] = true;
    if (!d["bookVouchers"].is_array())
        d["bookVouchers"] = DemoJson::array();
    DemoJson &all = d["bookVouchers"];

    // One mouse of S-1 came back.
    DemoJson saleReturn{{"id", 35},
                        {"type", "salereturn"},
                        {"voucherType", "salereturn"},
                        {"no", "SR-1"},
                        {"date", demoDaysAgo(9, "12:10:00")},
                        {"partyId", 1},
                        {"mode", "Credit"},
                        {"referenceSaleId", 31},
                        {"narration", "Return against S-1"},
                        {"userName", "Demo Owner"},
                        {"branchId", 1},
                        {"discount", 0.0},
                        {"roundOff", 0.0},
                        {"payments", DemoJson::array()}};
    // An explicit array: a braced list of one JSON value is that value itself, not a list of one.
    saleReturn["lines"] = DemoJson::array({seededLine(d, 9, 1, 750.0, 0.0, false)});
    // Two bags of rice of P-2 went back to the supplier.
    DemoJson purchaseReturn{{"id", 23},
                            {"type", "purchasereturn"},
                            {"voucherType", "purchasereturn"},
                            {"no", "DN-1"},
                            {"date", demoDaysAgo(6, "11:00:00")},
                            {"partyId", 5},
                            {"mode", "Credit"},
                            {"referenceSaleId", 22},
                            {"narration", "Purchase return against P-2"},
                            {"userName", "Demo Owner"},
                            {"branchId", 1},
                            {"discount", 0.0},
                            {"roundOff", 0.0},
                            {"payments", DemoJson::array()}};
    purchaseReturn["lines"] = DemoJson::array({seededLine(d, 11, 2, 880.0, 0.0, false)});
    // Soap by the box and by the piece, a line discount, a bill discount and a split payment.
    DemoJson split{{"id", 36},
                   {"type", "sale"},
                   {"voucherType", "sale"},
                   {"no", "S-5"},
                   {"date", demoDaysAgo(0, "08:40:00")},
                   {"partyId", 2},
                   {"userName", "Demo Owner"},
                   {"branchId", 1},
                   {"priceListId", 1},
                   {"narration", "Counter sale"},
                   {"cashCustomerName", nullptr},
                   {"cashCustomerPhone", nullptr},
                   {"cashCustomerAddress", nullptr}};
    split["lines"] = DemoJson::array({seededLine(d, 14, 1, 406.78, 0.0, false), seededLine(d, 14, 6, 33.90, 0.0, true),
                                      seededLine(d, 13, 2, 140.0, 5.0, false)});
    split["discount"] = 10.0;
    roundAsBilled(split);
    const double total = grandTotal(split);
    split["payments"] =
        {{{"mode", "Cash"}, {"amount", 500.0}, {"bankName", ""}, {"bankId", nullptr}},
         {{"mode", "Online"}, {"amount", round2(total - 500.0)}, {"bankName", "HDFC Bank"}, {"bankId", 1}}};
    split["mode"] = "Cash";
    all.push_back(saleReturn);
    all.push_back(purchaseReturn);
    all.push_back(split);
    addMoneyOf(d, st, split);
}

StubReply saveVoucher(DemoCall &c, DemoStore &st)
{
    if (!demoAuthorized(c.request))
        return unauthorized();
    DemoJson &d = st.data;
    ensureSeeded(d, st);
    if (!c.body.is_object())
        return demoError(400, QStringLiteral("Voucher details are missing"));
    const std::string type = str(c.body, "voucherType").empty() ? std::string("sale") : str(c.body, "voucherType");
    if (std::none_of(std::begin(kTradeKinds), std::end(kTradeKinds), [&type](const char *k) { return type == k; }))
        return demoError(400, QStringLiteral("Unknown voucher type %1").arg(QString::fromStdString(type)));
    const qint64 branchId = whole(c.body, "branchId", 1);
    DemoJson v{{"id", qint64(0)}, {"type", type}, {"voucherType", type}, {"branchId", branchId}};
    const QString problem = applyBody(d, c.body, v);
    if (!problem.isEmpty())
        return demoError(400, problem);
    const DemoJson ref = orNull(c.body, "referenceSaleId");
    if ((type == "salereturn" || type == "purchasereturn") && ref.is_number_integer() && !voucher(d, ref.get<qint64>()))
        return demoError(400, QStringLiteral("The voucher returned against was not found"));
    v["id"] = st.nextId("voucher");
    v["no"] = demosales::takeBillNumber(d, branchId, type);
    v["referenceSaleId"] = ref;
    for (const char *k : {"cashCustomerName", "cashCustomerPhone", "cashCustomerAddress"})
        v[k] = orNull(c.body, k);
    d["bookVouchers"].push_back(v);
    moveStock(d, v, 1);
    addMoneyOf(d, st, v);
    return demoJson(savedReply(v));
}

StubReply updateVoucher(DemoCall &c, DemoStore &st)
{
    if (!demoAuthorized(c.request))
        return unauthorized();
    DemoJson &d = st.data;
    ensureSeeded(d, st);
    const qint64 id = c.paramInt(QStringLiteral("id"));
    DemoJson *stored = voucher(d, id);
    if (!stored)
        return demoError(404, QStringLiteral("Voucher not found"));
    if (!c.body.is_object())
        return demoError(400, QStringLiteral("Voucher details are missing"));
    DemoJson v = *stored;
    const QString problem = applyBody(d, c.body, v);
    if (!problem.isEmpty())
        return demoError(400, problem);
    v["editReason"] = str(c.body, "editReason");
    moveStock(d, *stored, -1);
    dropMoneyOf(d, id);
    stored = voucher(d, id);
    *stored = v;
    moveStock(d, v, 1);
    addMoneyOf(d, st, v);
    return demoJson(savedReply(v));
}

StubReply saleDetail(DemoCall &c, DemoStore &st)
{
    if (!demoAuthorized(c.request))
        return unauthorized();
    ensureSeeded(st.data, st);
    const DemoJson *v = voucher(st.data, c.paramInt(QStringLiteral("id")));
    if (!v)
        return demoError(404, QStringLiteral("Voucher not found"));
    return demoJson(detailJson(st.data, *v));
}

StubReply saleReport(DemoCall &c, DemoStore &st)
{
    if (!demoAuthorized(c.request))
        return unauthorized();
    DemoJson &d = st.data;
    ensureSeeded(d, st);
    const qint64 branchId = c.argInt(QStringLiteral("branchId"), 1);
    const QDate from = fromArg(c);
    const QDate to = toArg(c);
    const QString kind = c.arg(QStringLiteral("txnType")).trimmed().toLower();
    const QString dueStatus = c.arg(QStringLiteral("dueStatus")).trimmed().toLower();
    const QString search = c.arg(QStringLiteral("search"));
    const qint64 partyId = c.argInt(QStringLiteral("partyId"), 0);

    // Each party's dues are worked out once per request, not once per bill.
    QHash<qint64, QHash<qint64, double>> partyDues;
    const auto dueOf = [&d, &partyDues](const DemoJson &v) {
        const qint64 partyId = v.value("partyId", qint64(-1));
        const DemoJson *party = isBill(v) ? ledger(d, partyId) : nullptr;
        if (!party)
            return billDue(d, v);
        if (!partyDues.contains(partyId))
            partyDues.insert(partyId, openDues(d, *party, QDate()));
        return partyDues[partyId].value(v.value("id", qint64(0)));
    };
    QList<const DemoJson *> hits;
    for (const auto &v : d["bookVouchers"]) {
        if (!isTrade(v) || v.value("branchId", qint64(1)) != branchId || !inPeriod(dayOf(v), from, to))
            continue;
        const QString type = QString::fromStdString(str(v, "type"));
        if (!kind.isEmpty() && kind != u"all" && kind != type)
            continue;
        if (partyId > 0 && v.value("partyId", qint64(-1)) != partyId)
            continue;
        const double balance = dueOf(v);
        if ((dueStatus == u"due" && balance < 0.005) || (dueStatus == u"paid" && balance >= 0.005))
            continue;
        const DemoJson *party = ledger(d, v.value("partyId", qint64(-1)));
        const QString haystack =
            QString::fromStdString(str(v, "no") + ' ' + (party ? str(*party, "name") : "") + ' '
                                   + (party ? str(*party, "mobile") : "") + ' ' + str(v, "cashCustomerName"));
        if (!matches(haystack, search))
            continue;
        hits.append(&v);
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const DemoJson *a, const DemoJson *b) { return str(*a, "date") > str(*b, "date"); });

    // The totals follow the rules of home and the GST report: over the sale kinds (and "all") a
    // sale total, sales less sale returns with purchases left out; over the purchase kinds a
    // purchase total, whose caption names the kind.
    const bool purchaseTotal = kind.startsWith(u"purchase");
    DemoJson rows = DemoJson::array();
    double totalSale = 0, totalTaxable = 0, totalGst = 0, totalDue = 0;
    for (const DemoJson *v : hits) {
        const bool igst = interState(d, *v);
        const DemoJson *party = ledger(d, v->value("partyId", qint64(-1)));
        DemoJson lines = DemoJson::array();
        for (const auto &l : v->value("lines", DemoJson::array()))
            lines.push_back(lineJson(d, l, igst, true));
        const double tax = taxable(*v);
        const double g = gst(*v);
        const double balance = dueOf(*v);
        std::string name = party ? str(*party, "name") : std::string();
        if (!str(*v, "cashCustomerName").empty())
            name = str(*v, "cashCustomerName");
        rows.push_back({{"saleId", v->value("id", qint64(0))},
                        {"billNo", str(*v, "no")},
                        {"date", str(*v, "date")},
                        {"customerName", name},
                        {"customerPhone", party ? str(*party, "mobile") : std::string()},
                        {"customerAddress", party ? str(*party, "address") : std::string()},
                        {"customerGst", party ? str(*party, "gst") : std::string()},
                        {"taxable", tax},
                        {"cgstAmount", igst ? 0.0 : round2(g / 2)},
                        {"sgstAmount", igst ? 0.0 : round2(g - round2(g / 2))},
                        {"igstAmount", igst ? g : 0.0},
                        {"gstTotal", g},
                        {"amount", grandTotal(*v)},
                        {"balance", balance},
                        {"voucherType", str(*v, "type")},
                        {"items", lines}});
        const double sign = purchaseTotal ? std::abs(purchaseSign(*v)) : saleSign(*v);
        totalSale += sign * grandTotal(*v);
        totalTaxable += sign * tax;
        totalGst += sign * g;
        totalDue += sign != 0.0 ? balance : 0.0;
    }
    DemoJson reply = page(rows, c, 20);
    reply["totalSale"] = round2(totalSale);
    reply["totalTaxable"] = round2(totalTaxable);
    reply["totalGst"] = round2(totalGst);
    reply["totalDue"] = round2(totalDue);

    // Suppliers for the purchase kinds, customers for the sale kinds, both for every voucher.
    DemoJson parties = DemoJson::array();
    for (const auto &p : d.value("ledgers", DemoJson::array())) {
        const std::string t = str(p, "type");
        const bool purchaseSide = kind.startsWith(u"purchase");
        const bool wanted = kind.isEmpty() || kind == u"all" ? (t == "Customer" || t == "Creditor")
                                                             : t == (purchaseSide ? "Creditor" : "Customer");
        if (wanted)
            parties.push_back({{"id", p.value("id", qint64(0))},
                               {"name", str(p, "name")},
                               {"mobile", str(p, "mobile")},
                               {"address", str(p, "address")},
                               {"gst", str(p, "gst")},
                               {"location", str(p, "location")}});
    }
    reply["parties"] = parties;
    return demoJson(reply);
}

DemoRoutes reg([](DemoServer &s) {
    // Seeded once the event loop starts: by then every area has seeded its own keys (the order in
    // which the areas register is not fixed), and sign-in already sees the second branch.
    QTimer::singleShot(0, [store = &s.store()] { ensureSeeded(store->data, *store); });
    s.route("POST", "/api/pos/sales", saveVoucher);
    s.route("PUT", "/api/pos/sales/:id", updateVoucher);
    // The report is routed before the fetch by id, which would take "report" for an id.
    s.route("GET", "/api/pos/sales/report", saleReport);
    s.route("GET", "/api/pos/sales/:id", saleDetail);
});

} // namespace
