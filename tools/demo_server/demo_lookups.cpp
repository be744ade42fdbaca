// Choice lists, customer search and balance, product search and the quick-add forms.
//
// data["products"]       {id, name, barcode, rate (GST included), gstRate, hsn, stock, unit, unitId, groupId,
//                         purchaseRate (GST included), subUnit, qtyPerUnit}; voucher saves adjust "stock"
// data["productGroups"]  {id, name}
// data["units"]          {id, name}
// data["priceLists"]     {id, name, discountPercent (off the product rate)}
// data["bankAccounts"]   {id, name, mobile, address, gst, location}
// Customers and suppliers are the party ledgers of demo_books.
#include "demo_books.h"
#include "demo_server.h"

#include <cmath>

namespace {

using namespace demobooks;

// Builds one product record in the shape seed stores. The defaults of an empty subUnit and a zero
// qtyPerUnit mean the product has no smaller unit.
DemoJson product(qint64 id, const char *name, const char *barcode, double rate, double gstRate, const char *hsn,
                 double stock, const char *unit, qint64 unitId, qint64 groupId, double purchaseRate,
                 const char *subUnit = "", double qtyPerUnit = 0.0)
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
            {"subUnit", subUnit},
            {"qtyPerUnit", qtyPerUnit}};
}

// Each key is filled only when the store lacks it, so lists already present are left alone. Each
// key is checked separately, so a store holding only "units" still gets the other four lists.
void seed(DemoJson &d)
{
    if (!d.contains("units"))
        d["units"] = DemoJson::array({DemoJson{{"id", 1}, {"name", "Nos"}}, DemoJson{{"id", 2}, {"name", "Kg"}},
                                      DemoJson{{"id", 3}, {"name", "Box"}}, DemoJson{{"id", 4}, {"name", "Bag"}},
                                      DemoJson{{"id", 5}, {"name", "Ltr"}}, DemoJson{{"id", 6}, {"name", "Pcs"}}});
    if (!d.contains("productGroups"))
        d["productGroups"] = DemoJson::array(
            {DemoJson{{"id", 1}, {"name", "Electronics"}}, DemoJson{{"id", 2}, {"name", "Grocery"}},
             DemoJson{{"id", 3}, {"name", "Personal Care"}}, DemoJson{{"id", 4}, {"name", "Stationery"}}});
    if (!d.contains("priceLists"))
        d["priceLists"] = DemoJson::array({DemoJson{{"id", 1}, {"name", "Retail"}, {"discountPercent", 0.0}},
                                           DemoJson{{"id", 2}, {"name", "Wholesale"}, {"discountPercent", 5.0}}});
    if (!d.contains("bankAccounts"))
        d["bankAccounts"] = DemoJson::array({DemoJson{{"id", 1},
                                                      {"name", "HDFC Bank"},
                                                      {"mobile", ""},
                                                      {"address", "MG Road, Bengaluru"},
                                                      {"gst", ""},
                                                      {"location", "Bengaluru"}}});
    // Ids 9 to 11 are the products the seeded vouchers of demo_books sold and bought. Purchase
    // rates include GST, as the purchase screen bills them; without it they are the costs the
    // seeded bills carry (a mouse at 708 is 600 and 108 GST).
    if (!d.contains("products"))
        d["products"] = DemoJson::array({
            product(9, "Wireless Mouse", "8901234500091", 885.0, 18.0, "8471", 12, "Nos", 1, 1, 708.0),
            product(10, "USB Keyboard", "8901234500107", 1416.0, 18.0, "8471", 3, "Nos", 1, 1, 1121.0),
            product(11, "Basmati Rice 25 kg", "8901234500114", 892.5, 5.0, "1006", 10, "Bag", 4, 2, 924.0),
            product(12, "Sunflower Oil 1 L", "8901234500121", 168.0, 5.0, "1512", 44, "Ltr", 5, 2, 147.0),
            product(13, "Toor Dal 1 kg", "8901234500138", 147.0, 5.0, "0713", 30, "Kg", 2, 2, 131.25),
            // Sold by the box of 12 or by the piece.
            product(14, "Bath Soap 100 g", "8901234500145", 480.0, 18.0, "3401", 20, "Box", 3, 3, 424.8, "Pcs", 12),
            product(15, "Toothpaste 150 g", "8901234500152", 118.0, 18.0, "3306", 38, "Nos", 1, 3, 96.76),
            product(16, "Ghee 500 ml", "8901234500169", 336.0, 12.0, "0405", 15, "Nos", 1, 2, 324.8),
            product(17, "Notebook A4 200 pages", "8901234500176", 67.2, 12.0, "4820", 120, "Nos", 1, 4, 53.76),
            product(18, "Ball Pen Blue", "8901234500183", 11.8, 18.0, "9608", 250, "Nos", 1, 4, 7.67),
            product(19, "LED Bulb 9 W", "8901234500190", 112.0, 12.0, "8539", 40, "Nos", 1, 1, 87.36),
            product(20, "Tea Powder 500 g", "8901234500206", 262.5, 5.0, "0902", 2, "Nos", 1, 2, 220.5),
        });
}

