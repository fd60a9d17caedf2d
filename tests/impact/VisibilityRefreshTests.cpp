/*
 * Runs VisibilityRefresh::refresh against a fake App Store Connect and a LumoStore in a temporary
 * folder, then checks the returned status and note, the stored instances, the time mark and the
 * requests made. The fixture sets up one app with one active request and its engagement report; a
 * test adds instances with their file bodies, refreshes, and looks at both the store and the
 * recorded calls. Store and fake server live through the whole test, so a later refresh sees the
 * instances and the mark left by an earlier one, and the order of the steps matters.
 */
#include "asc/ASCFixture.h"
#include "base/NumberText.h"
#include "fakes/GzipFixture.h"
#include "fakes/TempFolder.h"
#include "impact/VisibilityRefresh.h"
#include "store/LumoStore.h"

namespace lumo::testing {
namespace visibility_refresh_tests {

using Resource = FakeAppStoreConnect;
using Status = VisibilityStatus;

// Seven tab-separated columns. The data lines built below carry the same seven fields in this
// order, because a line with too few is left out and counted instead of stored.
const std::string header = "Date\tApp Name\tEvent\tTerritory\tSource Type\tCounts\tUnique Counts\n";
constexpr double now = 1'750'000'000;

nlohmann::json instance(const std::string& id, const std::string& processed) {
    return Resource::resource("analyticsReportInstances", id, {{"processingDate", processed}});
}

class VisibilityRefreshTests : public ASCFixture {
protected:
    // The store knows the app as "a" while the API knows it as "123", so a mix-up of the two ids
    // finds nothing. The stopped request is listed first and has no reports, which makes a walk
    // that simply took the first request fail the tests.
    void SetUp() override {
        store.saveApp({"a", "App", std::nullopt, "123", std::nullopt, "en-US", std::nullopt, {"us"}, 0});
        api.analyticsRequests("123", {Resource::analyticsRequest("old", "ONGOING", true),
                                      Resource::analyticsRequest("r", "ONGOING", false)});
        api.analyticsReports("r",
                             {Resource::resource("analyticsReports", "e",
                                                 {{"name", "App Store Discovery and Engagement Standard"}})});
    }

    // Engagement instances, each one day with `impressions` in the US.
    void engagementInstances(const std::vector<std::pair<std::string, std::string>>& idsAndDays) {
        // An id yields the segment "s" + id and the path "/files/" + id, so a test can count
        // downloads or replace one body by its path. The list of instances is collected first and
        // handed over in a single call.
        std::vector<nlohmann::json> instances;
        for (const auto& [id, day] : idsAndDays) {
            instances.push_back(instance(id, day));
            api.analyticsSegments(
                id,
                {api.segmentFile(
                    "s" + id, "/files/" + id,
                    {200, {}, gzipped(header + day + "\tApp\tImpression\tUS\tApp Store search\t5\t4\n")})});
        }
        api.analyticsInstances("e", instances);
    }

    // Passing the time in lets a test place a refresh exactly before or after the moment a mark
    // expires.
    VisibilityRefresh::Result refresh(bool force = false, double at = now) {
        return VisibilityRefresh::refresh(store, *client, "a", "123", force, at);
    }
    // Counts the API calls alone; file downloads are recorded separately under api.files().
    std::size_t apiCalls() const { return api.requests().size(); }

