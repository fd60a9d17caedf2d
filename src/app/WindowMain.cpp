// The window's entry point, which the program opens in window mode.
//
// Two switches serve the tests and benchmarks that run the real program: LUMO_REPORT_FIRST_FRAME
// prints the monotonic time of the first painted frame ("first-frame <ns>") and quits;
// LUMO_SNAPSHOT=<png> saves the window as the screen shows it once the start routine's work is
// done, then quits; LUMO_SNAPSHOT_APP, LUMO_SNAPSHOT_STEP and LUMO_SNAPSHOT_SETTINGS choose what it
// shows, and LUMO_SNAPSHOT_OPEN a state of the step to open first (SnapshotRequest).
#include "app/model/AppModel.h"
#include "app/model/WorkerPool.h"
#include "app/ui/LumoApp.h"
#include "app/ui/MainWindow.h"
#include "app/ui/settings/SettingsWindow.h"
#include "app/ui/SnapshotRequest.h"
#include "app/ui/SnapshotStates.h"
#include "app/ui/components/ProgramIcon.h"
#include "app/ui/components/Theme.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <string>
#include <variant>

namespace {

void reportFirstFrame(lumo::MainWindow& window) {
    QObject::connect(&window, &lumo::MainWindow::firstFramePainted, qApp, [] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("first-frame %lld\n", static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec);
        std::fflush(stdout);
        QApplication::exit(0);
    });
}

// Polls until the model's work has settled, then grabs the window asked for from the screen.
void snapshotWhenSettled(lumo::LumoApp& app, lumo::MainWindow& window, lumo::SnapshotRequest request) {
    request.apply(app.model());
    auto* timer = new QTimer(qApp);
    auto quietTicks = std::make_shared<int>(0);
    auto elapsed = std::make_shared<int>(0);
    auto opened = std::make_shared<bool>(!request.open);
    QObject::connect(timer, &QTimer::timeout, qApp, [&app, &window, request, timer, quietTicks, elapsed, opened] {
        *elapsed += 100;
        const bool quiet = app.model().workers().inFlight() == 0 && request.ready(app.model());
        *quietTicks = quiet ? *quietTicks + 1 : 0;
        // The state opens once the step has settled; the picture waits for it to settle in turn.
        if (!*opened && *quietTicks >= 5) {
            *opened = true;
            *quietTicks = 0;
            if (!lumo::SnapshotStates::open(window, app.model(), *request.open))
                std::fprintf(stderr, "The step shown has no \"%s\" to open.\n", request.open->c_str());
            return;
        }
        if (*quietTicks < 5 && *elapsed < 20'000) return;
        timer->stop();
        if (!request.ready(app.model()))
            std::fprintf(stderr, "No app \"%s\" in the store to picture.\n", request.appID->c_str());
        QWidget* shown = request.settings && app.settingsWindow()
                             ? static_cast<QWidget*>(app.settingsWindow())
                             : static_cast<QWidget*>(&window);
        // An opened sheet is a window of its own over the main one: the screen's pixels hold both.
        const QRect frame = shown->geometry();
        const QPixmap picture = request.open ? shown->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(),
                                                                           frame.height())
                                             : shown->screen()->grabWindow(shown->winId());
        const bool saved = picture.save(QString::fromStdString(request.path), "PNG");
        QApplication::exit(saved && *quietTicks >= 5 ? 0 : 1);
    });
    timer->start(100);
}

} // namespace

extern "C" __attribute__((visibility("default"))) int lumo_window_main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vantor"));
    QApplication::setApplicationName(QStringLiteral("Vantor Lumo"));
    QApplication::setApplicationVersion(QStringLiteral(LUMO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("vantor-lumo"));
    QApplication::setWindowIcon(lumo::ProgramIcon::icon());
    lumo::Appearance::shared().install();
    const auto snapshot = lumo::SnapshotRequest::fromEnvironment([](const std::string& name) {
        const char* value = std::getenv(name.c_str());
        return value ? std::optional<std::string>(value) : std::nullopt;
    });
    if (const auto* problem = std::get_if<std::string>(&snapshot)) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return 2;
    }
    lumo::LumoApp app;
    lumo::MainWindow* window = nullptr;
    try {
        window = &app.showMainWindow();
    } catch (const std::exception& error) {
        const std::string text = std::string("Can't open Lumo's database: ") + error.what();
        std::fprintf(stderr, "%s\n", text.c_str());
        QMessageBox::critical(nullptr, QStringLiteral("Vantor Lumo"), QString::fromStdString(text));
        return 1;
    }
    if (std::getenv("LUMO_REPORT_FIRST_FRAME")) reportFirstFrame(*window);
    if (const auto* request = std::get_if<lumo::SnapshotRequest>(&snapshot))
        snapshotWhenSettled(app, *window, *request);
    return QApplication::exec();
}
