/*
 * Checks that visibility counts read from packed days equal the rows of the plain table, however
 * those rows were written. One test encodes and decodes a pack by itself; the others save reports
 * for two apps through the store, then change the database through the raw connection and compare
 * both ways of reading. The tables visibility_packs and visibility_stale are counted to see which
 * days are packed and which are only marked. Opening a store is what rebuilds marked days, so the
 * state before and after a reopen is checked separately.
 */
#include "store/StoreFixture.h"
#include "store/StoreVisibilityPacks.h"
#include "store/VisibilityPack.h"

#include <cstdint>
#include <limits>

using namespace lumo;

namespace store_visibility_pack_tests {

constexpr int64_t most = std::numeric_limits<int64_t>::max();
constexpr int64_t least = std::numeric_limits<int64_t>::min();

// The counts sit at edges of number encoding: both ends of the 64-bit range, 127 and 128 on either
// side of seven bits, negatives, and 16384, which is 2 to the 14th. An empty source and a
// non-ASCII territory do the same for the texts.
const std::vector<VisibilityRow> someDay = {{"2025-03-01", "DE", "App Store search", 0, 1, 127, 128, -1, -300},
                                            {"2025-03-01", "US", "Unavailable", most, least, 0, 0, 0, 0},
                                            {"2025-03-01", "Ü", "", 5, 0, 0, 0, 0, 16384}};

class VisibilityPacks : public lumo::testing::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        addApp("a");
        addApp("b");
    }

    std::vector<VisibilityRow> plain(const std::string& app, const std::string& first, const std::string& last) {
        std::vector<VisibilityRow> rows;
        appendPlainVisibilityRows(*raw, app, first, last, rows);
        return rows;
    }

    // Compares both reads over a year, two days, one day and April, which is empty until a test
    // writes to it. App c is never added, so the reads must also agree on an unknown app.
    void expectSameAsPlain(const std::string& why) {
        for (const auto& [first, last] : {std::pair{"2025-01-01", "2025-12-31"}, {"2025-03-02", "2025-03-03"},
                                          {"2025-03-03", "2025-03-03"}, {"2025-04-01", "2025-04-30"}})
            for (const char* app : {"a", "b", "c"})
                EXPECT_EQ(store->visibilityRows(app, first, last), plain(app, first, last))
                    << why << ": " << app << " " << first << ".." << last;
    }

    // Territory and impressions are SQLite values so that a test can store what the typed fields
    // of VisibilityRow cannot hold, such as the real number 2.75.
    void insertRaw(const std::string& app, const std::string& report, const std::string& day,
                   const SQLite::Value& territory, const SQLite::Value& impressions) {
        raw->run("INSERT OR REPLACE INTO visibility_rows(app_id,report,date,territory,source,impressions) "
                 "VALUES(?,?,?,?,'Web referrer',?)",
                 {app, report, day, territory, impressions});
    }

    // Both reports over three days of two apps: keys in one report only and in both, extreme counts,
    // and rows only written through the plain table (a real count, bytes that are not UTF-8).
    void saveVariedRows() {
        std::vector<VisibilityRow> engagement = someDay, downloads;
        for (const char* day : {"2025-03-02", "2025-03-03"})
            for (const char* territory : {"FR", "US", "JP"})
                for (const char* source : {"App Store browse", "App referrer", "App Store search"}) {
                    engagement.push_back({day, territory, source, 40, 30, 5, 4, 0, 0});
                    // JP gets no downloads, so its rows come from engagement alone, and BR below
                    // comes from downloads alone; FR and US are in both reports and must be
                    // joined.
                    if (territory[0] != 'J') downloads.push_back({day, territory, source, 0, 0, 0, 0, 2, 1});
                }
        downloads.push_back({"2025-03-03", "BR", "Web referrer", 0, 0, 0, 0, 9, 9});
        store->saveVisibilityFile(engagement, "a", VisibilityReport::engagement, "e", "p", 1);
        store->saveVisibilityFile(downloads, "a", VisibilityReport::downloads, "d", "p", 1);
        store->saveVisibilityFile({someDay[0]}, "b", VisibilityReport::downloads, "d", "p", 1);
    }

    int64_t count(const std::string& table) { return value("SELECT COUNT(*) FROM " + table).intValue().value(); }
};

