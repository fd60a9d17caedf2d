#pragma once

// Large generated databases for the store benchmarks: built once into build/bench-cache/ with plain
// SQLite statements and reused by later runs.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <functional>
#include <sqlite3.h>
#include <string>

namespace lumo::bench {

void exec(sqlite3* db, const char* sql);

// One prepared insert, bound and run again and again.
class Statement {
public:
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const std::string& text);
    Statement& bind(int index, double value);
    Statement& bind(int index, int64_t value);
    Statement& bindNull(int index);
    void run();

private:
    sqlite3_stmt* statement_ = nullptr;
};

// The path of build/bench-cache/<name>. When the file is missing, an empty store is created under
// another name, `fill` writes its rows (in one transaction, synchronous off), and it is renamed when
// complete, so a cut-short run leaves no cache.
std::string cachedDatabase(const std::string& name, const std::function<void(sqlite3*)>& fill);

// Times only the call: freeing the previous result belongs to the caller. One call first, untimed,
// brings the pages it reads into the store's cache, as a window that shows an app has done.
template <typename Call> void timeCalls(benchmark::State& state, Call call) {
    benchmark::DoNotOptimize(call());
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto result = call();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(result);
    }
}

} // namespace lumo::bench
