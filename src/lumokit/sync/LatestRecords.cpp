/*
 * Finds the last record of each fingerprint by sorting small notes instead of the records. add()
 * notes every record and holds the envelope only if asked, then finish() thins out both lists.
 * contains() and count() give right answers only after finish(), and take() hands the held
 * envelopes over once.
 */
#include "sync/LatestRecords.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace lumo {

namespace {

// Places 0 to 4294967295 are all that a uint32_t can tell apart.
constexpr size_t mostRecords = size_t{1} << 32;

} // namespace

void LatestRecords::add(SyncEnvelope&& envelope, RecordFingerprint record, bool keep) {
    const size_t place = seen_.size();
    if (place >= mostRecords) throw std::length_error("The store holds more records than a sync can count.");
    seen_.push_back({record.high, record.low, static_cast<uint32_t>(place)});
    if (keep) held_.emplace_back(static_cast<uint32_t>(place), std::move(envelope));
}

void LatestRecords::add(SyncEnvelope&& envelope, bool keep) {
    const auto record = RecordFingerprint::of(envelope.kind, envelope.key);
    add(std::move(envelope), record, keep);
}

void LatestRecords::finish() {
    std::sort(seen_.begin(), seen_.end(), [](const Seen& a, const Seen& b) {
        // With the place compared last, a record's repeats stand side by side in stream order.
        return std::tie(a.high, a.low, a.place) < std::tie(b.high, b.low, b.place);
    });
    // Of a record seen more than once the last place counts; the earlier ones were replaced.
    std::vector<uint32_t> replaced;
    size_t kept = 0;
    // For a record seen at places 3, 7 and 9, 3 and 7 go to `replaced` and 9 stays. `kept` never
    // passes `index`, so nothing unread is overwritten.
    for (size_t index = 0; index < seen_.size(); ++index) {
        const bool later = index + 1 < seen_.size() && seen_[index + 1].high == seen_[index].high &&
                           seen_[index + 1].low == seen_[index].low;
        if (later) {
            replaced.push_back(seen_[index].place);
            continue;
        }
        seen_[kept++] = seen_[index];
    }
    seen_.resize(kept);
    seen_.shrink_to_fit();
    if (replaced.empty()) return;
    // Gathered in fingerprint order, but the binary search below needs them by place.
    std::sort(replaced.begin(), replaced.end());
    // An envelope goes even if the later record that replaced it wasn't held. The others keep
    // their order.
    std::erase_if(held_, [&](const auto& record) {
        return std::binary_search(replaced.begin(), replaced.end(), record.first);
    });
}

bool LatestRecords::contains(RecordFingerprint record) const {
    const auto found =
        std::lower_bound(seen_.begin(), seen_.end(), record, [](const Seen& seen, RecordFingerprint wanted) {
            return std::tie(seen.high, seen.low) < std::tie(wanted.high, wanted.low);
        });
    // lower_bound gives the first note not before the wanted one, which may be another record or
    // the end.
    return found != seen_.end() && found->high == record.high && found->low == record.low;
}

std::vector<SyncEnvelope> LatestRecords::take() {
    std::vector<SyncEnvelope> kept;
    kept.reserve(held_.size());
    for (auto& [place, record] : held_)
        kept.push_back(std::move(record));
    held_.clear();
    return kept;
}

} // namespace lumo
