#pragma once

#include "base/HTTPClient.h"

#include <memory>
#include <mutex>
#include <vector>

namespace lumo {

// The HTTP module's client over libcurl, which the program reaches only through CurlHTTPClient (see
// there for what it guarantees). Each call runs on its own transfer, and finished transfers are
// kept for reuse so that later calls to the same host can reuse the open connection.
class LibcurlHTTPClient final : public HTTPClient {
public:
    LibcurlHTTPClient();
    ~LibcurlHTTPClient() override;
    LibcurlHTTPClient(const LibcurlHTTPClient&) = delete;
    LibcurlHTTPClient& operator=(const LibcurlHTTPClient&) = delete;

    HTTPResponse send(const HTTPRequest& request, std::stop_token stop = {}) override;

private:
    class Transfer;

    std::unique_ptr<Transfer> takeTransfer();
    void giveBack(std::unique_ptr<Transfer> transfer);

    std::mutex mutex_;
    std::vector<std::unique_ptr<Transfer>> idle_;
};

} // namespace lumo
