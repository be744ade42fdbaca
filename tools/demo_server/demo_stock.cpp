// The product master and the stock reports of the demo company.
//
// The master is data["products"] (the list the billing screen sells from) when that key is there,
// else data["stockItems"], seeded here in the same shape. Stock figures are never stored apart:
// movements come from the sale and purchase lines of data["bookVouchers"], and a product's
// "stock" is its current quantity, so its opening stock is "stock" less every movement. A product
// saved here keeps the product search's keys ("rate", "stock") and adds the form's own
// (description, isActive, commission ...).
#include "demo_books.h"
#include "demo_server.h"

#include <QMap>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

using namespace demobooks;

// A product record in the master's shape. An empty subUnit with qtyPerUnit 0 means the product has
// no sub-unit.
DemoJson seededItem(qint64 id, const char *name, const char *barcode, double rate, double gstRate, const char *hsn,
                    double stock, const char *unit, qint64 unitId, qint64 groupId, double purchaseRate)
{
    return {{"id", id},
            {"name", name},
            {"barcode", barcode},
            {"rate", rate},
            {"gstRate", gstRate},
            {"hsn", hsn},
            {"stock", stock},
            {"unit", unit},
            {"unitId", unitId},
            {"groupId", groupId},
            {"purchaseRate", purchaseRate},
            {"subUnit", ""},
            {"qtyPerUnit", 0.0}};
}

// Every handler reaches the product list through this function. An existing "products" array wins.
// Otherwise "stockItems" is used, and it is seeded with four products when it is missing or not an
// array.
DemoJson &master(DemoJson &d)
{
    if (d.contains("products") && d["products"].is_array())
        return d["products"];
    if (!d.contains("stockItems") || !d["stockItems"].is_array())
        d["stockItems"] = DemoJson::array({
            seededItem(9, "Wireless Mouse", "8901234500091", 885.0, 18.0, "8471", 12, "Nos", 1, 1, 708.0),
            seededItem(10, "USB Keyboard", "8901234500107", 1416.0, 18.0, "8471", 3, "Nos", 1, 1, 1121.0),
            seededItem(11, "Basmati Rice 25 kg", "8901234500114", 892.5, 5.0, "1006", 10, "Bag", 4, 2, 924.0),
            seededItem(12, "Sunflower Oil 1 L", "8901234500121", 168.0, 5.0, "1512", 0, "Ltr", 5, 2, 147.0),
        });
    return d["stockItems"];
}

// Returns a pointer into the master list, or nullptr. A push or an erase on that list can
// invalidate it.
DemoJson *findItem(DemoJson &d, qint64 id)
{
    for (auto &p : master(d)) {
        if (p.value("id", qint64(0)) == id)
            return &p;
    }
    return nullptr;
}

// Looks up a record's name by id in any list of the store, such as units, product groups or
// branches. It returns empty text when there is no match.
QString nameIn(const DemoJson &d, const char *list, qint64 id)
{
    for (const auto &v : listAt(d, list)) {
        if (v.value("id", qint64(0)) == id)
            return text(v, "name");
    }
    return {};
}

// One line of a sale or purchase that moved the product.
struct Move
{
    // voucher and line point into the store's vouchers. They are used only within the handler that
    // built them, before anything changes those vouchers.
    const DemoJson *voucher = nullptr;
    const DemoJson *line = nullptr;
    // summaryRow and history pick a move's kind by comparing these exact texts.
    QString type; // as the stock screens colour it: "Sales", "Purchase", "... Return"
    double in = 0;
    double out = 0;
};

// Only the four stock-moving voucher types count, and vouchers on days after `to` are skipped when
// `to` is valid. Purchases and sale returns go to `in`; sales and purchase returns go to `out`.
QList<Move> movesOf(const DemoJson &d, qint64 productId, const QDate &to = {})
{
    static const QHash<std::string, QString> kinds{{"sale", QStringLiteral("Sales")},
                                                   {"purchase", QStringLiteral("Purchase")},
                                                   {"salereturn", QStringLiteral("Sales Return")},
                                                   {"purchasereturn", QStringLiteral("Purchase Return")}};
    QList<Move> out;
    for (const auto &v : listAt(d, "bookVouchers")) {
        const std::string type = v.value("type", std::string());
        if (!kinds.contains(type) || (to.isValid() && dayOf(v) > to))
            continue;
        const bool inward = type == "purchase" || type == "salereturn";
        for (const auto &l : listAt(v, "lines")) {
            if (l.value("productId", qint64(0)) != productId)
                continue;
            const double qty = l.value("qty", 0.0);
            out.append(Move{&v, &l, kinds.value(type), inward ? qty : 0.0, inward ? 0.0 : qty});
        }
    }
    // Dates are ISO text, so comparing strings orders them by time. stable_sort keeps lines of the
    // same date in the order their vouchers are stored.
    std::stable_sort(out.begin(), out.end(), [](const Move &a, const Move &b) {
        return a.voucher->value("date", std::string()) < b.voucher->value("date", std::string());
    });
    return out;
}

