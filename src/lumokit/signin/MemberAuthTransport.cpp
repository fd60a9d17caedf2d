/*
 * Sends requests through one handler and sorts the answers: a 2xx body is parsed and handed to the
 * reader, and any other status becomes httpFailure.
 */
#include "signin/MemberAuthTransport.h"

#include "base/Text.h"

#include <nlohmann/json.hpp>

namespace lumo {

MemberAuthTransport MemberAuthTransport::over(std::shared_ptr<HTTPClient> http) {
    return {[http = std::move(http)](const HTTPRequest& request, std::stop_token stop) {
        // The request is const, so redirects are turned off on a copy.
        HTTPRequest copy = request;
        copy.followRedirects = false;
        return http->send(copy, stop);
    }};
}

void MemberAuthTransport::readBody(const HTTPResponse& response,
                                   const std::function<void(const nlohmann::json&)>& read) {
    // Kept outside the try, whose catch would turn this httpFailure into invalidResponse.
    if (response.status < 200 || response.status > 299) throw failure(response);
    try {
        read(nlohmann::json::parse(response.body));
    } catch (const std::exception&) {
        throw MemberAuthError::invalidResponse();
    }
}

MemberAuthError MemberAuthTransport::failure(const HTTPResponse& response) {
    // Parsed without exceptions because an error body may be plain text or HTML.
    const auto body = nlohmann::json::parse(response.body, nullptr, false);
    if (body.is_object()) {
        const auto error = body.find("error");
        if (error != body.end() && error->is_string())
            return MemberAuthError::httpFailure(response.status, error->get<std::string>());
    }
    // Bytes that are not UTF-8 are dropped, leaving the generic sentence with the status.
    if (!Text::isValidUTF8(response.body)) return MemberAuthError::httpFailure(response.status, std::nullopt);
    return MemberAuthError::httpFailure(response.status, Text::trimmed(response.body));
}

} // namespace lumo
