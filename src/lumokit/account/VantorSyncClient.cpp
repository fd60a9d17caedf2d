#include "account/VantorSyncClient.h"

#include "account/SyncError.h"
#include "base/ParsedURL.h"
#include "base/Text.h"
#include "base/URLBuilder.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace lumo {

namespace {

// Member answers are small; a sync body may be larger, so the whole exchange gets two minutes.
constexpr std::chrono::seconds memberConnectTimeout{10};
constexpr std::chrono::seconds memberTimeout{60};
constexpr std::chrono::seconds memberTotalTimeout{120};
constexpr size_t messageBytes = 300;

std::string originOf(std::string_view url) {
    const auto parsed = ParsedURL::parse(url);
    return parsed ? parsed->origin() : std::string();
}

} // namespace

std::string VantorSyncClient::memberURL(std::string_view memberPath, const std::vector<std::string>& segments,
                                        const std::vector<std::pair<std::string, std::string>>& query) const {
    URLBuilder builder(baseURL);
    size_t position = 0;
    while (position < memberPath.size()) {
        const auto slash = memberPath.find('/', position);
        const auto segment = memberPath.substr(
            position, slash == std::string_view::npos ? std::string_view::npos : slash - position);
        if (!segment.empty()) builder.path(segment);
        if (slash == std::string_view::npos) break;
        position = slash + 1;
    }
    for (const auto& segment : segments)
        builder.path(segment);
    for (const auto& [name, value] : query)
        builder.query(name, value);
    return builder.build();
}

HTTPRequest VantorSyncClient::memberRequest(std::string method, std::string url,
                                            std::optional<std::string> jsonBody) {
    HTTPRequest request;
    request.method = std::move(method);
    request.url = std::move(url);
    request.setTimeouts(memberConnectTimeout, memberTimeout, memberTotalTimeout);
    if (jsonBody) {
        request.body = std::move(*jsonBody);
        request.setHeader("Content-Type", "application/json");
    }
    return request;
}

HTTPRequest VantorSyncClient::authorized(HTTPRequest request, std::stop_token stop) const {
    if (originOf(request.url).empty() || originOf(request.url) != originOf(baseURL))
        throw std::invalid_argument("A member request must go to the service's own address.");
    request.setTimeouts(memberConnectTimeout, memberTimeout, memberTotalTimeout);
    request.setHeader("Accept", "application/json");
    request.setHeader("User-Agent", "VantorLumo/2");
    request.setHeader("Authorization", "Bearer " + token(stop));
    return request;
}

std::string VantorSyncClient::failureMessage(const std::string& body) {
    const auto json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_object() && !json.empty()) {
        for (const char* key : {"message", "error"}) {
            const auto member = json.find(key);
            if (member != json.end() && member->is_string()) return member->get<std::string>();
        }
    }
    return Text::repairedUTF8(std::string_view(body).substr(0, messageBytes));
}

std::string VantorSyncClient::send(HTTPRequest request, std::stop_token stop) const {
    const auto response = http->send(authorized(std::move(request), stop), stop);
    if (response.status >= 200 && response.status <= 299) return response.body;
    throw SyncError::server(response.status, failureMessage(response.body));
}

} // namespace lumo