double netOf(const QList<Move> &moves)
{
    double net = 0;
    for (const Move &m : moves)
        net += m.in - m.out;
    return net;
}

// The opening stock is the stored current stock less every movement, with no date limit. For
// example, stock 12 with 5 bought and 3 sold gives net 2 and opening 10.
double openingOf(const DemoJson &d, const DemoJson &p)
{
    return pieceExact(p, p.value("stock", 0.0) - netOf(movesOf(d, p.value("id", qint64(0)))));
}

// The order of the checks matters: negative, then zero, then at or below lowStockLevel. A quantity
// exactly at the level counts as Low Stock.
QString statusOf(double qty)
{
    if (qty < 0)
        return QStringLiteral("Negative Stock");
    if (qty == 0)
        return QStringLiteral("Out of Stock");
    if (qty <= lowStockLevel)
        return QStringLiteral("Low Stock");
    return QStringLiteral("In Stock");
}

// The filter is trimmed and case-insensitive. An empty, "all" or unknown filter keeps every
// quantity. "instock" uses the same cut as statusOf's In Stock.
bool statusMatches(const QString &filter, double qty)
{
    const QString f = filter.trimmed().toLower();
    if (f.isEmpty() || f == u"all")
        return true;
    if (f == u"instock")
        return qty > lowStockLevel;
    if (f == u"low")
        return isLowStock(qty);
    if (f == u"out")
        return isOutOfStock(qty);
    if (f == u"negative")
        return isNegativeStock(qty);
    return true;
}

QDate closingDay(const DemoCall &c)
{
    const QDate to = toArg(c);
    return to.isValid() ? to : demoNow().date();
}

// A product as the product form reads it.
DemoJson stockItemJson(const DemoJson &d, const DemoJson &p)
{
    // openingStock is derived from the movements, while currentStock is the stored "stock". A
    // missing unit text falls back to the name in the units list, and a qtyPerUnit of 0 (no
    // sub-unit) is reported as 1.
    const qint64 id = p.value("id", qint64(0));
    const double opening = openingOf(d, p);
    const double current = p.value("stock", 0.0);
    const qint64 unitId = p.value("unitId", qint64(0));
    const qint64 groupId = p.value("groupId", qint64(0));
    const double qtyPerUnit = p.value("qtyPerUnit", 0.0);
    const DemoJson branchId = p.contains("branchId") ? p["branchId"] : DemoJson(nullptr);
    return {{"id", id},
            {"name", p.value("name", std::string())},
            {"barcode", p.value("barcode", std::string())},
            {"description", p.value("description", std::string())},
            {"branchId", branchId},
            {"branchName", branchId.is_number() ? str(nameIn(d, "branches", branchId.get<qint64>())) : std::string()},
            {"unitId", unitId},
            {"unit", p.value("unit", str(nameIn(d, "units", unitId)))},
            {"unitFullName", p.value("unit", str(nameIn(d, "units", unitId)))},
            {"groupId", groupId},
            {"group", str(nameIn(d, "productGroups", groupId))},
            {"hsn", p.value("hsn", std::string())},
            {"itemType", "product"},
            {"gstRate", p.value("gstRate", 0.0)},
            {"saleRate", p.value("rate", 0.0)},
            {"purchaseRate", p.value("purchaseRate", 0.0)},
            {"openingStock", opening},
            {"currentStock", current},
            {"stockStatus", str(statusOf(current))},
            {"subUnit", p.value("subUnit", std::string())},
            {"qtyPerUnit", qtyPerUnit > 0 ? qtyPerUnit : 1.0},
            {"imagePath", p.value("imagePath", std::string())},
            {"isActive", p.value("isActive", true)},
            {"commission", p.value("commission", 0.0)},
            {"commissionType", p.value("commissionType", std::string("Fixed"))},
            {"stockTrackingType", p.value("stockTrackingType", std::string("None"))}};
}

