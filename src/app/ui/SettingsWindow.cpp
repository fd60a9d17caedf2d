#include "app/ui/SettingsWindow.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace lumo {

namespace {

QWidget* settingsTab(const QString& missing, QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    auto* note = new QLabel(missing, page);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(note);
    return page;
}

} // namespace

SettingsWindow::SettingsWindow(AppModel&, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Settings"));
    setFixedSize(640, 600);
    tabs_ = new QTabWidget(this);
    QTabWidget* tabs = tabs_;
    tabs->addTab(
        settingsTab(tr("Signing in to Vantor and the workspace copy are not part of this build yet."), tabs),
        tr("Account"));
    tabs->addTab(settingsTab(tr("Running agents from the window is not part of this build yet."), tabs),
                 tr("Agents"));
    tabs->addTab(
        settingsTab(tr("Apple Ads keys are read from this machine; adding one here is not part of this "
                       "build yet."),
                    tabs),
        tr("Apple Ads"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
}

SettingsTab SettingsWindow::currentTab() const {
    return SettingsTabs::all[static_cast<size_t>(std::max(0, tabs_->currentIndex()))];
}

void SettingsWindow::showTab(SettingsTab tab) {
    tabs_->setCurrentIndex(static_cast<int>(tab));
}

} // namespace lumo
