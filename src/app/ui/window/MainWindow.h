#pragma once

#include <QMainWindow>

class QAction;
class QLabel;
class QSettings;

namespace lumo {

class AppModel;
class LumoUpdater;
class RootView;

// The one main window: menus after the desktop's conventions, the root view, a status line outside
// an app's workspace, and its frame kept across launches, within its screen.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(AppModel& model, LumoUpdater& updater, QSettings& settings, QWidget* parent = nullptr);

    RootView& rootView() { return *root_; }
    QAction& checkKeywordsAction() { return *checkKeywords_; }
    QAction& checkForUpdatesAction() { return *checkForUpdates_; }
    QAction& preferencesAction() { return *preferences_; }

Q_SIGNALS:
    void preferencesRequested();
    // Once, after the window's first frame was painted.
    void firstFramePainted();

protected:
    bool event(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    void showStatus();
    void showUpdater();

    AppModel& model_;
    LumoUpdater& updater_;
    QSettings& settings_;
    RootView* root_;
    QLabel* status_;
    QAction* checkKeywords_ = nullptr;
    QAction* checkForUpdates_ = nullptr;
    QAction* preferences_ = nullptr;
    bool framePlaced_ = false;
    bool painted_ = false;
    bool followsScreen_ = false;
};

} // namespace lumo
