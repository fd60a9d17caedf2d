#pragma once

#include "app/model/SettingsTab.h"

#include <QDialog>

class QTabWidget;

namespace lumo {

class AppModel;

// The Settings window: "Account", "Agents" and "Apple Ads", at a fixed size.
class SettingsWindow : public QDialog {
    Q_OBJECT
public:
    explicit SettingsWindow(AppModel& model, QWidget* parent = nullptr);

    SettingsTab currentTab() const;
    void showTab(SettingsTab tab);

private:
    QTabWidget* tabs_;
};

} // namespace lumo
