#pragma once

#include "base/Clock.h"
#include "base/HTTPClient.h"

#include <memory>
#include <stop_token>

namespace lumo {

// The model's network client and waits, wrapped so that every transfer and every sleep ends as soon
// as the model stops everything (the window closes), whatever token its caller passed. Without this
// a quit would wait out a minute of network silence or a processing wait of several minutes.
class StopOnQuitHTTPClient final : public HTTPClient {
public:
    StopOnQuitHTTPClient(std::shared_ptr<HTTPClient> inner, std::stop_token quit)
        : inner_(std::move(inner)), quit_(std::move(quit)) {}
    HTTPResponse send(const HTTPRequest& request, std::stop_token stop = {}) override;

private:
    std::shared_ptr<HTTPClient> inner_;
    std::stop_token quit_;
};

class StopOnQuitSleeper final : public Sleeper {
public:
    StopOnQuitSleeper(Sleeper& inner, std::stop_token quit) : inner_(inner), quit_(std::move(quit)) {}
    void sleep(double seconds, std::stop_token stop) override;

private:
    Sleeper& inner_;
    std::stop_token quit_;
};

} // namespace lumo
