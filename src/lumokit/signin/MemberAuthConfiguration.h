#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// Where the web service is, how the browser comes back, which paths the sign-in uses, how long a
// request may take and the name the program introduces itself with. The library has no defaults:
// the caller gives every field.
struct MemberAuthConfiguration {
    std::string baseURL;
    std::string callbackScheme;
    std::string callbackHost;
    std::string clerkConfigPath;
    std::string exchangePath;
    std::string refreshPath;   // joined to the session's own base URL, not to baseURL
    double requestTimeout = 0; // seconds
    std::string nativeClientIdentifier;

    // A trusted base URL (see TrustedOrigin.h), a callback scheme of RFC 3986's grammar, a callback
    // host, a native client name of 2 to 64 lower-case letters, digits and "_" beginning with a
    // letter, and a positive timeout.
    bool isValid() const;

    // The base URL with the path joined to its own path by exactly one "/", and without query or
    // fragment. None when the base does not parse.
    static std::optional<std::string> endpointURL(std::string_view baseURL, std::string_view path);

    bool operator==(const MemberAuthConfiguration&) const = default;
};

} // namespace lumo
