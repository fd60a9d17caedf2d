#include "sync/LatestRecords.h"

namespace lumo {

void LatestRecords::add(SyncEnvelope&& envelope, bool keep) {
    const size_t place = keep ? held_.size() : notHeld;
    const auto [entry, fresh] = places_.try_emplace(envelope.stateKey(), place);
    if (!fresh) {
        if (entry->second != notHeld) replaced_[entry->second] = true;
        entry->second = place;
    }
    if (!keep) return;
    held_.push_back(std::move(envelope));
    replaced_.push_back(false);
}

std::vector<SyncEnvelope> LatestRecords::take() {
    std::vector<SyncEnvelope> kept;
    kept.reserve(held_.size());
    for (size_t index = 0; index < held_.size(); ++index)
        if (!replaced_[index]) kept.push_back(std::move(held_[index]));
    held_.clear();
    replaced_.clear();
    return kept;
}

} // namespace lumo
