// The window's entry point, which the program opens in window mode.
//
// Two switches serve the tests and benchmarks that run the real program: LUMO_REPORT_FIRST_FRAME
// prints the monotonic time of the first painted frame ("first-frame <ns>") and quits;
// LUMO_SNAPSHOT=<png> saves the window as the screen shows it once the start routine's work is
// done, then quits.
#include "app/model/AppModel.h"
#include "app/model/WorkerPool.h"
#include "app/ui/LumoApp.h"
#include "app/ui/MainWindow.h"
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
#include <string>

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

// Polls until the model's work has settled, then grabs the window from the screen.
void snapshotWhenSettled(lumo::LumoApp& app, lumo::MainWindow& window, QString path) {
    auto* timer = new QTimer(qApp);
    auto quietTicks = std::make_shared<int>(0);
    auto elapsed = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, qApp, [&app, &window, path, timer, quietTicks, elapsed] {
        *elapsed += 100;
        *quietTicks = app.model().workers().inFlight() == 0 ? *quietTicks + 1 : 0;
        if (*quietTicks < 5 && *elapsed < 20'000) return;
        timer->stop();
        const bool saved = window.screen()->grabWindow(window.winId()).save(path, "PNG");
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
    if (const char* snapshot = std::getenv("LUMO_SNAPSHOT"))
        snapshotWhenSettled(app, *window, QString::fromLocal8Bit(snapshot));
    return QApplication::exec();
}
