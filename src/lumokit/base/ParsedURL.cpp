#include "base/ParsedURL.h"

#include <algorithm>
#include <cctype>

namespace lumo {

namespace {

bool isHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

std::string lowercased(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Characters that may appear anywhere in a URI reference ("[" and "]" only inside the host).
bool isURIChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F) return false;
    return std::string_view("\"<>\\^`{|}").find(c) == std::string_view::npos;
}

bool hasValidEscapes(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) return false;
    }
    return true;
}

bool isSchemeText(std::string_view text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text.front()))) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

bool parseAuthority(std::string_view authority, ParsedURL& url) {
    const auto at = authority.rfind('@');
    if (at != std::string_view::npos) {
        const auto userinfo = authority.substr(0, at);
        authority.remove_prefix(at + 1);
        const auto colon = userinfo.find(':');
        url.user = std::string(userinfo.substr(0, colon));
        if (colon != std::string_view::npos) url.password = std::string(userinfo.substr(colon + 1));
        if (userinfo.find_first_of("[]") != std::string_view::npos) return false;
    }
    std::string_view hostPart = authority;
    std::string_view portPart;
    bool hasPort = false;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return false;
        hostPart = authority.substr(0, close + 1);
        const auto rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return false;
            portPart = rest.substr(1);
            hasPort = true;
        }
    } else {
        const auto colon = authority.rfind(':');
        if (colon != std::string_view::npos) {
            hostPart = authority.substr(0, colon);
            portPart = authority.substr(colon + 1);
            hasPort = true;
        }
        // A second colon would leave a host that reads back as another host and port.
        if (hostPart.find_first_of("[]:") != std::string_view::npos) return false;
    }
    if (hasPort) {
        if (!std::all_of(portPart.begin(), portPart.end(),
                         [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            return false;
        if (!portPart.empty()) url.port = std::string(portPart);
    }
    url.host = std::string(hostPart);
    return true;
}

// RFC 3986 section 5.2.4.
std::string removeDotSegments(std::string_view path) {
    std::string input(path);
    std::string output;
    const auto dropLastSegment = [&output] {
        const auto slash = output.rfind('/');
        output.erase(slash == std::string::npos ? 0 : slash);
    };
    while (!input.empty()) {
        if (input.rfind("../", 0) == 0) {
            input.erase(0, 3);
        } else if (input.rfind("./", 0) == 0) {
            input.erase(0, 2);
        } else if (input.rfind("/./", 0) == 0) {
            input.erase(0, 2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.rfind("/../", 0) == 0) {
            input.erase(0, 3);
            dropLastSegment();
        } else if (input == "/..") {
            input = "/";
            dropLastSegment();
        } else if (input == "." || input == "..") {
            input.clear();
        } else {
            const auto next = input.find('/', input.front() == '/' ? 1 : 0);
            output += input.substr(0, next);
            input.erase(0, next);
        }
    }
    return output;
}

std::string mergePaths(const ParsedURL& base, std::string_view referencePath) {
    if (base.host && base.path.empty()) return "/" + std::string(referencePath);
    const auto slash = base.path.rfind('/');
    if (slash == std::string::npos) return std::string(referencePath);
    return base.path.substr(0, slash + 1) + std::string(referencePath);
}

// 127.0.0.0/8 written as four decimal parts.
bool isLoopbackIPv4(std::string_view host) {
    int parts = 0;
    size_t position = 0;
    while (position <= host.size()) {
        const auto dot = host.find('.', position);
        const auto part =
            host.substr(position, dot == std::string_view::npos ? std::string_view::npos : dot - position);
        if (part.empty() || part.size() > 3 ||
            !std::all_of(part.begin(), part.end(),
                         [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) ||
            std::stoi(std::string(part)) > 255)
            return false;
        if (parts == 0 && part != "127") return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        position = dot + 1;
    }
    return parts == 4;
}

} // namespace

std::optional<ParsedURL> ParsedURL::parse(std::string_view text) {
    if (!std::all_of(text.begin(), text.end(), isURIChar) || !hasValidEscapes(text)) return std::nullopt;
    ParsedURL url;
    std::string_view rest = text;

    const auto hash = rest.find('#');
    if (hash != std::string_view::npos) {
        url.fragment = std::string(rest.substr(hash + 1));
        if (url.fragment->find('#') != std::string::npos) return std::nullopt;
        rest = rest.substr(0, hash);
    }
    const auto question = rest.find('?');
    if (question != std::string_view::npos) {
        url.query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    const auto colon = rest.find(':');
    if (colon != std::string_view::npos && rest.substr(0, colon).find('/') == std::string_view::npos) {
        if (!isSchemeText(rest.substr(0, colon))) return std::nullopt;
        url.scheme = std::string(rest.substr(0, colon));
        rest.remove_prefix(colon + 1);
    }
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const auto end = rest.find('/');
        if (!parseAuthority(rest.substr(0, end), url)) return std::nullopt;
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    }
    url.path = std::string(rest);
    if (url.path.find_first_of("[]") != std::string::npos) return std::nullopt;
    if ((url.query && url.query->find_first_of("[]") != std::string::npos) ||
        (url.fragment && url.fragment->find_first_of("[]") != std::string::npos))
        return std::nullopt;
    return url;
}

std::optional<ParsedURL> ParsedURL::resolve(std::string_view referenceText, const ParsedURL& base) {
    const auto reference = parse(referenceText);
    if (!reference || !base.scheme) return std::nullopt;
    ParsedURL target;
    if (reference->scheme) {
        target = *reference;
        target.path = removeDotSegments(reference->path);
        return target;
    }
    target.scheme = base.scheme;
    target.fragment = reference->fragment;
    if (reference->host) {
        target.user = reference->user;
        target.password = reference->password;
        target.host = reference->host;
        target.port = reference->port;
        target.path = removeDotSegments(reference->path);
        target.query = reference->query;
        return target;
    }
    target.user = base.user;
    target.password = base.password;
    target.host = base.host;
    target.port = base.port;
    if (reference->path.empty()) {
        target.path = base.path;
        target.query = reference->query ? reference->query : base.query;
    } else {
        target.path = reference->path.front() == '/' ? removeDotSegments(reference->path)
                                                     : removeDotSegments(mergePaths(base, reference->path));
        target.query = reference->query;
    }
    return target;
}

std::string ParsedURL::origin() const {
    if (!scheme || !hasHost()) return {};
    const std::string lowerScheme = lowercased(*scheme);
    std::string result = lowerScheme + "://" + lowercased(*host);
    const bool defaultPort =
        (lowerScheme == "https" && port == "443") || (lowerScheme == "http" && port == "80");
    if (port && !defaultPort) result += ":" + *port;
    return result;
}

bool ParsedURL::isLoopback() const {
    if (!scheme || !hasHost()) return false;
    const std::string lowerScheme = lowercased(*scheme);
    if (lowerScheme != "http" && lowerScheme != "https") return false;
    const std::string lowerHost = lowercased(*host);
    return lowerHost == "localhost" || lowerHost == "[::1]" || isLoopbackIPv4(lowerHost);
}

std::string ParsedURL::text() const {
    std::string result;
    if (scheme) result += *scheme + ":";
    if (host) {
        result += "//";
        if (user) {
            result += *user;
            if (password) result += ":" + *password;
            result += "@";
        }
        result += *host;
        if (port) result += ":" + *port;
    }
    result += path;
    if (query) result += "?" + *query;
    if (fragment) result += "#" + *fragment;
    return result;
}

std::string percentDecode(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2])) {
            result += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            result += text[i];
        }
    }
    return result;
}

} // namespace lumo
