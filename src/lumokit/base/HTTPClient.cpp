/*
 * Keeps request headers and looks headers up by name regardless of case, so Content-Type and
 * content-type are one header.
 */
#include "base/HTTPClient.h"

#include <algorithm>

namespace lumo {

namespace {
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // Sizes go first, since std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

// The first match keeps its place and its spelling and takes the new value; later duplicates stay
// as they are.
void HTTPRequest::setHeader(std::string name, std::string value) {
    for (auto& header : headers) {
        if (equalsIgnoringCase(header.first, name)) {
            header.second = std::move(value);
            return;
        }
    }
    headers.emplace_back(std::move(name), std::move(value));
}

void HTTPRequest::setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds silence,
                              std::chrono::milliseconds total) {
    connectTimeout = connect;
    timeout = silence;
    totalTimeout = total;
}

std::optional<std::string> findHeader(const HTTPHeaders& headers, std::string_view name) {
    // The first match wins, and a header with an empty value gives an empty string, not none.
    for (const auto& header : headers)
        if (equalsIgnoringCase(header.first, name)) return header.second;
    return std::nullopt;
}

std::optional<std::string> HTTPResponse::header(std::string_view name) const {
    return findHeader(headers, name);
}

} // namespace lumo
