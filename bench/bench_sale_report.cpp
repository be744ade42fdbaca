// Reading a large sale-report page: the whole client path (reply bytes -> decoded JSON -> records)
// against nlohmann's plain parse of the same text. The goal is at most 1.0x the plain parse.
// Every voucher has its own customer, amount and time, as real books do.
#include "bench_support.h"
#include "core/api/pos_api.h"

namespace {

// 5000 vouchers of one line each. BM_ReplyToRecords checks this count, and the same number goes
// into totalCount.
constexpr int kVouchers = 5000;

QByteArray reportText()
{
    // The static lambda builds the text once, on the first call. All three benchmarks then parse
    // byte-identical input.
    static const QByteArray text = [] {
        Json items = Json::array();
        for (int i = 0; i < kVouchers; ++i) {
            // Taxable rises by 0.37 per voucher, with GST at 18%. For example, i = 10 gives
            // taxable 103.7, GST 18.666 and a total of 122.366.
            const double taxable = 100.0 + i * 0.37;
            const double gst = taxable * 0.18;
            Json line = {{"productName", "Assam Tea 250g pack " + std::to_string(i % 50)},
                         {"hsn", "0902"},
                         {"unit", "Pcs"},
                         {"quantity", 1 + i % 7},
                         {"rate", taxable},
                         {"discountPercent", 0.0},
                         {"taxable", taxable},
                         {"gstRate", 18.0},
                         {"cgstRate", 9.0},
                         {"cgstAmount", gst / 2},
                         {"sgstRate", 9.0},
                         {"sgstAmount", gst / 2},
                         {"igstRate", 0.0},
                         {"igstAmount", 0.0},
                         {"gstAmount", gst},
                         {"total", taxable + gst}};
            // The date parts come from i: day i % 28 + 1, hour 8 + i % 12, minute i / 60 % 60 and
            // second i % 60, each zero-padded to two digits. For example, i = 61 gives day 06,
            // hour 09, minute 01 and second 01. Every third voucher carries a GSTIN, and every
            // tenth is a salereturn.
            items.push_back({{"saleId", 100000 + i},
                             {"billNo", "S-" + std::to_string(2500 + i)},
                             {"date",
                              QStringLiteral("2025-03-%1T%2:%3:%4.123")
                                  .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                                  .arg(8 + i % 12, 2, 10, QLatin1Char('0'))
                                  .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                                  .arg(i % 60, 2, 10, QLatin1Char('0'))
                                  .toStdString()},
                             {"customerName", "Customer " + std::to_string(i)},
                             {"customerPhone", "98450" + std::to_string(10000 + i % 90000)},
                             {"customerAddress", "12 Market Road, Bengaluru"},
                             {"customerGst", i % 3 ? "" : "29ABCDE1234F1Z5"},
                             {"taxable", taxable},
                             {"cgstAmount", gst / 2},
                             {"sgstAmount", gst / 2},
                             {"igstAmount", 0.0},
                             {"gstTotal", gst},
                             {"amount", taxable + gst},
                             {"balance", i % 4 ? 0.0 : 25.5},
                             {"voucherType", i % 10 ? "sale" : "salereturn"},
                             {"items", Json::array({line})}});
        }
        // 300 parties, which the check after the first read expects.
        Json parties = Json::array();
        for (int i = 0; i < 300; ++i)
            parties.push_back({{"id", i + 1}, {"name", "Customer " + std::to_string(i)}, {"mobile", ""}});
        const Json page = {{"items", items},    {"totalSale", 1.0e7}, {"totalTaxable", 8.4e6},
                           {"totalGst", 1.6e6}, {"totalDue", 2.5e4},  {"totalCount", kVouchers},
                           {"hasMore", false},  {"parties", parties}};
        // The compact dump is the reply body every benchmark reads.
        return QByteArray::fromStdString(page.dump());
    }();
    return text;
}

// The baseline: nlohmann's plain parse of the same text (unordered objects, no records).
void BM_PlainJsonParse(benchmark::State &state)
{
    // The copy to std::string happens outside the loop, so only the parse is timed.
    const std::string text = reportText().toStdString();
    for (auto _ : state) {
        nlohmann::json j = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(j);
    }
    // Reporting the bytes processed gives a throughput that can be compared across the three
    // benchmarks.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// For reference: nlohmann's parse into the ordered JSON the client reads.
void BM_OrderedJsonParse(benchmark::State &state)
{
    const std::string text = reportText().toStdString();
    for (auto _ : state) {
        Json j = Json::parse(text);
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The client's own path from a reply to the page (PosApi::saleReport after the request).
SaleReportResponse readReply(const HttpReply &reply)
{
    return PosApiInternals::readSaleReport(reply);
}

void BM_ReplyToRecords(benchmark::State &state)
{
    // Status 200 with a JSON content type and the shared text. It is built once and read again in
    // every iteration.
    const HttpReply reply{200, "application/json; charset=utf-8", reportText()};
    // One untimed read checks the voucher count, the totals and the party count before timing.
    const SaleReportResponse first = readReply(reply);
    benchsupport::check(first.items.size() == kVouchers,
                        "read " + std::to_string(first.items.size()) + " vouchers, expected "
                            + std::to_string(kVouchers));
    benchsupport::check(first.totalCount == kVouchers && first.parties.size() == 300, "the page totals were not read");
    const SaleReportItem &last = first.items.last();
    // The last voucher's bill number is S-7499 (2500 + 4999), with its single Assam Tea line.
    benchsupport::check(last.billNo == QStringLiteral("S-%1").arg(2500 + kVouchers - 1) && last.items.size() == 1
                            && last.items.first().productName.startsWith(QStringLiteral("Assam Tea")),
                        "the last voucher or its line was not read");
    for (auto _ : state) {
        SaleReportResponse r = readReply(reply);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(reply.body.size()));
}

} // namespace

BENCHMARK(BM_PlainJsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderedJsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplyToRecords)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Each measured benchmark is given with its plain-parse baseline. The 1.0 on the first pair is
    // the goal of at most 1.0x.
    return benchsupport::runBenchmarks(argc, argv,
                                       {{"BM_ReplyToRecords", "BM_PlainJsonParse", 1.0},
                                        {"BM_OrderedJsonParse", "BM_PlainJsonParse"}});
}
