/*
 * Decides whether a configuration is usable and builds endpoint addresses from a base URL. The two
 * are independent: isValid leaves the endpoint paths unchecked, and endpointURL does not ask
 * whether the base is trusted.
 */
#include "signin/MemberAuthConfiguration.h"

#include "base/ParsedURL.h"
#include "base/Text.h"
#include "signin/TrustedOrigin.h"

#include <algorithm>
#include <cctype>

namespace lumo {

namespace {

bool isSchemeName(std::string_view text) {
    // The cast matters because isalpha on a negative char is undefined. "lumo-app" passes; "1app"
    // fails on its first character.
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text.front()))) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '.' || c == '-';
    });
}

bool isNativeClientName(std::string_view text) {
    if (text.size() < 2 || text.size() > 64 || !(text.front() >= 'a' && text.front() <= 'z')) return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

} // namespace

bool MemberAuthConfiguration::isValid() const {
    return isTrustedServiceURL(baseURL) && isSchemeName(callbackScheme) && !callbackHost.empty() &&
           isNativeClientName(nativeClientIdentifier) && requestTimeout > 0;
}

std::optional<std::string> MemberAuthConfiguration::endpointURL(std::string_view baseURL,
                                                                std::string_view path) {
    auto url = ParsedURL::parse(baseURL);
    if (!url) return std::nullopt;
    std::string joined;
    // Empty parts add no slash: "/api/" and "/auth/x" give "/api/auth/x", while "/" and "auth"
    // give "/auth".
    for (const auto part : {Text::withoutSurrounding(url->path, '/'), Text::withoutSurrounding(path, '/')}) {
        if (part.empty()) continue;
        joined += '/';
        joined += part;
    }
    url->path = joined.empty() ? "/" : joined;
    url->query.reset();
    url->fragment.reset();
    const std::string text = url->text();
    // Parsed again so that a path which spoils the address yields none.
    if (!ParsedURL::parse(text)) return std::nullopt;
    return text;
}

} // namespace lumo
