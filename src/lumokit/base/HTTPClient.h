#pragma once

#include "base/LumoError.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace lumo {

using HTTPHeaders = std::vector<std::pair<std::string, std::string>>;

// First header of that name, compared without regard to letter case.
std::optional<std::string> findHeader(const HTTPHeaders& headers, std::string_view name);

struct HTTPRequest {
    std::string method = "GET";
    std::string url;
    HTTPHeaders headers;
    std::string body;
    // The longest the exchange may go without sending or receiving anything.
    std::chrono::milliseconds timeout{60000};
    // The longest setting up the connection (name lookup, TCP and TLS) may take.
    std::chrono::milliseconds connectTimeout{10000};
    // The longest the whole exchange may take, however steadily it moves; 0: no such bound. Each
    // service sets what fits its answers, so a host that trickles cannot hold a call for ever.
    std::chrono::milliseconds totalTimeout{0};
    // Off: a 3xx answer comes back as the response.
    bool followRedirects = false;
    // When above 0, a longer answer body ends the transfer with a TransportError.
    std::size_t maxResponseBytes = 0;
    // On: the request carries exactly `headers` (and what HTTP itself requires: Host and the body's
    // length), none of the client's own fields such as Accept or Accept-Encoding. Uploads to
    // pre-signed storage URLs need this, since the signature covers the header set.
    bool onlyGivenHeaders = false;
    // When set, the answer body goes here piece by piece as it arrives instead of into the response,
    // so a large download never sits in memory whole; returning false ends the transfer with a
    // TransportError. `maxResponseBytes` still bounds the total.
    std::function<bool(std::string_view piece)> bodySink;

    void setHeader(std::string name, std::string value);
    // Sets the three bounds at once: connection set-up, silence and the whole exchange.
    void setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds silence,
                     std::chrono::milliseconds total);
};

struct HTTPResponse {
    int status = 0;
    HTTPHeaders headers;
    std::string body;

    // First header of that name, compared without regard to letter case.
    std::optional<std::string> header(std::string_view name) const;
};

// A transfer that ended without an HTTP answer (no route, TLS failure, timeout, cancelled). It is
// the core library's network error, so whoever shows it reads "Network problem: " and one short
// sentence for the kind of failure (message()); the network library's own words, which name
// addresses, ports and internals, are kept apart in detail() for a log.
class TransportError : public LumoError {
public:
    TransportError(std::string message, bool cancelled, bool timedOut, std::string detail = {})
        : LumoError(Kind::network, 0, message, "Network problem: " + message), cancelled_(cancelled),
          timedOut_(timedOut), detail_(std::move(detail)) {}
    bool cancelled() const noexcept { return cancelled_; }
    bool timedOut() const noexcept { return timedOut_; }
    const std::string& detail() const noexcept { return detail_; }

private:
    bool cancelled_;
    bool timedOut_;
    std::string detail_;
};

// The one seam through which every web client sends a request. Every status code comes back as
// a response; only transport failures throw. Implementations are safe to call from many threads.
class HTTPClient {
public:
    virtual ~HTTPClient() = default;
    virtual HTTPResponse send(const HTTPRequest& request, std::stop_token stop = {}) = 0;
};

} // namespace lumo
