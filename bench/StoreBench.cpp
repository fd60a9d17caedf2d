// Cost of opening the store (schema scripts and migrations on an existing file) and of a
// global-settings round trip.
#include "store/LumoStore.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <random>
#include <string>

namespace store_bench {

// Owns a randomly named folder under the temp directory and removes it with all its contents,
// including side files SQLite leaves beside the database. Declare it before the store using it:
// locals are destroyed in reverse order, so the store closes before its folder goes.
class TemporaryDatabase {
public:
    TemporaryDatabase() {
        const auto name = "lumo-bench-" + std::to_string(std::random_device{}());
        folder_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(folder_);
    }
    ~TemporaryDatabase() { std::filesystem::remove_all(folder_); }
    std::string path() const { return (folder_ / "Lumo.sqlite").string(); }

private:
    std::filesystem::path folder_;
};

void OpenExistingStore(benchmark::State& state) {
    TemporaryDatabase database;
    { lumo::LumoStore created(database.path()); }
    // The file already exists and is closed by now, so no iteration pays for creating it. The
    // store's destructor runs inside the body and counts in the time.
    for (auto _ : state) {
        lumo::LumoStore store(database.path());
        benchmark::DoNotOptimize(&store);
    }
}
BENCHMARK(OpenExistingStore)->Unit(benchmark::kMillisecond);

void SettingRoundTrip(benchmark::State& state) {
    TemporaryDatabase database;
    lumo::LumoStore store(database.path());
    const std::string value = R"({"country":"us","limit":25})";
    for (auto _ : state) {
        store.setSetting("bench-key", value);
        auto read = store.setting("bench-key");
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(SettingRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace store_bench
