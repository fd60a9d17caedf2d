#pragma once

#include <array>
#include <string_view>

namespace lumo {

// The kinds of synced records, in the order the export emits them, a restore pulls them and the
// apply writes them (parents before children), and the rule for which per-app settings travel.
class SyncKind {
public:
    SyncKind() = delete;

    static constexpr std::array<std::string_view, 14> all{
        "app",            "keyword",        "check",          "release", "proposal",
        "listing",        "price_change",   "purchase_draft", "string_draft",
        "review",         "agent_activity", "ads_popularity", "ads_top", "app_setting"};
    static constexpr std::array<std::string_view, 6> appSettingKeys{
        "uploadedVersion", "releaseCheckedAt", "rivals", "glossary", "screenshotCopy", "localWordCheck"};
    static constexpr std::array<std::string_view, 2> appSettingPrefixes{"pricePlan:", "dropped:"};

    // Exact and case-sensitive: one of the six keys, or a key beginning with one of the prefixes.
    static bool syncsAppSetting(std::string_view key);
    static bool isKnown(std::string_view kind);
};

} // namespace lumo
