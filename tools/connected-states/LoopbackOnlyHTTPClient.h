#pragma once

#include "base/HTTPClient.h"

#include <memory>

namespace lumo::sample {

// Sends only what goes to this machine, where the fakes answer; any other address fails as a
// network problem, so a service left without a fake shows an error instead of reaching the world.
class LoopbackOnlyHTTPClient final : public HTTPClient {
public:
    explicit LoopbackOnlyHTTPClient(std::shared_ptr<HTTPClient> client);

    HTTPResponse send(const HTTPRequest& request, std::stop_token stop = {}) override;

private:
    std::shared_ptr<HTTPClient> client_;
};

} // namespace lumo::sample
