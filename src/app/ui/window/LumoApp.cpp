/*
 * Ties the updater, the model and the windows together and sets their lifetimes. The updater
 * starts in the constructor, while the model and main window wait for showMainWindow().
 * showSettings() uses the model, so it must come after that. All of them work on the one settings_
 * object.
 */
#include "app/ui/window/LumoApp.h"

#include "app/model/AppModel.h"
#include "app/model/runtime/Schedule.h"
#include "app/ui/components/ProgramIcon.h"
#include "app/ui/window/MainWindow.h"
#include "app/ui/settings/SettingsWindow.h"
#include "app/updater/LumoUpdater.h"
#include "app/updater/UpdateCheck.h"
#include "app/updater/UpdateConfiguration.h"
#include "base/CurlHTTPClient.h"

#include <QApplication>
#include <QTimer>
#include <cstdlib>

namespace lumo {

LumoApp::LumoApp()
    : LumoApp([](QSettings& defaults) {
          return std::make_unique<AppModel>(AppModel::Services::production(defaults));
      }) {}

LumoApp::LumoApp(ModelMaker makeModel) : makeModel_(std::move(makeModel)) {
    LumoUpdater::Services services;
    services.info = UpdateConfiguration::buildInfo();
    services.environment = [](const std::string& name) -> std::optional<std::string> {
        // A variable that is set but empty yields an empty string, not nullopt.
        const char* value = std::getenv(name.c_str());
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    services.schedule = &QtSchedule::shared();
    services.http = std::make_shared<CurlHTTPClient>();
    services.settings = &settings_;
    services.currentVersion = LUMO_VERSION;
    services.folder = UpdateCheck::defaultFolder();
    updater_ = std::make_unique<LumoUpdater>(std::move(services));
    updater_->start();
}

LumoApp::~LumoApp() {
    // Users go before what they use: Settings is built on the model and the main window, and the
    // main window on the model. The updater, which the main window refers to, goes later with the
    // members.
    settingsWindow_.reset();
    window_.reset();
    model_.reset();
}

MainWindow& LumoApp::showMainWindow() {
    // If the maker throws, model_ stays null and a later call tries again.
    if (!model_) model_ = makeModel_(settings_);
    if (!window_) {
        window_ = std::make_unique<MainWindow>(*model_, *updater_, settings_);
        connect(window_.get(), &MainWindow::preferencesRequested, this, [this] { showSettings(); });
        connect(model_.get(), &AppModel::settingsRequested, this,
                [this](SettingsTab tab) { showSettings(tab); });
        window_->show();
        // Waits for the event loop, so the window is shown before the start routine runs. With the
        // model as context, the call is dropped if the model is destroyed first.
        QTimer::singleShot(0, model_.get(), [model = model_.get()] { model->start(); });
    }
    return *window_;
}

void LumoApp::nameApplication() {
    QApplication::setOrganizationName(QStringLiteral("Vantor"));
    QApplication::setApplicationName(QStringLiteral("Vantor Lumo"));
    QApplication::setApplicationVersion(QStringLiteral(LUMO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("vantor-lumo"));
    QApplication::setWindowIcon(ProgramIcon::icon());
}

void LumoApp::showSettings(std::optional<SettingsTab> tab) {
    if (!settingsWindow_) settingsWindow_ = std::make_unique<SettingsWindow>(*model_, window_.get());
    if (tab) settingsWindow_->showTab(*tab);
    settingsWindow_->show();
    settingsWindow_->raise();
    settingsWindow_->activateWindow();
}

} // namespace lumo
