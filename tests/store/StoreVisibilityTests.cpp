/*
 * Covers visibility reports from the downloaded text to the stored rows and the queries on them.
 * Parsing turns tab-separated lines into one row per day, territory and source; saving files those
 * rows under an app, a report and an instance, with a processing date that decides which version
 * of a day wins. The reads then join both reports, list the reported days and tell how far each
 * report reaches. New listing locales, which come from uploaded proposals, and the JSON form of a
 * row are checked here too.
 */
#include "base/LumoError.h"
#include "base/UTCDays.h"
#include "store/StoreFixture.h"

#include <nlohmann/json.hpp>

using namespace lumo;

namespace store_visibility_tests {

const std::string engagementHeader = "Date\tApp Name\tEvent\tTerritory\tSource Type\tCounts\tUnique Counts";
const std::string downloadsHeader = "Date\tDownload Type\tTerritory\tSource Type\tCounts";
// When the files are read: a day after the next is a day no report can hold yet.
const double readAt = *UTCDays::parse("2025-03-10") + 3'600;

// Engagement counts fill the first four number fields: impressions, unique impressions, page views
// and unique page views. Both unique counts stay 0 here.
VisibilityRow engaged(std::string date, std::string territory, std::string source, int64_t impressions,
                      int64_t pageViews = 0) {
    return {std::move(date), std::move(territory), std::move(source), impressions, 0, pageViews, 0, 0, 0};
}

// The last two number fields are first-time downloads and redownloads; only the first is set here.
VisibilityRow downloaded(std::string date, std::string territory, std::string source, int64_t first) {
    return {std::move(date), std::move(territory), std::move(source), 0, 0, 0, 0, first, 0};
}

class StoreVisibility : public lumo::testing::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        addApp("a");
    }
};


TEST(VisibilityRowParse, GathersEngagementLinesPerDayTerritoryAndSource) {
    // The first two lines end up in one row: "us" is raised to "US" and the blank source becomes
    // "Unavailable", giving 5 + 7 = 12 impressions and 4 + 6 = 10 unique ones. The second line
    // also ends in a carriage return, which must not spoil its last number. In the third, "1,200"
    // is not read as a number and counts as 0, while its unique count of 3 is kept.
    const std::string text =
        engagementHeader + "\n" + "2025-03-01\tA\tImpression\tus\t\t5\t4\n" +
        "2025-03-01\tA\tImpression\tUS\tUnavailable\t7\t6\r\n" +
        "2025-03-01\tA\tPage view\tUS\tApp Store search\t1,200\t3\n" +
        "2025-03-01\tA\tTap\tDE\tApp Store search\t9\t9\n" +        // another event: no row
        "2025-3-1\tA\tImpression\tUS\tApp Store search\t9\t9\n" +   // not a 10-character day
        "2025-02-30\tA\tImpression\tUS\tApp Store search\t9\t9\n" + // no such day
        "2999-12-31\tA\tImpression\tUS\tApp Store search\t9\t9\n" + // a day yet to come
        "2025-03-12\tA\tImpression\tUS\tApp Store search\t9\t9\n" + // the day after tomorrow
        "2025-03-11\tA\tImpression\tUS\tApp referrer\t2\t1\n" +     // tomorrow, in some time zone
        "2025-03-01\tA\tImpression\t \tApp Store search\t9\t9\n" +  // no territory
        "2025-03-01\tA\tImpression\tDE\tApp referrer\t4\n" +        // no optional Unique Counts
        "2025-03-01\tA\tImpression\tUS\n";                          // too few fields
    // The file is read one hour into March 10, UTC. March 11 is accepted because it has already
    // begun somewhere, and March 12 is dropped.
    const auto parsed = VisibilityRow::parse(text, VisibilityReport::engagement, readAt);
    EXPECT_EQ(parsed.rows,
              (std::vector<VisibilityRow>{{"2025-03-01", "DE", "App referrer", 4, 0, 0, 0, 0, 0},
                                          {"2025-03-01", "US", "App Store search", 0, 0, 0, 3, 0, 0},
                                          {"2025-03-01", "US", "Unavailable", 12, 10, 0, 0, 0, 0},
                                          {"2025-03-11", "US", "App referrer", 2, 1, 0, 0, 0, 0}}));
    // Only the line that stops after the territory is short. The one lacking just its unique count
    // still gives a row, and lines dropped for their date, event or territory are not counted
    // here.
    EXPECT_EQ(parsed.shortLines, 1);

    // Columns in another order read the same.
    const std::string shuffled = "Territory\tCounts\tDate\tSource Type\tEvent\n"
                                 "US\t5\t2025-03-01\tApp referrer\tImpression\n";
    // The columns are found by their names in the header. This file has no App Name or Unique
    // Counts column, and the unique count becomes 0.
    EXPECT_EQ(VisibilityRow::parse(shuffled, VisibilityReport::engagement, readAt).rows,
              (std::vector<VisibilityRow>{engaged("2025-03-01", "US", "App referrer", 5)}));
}

