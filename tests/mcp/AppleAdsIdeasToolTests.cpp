/*
 * Calls the apple_ads_ideas tool against a fake Apple Ads service and compares the whole answer
 * text, so wording, order and spacing are all pinned. The fixture loads four suggestions before a
 * test runs, and a test that needs other replies sets them before its call. The request bodies the
 * fake recorded show what Apple was asked, and an unchanged count shows that a refused call
 * stopped before reaching it.
 */
#include "mcp/ToolCallFixture.h"

namespace lumo::testing {
namespace {

using nlohmann::json;

const std::string ideasHeading =
    "Apple Ads keyword ideas (Apple's relative popularity 0\u2013100; * = already tracked):";

class AppleAdsIdeasToolTests : public ToolCallFixture {
protected:
    void SetUp() override {
        saveApp("app");
        // The order is deliberately not by popularity, so the answer has to sort. The two at 45
        // are expected in this order, "chess  online" before "blitz", which alphabetical sorting
        // would reverse.
        apple.setSuggestions({{{"text", "chess clock"}, {"popularity", 20}},
                              {{"text", "Chess"}, {"popularity", 80}},
                              {{"text", "chess  online"}, {"popularity", 45}},
                              {{"text", "blitz"}, {"popularity", 45}}});
    }

    std::vector<json> bodies() const { return apple.bodies(FakeAppleAds::suggestionsPath); }
};

TEST_F(AppleAdsIdeasToolTests, WithoutAppleAdsEveryCallGetsTheNotConnectedAnswer) {
    server(false);
    // Neither set of arguments would pass the tool's own checks (one has no app_id, the other an
    // unknown app), so the same plain answer to both shows that the connection is checked first.
    for (const json& arguments : {json::object(), json{{"app_id", "nobody"}}}) {
        const auto answer = call("apple_ads_ideas", arguments);
        EXPECT_FALSE(answer.isError);
        EXPECT_EQ(answer.text, appleAdsNotConnected);
    }
}

TEST_F(AppleAdsIdeasToolTests, TheAppMustBeTrackedAndLive) {
    saveApp("draft-app", std::nullopt);
    EXPECT_EQ(call("apple_ads_ideas", json::object()).text, "Unexpected data: Missing app_id");
    const auto unknown = call("apple_ads_ideas", {{"app_id", "nobody"}});
    EXPECT_TRUE(unknown.isError);
    EXPECT_EQ(unknown.text, "No tracked app with that id. list_apps gives the tracked apps and their ids.");
    // An app saved without a store id counts as not live. That is an ordinary answer, while an
    // unknown id is an error.
    const auto notLive = call("apple_ads_ideas", {{"app_id", "draft-app"}});
    EXPECT_FALSE(notLive.isError);
    EXPECT_EQ(notLive.text, "This app isn't live on the App Store yet, so Apple Ads has no ideas for it.");
    EXPECT_TRUE(bodies().empty());
}

TEST_F(AppleAdsIdeasToolTests, AppIdeasMarkWhatIsTrackedInAnyCountry) {
    // The call asks about us, yet this German keyword still stars "Chess": tracking in another
    // country counts, and case and outer spaces are ignored.
    track("app", "de", " CHESS ");
    track("app", "us", "chess online");
    // A keyword switched off again no longer counts as tracked, so "blitz" gets no star.
    const auto dropped = track("app", "us", "blitz");
    store.setKeywordActive(dropped.id, false);
    const auto answer = call("apple_ads_ideas", {{"app_id", "app"}, {"countries", "us"}});
    EXPECT_FALSE(answer.isError);
    EXPECT_EQ(answer.text, ideasHeading + "\nFrom the app:\n"
                                     "  Chess \u00b7 80 *\n"
                                     "  chess  online \u00b7 45 *\n"
                                     "  blitz \u00b7 45\n"
                                     "  chess clock \u00b7 20");
    ASSERT_EQ(bodies().size(), 1u);
    EXPECT_EQ(bodies()[0]["pagination"]["pageSize"], 50);
}

TEST_F(AppleAdsIdeasToolTests, SeedsMakeOneGroupEachUpToFive) {
    // The queued empty reply serves the first seed, whose heading then stands with no ideas under
    // it; later seeds get the fixture's suggestions.
    apple.queue(FakeAppleAds::suggestionsPath, {FakeResponse::json({{"result", json::array()}})});
    // Seven seeds are given. The first five are Chess, go, CHESS, board and clock, and the
    // repeated chess is then dropped, leaving four groups. Dropping repeats before the cut would
    // have let "six" in.
    const auto answer =
        call("apple_ads_ideas", {{"app_id", "app"},
                                 {"seeds", {"Chess", "go", " CHESS", "board", "clock", "six", "seven"}},
                                 {"limit", 1}});
    EXPECT_EQ(answer.text, ideasHeading + "\nFrom \u201cChess\u201d:\n"
                                     "From \u201cgo\u201d:\n  Chess \u00b7 80\n"
                                     "From \u201cboard\u201d:\n  Chess \u00b7 80\n"
                                     "From \u201cclock\u201d:\n  Chess \u00b7 80");
    ASSERT_EQ(bodies().size(), 4u);
    EXPECT_EQ(bodies()[3]["filters"].back()["value"], (json{"clock"}));
}

TEST_F(AppleAdsIdeasToolTests, CountriesAreTrimmedCheckedAndNamedWhenNothingComesBack) {
    apple.setSuggestions(json::array());
    const auto answer = call("apple_ads_ideas", {{"app_id", "app"}, {"countries", " de , at,, ch "}});
    EXPECT_FALSE(answer.isError);
    EXPECT_EQ(answer.text, "Apple Ads had no ideas for this app in DE, AT, CH.");
    EXPECT_EQ(bodies().back()["filters"][2]["value"], (json{"DE", "AT", "CH"}));
    EXPECT_EQ(call("apple_ads_ideas", {{"app_id", "app"}}).text, "Apple Ads had no ideas for this app.");

    const auto requests = bodies().size();
    // One bad code refuses the whole list, so the valid "de" isn't asked about either.
    const auto refused = call("apple_ads_ideas", {{"app_id", "app"}, {"countries", "de,zz,xx"}});
    EXPECT_TRUE(refused.isError);
    EXPECT_EQ(refused.text, "Unexpected data: Not App Store countries: ZZ, XX. Pass two-letter country codes "
                            "that the storefronts tool lists.");
    EXPECT_EQ(bodies().size(), requests);
}

TEST_F(AppleAdsIdeasToolTests, TheLimitIsCappedAtFiftyAndNeverBelowZero) {
    const struct {
        json limit;
        int pageSize;
        // Two heading lines plus the ideas: 4 + 2 = 6 without a tight limit, 2 + 2 = 4 for a limit
        // of 2. A limit of 0 still sends a request, with page size 1, and leaves a single line.
        std::size_t lines;
    } cases[] = {{80, 50, 6}, {nullptr, 50, 6}, {2, 2, 4}, {0, 1, 1}, {-4, 1, 1}};
    for (const auto& c : cases) {
        const auto answer = call("apple_ads_ideas", {{"app_id", "app"}, {"limit", c.limit}});
        EXPECT_FALSE(answer.isError) << c.limit;
        EXPECT_EQ(static_cast<std::size_t>(std::count(answer.text.begin(), answer.text.end(), '\n') + 1),
                  c.lines)
            << c.limit << ": " << answer.text;
        EXPECT_EQ(bodies().back()["pagination"]["pageSize"], c.pageSize) << c.limit;
    }
    const auto requests = bodies().size();
    for (const auto& [limit, error] : std::vector<std::pair<json, std::string>>{
             {"3", "limit must be an integer, not a string."}, {2.5, "limit must be an integer, not 2.5."}})
        EXPECT_EQ(call("apple_ads_ideas", {{"app_id", "app"}, {"limit", limit}}).text,
                  "Unexpected data: " + error);
    EXPECT_EQ(bodies().size(), requests) << "a mistyped limit is refused before Apple is asked";
}

} // namespace
} // namespace lumo::testing
