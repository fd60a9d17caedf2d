#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace lumo {

// The tabs of the Settings window, in the order it shows them. A tab's raw text is its case name.
enum class SettingsTab { account, agents, appleAds };

struct SettingsTabs {
    SettingsTabs() = delete;
    static constexpr std::array<SettingsTab, 3> all{SettingsTab::account, SettingsTab::agents,
                                                    SettingsTab::appleAds};
    static std::string_view rawValue(SettingsTab tab);
    // Only a case name gives a tab.
    static std::optional<SettingsTab> named(std::string_view raw);
    static std::string_view title(SettingsTab tab);
};

} // namespace lumo