TEST(VisibilityPack, RoundTripsAndRefusesEveryCutOrDamagedPack) {
    const std::string pack = VisibilityPack::encode(someDay);
    // The vector already holds a row because decode has to append to the caller's rows, not clear
    // them.
    std::vector<VisibilityRow> rows{someDay[0]};
    ASSERT_TRUE(VisibilityPack::decode(pack, "2025-03-01", rows));
    EXPECT_EQ(std::vector<VisibilityRow>(rows.begin() + 1, rows.end()), someDay);

    // Besides the empty pack there is one with another first byte and one with a byte too many, so
    // leftover input is refused as well as missing input.
    std::vector<std::string> damaged{"", std::string(1, '\x02') + pack.substr(1), pack + '\0',
                                     std::string("\x01\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01", 11),
                                     std::string("\x01\x01\x7f", 3)};
    // Starts at 1 because the empty pack is already listed, and stops one byte short of the full
    // pack, which is valid.
    for (size_t cut = 1; cut < pack.size(); ++cut) damaged.push_back(pack.substr(0, cut));
    for (const std::string& bytes : damaged) {
        std::vector<VisibilityRow> kept{someDay[1]};
        EXPECT_FALSE(VisibilityPack::decode(bytes, "2025-03-01", kept)) << bytes.size() << " bytes";
        EXPECT_EQ(kept, std::vector<VisibilityRow>{someDay[1]}) << "nothing appended";
    }
}

TEST_F(VisibilityPacks, PackedReadsEqualThePlainRowsWhoeverWroteThem) {
    saveVariedRows();
    EXPECT_EQ(count("visibility_packs"), 4) << "three days of a, one of b";
    EXPECT_EQ(count("visibility_stale"), 0) << "rebuilt in the save's transaction";
    expectSameAsPlain("saved");
    EXPECT_EQ(store->visibilityRows("a", "2025-03-01", "2025-03-01").size(), 3u);

    // Written past the store, as an older version or a plain connection would: marked, and read
    // from the plain rows until the next open rebuilds the days.
    insertRaw("a", "downloads", "2025-03-02", "FR", 2.75);
    insertRaw("a", "engagement", "2025-03-03", std::string("\xff\xfe", 2), 3);
    insertRaw("a", "engagement", "2025-04-10", "CA", 8);
    raw->run("DELETE FROM visibility_rows WHERE app_id='b'");
    // The marked days are March 2, March 3 and April 10 of a, and March 1 of b, whose only row was
    // deleted.
    EXPECT_EQ(count("visibility_stale"), 4);
    expectSameAsPlain("marked");

    // The new store is built before the assignment releases the old one, so the rebuild happens
    // while both are open.
    store = std::make_unique<LumoStore>(path, clock);
    EXPECT_EQ(count("visibility_stale"), 0);
    EXPECT_EQ(count("visibility_packs"), 4) << "b's day is gone, a's new day packed";
    expectSameAsPlain("reopened");
}

TEST_F(VisibilityPacks, AStoreFromBeforeThePacksIsPackedWhenOpened) {
    saveVariedRows();
    // Closed first, so that no open store is working on the tables and triggers while they are
    // dropped. The plain rows stay, and the next open has to pack the days from them alone.
    store.reset();
    raw->exec("DROP TABLE visibility_packs; DROP TABLE visibility_stale; DROP TRIGGER visibility_rows_inserted; "
              "DROP TRIGGER visibility_rows_deleted; DROP TRIGGER visibility_rows_updated");
    store = std::make_unique<LumoStore>(path, clock);
    EXPECT_EQ(count("visibility_packs"), 4);
    EXPECT_EQ(count("visibility_stale"), 0);
    expectSameAsPlain("packed at open");
    EXPECT_EQ(store->tableCounts().at("visibility_packs"), 4) << "derived, not synced, but counted as every table is";
}

TEST_F(VisibilityPacks, ADamagedPackIsReadFromThePlainRows) {
    saveVariedRows();
    // A row count far above the real one must not mislead the reads, including those of days whose
    // pack bytes are intact.
    raw->run("UPDATE visibility_packs SET row_count=9e18 WHERE app_id='a'");
    // One value is text where a blob belongs. The last blob is given its length because it ends in
    // a zero byte, which a plain literal would lose.
    for (const SQLite::Value& damaged :
         {SQLite::Value(SQLite::Blob{"\x01\x05"}), SQLite::Value(SQLite::Blob{"\x09"}), SQLite::Value("text"),
          SQLite::Value(SQLite::Blob{std::string("\x01\x01\x02GB\x00", 6)})}) {
        raw->run("UPDATE visibility_packs SET pack=? WHERE app_id='a' AND date='2025-03-02'", {damaged});
        expectSameAsPlain("damaged");
    }
}

TEST_F(VisibilityPacks, DeletingAnAppTakesItsPacksAndMarks) {
    saveVariedRows();
    store->deleteApp("a");
    EXPECT_EQ(count("visibility_packs"), 1);
    // Deleting plain rows marks their days, as the raw DELETE in the test of packed reads shows,
    // so deleteApp must leave no marks behind either.
    EXPECT_EQ(count("visibility_stale"), 0);
    expectSameAsPlain("deleted");
}

} // namespace store_visibility_pack_tests
