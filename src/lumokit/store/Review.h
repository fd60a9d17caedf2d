#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace lumo {

// One agent's second opinion on one draft. The subject names the draft; it is only ever built and
// compared whole, never parsed back into its parts.
struct Review {
    std::string appID;
    std::string subject;
    std::string reviewer;
    std::string verdict; // "ok" or "flag"
    std::optional<std::string> backTranslation;
    std::optional<std::string> note;
    double createdAt = 0; // seconds since 1970

    bool operator==(const Review&) const = default;

    // "proposal:12"
    static std::string proposalSubject(int64_t proposalID);
    // "string:fr|Save", concatenated without escaping.
    static std::string stringSubject(const std::string& language, const std::string& key);

    // The verdict is exactly "ok" (case-sensitive).
    bool isOK() const { return verdict == "ok"; }

    nlohmann::json toJSON() const;
    static Review fromJSON(const nlohmann::json& json);
};

} // namespace lumo
