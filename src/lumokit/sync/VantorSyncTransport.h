#pragma once

#include "account/VantorSyncClient.h"
#include "base/Clock.h"
#include "sync/SyncTransport.h"

#include <stop_token>

namespace lumo {

// The sync transport over the web service: records, manifest and pages under
// "v1/member/lumo/", sending a request again after 408, 429, 502, 503 or 504 while the client's
// attempt budget lasts, after the answer's Retry-After or 2, 4, 6... seconds (at most 60).
class VantorSyncTransport final : public SyncTransport {
public:
    static constexpr double longestWait = 60;

    explicit VantorSyncTransport(VantorSyncClient client, Sleeper& sleeper = SystemSleeper::shared(),
                                 std::stop_token stop = {})
        : client_(std::move(client)), sleeper_(sleeper), stop_(std::move(stop)) {}

    std::vector<SyncResult> push(const std::vector<SyncEnvelope>& records) override;
    std::map<std::string, KindManifest> manifest(const std::optional<std::string>& app) override;
    SyncPage pull(const std::string& kind, const std::optional<std::string>& after, int limit) override;

    // {"records":[...]} in canonical JSON.
    static std::string pushBody(const std::vector<SyncEnvelope>& records);
    // The answer of one request as JSON; throws SyncError for a refused or non-JSON answer.
    SyncJSON request(const std::string& method, const std::string& path,
                     const std::vector<std::pair<std::string, std::string>>& query,
                     std::optional<std::string> body);
    // How long to wait before attempt `attempt` + 1, from the answer's Retry-After.
    static double retryWait(const HTTPResponse& response, int attempt);

private:
    VantorSyncClient client_;
    Sleeper& sleeper_;
    std::stop_token stop_;
};

} // namespace lumo
