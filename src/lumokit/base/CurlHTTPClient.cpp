#include "base/CurlHTTPClient.h"

#include "base/ProgramModule.h"

namespace lumo {

namespace {

using CreateHTTPClient = HTTPClient* (*)();

CreateHTTPClient httpModuleEntry() {
    std::string error;
    const auto create = reinterpret_cast<CreateHTTPClient>(
        programModuleEntry(CurlHTTPClient::moduleFile, "lumo_libcurl_http_client", error));
    if (create == nullptr)
        throw TransportError("The network layer could not be loaded: " + error, false, false);
    return create;
}

} // namespace

CurlHTTPClient::CurlHTTPClient() {
    // A failed load throws before the static is set, so a later client tries again.
    static const CreateHTTPClient create = httpModuleEntry();
    client_.reset(create());
}

HTTPResponse CurlHTTPClient::send(const HTTPRequest& request, std::stop_token stop) {
    return client_->send(request, stop);
}

} // namespace lumo
