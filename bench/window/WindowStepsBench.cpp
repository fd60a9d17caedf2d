// The window on the sample store's busiest app (2,000 keywords in 40 countries, a year of weekly
// checks): selecting the app, then each workspace step, timed until the step's data is in the
// window and painted, with the longest stall of the GUI thread's event loop meanwhile; and the
// store statements run while the overview's keyword table scrolls.
#include "BenchApplication.h"
#include "BenchWindow.h"
#include "SampleStore.h"
#include "app/model/ModelStaging.h"
#include "app/ui/window/AppWorkspace.h"
#include "app/ui/window/MainWindow.h"
#include "store/LumoStore.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <array>
#include <atomic>
#include <benchmark/benchmark.h>
#include <ctime>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using lumo::bench::BenchClock;
using lumo::bench::millisecondsSince;

std::atomic<int64_t> guiStatements{0};

int countGuiStatements(unsigned, void*, void*, void*) {
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) ++guiStatements;
    return 0;
}

// The sample store written fresh in the window's home, before the window opens it.
std::string writtenSampleStore(const QTemporaryDir& folder) {
    const std::string path = folder.filePath("Lumo.sqlite").toStdString();
    lumo::sample::writeSampleStore(path, static_cast<double>(std::time(nullptr) / 3600 * 3600));
    return path;
}

struct StepsWindow : lumo::bench::BenchWindow {
    StepsWindow() : BenchWindow(writtenSampleStore(storeFolder)) {
        model->start();
        settle();
        model->store().withConnection([](lumo::SQLite& db) {
            sqlite3_trace_v2(db.handle(), SQLITE_TRACE_STMT, countGuiStatements, nullptr);
            return 0;
        });
    }

    void showBusiestOverview(double& longestStall) {
        timed(
            [&] {
                model->setSelectedAppID(lumo::sample::busiestApp);
                model->setStep(lumo::Step::overview);
            },
            longestStall);
    }

    static inline QTemporaryDir storeFolder;
};

StepsWindow& stepsWindow() {
    lumo::bench::ensureApplication();
    static StepsWindow* window = new StepsWindow;
    return *window;
}

