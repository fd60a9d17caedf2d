/*
 * Holds the three settings pages in a tab widget that fills a window of fixed size. The pages are
 * all built with the window, from the same model, and currentTab and showTab translate between a
 * tab's position and SettingsTab.
 */
#include "app/ui/settings/SettingsWindow.h"

#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/settings/AccountSettingsTab.h"
#include "app/ui/settings/AgentsSettingsTab.h"
#include "app/ui/settings/AppleAdsSettingsTab.h"

#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace lumo {

namespace {

QIcon settingsTabIcon(const QString& symbol) {
    return Symbols::icon(symbol, Theme::color(ColorToken::secondaryText), 16);
}

} // namespace

SettingsWindow::SettingsWindow(AppModel& model, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Settings"));
    setFixedSize(640, 600);
    tabs_ = new QTabWidget(this);
    tabs_->setDocumentMode(true);
    // Its tab bar takes the focus for it; a screen reader still meets the whole as named.
    tabs_->setAccessibleName(tr("Settings"));
    // The order of these calls fixes each tab's position, which has to match SettingsTab's values
    // and SettingsTabs::all.
    tabs_->addTab(new AccountSettingsTab(model, tabs_), settingsTabIcon("person.crop.circle"), tr("Account"));
    tabs_->addTab(new AgentsSettingsTab(model, tabs_), settingsTabIcon("sparkles"), tr("Agents"));
    tabs_->addTab(new AppleAdsSettingsTab(model, tabs_), settingsTabIcon("megaphone"), tr("Apple Ads"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);
}

SettingsTab SettingsWindow::currentTab() const {
    // A tab widget reports -1 when it has no current tab; max turns that into 0, the first entry.
    return SettingsTabs::all[static_cast<size_t>(std::max(0, tabs_->currentIndex()))];
}

void SettingsWindow::showTab(SettingsTab tab) {
    tabs_->setCurrentIndex(static_cast<int>(tab));
}

} // namespace lumo
