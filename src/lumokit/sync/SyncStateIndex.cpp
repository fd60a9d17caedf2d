#include "sync/SyncStateIndex.h"

#include "sync/SyncStore.h"

#include <algorithm>
#include <cstddef>

namespace lumo {

SyncStateIndex SyncStateIndex::read(SyncStore& records) {
    SyncStateIndex index;
    index.rows_.reserve(static_cast<size_t>(records.syncStateCount()));
    records.eachSyncStateRow([&](const SyncStore::StateRowView& view) {
        // Never written by this program: no record has an empty kind, and no tombstone is made for it.
        if (view.kind.empty()) return;
        Row row;
        row.record = RecordFingerprint::of(view.kind, view.key);
        row.hexHash = readHashPrefix(view.hash, row.hash);
        row.rowID = view.rowID;
        row.deleted = view.deleted;
        index.rows_.push_back(row);
    });
    std::sort(index.rows_.begin(), index.rows_.end(),
              [](const Row& a, const Row& b) { return a.record < b.record; });
    return index;
}

// Fingerprints spread evenly over their range, so a row lies near the place its fingerprint's share
// of the range gives: the search starts there and widens its bounds by doubling steps, a few rows
// read instead of a binary search's cache misses across the whole table.
const SyncStateIndex::Row* SyncStateIndex::find(RecordFingerprint record) const {
    if (rows_.empty()) return nullptr;
    const auto before = [](const Row& row, RecordFingerprint wanted) { return row.record < wanted; };
    const size_t count = rows_.size();
    const auto guess = static_cast<size_t>((static_cast<unsigned __int128>(record.high) * count) >> 64);
    size_t low = guess, high = guess + 1, step = 1;
    while (low > 0 && record < rows_[low].record) {
        low = low > step ? low - step : 0;
        step *= 2;
    }
    step = 1;
    while (high < count && rows_[high - 1].record < record) {
        high = std::min(count, high + step);
        step *= 2;
    }
    const auto found = std::lower_bound(rows_.begin() + static_cast<std::ptrdiff_t>(low),
                                        rows_.begin() + static_cast<std::ptrdiff_t>(high), record, before);
    return found != rows_.end() && found->record == record ? &*found : nullptr;
}

bool SyncStateIndex::confirms(RecordFingerprint record, std::string_view hash) const {
    const Row* row = find(record);
    if (!row || row->deleted || !row->hexHash) return false;
    HashPrefix prefix;
    return readHashPrefix(hash, prefix) && prefix == row->hash;
}

std::vector<int64_t> SyncStateIndex::sortedRows(std::vector<int64_t> rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace lumo
