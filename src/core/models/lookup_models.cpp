/*
 * Reads the choice lists and product records the sale screens pick from, and writes the JSON
 * bodies of the quick-add customer and product requests. Readers go through JsonReader.
 * LookupBundle checks that two of its lists are present, via requiredList, before it reads the
 * rest. Each toJson builds a fresh object key by key, passing every text through jsonwrite::text
 * and every id or figure as a plain JSON number.
 */
#include "core/models/lookup_models.h"

LookupItem LookupItem::fromJson(const Json &json)
{
    JsonReader in(json);
    LookupItem r;
    // The id alone decides equality between choices, so it is read through strictWhole rather than
    // the whole used elsewhere.
    r.id = in.strictWhole("id", true);
    r.name = in.text("name");
    r.mobile = in.text("mobile");
    r.address = in.text("address");
    r.gst = in.text("gst");
    r.location = in.text("location");
    return r;
}

namespace {

QList<LookupItem> requiredList(const JsonReader &in, const char *key)
{
    // An absent key throws a TypeError naming the list, so a reply without it fails here with the
    // key's name in the message.
    if (!in.has(key))
        throw TypeError(QStringLiteral("required list \"%1\" is missing").arg(QLatin1String(key)));
    return in.list<LookupItem>(key);
}

} // namespace

LookupBundle LookupBundle::fromJson(const Json &json)
{
    JsonReader in(json);
    LookupBundle r;
    // Only customers and priceLists go through requiredList; units, groups and banks are read with
    // list directly and get no presence check.
    r.customers = requiredList(in, "customers");
    r.priceLists = requiredList(in, "priceLists");
    r.units = in.list<LookupItem>("units");
    r.groups = in.list<LookupItem>("groups");
    r.banks = in.list<LookupItem>("banks");
    return r;
}

CustomerBalance CustomerBalance::fromJson(const Json &json)
{
    JsonReader in(json);
    CustomerBalance r;
    r.netBalance = in.number("netBalance");
    // Read for their type only: a reply that breaks them is a broken reply. The id is a 64-bit
    // whole number, not a figure, so no figure's limit applies to it.
    in.whole("customerId");
    for (const char *key : {"openingBalance", "totalSales", "totalReturns", "totalCreditNotes", "totalReceipts"})
        in.number(key);
    return r;
}

PosProduct PosProduct::fromJson(const Json &json)
{
    JsonReader in(json);
    PosProduct r;
    // Same strictWhole id reading as LookupItem, so products and choice entries keep one rule for
    // their ids.
    r.id = in.strictWhole("id", true);
    r.name = in.text("name");
    r.barcode = in.text("barcode");
    r.rate = in.number("rate");
    r.gstRate = in.number("gstRate");
    r.hsn = in.text("hsn");
    r.stock = in.number("stock");
    r.unit = in.text("unit");
    r.purchaseRate = in.number("purchaseRate");
    r.subUnit = in.text("subUnit");
    r.qtyPerUnit = in.number("qtyPerUnit");
    return r;
}

Json NewCustomer::toJson() const
{
    // Every key is written, even for fields the form left blank, so the body always has the same
    // eight keys.
    Json j = Json::object();
    j["companyId"] = companyId;
    j["name"] = jsonwrite::text(name);
    j["mobile"] = jsonwrite::text(mobile);
    j["address"] = jsonwrite::text(address);
    j["gst"] = jsonwrite::text(gst);
    j["pan"] = jsonwrite::text(pan);
    j["location"] = jsonwrite::text(location);
    j["pincode"] = jsonwrite::text(pincode);
    return j;
}

Json NewProduct::toJson() const
{
    // Ids and figures go out straight from the fields, so a unitId or groupId of 0 is sent as 0,
    // not left out.
    Json j = Json::object();
    j["companyId"] = companyId;
    j["name"] = jsonwrite::text(name);
    j["rate"] = rate;
    j["gstRate"] = gstRate;
    j["unitId"] = unitId;
    j["groupId"] = groupId;
    j["purchaseRate"] = purchaseRate;
    j["openingStock"] = openingStock;
    j["subUnit"] = jsonwrite::text(subUnit);
    j["qtyPerUnit"] = qtyPerUnit;
    j["hsn"] = jsonwrite::text(hsn);
    return j;
}
