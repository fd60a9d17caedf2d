#pragma once

#include "sync/SyncTransport.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// What a push or a send did.
struct SyncPushReport {
    int64_t considered = 0; // push only: records the export produced
    int64_t sent = 0;       // records in batches whose push call returned
    int64_t stored = 0;
    int64_t unchanged = 0;
    int64_t tombstones = 0; // push only
    int64_t batches = 0;
    std::vector<SyncResult> rejected; // refused or unanswered, in batch order
    std::vector<std::string> tooLarge; // labels of records too large for any request

    bool operator==(const SyncPushReport&) const = default;
};

// The store compared with the workspace.
struct SyncVerifyReport {
    struct KindRow {
        std::string kind;
        KindManifest local;
        std::optional<KindManifest> server; // none when the service reported nothing for the kind

        bool matches() const { return server && *server == local; }
    };

    std::vector<KindRow> kinds; // ascending by kind
    std::vector<std::string> missingOnServer;
    std::vector<std::string> differ;
    std::vector<std::string> onlyOnServer;
    std::optional<SyncPushReport> resent;

    bool inSync() const {
        for (const auto& row : kinds)
            if (!row.matches()) return false;
        return true;
    }
};

// What a restore wrote.
struct SyncRestoreReport {
    std::optional<std::string> backup;
    std::map<std::string, int64_t> restored;
    std::vector<std::string> skipped;
};

} // namespace lumo
