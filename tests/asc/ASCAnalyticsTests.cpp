#include "asc/ASCFixture.h"
#include "fakes/GzipFixture.h"

namespace lumo::testing {
namespace asc_analytics_tests {

using nlohmann::json;
using Resource = FakeAppStoreConnect;

const std::string engagementHeader = "Date\tApp Name\tEvent\tTerritory\tSource Type\tCounts\tUnique Counts";

class ASCAnalytics : public ASCFixture {};

TEST_F(ASCAnalytics, StartingReportsPostsAnOngoingRequestAndTakesAConflictAsDone) {
    api.on("POST", "/v1/analyticsReportRequests",
           FakeAppStoreConnect::errors(409, {{{"detail", "A request already exists."}}}));
    client->startAnalyticsReports("123");
    const json body = json::parse(api.requests().back().body);
    EXPECT_EQ(body,
              json::parse(R"({"data":{"type":"analyticsReportRequests","attributes":{"accessType":"ONGOING"},
        "relationships":{"app":{"data":{"type":"apps","id":"123"}}}}})"));

    api.on("POST", "/v1/analyticsReportRequests",
           FakeAppStoreConnect::errors(403, {{{"detail", "No access."}}}));
    EXPECT_EQ(errorOf([&] { client->startAnalyticsReports("123"); }).status(), 403);
}

TEST_F(ASCAnalytics, RequestsReportsAndInstancesReadWithDefaultsAndOrder) {
    api.analyticsRequests("a/1",
                          {Resource::analyticsRequest("r1", "ONGOING", true),
                           Resource::analyticsRequest("r2", "ONE_TIME_SNAPSHOT", false),
                           json{{"type", "analyticsReportRequests"}, {"id", "r3"}},
                           Resource::resource("analyticsReportRequests", "r4",
                                              {{"accessType", 5}, {"stoppedDueToInactivity", "yes"}})});
    const auto requests = client->analyticsReportRequests("a/1");
    EXPECT_EQ(requests, (std::vector<AnalyticsReportRequest>{{"r1", "ONGOING", true},
                                                             {"r2", "ONE_TIME_SNAPSHOT", false},
                                                             {"r3", "", false},
                                                             {"r4", "", false}}));
    EXPECT_FALSE(requests[0].isActive());
    EXPECT_TRUE((AnalyticsReportRequest{"r", "ONGOING", false}.isActive()));
    EXPECT_EQ(api.requests().back().target,
              "/v1/apps/a%2F1/analyticsReportRequests?fields[analyticsReportRequests]=accessType,"
              "stoppedDueToInactivity&limit=50")
        << "ids are percent-encoded";

    api.analyticsReports("r1",
                         {Resource::resource("analyticsReports", "x", {{"name", "App Store Installs"}}),
                          Resource::resource("analyticsReports", "d", {{"name", "App Downloads Standard"}})});
    EXPECT_EQ(client->analyticsReportID("r1", VisibilityReport::downloads), "d");
    EXPECT_EQ(api.requests().back().queryValue("filter[category]"), "COMMERCE");
    EXPECT_EQ(client->analyticsReportID("r1", VisibilityReport::engagement), std::nullopt);
    EXPECT_EQ(api.requests().back().queryValue("filter[category]"), "APP_STORE_ENGAGEMENT");

    api.analyticsInstances(
        "d", {Resource::resource("analyticsReportInstances", "2", {{"processingDate", "2025-03-02"}}),
              Resource::resource("analyticsReportInstances", "9", {{"processingDate", "2025-03-01"}}),
              Resource::resource("analyticsReportInstances", "1", {{"processingDate", "2025-03-01"}}),
              Resource::resource("analyticsReportInstances", "7", {{"granularity", "DAILY"}})});
    EXPECT_EQ(
        client->analyticsInstances("d"),
        (std::vector<AnalyticsInstance>{{"1", "2025-03-01"}, {"9", "2025-03-01"}, {"2", "2025-03-02"}}));
}

TEST_F(ASCAnalytics, SegmentsJoinUnderOneHeaderWithoutTheToken) {
    const std::string head = engagementHeader + "\n";
    api.analyticsSegments(
        "i1",
        {api.segmentFile(
             "s1", "/f/1",
             {200, {}, gzipMembers({head, "2025-03-01\tA\tImpression\tUS\tApp Store search\t5\t4"})}),
         Resource::resource("analyticsReportSegments", "s0", {{"checksum", "x"}}), // no link
         api.segmentFile("s2", "/f/2",
                         {200, {}, head + "2025-03-02\tA\tImpression\tUS\tApp Store search\t6\t5\r\n"}),
         api.segmentFile("s3", "/f/3", {200, {}, gzipped(engagementHeader)}), // only a header
         api.segmentFile("s4", "/f/4",
                         {200, {}, gzipped(head + "2025-03-03\tA\tPage view\tDE\tWeb referrer\t1\t1\n")})});
    EXPECT_EQ(client->analyticsInstanceText("i1"),
              head + "2025-03-01\tA\tImpression\tUS\tApp Store search\t5\t4\n" +
                  "2025-03-02\tA\tImpression\tUS\tApp Store search\t6\t5\r\n" +
                  "2025-03-03\tA\tPage view\tDE\tWeb referrer\t1\t1\n");
    for (const RecordedRequest& download : api.files().requests())
        EXPECT_EQ(download.header("Authorization"), std::nullopt) << "the link authorises itself";

    api.analyticsSegments("none", {Resource::resource("analyticsReportSegments", "s", {{"url", 7}})});
    EXPECT_EQ(client->analyticsInstanceText("none"), "");
}

TEST_F(ASCAnalytics, ABadSegmentFailsTheWholeInstance) {
    const std::string good = engagementHeader + "\n2025-03-01\tA\tImpression\tUS\tApp Store search\t5\t4\n";
    std::string corrupt = gzipped(good);
    corrupt[corrupt.size() - 5] ^= 0x10;
    const std::pair<std::string, FakeResponse> cases[] = {
        {"Apple returned 403. Report file download failed.", FakeResponse::empty(403)},
        {"Unexpected data: A file of App Analytics report instance i is damaged", {200, {}, corrupt}},
        {"Unexpected data: A file of App Analytics report instance i has no header row",
         {200, {}, "<Error><Code>AccessDenied</Code></Error>"}},
        {"Unexpected data: A file of App Analytics report instance i is larger than 300 bytes",
         {200, {}, good + good}},
    };
    for (const auto& [expected, answer] : cases) {
        api.analyticsSegments(
            "i", {api.segmentFile("s1", "/ok", {200, {}, good}), api.segmentFile("s2", "/bad", answer)});
        const LumoError error = errorOf([&] { client->analyticsInstanceText("i", {1 << 20, 300}); });
        EXPECT_EQ(error.description().rfind(expected, 0), 0u) << error.description();
    }

    api.analyticsSegments("i", {Resource::resource("analyticsReportSegments", "s",
                                                   {{"url", "http://downloads.example.com/f?sig=secret"}})});
    const LumoError plain = errorOf([&] { client->analyticsInstanceText("i"); });
    EXPECT_EQ(plain.message(),
              "App Store Connect gave a download link for App Analytics report instance i that is not "
              "https, so the report was not read.");
}

} // namespace asc_analytics_tests
} // namespace lumo::testing
