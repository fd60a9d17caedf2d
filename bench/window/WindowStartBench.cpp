// Window mode from process start to the first painted frame, on the large benchmark store: the
// real program, started as a user starts it, reports the moment its first frame was painted.
// Runs on the display in $DISPLAY when there is one, else on Qt's offscreen display.
#include "support/BenchProcess.h"
#include "support/BenchStore.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A fresh home for each run, so no saved window frame or setting carries over.
std::vector<std::string> startEnvironment(const std::string& home) {
    const std::vector<std::string> replaced{
        "HOME=", "XDG_CONFIG_HOME=", "XDG_CACHE_HOME=", "LUMO_DB=", "QT_QPA_PLATFORM="};
    std::vector<std::string> variables;
    for (const std::string& variable : lumo::bench::currentEnvironment())
        if (std::none_of(replaced.begin(), replaced.end(),
                         [&](const std::string& name) { return variable.starts_with(name); }))
            variables.push_back(variable);
    variables.push_back("HOME=" + home);
    variables.push_back("XDG_CONFIG_HOME=" + home + "/config");
    variables.push_back("XDG_CACHE_HOME=" + home + "/cache");
    variables.push_back("LUMO_DB=" + lumo::bench::largeStore());
    variables.push_back("LUMO_REPORT_FIRST_FRAME=1");
    variables.push_back("LUMO_UNDER_TEST=1");
    if (std::getenv("DISPLAY") == nullptr) variables.push_back("QT_QPA_PLATFORM=offscreen");
    return variables;
}

// Starts the program and gives the nanoseconds from just before the start to its first frame.
long long timeToFirstFrame(const std::vector<std::string>& environment) {
    const long long start = lumo::bench::monotonicNanoseconds();
    const std::string text = lumo::bench::outputOf(LUMO_BINARY, {}, environment);
    const size_t at = text.find("first-frame ");
    if (at == std::string::npos) throw std::runtime_error("the window reported no frame: " + text);
    return std::stoll(text.substr(at + 12)) - start;
}

void WindowStartToFirstFrame(benchmark::State& state) {
    const std::string home =
        std::filesystem::temp_directory_path() / ("lumo-window-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    const std::vector<std::string> environment = startEnvironment(home);
    timeToFirstFrame(environment); // the first start brings the program and the store into the page cache
    for (auto _ : state)
        state.SetIterationTime(static_cast<double>(timeToFirstFrame(environment)) / 1e9);
    std::filesystem::remove_all(home);
}
BENCHMARK(WindowStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
