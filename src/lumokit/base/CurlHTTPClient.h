#pragma once

#include "base/HTTPClient.h"

#include <memory>
#include <mutex>
#include <vector>

namespace lumo {

// The production HTTPClient over libcurl. TLS is always verified, only http and https are spoken,
// and a redirect is followed only when the request asks for it. A stop request or the request's
// timeout ends the transfer at once with a TransportError.
//
// Safe to call from many threads: each call runs on its own transfer, and finished transfers are
// kept for reuse so that later calls to the same host can reuse the open connection.
class CurlHTTPClient final : public HTTPClient {
public:
    CurlHTTPClient();
    ~CurlHTTPClient() override;
    CurlHTTPClient(const CurlHTTPClient&) = delete;
    CurlHTTPClient& operator=(const CurlHTTPClient&) = delete;

    HTTPResponse send(const HTTPRequest& request, std::stop_token stop = {}) override;

private:
    class Transfer;

    std::unique_ptr<Transfer> takeTransfer();
    void giveBack(std::unique_ptr<Transfer> transfer);

    std::mutex mutex_;
    std::vector<std::unique_ptr<Transfer>> idle_;
};

} // namespace lumo
