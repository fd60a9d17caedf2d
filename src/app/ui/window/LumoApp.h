#pragma once

#include "app/model/SettingsTab.h"

#include <QObject>
#include <QSettings>
#include <functional>
#include <memory>
#include <optional>

namespace lumo {

class AppModel;
class LumoUpdater;
class MainWindow;
class SettingsWindow;

// The windowed application: it starts the updater at once, creates the one model when the main
// window first needs it, and owns the main window and the Settings window.
class LumoApp : public QObject {
    Q_OBJECT
public:
    // Makes the model over the user's defaults; throws the store's error when the database cannot
    // be opened.
    using ModelMaker = std::function<std::unique_ptr<AppModel>(QSettings& defaults)>;

    // The model over the program's own services.
    LumoApp();
    explicit LumoApp(ModelMaker makeModel);
    ~LumoApp() override;

    // Names the application, which places its settings and folders; before the first LumoApp.
    static void nameApplication();

    // Opens the database and shows the main window, which then runs the model's start routine.
    // Throws the store's error when the database cannot be opened.
    MainWindow& showMainWindow();
    // Shows the Settings window, on the tab when one is named, else on the tab it last showed.
    void showSettings(std::optional<SettingsTab> tab = std::nullopt);

    AppModel& model() { return *model_; }
    LumoUpdater& updater() { return *updater_; }
    // None until Settings was first shown.
    SettingsWindow* settingsWindow() { return settingsWindow_.get(); }

private:
    ModelMaker makeModel_;
    QSettings settings_;
    std::unique_ptr<LumoUpdater> updater_;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<SettingsWindow> settingsWindow_;
};

} // namespace lumo
