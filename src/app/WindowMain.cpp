// The window's entry point, which the program opens in window mode.
//
// Two switches serve the tests and benchmarks that run the real program: LUMO_REPORT_FIRST_FRAME
// prints the monotonic time of the first painted frame ("first-frame <ns>") and quits;
// LUMO_SNAPSHOT=<png> saves the window as the screen shows it once the start routine's work is
// done, then quits; LUMO_SNAPSHOT_APP, LUMO_SNAPSHOT_STEP, LUMO_SNAPSHOT_SETTINGS, LUMO_SNAPSHOT_OPEN,
// LUMO_SNAPSHOT_SHOW, LUMO_SNAPSHOT_PRESS, LUMO_SNAPSHOT_WHOLE and LUMO_SNAPSHOT_WIDTH choose what it
// shows and LUMO_SNAPSHOT_SETTLE how long its work may take (SnapshotRequest).
#include "app/model/AppModel.h"
#include "app/model/SettingsTab.h"
#include "app/model/runtime/WorkerPool.h"
#include "app/ui/components/ImageLoader.h"
#include "app/ui/components/Theme.h"
#include "app/ui/settings/SettingsWindow.h"
#include "app/ui/snapshot/SnapshotRequest.h"
#include "app/ui/snapshot/SnapshotStates.h"
#include "app/ui/window/LumoApp.h"
#include "app/ui/window/MainWindow.h"
#include "app/ui/window/QuitOnEndSignals.h"
#include "base/AppFolders.h"
#include "base/SessionBus.h"
#include "store/StoreError.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <string>
#include <variant>
#include <vector>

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

// Scrolls the part named `name` to the top of the scroll area it is in; false when there is none.
bool scrollSnapshotPartIntoView(QWidget& window, const std::string& name) {
    auto* part = window.findChild<QWidget*>(QString::fromStdString(name));
    if (!part || !part->isVisible()) return false;
    for (QWidget* up = part->parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up); area && area->widget()) {
            area->verticalScrollBar()->setValue(part->mapTo(area->widget(), QPoint(0, 0)).y() - 12);
            return true;
        }
    return false;
}

// Presses the button named `name`, or clicks the middle of a part that isn't a button (a disclosure's
// header); false when there is none on screen.
bool pressSnapshotButton(QWidget& window, const std::string& name) {
    auto* part = window.findChild<QWidget*>(QString::fromStdString(name));
    if (!part || !part->isVisible()) return false;
    if (auto* button = qobject_cast<QAbstractButton*>(part)) {
        button->click();
        return true;
    }
    const QPointF middle = QRectF(part->rect()).center();
    const QPointF global = part->mapToGlobal(middle);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, middle, global, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(part, &click);
    }
    return true;
}

// Where a picture stands while the window's work settles.
struct SnapshotProgress {
    QElapsedTimer clock;
    int quietTicks = 0;
    bool opened = false;
    bool pressed = false;
    bool scrolled = false;
    // What kept the picture from showing what was asked; any of them fails the run.
    std::vector<std::string> problems;
};

// Saves the picture asked for: a part rendered whole, an opened sheet with the window under it, or
// the window as the screen shows it. False, with the reason noted, when nothing was written.
bool saveSnapshot(lumo::LumoApp& app, lumo::MainWindow& window, const lumo::SnapshotRequest& request,
                  SnapshotProgress& progress) {
    QWidget* shown = request.settings && app.settingsWindow() ? static_cast<QWidget*>(app.settingsWindow())
                                                              : static_cast<QWidget*>(&window);
    const QString path = QString::fromStdString(request.path);
    bool saved = false;
    if (request.whole) {
        // Rendered rather than grabbed from the screen, so a part taller than the screen is whole.
        auto* part = window.findChild<QWidget*>(QString::fromStdString(*request.whole));
        if (!part || !part->isVisible()) {
            progress.problems.push_back("Nothing named \"" + *request.whole +
                                        "\" on screen to picture whole.");
            return false;
        }
        saved = part->grab().save(path, "PNG");
    } else if (request.open) {
        // An opened sheet is a window of its own over the main one: the screen's pixels hold both.
        const QRect frame = shown->geometry();
        saved = shown->screen()
                    ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                    .save(path, "PNG");
    } else {
        saved = shown->screen()->grabWindow(shown->winId()).save(path, "PNG");
    }
    if (!saved) progress.problems.push_back("Couldn't write the picture to " + request.path + ".");
    return saved;
}

