// The window of a heavy owner: the sample store, and the sample grown ten and fifty times over
// (HeavyOwnerStore), side by side in one run. Each store is opened by a process of its own (this
// program again, running only HeavyOwnerWindowOneStore), so that its memory is its own. It reports:
//   start_s, cpu_s: from the process's start until the start routine's work is done and the busiest
//     app's overview is painted, and the CPU seconds of the whole process until then;
//   peak_MB, held_MB: the process's peak memory until then, and the memory it still holds;
//   select_ms: selecting the busiest app from another (the median of five), until it is painted;
//   stall_ms: the longest stall of the GUI thread over five passes of every step of the busiest app;
//   run_peak_MB: the peak memory over the whole run, selections and steps included;
//   list_apps_ms: the MCP server's list_apps on the store (the program in --mcp mode, the median of
//     five calls after its start).
// Each figure is the median of three rounds of the three stores; the ratios set 10x and 50x
// against the sample.
// HeavyOwnerSyncingWindow: the grown store with every record synced, opened signed in with the
// workspace copy off and on, side by side; with it on, counted_s is the time until the count of
// what waits arrived and run_peak_MB takes in the count. counted_held_MB is the memory the window
// still holds once the count is in (with the copy off, at the same point of the run), and
// pictured_s the real program's pictured start (LUMO_SNAPSHOT) on the store, until it exits.
#include "BenchApplication.h"
#include "BenchWindow.h"
#include "HeavyOwnerStore.h"
#include "SampleStore.h"
#include "account/VantorAccount.h"
#include "app/model/Step.h"
#include "app/model/runtime/WorkerPool.h"
#include "app/model/sync/VantorSync.h"
#include "app/ui/components/ImageLoader.h"
#include "app/ui/snapshot/SnapshotRequest.h"
#include "app/ui/window/MainWindow.h"
#include "store/LumoStore.h"
#include "support/BenchProcess.h"
#include "support/BenchScratch.h"
#include "sync/SyncStore.h"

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
const char* const figureNames[] = {"start_s",   "cpu_s",    "peak_MB",    "held_MB",
                                   "select_ms", "stall_ms", "run_peak_MB"};
const char* const reportedNames[] = {"start_s",   "cpu_s",    "peak_MB",     "held_MB",
                                     "select_ms", "stall_ms", "run_peak_MB", "list_apps_ms"};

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
    while (!shown.ready(*window.model) || !lumo::ImageLoader::shared().idle())
        window.settle();
    window.window->repaint();
    const long long settled = lumo::bench::monotonicNanoseconds();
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
    const bool copyOn = window.model->vantor().enabled();
    while (copyOn && !window.model->vantor().pending())
        window.settle();
    const double counted = static_cast<double>(lumo::bench::monotonicNanoseconds() - started) / 1e9;
    std::printf("%s start_s=%f cpu_s=%f peak_MB=%f held_MB=%f select_ms=%f stall_ms=%f run_peak_MB=%f "
                "counted_s=%f counted_held_MB=%f stall_step=%s\n",
                figuresMark, static_cast<double>(settled - started) / 1e9,
                seconds(usage.ru_utime) + seconds(usage.ru_stime), peak, held, median(selections), stall,
                memoryMB("VmHWM"), copyOn ? counted : 0.0, memoryMB("VmRSS"), stallStep.c_str());
    std::fflush(stdout);
}

// Only the child, started with a store to open, runs it.
[[maybe_unused]] const bool childRegistered =
    std::getenv(storeVariable) &&
    benchmark::RegisterBenchmark("HeavyOwnerWindowOneStore", HeavyOwnerWindowOneStore)->Iterations(1);

// --- The MCP server on a store ---

// Writes a whole line to the server and reads its one answer line.
class ServerPipe {
public:
    explicit ServerPipe(const std::string& store) {
        int input[2], output[2];
        if (pipe(input) != 0 || pipe(output) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, input[1]);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        char mode[] = "--mcp";
        char* argv[] = {const_cast<char*>(LUMO_BINARY), mode, nullptr};
        setenv("LUMO_DB", store.c_str(), 1);
        const int spawned = posix_spawn(&child_, LUMO_BINARY, &actions, nullptr, argv, environ);
        unsetenv("LUMO_DB");
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        close(output[1]);
        if (spawned != 0) throw std::runtime_error("could not start " + std::string(LUMO_BINARY));
        toServer_ = input[1];
        fromServer_ = output[0];
    }
    ~ServerPipe() {
        close(toServer_);
        close(fromServer_);
        int status = 0;
        waitpid(child_, &status, 0);
    }
    ServerPipe(const ServerPipe&) = delete;
    ServerPipe& operator=(const ServerPipe&) = delete;

