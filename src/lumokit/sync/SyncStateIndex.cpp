#include "sync/SyncStateIndex.h"

#include "sync/SyncStore.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace lumo {

namespace {

// Each byte's value as a lowercase hex digit, or -1.
constexpr std::array<int8_t, 256> hexDigits = [] {
    std::array<int8_t, 256> digits{};
    digits.fill(-1);
    for (int c = 0; c < 10; ++c)
        digits['0' + c] = static_cast<int8_t>(c);
    for (int c = 0; c < 6; ++c)
        digits['a' + c] = static_cast<int8_t>(10 + c);
    return digits;
}();

int hexDigit(char c) {
    return hexDigits[static_cast<unsigned char>(c)];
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
    return readHash(hash, prefix) && prefix == row->hash;
}

std::vector<int64_t> SyncStateIndex::sortedRows(std::vector<int64_t> rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace lumo
