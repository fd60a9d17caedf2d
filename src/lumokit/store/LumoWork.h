#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumo {

// What Lumo already sent to the App Store for one app.
struct LumoWork {
    int64_t listings = 0;      // distinct locales with an uploaded listing draft
    int64_t purchaseTexts = 0; // uploaded in-app purchase text drafts
    int64_t prices = 0;        // recorded price changes
    std::optional<std::string> uploadedVersion;

    bool operator==(const LumoWork&) const = default;

    // One sentence for the owner.
    std::string summary() const;
};

} // namespace lumo
