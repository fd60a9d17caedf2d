#include "asc/APIOrigin.h"

#include <algorithm>
#include <charconv>

namespace lumo {

namespace {

std::string lowercasedASCII(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return out;
}

bool hasUnsafeCharacter(std::string_view url) {
    return std::any_of(url.begin(), url.end(),
                       [](unsigned char c) { return c <= 0x20 || c == 0x7f || c == '\\'; });
}

} // namespace

std::optional<APIOrigin> APIOrigin::parse(std::string_view url) {
    if (hasUnsafeCharacter(url)) return std::nullopt;
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return std::nullopt;
    std::string scheme = lowercasedASCII(url.substr(0, schemeEnd));
    if (scheme != "https" && scheme != "http") return std::nullopt;

    const std::size_t authorityStart = schemeEnd + 3;
    const std::size_t authorityEnd = url.find_first_of("/?#", authorityStart);
    const std::string_view authority = url.substr(authorityStart, authorityEnd - authorityStart);
    if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;

    std::string_view host = authority;
    std::string_view portText;
    if (authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = authority.substr(0, close + 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') return std::nullopt;
        if (!rest.empty()) portText = rest.substr(1);
    } else if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        portText = authority.substr(colon + 1);
    }
    if (host.empty()) return std::nullopt;

    int port = scheme == "https" ? 443 : 80;
    if (!portText.empty()) {
        const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        if (error != std::errc() || end != portText.data() + portText.size() || port <= 0 || port > 65535) {
            return std::nullopt;
        }
    }
    std::string text(url.substr(0, authorityEnd == std::string_view::npos ? url.size() : authorityEnd));
    return APIOrigin(std::move(scheme), lowercasedASCII(host), port, std::move(text));
}

bool APIOrigin::isLoopback() const {
    return host_ == "127.0.0.1" || host_ == "localhost" || host_ == "[::1]";
}

bool APIOrigin::admits(std::string_view url) const {
    const auto other = parse(url);
    if (!other || other->scheme_ != scheme_ || other->host_ != host_ || other->port_ != port_) return false;
    return scheme_ == "https" || isLoopback();
}

} // namespace lumo
