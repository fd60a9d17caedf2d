#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace lumo {

// The sign-in settings the web service hands out for its identity provider.
struct MemberAuthClerkConfig {
    std::optional<std::string> publishableKey; // read, never used
    bool clerkEnabled = false;
    std::optional<std::string> signInURLString;

    // signInURLString when it parses as a URL.
    std::optional<std::string> signInURL() const;

    // Keys "publishableKey", "clerkEnabled" (required) and "signInUrl". fromJSON throws when
    // "clerkEnabled" is missing or a key has the wrong type.
    nlohmann::json toJSON() const;
    static MemberAuthClerkConfig fromJSON(const nlohmann::json& json);

    bool operator==(const MemberAuthClerkConfig&) const = default;
};

} // namespace lumo
