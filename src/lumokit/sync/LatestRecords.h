#pragma once

#include "sync/SyncEnvelope.h"

#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

namespace lumo {

// Gathers exported records as they stream in, as SyncStore::latestPerKey leaves them: of records
// with one kind and key only the last counts, at its own place. Of the counted records it holds
// only those the caller asks it to keep.
class LatestRecords {
public:
    void add(SyncEnvelope&& envelope, bool keep);
    bool contains(const std::string& stateKey) const { return places_.contains(stateKey); }
    // How many distinct records were counted.
    size_t count() const { return places_.size(); }
    // The kept records that no later one replaced, in export order.
    std::vector<SyncEnvelope> take();

private:
    static constexpr size_t notHeld = std::numeric_limits<size_t>::max();
    std::unordered_map<std::string, size_t> places_; // state key → place in held_, or notHeld
    std::vector<SyncEnvelope> held_;
    std::vector<bool> replaced_;
};

} // namespace lumo