// Cuts any record down to the six fields the choice lists use, with 0 or an empty string for
// whatever it lacks. Units, groups and price lists therefore come out with empty mobile, address,
// gst and location. A price list also loses its discountPercent, which is applied instead when
// products is called with a priceListId.
DemoJson lookupItem(const DemoJson &v)
{
    return {{"id", v.value("id", qint64(0))},
            {"name", v.value("name", std::string())},
            {"mobile", v.value("mobile", std::string())},
            {"address", v.value("address", std::string())},
            {"gst", v.value("gst", std::string())},
            {"location", v.value("location", std::string())}};
}

DemoJson items(const DemoJson &list)
{
    DemoJson out = DemoJson::array();
    for (const auto &v : list)
        out.push_back(lookupItem(v));
    return out;
}

// Purchase vouchers are made out to suppliers, every other kind to customers.
DemoJson parties(const DemoJson &d, const QString &voucherType)
{
    // The prefix test catches every voucher type beginning with "purchase", in any case.
    // "debit_note" must match whole. Any other value, including an empty one, falls through to
    // customers.
    const bool purchase = voucherType.startsWith(u"purchase", Qt::CaseInsensitive)
        || voucherType.compare(u"debit_note", Qt::CaseInsensitive) == 0;
    // Suppliers are the ledgers typed "Creditor".
    const std::string type = purchase ? "Creditor" : "Customer";
    DemoJson out = DemoJson::array();
    for (const auto &p : d.value("ledgers", DemoJson::array())) {
        if (p.value("type", std::string()) == type)
            out.push_back(lookupItem(p));
    }
    return out;
}

StubReply lookups(DemoCall &c, DemoStore &st)
{
    if (!demoAuthorized(c.request))
        return unauthorized();
    // Runs before the ledgers are read, so the party list is filled even if no other call has
    // seeded the books yet. An unauthorized call returns before any seeding.
    demobooks::ensureFinanceSeeded(st);
    const DemoJson &d = st.data;
    return demoJson({{"customers", parties(d, c.arg(QStringLiteral("voucherType")))},
                     {"priceLists", items(d.value("priceLists", DemoJson::array()))},
                     {"units", items(d.value("units", DemoJson::array()))},
                     {"groups", items(d.value("productGroups", DemoJson::array()))},
                     {"banks", items(d.value("bankAccounts", DemoJson::array()))}});
}

StubReply searchCustomers(DemoCall &c, DemoStore &st)
{
    if (!demoAuthorized(c.request))
        return unauthorized();
    const QString term = c.arg(QStringLiteral("term"));
    DemoJson out = DemoJson::array();
    // Unlike lookups, the search offers customers and suppliers together, whatever the voucher
    // type. It returns every match, with no cap.
    for (const auto &p : st.data.value("ledgers", DemoJson::array())) {
        const std::string type = p.value("type", std::string());
        if (type != "Customer" && type != "Creditor")
            continue;
        if (matches(text(p, "name"), term) || matches(text(p, "mobile"), term))
            out.push_back(lookupItem(p));
    }
    return demoJson(out);
}

