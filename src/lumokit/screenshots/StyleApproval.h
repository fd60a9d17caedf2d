#pragma once

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

class LumoStore;

// The owner's approval of the look of one finished set (the source locale's), with the exact files
// seen and their modification times, so that any later change of the set shows.
struct StyleApproval {
    enum class State { current, changed };

    static constexpr const char* key = "screenshotStyleApproved";

    std::string locale;
    std::map<std::string, double> files; // path relative to the screenshot folder -> modification time
    double approvedAt = 0;               // seconds since 1970, stored in whole seconds

    bool operator==(const StyleApproval&) const = default;

    // Approves the images (full paths) as they are now.
    static StyleApproval make(const std::string& locale, const std::vector<std::string>& images,
                              const std::string& folder, double now);
    // `current` when the images have exactly the approved paths and times, and there are some.
    State state(const std::vector<std::string>& images, const std::string& folder) const;

    // Compact JSON with sorted keys; stamps are written so they read back exactly.
    std::string encode() const;
    static std::optional<StyleApproval> decode(std::string_view text);
    // Throws what the store throws.
    void save(const std::string& appID, LumoStore& store, double now) const;
    // None when absent or unreadable; throws what the store throws.
    static std::optional<StyleApproval> load(const std::string& appID, LumoStore& store);
};

} // namespace lumo
