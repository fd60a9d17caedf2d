#pragma once

#include <stop_token>
#include <string>

namespace lumo {

// The browser step of the sign-in: show the sign-in page and return the callback URL it
// redirected to, unchecked. Throws MemberAuthError::browserUnavailable or browserCancelled only.
class MemberAuthBrowser {
public:
    virtual ~MemberAuthBrowser() = default;
    virtual std::string authenticate(const std::string& url, const std::string& callbackScheme,
                                     std::stop_token stop) = 0;
};

} // namespace lumo
