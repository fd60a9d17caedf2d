#include "sync/SyncStateIndex.h"

#include "sync/SyncStore.h"

#include <algorithm>

namespace lumo {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

bool SyncStateIndex::readHash(std::string_view text, HashPrefix& prefix) {
    // The export writes 64 lowercase hex digits; another text can never equal one.
    if (text.size() != 64 || !std::all_of(text.begin(), text.end(), [](char c) { return hexDigit(c) >= 0; }))
        return false;
    for (size_t index = 0; index < prefix.size(); ++index)
        prefix[index] = static_cast<uint8_t>(hexDigit(text[2 * index]) << 4 | hexDigit(text[2 * index + 1]));
    return true;
}

SyncStateIndex SyncStateIndex::read(SyncStore& records) {
    SyncStateIndex index;
    index.rows_.reserve(static_cast<size_t>(records.syncStateCount()));
    records.eachSyncStateRow([&](const SyncStore::StateRowView& view) {
        // Never written by this program: no record has an empty kind, and no tombstone is made for it.
        if (view.kind.empty()) return;
        Row row;
        row.record = RecordFingerprint::of(view.kind, view.key);
        row.hexHash = readHash(view.hash, row.hash);
        row.rowID = view.rowID;
        row.deleted = view.deleted;
        index.rows_.push_back(row);
    });
    std::sort(index.rows_.begin(), index.rows_.end(),
              [](const Row& a, const Row& b) { return a.record < b.record; });
    return index;
}

const SyncStateIndex::Row* SyncStateIndex::find(RecordFingerprint record) const {
    const auto found = std::lower_bound(rows_.begin(), rows_.end(), record,
                                        [](const Row& row, RecordFingerprint wanted) { return row.record < wanted; });
    return found != rows_.end() && found->record == record ? &*found : nullptr;
}

bool SyncStateIndex::confirms(RecordFingerprint record, std::string_view hash) const {
    const Row* row = find(record);
    if (!row || row->deleted || !row->hexHash) return false;
    HashPrefix prefix;
    return readHash(hash, prefix) && prefix == row->hash;
}

std::vector<int64_t> SyncStateIndex::sortedRows(std::vector<int64_t> rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace lumo
