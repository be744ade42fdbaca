#pragma once

#include "core/printing/printer_config.h"
#include "core/base/money.h"
#include "core/models/cart_models.h"
#include "core/models/date_time.h"
#include "core/models/sale_models.h"
#include "core/models/session.h"

#include <QList>
#include <QString>
#include <optional>

// The tax the server booked on one line of a stored voucher.
struct StoredLineTax
{
    QString hsn;
    double rate = 0; // GST percent
    double taxable = 0;
    double cgst = 0;
    double sgst = 0;
    double igst = 0;
    double gst = 0; // the line's GST as stored; halved here only when no head is stored

    static QList<StoredLineTax> of(const QList<SaleDetailItem> &lines);
    // The line's taxable value and GST to the paisa, as every stored bill shows them: the heads
    // as stored added up, or the GST as stored on a line stored without heads.
    Money taxableValue() const;
    Money gstValue() const;
};

// One row of a bill's GST summary: one HSN code at one rate, to the paisa, so that the heads
// printed add up to the GST printed and the row to its total.
struct GstSummaryRow
{
    QString hsn;
    double rate = 0;
    Money taxable;
    Money cgst;
    Money sgst;
    Money igst;

    Money gst() const { return cgst + sgst + igst; }
    Money total() const { return taxable + gst(); }

    // The stored lines' summary, as every stored bill shows it (receipt, PDF, sale detail): rows
    // in the order their HSN code and rate first appear, lines without GST left out; each line's
    // amounts to the paisa before they are added, heads as stored, and a line stored without
    // heads has its GST halved (the central half rounded up, the state half the rest).
    static QList<GstSummaryRow> ofStored(const QList<StoredLineTax> &lines);
    // The rows added up (no HSN code, no rate).
    static GstSummaryRow sum(const QList<GstSummaryRow> &rows);
};

// The block of a bill that adds up to its grand total: subtotal + GST - discount + round-off.
struct BillTotals
{
    Money subtotal; // the taxable value on a tax invoice, the lines as printed on a retail one
    Money gst; // none on a retail invoice
    Money discount;
    Money roundOff; // what takes the figures above to the grand total
    Money grandTotal;
};

// The kind of voucher a bill is. A sale is headed as an invoice; the other kinds are headed with
// their kind as the sale and purchase report names it, and a return names the bill it returns.
enum class BillKind { sale, saleReturn, purchase, purchaseReturn };

// The kind of a voucher by its kind text in any letter case ("sale", "salereturn", "purchase",
// "purchasereturn"): the purchase kinds first, then a sale return by the text or the return flag.
BillKind billKindOf(const QString &voucherType, bool returnFlag = false);

// One bill as the receipt builders and the print dispatcher take it. Use with designated
// initialisers: ReceiptBill{.session = s, .billNo = "S-12", .billDate = d, .items = lines, ...}.
struct ReceiptBill
{
    Session session; // shop block, cashier, footer lines
    QString billNo;
    DateTime billDate;
    QList<CartItem> items;
    double discount = 0; // bill discount as an amount
    double roundOff = 0;
    double grandTotal = 0;
    double cashPaid = 0;
    double onlinePaid = 0;
    QString onlineBankName;
    std::optional<QString> customerName; // none or empty: no customer block
    QString customerPhone;
    QString customerAddress;
    QString customerGst;
    QString documentTag; // "SALE RETURN", "PURCHASE" ... empty for a sale
    BillKind kind = BillKind::sale;
    // A return: the bill it returns, when known (empty and none otherwise).
    QString againstBillNo;
    std::optional<DateTime> againstBillDate;
    QString footerText;
    InvoiceFormat invoiceFormat = InvoiceFormat::auto_;
    bool showShopDetails = true;
    bool showGstDetails = true;
    // The tax the server booked on the stored lines, in their order; empty: each item's tax is
    // made here by the rule the server books it by, in equal central and state halves.
    QList<StoredLineTax> storedTax;

    // A tax invoice by the format; "auto" when an item carries GST or the customer has a GSTIN.
    bool isTaxInvoice() const;
    bool hasGst() const;
    bool hasCustomer() const { return customerName && !customerName->isEmpty(); }
    bool isReturn() const { return kind == BillKind::saleReturn || kind == BillKind::purchaseReturn; }
    bool isPurchaseSide() const { return kind == BillKind::purchase || kind == BillKind::purchaseReturn; }
    // "SALE RETURN", "PURCHASE" or "PURCHASE RETURN"; empty for a sale.
    QString kindHeading() const;
    // The bill a return is made against, "S-1001, 10 Dec 2026" (the number alone when its date is
    // unknown); empty for any other bill and when the number is unknown.
    QString againstText() const;
    // Rows in the order their HSN code and rate first appear; lines without GST are left out.
    // Stored heads are printed as stored; the items' own tax is each line's by the one rule
    // (CartItem::taxableValue, gstHalf), added up, so that the central and state halves are equal.
    QList<GstSummaryRow> gstSummary() const;
    // The taxable value and the GST of the bill, the same on every block that shows them: as the
    // server stored them when known (each line to the paisa, as the GST summary adds them), else
    // as the GST summary adds them up, with the lines without GST at their amounts.
    Money taxableTotal() const;
    Money gstTotal() const;
    // A line's amount as the bill prints it: quantity times rate, less the line discount, to the
    // paisa by the one rule of a line (CartItem::amount); and those amounts added, the subtotal
    // of a retail invoice.
    static Money lineAmount(const CartItem &item);
    Money linesTotal() const;
    // The block that adds up to the grand total, as the receipt and the PDF print it: on a tax
    // invoice the taxable value and the GST (taxableTotal, gstTotal), on a retail one the lines as
    // printed; less the discount; and the round-off that takes them to the grand total, which
    // stays the books' figure. No figure is bent to make the sum: the paisa a stored taxable
    // value and GST lack of the total, or carry over it, shows in the round-off.
    BillTotals totals() const;
    // The session's footer lines, else the trimmed footer text, else none; none on a purchase or
    // a purchase return, whose paper goes to the supplier and not to a customer of the shop.
    QStringList footerLines() const;
    // Who made the bill: "Cashier:" of a sale, "Entered by:" of a purchase or a purchase return.
    QString personLabel() const;
};

// The texts of a session that paper prints, each through `clean`: the shop's name, GSTIN,
// headings and footers and the user's name.
void cleanSessionTexts(Session &session, QString (*clean)(const QString &));
// The bill with every text of its data through `clean`: its session's (cleanSessionTexts), its
// number, bank, customer, tag, the bill it returns and footer, each line's product texts and the
// stored HSN codes. The one list of them, which the slip and the PDF clean before they measure
// anything.
ReceiptBill cleanedBill(ReceiptBill bill, QString (*clean)(const QString &));

// A finished bill, whole as its opener prints it (rates of the items include GST), and the paper
// to show it on.
struct BillOnPaper
{
    // Shown, printed and shared with the footer, invoice format and show flags of the printer
    // saved on this machine, whatever the opener's printer gave it.
    ReceiptBill bill;
    // The paper to preview on; none: the saved printer's (A5 without one). Printing and the PDF
    // share always use the saved printer's paper.
    std::optional<PaperSize> paperSize;
};