// One product's row of the stock summary as of the closing day, its goods valued as the books
// value them.
DemoJson summaryRow(const DemoJson &d, const DemoJson &p, const QDate &to, const StockHolding &held)
{
    // Counts movements only up to `to`, while openingOf counts all of them. So current is the
    // stock on the closing day, not necessarily the stored stock.
    const qint64 id = p.value("id", qint64(0));
    double purchaseQty = 0, purchaseReturnQty = 0, salesQty = 0, salesReturnQty = 0;
    for (const Move &m : movesOf(d, id, to)) {
        if (m.type == u"Purchase")
            purchaseQty += m.in;
        else if (m.type == u"Purchase Return")
            purchaseReturnQty += m.out;
        else if (m.type == u"Sales")
            salesQty += m.out;
        else
            salesReturnQty += m.in;
    }
    purchaseQty = pieceExact(p, purchaseQty);
    purchaseReturnQty = pieceExact(p, purchaseReturnQty);
    salesQty = pieceExact(p, salesQty);
    salesReturnQty = pieceExact(p, salesReturnQty);
    const double opening = openingOf(d, p);
    // The else branch above takes "Sales Return", the only remaining kind.
    const double current = pieceExact(p, opening + purchaseQty - purchaseReturnQty - salesQty + salesReturnQty);
    // What one unit on hand cost, GST excluded: the average of the goods held, or the product's
    // own cost while none are.
    const double cost = held.qty > 0 && held.value > 0 ? round2(double(held.value) / 100.0 / held.qty) : unitCost(p);
    const double rate = p.value("rate", 0.0);
    // The sale rate includes GST and the cost does not, so the margin is worked on the taxable rate.
    const double taxableRate = rate / (1.0 + p.value("gstRate", 0.0) / 100.0);
    const qint64 groupId = p.value("groupId", qint64(0));
    return {{"itemId", id},
            {"itemName", p.value("name", std::string())},
            {"sku", "SKU-" + std::to_string(id)},
            {"barcode", p.value("barcode", std::string())},
            {"category", str(nameIn(d, "productGroups", groupId))},
            {"unit", p.value("unit", std::string())},
            {"openingStock", opening},
            {"purchaseQty", purchaseQty},
            {"purchaseReturnQty", purchaseReturnQty},
            {"salesQty", salesQty},
            {"salesReturnQty", salesReturnQty},
            {"adjustmentQty", 0.0},
            {"currentStock", current},
            {"purchaseCost", cost},
            {"saleRate", rate},
            {"purchaseValue", double(held.value) / 100.0},
            {"saleValue", round2(current * rate)},
            {"profitMargin", taxableRate > 0 ? round2((taxableRate - cost) / taxableRate * 100.0) : 0.0},
            {"stockStatus", str(statusOf(current))}};
}

// Uses the party ledger's name when the voucher has one, else the name written on the voucher
// itself.
QString partyOf(const DemoJson &d, const DemoJson &voucher)
{
    const DemoJson *party = ledger(d, voucher.value("partyId", qint64(0)));
    return party ? text(*party, "name") : text(voucher, "name");
}

StubReply lookups(DemoCall &c, DemoStore &st)
{
    if (!demoAuthorized(c.request))
        return unauthorized();
    DemoJson &d = st.data;
    const auto choices = [&d](const char *key) {
        DemoJson out = DemoJson::array();
        for (const auto &v : listAt(d, key))
            out.push_back({{"id", v.value("id", qint64(0))}, {"name", v.value("name", std::string())}});
        return out;
    };
    // Four sub-units are always offered. Any other sub-unit used by a product is added once, in
    // master order.
    QStringList subUnits{QStringLiteral("Pcs"), QStringLiteral("Pkt"), QStringLiteral("Strip"), QStringLiteral("Box")};
    for (const auto &p : master(d)) {
        const QString s = text(p, "subUnit");
        if (!s.isEmpty() && !subUnits.contains(s))
            subUnits.append(s);
    }
    DemoJson subs = DemoJson::array();
    for (const QString &s : subUnits)
        subs.push_back(str(s));
    return demoJson({{"units", choices("units")},
                     {"subUnits", subs},
                     {"groups", choices("productGroups")},
                     {"branches", choices("branches")},
                     {"stockTrackingTypes", DemoJson::array({"None", "Batch", "Serial"})}});
}

