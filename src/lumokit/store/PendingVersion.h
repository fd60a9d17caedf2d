#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>

namespace lumo {

// The App Store Connect version of an app that is not live yet, kept as JSON in the per-app setting
// "ascPendingVersion" (by the tracker's PendingVersionRefresh). Its kind is derived from its state
// and never stored.
struct PendingVersion {
    enum class Kind { ready, waiting, inReview, releaseIt, approved, held, rejected, other };

    static constexpr const char* settingKey = "ascPendingVersion";
    static constexpr const char* checkedAtKey = "ascVersionsCheckedAt";
    static constexpr int recentDays = 7;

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
    // The version and a short phrase of where it stands ("2.1 in review").
    std::string label() const;
    // Read less than a week before `now`.
    bool isRecent(double now) const;
    // The owner has to act before the version can go live.
    bool needsOwner() const;
    // The states in which a version no longer counts: replaced, removed, or no state at all.
    static const std::set<std::string>& retiredStates();

    // The stored form: the four keys, "checkedAt" as seconds since 1970.
    nlohmann::json toJSON() const;
    static PendingVersion fromJSON(const nlohmann::json& json);
    // The setting's value, or none when it is absent or not this JSON.
    static std::optional<PendingVersion> decode(const std::optional<std::string>& text);
    // The setting's value: compact JSON with sorted keys. Bytes that are not UTF-8 are written as
    // U+FFFD rather than failing.
    std::string jsonText() const;
};

} // namespace lumo
