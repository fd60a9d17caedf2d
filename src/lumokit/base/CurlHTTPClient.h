#pragma once

#include "base/HTTPClient.h"

#include <memory>

namespace lumo {

// The production HTTPClient over libcurl. TLS is always verified, only http and https are spoken,
// and a redirect is followed only when the request asks for it. A stop request or the request's
// timeout ends the transfer at once with a TransportError. Safe to call from many threads; open
// connections are reused by later calls to the same host.
//
// libcurl and the two dozen libraries it brings (TLS, Kerberos, LDAP, IDN) live in a module of their
// own that the first client opens, so a process that never makes a client never loads them.
class CurlHTTPClient final : public HTTPClient {
public:
    // The module's file, next to the executable.
    static constexpr const char* moduleFile = "libvantor-lumo-http.so";

    // Whether a failure leaves the network library's own words on standard error. The window's
    // terminal takes them; the MCP server writes nothing there once it has started.
    enum class FailureLog { standardError, none };

    // Throws TransportError when the module cannot be opened or libcurl cannot start.
    explicit CurlHTTPClient(FailureLog failureLog = FailureLog::standardError);

    HTTPResponse send(const HTTPRequest& request, std::stop_token stop = {}) override;

private:
    std::unique_ptr<HTTPClient> client_;
    FailureLog failureLog_;
};

} // namespace lumo