StubReply customerBalance(DemoCall &c, DemoStore &st)
{
    if (!demoAuthorized(c.request))
        return unauthorized();
    const DemoJson &d = st.data;
    // Taken from the :id segment of the route path.
    const qint64 id = c.paramInt(QStringLiteral("id"));
    const DemoJson *party = ledger(d, id);
    if (!party)
        return demoError(404, QStringLiteral("Customer not found"));
    double sales = 0, receipts = 0;
    // Each of the party's vouchers counts once: bills as sales, money vouchers as receipts, and
    // any other kind is skipped. Returns and credit notes are always reported as 0.
    for (const DemoJson *v : vouchersOf(d, id)) {
        if (isBill(*v))
            sales += total(*v);
        else if (isMoney(*v))
            receipts += total(*v);
    }
    // The net balance comes from balanceAt, not from the two sums above.
    return demoJson({{"customerId", id},
                     {"openingBalance", party->value("openingBalance", 0.0)},
                     {"totalSales", round2(sales)},
                     {"totalReturns", 0.0},
                     {"totalCreditNotes", 0.0},
                     {"totalReceipts", round2(receipts)},
                     {"netBalance", balanceAt(d, *party, QDate())}});
}

StubReply products(DemoCall &c, DemoStore &st)
{
    if (!demoAuthorized(c.request))
        return unauthorized();
    const DemoJson &d = st.data;
    // Trimmed so a barcode read with surrounding spaces still matches whole. An empty term lists
    // every product, up to the cap below.
    const QString term = c.arg(QStringLiteral("term")).trimmed();
    double discount = 0;
    const qint64 priceListId = c.argInt(QStringLiteral("priceListId"), 0);
    // The loop does not stop at a hit, so if two lists share an id the later one's discount wins.
    // A priceListId of 0 or one that matches no list leaves the discount at 0.
    for (const auto &pl : d.value("priceLists", DemoJson::array())) {
        if (pl.value("id", qint64(0)) == priceListId)
            discount = pl.value("discountPercent", 0.0);
    }
    DemoJson out = DemoJson::array();
    for (const auto &p : d.value("products", DemoJson::array())) {
        // A scanned barcode matches whole; typed text matches any part of the name or HSN code.
        const bool hit = term.isEmpty() || text(p, "barcode") == term || matches(text(p, "name"), term)
            || text(p, "hsn").startsWith(term);
        if (!hit)
            continue;
        DemoJson row{{"id", p.value("id", qint64(0))},
                     {"name", p.value("name", std::string())},
                     {"barcode", p.value("barcode", std::string())},
                     {"rate", round2(p.value("rate", 0.0) * (100.0 - discount) / 100.0)},
                     {"gstRate", p.value("gstRate", 0.0)},
                     {"hsn", p.value("hsn", std::string())},
                     {"stock", p.value("stock", 0.0)},
                     {"unit", p.value("unit", std::string())},
                     {"purchaseRate", p.value("purchaseRate", 0.0)},
                     {"subUnit", p.value("subUnit", std::string())},
                     {"qtyPerUnit", p.value("qtyPerUnit", 0.0)}};
        out.push_back(row);
        // Stops after 50 rows, so a short term cannot return the whole catalogue.
        if (out.size() >= 50)
            break;
    }
    return demoJson(out);
}

StubReply createCustomer(DemoCall &c, DemoStore &st)
{
    if (!demoAuthorized(c.request))
        return unauthorized();
    const QString name = bodyText(c, "name");
    if (name.isEmpty())
        return demoError(400, QStringLiteral("Customer name is required"));
    DemoJson &d = st.data;
    // Duplicates are checked only among customers, ignoring case. A supplier of the same name does
    // not block the new customer.
    for (const auto &p : d.value("ledgers", DemoJson::array())) {
        if (p.value("type", std::string()) == "Customer" && text(p, "name").compare(name, Qt::CaseInsensitive) == 0)
            return demoError(409, QStringLiteral("A customer named %1 already exists").arg(name));
    }
    // Every quick-added customer gets group 1, state 19, a zero opening balance and bill-by-bill
    // tracking. The GST and PAN numbers are stored in upper case.
    DemoJson party{{"id", st.nextId("ledger")},
                   {"name", name.toStdString()},
                   {"type", "Customer"},
                   {"groupId", 1},
                   {"mobile", bodyText(c, "mobile").toStdString()},
                   {"address", bodyText(c, "address").toStdString()},
                   {"gst", bodyText(c, "gst").toUpper().toStdString()},
                   {"pan", bodyText(c, "pan").toUpper().toStdString()},
                   {"pincode", bodyText(c, "pincode").toStdString()},
                   {"location", bodyText(c, "location").toStdString()},
                   {"stateId", 19},
                   {"openingBalance", 0.0},
                   {"billByBill", true},
                   {"linkedReferencePartyId", nullptr}};
    d["ledgers"].push_back(party);
    // Returns the same six fields that lookups lists for a customer, so the form can add the reply
    // straight to its list.
    return demoJson(lookupItem(party));
}

