// One server reply made of arbitrary bytes goes through the request layer's decoder, and the value
// it gives is read with every reading convention and every record reader. Each input must end in
// a value or one of our AppErrors; any other exception escaping, or a sanitizer report, is a fault.
//
// Input layout: two bytes of status (big-endian, modulo 1000), the Content-Type up to the first
// line feed, then the body.

#include "core/api/pos_api.h"
#include "core/models/pos_models.h"

#include <cstdint>
#include <cstring>

namespace {

// Deep or wide values are read only this far: the conventions, not the walk, are under test.
constexpr int maxDepth = 4;
constexpr int maxBreadth = 16;

template<class F>
void guarded(F &&read)
{
    try {
        read();
    } catch (const AppError &) {}
}

template<class R>
void readAs(const Json &v)
{
    guarded([&] {
        const R record = R::fromJson(v);
        if constexpr (requires { record.toJson(); })
            (void)PosApiInternals::bodyBytes(record.toJson());
    });
    guarded([&] { (void)JsonReader::listOf<R>(&v); });
}

// Every record reader, one line each.
void readRecords(const Json &v)
{
    readAs<Session>(v);
    readAs<SessionBranchAccess>(v);
    readAs<DashboardData>(v);
    readAs<DashboardSale>(v);
    readAs<DashboardLowStock>(v);
    readAs<DashboardBranchSnapshot>(v);
    readAs<LookupBundle>(v);
    readAs<LookupItem>(v);
    readAs<CustomerBalance>(v);
    readAs<PosProduct>(v);
    readAs<SaleResponse>(v);
    readAs<SaleDetail>(v);
    readAs<SaleDetailItem>(v);
    readAs<SalePayment>(v);
    readAs<SaleReportResponse>(v);
    readAs<SaleReportItem>(v);
    readAs<SaleReportLineItem>(v);
    readAs<BranchSettings>(v);
    readAs<StockItemLookups>(v);
    readAs<StockItem>(v);
    readAs<StockItemListResponse>(v);
    readAs<StockSummaryItem>(v);
    readAs<StockSummaryResponse>(v);
    readAs<StockTransactionItem>(v);
    readAs<SaleRateHistoryItem>(v);
    readAs<SaleRateHistoryResponse>(v);
    readAs<PurchaseCostHistoryItem>(v);
    readAs<PurchaseCostHistoryResponse>(v);
    readAs<PaymentSaveResponse>(v);
    readAs<OpenBillItem>(v);
    readAs<PaymentReportItem>(v);
    readAs<PaymentReportResponse>(v);
    readAs<CashBankAccountSummary>(v);
    readAs<CashBankBookRow>(v);
    readAs<CashBankBookResponse>(v);
    readAs<BankStatementRow>(v);
    readAs<BankStatementBankSummary>(v);
    readAs<BankStatementResponse>(v);
    readAs<ExpenseIncomeItem>(v);
    readAs<ExpenseIncomeResponse>(v);
    readAs<LedgerParty>(v);
    readAs<LedgerListResponse>(v);
    readAs<LedgerGroup>(v);
    readAs<LedgerStatementItem>(v);
    readAs<PartyStatementRow>(v);
    readAs<PartyStatementResponse>(v);
    readAs<DueSummaryItem>(v);
    readAs<DueSummaryResponse>(v);
    readAs<DueVoucherItem>(v);
    readAs<DueVoucherResponse>(v);
    readAs<AccountingDayBookItem>(v);
    readAs<AccountingDayBookSummary>(v);
    readAs<AccountingDayBookResponse>(v);
    readAs<TrialBalanceItem>(v);
    readAs<AccountingAmountLine>(v);
    readAs<AccountingAccountBalance>(v);
    readAs<AccountingOverviewResponse>(v);
    readAs<GstInvoiceItem>(v);
    readAs<GstHsnSummaryItem>(v);
    readAs<GstBucketSummary>(v);
    readAs<GstReportResponse>(v);
    readAs<ItemProfitLossItem>(v);
    readAs<ItemProfitLossResponse>(v);
    readAs<BillProfitLossItem>(v);
    readAs<BillProfitLossResponse>(v);
}

void readDate(const std::optional<DateTime> &d)
{
    if (d)
        (void)d->toIso();
}

// Every convention over one value (nullptr: a missing key).
void readConventions(const Json *v)
{
    guarded([&] { (void)jsonread::text(v); });
    guarded([&] { (void)jsonread::number(v); });
    guarded([&] { (void)jsonread::whole(v); });
    guarded([&] { (void)jsonread::optionalWhole(v); });
    guarded([&] { (void)jsonread::strictWhole(v); });
    guarded([&] { (void)jsonread::strictWhole(v, true, "key"); });
    guarded([&] { readDate(jsonread::date(v)); });
    guarded([&] { readDate(jsonread::optionalDate(v)); });
    guarded([&] { (void)jsonread::flag(v); });
    guarded([&] { (void)jsonread::strictFlag(v); });
    guarded([&] { (void)jsonread::textList(v); });
    if (v) {
        (void)jsonread::textForm(*v);
        (void)jsonread::typeName(*v);
        guarded([&] { (void)jsonread::expectObject(*v); });
        guarded([&] { (void)jsonread::expectArray(*v); });
    }
}

// The conventions through JsonReader, by key, as records use them.
void readByKey(const JsonReader &in, const char *key)
{
    guarded([&] { (void)in.text(key); });
    guarded([&] { (void)in.number(key); });
    guarded([&] { (void)in.whole(key); });
    guarded([&] { (void)in.optionalWhole(key); });
    guarded([&] { (void)in.strictWhole(key); });
    guarded([&] { (void)in.strictWhole(key, true); });
    guarded([&] { readDate(in.date(key)); });
    guarded([&] { readDate(in.optionalDate(key)); });
    guarded([&] { (void)in.flag(key); });
    guarded([&] { (void)in.strictFlag(key); });
    guarded([&] { (void)in.textList(key); });
    (void)in.has(key);
}

void walk(const Json &v, int depth)
{
    readConventions(&v);
    if (depth >= maxDepth)
        return;
    if (v.is_object()) {
        const JsonReader in(v);
        readByKey(in, "absent key");
        int n = 0;
        for (auto it = v.begin(); it != v.end() && n < maxBreadth; ++it, ++n) {
            readByKey(in, it.key().c_str());
            walk(it.value(), depth + 1);
        }
    } else if (v.is_array()) {
        int n = 0;
        for (auto it = v.begin(); it != v.end() && n < maxBreadth; ++it, ++n)
            walk(*it, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    HttpReply reply;
    if (size >= 2) {
        reply.status = ((int(data[0]) << 8) | int(data[1])) % 1000;
        data += 2;
        size -= 2;
    }
    const char *bytes = reinterpret_cast<const char *>(data);
    const auto *lineFeed = static_cast<const char *>(std::memchr(bytes, '\n', size));
    const std::size_t typeLength = lineFeed ? std::size_t(lineFeed - bytes) : size;
    reply.contentType = QByteArray(bytes, qsizetype(typeLength));
    if (lineFeed)
        reply.body = QByteArray(lineFeed + 1, qsizetype(size - typeLength - 1));

    // The date reader on raw text too: server dates come from every kind of field.
    readDate(DateTime::parseIso(QString::fromUtf8(reply.body)));

    std::optional<Json> value;
    try {
        value = PosApiInternals::decode(reply);
    } catch (const AppError &) {
        return 0;
    }
    readConventions(nullptr);
    if (!value)
        return 0;
    walk(*value, 0);
    readRecords(*value);
    (void)PosApiInternals::bodyBytes(*value);
    return 0;
}
