// What decoding a record of n distinct names costs through each reader (the
// value serialiser, JSON, XML attributes): the names are looked up as they
// are read, so the cost per name must not grow with n.

#include <benchmark/benchmark.h>

#include <string>

#include "core/Record.h"
#include "platform/format/JsonReader.h"
#include "platform/format/Serializer.h"
#include "platform/format/Unserializer.h"
#include "platform/format/XmlReader.h"

namespace {

using namespace platform::format;

std::string fieldName(int64_t i) { return "f" + std::to_string(i); }

void BM_UnserializeRecordOfDistinctNames(benchmark::State& state) {
    auto record = core::make<core::Record>();
    for (int64_t i = 0; i < state.range(0); ++i) record->set(fieldName(i), core::Value());
    const std::string text = Serializer::run(core::Value(record));
    for (auto _ : state) benchmark::DoNotOptimize(Unserializer::run(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UnserializeRecordOfDistinctNames)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond);

void BM_JsonObjectOfDistinctNames(benchmark::State& state) {
    std::string text = "{";
    for (int64_t i = 0; i < state.range(0); ++i) text += (i ? ",\"" : "\"") + fieldName(i) + "\":0";
    text += "}";
    for (auto _ : state) benchmark::DoNotOptimize(JsonReader::parse(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_JsonObjectOfDistinctNames)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond);

void BM_XmlElementOfDistinctAttributes(benchmark::State& state) {
    std::string text = "<e";
    for (int64_t i = 0; i < state.range(0); ++i) text += " " + fieldName(i) + "=\"0\"";
    text += "/>";
    for (auto _ : state) benchmark::DoNotOptimize(XmlReader::parse(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_XmlElementOfDistinctAttributes)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond);

// Small records, the common case: the index must not slow them down.
void BM_RecordSetAndGetFewNames(benchmark::State& state) {
    std::string names[6];
    for (int i = 0; i < 6; ++i) names[i] = fieldName(i);
    for (auto _ : state) {
        auto record = core::make<core::Record>();
        for (const auto& n : names) record->set(n, 1);
        int32_t sum = 0;
        for (const auto& n : names) sum += record->get(n).asInt();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RecordSetAndGetFewNames);

}  // namespace