// The filters combine. The status filter reads the stored stock rather than a dated one, and the
// search runs over name, barcode and HSN together. The matching items go through page with 50 as
// its size.
StubReply listItems(DemoCall &c, DemoStore &st)
{
    if (!demoAuthorized(c.request))
        return unauthorized();
    DemoJson &d = st.data;
    const QString search = c.arg(QStringLiteral("search"));
    const qint64 groupId = c.argInt(QStringLiteral("groupId"));
    const qint64 unitId = c.argInt(QStringLiteral("unitId"));
    const bool activeOnly = c.arg(QStringLiteral("activeOnly")) == u"true";
    const QString status = c.arg(QStringLiteral("status"));
    DemoJson all = DemoJson::array();
    for (const auto &p : master(d)) {
        if (groupId > 0 && p.value("groupId", qint64(0)) != groupId)
            continue;
        if (unitId > 0 && p.value("unitId", qint64(0)) != unitId)
            continue;
        if (activeOnly && !p.value("isActive", true))
            continue;
        if (!statusMatches(status, p.value("stock", 0.0)))
            continue;
        if (!matches(text(p, "name") + u' ' + text(p, "barcode") + u' ' + text(p, "hsn"), search))
            continue;
        all.push_back(stockItemJson(d, p));
    }
    return demoJson(page(all, c, 50));
}

// Any number is accepted and truncated toward zero. A missing key or a non-number gives 0.
qint64 bodyWhole(const DemoCall &c, const char *key)
{
    const auto it = c.body.find(key);
    return it != c.body.end() && it->is_number() ? qint64(it->get<double>()) : 0;
}

// POST (id 0) and PUT share the checks and the fields.
StubReply saveItem(DemoCall &c, DemoStore &st, qint64 id)
{
    // All checks run before anything is changed, so a rejected save leaves the master as it was.
    if (!demoAuthorized(c.request))
        return unauthorized();
    DemoJson &d = st.data;
    const QString name = bodyText(c, "name");
    if (name.isEmpty())
        return demoError(400, QStringLiteral("Item name is required"));
    if (bodyNumber(c, "saleRate") < 0 || bodyNumber(c, "purchaseRate") < 0)
        return demoError(400, QStringLiteral("Rates cannot be negative"));
    const QString barcode = bodyText(c, "barcode");
    // An empty barcode is never checked. A non-empty one must not be on any other product, though
    // the item being edited may keep its own.
    for (const auto &p : master(d)) {
        if (!barcode.isEmpty() && p.value("id", qint64(0)) != id && text(p, "barcode") == barcode)
            return demoError(409, QStringLiteral("Barcode %1 is already used by %2").arg(barcode, text(p, "name")));
    }
    DemoJson *item = nullptr;
    if (id > 0) {
        item = findItem(d, id);
        if (!item)
            return demoError(404, QStringLiteral("Item not found"));
    } else {
        // A new product takes its id from the "product" counter, so 1001 comes first when that
        // counter is new. item is taken after push_back because the push can move the list's
        // elements.
        master(d).push_back({{"id", st.nextId("product")}});
        item = &master(d).back();
    }
    DemoJson &p = *item;
    const qint64 itemId = p.value("id", qint64(0));
    const qint64 unitId = bodyWhole(c, "unitId");
    const double qtyPerUnit = bodyNumber(c, "qtyPerUnit");
    const QString subUnit = bodyText(c, "subUnit");
    p["name"] = str(name);
    p["barcode"] = str(barcode);
    p["description"] = str(bodyText(c, "description"));
    p["branchId"] = bodyWhole(c, "branchId") > 0 ? DemoJson(bodyWhole(c, "branchId")) : DemoJson(nullptr);
    p["unitId"] = unitId;
    p["unit"] = str(nameIn(d, "units", unitId));
    p["groupId"] = bodyWhole(c, "groupId");
    p["hsn"] = str(bodyText(c, "hsn"));
    p["gstRate"] = bodyNumber(c, "gstRate");
    p["rate"] = bodyNumber(c, "saleRate");
    p["purchaseRate"] = bodyNumber(c, "purchaseRate");
    p["subUnit"] = str(subUnit);
    // A product with no sub-unit stores 0. One with a sub-unit stores at least 1.
    p["qtyPerUnit"] = subUnit.isEmpty() ? 0.0 : std::max(1.0, qtyPerUnit);
    // The form edits the opening stock; the current stock follows from it and the movements.
    p["stock"] = pieceExact(p, bodyNumber(c, "openingStock") + netOf(movesOf(d, itemId)));
    // The product becomes inactive only when the body sends isActive as false. A missing or other
    // value keeps it active.
    p["isActive"] = !(c.body.contains("isActive") && c.body["isActive"] == false);
    p["commission"] = bodyNumber(c, "commission");
    p["commissionType"] =
        str(bodyText(c, "commissionType").isEmpty() ? QStringLiteral("Fixed") : bodyText(c, "commissionType"));
    p["stockTrackingType"] =
        str(bodyText(c, "stockTrackingType").isEmpty() ? QStringLiteral("None") : bodyText(c, "stockTrackingType"));
    return demoJson(stockItemJson(d, p));
}

