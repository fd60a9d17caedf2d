#pragma once

#include "base/HTTPClient.h"

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumo {

// The program's handle on the web service: its address, where the bearer token comes from, the
// HTTP client, the sync's attempt budget and the member's workspace. A value; copies share the
// token provider and the HTTP client, both safe to call from any thread.
struct VantorSyncClient {
    // The bearer token for one request; asked again for every request. May throw.
    using TokenProvider = std::function<std::string(std::stop_token)>;

    std::string baseURL;
    TokenProvider token;
    std::shared_ptr<HTTPClient> http;
    int maxAttempts = 4; // the sync transport's retries; send makes one attempt
    std::optional<std::string> workspaceID;

    // baseURL with a member path ("v1/products") and further segments (a product id) appended,
    // each segment percent-encoded, then the query items in the order given.
    std::string memberURL(std::string_view memberPath, const std::vector<std::string>& segments = {},
                          const std::vector<std::pair<std::string, std::string>>& query = {}) const;
    // A member-API request: 60 s of silence and 2 minutes in all at most; a body is JSON and says so in
    // "Content-Type".
    static HTTPRequest memberRequest(std::string method, std::string url,
                                     std::optional<std::string> jsonBody = {});

    // Sends one member-API request with "Accept", "User-Agent" and the member's bearer token, and
    // returns the body of a 2xx answer. Any other status throws SyncError::server with the
    // service's message; the token provider's and the transport's errors pass unchanged. The
    // token only goes to the service's own origin.
    std::string send(HTTPRequest request, std::stop_token stop = {}) const;
    // The request as send would put it on the wire: bounded, with the service's headers and a fresh
    // token. Throws std::invalid_argument for an address outside the service's origin.
    HTTPRequest authorized(HTTPRequest request, std::stop_token stop = {}) const;
    // The service's "message", else its "error", else the first 300 bytes of the body.
    static std::string failureMessage(const std::string& body);
};

} // namespace lumo
