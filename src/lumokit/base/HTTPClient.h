#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>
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
    // Off: a 3xx answer comes back as the response.
    bool followRedirects = false;

    void setHeader(std::string name, std::string value);
};

struct HTTPResponse {
    int status = 0;
    HTTPHeaders headers;
    std::string body;

    // First header of that name, compared without regard to letter case.
    std::optional<std::string> header(std::string_view name) const;
};

// A transfer that ended without an HTTP answer (no route, TLS failure, timeout, cancelled).
// It carries the transport's own description and is deliberately not a LumoError.
class TransportError : public std::runtime_error {
public:
    TransportError(std::string message, bool cancelled, bool timedOut)
        : std::runtime_error(std::move(message)), cancelled_(cancelled), timedOut_(timedOut) {}
    bool cancelled() const noexcept { return cancelled_; }
    bool timedOut() const noexcept { return timedOut_; }

private:
    bool cancelled_;
    bool timedOut_;
};

// The one seam through which every web client sends a request. Every status code comes back as
// a response; only transport failures throw. Implementations are safe to call from many threads.
class HTTPClient {
public:
    virtual ~HTTPClient() = default;
    virtual HTTPResponse send(const HTTPRequest& request, std::stop_token stop = {}) = 0;
};

} // namespace lumo
