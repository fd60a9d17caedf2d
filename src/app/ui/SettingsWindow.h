#pragma once

#include <QDialog>

namespace lumo {

class AppModel;

// The Settings window: "Account", "Agents" and "Apple Ads", at a fixed size.
class SettingsWindow : public QDialog {
    Q_OBJECT
public:
    explicit SettingsWindow(AppModel& model, QWidget* parent = nullptr);
};

} // namespace lumo
