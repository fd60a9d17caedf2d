#pragma once

#include "sync/HashPrefix.h"
#include "sync/RecordFingerprint.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lumo {

// Entries keyed by record fingerprint, sorted in runs of a bounded length written to an unnamed
// scratch file, then read back merged in order: a whole store sorted in memory that doesn't grow
// with it. Entries of one fingerprint come out in the order they were added.
class FingerprintRuns {
public:
    struct Entry {
        RecordFingerprint record;
        HashPrefix hash{};
        bool hexHash = false; // `hash` was read from a well-formed hash text
        bool deleted = false;
    };

    explicit FingerprintRuns(size_t runLength);
    ~FingerprintRuns();
    FingerprintRuns(const FingerprintRuns&) = delete;
    FingerprintRuns& operator=(const FingerprintRuns&) = delete;

    void add(const Entry& entry);
    // Ends the adding; next() reads from here on.
    void finish();
    // The next entry in fingerprint order, none after the last. Valid until the next call.
    const Entry* next();

private:
    struct Stored {
        Entry entry;
        uint64_t order = 0; // the place it was added at, keeping one fingerprint's entries in order
    };
    class Run;

    void spill();
    bool earlier(size_t run, size_t other) const;

    size_t runLength_;
    uint64_t added_ = 0;
    std::vector<Stored> buffer_;
    int file_ = -1;
    uint64_t written_ = 0; // entries in the file
    std::vector<std::unique_ptr<Run>> runs_;
    std::vector<size_t> heap_; // runs with entries left, the one with the earliest entry first
    Entry current_;
};

} // namespace lumo
