/*
 * Reads the save reply and the stored sale with its lines and payments, and splits the payments
 * into cash and the rest. SaleResponse::fromJson accepts the saved voucher's id and lines only
 * when they read cleanly, and otherwise leaves them unset rather than failing.
 * SaleDetail::fromJson reads every key through JsonReader. The cash and online helpers all rely on
 * isCash, and the two sums add up through Money.
 */
#include "core/models/sale_models.h"
#include "core/base/money.h"

namespace {

// A text or none: missing or null is none, an empty text stays an empty text.
std::optional<QString> optionalText(const JsonReader &in, const char *key)
{
    if (!in.has(key))
        return std::nullopt;
    return in.text(key);
}

bool isCash(const SalePayment &p)
{
    // toLower makes "Cash", "CASH" and "cash" all count as cash. Every other mode, an empty one
    // included, counts as online.
    return p.mode.toLower() == QLatin1String("cash");
}

} // namespace

SaleResponse SaleResponse::fromJson(const Json &json)
{
    JsonReader in(json);
    // "saleId" and the lines are optional here: the server has stored the voucher whatever it
    // sends there, and failing here would lead the user to save the same bill a second time.
    SaleResponse r;
    r.billNo = in.text("billNo");
    r.grandTotal = in.number("grandTotal");
    r.billDate = in.date("billDate");
    // saleId is taken only when it is a JSON integer; any other value or a missing key leaves it
    // unset instead of failing the reply.
    if (const Json *id = in.value("saleId"); id && id->is_number_integer())
        r.saleId = id->get<qint64>();
    if (const Json *lines = in.value("items"); lines && lines->is_array() && !lines->empty()) {
        // Only lines that carry the booked heads can stand for the stored voucher's tax.
        bool taxed = true;
        for (const Json &line : *lines)
            taxed = taxed && line.is_object() && line.contains("cgstAmount") && line.contains("sgstAmount")
                && line.contains("igstAmount");
        if (taxed) {
            try {
                // If reading any line throws, the handler resets items, so a partly read line list
                // is never kept.
                r.items = JsonReader::listOf<SaleDetailItem>(lines);
            } catch (const std::exception &) {
                r.items.reset();
            }
        }
    }
    return r;
}

SaleDetailItem SaleDetailItem::fromJson(const Json &json)
{
    JsonReader in(json);
    SaleDetailItem r;
    r.productId = in.whole("productId");
    r.productName = in.text("productName");
    r.hsn = in.text("hsn");
    r.unit = in.text("unit");
    // hasQuantity and hasRate record whether the key was there at all, which the number read on
    // the next line does not keep.
    r.hasQuantity = in.has("quantity");
    r.quantity = in.number("quantity");
    // A missing displayQuantity takes the quantity; for example, quantity 2 with no
    // displayQuantity gives a displayQuantity of 2.
    r.displayQuantity = in.has("displayQuantity") ? in.number("displayQuantity") : r.quantity;
    r.hasRate = in.has("rate");
    r.rate = in.number("rate");
    r.discountPercent = in.number("discountPercent");
    r.amount = in.number("amount");
    r.gstRate = in.number("gstRate");
    r.gstAmount = in.number("gstAmount");
    r.cgstAmount = in.number("cgstAmount");
    r.sgstAmount = in.number("sgstAmount");
    r.igstAmount = in.number("igstAmount");
    r.useSubUnit = in.flag("useSubUnit");
    // Not kept, but a value of the wrong type still means a reply we do not understand.
    in.number("cgstRate");
    in.number("sgstRate");
    in.number("igstRate");
    return r;
}

SalePayment SalePayment::fromJson(const Json &json)
{
    JsonReader in(json);
    SalePayment r;
    r.mode = in.text("mode");
    r.amount = in.number("amount");
    r.bankName = in.text("bankName");
    r.bankId = in.optionalWhole("bankId");
    return r;
}

SaleDetail SaleDetail::fromJson(const Json &json)
{
    JsonReader in(json);
    SaleDetail r;
    r.saleId = in.whole("saleId");
    r.billNo = in.text("billNo");
    r.billDate = in.date("billDate");
    // The second argument gives "sale" as the voucher type when the key is absent.
    r.voucherType = in.text("voucherType", QStringLiteral("sale"));
    r.customerName = in.text("customerName");
    r.customerId = in.optionalWhole("customerId");
    r.priceListId = in.optionalWhole("priceListId");
    r.narration = in.text("narration");
    r.customerPhone = in.text("customerPhone");
    r.customerAddress = in.text("customerAddress");
    r.customerGst = in.text("customerGst");
    r.customerLocation = in.text("customerLocation");
    r.cashCustomerName = optionalText(in, "cashCustomerName");
    r.cashCustomerPhone = optionalText(in, "cashCustomerPhone");
    r.cashCustomerAddress = optionalText(in, "cashCustomerAddress");
    r.productTotal = in.number("productTotal");
    r.gstTotal = in.number("gstTotal");
    r.discount = in.number("discount");
    r.roundOff = in.number("roundOff");
    r.grandTotal = in.number("grandTotal");
    const double due = in.number("dueAmount");
    // A negative due is clamped to 0, so -50 becomes 0 and dueAmount is never below zero.
    r.dueAmount = due < 0.0 ? 0.0 : due;
    r.items = in.list<SaleDetailItem>("items");
    r.payments = in.list<SalePayment>("payments");
    r.referenceSaleId = in.optionalWhole("referenceSaleId");
    return r;
}

double SaleDetail::cashAmount() const
{
    // Example: payments "Cash" 100.5 and "cash" 49.5 give 150, while a "Card" 200 payment is left
    // for onlineAmount.
    Money sum;
    for (const SalePayment &p : payments) {
        if (isCash(p))
            sum += Money::fromRupees(p.amount);
    }
    return sum.rupees();
}

double SaleDetail::onlineAmount() const
{
    // Takes every payment that isCash rejects, so cashAmount plus onlineAmount covers all
    // payments.
    Money sum;
    for (const SalePayment &p : payments) {
        if (!isCash(p))
            sum += Money::fromRupees(p.amount);
    }
    return sum.rupees();
}

QString SaleDetail::onlineBankName() const
{
    // Only the first non-cash payment's bank is returned; a sale paid online through two banks
    // reports just the first.
    for (const SalePayment &p : payments) {
        if (!isCash(p))
            return p.bankName;
    }
    return {};
}

std::optional<qint64> SaleDetail::onlineBankId() const
{
    // Same first-match rule as onlineBankName. If that payment has no bankId, the result is none
    // even when a later payment has one.
    for (const SalePayment &p : payments) {
        if (!isCash(p))
            return p.bankId;
    }
    return std::nullopt;
}