    std::string call(const std::string& line) {
        send(line);
        return answer();
    }
    void send(const std::string& line) {
        const std::string whole = line + "\n";
        if (write(toServer_, whole.data(), whole.size()) != static_cast<ssize_t>(whole.size()))
            throw std::runtime_error("the server took no request");
    }

private:
    std::string answer() {
        for (size_t end; (end = pending_.find('\n')) == std::string::npos;) {
            char buffer[65536];
            const ssize_t got = read(fromServer_, buffer, sizeof buffer);
            if (got <= 0) throw std::runtime_error("the server ended without an answer");
            pending_.append(buffer, static_cast<size_t>(got));
        }
        const size_t end = pending_.find('\n');
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        return line;
    }

    pid_t child_ = 0;
    int toServer_ = -1;
    int fromServer_ = -1;
    std::string pending_;
};

double listAppsMilliseconds(const std::string& store) {
    ServerPipe server(store);
    server.call(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18",)"
                R"("capabilities":{},"clientInfo":{"name":"bench","version":"1"}}})");
    server.send(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
    std::vector<double> calls;
    for (int call = 1; call <= passes; ++call) {
        const auto start = lumo::bench::BenchClock::now();
        const std::string answer =
            server.call(R"({"jsonrpc":"2.0","id":)" + std::to_string(call) +
                        R"(,"method":"tools/call","params":{"name":"list_apps","arguments":{}}})");
        calls.push_back(lumo::bench::millisecondsSince(start));
        if (answer.find("\"isError\":true") != std::string::npos)
            throw std::runtime_error("list_apps failed: " + answer);
    }
    return median(calls);
}

// --- The parent: the three stores side by side ---

using Figures = std::map<std::string, std::string>;

// Runs the child on the store and reads its figures.
Figures figuresOf(const std::string& store) {
    std::vector<std::string> environment = lumo::bench::currentEnvironment();
    environment.push_back(std::string(storeVariable) + "=" + store);
    environment.push_back(std::string(startedVariable) + "=" +
                          std::to_string(lumo::bench::monotonicNanoseconds()));
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string text =
        lumo::bench::outputOf(self, {"--benchmark_filter=^HeavyOwnerWindowOneStore/"}, environment);
    const size_t at = text.find(figuresMark);
    if (at == std::string::npos)
        throw std::runtime_error("the window on " + store + " reported nothing: " + text);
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
            for (const char* name : figureNames)
                rounds[times][name].push_back(std::stod(figures[name]));
            stallSteps[times] = figures["stall_step"];
            rounds[times]["list_apps_ms"].push_back(listAppsMilliseconds(stores[times]));
        }
        state.SetIterationTime(rounds[50]["start_s"].back());
    }
    const auto number = [&](int times, const std::string& name) { return median(rounds[times][name]); };
    for (const int times : scales) {
        for (const char* name : reportedNames)
            state.counters[std::to_string(times) + "x_" + name] = number(times, name);
        const auto& stalls = rounds[times]["stall_ms"];
        state.counters[std::to_string(times) + "x_worst_stall_ms"] =
            *std::max_element(stalls.begin(), stalls.end());
    }
    state.SetLabel("longest stalls of the last round in: 1x " + stallSteps[1] + ", 10x " + stallSteps[10] +
                   ", 50x " + stallSteps[50]);
    for (const int times : {10, 50})
        for (const char* name : {"start_s", "peak_MB", "select_ms", "list_apps_ms"})
            state.counters[std::to_string(times) + "x/1x_" + name] = number(times, name) / number(1, name);
}
BENCHMARK(HeavyOwnerWindow)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

// Every record of the store confirmed by the workspace, as after a push.
void markEverythingSynced(const std::string& path, double now) {
    lumo::LumoStore store(path);
    lumo::SyncStore records(store);
    store.transaction([&] {
        records.eachSyncEnvelope(
            now, [&](std::vector<lumo::SyncEnvelope>& batch) { records.markSynced(batch, now); });
    });
}

