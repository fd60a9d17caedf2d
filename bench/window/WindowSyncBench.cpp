// The workspace copy of a heavy user (1,000,000 synced records): counting what waits, timed until
// the count is in the controller, with the longest stall of the GUI thread meanwhile; and the
// Settings window's account tab, timed from its making until it is painted.
#include "BenchApplication.h"
#include "StatePictures.h"
#include "app/model/AppModel.h"
#include "app/model/sync/VantorSync.h"
#include "app/model/runtime/WorkerPool.h"
#include "app/ui/settings/SettingsWindow.h"
#include "store/LumoStore.h"
#include "support/BenchStore.h"
#include "sync/SyncEngine.h"
#include "sync/SyncStore.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>

namespace window_sync_bench {

using Clock = std::chrono::steady_clock;

constexpr int64_t syncedRecords = 1'000'000;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Lets the engine export the store without a service.
class NoService final : public lumo::SyncTransport {
public:
    std::vector<lumo::SyncResult> push(const std::vector<lumo::SyncEnvelope>&) override { return {}; }
    std::map<std::string, lumo::KindManifest> manifest(const std::optional<std::string>&) override {
        return {};
    }
    lumo::SyncPage pull(const std::string&, const std::optional<std::string>&, int) override { return {}; }
};

// Every record of the store marked as confirmed by the workspace, as after a first push.
void markEverythingSynced(const std::string& path) {
    lumo::LumoStore store(path);
    NoService none;
    lumo::SyncEngine engine(store, none);
    const auto changes = engine.changes(lumo::bench::largeStoreNow);
    lumo::SyncStore records(store);
    store.transaction([&] { records.markSynced(changes.changed, lumo::bench::largeStoreNow); });
}

struct SyncWindow {
    QTemporaryDir home;
    QSettings settings{home.filePath("settings.ini"), QSettings::IniFormat};
    std::unique_ptr<lumo::AppModel> model;

    SyncWindow() {
        const std::string path = home.filePath("Lumo.sqlite").toStdString();
        { lumo::LumoStore(lumo::bench::checkStore(syncedRecords)).backup(path); }
        markEverythingSynced(path);
        lumo::AppModel::Services services = lumo::statepictures::offlineServices(settings, path);
        model = std::make_unique<lumo::AppModel>(std::move(services));
    }

    void settle() {
        int quiet = 0;
        while (quiet < 3) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            quiet = model->workers().inFlight() > 0 ? 0 : quiet + 1;
        }
    }
};

SyncWindow& syncWindow() {
    lumo::bench::ensureApplication();
    static SyncWindow* window = new SyncWindow;
    return *window;
}

// The longest stall of an idle event loop over the same time: what the machine's own load costs.
double idleStall(double milliseconds) {
    double longest = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    Clock::time_point lastTick = Clock::now();
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longest = std::max(longest, millisecondsSince(lastTick));
        lastTick = Clock::now();
    });
    ticks.start(1);
    const Clock::time_point start = Clock::now();
    while (millisecondsSince(start) < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return longest;
}

void PendingCountOfAMillionSyncedRecords(benchmark::State& state) {
    SyncWindow& window = syncWindow();
    double longestStall = 0;
    for (auto _ : state) {
        QTimer ticks;
        ticks.setTimerType(Qt::PreciseTimer);
        Clock::time_point lastTick = Clock::now();
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            longestStall = std::max(longestStall, millisecondsSince(lastTick));
            lastTick = Clock::now();
        });
        ticks.start(1);
        const Clock::time_point start = Clock::now();
        window.model->vantor().refreshPending();
        window.settle();
        const double elapsed = millisecondsSince(start);
        state.SetIterationTime(elapsed / 1000);
        ticks.stop();
        state.counters["idle_stall_ms"] = idleStall(std::min(elapsed, 20'000.0));
        const auto& pending = window.model->vantor().pending();
        if (!pending || pending->total < syncedRecords)
            state.SkipWithError("the count did not arrive");
        else
            state.counters["records"] = static_cast<double>(pending->total);
    }
    state.counters["longest_stall_ms"] = longestStall;
}
BENCHMARK(PendingCountOfAMillionSyncedRecords)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// From making the window to its first paint; the reads it starts finish on workers afterwards.
void AccountTabShown(benchmark::State& state) {
    SyncWindow& window = syncWindow();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        lumo::SettingsWindow settingsWindow(*window.model);
        settingsWindow.showTab(lumo::SettingsTab::account);
        settingsWindow.show();
        settingsWindow.repaint();
        state.SetIterationTime(millisecondsSince(start) / 1000);
        settingsWindow.hide();
        window.settle();
    }
}
BENCHMARK(AccountTabShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace window_sync_bench