TEST(VisibilityRowParse, ReadsDownloadTypesAndRefusesAFileWithoutItsHeader) {
    // Both download types of one key meet in one row, in fields of their own: the 2 first-time
    // downloads come before the 3 redownloads, though the file lists them the other way round.
    // Restores are not counted.
    const std::string text = downloadsHeader + "\n2025-03-01\tRedownload\tFR\tApp Store search\t3\n" +
                             "2025-03-01\tFirst-time download\tFR\tApp Store search\t2\n" +
                             "2025-03-01\tRestore\tFR\tApp Store search\t2\n";
    EXPECT_EQ(VisibilityRow::parse(text, VisibilityReport::downloads, readAt).rows,
              (std::vector<VisibilityRow>{{"2025-03-01", "FR", "App Store search", 0, 0, 0, 0, 2, 3}}));
    EXPECT_TRUE(VisibilityRow::parse("Date\tTerritory\tSource Type\tCounts\n2025-03-01\tFR\tx\t3\n",
                                     VisibilityReport::downloads, readAt)
                    .rows.empty())
        << "no Download Type column";
    EXPECT_TRUE(VisibilityRow::parse(downloadsHeader, VisibilityReport::downloads, readAt).rows.empty());
    // A missing Counts column is an error, unlike the missing Download Type above, which just
    // leaves nothing to count.
    EXPECT_THROW(VisibilityRow::parse("Date\tTerritory\tSource Type\n2025-03-01\tFR\tx\n",
                                      VisibilityReport::downloads, readAt),
                 LumoError);
    // A file of blank lines has no header either, but it is treated as empty and does not throw.
    for (const char* empty : {"", "\n\r\n"})
        EXPECT_TRUE(VisibilityRow::parse(empty, VisibilityReport::engagement, readAt).rows.empty())
            << "an empty file has no rows";
    EXPECT_TRUE(VisibilityRow::isOutsideSource("Web referrer"));
    EXPECT_FALSE(VisibilityRow::isOutsideSource("App Store browse"));
}

TEST_F(StoreVisibility, ALaterProcessingOfADayIsNeverReplacedByAnEarlierOne) {
    // Instance i2 brings March 1 and 2 as processed on March 5. The last argument rises from call
    // to call, so the order of arrival differs from the order of processing.
    store->saveVisibilityFile({engaged("2025-03-01", "US", "s", 10), engaged("2025-03-02", "US", "s", 20)},
                              "a", VisibilityReport::engagement, "i2", "2025-03-05", 100);
    // Arrives later but was processed earlier, on March 4. The choice is made day by day: its
    // March 1 is ignored, while its March 3 is stored because nothing is held for that day yet.
    store->saveVisibilityFile({engaged("2025-03-01", "US", "s", 1), engaged("2025-03-03", "US", "s", 3)}, "a",
                              VisibilityReport::engagement, "i1", "2025-03-04", 200);
    // An equal processing date does replace. The day is replaced as a whole, so the US row of
    // March 2 disappears although this instance only names DE.
    store->saveVisibilityFile({engaged("2025-03-02", "DE", "s", 7)}, "a", VisibilityReport::engagement, "i3",
                              "2025-03-05", 300);
    store->saveVisibilityFile({}, "a", VisibilityReport::downloads, "i4", "2025-03-06", 400);

    std::vector<std::string> stored;
    for (const VisibilityRow& row : store->visibilityRows("a", "2025-03-01", "2025-03-03"))
        stored.push_back(row.date + " " + row.territory + " " + std::to_string(row.impressions));
    EXPECT_EQ(stored, (std::vector<std::string>{"2025-03-01 US 10", "2025-03-02 DE 7", "2025-03-03 US 3"}))
        << "03-01 kept its later processing; 03-02 was replaced by an equal one";
    EXPECT_EQ(store->visibilityInstanceIDs("a"), (std::set<std::string>{"i1", "i2", "i3", "i4"}))
        << "an instance without rows counts as read";
    // The day keeps the processing date of the rows that won. Were it lowered to March 4, an older
    // instance could replace them later.
    EXPECT_EQ(value("SELECT processing_date FROM visibility_days WHERE date='2025-03-01'").textValue(),
              "2025-03-05");
    // Downloads have no entry, since their one instance held no rows and so reported no day.
    EXPECT_EQ(store->visibilityReportedThrough("a"),
              (std::map<VisibilityReport, std::string>{{VisibilityReport::engagement, "2025-03-03"}}));
    EXPECT_TRUE(store->visibilityReportedThrough("b").empty());
}

