/*
 * Builds the fixed-size settings dialog and translates between its tabs and SettingsTab values. A
 * tab's position and its enum value are used as the same number, so the order of the addTab calls
 * has to follow the enum and SettingsTabs::all.
 */
#include "app/ui/SettingsWindow.h"

#include "app/ui/settings/AgentsSettingsTab.h"
#include "app/ui/settings/AppleAdsSettingsTab.h"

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

SettingsWindow::SettingsWindow(AppModel& model, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Settings"));
    setFixedSize(640, 600);
    tabs_ = new QTabWidget(this);
    QTabWidget* tabs = tabs_;
    tabs->addTab(
        settingsTab(tr("Signing in to Vantor and the workspace copy are not part of this build yet."), tabs),
        tr("Account"));
    tabs->addTab(new AgentsSettingsTab(model, tabs), tr("Agents"));
    tabs->addTab(new AppleAdsSettingsTab(model, tabs), tr("Apple Ads"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
}

SettingsTab SettingsWindow::currentTab() const {
    // QTabWidget reports -1 when it has no current tab; the max turns that into index 0, since -1
    // cast to size_t would index far past the array.
    return SettingsTabs::all[static_cast<size_t>(std::max(0, tabs_->currentIndex()))];
}

void SettingsWindow::showTab(SettingsTab tab) {
    tabs_->setCurrentIndex(static_cast<int>(tab));
}

} // namespace lumo