// From another app into the busiest one, until its keywords, scores and plans are in the window.
void SelectTheSampleStoresBusiestApp(benchmark::State& state) {
    StepsWindow& window = stepsWindow();
    double stall = 0;
    for (auto _ : state) {
        window.timed([&] { window.model->setSelectedAppID("notes"); }, stall);
        stall = 0;
        state.SetIterationTime(
            window.timed([&] { window.model->setSelectedAppID(lumo::sample::busiestApp); }, stall) / 1000);
    }
    state.counters["longest_stall_ms"] = stall;
}
BENCHMARK(SelectTheSampleStoresBusiestApp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Every step of the busiest app in turn; the time is the slowest step's. Each step's own longest
// stall is reported too, so a slow switch names the screen that costs it.
void SelectEachStep(benchmark::State& state) {
    StepsWindow& window = stepsWindow();
    double stall = 0;
    window.timed([&] { window.model->setSelectedAppID(lumo::sample::busiestApp); }, stall);
    stall = 0;
    std::array<double, lumo::Steps::all.size()> stepStalls{};
    std::array<std::vector<double>, lumo::Steps::all.size()> eachStepStalls;
    std::array<double, lumo::Steps::all.size()> stepTimes{};
    for (auto _ : state) {
        double slowest = 0;
        for (size_t i = 0; i < lumo::Steps::all.size(); ++i) {
            const lumo::Step step = lumo::Steps::all[i];
            double stepStall = 0;
            const double time = window.timed([&] { window.model->setStep(step); }, stepStall);
            stepStalls[i] = std::max(stepStalls[i], stepStall);
            eachStepStalls[i].push_back(stepStall);
            stepTimes[i] = std::max(stepTimes[i], time);
            slowest = std::max(slowest, time);
        }
        state.SetIterationTime(slowest / 1000);
    }
    for (size_t i = 0; i < lumo::Steps::all.size(); ++i) {
        stall = std::max(stall, stepStalls[i]);
        const std::string name(lumo::Steps::rawValue(lumo::Steps::all[i]));
        state.counters[name + "_ms"] = stepTimes[i];
        state.counters[name + "_stall_ms"] = stepStalls[i];
        // The longest of the passes catches whatever else the machine did meanwhile; the median is
        // the one to compare with the switch into the languages step below.
        std::sort(eachStepStalls[i].begin(), eachStepStalls[i].end());
        if (!eachStepStalls[i].empty())
            state.counters[name + "_median_stall_ms"] = eachStepStalls[i][eachStepStalls[i].size() / 2];
    }
    state.counters["longest_stall_ms"] = stall;
}
BENCHMARK(SelectEachStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A model change the overview shows (a keyword check starting and ending) while the busiest app's
// overview is on screen: the GUI thread's longest stall is the cost of refreshing it in place.
void ChangeTheOverviewsModel(benchmark::State& state) {
    StepsWindow& window = stepsWindow();
    double stall = 0;
    window.showBusiestOverview(stall);
    stall = 0;
    for (auto _ : state) {
        const double started = window.timed([&] { lumo::ModelStaging(*window.model).setChecking("Checking keywords…"); }, stall);
        const double ended = window.timed([&] { lumo::ModelStaging(*window.model).setChecking(std::nullopt); }, stall);
        state.SetIterationTime(std::max(started, ended) / 1000);
    }
    state.counters["longest_stall_ms"] = stall;
}
BENCHMARK(ChangeTheOverviewsModel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Scrolling the overview from top to bottom; counts the store statements the GUI thread ran
// meanwhile (none is the target).
void ScrollTheOverview(benchmark::State& state) {
    StepsWindow& window = stepsWindow();
    double stall = 0;
    window.showBusiestOverview(stall);
    QScrollArea* area = window.workspace() ? window.workspace()->findChild<QScrollArea*>() : nullptr;
    if (!area) {
        state.SkipWithError("the workspace shows no scrolling area");
        return;
    }
    int64_t statements = 0;
    for (auto _ : state) {
        guiStatements = 0;
        QScrollBar* bar = area->verticalScrollBar();
        const BenchClock::time_point start = BenchClock::now();
        for (int value = bar->minimum(); value <= bar->maximum(); value += std::max(1, bar->pageStep() / 2)) {
            bar->setValue(value);
            area->viewport()->repaint();
            QCoreApplication::processEvents();
        }
        state.SetIterationTime(millisecondsSince(start) / 1000);
        statements = std::max<int64_t>(statements, guiStatements);
    }
    state.counters["gui_store_statements"] = static_cast<double>(statements);
}
BENCHMARK(ScrollTheOverview)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Into a step from a light one (pricing), again and again: the median and the longest stall of the
// switch, steadier than the one pass of each step above on a busy machine.
void switchIntoStep(benchmark::State& state, lumo::Step step) {
    StepsWindow& window = stepsWindow();
    double stall = 0;
    window.timed([&] { window.model->setSelectedAppID(lumo::sample::busiestApp); }, stall);
    std::vector<double> stalls;
    for (auto _ : state) {
        double away = 0;
        window.timed([&] { window.model->setStep(lumo::Step::pricing); }, away);
        double into = 0;
        state.SetIterationTime(window.timed([&] { window.model->setStep(step); }, into) / 1000);
        stalls.push_back(into);
    }
    std::sort(stalls.begin(), stalls.end());
    state.counters["median_stall_ms"] = stalls[stalls.size() / 2];
    state.counters["longest_stall_ms"] = stalls.back();
}

void SwitchIntoTheLanguagesStep(benchmark::State& state) {
    switchIntoStep(state, lumo::Step::languages);
}
BENCHMARK(SwitchIntoTheLanguagesStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(25);

void SwitchIntoTheScreenshotsStep(benchmark::State& state) {
    switchIntoStep(state, lumo::Step::screenshots);
}
BENCHMARK(SwitchIntoTheScreenshotsStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(25);

void SwitchIntoTheMainLanguageStep(benchmark::State& state) {
    switchIntoStep(state, lumo::Step::english);
}
BENCHMARK(SwitchIntoTheMainLanguageStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(25);

} // namespace
