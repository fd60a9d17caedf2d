#include "base/CurlHTTPClient.h"

#include "base/ErrorLine.h"
#include "base/ParsedURL.h"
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

// The person reads the short sentence; the network library's words, which tell a wrong address from
// a refused connection or a failed certificate, go to the log. Only the origin is named: a path or
// query may carry ids that are no one's business there.
void logFailure(const HTTPRequest& request, const TransportError& error) {
    if (error.detail().empty()) return;
    const auto url = ParsedURL::parse(request.url);
    const std::string origin = url ? url->origin() : std::string();
    writeErrorLine("Lumo: network problem" + (origin.empty() ? std::string() : " with " + origin) + ": " +
                   error.detail());
}

} // namespace

CurlHTTPClient::CurlHTTPClient(FailureLog failureLog) : failureLog_(failureLog) {
    // A failed load throws before the static is set, so a later client tries again.
    static const CreateHTTPClient create = httpModuleEntry();
    client_.reset(create());
}

HTTPResponse CurlHTTPClient::send(const HTTPRequest& request, std::stop_token stop) {
    try {
        return client_->send(request, stop);
    } catch (const TransportError& error) {
        if (failureLog_ == FailureLog::standardError) logFailure(request, error);
        throw;
    }
}

} // namespace lumo