// Polls until the model's work has settled, then grabs the window asked for from the screen. Exits
// 1, having said why, when the work didn't settle in time or the picture isn't what was asked.
void snapshotWhenSettled(lumo::LumoApp& app, lumo::MainWindow& window, lumo::SnapshotRequest request) {
    request.apply(app.model());
    if (request.width) {
        window.resize(*request.width, window.height());
        // Kept on the screen, whose pixels the picture is taken from.
        const QRect screen = window.screen()->availableGeometry();
        const int rightmost = std::max(screen.left(), screen.right() + 1 - window.frameGeometry().width());
        window.move(std::clamp(window.x(), screen.left(), rightmost), window.y());
    }
    auto* timer = new QTimer(qApp);
    auto progress = std::make_shared<SnapshotProgress>();
    progress->opened = !request.open;
    progress->pressed = !request.press;
    progress->scrolled = !request.show;
    progress->clock.start();
    // The count of what waits to sync shows only in the account's settings: no other picture waits
    // for it.
    const bool showsSyncCount = request.settings == lumo::SettingsTab::account;
    QObject::connect(timer, &QTimer::timeout, qApp, [&, request, timer, progress, showsSyncCount] {
        SnapshotProgress& at = *progress;
        lumo::WorkerPool& workers = app.model().workers();
        const int inFlight = showsSyncCount ? workers.inFlight() : workers.inFlightInForeground();
        const bool quiet = inFlight == 0 && lumo::ImageLoader::shared().idle() && request.ready(app.model());
        at.quietTicks = quiet ? at.quietTicks + 1 : 0;
        const bool late = at.clock.elapsed() >= request.settleSeconds * 1000LL;
        if (late && !quiet) {
            timer->stop();
            // Idle and still not ready: the app asked for never appeared.
            if (inFlight == 0 && lumo::ImageLoader::shared().idle())
                std::fprintf(stderr, "No app \"%s\" in the store to picture.\n", request.appID->c_str());
            else
                std::fprintf(stderr, "The window didn't settle in %d s (%d tasks still running%s).\n",
                             request.settleSeconds, inFlight,
                             lumo::ImageLoader::shared().idle() ? "" : ", images still loading");
            QApplication::exit(1);
            return;
        }
        if (at.quietTicks < 5) return;
        // Settled: open the state, press the button, then bring the part up, each once, letting each
        // change settle and paint before the grab.
        const auto once = [&at](bool& done, bool succeeded, const std::string& problem) {
            done = true;
            if (!succeeded) at.problems.push_back(problem);
            at.quietTicks = 0;
        };
        if (!at.opened)
            return once(at.opened, lumo::SnapshotStates::open(window, *request.open),
                        "The step shown has no \"" + *request.open + "\" to open.");
        if (!at.pressed)
            return once(at.pressed, pressSnapshotButton(window, *request.press),
                        "No button named \"" + *request.press + "\" on screen to press.");
        if (!at.scrolled)
            return once(at.scrolled, scrollSnapshotPartIntoView(window, *request.show),
                        "Nothing named \"" + *request.show + "\" on screen to picture.");
        timer->stop();
        saveSnapshot(app, window, request, at);
        for (const std::string& problem : at.problems)
            std::fprintf(stderr, "%s\n", problem.c_str());
        QApplication::exit(at.problems.empty() ? 0 : 1);
    });
    timer->start(100);
}

// Says why the window can't open, on the terminal and, unless nobody is there to close it (a
// pictured window), in a dialog; the process's exit status. The dialog runs in the application's
// own event loop, the one a signal to end quits.
int refuseToStart(const std::string& text, bool pictured) {
    std::fprintf(stderr, "%s\n", text.c_str());
    if (pictured) return 1;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Vantor Lumo"), QString::fromStdString(text),
                    QMessageBox::Ok);
    QObject::connect(&box, &QMessageBox::finished, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    box.open();
    QApplication::exec();
    return 1;
}

// A store found damaged once the window is open is said as one that can't be opened is: on the
// terminal and in a dialog, over the window; a pictured window ends there with status 1, since what
// it would show is no store's.
void sayStoreDamage(lumo::AppModel& model, lumo::MainWindow& window, bool pictured) {
    QObject::connect(&model, &lumo::AppModel::storeDamaged, &window,
                     [&window, pictured](const std::string& text) {
                         std::fprintf(stderr, "%s\n", text.c_str());
                         if (pictured) {
                             QApplication::exit(1);
                             return;
                         }
                         auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Vantor Lumo"),
                                                     QString::fromStdString(text), QMessageBox::Ok, &window);
                         box->setAttribute(Qt::WA_DeleteOnClose);
                         box->open();
                     });
}

} // namespace

extern "C" __attribute__((visibility("default"))) int lumo_window_main(int argc, char** argv) {
    // Before the toolkit's theme or accessibility looks for a bus, as the window's own desktop calls do.
    lumo::SessionBus::disableWhereAbsent();
    QApplication application(argc, argv);
    lumo::quitOnEndSignals(application);
    lumo::LumoApp::nameApplication();
    lumo::Appearance::shared().install();
    // Galleries opened again after a restart show without decoding their images again.
    const std::string thumbnails = lumo::AppFolders::caches() + "/Thumbnails";
    lumo::ImageLoader::shared().setDiskCache(QString::fromStdString(thumbnails));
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
    const bool pictured = std::holds_alternative<lumo::SnapshotRequest>(snapshot);
    try {
        window = &app.showMainWindow();
    } catch (const lumo::StoreError& error) {
        // Already a whole sentence naming the file and what to do.
        return refuseToStart(error.description(), pictured);
    } catch (const std::exception& error) {
        return refuseToStart(std::string("Can't open Lumo's database: ") + error.what(), pictured);
    }
    sayStoreDamage(app.model(), *window, pictured);
    if (std::getenv("LUMO_REPORT_FIRST_FRAME")) reportFirstFrame(*window);
    if (const auto* request = std::get_if<lumo::SnapshotRequest>(&snapshot))
        snapshotWhenSettled(app, *window, *request);
    return QApplication::exec();
}
