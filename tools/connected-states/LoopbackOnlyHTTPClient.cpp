#include "LoopbackOnlyHTTPClient.h"

#include "base/ParsedURL.h"

#include <string_view>

namespace lumo::sample {

LoopbackOnlyHTTPClient::LoopbackOnlyHTTPClient(std::shared_ptr<HTTPClient> client)
    : client_(std::move(client)) {}

HTTPResponse LoopbackOnlyHTTPClient::send(const HTTPRequest& request, std::stop_token stop) {
    // Only the address matters here; App Store Connect's queries carry brackets that a strict
    // reading of the whole URL refuses.
    const std::string_view url(request.url);
    const auto address = ParsedURL::parse(url.substr(0, url.find_first_of("?#")));
    if (!address || !address->isLoopback())
        throw TransportError("The sample store reaches nothing outside this computer.", false, false,
                             request.url);
    // A redirect could lead anywhere: it comes back as the answer instead.
    HTTPRequest here = request;
    here.followRedirects = false;
    return client_->send(here, std::move(stop));
}

} // namespace lumo::sample
