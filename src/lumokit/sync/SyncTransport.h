#pragma once

#include "sync/SyncEnvelope.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// What the service holds of one record kind.
struct KindManifest {
    int64_t count = 0;   // live records
    int64_t deleted = 0; // tombstones
    std::string digest;

    bool operator==(const KindManifest&) const = default;
};

// The service's verdict on one pushed record.
struct SyncResult {
    enum class Status { stored, unchanged, rejected };

    std::string kind;
    std::string key;
    Status status = Status::rejected;
    std::optional<std::string> reason;

    // Only the three exact names are statuses.
    static std::optional<Status> statusNamed(std::string_view text);
    static std::string_view name(Status status);
    bool operator==(const SyncResult&) const = default;
};

// One page of a kind's records; `next` is none on the last page.
struct SyncPage {
    std::vector<SyncEnvelope> records;
    std::optional<std::string> next;
};

// The sync engine's view of the web service. Implementations may throw; the engine passes errors on.
class SyncTransport {
public:
    virtual ~SyncTransport() = default;
    virtual std::vector<SyncResult> push(const std::vector<SyncEnvelope>& records) = 0;
    // Of one app, or of the whole workspace.
    virtual std::map<std::string, KindManifest> manifest(const std::optional<std::string>& app) = 0;
    virtual SyncPage pull(const std::string& kind, const std::optional<std::string>& after, int limit) = 0;
};

} // namespace lumo
