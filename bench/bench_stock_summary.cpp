// Reading a large stock summary reply: the text of a 10,000-row reply turned into records the
// way PosApi::stockSummary does it (decode, then StockSummaryResponse::fromJson), against
// nlohmann's plain parse of the same text. The goal is at most 1.5x the plain parse.

#include "bench_support.h"
#include "core/api/pos_api.h"
#include "core/models/json_parse.h"

namespace {

constexpr int kRows = 10000;

QByteArray summaryReply(int rows)
{
    static const char *const statuses[] = {"In Stock", "Low Stock", "Out of Stock", "Negative Stock"};
    static const char *const groups[] = {"Beverages", "Grocery", "Dairy", "Snacks", "Personal Care"};
    Json items = Json::array();
    for (int i = 0; i < rows; ++i) {
        const double rate = 10.0 + (i % 500) * 1.25;
        const double stock = double((i * 7) % 300) - 20.0;
        items.push_back(Json{{"itemId", 1000 + i},
                             {"itemName", "Product " + std::to_string(i) + " Assam Tea 250g"},
                             {"sku", "SKU-" + std::to_string(i)},
                             {"barcode", std::to_string(890100000000LL + i)},
                             {"category", groups[i % 5]},
                             {"unit", "Pcs"},
                             {"openingStock", 50.0},
                             {"purchaseQty", 120.0 + i % 17},
                             {"purchaseReturnQty", double(i % 3)},
                             {"salesQty", 95.5 + i % 11},
                             {"salesReturnQty", double(i % 2)},
                             {"adjustmentQty", 0},
                             {"currentStock", stock},
                             {"purchaseCost", rate * 0.8},
                             {"saleRate", rate},
                             {"purchaseValue", stock * rate * 0.8},
                             {"saleValue", stock * rate},
                             {"profitMargin", 20.0},
                             {"stockStatus", statuses[i % 4]}});
    }
    Json groupList = Json::array();
    for (int g = 0; g < 5; ++g)
        groupList.push_back(Json{{"id", g + 1}, {"name", groups[g]}});
    const Json reply{{"items", std::move(items)},
                     {"totalItems", rows},
                     {"totalStockQty", 123456.5},
                     {"totalPurchaseValue", 9876543.25},
                     {"totalSaleValue", 12345678.75},
                     {"lowStockItems", rows / 4},
                     {"outOfStockItems", rows / 4},
                     {"negativeStockItems", rows / 4},
                     {"groups", std::move(groupList)}};
    return QByteArray::fromStdString(reply.dump());
}

const QByteArray &replyText()
{
    static const QByteArray text = summaryReply(kRows);
    return text;
}

// The baseline: nlohmann's plain parse of the reply text (unordered objects, no records).
void BM_PlainJsonParse(benchmark::State &state)
{
    const std::string text = replyText().toStdString();
    for (auto _ : state) {
        nlohmann::json parsed = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(text.size()));
}
BENCHMARK(BM_PlainJsonParse)->Unit(benchmark::kMillisecond);

// For reference: nlohmann's parse into the ordered JSON the client reads, and the client's own
// ordered parse that the reader uses.
void BM_OrderedJsonParse(benchmark::State &state)
{
    const std::string text = replyText().toStdString();
    for (auto _ : state) {
        Json parsed = Json::parse(text);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(text.size()));
}
BENCHMARK(BM_OrderedJsonParse)->Unit(benchmark::kMillisecond);

void BM_OrderedBuilderParse(benchmark::State &state)
{
    const std::string text = replyText().toStdString();
    benchsupport::check(parseJsonText(text) == Json::parse(text), "the ordered builder reads another value than Json::parse");
    for (auto _ : state) {
        Json parsed = parseJsonText(text);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(text.size()));
}
BENCHMARK(BM_OrderedBuilderParse)->Unit(benchmark::kMillisecond);

StockSummaryResponse readReply(const HttpReply &reply)
{
    return StockSummaryResponse::fromJson(jsonread::expectObject(PosApiInternals::decode(reply)));
}

void checkSummary(const StockSummaryResponse &summary)
{
    benchsupport::check(summary.items.size() == kRows,
                        "read " + std::to_string(summary.items.size()) + " rows, expected " + std::to_string(kRows));
    benchsupport::check(summary.items.first().itemId == 1000 && summary.items.last().itemId == 1000 + kRows - 1,
                        "the rows are not the reply's rows");
    benchsupport::check(summary.items.last().itemName == QStringLiteral("Product %1 Assam Tea 250g").arg(kRows - 1),
                        "the last row's name was not read");
    benchsupport::check(summary.groups.size() == 5, "the groups were not read");
}

// What the operation does with the reply once it has arrived.
void BM_ReadStockSummary(benchmark::State &state)
{
    const HttpReply reply{200, QByteArrayLiteral("application/json; charset=utf-8"), replyText()};
    checkSummary(readReply(reply));
    for (auto _ : state) {
        StockSummaryResponse summary = readReply(reply);
        benchmark::DoNotOptimize(summary);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(reply.body.size()));
}
BENCHMARK(BM_ReadStockSummary)->Unit(benchmark::kMillisecond);

// The records alone, from an already parsed reply.
void BM_StockSummaryFromJson(benchmark::State &state)
{
    const Json parsed = Json::parse(replyText().toStdString());
    checkSummary(StockSummaryResponse::fromJson(parsed));
    for (auto _ : state) {
        StockSummaryResponse summary = StockSummaryResponse::fromJson(parsed);
        benchmark::DoNotOptimize(summary);
    }
}
BENCHMARK(BM_StockSummaryFromJson)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runBenchmarks(argc, argv,
                                       {{"BM_ReadStockSummary", "BM_PlainJsonParse", 1.5},
                                        {"BM_OrderedJsonParse", "BM_PlainJsonParse"},
                                        {"BM_OrderedBuilderParse", "BM_PlainJsonParse"}});
}
