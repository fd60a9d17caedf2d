#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace lumo {

// The App Store Connect version of an app that is not live yet, kept as JSON in the per-app setting
// "ascPendingVersion". Its kind is derived from its state and never stored.
struct PendingVersion {
    enum class Kind { ready, waiting, inReview, releaseIt, approved, held, rejected, other };

    std::string version; // as App Store Connect shows it
    std::string state;   // App Store Connect's state, such as "WAITING_FOR_REVIEW"
    bool hasBuild = false;
    double checkedAt = 0; // seconds since 1970: when the state was read

    bool operator==(const PendingVersion&) const = default;

    // None when the state does not call for showing the version (being prepared without a build,
    // live, or retired).
    std::optional<Kind> kind() const;
    // One or two sentences for the owner about what happens next.
    std::string detail() const;

    // The stored form: the four keys, "checkedAt" as seconds since 1970.
    nlohmann::json toJSON() const;
    static PendingVersion fromJSON(const nlohmann::json& json);
    // The setting's value, or none when it is absent or not this JSON.
    static std::optional<PendingVersion> decode(const std::optional<std::string>& text);
};

} // namespace lumo