StubReply deleteItem(DemoCall &c, DemoStore &st)
{
    if (!demoAuthorized(c.request))
        return unauthorized();
    DemoJson &d = st.data;
    const qint64 id = c.paramInt(QStringLiteral("id"));
    // A product that bills and purchases name stays in the books, marked inactive, as the
    // client's confirmation tells the user.
    if (!movesOf(d, id).isEmpty()) {
        DemoJson *item = findItem(d, id);
        if (!item)
            return demoError(404, QStringLiteral("Item not found"));
        (*item)["isActive"] = false;
        return demoJson({{"message", "Item has transactions and was marked inactive"}});
    }
    DemoJson &list = master(d);
    // erase invalidates the loop iterator, so the handler returns straight after it.
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->value("id", qint64(0)) == id) {
            list.erase(it);
            return demoJson({{"message", "Item deleted"}});
        }
    }
    return demoError(404, QStringLiteral("Item not found"));
}

QString htmlEscaped(const QString &s)
{
    return s.toHtmlEscaped();
}

// The label page opens in the browser without the token, so it shows only what a label prints.
StubReply barcodePrint(DemoCall &c, DemoStore &st)
{
    DemoJson &d = st.data;
    // Ids and copy counts pair up by position. A missing or non-numeric count reads as 0 and
    // prints nothing, and counts are capped at 500.
    const QStringList ids = c.arg(QStringLiteral("productIds")).split(u',', Qt::SkipEmptyParts);
    const QStringList copies = c.arg(QStringLiteral("copies")).split(u',', Qt::SkipEmptyParts);
    QString labels;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const DemoJson *p = findItem(d, ids[i].toLongLong());
        // Ids that match no product are skipped without an error.
        if (!p)
            continue;
        const int count = std::clamp(copies.value(i).toInt(), 0, 500);
        for (int n = 0; n < count; ++n)
            labels += QStringLiteral("<div class=\"label\"><b>%1</b><br><code>%2</code><br>Rs. %3</div>")
                          .arg(htmlEscaped(text(*p, "name")), htmlEscaped(text(*p, "barcode")),
                               QString::number(p->value("rate", 0.0), 'f', 2));
    }
    const QString html =
        QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>Barcode labels</title>"
                       "<style>.label{display:inline-block;width:48mm;margin:2mm;padding:2mm;"
                       "border:1px dashed #999;font:12px sans-serif}</style></head><body>%1</body></html>")
            .arg(labels.isEmpty() ? QStringLiteral("<p>No labels to print.</p>") : labels);
    return StubReply{200, "text/html; charset=utf-8", html.toUtf8(), 0};
}

