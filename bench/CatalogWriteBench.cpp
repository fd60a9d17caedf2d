// Writing one translation into a string catalog of 15,000 keys in 30 languages (about 75 MB), made
// by ../shared/bench/make-catalog.py in a temporary folder, against python3's json load and dump of
// the same file (../shared/bench/catalog-roundtrip.py), side by side in the same run. Each side runs
// in a child process of its own, so its peak memory is its own; the rounds alternate, so both sides
// see the same load. Reported: the median times and their ratio, the user CPU seconds of each (which
// a shared machine's load disturbs less), the peak memory of each and its ratio, and the load
// average. The outputs must be identical bytes.
//
// Ours: the catalog is open (as the window or an agent holds it); the timed write takes its lock,
// merges the translation and writes it back. "open+write" also times the opening, as a program
// started only for this would; "process" is such a program timed as the peer is, from its start to
// its exit (this program again, running only CatalogWriteOneProcess). Each side starts on a copy
// already on the disk, so neither pays for writing out the copy.
#include "apptext/CatalogDocument.h"
#include "apptext/CatalogFile.h"
#include "apptext/StringCatalog.h"
#include "support/BenchScratch.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace catalog_write_bench {

namespace fs = std::filesystem;

const std::string sharedBench = lumo::bench::sharedBenchFolder();

double seconds(const timespec& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

double cpuNow() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return seconds(now);
}

double userNow() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return seconds({usage.ru_utime.tv_sec, usage.ru_utime.tv_usec * 1000});
}

double wallNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One child's figures: the timed part's wall, CPU and user CPU seconds, and the child's peak memory.
struct Run {
    double wall = 0;
    double cpu = 0;
    double user = 0;
    double peakMiB = 0;
};

Run finished(pid_t child) {
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("a benchmark child failed");
    Run run;
    run.user = seconds({usage.ru_utime.tv_sec, usage.ru_utime.tv_usec * 1000});
    run.cpu = run.user + seconds({usage.ru_stime.tv_sec, usage.ru_stime.tv_usec * 1000});
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return run;
}

Run runPython(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const double start = wallNow();
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("python3 could not be started");
    Run run = finished(child);
    run.wall = wallNow() - start;
    return run;
}

const char* const processCatalogVariable = "LUMO_BENCH_CATALOG_WRITE";
const char* const processKeyVariable = "LUMO_BENCH_CATALOG_KEY";

// A copy of the catalog, synced to the disk.
void copySynced(const std::string& from, const std::string& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    const int descriptor = open(to.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0 || fsync(descriptor) != 0) throw std::runtime_error("could not sync " + to);
    close(descriptor);
}

// The first key of "strings" in file order: the one the python peer changes.
std::string firstKey(const std::string& path) {
    const auto bytes = lumo::CatalogFile::read(path);
    const lumo::CatalogDocument document(bytes);
    return document.entryKey(0);
}

// Runs ours in a forked child (the parent holds no catalog, so the child's peak is its own work),
// writing `count` translations: the first key in "de" as the peer does, then further keys in "fr".
Run runOurs(const std::string& path, std::size_t count, bool timeOpening) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        double figures[3] = {0, 0, 0};
        try {
            const std::string key = firstKey(path);
            const double wallStart = wallNow();
            const double cpuStart = cpuNow();
            const double userStart = userNow();
            auto open = lumo::StringCatalog::open(path);
            double wall = wallNow();
            double cpu = cpuNow();
            double user = userNow();
            if (timeOpening) wall = wallStart, cpu = cpuStart, user = userStart;
            lumo::AppStrings::Translations translations{{"de", {{key, "x"}}}};
            for (std::size_t index = 1; index < count && index < open->entries().size(); ++index)
                translations["fr"][open->entries()[index].key] = "Traduit " + std::to_string(index);
            auto written = open->writeTranslations(translations);
            figures[0] = wallNow() - wall;
            figures[1] = cpuNow() - cpu;
            figures[2] = userNow() - user;
            benchmark::DoNotOptimize(written);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
            _exit(1);
        }
        if (write(pipeEnds[1], figures, sizeof figures) != sizeof figures) _exit(1);
        _exit(0);
    }
    close(pipeEnds[1]);
    double figures[3] = {0, 0, 0};
    const bool got = read(pipeEnds[0], figures, sizeof figures) == sizeof figures;
    close(pipeEnds[0]);
    Run run = finished(child);
    if (!got) throw std::runtime_error("the benchmark child sent no figures");
    run.wall = figures[0];
    run.cpu = figures[1];
    run.user = figures[2];
    return run;
}

// The child process: opens the catalog named in the environment and writes the key's "de", as the
// peer does, then ends.
void CatalogWriteOneProcess(benchmark::State& state) {
    const std::string path = std::getenv(processCatalogVariable);
    const std::string key = std::getenv(processKeyVariable);
    for (auto _ : state) {
        auto open = lumo::StringCatalog::open(path);
        benchmark::DoNotOptimize(open->writeTranslations({{"de", {{key, "x"}}}}));
    }
}

// Only the child, started with a catalog to write, runs it.
[[maybe_unused]] const bool childRegistered =
    std::getenv(processCatalogVariable) &&
    benchmark::RegisterBenchmark("CatalogWriteOneProcess", CatalogWriteOneProcess)->Iterations(1);

