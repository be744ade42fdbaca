/*
 * Builds the JSON bodies for sale-type vouchers and sends them. createSale posts a new voucher to
 * "sales"; the sale-return, purchase and purchase-return calls rewrite the arguments and hand them
 * to createSale. updateSale puts an edited voucher to "sales/<id>". voucherHead writes the keys
 * that saves and edits share, each call adds its own keys and the cart lines, and requireFinite
 * checks the whole body before any request is made. Replies are read with namedSaleReply, and
 * getSaleDetail reads one stored voucher back.
 */
#include "core/api/pos_api.h"

#include "core/api/unanswered_save.h"

#include <cmath>

namespace {

Json optionalReal(const std::optional<double> &v)
{
    // An absent amount is written as JSON null rather than as 0.
    return v ? Json(*v) : Json(nullptr);
}

// A walk-in customer text goes as given; an empty one is never sent, it goes as null.
Json walkInText(const std::optional<QString> &v)
{
    return v && !v->isEmpty() ? jsonwrite::text(*v) : Json(nullptr);
}

Json itemsJson(const QList<CartItem> &items)
{
    // Starts as an empty array, so a cart with no lines still sends "items" as [].
    Json out = Json::array();
    for (const CartItem &item : items)
        out.push_back(item.toSaleJson());
    return out;
}

// The writer would turn a NaN or an infinity into null and the server would book a wrong
// figure, so such a body is refused before anything is sent.
void requireFinite(const Json &v)
{
    // Walks the body recursively: floating-point values are checked, and arrays and objects are
    // descended into. Integers, strings, booleans and null pass as they are.
    if (v.is_number_float()) {
        if (!std::isfinite(v.get<double>()))
            throw FormatError(QStringLiteral("A voucher figure is not a finite number"));
    } else if (v.is_structured()) {
        for (const Json &e : v)
            requireFinite(e);
    }
}

// Keys 1 to 12, shared by saves and edits.
Json voucherHead(const SaleVoucherArgs &a)
{
    Json body = Json::object();
    body["companyId"] = a.session.companyId;
    body["branchId"] = a.session.branchId;
    body["userName"] = jsonwrite::text(a.session.userName);
    body["customerId"] = jsonwrite::optionalWhole(a.customerId);
    body["priceListId"] = jsonwrite::optionalWhole(a.priceListId);
    body["billDate"] = jsonwrite::optionalDate(a.billDate);
    body["narration"] = jsonwrite::optionalText(a.narration);
    body["discount"] = optionalReal(a.discount);
    body["paidAmount"] = a.paidAmount;
    body["cashAmount"] = optionalReal(a.cashAmount);
    body["onlineAmount"] = optionalReal(a.onlineAmount);
    body["bankId"] = jsonwrite::optionalWhole(a.bankId);
    return body;
}

} // namespace

QCoro::Task<SaleResponse> PosApi::createSale(SaleVoucherArgs args) const
{
    Json body = voucherHead(args);
    body["voucherType"] = jsonwrite::text(args.voucherType);
    body["referenceSaleId"] = jsonwrite::optionalWhole(args.referenceSaleId);
    body["cashCustomerName"] = walkInText(args.cashCustomerName);
    body["cashCustomerPhone"] = walkInText(args.cashCustomerPhone);
    body["cashCustomerAddress"] = walkInText(args.cashCustomerAddress);
    body["items"] = itemsJson(args.items);
    // Runs after the last key is added, so the figures in the cart lines are checked as well as
    // the head.
    requireFinite(body);
    const auto reply = co_await postVoucher(QStringLiteral("sales"), body);
    co_return namedSaleReply(reply);
}

QCoro::Task<SaleResponse> PosApi::createSaleReturn(SaleVoucherArgs args) const
{
    // A sale return keeps any referenceSaleId the caller gave, but its walk-in customer fields are
    // cleared, so they go as null.
    args.voucherType = QStringLiteral("salereturn");
    args.cashCustomerName = args.cashCustomerPhone = args.cashCustomerAddress = std::nullopt;
    return createSale(std::move(args));
}

QCoro::Task<SaleResponse> PosApi::createPurchase(SaleVoucherArgs args) const
{
    args.voucherType = QStringLiteral("purchase");
    // Purchase is the only variant that also clears the reference id.
    args.referenceSaleId = std::nullopt;
    args.cashCustomerName = args.cashCustomerPhone = args.cashCustomerAddress = std::nullopt;
    return createSale(std::move(args));
}

QCoro::Task<SaleResponse> PosApi::createPurchaseReturn(SaleVoucherArgs args) const
{
    args.voucherType = QStringLiteral("purchasereturn");
    args.cashCustomerName = args.cashCustomerPhone = args.cashCustomerAddress = std::nullopt;
    return createSale(std::move(args));
}

QCoro::Task<SaleResponse> PosApi::updateSale(qint64 saleId, SaleVoucherArgs args, const QString &editReason) const
{
    // An edit sends the same head and lines but no voucher type, reference or walk-in fields, and
    // adds the reason for the edit.
    Json body = voucherHead(args);
    body["editReason"] = jsonwrite::text(editReason);
    body["items"] = itemsJson(args.items);
    requireFinite(body);
    // The id goes into the path: sale 42 is put to "sales/42".
    const auto reply = co_await putVoucher(QStringLiteral("sales/%1").arg(saleId), body);
    co_return namedSaleReply(reply);
}

QCoro::Task<SaleDetail> PosApi::getSaleDetail(qint64 saleId) const
{
    const auto reply = co_await getJson(QStringLiteral("sales/%1").arg(saleId));
    co_return SaleDetail::fromJson(jsonread::expectObject(reply));
}