StubReply summary(DemoCall &c, DemoStore &st)
{
    if (!demoAuthorized(c.request))
        return unauthorized();
    DemoJson &d = st.data;
    const QDate to = closingDay(c);
    const qint64 groupId = c.argInt(QStringLiteral("groupId"));
    const QString search = c.arg(QStringLiteral("search"));
    const QString status = c.arg(QStringLiteral("status"));
    DemoJson items = DemoJson::array();
    double qty = 0, purchaseValue = 0, saleValue = 0;
    qint64 low = 0, out = 0, negative = 0;
    // Holdings are worked out once for the closing day and then looked up per product. A product
    // with no entry gets a default StockHolding.
    const QHash<qint64, StockHolding> held = stockAt(d, to);
    for (const auto &p : master(d)) {
        // Inactive products are left out entirely: they are not rows and not part of any total.
        if (!p.value("isActive", true))
            continue;
        if (groupId > 0 && p.value("groupId", qint64(0)) != groupId)
            continue;
        if (!matches(text(p, "name") + u' ' + text(p, "barcode"), search))
            continue;
        DemoJson row = summaryRow(d, p, to, held.value(p.value("id", qint64(0))));
        const double current = row["currentStock"].get<double>();
        // The status filter uses the stock on the closing day, and the totals below add up only
        // the rows that pass it.
        if (!statusMatches(status, current))
            continue;
        qty += current;
        purchaseValue += row["purchaseValue"].get<double>();
        saleValue += row["saleValue"].get<double>();
        // Each check adds 1 or 0 to its count.
        low += isLowStock(current);
        out += isOutOfStock(current);
        negative += isNegativeStock(current);
        items.push_back(std::move(row));
    }
    DemoJson groups = DemoJson::array();
    for (const auto &g : listAt(d, "productGroups"))
        groups.push_back({{"id", g.value("id", qint64(0))}, {"name", g.value("name", std::string())}});
    const qint64 count = qint64(items.size());
    return demoJson({{"items", std::move(items)},
                     {"totalItems", count},
                     // The quantities' own precision, as each item sends its stock: 239 pieces of a
                     // 12-piece box stay 19.9166..., which every screen shows as 19.917.
                     {"totalStockQty", qty},
                     {"totalPurchaseValue", round2(purchaseValue)},
                     {"totalSaleValue", round2(saleValue)},
                     {"lowStockItems", low},
                     {"outOfStockItems", out},
                     {"negativeStockItems", negative},
                     {"groups", groups}});
}

StubReply itemDetails(DemoCall &c, DemoStore &st)
{
    if (!demoAuthorized(c.request))
        return unauthorized();
    const DemoJson *p = findItem(st.data, c.paramInt(QStringLiteral("id")));
    if (!p)
        return demoError(404, QStringLiteral("Item not found"));
    const QDate to = closingDay(c);
    // Gives the same row the summary builds for one product, but it is not skipped when the
    // product is inactive.
    return demoJson(summaryRow(st.data, *p, to, stockAt(st.data, to).value(p->value("id", qint64(0)))));
}

StubReply transactions(DemoCall &c, DemoStore &st)
{
    if (!demoAuthorized(c.request))
        return unauthorized();
    DemoJson &d = st.data;
    const DemoJson *p = findItem(d, c.paramInt(QStringLiteral("id")));
    if (!p)
        return demoError(404, QStringLiteral("Item not found"));
    const qint64 id = p->value("id", qint64(0));
    const QList<Move> moves = movesOf(d, id, closingDay(c));
    // The running balance starts from the opening stock, which counts all movements, and then adds
    // the movements up to the closing day in date order.
    double balance = openingOf(d, *p);
    DemoJson out = DemoJson::array();
    // The opening row is dated on the first movement's day, or on the closing day when the product
    // has no movements.
    const QDate firstDay = moves.isEmpty() ? closingDay(c) : dayOf(*moves.first().voucher);
    out.push_back({{"date", str(firstDay.toString(Qt::ISODate))},
                   {"transactionType", "Opening Stock"},
                   {"voucherNo", ""},
                   {"partyName", ""},
                   {"inQty", balance},
                   {"outQty", 0.0},
                   {"balanceQty", balance},
                   {"rate", unitCost(*p)},
                   {"amount", double(openingStock(d).value(id).value) / 100.0},
                   {"referenceId", 0},
                   {"reference", "opening"}});
    for (const Move &m : moves) {
        balance = pieceExact(*p, balance + m.in - m.out);
        const double rate = m.line->value("rate", 0.0);
        out.push_back({{"date", m.voucher->value("date", std::string())},
                       {"transactionType", str(m.type)},
                       {"voucherNo", m.voucher->value("no", std::string())},
                       {"partyName", str(partyOf(d, *m.voucher))},
                       {"inQty", m.in},
                       {"outQty", m.out},
                       {"balanceQty", balance},
                       {"rate", rate},
                       {"amount", round2((m.in + m.out) * rate)},
                       {"referenceId", m.voucher->value("id", qint64(0))},
                       {"reference", m.voucher->value("type", std::string())}});
    }
    return demoJson(out);
}

