#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// A URL reference split into its RFC 3986 components, without any normalisation beyond what the
// RFC's own grammar needs. Parsing refuses texts that are not URI references (white space, control
// characters, bad percent escapes, a bad scheme or port), so "parses as a URL" means the same thing
// everywhere. Components that are absent stay none; an empty query ("?") is present and empty.
struct ParsedURL {
    std::optional<std::string> scheme;
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::optional<std::string> host; // present exactly when the reference has an authority ("//")
    std::optional<std::string> port;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    static std::optional<ParsedURL> parse(std::string_view text);

    // Resolves a reference against an absolute base URL (RFC 3986 section 5.2); none when the
    // reference does not parse or the base has no scheme.
    static std::optional<ParsedURL> resolve(std::string_view reference, const ParsedURL& base);

    bool hasHost() const { return host && !host->empty(); }

    // Scheme and host in lower case, the port only when it is not the scheme's default:
    // "https://api.example.com". Empty when the URL has no scheme or no host.
    std::string origin() const;

    // True for http(s) URLs whose host is this machine's loopback address, which tests use for
    // their fakes.
    bool isLoopback() const;

    // The components joined again.
    std::string text() const;
};

// Percent-decodes a URL component. Invalid escapes are kept as written.
std::string percentDecode(std::string_view text);

} // namespace lumo