// Ours as a program of its own, timed from its start to its exit as the peer is.
Run runOursAsProcess(const std::string& path, const std::string& key) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string variable = std::string(processCatalogVariable) + "=" + path;
    const std::string keyVariable = std::string(processKeyVariable) + "=" + key;
    std::vector<char*> environment;
    for (char** each = environ; *each != nullptr; ++each)
        environment.push_back(*each);
    environment.push_back(const_cast<char*>(variable.c_str()));
    environment.push_back(const_cast<char*>(keyVariable.c_str()));
    environment.push_back(nullptr);
    std::string filter = "--benchmark_filter=^CatalogWriteOneProcess/";
    char* argv[] = {const_cast<char*>(self.c_str()), filter.data(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const double start = wallNow();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &quiet, nullptr, argv, environment.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) throw std::runtime_error("the benchmark could not start itself");
    Run run = finished(child);
    run.wall = wallNow() - start;
    return run;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double loadAverage() {
    std::ifstream file("/proc/loadavg");
    double load = 0;
    file >> load;
    return load;
}

bool sameBytes(const std::string& a, const std::string& b) {
    std::ifstream first(a, std::ios::binary);
    std::ifstream second(b, std::ios::binary);
    return std::equal(std::istreambuf_iterator<char>(first), {}, std::istreambuf_iterator<char>(second), {});
}

// The generated catalog; none when python3 fails.
std::optional<std::string> generatedCatalog(const lumo::bench::ScratchFolder& folder, benchmark::State& state) {
    auto catalog = lumo::bench::generatedCatalog(folder);
    if (!catalog) state.SkipWithError("python3 could not make the catalog");
    return catalog;
}

// Rounds of: the peer on a fresh copy, ours on another fresh copy; the same outputs each time.
void CatalogWriteAgainstPython(benchmark::State& state) {
    lumo::bench::ScratchFolder folder("lumo-catalog-bench");
    const auto generated = generatedCatalog(folder, state);
    if (!generated) return;
    const std::string& catalog = *generated;
    const std::string ours = folder.file("ours.xcstrings");
    const std::string theirs = folder.file("theirs.xcstrings");
    const int rounds = static_cast<int>(state.range(0));
    const std::string key = firstKey(catalog);
    std::vector<double> oursWall, oursCPU, oursUser, openWriteWall, openWriteCPU, openWriteUser, processWall,
        processUser, pythonWall, pythonCPU, pythonUser;
    double oursPeak = 0, pythonPeak = 0;
    const double loadBefore = loadAverage();
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            const Run peer = runPython({"python3", sharedBench + "/catalog-roundtrip.py", catalog, theirs});
            copySynced(catalog, ours);
            const Run run = runOurs(ours, 1, false);
            if (!sameBytes(ours, theirs)) {
                state.SkipWithError("our catalog differs from the peer's");
                return;
            }
            copySynced(catalog, ours);
            const Run whole = runOurs(ours, 1, true);
            copySynced(catalog, ours);
            const Run process = runOursAsProcess(ours, key);
            if (!sameBytes(ours, theirs)) {
                state.SkipWithError("our program's catalog differs from the peer's");
                return;
            }
            processWall.push_back(process.wall);
            processUser.push_back(process.user);
            pythonWall.push_back(peer.wall);
            pythonCPU.push_back(peer.cpu);
            pythonUser.push_back(peer.user);
            oursWall.push_back(run.wall);
            oursCPU.push_back(run.cpu);
            oursUser.push_back(run.user);
            openWriteWall.push_back(whole.wall);
            openWriteCPU.push_back(whole.cpu);
            openWriteUser.push_back(whole.user);
            oursPeak = std::max(oursPeak, std::max(run.peakMiB, whole.peakMiB));
            pythonPeak = std::max(pythonPeak, peer.peakMiB);
        }
        state.SetIterationTime(median(oursWall));
    }
    state.counters["ours_write_s"] = median(oursWall);
    state.counters["ours_write_cpu_s"] = median(oursCPU);
    state.counters["ours_write_user_s"] = median(oursUser);
    state.counters["ours_open+write_s"] = median(openWriteWall);
    state.counters["ours_open+write_cpu_s"] = median(openWriteCPU);
    state.counters["ours_open+write_user_s"] = median(openWriteUser);
    state.counters["python_s"] = median(pythonWall);
    state.counters["python_cpu_s"] = median(pythonCPU);
    state.counters["python_user_s"] = median(pythonUser);
    state.counters["speedup_open+write_user"] = median(pythonUser) / median(openWriteUser);
    state.counters["speedup_write"] = median(pythonWall) / median(oursWall);
    state.counters["speedup_open+write"] = median(pythonWall) / median(openWriteWall);
    state.counters["ours_process_s"] = median(processWall);
    state.counters["ours_process_user_s"] = median(processUser);
    state.counters["speedup_process"] = median(pythonWall) / median(processWall);
    state.counters["ours_peak_MiB"] = oursPeak;
    state.counters["python_peak_MiB"] = pythonPeak;
    state.counters["memory_ratio"] = oursPeak / pythonPeak;
    state.counters["load_before"] = loadBefore;
    state.counters["load_after"] = loadAverage();
}
BENCHMARK(CatalogWriteAgainstPython)->Arg(3)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Many translations go in with one read and one write: a thousand cost about what one costs.
void CatalogWriteOfManyTranslations(benchmark::State& state) {
    lumo::bench::ScratchFolder folder("lumo-catalog-bench");
    const auto generated = generatedCatalog(folder, state);
    if (!generated) return;
    const std::string& catalog = *generated;
    const std::string ours = folder.file("ours.xcstrings");
    const auto count = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        fs::copy_file(catalog, ours, fs::copy_options::overwrite_existing);
        const Run run = runOurs(ours, count, false);
        state.SetIterationTime(run.wall);
        state.counters["cpu_s"] = run.cpu;
        state.counters["peak_MiB"] = run.peakMiB;
    }
}
BENCHMARK(CatalogWriteOfManyTranslations)
    ->Arg(1)
    ->Arg(1000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace catalog_write_bench