// Sale-rate or purchase-cost history: one row per line of that kind, with its figures.
StubReply history(DemoCall &c, DemoStore &st, bool sales)
{
    if (!demoAuthorized(c.request))
        return unauthorized();
    DemoJson &d = st.data;
    const DemoJson *p = findItem(d, c.paramInt(QStringLiteral("id")));
    if (!p)
        return demoError(404, QStringLiteral("Item not found"));
    DemoJson rows = DemoJson::array();
    double sum = 0, lowest = 0, highest = 0, latest = 0;
    for (const Move &m : movesOf(d, p->value("id", qint64(0)), closingDay(c))) {
        // Only plain sale or purchase lines count; returns are left out.
        if (m.type != (sales ? u"Sales" : u"Purchase"))
            continue;
        const double qty = m.line->value("qty", 0.0);
        const double rate = m.line->value("rate", 0.0);
        const double discount = m.line->value("discount", 0.0);
        const double netRate = round2(rate - discount);
        DemoJson row{{"date", m.voucher->value("date", std::string())},
                     {sales ? "customerName" : "supplierName", str(partyOf(d, *m.voucher))},
                     {sales ? "salesBillNo" : "purchaseBillNo", m.voucher->value("no", std::string())},
                     {"qty", qty},
                     {"rate", rate},
                     {"discount", discount},
                     {"netRate", netRate},
                     {"total", round2(qty * netRate)}};
        // Checked before the row is pushed, so the first row sets both bounds. For example, net
        // rates 90 then 95 give min 90, max 95, latest 95 and average 92.5.
        lowest = rows.empty() ? netRate : std::min(lowest, netRate);
        highest = rows.empty() ? netRate : std::max(highest, netRate);
        latest = netRate;
        sum += netRate;
        rows.push_back(std::move(row));
    }
    const double average = rows.empty() ? 0.0 : round2(sum / double(rows.size()));
    // Newest first, as a history reads.
    std::reverse(rows.begin(), rows.end());
    return demoJson({{"rows", rows}, {"latest", latest}, {"average", average}, {"min", lowest}, {"max", highest}});
}

// One product that has run out, added once every area has seeded its own keys (the order in which
// the areas register is not fixed), so that the stock screens have an "Out of Stock" line.
void ensureSeeded(DemoJson &d)
{
    // The stockSeeded flag makes this run once per store, and the product is not added again if id
    // 21 is already present.
    if (d.value("stockSeeded", false))
        return;
    d["stockSeeded"] = true;
    DemoJson &list = master(d);
    for (const auto &p : list) {
        if (p.value("id", qint64(0)) == 21)
            return;
    }
    list.push_back(seededItem(21, "Coconut Oil 500 ml", "8901234500213", 210.0, 5.0, "1513", 0, "Nos", 1, 2, 183.75));
}

DemoRoutes reg([](DemoServer &s) {
    // A zero-delay single shot runs only once the event loop turns, after the DemoServer
    // constructor has run every registrar. It holds a pointer to the store, so the server must
    // outlive that first turn.
    QTimer::singleShot(0, [store = &s.store()] { ensureSeeded(store->data); });
    s.route("GET", "/api/pos/stock-items/lookups", lookups);
    s.route("GET", "/api/pos/stock-items/barcode-print", barcodePrint);
    s.route("GET", "/api/pos/stock-items", listItems);
    s.route("POST", "/api/pos/stock-items", [](DemoCall &c, DemoStore &st) { return saveItem(c, st, 0); });
    s.route("PUT", "/api/pos/stock-items/:id",
            [](DemoCall &c, DemoStore &st) { return saveItem(c, st, c.paramInt(QStringLiteral("id"))); });
    s.route("DELETE", "/api/pos/stock-items/:id", deleteItem);
    s.route("GET", "/api/pos/stock/summary", summary);
    // Segment counts differ, so items/:id and items/:id/transactions never compete for the same
    // request.
    s.route("GET", "/api/pos/stock/items/:id", itemDetails);
    s.route("GET", "/api/pos/stock/items/:id/transactions", transactions);
    s.route("GET", "/api/pos/stock/items/:id/sale-rate",
            [](DemoCall &c, DemoStore &st) { return history(c, st, true); });
    s.route("GET", "/api/pos/stock/items/:id/purchase-cost",
            [](DemoCall &c, DemoStore &st) { return history(c, st, false); });
});

} // namespace
