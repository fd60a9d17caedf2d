#pragma once

#include "base/HTTPClient.h"
#include "signin/MemberAuthError.h"

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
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
        std::optional<Result> result;
        readBody(response, [&](const nlohmann::json& body) { result.emplace(read(body)); });
        return std::move(*result);
    }
    // `decode`'s rule, with the parsed body handed to `read`.
    static void readBody(const HTTPResponse& response, const std::function<void(const nlohmann::json&)>& read);

    static MemberAuthError failure(const HTTPResponse& response);
};

} // namespace lumo
