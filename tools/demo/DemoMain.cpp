// Opens the real window, interactive, on a fresh sample store at PATH, signed in to loopback fakes
// of the web service, App Store Connect and the App Store that serve the store's data, so every step
// shows what a signed-in owner sees and nothing leaves this machine. The fakes end with the window.
// scripts/demo runs it with private folders; LUMO_DEMO_REPORT=FILE writes what the window shows once
// it has settled (DemoReport).
#include "DemoReport.h"
#include "SampleFakes.h"
#include "SampleStore.h"
#include "app/model/AppModel.h"
#include "app/ui/components/Theme.h"
#include "app/ui/window/LumoApp.h"
#include "app/ui/window/MainWindow.h"
#include "app/ui/window/QuitOnEndSignals.h"
#include "base/SessionBus.h"
#include "base/TestRun.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: lumo-demo PATH (a new file for the sample store)\n");
        return 2;
    }
    const std::string database = argv[1];
    if (std::filesystem::exists(database)) {
        std::fprintf(stderr, "%s exists already, and the demo writes a fresh store: choose a new path.\n",
                     database.c_str());
        return 1;
    }
    // A development key named in the environment would take App Store Connect away from the fakes.
    unsetenv("LUMO_ASC_CONFIG");
    // The fakes answer in plain http on this machine, which the sign-in trusts only in a test run.
    setenv(lumo::TestRun::variable, "1", 1);
    // scripts/demo gives it a bus of its own; run by hand without one, it starts none.
    lumo::SessionBus::disableWhereAbsent();
    QApplication application(argc, argv);
    lumo::quitOnEndSignals(application);
    lumo::LumoApp::nameApplication();
    lumo::Appearance::shared().install();
    try {
        lumo::sample::writeSampleStore(database, static_cast<double>(std::time(nullptr) / 3600 * 3600));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Couldn't write the sample store: %s\n", error.what());
        return 1;
    }
    const lumo::sample::SampleFakes fakes(database);
    fakes.routeImages();
    lumo::LumoApp app([&](QSettings& defaults) {
        return std::make_unique<lumo::AppModel>(fakes.services(defaults, database));
    });
    lumo::MainWindow& window = app.showMainWindow();
    // The busiest app, whose year of data fills every step.
    app.model().setSelectedAppID(std::string(lumo::sample::busiestApp));
    std::unique_ptr<lumo::sample::DemoReport> report;
    if (const char* path = std::getenv("LUMO_DEMO_REPORT"))
        report =
            std::make_unique<lumo::sample::DemoReport>(app.model(), window, QString::fromLocal8Bit(path));
    return QApplication::exec();
}
