#pragma once

#include "base/HTTPClient.h"
#include "signin/MemberAuthError.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stop_token>

namespace lumo {

// The one function every request of sign-in goes through, and the one rule by which
// every answer is read.
struct MemberAuthTransport {
    using Handler = std::function<HTTPResponse(const HTTPRequest&, std::stop_token)>;

    Handler handler;

    // The program's transport over an HTTP client: redirects are never followed, so a redirect
    // answer comes back as itself (and fails as httpFailure with its 3xx status). The client keeps
    // no cookies or cached answers.
    static MemberAuthTransport over(std::shared_ptr<HTTPClient> http);

    // A 2xx body read with `read` (any exception there becomes invalidResponse); any other status
    // throws httpFailure with the service's "error" text, else the trimmed body text when it is
    // UTF-8, else no message.
    template <typename Result, typename Reader>
    static Result decode(const HTTPResponse& response, Reader read) {
        if (response.status < 200 || response.status > 299) throw failure(response);
        try {
            return read(nlohmann::json::parse(response.body));
        } catch (const std::exception&) {
            throw MemberAuthError::invalidResponse();
        }
    }

    static MemberAuthError failure(const HTTPResponse& response);
};

} // namespace lumo
