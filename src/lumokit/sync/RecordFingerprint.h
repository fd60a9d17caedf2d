#pragma once

#include <compare>
#include <cstdint>
#include <string_view>

namespace lumo {

// A record's state key (kind and key) cut down to 96 bits of its SHA-256, so that comparing a whole
// store with sync_state holds twelve bytes a record rather than its key. Two of a store's records
// share one only by a chance far below a disk's error rate, and crafting such a pair is out of
// reach.
struct RecordFingerprint {
    uint64_t high = 0;
    uint32_t low = 0;

    static RecordFingerprint of(std::string_view kind, std::string_view key);

    auto operator<=>(const RecordFingerprint&) const = default;
};

} // namespace lumo