    // Must stay above the store, whose initializer asks it for the database path.
    TempFolder temp;
    LumoStore store{temp.file("Lumo.sqlite"), clock};
};

TEST_F(VisibilityRefreshTests, TheActiveRequestIsWalkedAndEveryNewInstanceStored) {
    // The later day is listed first, so the expected status proves that the latest day is reported
    // and not the last one in the list.
    engagementInstances({{"2", "2025-03-02"}, {"1", "2025-03-01"}});
    EXPECT_EQ(refresh().status, Status::ready("2025-03-02"));
    EXPECT_EQ(store.visibilityInstanceIDs("a"), (std::set<std::string>{"1", "2"}));
    EXPECT_EQ(store.setting("visibilityCheckedAt.a"), NumberText::time(now));
    EXPECT_EQ(api.files().requests().size(), 2u);

    // Within the period the store answers; at its end, forced, or past an unreadable or future mark, Apple is
    // asked.
    const std::size_t calls = apiCalls();
    // The period is 21,600 seconds, six hours: one second short of it the mark still holds.
    // Answering from the store must also leave the mark alone. If it moved to now + 21,599, the
    // next refresh would be one second later and make no calls.
    EXPECT_EQ(refresh(false, now + 21'599).status, Status::ready("2025-03-02"));
    EXPECT_EQ(apiCalls(), calls);
    refresh(false, now + 21'600);
    EXPECT_GT(apiCalls(), calls);
    const std::pair<std::string, bool> stale[] = {{NumberText::time(now), true},        // forced
                                                  {"soon", false},                      // no number
                                                  {NumberText::time(now + 60), false}}; // in the future
    for (const auto& [mark, force] : stale) {
        // A completed walk writes its own time as the mark, so each case has to put its mark back
        // before refreshing.
        store.setSetting("visibilityCheckedAt.a", mark);
        const std::size_t before = apiCalls();
        refresh(force, now);
        EXPECT_GT(apiCalls(), before) << mark;
    }
    EXPECT_EQ(api.files().requests().size(), 2u) << "instances read once are never fetched again";
}

TEST_F(VisibilityRefreshTests, StatusesWithoutAnActiveRequestOrWithoutEngagementDays) {
    api.analyticsRequests("123", {});
    EXPECT_EQ(refresh().status, Status::notStarted());
    // A one-time snapshot does not stand in for the stopped ongoing request: the status is
    // stopped, not waiting.
    api.analyticsRequests("123", {Resource::analyticsRequest("old", "ONGOING", true),
                                  Resource::analyticsRequest("snap", "ONE_TIME_SNAPSHOT", false)});
    EXPECT_EQ(refresh().status, Status::stopped());
    EXPECT_EQ(store.setting("visibilityCheckedAt.a"), std::nullopt) << "nothing is written without a request";

    api.analyticsRequests("123", {Resource::analyticsRequest("r", "ONGOING", false)});
    api.analyticsReports("r", {});
    EXPECT_EQ(refresh().status, Status::waitingForFirstFiles()) << "both reports missing: the walk completes";
    EXPECT_TRUE(store.setting("visibilityCheckedAt.a"));
    const std::size_t calls = apiCalls();
    // Sixty seconds is well inside the six hours, so the new calls can come only from the lack of
    // engagement days.
    refresh(false, now + 60);
    EXPECT_GT(apiCalls(), calls) << "a fresh mark without engagement days walks again";
}

TEST_F(VisibilityRefreshTests, AFailedDownloadKeepsEarlierInstancesAndTheOldMark) {
    engagementInstances({{"1", "2025-03-01"}, {"2", "2025-03-02"}, {"3", "2025-03-03"}, {"4", "2025-03-04"}});
    api.files().on("GET", "/files/3", FakeResponse::empty(500));
    // A mark of 1 is far older than six hours, so the walk starts, and it is easy to tell from a
    // newly written one.
    store.setSetting("visibilityCheckedAt.a", "1");
    const LumoError error = errorOf([&] { refresh(); });
    EXPECT_EQ(error.message(), "Report file download failed.");
    // Instances 1 and 2 are kept although 3 failed, so each is stored as soon as it is read and
    // not at the end of the walk.
    EXPECT_EQ(store.visibilityInstanceIDs("a"), (std::set<std::string>{"1", "2"}));
    EXPECT_EQ(store.setting("visibilityCheckedAt.a"), "1");

    // This body is plain text, not gzip, and is still read. Its last line has one field, which
    // adds 1 to shortLines without making the file unreadable.
    api.files().on("GET", "/files/3",
                   FakeResponse{200, {}, header + "2025-03-03\tApp\tImpression\tUS\tx\t1\t1\nshort\n"});
    const auto result = refresh();
    EXPECT_EQ(result.status, Status::ready("2025-03-04"));
    EXPECT_EQ(result.shortLines, 1);
    EXPECT_EQ(result.note(), "Left out 1 line of Apple's analytics files with too few fields.");
    std::vector<std::string> downloaded;
    for (const RecordedRequest& request : api.files().requests())
        downloaded.push_back(request.path);
    // File 3 appears twice, once for the failure and once for the retry. File 4 follows only in
    // the second walk, because the first one stopped at the error.
    EXPECT_EQ(downloaded,
              (std::vector<std::string>{"/files/1", "/files/2", "/files/3", "/files/3", "/files/4"}));
}

TEST_F(VisibilityRefreshTests, EmptyFilesCountAsReadAndAnUnreadableOneIsNamedWhileTheWalkGoesOn) {
    const std::string line = "\tApp\tImpression\tUS\tApp Store search\t5\t4\n";
    // The day serves as instance id too, so the set of stored ids shows directly which days were
    // read.
    const std::pair<std::string, std::string> files[] = {
        {"2025-03-01", ""},                                  // no bytes
        {"2025-03-02", gzipped("")},                         // gzip of nothing
        {"2025-03-03", gzipped("<html>maintenance</html>")}, // no header row
        {"2025-03-04", gzipped(header + "2025-03-04" + line)}};
    std::vector<nlohmann::json> instances;
    for (const auto& [day, body] : files) {
        instances.push_back(instance(day, day));
        api.analyticsSegments(day, {api.segmentFile("s" + day, "/files/" + day, {200, {}, body})});
    }
    api.analyticsInstances("e", instances);
    api.analyticsReports("r",
                         {Resource::resource("analyticsReports", "e",
                                             {{"name", "App Store Discovery and Engagement Standard"}}),
                          Resource::resource("analyticsReports", "d", {{"name", "App Downloads Standard"}})});
    api.analyticsInstances("d", {instance("d1", "2025-03-04")});
    api.analyticsSegments("d1",
                          {api.segmentFile("sd1", "/files/d1",
                                           {200,
                                            {},
                                            "Date\tDownload Type\tTerritory\tSource Type\tCounts\n"
                                            "2025-03-04\tFirst-time download\tUS\tApp Store search\t2\n"})});

    // A file that arrives but can't be read is noted in the result, unlike the failed download
    // above, which throws and ends the walk.
    const auto result = refresh();
    EXPECT_EQ(result.status, Status::ready("2025-03-04"));
    // 2025-03-03 is absent, which is what makes a later walk ask for it again.
    EXPECT_EQ(store.visibilityInstanceIDs("a"),
              (std::set<std::string>{"2025-03-01", "2025-03-02", "2025-03-04", "d1"}));
    EXPECT_EQ(store.visibilityRows("a", "2025-03-04", "2025-03-04").front().firstDownloads, 2)
        << "the downloads report is read after the engagement report's unreadable file";
    EXPECT_EQ(store.setting("visibilityCheckedAt.a"), NumberText::time(now)) << "the walk completed";
    ASSERT_EQ(result.unreadFiles.size(), 1u);
    EXPECT_TRUE(result.unreadFiles[0].starts_with(
        "Apple's App Store Discovery and Engagement Standard file of 2025-03-03 was left out: "))
        << result.unreadFiles[0];
    EXPECT_EQ(result.note(), result.unreadFiles[0]);

    api.files().on("GET", "/files/2025-03-03", FakeResponse{200, {}, header + "2025-03-03" + line});
    // The completed walk left a fresh mark, so without force this refresh would answer from the
    // store and not see the repaired file.
    EXPECT_FALSE(refresh(true).note());
    EXPECT_EQ(api.files().requests().back().path, "/files/2025-03-03")
        << "only the unread file is asked again";
    EXPECT_EQ(store.visibilityInstanceIDs("a").size(), 5u);
}

} // namespace visibility_refresh_tests
} // namespace lumo::testing
