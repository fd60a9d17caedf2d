// Selecting another app in the window, in process, on the large benchmark store: the time from the
// selection to the moment its stored keywords are in the window and painted.
#include "BenchApplication.h"
#include "app/model/AppModel.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "app/ui/window/MainWindow.h"
#include "app/updater/LumoUpdater.h"
#include "base/CurlHTTPClient.h"
#include "platform/InMemorySecretStore.h"
#include "support/BenchStore.h"

#include <QApplication>
#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

struct SelectWindow {
    QTemporaryDir home;
    QSettings settings{home.filePath("settings.ini"), QSettings::IniFormat};
    std::unique_ptr<lumo::AppModel> model;
    std::unique_ptr<lumo::LumoUpdater> updater;
    std::unique_ptr<lumo::MainWindow> window;

    SelectWindow() {
        lumo::AppModel::Services services = lumo::AppModel::Services::production(settings);
        services.databasePath = lumo::bench::largeStore();
        services.secrets = std::make_shared<lumo::InMemorySecretStore>();
        model = std::make_unique<lumo::AppModel>(std::move(services));
        lumo::LumoUpdater::Services updates;
        updates.environment = [](const std::string&) { return std::optional<std::string>(); };
        updates.schedule = &lumo::QtSchedule::shared();
        updates.http = std::make_shared<lumo::CurlHTTPClient>();
        updates.settings = &settings;
        updater = std::make_unique<lumo::LumoUpdater>(std::move(updates));
        window = std::make_unique<lumo::MainWindow>(*model, *updater, settings);
        window->show();
        QCoreApplication::processEvents();
    }

    // Selects the app and waits until its keywords are in the table and painted.
    double select(const std::string& appID) {
        QEventLoop loop;
        const auto connection =
            QObject::connect(model.get(), &lumo::AppModel::changed, &loop, [&](lumo::AppModel::Field field) {
                if (field == lumo::AppModel::Field::statuses) loop.quit();
            });
        const auto start = std::chrono::steady_clock::now();
        model->setSelectedAppID(appID);
        loop.exec();
        window->repaint();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        QObject::disconnect(connection);
        // Let the rest of the load finish before the next selection.
        while (model->workers().inFlight() > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return seconds;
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
