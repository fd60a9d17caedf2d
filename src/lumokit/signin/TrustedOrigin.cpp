#include "signin/TrustedOrigin.h"

#include "base/TestRun.h"
#include "base/Text.h"

namespace lumo {

bool isTrustedServiceScheme(const ParsedURL& url) {
    if (!url.scheme) return false;
    const std::string scheme = Text::lowercased(*url.scheme);
    return scheme == "https" || (scheme == "http" && url.isLoopback() && TestRun::active());
}

bool isTrustedServiceURL(const ParsedURL& url) {
    if (!isTrustedServiceScheme(url) || !url.hasHost()) return false;
    return !url.user && !url.password && !url.query && !url.fragment;
}

bool isTrustedServiceURL(std::string_view text) {
    const auto url = ParsedURL::parse(text);
    return url && isTrustedServiceURL(*url);
}

} // namespace lumo