void setCopy(const std::string& path, bool on) {
    lumo::LumoStore(path).setSetting(lumo::VantorAccount::syncEnabledKey,
                                     on ? std::optional<std::string>("1") : std::nullopt);
}

// The real program pictured on the store, signed in through a token as the bench's window is: the
// seconds from its start until it has written the picture and ended.
double picturedSeconds(const std::string& store, const std::string& folder) {
    const std::string picture = folder + "/picture.png";
    std::filesystem::remove(picture);
    const std::vector<std::string> chosen{"QT_QPA_PLATFORM=offscreen",
                                          "LUMO_UNDER_TEST=1",
                                          "LUMO_DB=" + store,
                                          "LUMO_SNAPSHOT=" + picture,
                                          std::string("LUMO_SNAPSHOT_APP=") + lumo::sample::busiestApp,
                                          "LUMO_SNAPSHOT_SETTLE=120",
                                          "LUMO_VANTOR_URL=http://127.0.0.1:9",
                                          "LUMO_VANTOR_TOKEN=sample-member",
                                          "XDG_CONFIG_HOME=" + folder,
                                          "XDG_CACHE_HOME=" + folder,
                                          "XDG_DATA_HOME=" + folder};
    // The first entry of a name is the one the program reads: the chosen ones replace the bench's.
    std::vector<std::string> environment;
    for (const std::string& entry : lumo::bench::currentEnvironment())
        if (std::none_of(chosen.begin(), chosen.end(), [&](const std::string& set) {
                return entry.starts_with(set.substr(0, set.find('=') + 1));
            }))
            environment.push_back(entry);
    environment.insert(environment.end(), chosen.begin(), chosen.end());
    const auto start = lumo::bench::BenchClock::now();
    lumo::bench::outputOf(LUMO_BINARY, {}, environment);
    const double elapsed = lumo::bench::millisecondsSince(start) / 1000;
    if (!std::filesystem::exists(picture))
        throw std::runtime_error("the pictured window on " + store + " failed");
    return elapsed;
}

// Rounds of the copy off and on, side by side, at the scale in the argument.
void HeavyOwnerSyncingWindow(benchmark::State& state) {
    lumo::bench::ensureApplication();
    const lumo::bench::ScratchFolder folder("lumo-heavy-syncing");
    const double now = static_cast<double>(std::time(nullptr) / 3600 * 3600);
    const auto times = static_cast<int>(state.range(0));
    const std::string store = (std::filesystem::path(folder.path()) / "Lumo.sqlite").string();
    lumo::bench::writeHeavyOwnerStore(store, lumo::bench::HeavyOwnerShape::times(times), now);
    markEverythingSynced(store, now);
    const char* const names[] = {"start_s", "peak_MB", "run_peak_MB", "counted_s", "counted_held_MB"};
    std::map<bool, std::map<std::string, std::vector<double>>> rounds;
    for (auto _ : state) {
        for (const bool on : {false, true}) {
            setCopy(store, on);
            Figures figures = figuresOf(store);
            for (const char* name : names)
                rounds[on][name].push_back(std::stod(figures[name]));
            rounds[on]["pictured_s"].push_back(picturedSeconds(store, folder.path()));
        }
        state.SetIterationTime(rounds[true]["start_s"].back());
    }
    for (const bool on : {false, true})
        for (const std::string name :
             {"start_s", "peak_MB", "run_peak_MB", "counted_s", "counted_held_MB", "pictured_s"}) {
            const auto& values = rounds[on][name];
            const std::string side = on ? "on_" : "off_";
            state.counters[side + name] = median(values);
            state.counters[side + name + "_min"] = *std::min_element(values.begin(), values.end());
            state.counters[side + name + "_max"] = *std::max_element(values.begin(), values.end());
        }
    for (const char* name : {"start_s", "peak_MB", "run_peak_MB", "counted_held_MB", "pictured_s"})
        state.counters[std::string("on/off_") + name] =
            median(rounds[true][name]) / median(rounds[false][name]);
}
BENCHMARK(HeavyOwnerSyncingWindow)
    ->Arg(10)
    ->Arg(50)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(3);

} // namespace
