#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// The scheme, host and port of a web API: the only place its bearer token may be sent. A token goes
// to https URLs of exactly this origin; plain http is accepted only for loopback hosts, where the
// tests' fake servers listen.
class APIOrigin {
public:
    // None when `url` is not an absolute http(s) URL with a host, or carries user information,
    // white space, control characters or backslashes.
    static std::optional<APIOrigin> parse(std::string_view url);

    // Whether a request to `url` may carry this origin's bearer token.
    bool admits(std::string_view url) const;

    // "https://host[:port]", as written in the base URL, without a trailing slash.
    const std::string& text() const { return text_; }

private:
    APIOrigin(std::string scheme, std::string host, int port, std::string text)
        : scheme_(std::move(scheme)), host_(std::move(host)), port_(port), text_(std::move(text)) {}

    bool isLoopback() const;

    std::string scheme_;
    std::string host_;
    int port_;
    std::string text_;
};

} // namespace lumo
