#pragma once

#include "core/models/json_read.h"

#include <QList>
#include <QString>

// One entry of a choice list: a customer, price list, unit, product group or bank account.
struct LookupItem
{
    qint64 id = 0;
    QString name;
    QString mobile;
    QString address;
    QString gst;
    QString location;

    // "id" is required and must be a JSON integer.
    static LookupItem fromJson(const Json &json);

    // Choices find their selected entry by id alone.
    bool operator==(const LookupItem &other) const { return id == other.id; }
};

// The choice lists of one company, branch and voucher kind, in the server's order.
struct LookupBundle
{
    QList<LookupItem> customers;
    QList<LookupItem> priceLists;
    QList<LookupItem> units;
    QList<LookupItem> groups;
    QList<LookupItem> banks;

    // "customers" and "priceLists" must be present.
    static LookupBundle fromJson(const Json &json);
};

// A customer's balance as the server works it out for one voucher kind.
struct CustomerBalance
{
    double netBalance = 0.0;

    static CustomerBalance fromJson(const Json &json);
};

// A sellable product; rate is per main unit with GST included.
struct PosProduct
{
    qint64 id = 0;
    QString name;
    QString barcode;
    double rate = 0.0;
    double gstRate = 0.0;
    QString hsn;
    double stock = 0.0;
    QString unit;
    double purchaseRate = 0.0;
    QString subUnit;
    double qtyPerUnit = 0.0;

    static PosProduct fromJson(const Json &json);

    // A sub-unit needs a name and a positive count per main unit; anything else (0, negative,
    // NaN) would make sub-unit lines divide by nothing.
    bool hasSubUnit() const { return !subUnit.isEmpty() && qtyPerUnit > 0; }
};

// What the quick-add forms send for a new customer (all texts, never null).
// Use with designated initialisers: api.createCustomer({.companyId = 1, .name = "Ravi"}).
struct NewCustomer
{
    qint64 companyId = 0;
    QString name;
    QString mobile;
    QString address;
    QString gst;
    QString pan;
    QString location;
    QString pincode;

    Json toJson() const;
};

// What the quick-add form sends for a new product; rates are GST-inclusive per main unit.
struct NewProduct
{
    qint64 companyId = 0;
    qint64 groupId = 0;
    qint64 unitId = 0;
    QString name;
    QString hsn;
    QString subUnit;
    double rate = 0.0;
    double gstRate = 0.0;
    double purchaseRate = 0.0;
    double openingStock = 0.0;
    double qtyPerUnit = 0.0;

    Json toJson() const;
};