StubReply createGroup(DemoCall &c, DemoStore &st)
{
    if (!demoAuthorized(c.request))
        return unauthorized();
    const QString name = bodyText(c, "name");
    if (name.isEmpty())
        return demoError(400, QStringLiteral("Group name is required"));
    DemoJson &d = st.data;
    // The non-const subscript is used here, unlike the other handlers. Duplicate names are checked
    // ignoring case.
    for (const auto &g : d["productGroups"]) {
        if (text(g, "name").compare(name, Qt::CaseInsensitive) == 0)
            return demoError(409, QStringLiteral("A group named %1 already exists").arg(name));
    }
    DemoJson group{{"id", st.nextId("productGroup")}, {"name", name.toStdString()}};
    d["productGroups"].push_back(group);
    return demoJson(lookupItem(group));
}

StubReply createProduct(DemoCall &c, DemoStore &st)
{
    if (!demoAuthorized(c.request))
        return unauthorized();
    const QString name = bodyText(c, "name");
    if (name.isEmpty())
        return demoError(400, QStringLiteral("Product name is required"));
    DemoJson &d = st.data;
    // An unitId that names no unit is still stored, with an empty unit name.
    const qint64 unitId = c.body.value("unitId", qint64(0));
    std::string unit;
    for (const auto &u : d.value("units", DemoJson::array())) {
        if (u.value("id", qint64(0)) == unitId)
            unit = u.value("name", std::string());
    }
    const double qtyPerUnit = bodyNumber(c, "qtyPerUnit");
    const QString subUnit = bodyText(c, "subUnit");
    // Text fields are passed empty and set just below from the request. A missing openingStock in
    // the body becomes the starting stock figure the product is created with. The barcode is
    // always empty for a quick-added product.
    DemoJson p = product(st.nextId("product"), "", "", bodyNumber(c, "rate"), bodyNumber(c, "gstRate"), "",
                         bodyNumber(c, "openingStock"), "", unitId, c.body.value("groupId", qint64(0)),
                         bodyNumber(c, "purchaseRate"), "", qtyPerUnit > 0 ? qtyPerUnit : 0.0);
    p["name"] = name.toStdString();
    p["hsn"] = bodyText(c, "hsn").toStdString();
    p["unit"] = unit;
    // The sub unit is kept only when the pack count is positive. With a count of 12 and "Pcs" the
    // product sells by the piece, as the soap does; with no count, any subUnit sent is dropped.
    p["subUnit"] = qtyPerUnit > 0 ? subUnit.toStdString() : std::string();
    d["products"].push_back(p);
    // The two erasures come after the push onto the store's product list, and they leave the reply
    // with the same fields as a row from products.
    p.erase("unitId");
    p.erase("groupId");
    return demoJson(p);
}

// Seeds the lookup keys as soon as the server is set up, and only then binds each handler to its
// method and path.
DemoRoutes reg([](DemoServer &s) {
    seed(s.store().data);
    s.route("GET", "/api/pos/lookups", lookups);
    s.route("GET", "/api/pos/customers/search", searchCustomers);
    // The :id segment is what customerBalance reads through paramInt.
    s.route("GET", "/api/pos/customers/:id/balance", customerBalance);
    s.route("GET", "/api/pos/products", products);
    s.route("POST", "/api/pos/customers", createCustomer);
    s.route("POST", "/api/pos/groups", createGroup);
    s.route("POST", "/api/pos/products", createProduct);
});

} // namespace
