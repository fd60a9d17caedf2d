// Selecting another app in the window, in process, on the large benchmark store: the time from the
// selection to the moment its stored keywords are in the window and painted.
#include "BenchApplication.h"
#include "BenchWindow.h"
#include "app/model/KeywordsModel.h"
#include "app/ui/window/MainWindow.h"
#include "support/BenchStore.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <string>

namespace {

struct SelectWindow : lumo::bench::BenchWindow {
    SelectWindow() : BenchWindow(lumo::bench::largeStore()) { settle(); }

    // The app's keywords are in the model: the ones shown before the selection stay until they are.
    bool holdsKeywordsOf(const std::string& appID) const {
        const auto& statuses = model->keywords().statuses();
        return !statuses.empty() && statuses.front().keyword.appID == appID;
    }

    // Selects the app and waits until its keywords are in the table and painted, then lets the rest
    // of its load finish.
    double select(const std::string& appID) {
        const auto start = lumo::bench::BenchClock::now();
        model->setSelectedAppID(appID);
        while (!holdsKeywordsOf(appID))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        window->repaint();
        const double milliseconds = lumo::bench::millisecondsSince(start);
        settle();
        return milliseconds / 1000;
    }
};

SelectWindow& selectWindow() {
    lumo::bench::ensureApplication();
    static SelectWindow* window = new SelectWindow;
    return *window;
}

// Between two apps of about 210 keywords each.
void SelectAnApp(benchmark::State& state) {
    SelectWindow& window = selectWindow();
    window.select("app-2");
    bool flip = false;
    for (auto _ : state) {
        state.SetIterationTime(window.select(flip ? "app-2" : "app-1"));
        flip = !flip;
    }
}
BENCHMARK(SelectAnApp)->UseManualTime()->Unit(benchmark::kMillisecond);

// Into the app with 1,000 keywords (and 200 checks each) from a small one.
void SelectTheLargestApp(benchmark::State& state) {
    SelectWindow& window = selectWindow();
    for (auto _ : state) {
        window.select("app-1");
        state.SetIterationTime(window.select("app-0"));
    }
}
BENCHMARK(SelectTheLargestApp)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