TEST_F(StoreVisibility, AFailingInstanceLeavesNothingBehind) {
    // The trigger makes the insert into visibility_files fail, so the rows and days of the same
    // save must be undone with it, whichever is written first.
    raw->exec("CREATE TRIGGER refuse BEFORE INSERT ON visibility_files BEGIN SELECT RAISE(ABORT, 'disk "
              "full'); END");
    EXPECT_THROW(store->saveVisibilityFile({engaged("2025-03-01", "US", "s", 10)}, "a",
                                           VisibilityReport::engagement, "i1", "2025-03-05", 100),
                 LumoError);
    EXPECT_EQ(value("SELECT COUNT(*) FROM visibility_rows").intValue(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM visibility_days").intValue(), 0);
}

TEST_F(StoreVisibility, RowsJoinBothReportsAndReportedDaysAreRead) {
    // March 2 is left out on purpose: it lies inside the range asked for below but must not show
    // up as reported.
    store->saveVisibilityFile({engaged("2025-03-01", "US", "s", 40), engaged("2025-03-01", "US", "t", 1),
                               engaged("2025-03-03", "US", "s", 1), engaged("2025-03-03", "FR", "s", 1)},
                              "a", VisibilityReport::engagement, "e", "p", 1);
    store->saveVisibilityFile({downloaded("2025-03-01", "US", "s", 2)}, "a", VisibilityReport::downloads, "d",
                              "p", 1);
    EXPECT_EQ(store->visibilityRows("a", "2025-03-01", "2025-03-03"),
              (std::vector<VisibilityRow>{{"2025-03-01", "US", "s", 40, 0, 0, 0, 2, 0},
                                          {"2025-03-01", "US", "t", 1, 0, 0, 0, 0, 0},
                                          {"2025-03-03", "FR", "s", 1, 0, 0, 0, 0, 0},
                                          {"2025-03-03", "US", "s", 1, 0, 0, 0, 0, 0}}))
        << "both reports' counts of a day, territory and source in one row, by day, territory and source";
    EXPECT_EQ(store->visibilityRows("a", "2025-03-03", "2025-03-03").size(), 2u) << "both ends included";

    EXPECT_EQ(store->reportedDays(VisibilityReport::engagement, "a", "2025-03-01", "2025-03-03"),
              (std::set<std::string>{"2025-03-01", "2025-03-03"}));
    // Downloads were reported for March 1 only, the day before this range begins.
    EXPECT_TRUE(store->reportedDays(VisibilityReport::downloads, "a", "2025-03-02", "2025-03-03").empty());
    EXPECT_EQ(store->reportedTerritoryDays(VisibilityReport::engagement, "a", "2025-03-01", "2025-03-03"),
              (std::map<std::string, std::set<std::string>>{{"FR", {"2025-03-03"}},
                                                            {"US", {"2025-03-01", "2025-03-03"}}}));
}

TEST_F(StoreVisibility, NewListingLocalesAreThoseFirstUploadedAroundTheTime) {
    const double reference = 1'750'000'000;
    // The time is written as both created_at and decided_at. With undecided set, decided_at is
    // null and only created_at can date the upload.
    const auto uploaded = [&](const std::string& locale, double decidedAt, bool undecided = false) {
        raw->run(
            "INSERT INTO "
            "proposals(app_id,locale,listing,rationale,keywords,status,created_by,created_at,decided_at) "
            "VALUES('a',?,'{}','','[]','uploaded','agent',?,?)",
            {locale, decidedAt, undecided ? SQLite::Value() : SQLite::Value(decidedAt)});
    };
    // The earliest upload of a locale counts. French was uploaded 10 days before the reference,
    // but also 50 days before, so it is not new.
    uploaded("fr-FR", reference - 10 * 86'400);
    uploaded("fr-FR", reference - 50 * 86'400);
    // Exactly 42 days before the reference (42 * 86,400 = 3,628,800 seconds), the oldest upload
    // that still counts.
    uploaded("de-DE", reference - 3'628'800);
    // One second more than a day after the reference, which is too late.
    uploaded("ja", reference + 86'401);
    uploaded("es-ES", reference - 86'400, true);
    EXPECT_EQ(store->newListingLocales("a", reference), (std::set<std::string>{"de-DE", "es-ES"}));
}

TEST(VisibilityRowJSON, EveryFieldIsWrittenAndRequired) {
    const VisibilityRow row{"2025-03-01", "US", "App Store search", 40, 30, 5, 4, 2, 1};
    EXPECT_EQ(VisibilityRow::fromJSON(row.toJSON()), row);
    const nlohmann::json json = row.toJSON();
    EXPECT_EQ(json.size(), 9u);
    for (const auto& [key, value] : json.items()) {
        // Each field is removed from a fresh copy, because erasing from json itself would upset
        // the loop over it.
        nlohmann::json missing = json;
        missing.erase(key);
        EXPECT_THROW(VisibilityRow::fromJSON(missing), LumoError) << key;
    }
    // A number written as text is refused, not converted.
    nlohmann::json mistyped = row.toJSON();
    mistyped["pageViews"] = "5";
    EXPECT_THROW(VisibilityRow::fromJSON(mistyped), LumoError);
}

} // namespace store_visibility_tests
