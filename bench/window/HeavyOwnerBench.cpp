// The window of a heavy owner: the sample store, and the sample grown ten and fifty times over
// (HeavyOwnerStore), side by side in one run. Each store is opened by a process of its own (this
// program again, running only HeavyOwnerWindowOneStore), so that its memory is its own. It reports:
//   start_s, cpu_s: from the process's start until the start routine's work is done and the busiest
//     app's overview is painted, and the CPU seconds of the whole process until then;
//   peak_MB, held_MB: the process's peak memory until then, and the memory it still holds;
//   select_ms: selecting the busiest app from another (the median of five), until it is painted;
//   stall_ms: the longest stall of the GUI thread over five passes of every step of the busiest app;
//   run_peak_MB: the peak memory over the whole run, selections and steps included.
// Each figure is the median of three rounds of the three stores; the ratios set 10x and 50x
// against the sample.
#include "BenchApplication.h"
#include "BenchWindow.h"
#include "HeavyOwnerStore.h"
#include "SampleStore.h"
#include "app/model/Step.h"
#include "app/model/runtime/WorkerPool.h"
#include "app/ui/components/ImageLoader.h"
#include "app/ui/snapshot/SnapshotRequest.h"
#include "app/ui/window/MainWindow.h"
#include "support/BenchScratch.h"

#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr const char* storeVariable = "LUMO_HEAVY_OWNER_STORE";
constexpr const char* startedVariable = "LUMO_HEAVY_OWNER_STARTED";
constexpr const char* figuresMark = "heavy-owner-figures";
constexpr int passes = 5;
const int scales[] = {1, 10, 50};
const char* const figureNames[] = {"start_s", "cpu_s", "peak_MB", "held_MB", "select_ms", "stall_ms", "run_peak_MB"};

long long monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

double seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

// A figure of the process's memory from /proc, in MB: "VmRSS" now, "VmHWM" its peak. (getrusage's
// peak would start from the parent's, which a spawned child inherits on Linux.)
double memoryMB(const std::string& figure) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(figure + ":")) return std::stod(line.substr(figure.size() + 1)) / 1024;
    return 0;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// --- The child: one store ---

void HeavyOwnerWindowOneStore(benchmark::State& state) {
    lumo::bench::ensureApplication();
    const long long started = std::stoll(std::getenv(startedVariable));
    lumo::bench::BenchWindow window(std::getenv(storeVariable));
    lumo::SnapshotRequest shown;
    shown.appID = lumo::sample::busiestApp;
    shown.step = lumo::Step::overview;
    shown.apply(*window.model);
    window.model->start();
    while (!shown.ready(*window.model) || !lumo::ImageLoader::shared().idle()) window.settle();
    window.window->repaint();
    const long long settled = monotonicNanoseconds();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peak = memoryMB("VmHWM");
    const double held = memoryMB("VmRSS");

    std::vector<double> selections;
    double stall = 0;
    std::string stallStep;
    for (auto _ : state) {
        for (int pass = 0; pass < passes; ++pass) {
            double ignored = 0;
            window.timed([&] { window.model->setSelectedAppID("notes"); }, ignored);
            selections.push_back(
                window.timed([&] { window.model->setSelectedAppID(lumo::sample::busiestApp); }, ignored));
        }
        for (int pass = 0; pass < passes; ++pass)
            for (const lumo::Step step : lumo::Steps::all) {
                double stepStall = 0;
                window.timed([&] { window.model->setStep(step); }, stepStall);
                if (stepStall > stall) stallStep = lumo::Steps::rawValue(step);
                stall = std::max(stall, stepStall);
            }
    }
    std::printf("%s start_s=%f cpu_s=%f peak_MB=%f held_MB=%f select_ms=%f stall_ms=%f run_peak_MB=%f stall_step=%s\n",
                figuresMark, static_cast<double>(settled - started) / 1e9,
                seconds(usage.ru_utime) + seconds(usage.ru_stime), peak, held, median(selections), stall,
                memoryMB("VmHWM"), stallStep.c_str());
    std::fflush(stdout);
}

// Only the child, started with a store to open, runs it.
[[maybe_unused]] const bool childRegistered =
    std::getenv(storeVariable) &&
    benchmark::RegisterBenchmark("HeavyOwnerWindowOneStore", HeavyOwnerWindowOneStore)->Iterations(1);

// --- The parent: the three stores side by side ---

using Figures = std::map<std::string, std::string>;

// Runs the child on the store and reads its figures.
Figures figuresOf(const std::string& store) {
    int output[2];
    if (pipe(output) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    char filter[] = "--benchmark_filter=^HeavyOwnerWindowOneStore/";
    char* argv[] = {const_cast<char*>(self.c_str()), filter, nullptr};
    setenv(storeVariable, store.c_str(), 1);
    setenv(startedVariable, std::to_string(monotonicNanoseconds()).c_str(), 1);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ);
    unsetenv(storeVariable);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (spawned != 0) throw std::runtime_error("could not start " + self);
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(output[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
    close(output[0]);
    int status = 0;
    waitpid(child, &status, 0);
    const size_t at = text.find(figuresMark);
    if (at == std::string::npos) throw std::runtime_error("the window on " + store + " reported nothing: " + text);
    std::istringstream line(text.substr(at + std::string(figuresMark).size(), text.find('\n', at) - at));
    Figures figures;
    for (std::string pair; line >> pair;)
        if (const size_t equals = pair.find('='); equals != std::string::npos)
            figures[pair.substr(0, equals)] = pair.substr(equals + 1);
    return figures;
}

void HeavyOwnerWindow(benchmark::State& state) {
    lumo::bench::ensureApplication(); // the sample store draws its screenshots
    const lumo::bench::ScratchFolder folder("lumo-heavy-owner");
    const double now = static_cast<double>(std::time(nullptr) / 3600 * 3600);
    std::map<int, std::string> stores;
    for (const int times : scales) {
        const auto place = std::filesystem::path(folder.path()) / (std::to_string(times) + "x");
        std::filesystem::create_directories(place);
        stores[times] = (place / "Lumo.sqlite").string();
        lumo::bench::writeHeavyOwnerStore(stores[times], lumo::bench::HeavyOwnerShape::times(times), now);
    }
    // Rounds of the three side by side: each figure is the median of its rounds, steadier on a
    // shared machine than one run.
    std::map<int, std::map<std::string, std::vector<double>>> rounds;
    std::map<int, std::string> stallSteps;
    for (auto _ : state) {
        for (const int times : scales) {
            Figures figures = figuresOf(stores[times]);
            for (const char* name : figureNames) rounds[times][name].push_back(std::stod(figures[name]));
            stallSteps[times] = figures["stall_step"];
        }
        state.SetIterationTime(rounds[50]["start_s"].back());
    }
    const auto number = [&](int times, const std::string& name) { return median(rounds[times][name]); };
    for (const int times : scales) {
        for (const char* name : figureNames) state.counters[std::to_string(times) + "x_" + name] = number(times, name);
        const auto& stalls = rounds[times]["stall_ms"];
        state.counters[std::to_string(times) + "x_worst_stall_ms"] = *std::max_element(stalls.begin(), stalls.end());
    }
    state.SetLabel("longest stalls of the last round in: 1x " + stallSteps[1] + ", 10x " + stallSteps[10] +
                   ", 50x " + stallSteps[50]);
    for (const int times : {10, 50})
        for (const char* name : {"start_s", "peak_MB", "select_ms"})
            state.counters[std::to_string(times) + "x/1x_" + name] = number(times, name) / number(1, name);
}
BENCHMARK(HeavyOwnerWindow)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

} // namespace
