#pragma once

#include <string>
#include <string_view>

namespace lumo {

// Percent-encodes every byte except RFC 3986's unreserved characters (letters, digits, "-._~"),
// so a value can never change the structure of the URL it is placed into.
std::string percentEncode(std::string_view value);

// The one way ids and terms get into a URL. Every path segment and query name and value is
// percent-encoded; the base URL is taken as given, and its own path and query are kept.
//
//     URLBuilder(base).path("v1").path(id).query("term", term).build()
class URLBuilder {
public:
    explicit URLBuilder(std::string_view base);

    // Appends one segment. Throws std::invalid_argument for an empty segment, "." or "..": these
    // would address a different resource than the one named.
    URLBuilder& path(std::string_view segment);
    URLBuilder& query(std::string_view name, std::string_view value);

    std::string build() const;

private:
    std::string path_;
    std::string query_;
    std::string fragment_;
};

} // namespace lumo
