#pragma once

#include <string>
#include <string_view>

namespace lumo {

// The one-time code and the echoed state that the browser hands back to the program.
struct MemberAuthCallback {
    std::string code;
    std::string state;

    // Checks the callback URL against this sign-in: scheme and host (or, without a host, the path),
    // no credentials, fragment or token in it, exactly the expected state, then the provider's error
    // or the code. Throws MemberAuthError (invalidCallback, stateMismatch, callbackError,
    // missingAuthorizationCode).
    static MemberAuthCallback parse(std::string_view url, std::string_view expectedState,
                                    std::string_view callbackScheme, std::string_view callbackHost);

    bool operator==(const MemberAuthCallback&) const = default;
};

} // namespace lumo
