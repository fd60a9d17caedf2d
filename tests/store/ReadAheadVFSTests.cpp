#include <gtest/gtest.h>

#include "fakes/TempFolder.h"
#include "store/SQLite.h"

using lumo::SQLite;

namespace {

// The rows from `first` on, in id order: each one's first letter and number, short to compare.
std::string readAheadRows(SQLite& db, int64_t first = 1) {
    std::string rows;
    db.scan("SELECT substr(v, 1, 1) || substr(v, 1501) FROM t WHERE id >= ? ORDER BY id", {first},
            [&](const SQLite::RowView& row) {
                rows += row.rawText(0).value_or("-");
                rows += '\n';
            });
    return rows;
}

// Rewrites every row, long enough that the table spans many blocks of pages.
void fillReadAheadTable(SQLite& db, char letter) {
    db.transaction([&] {
        for (int64_t id = 1; id <= 600; ++id)
            db.run("INSERT OR REPLACE INTO t(id, v) VALUES(?, ?)", {id, std::string(1500, letter) + std::to_string(id)});
    });
}

} // namespace

// A reader that reads ahead gives what the owner reads, in each of its transactions: the last rows
// it read ahead in one are not served in the next, after every page of the file was written again,
// and within a transaction it keeps its snapshot while the owner writes.
TEST(ReadAheadVFS, ReadsWhatEachTransactionsSnapshotHolds) {
    lumo::testing::TempFolder temp;
    const std::string path = temp.file("db.sqlite");
    SQLite owner(path);
    // Another table first, so that reaching the last rows reads the schema, the root and then the
    // last leaves with no run of pages between that would read a new block.
    owner.exec("CREATE TABLE other(x); CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT)");
    fillReadAheadTable(owner, 'a');
    owner.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    SQLite reader(path, SQLite::ReadOnly{.readsAhead = true});
    const std::string first = readAheadRows(owner);
    ASSERT_EQ(readAheadRows(reader), first);
    EXPECT_EQ(readAheadRows(reader, 590), readAheadRows(owner, 590));

    fillReadAheadTable(owner, 'b');
    owner.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    const std::string second = readAheadRows(owner);
    ASSERT_NE(second, first);
    EXPECT_EQ(readAheadRows(reader, 590), readAheadRows(owner, 590));
    EXPECT_EQ(readAheadRows(reader), second);

    reader.exec("BEGIN");
    EXPECT_EQ(readAheadRows(reader), second);
    fillReadAheadTable(owner, 'c');
    owner.exec("PRAGMA wal_checkpoint(PASSIVE)");
    EXPECT_EQ(readAheadRows(reader), second);
    reader.exec("COMMIT");
    EXPECT_EQ(readAheadRows(reader), readAheadRows(owner));
    EXPECT_NE(readAheadRows(reader), second);
}
