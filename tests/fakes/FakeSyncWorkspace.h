#pragma once

#include "account/SyncJSON.h"
#include "fakes/FakeHTTPServer.h"

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumo::testing {

// The member's workspace at the web service, as the sync sees it: records by kind and key
// (tombstones included), pushed in batches of at most 200 records and 524,288 bytes, counted in
// per-kind manifests with their digests and read back in pages ordered by key. Tests can make it
// refuse requests with a status, and drop, repeat or reorder its answers to pushes.
class FakeSyncWorkspace {
public:
    static constexpr const char* recordsPath = "/v1/member/lumo/records";
    static constexpr const char* manifestPath = "/v1/member/lumo/manifest";
    static constexpr size_t batchRecords = 200;
    static constexpr size_t batchBytes = 524'288;
    static constexpr int largestPage = 500;

    struct Record {
        std::string app;
        std::string updatedAt;
        std::string hash;
        bool deleted = false;
        SyncJSON content;
    };

    // Serves the three sync requests on the server, under the given base path ("" or "/api").
    void serve(FakeHTTPServer& server, const std::string& basePath = "");

    // The workspace as it stands, by kind, then key.
    std::map<std::string, std::map<std::string, Record>> records() const;
    // Puts a record in place as if another machine had pushed it.
    void put(const std::string& kind, const std::string& key, Record record);
    // Record counts of each push request, in arrival order.
    std::vector<size_t> pushSizes() const;
    size_t pulls() const;
    size_t manifests() const;

    // The next requests (of any of the three) answer this status, one per entry, before anything
    // is looked at; with a Retry-After header when given.
    void failNext(int status, std::optional<std::string> retryAfter = std::nullopt,
                  const std::string& message = "Busy");
    // Pushed records under this key are refused with the reason.
    void reject(const std::string& key, const std::string& reason);
    // Pushes answer nothing for records under this key (the records are still stored).
    void dropAnswer(const std::string& key);
    // Every push answer is given twice; answers come in reverse order.
    void repeatAnswers(bool on);
    void reverseAnswers(bool on);

private:
    FakeResponse push(const RecordedRequest& request);
    FakeResponse manifest(const RecordedRequest& request);
    FakeResponse page(const RecordedRequest& request);
    std::optional<FakeResponse> scriptedFailure();

    mutable std::mutex mutex_;
    std::map<std::string, std::map<std::string, Record>> records_;
    std::vector<size_t> pushSizes_;
    size_t pulls_ = 0;
    size_t manifests_ = 0;
    std::deque<FakeResponse> failures_;
    std::map<std::string, std::string> rejected_;
    std::set<std::string> dropped_;
    bool repeat_ = false;
    bool reverse_ = false;
};

} // namespace lumo::testing
