#pragma once

#include "sync/RecordFingerprint.h"
#include "sync/SyncEnvelope.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace lumo {

// Gathers exported records as they stream in, as SyncStore::latestPerKey leaves them: of records
// with one kind and key only the last counts, at its own place. Of every record it keeps sixteen
// bytes (its fingerprint and its place); of the counted records it holds only those
// the caller asks it to keep. A whole store is counted in memory that its keys and contents never
// enter.
class LatestRecords {
public:
    void add(SyncEnvelope&& envelope, RecordFingerprint record, bool keep);
    void add(SyncEnvelope&& envelope, bool keep);
    // Ends the gathering; the questions below are asked after it.
    void finish();

    bool contains(RecordFingerprint record) const;
    // How many distinct records were counted.
    size_t count() const { return seen_.size(); }
    // The kept records that no later one replaced, in export order.
    std::vector<SyncEnvelope> take();

private:
    struct Seen {
        uint64_t high = 0;
        uint32_t low = 0;
        uint32_t place = 0; // in the stream
    };

    std::vector<Seen> seen_; // in stream order while gathering, then by fingerprint, one a record
    std::vector<std::pair<uint32_t, SyncEnvelope>> held_; // place, record
};

} // namespace lumo
