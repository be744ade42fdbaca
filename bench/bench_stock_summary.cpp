// Reading a large stock summary reply: the text of a 10,000-row reply turned into records the
// way PosApi::stockSummary does it (decode, then StockSummaryResponse::fromJson), against
// nlohmann's plain parse of the same text. The goal is at most 1.5x the plain parse.

#include "bench_support.h"
#include "stock_summary_reply.h"
#include "core/api/pos_api.h"
#include "core/models/json_parse.h"

namespace {

using stockbench::kRows;
using stockbench::replyText;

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
    benchsupport::check(parseJsonText(text) == Json::parse(text),
                        "the ordered builder reads another value than Json::parse");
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
