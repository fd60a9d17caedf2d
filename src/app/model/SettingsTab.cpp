/*
 * Turns each settings tab into its raw text and its title, and raw text back into a tab.
 */
#include "app/model/SettingsTab.h"

namespace lumo {

std::string_view SettingsTabs::rawValue(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::account:
        return "account";
    case SettingsTab::agents:
        return "agents";
    case SettingsTab::appleAds:
        return "appleAds";
    }
    return "account";
}

std::optional<SettingsTab> SettingsTabs::named(std::string_view raw) {
    // Searches through `rawValue`, so both directions share one spelling. The match is exact:
    // "agents" gives a tab, "Agents" gives none.
    for (const SettingsTab tab : all)
        if (rawValue(tab) == raw) return tab;
    return std::nullopt;
}

std::string_view SettingsTabs::title(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::account:
        return "Account";
    case SettingsTab::agents:
        return "Agents";
    case SettingsTab::appleAds:
        return "Apple Ads";
    }
    return "Account";
}

} // namespace lumo
