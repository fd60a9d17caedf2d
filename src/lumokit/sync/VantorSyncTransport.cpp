#include "sync/VantorSyncTransport.h"

#include "account/SyncError.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace lumo {

namespace {

bool isRetryableStatus(int status) {
    return status == 408 || status == 429 || status == 502 || status == 503 || status == 504;
}

const SyncJSON* member(const SyncJSON& answer, std::string_view name) {
    return answer.objectValue() ? answer.lookup(name) : nullptr;
}

int64_t manifestCount(const SyncJSON& entry, std::string_view name) {
    const SyncJSON* value = entry.lookup(name);
    const auto number = value ? value->numberValue() : std::nullopt;
    return number ? value->intValue().value_or(0) : 0;
}

} // namespace

std::string VantorSyncTransport::pushBody(const std::vector<SyncEnvelope>& records) {
    std::string body = "{\"records\":[";
    for (size_t index = 0; index < records.size(); ++index) {
        if (index > 0) body += ',';
        records[index].json().writeCanonical(body);
    }
    body += "]}";
    return body;
}

double VantorSyncTransport::retryWait(const HTTPResponse& response, int attempt) {
    double wait = 2.0 * (attempt + 1);
    if (const auto header = response.header("Retry-After")) {
        double seconds = 0;
        const char* begin = header->data();
        const char* end = begin + header->size();
        const auto [stop, error] = std::from_chars(begin, end, seconds);
        // A negative or non-finite delay is no instruction; the computed wait stands.
        if (error == std::errc() && stop == end && std::isfinite(seconds) && seconds >= 0) wait = seconds;
    }
    return std::min(wait, longestWait);
}

SyncJSON VantorSyncTransport::request(const std::string& method, const std::string& path,
                                      const std::vector<std::pair<std::string, std::string>>& query,
                                      std::optional<std::string> body) {
    const HTTPRequest request =
        client_.authorized(VantorSyncClient::memberRequest(method, client_.memberURL(path, {}, query), std::move(body)),
                           stop_);
    for (int attempt = 0;; ++attempt) {
        const HTTPResponse response = client_.http->send(request, stop_);
        const auto answer = SyncJSON::parse(response.body);
        if (response.status >= 200 && response.status <= 299) {
            if (!answer) throw SyncError::badResponse("not JSON");
            return *answer;
        }
        if (!isRetryableStatus(response.status) || attempt + 1 >= client_.maxAttempts)
            throw SyncError::server(response.status, VantorSyncClient::failureMessage(response.body));
        sleeper_.sleep(retryWait(response, attempt), stop_);
        if (stop_.stop_requested()) throw TransportError("The sync was cancelled.", true, false);
    }
}

std::vector<SyncResult> VantorSyncTransport::push(const std::vector<SyncEnvelope>& records) {
    const SyncJSON answer = request("POST", "v1/member/lumo/records", {}, pushBody(records));
    const SyncJSON* results = member(answer, "results");
    if (!results || !results->arrayValue()) throw SyncError::badResponse("no results");
    std::vector<SyncResult> read;
    for (const auto& element : *results->arrayValue()) {
        const SyncJSON* kind = member(element, "kind");
        const SyncJSON* key = member(element, "key");
        const SyncJSON* status = member(element, "status");
        if (!kind || !kind->stringValue() || !key || !key->stringValue() || !status || !status->stringValue())
            continue;
        const auto named = SyncResult::statusNamed(*status->stringValue());
        if (!named) continue;
        const SyncJSON* reason = member(element, "reason");
        read.push_back({*kind->stringValue(), *key->stringValue(), *named,
                        reason ? reason->stringValue() : std::nullopt});
    }
    return read;
}

std::map<std::string, KindManifest> VantorSyncTransport::manifest(const std::optional<std::string>& app) {
    std::vector<std::pair<std::string, std::string>> query;
    if (app) query.emplace_back("app", *app);
    const SyncJSON answer = request("GET", "v1/member/lumo/manifest", query, std::nullopt);
    const SyncJSON* kinds = member(answer, "kinds");
    if (!kinds || !kinds->objectValue()) throw SyncError::badResponse("no kinds");
    std::map<std::string, KindManifest> manifests;
    for (const auto& [kind, entry] : *kinds->objectValue()) {
        const SyncJSON* digest = member(entry, "digest");
        if (!digest || !digest->stringValue()) continue;
        manifests[kind] = {manifestCount(entry, "count"), manifestCount(entry, "deleted"), *digest->stringValue()};
    }
    return manifests;
}

SyncPage VantorSyncTransport::pull(const std::string& kind, const std::optional<std::string>& after, int limit) {
    std::vector<std::pair<std::string, std::string>> query{{"kind", kind}, {"limit", std::to_string(limit)}};
    if (after) query.emplace_back("after", *after);
    const SyncJSON answer = request("GET", "v1/member/lumo/records", query, std::nullopt);
    const SyncJSON* records = member(answer, "records");
    if (!records || !records->arrayValue()) throw SyncError::badResponse("no records");
    SyncPage page;
    for (const auto& element : *records->arrayValue())
        if (auto envelope = SyncEnvelope::fromJSON(element)) page.records.push_back(std::move(*envelope));
    const SyncJSON* next = member(answer, "next");
    if (next) page.next = next->stringValue();
    return page;
}

} // namespace lumo
