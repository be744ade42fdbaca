#pragma once

#include "core/api/printer_config.h"
#include "core/api/receipt_bill.h"
#include "core/models/cart_models.h"
#include "core/models/date_time.h"
#include "core/models/session.h"

#include <QList>
#include <QString>
#include <optional>

// The finished bill a preview shows. Rates of the items include GST. Use with designated
// initialisers: BillPreviewArgs{.session = s, .billNo = "S-12", .billDate = d, .items = lines, ...}.
struct BillPreviewArgs
{
    Session session;
    QString billNo;
    DateTime billDate;
    QList<CartItem> items;
    double grandTotal = 0;
    double cashPaid = 0;
    double onlinePaid = 0;
    std::optional<QString> customerName;
    QString customerPhone;
    QString customerAddress;
    QString customerGst;
    QString onlineBankName;
    double discount = 0;
    double roundOff = 0;
    // The paper to preview on; none: the saved printer's (A5 without one). Printing and the PDF
    // share always use the saved printer's paper.
    std::optional<PaperSize> paperSize;
    bool isReturn = false;
    // "sale", "salereturn", "purchase" or "purchasereturn", in any letter case.
    QString documentType = QStringLiteral("sale");
    // A return: the bill it returns, when known.
    QString againstBillNo;
    std::optional<DateTime> againstBillDate;
    // The walk-in customer's details, used where the bill's own are missing.
    std::optional<QString> fallbackCustomerName;
    std::optional<QString> fallbackCustomerPhone;
    std::optional<QString> fallbackCustomerAddress;
    // The tax the server booked on a stored bill's lines; empty: split from the items.
    QList<StoredLineTax> storedTax;
};
