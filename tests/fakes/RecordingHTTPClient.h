#pragma once

#include "base/CurlHTTPClient.h"
#include "base/HTTPClient.h"

#include <memory>
#include <mutex>
#include <vector>

namespace lumo::testing {

// Hands every request on to a real client after keeping a copy, so a test can read what a service
// asked of the transport (its timeouts) as well as what reached the fake server.
class RecordingHTTPClient final : public HTTPClient {
public:
    HTTPResponse send(const HTTPRequest& request, std::stop_token stop = {}) override {
        {
            std::lock_guard lock(mutex_);
            sent_.push_back(request);
        }
        return inner_.send(request, std::move(stop));
    }

    std::vector<HTTPRequest> sent() const {
        std::lock_guard lock(mutex_);
        return sent_;
    }

private:
    CurlHTTPClient inner_;
    mutable std::mutex mutex_;
    std::vector<HTTPRequest> sent_;
};

} // namespace lumo::testing
