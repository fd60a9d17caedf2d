#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace lumo {

// The look of a screenshot set an agent or the owner can choose.
struct ScreenshotTemplate {
    std::string id;
    std::string name;
    std::string description; // what the template draws, for an agent or designer
    bool isDefault = false;

    bool operator==(const ScreenshotTemplate&) const = default;

    // {"id", "name", "description", "isDefault"}; all four required when decoding.
    nlohmann::json toJSON() const;
    static ScreenshotTemplate fromJSON(const nlohmann::json& json);

    // "framed" (the default), "panorama", "full-bleed", "duo".
    static const std::vector<ScreenshotTemplate>& all();
    static constexpr const char* defaultID = "framed";
};

// The fixed rules of every screenshot set.
struct ScreenshotRules {
    ScreenshotRules() = delete;

    // Images one locale may have for one canvas (and for one display).
    static constexpr int minimumImages = 1;
    static constexpr int maximumImages = 10;
    static bool imageCountAllowed(int64_t count) { return count >= minimumImages && count <= maximumImages; }

    // The eight rules handed to agents in the screenshot brief.
    static const std::vector<std::string>& text();
};

} // namespace lumo
