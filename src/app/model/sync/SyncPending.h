#pragma once

#include <cstdint>

namespace lumo {

// What a push would send now: changed records, deletions, and the synced records the store holds.
struct SyncPending {
    int64_t changed = 0;
    int64_t deletions = 0;
    int64_t total = 0;

    int64_t waiting() const { return changed + deletions; }
    bool operator==(const SyncPending&) const = default;
};

} // namespace lumo
