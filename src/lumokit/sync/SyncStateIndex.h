#pragma once

#include "sync/HashPrefix.h"
#include "sync/RecordFingerprint.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace lumo {

class SyncStore;

// sync_state held compactly for comparing a whole export with it: per row the fingerprint of its
// state key, the first half of the hash the service confirmed, whether it was a tombstone, and its
// row id to read the rest by. About forty bytes a row whatever its key.
class SyncStateIndex {
public:
    static SyncStateIndex read(SyncStore& records);

    // Whether the service holds this very record: a row that is no tombstone, with the record's hash.
    bool confirms(RecordFingerprint record, std::string_view hash) const;
    // The row ids of the rows that are no tombstone and whose records `seen` leaves out, in row order.
    template <typename Seen> std::vector<int64_t> liveRowsNotIn(const Seen& seen) const {
        std::vector<int64_t> rows;
        for (const Row& row : rows_)
            if (!row.deleted && !seen(row.record)) rows.push_back(row.rowID);
        return sortedRows(std::move(rows));
    }

private:
    struct Row {
        RecordFingerprint record;
        HashPrefix hash{};
        int64_t rowID = 0;
        bool hexHash = false;
        bool deleted = false;
    };

    static std::vector<int64_t> sortedRows(std::vector<int64_t> rows);
    const Row* find(RecordFingerprint record) const;

    std::vector<Row> rows_; // by fingerprint
};

} // namespace lumo
