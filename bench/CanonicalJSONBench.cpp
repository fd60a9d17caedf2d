// Canonical JSON and digests as the sync uses them: every record's content hash, and the manifest
// digest of a whole store.
#include "account/CanonicalJSONText.h"
#include "account/SyncHash.h"
#include "account/SyncJSON.h"
#include "support/BenchStore.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace canonical_json_bench {

using lumo::SyncHash;
using lumo::SyncJSON;

// A keyword record as the sync carries it: ids, texts, numbers, times, flags and a short list.
SyncJSON typicalRecord(int index) {
    const std::string id = std::to_string(index);
    // Values follow from the index, so runs hash the same records. Index 7 gives popularity 7,
    // difficulty 0.95, a null rank, tracked true and the tag q3. The added 0.25 keeps difficulty
    // from ever being a whole number, and the note needs escaping for its quotes and newline.
    SyncJSON::Object record{
        {"id", SyncJSON::string("kw-" + id)},
        {"appId", SyncJSON::string("app-" + std::to_string(index % 40))},
        {"term", SyncJSON::string("photo editor " + id)},
        {"country", SyncJSON::string("us")},
        {"locale", SyncJSON::string("en-US")},
        {"popularity", SyncJSON::number(index % 100)},
        {"difficulty", SyncJSON::number((index % 1000) / 10.0 + 0.25)},
        {"rank", index % 7 == 0 ? SyncJSON() : SyncJSON::number(index % 200 + 1)},
        {"tracked", SyncJSON::boolean(index % 3 != 0)},
        {"note", SyncJSON::string("Caf\u00e9 \"quoted\"\nsecond line")},
        {"createdAt", SyncJSON::fromDate(1'700'000'000.0 + index)},
        {"updatedAt", SyncJSON::fromDate(1'700'100'000.125 + index)},
        {"tags",
         SyncJSON::array({SyncJSON::string("core"), SyncJSON::string("q" + std::to_string(index % 4))})},
    };
    return SyncJSON::object(std::move(record));
}

void CanonicalHashOf100kRecords(benchmark::State& state) {
    std::vector<SyncJSON> records;
    records.reserve(100'000);
    for (int i = 0; i < 100'000; ++i)
        records.push_back(typicalRecord(i));
    size_t bytes = 0;
    for (auto _ : state) {
        // Reset in each pass, so that after the loop it holds the size of one pass, which is then
        // multiplied by the iterations.
        bytes = 0;
        for (const auto& record : records) {
            const std::string text = record.canonicalText();
            bytes += text.size();
            benchmark::DoNotOptimize(SyncHash::hex(text));
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["records/s"] =
        benchmark::Counter(100'000.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(CanonicalHashOf100kRecords)->Unit(benchmark::kMillisecond);

void ManifestDigestOf1MEntries(benchmark::State& state) {
    // The multiplier 7919 shares no factor with 1,000,003, so the million keys are distinct yet
    // scattered: i = 1 ends in 7919, i = 127 in 5710. The product passes the range of a 32-bit
    // int, hence the LL.
    std::vector<SyncHash::ManifestEntry> entries;
    entries.reserve(1'000'000);
    // One 64-character text serves as the hash of every entry, so entries differ in their keys and
    // in the flag set on every fiftieth.
    const std::string hash(64, 'a');
    // Keys arrive in store order, not in manifest order.
    for (int i = 0; i < 1'000'000; ++i)
        entries.push_back(
            {"keyword:app-" + std::to_string(i % 97) + ":" + std::to_string((i * 7919LL) % 1'000'003), hash,
             i % 50 == 0});
    for (auto _ : state)
        benchmark::DoNotOptimize(SyncHash::manifestDigest(entries));
    state.counters["entries/s"] =
        benchmark::Counter(1'000'000.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ManifestDigestOf1MEntries)->Unit(benchmark::kMillisecond);

// The export's largest JSON column: each check's top apps, rewritten from stored text.
void CanonicalTextOfTopApps(benchmark::State& state) {
    const auto texts = lumo::bench::topAppsTexts(4000, 42);
    size_t bytes = 0;
    // Counts the stored input, not the rewritten output, so the byte rate below is input read per
    // second.
    for (const auto& text : texts) bytes += text.size();
    // Kept outside the loops so its capacity can be reused from text to text. Since append adds to
    // what is there, it must be cleared before each one.
    std::string out;
    for (auto _ : state) {
        for (const auto& text : texts) {
            out.clear();
            benchmark::DoNotOptimize(lumo::CanonicalJSONText::append(out, text));
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(CanonicalTextOfTopApps)->Unit(benchmark::kMillisecond);

} // namespace canonical_json_bench
