#include "base/LumoError.h"
#include "fakes/TempFolder.h"
#include "sync/ParallelExport.h"
#include "sync/SyncContentWriter.h"

#include <gtest/gtest.h>

using namespace lumo;

namespace {

// A database of `rows` rows with ids 1.., on a file, so the export reads it over several connections.
struct ParallelExportTable {
    lumo::testing::TempFolder temp;
    SQLite db{temp.file("db.sqlite")};

    explicit ParallelExportTable(int64_t rows) {
        db.exec("CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT)");
        db.transaction([&] {
            for (int64_t id = 1; id <= rows; ++id) db.run("INSERT INTO t(id, v) VALUES(?, ?)", {id, std::string(300, 'v')});
        });
    }

    // Exports every row as a record keyed by its id, handing the keys over as they come.
    bool run(const ParallelExport::Build& build, std::vector<std::string>& keys,
             ExportReaders readers = ExportReaders::every) {
        return ParallelExport::run(
            db, "t", "SELECT id, v FROM t WHERE id BETWEEN ?1 AND ?2 ORDER BY id", "row", [](SQLite&) {},
            build,
            [&](std::vector<SyncEnvelope>& batch) {
                for (const auto& record : batch)
                    keys.push_back(record.key);
            },
            readers);
    }
};

bool keyedByID(const SQLite::RowView& row, SyncContentWriter& content, SyncEnvelope& record) {
    const auto id = row.intValue(0);
    content.integer("id", id);
    record.key = std::to_string(id.value_or(0));
    return true;
}

} // namespace

// A reader's failure ends the export with that failure, after only records that come before it in
// id order, with none missing.
TEST(ParallelExport, AReadersFailureEndsTheExportWithIt) {
    ParallelExportTable table(20'000);
    std::vector<std::string> keys;
    try {
        table.run(
            [](const SQLite::RowView& row, SyncContentWriter& content, SyncEnvelope& record) {
                if (row.intValue(0) == 12'345) throw LumoError::badData("row 12345 cannot be read");
                return keyedByID(row, content, record);
            },
            keys);
        FAIL() << "expected the reader's failure";
    } catch (const LumoError& error) {
        EXPECT_EQ(std::string(error.what()), "Unexpected data: row 12345 cannot be read");
    }
    ASSERT_LT(keys.size(), 12'344u);
    for (size_t index = 0; index < keys.size(); ++index) ASSERT_EQ(keys[index], std::to_string(index + 1));
}

// Every row once, in id order, whichever reader read it and however many read; an empty table hands
// nothing over.
TEST(ParallelExport, HandsEveryRowOverInIDOrder) {
    ParallelExportTable table(20'000);
    std::vector<std::string> keys;
    for (const auto readers : {ExportReaders::every, ExportReaders::few}) {
        keys.clear();
        ASSERT_TRUE(table.run(keyedByID, keys, readers));
        ASSERT_EQ(keys.size(), 20'000u);
        for (size_t index = 0; index < keys.size(); ++index)
            ASSERT_EQ(keys[index], std::to_string(index + 1));
    }

    ParallelExportTable empty(0);
    keys.clear();
    EXPECT_TRUE(empty.run(keyedByID, keys));
    EXPECT_TRUE(keys.empty());
}
