#pragma once

#include "core/api/printer_config.h"
#include "core/models/cart_models.h"
#include "core/models/date_time.h"
#include "core/models/session.h"

#include <QList>
#include <QString>
#include <optional>

// One bill as the receipt builders and the print dispatcher take it. Use with designated
// initialisers: ReceiptBill{.session = s, .billNo = "S-12", .billDate = d, .items = lines, ...}.
struct ReceiptBill
{
    Session session;                    // shop block, cashier, footer lines
    QString billNo;
    DateTime billDate;
    QList<CartItem> items;
    double discount = 0;                // bill discount as an amount
    double roundOff = 0;
    double grandTotal = 0;
    double cashPaid = 0;
    double onlinePaid = 0;
    QString onlineBankName;
    std::optional<QString> customerName;   // none or empty: no customer block
    QString customerPhone;
    QString customerAddress;
    QString customerGst;
    QString documentTag;                // "SALE RETURN", "PURCHASE" ... empty for a sale
    QString footerText;
    InvoiceFormat invoiceFormat = InvoiceFormat::auto_;
    bool showShopDetails = true;
    bool showGstDetails = true;

    // A tax invoice by the format; "auto" when an item carries GST or the customer has a GSTIN.
    bool isTaxInvoice() const;
    bool hasGst() const;
    bool hasCustomer() const { return customerName && !customerName->isEmpty(); }
    // The session's footer lines, else the trimmed footer text, else none.
    QStringList footerLines() const;
};
