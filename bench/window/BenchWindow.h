#pragma once

#include "app/model/AppModel.h"
#include "fakes/FakeAppStore.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace lumo {
class LumoUpdater;
class MainWindow;
class AppWorkspace;
} // namespace lumo

namespace lumo::bench {

using BenchClock = std::chrono::steady_clock;

double millisecondsSince(BenchClock::time_point start);

// The longest time the event loop went without running a 1 ms timer: how long the GUI thread was
// busy with one piece of work.
class StallWatch : public QObject {
public:
    StallWatch();
    void start();
    double stop();

private:
    QTimer timer_;
    BenchClock::time_point last_;
    double longest_ = 0;
};

// The main window over a store, offline: no account, no network, the public App Store a loopback
// fake that knows the sample's competitors.
struct BenchWindow {
    explicit BenchWindow(const std::string& databasePath);
    ~BenchWindow();

    // Runs the event loop until the workers are idle for three turns. Also deletes what was handed
    // to deleteLater (a replaced step's screen), as the window's event loop does; without a running
    // loop those would pile up and every change would reach them too.
    void settle();
    // Runs the change and times it until the window shows its outcome; the stall is reported apart.
    double timed(const std::function<void()>& change, double& longestStall);
    AppWorkspace* workspace();

    lumo::testing::FakeAppStore appStore;
    QTemporaryDir home;
    QSettings settings{home.filePath("settings.ini"), QSettings::IniFormat};
    std::unique_ptr<AppModel> model;
    std::unique_ptr<LumoUpdater> updater;
    std::unique_ptr<MainWindow> window;
    StallWatch stalls;
};

} // namespace lumo::bench
