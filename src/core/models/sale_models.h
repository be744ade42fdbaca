#pragma once

#include "core/models/cart_models.h"
#include "core/models/json_read.h"
#include "core/models/session.h"

#include <QList>
#include <QString>
#include <optional>

// One line of a stored voucher.
struct SaleDetailItem
{
    qint64 productId = 0;
    QString productName;
    QString hsn;
    QString unit;
    double quantity = 0.0; // in the product's main unit
    double displayQuantity = 0.0; // as the line counts it (sub-units on a sub-unit line)
    double rate = 0.0; // GST-exclusive, per counted unit
    double discountPercent = 0.0;
    double amount = 0.0;
    double gstRate = 0.0;
    double gstAmount = 0.0;
    double cgstAmount = 0.0;
    double sgstAmount = 0.0;
    double igstAmount = 0.0;
    bool useSubUnit = false;
    // Whether the reply gave the line its rate and its quantity (a missing or null one reads as 0
    // above): a line without them cannot be opened again as a bill's line.
    bool hasRate = true;
    bool hasQuantity = true;

    static SaleDetailItem fromJson(const Json &json);
};

// The answer to every voucher save.
struct SaleResponse
{
    QString billNo;
    double grandTotal = 0.0;
    DateTime billDate;
    // Read where the reply gives them in a readable form, never failing the save: the stored
    // voucher's id, and its lines with the tax the server booked on them.
    std::optional<qint64> saleId;
    std::optional<QList<SaleDetailItem>> items;

    static SaleResponse fromJson(const Json &json);
};

// One payment of a stored voucher.
struct SalePayment
{
    QString mode; // "Cash", "UPI", ...
    double amount = 0.0;
    QString bankName;
    std::optional<qint64> bankId;

    static SalePayment fromJson(const Json &json);
};

// One stored voucher as the server returns it.
struct SaleDetail
{
    qint64 saleId = 0;
    QString billNo;
    DateTime billDate;
    QString voucherType = QStringLiteral("sale");
    QString customerName;
    std::optional<qint64> customerId;
    std::optional<qint64> priceListId;
    QString narration;
    QString customerPhone;
    QString customerAddress;
    QString customerGst;
    QString customerLocation;
    // None when the voucher has no walk-in customer details (an empty text is a given, empty value).
    std::optional<QString> cashCustomerName;
    std::optional<QString> cashCustomerPhone;
    std::optional<QString> cashCustomerAddress;
    double productTotal = 0.0; // taxable total
    double gstTotal = 0.0;
    double discount = 0.0;
    double roundOff = 0.0;
    double grandTotal = 0.0;
    double dueAmount = 0.0; // never below 0
    QList<SaleDetailItem> items;
    QList<SalePayment> payments;
    // A return: the voucher it was made against, as the save sent it; none when not given.
    std::optional<qint64> referenceSaleId;

    static SaleDetail fromJson(const Json &json);

    // The kind tests compare the kind text exactly, letter case included.
    bool isSaleReturn() const { return voucherType == QLatin1String("salereturn"); }
    bool isPurchase() const { return voucherType == QLatin1String("purchase"); }
    bool isPurchaseReturn() const { return voucherType == QLatin1String("purchasereturn"); }

    // Payments whose mode is "cash" in any letter case, and the others.
    double cashAmount() const;
    double onlineAmount() const;
    // Of the first payment that is not cash; "" and none when there is no such payment.
    QString onlineBankName() const;
    std::optional<qint64> onlineBankId() const;
};

// What a voucher save or edit sends, named at the call site:
//     api.createSale({.session = s, .customerId = id, ..., .paidAmount = 500.0, ..., .items = cart});
// A value left as none goes to the server as null; every key is sent on every call.
struct SaleVoucherArgs
{
    Session session; // company, branch and acting user
    std::optional<qint64> customerId;
    std::optional<qint64> priceListId;
    std::optional<DateTime> billDate;
    std::optional<QString> narration;
    std::optional<double> discount; // the bill discount as an amount
    double paidAmount = 0.0;
    std::optional<double> cashAmount;
    std::optional<double> onlineAmount;
    std::optional<qint64> bankId; // the bank of the online payment
    QList<CartItem> items;
    // Used by createSale only; the other kinds fix their own.
    QString voucherType = QStringLiteral("sale");
    std::optional<qint64> referenceSaleId; // the voucher returned against
    // Sent as given, null when none or empty; used by createSale only.
    std::optional<QString> cashCustomerName;
    std::optional<QString> cashCustomerPhone;
    std::optional<QString> cashCustomerAddress;
};
