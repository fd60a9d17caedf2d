#pragma once

#include "store/SQLite.h"
#include "sync/ExportReaders.h"
#include "sync/SyncStore.h"

#include <functional>
#include <string_view>

namespace lumo {

class SyncContentWriter;

// Exports one large table over several read-only connections that share one snapshot of the
// database. Each worker reads whole ranges of row ids, builds and hashes their records and queues
// them; the calling thread hands the ranges over in id order, so the records come out exactly as
// one connection reading the table in id order would give them.
class ParallelExport {
public:
    // Runs once on a connection that holds the snapshot, before any row is read: reads what the rows
    // refer to, so that the workers need not look it up row by row.
    using Prepare = std::function<void(SQLite& snapshot)>;
    // Writes one row's content, and its record's key, app and updatedAt over what the record held
    // (records are reused, so their strings keep their buffers); false when the row gives no record.
    // Runs on the workers, several at once.
    using Build = std::function<bool(const SQLite::RowView& row, SyncContentWriter& content, SyncEnvelope& record)>;

    // Whether the connection's database can be read this way: a file, and no transaction open on the
    // connection (the other connections would not see its writes).
    static bool available(const SQLite& db);

    // Reads `select`, which takes the first and last row id of a range as ?1 and ?2 and orders by
    // row id, over every row id of `table`. The snapshot is taken while `db` holds the write lock for
    // a moment, so every connection sees the same rows. False, with nothing handed over, when the
    // connections or the snapshot could not be had: the caller then reads on `db` itself.
    static bool run(SQLite& db, std::string_view table, std::string_view select, std::string_view kind,
                    const Prepare& prepare, const Build& build, const SyncStore::EnvelopeBatch& sink,
                    ExportReaders readers);
};

} // namespace lumo
