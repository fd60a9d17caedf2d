/*
 * Drives a real main window from a bench and measures how long changes take. The constructor
 * builds the model, then the updater, then the window that takes both by reference. Each timed
 * change runs the event loop by hand through settle, while StallWatch's timer ticks in that same
 * loop and records the widest gap.
 */
#include "BenchWindow.h"

#include "SampleStore.h"
#include "StatePictures.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "app/ui/window/MainWindow.h"
#include "app/ui/window/RootView.h"
#include "app/updater/LumoUpdater.h"
#include "base/CurlHTTPClient.h"

#include <QCoreApplication>
#include <algorithm>

namespace lumo::bench {

double millisecondsSince(BenchClock::time_point start) {
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

StallWatch::StallWatch() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    connect(&timer_, &QTimer::timeout, this, [this] {
        const BenchClock::time_point now = BenchClock::now();
        longest_ = std::max(longest_, std::chrono::duration<double, std::milli>(now - last_).count());
        last_ = now;
    });
}

void StallWatch::start() {
    longest_ = 0;
    last_ = BenchClock::now();
    timer_.start();
}

double StallWatch::stop() {
    timer_.stop();
    // A block that is still running up to this call has had no tick to record it, so the time
    // since the last tick counts too.
    return std::max(longest_, millisecondsSince(last_));
}

BenchWindow::BenchWindow(const std::string& databasePath) {
    for (const Rival& rival : sample::competitors())
        appStore.addApp(lumo::testing::FakeAppStore::app(rival.id, rival.name, 1200));
    AppModel::Services services = statepictures::offlineServices(settings, databasePath);
    services.publicStore = appStore.hosts();
    model = std::make_unique<AppModel>(std::move(services));
    LumoUpdater::Services updates;
    updates.environment = [](const std::string&) { return std::optional<std::string>(); };
    updates.schedule = &QtSchedule::shared();
    updates.http = std::make_shared<CurlHTTPClient>();
    updates.settings = &settings;
    updater = std::make_unique<LumoUpdater>(std::move(updates));
    window = std::make_unique<MainWindow>(*model, *updater, settings);
    window->resize(1400, 900);
    window->show();
}

// The members go in reverse order of declaration, so the window is destroyed before the updater
// and the model.
BenchWindow::~BenchWindow() = default;

void BenchWindow::settle() {
    int quiet = 0;
    while (quiet < 3) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Work in flight starts the count over, since its results may queue more work: two quiet
        // turns and a busy one still need three more.
        quiet = model->workers().inFlight() > 0 ? 0 : quiet + 1;
    }
}

double BenchWindow::timed(const std::function<void()>& change, double& longestStall) {
    stalls.start();
    const BenchClock::time_point start = BenchClock::now();
    change();
    settle();
    window->repaint();
    const double elapsed = millisecondsSince(start);
    // The stall is only ever raised, so a caller can pass one variable through several changes and
    // read the worst.
    longestStall = std::max(longestStall, stalls.stop());
    return elapsed;
}

AppWorkspace* BenchWindow::workspace() {
    return window->rootView().workspace();
}

} // namespace lumo::bench
