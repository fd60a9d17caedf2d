/*
 * Checks which apps competitor_screenshots shows, in what order, and how many images of each.
 * Rivals come from the search results saved with the app's checked keywords, and their listings
 * from one lookup at a fake App Store. A test therefore saves the app and its keywords and adds
 * the listings before it calls the tool, then compares the full text and the lookup sent.
 */
#include "mcp/KeywordToolFixture.h"

using lumo::testing::FakeAppStore;
using lumo::testing::FakeResponse;
using nlohmann::json;

namespace {

class CompetitorScreenshotsTool : public lumo::testing::KeywordToolTest {
protected:
    // The rating count is ten times the id, so app 30 shows "[300 ratings]" and an expected line
    // can be traced to its app. Image numbers start at 1, with p for iPhone and t for iPad.
    void addApp(int64_t id, const std::string& name, int iphone, int ipad) {
        json app = FakeAppStore::app(id, name, id * 10);
        for (int i = 1; i <= iphone; ++i)
            app["screenshotUrls"].push_back("https://img.example/" + std::to_string(id) + "/p" +
                                            std::to_string(i) + ".png");
        for (int i = 1; i <= ipad; ++i)
            app["ipadScreenshotUrls"].push_back("https://img.example/" + std::to_string(id) + "/t" +
                                                std::to_string(i) + ".png");
        appStore.addApp(app);
    }
};

const std::string screenshotsHeading =
    "Current App Store screenshots in DE, in store order. Open the URLs to see them; the "
    "first three show in search results.";

} // namespace

TEST_F(CompetitorScreenshotsTool, ShowsTheAppFirstThenTheMostFrequentRivals) {
    saveApp("a", 1);
    // 30 is in the top three of both searches, 20 and 40 of one each; 50 stands fourth.
    checkedKeyword("a", "de", "notizen", {{20, "Twenty"}, {30, "Thirty"}, {1, "Me"}, {50, "Fifty"}});
    checkedKeyword("a", "de", "notiz", {{40, "Forty"}, {30, "Thirty"}});
    // More images than the answer shows: of ten iPhone and two iPad screenshots, six and one are
    // expected.
    addApp(1, "Lumo Notes", 10, 2);
    addApp(20, "Twenty", 0, 3);
    addApp(30, "Thirty", 0, 0);
    addApp(40, "Forty", 1, 0);

    const auto answer = call("competitor_screenshots", {{"app_id", "a"}, {"country", "DE"}});
    EXPECT_FALSE(answer.isError);
    std::string own = "YOUR APP: Lumo Notes [10 ratings]";
    for (int i = 1; i <= 6; ++i)
        own += "\n  iPhone " + std::to_string(i) + ": https://img.example/1/p" + std::to_string(i) + ".png";
    own += "\n  iPad 1: https://img.example/1/t1.png";
    // Thirty leads because it appears in two searches. Twenty comes before Forty despite having
    // fewer ratings, 200 against 400, so ratings don't decide the order.
    EXPECT_EQ(answer.text, screenshotsHeading + "\n" + own +
                               "\nThirty [300 ratings]\n  (no screenshots listed)"
                               "\nTwenty [200 ratings]\n  iPad 1: https://img.example/20/t1.png"
                               "\nForty [400 ratings]\n  iPhone 1: https://img.example/40/p1.png");
    const auto lookups = appStore.requests(FakeAppStore::lookupPath);
    ASSERT_EQ(lookups.size(), 1u);
    // One lookup fetches the app and its rivals together, the app's own id first. The app itself
    // held third place in the first search and isn't repeated as a rival; 50 is missing because it
    // stood fourth.
    EXPECT_EQ(lookups[0].queryValue("id"), "1,30,20,40");
    EXPECT_EQ(lookups[0].queryValue("country"), "de");
}

TEST_F(CompetitorScreenshotsTool, WithoutAStoreIDOnlyRivalsAreShownAndSaidSo) {
    saveApp("a", std::nullopt);
    EXPECT_EQ(
        call("competitor_screenshots", {{"app_id", "a"}, {"country", "de"}}).text,
        "No competitors known in DE yet. Track keywords there first (research_keywords with save=true).");
    // With neither a store id nor a rival there is no id to look up, so the App Store isn't
    // contacted.
    EXPECT_TRUE(appStore.requests().empty());

    checkedKeyword("a", "de", "notizen", {{20, "Twenty"}});
    addApp(20, "Twenty", 1, 0);
    EXPECT_EQ(
        call("competitor_screenshots", {{"app_id", "a"}, {"country", "de"}}).text,
        screenshotsHeading +
            "\nLumo Notes isn't on the public App Store yet, so only rivals are shown (apps that rank for "
            "its tracked words)."
            "\nTwenty [200 ratings]\n  iPhone 1: https://img.example/20/p1.png");
}

TEST_F(CompetitorScreenshotsTool, AnAppTheLookupMissesIsLeftOutWithoutANote) {
    // The app has a store id, but no listing was added for it, so the lookup comes back empty and
    // the heading stands alone.
    saveApp("a", 1);
    EXPECT_EQ(call("competitor_screenshots", {{"app_id", "a"}, {"country", "de"}}).text, screenshotsHeading);
}

TEST_F(CompetitorScreenshotsTool, RefusalsComeInArgumentOrder) {
    saveApp("a", 1);
    // The second case also lacks a country, yet the unknown app is what gets reported.
    const struct {
        json arguments;
        std::string text;
    } cases[] = {
        {{{"country", "de"}}, "Unexpected data: Missing app_id"},
        {{{"app_id", "nope"}},
         "No tracked app with that id. list_apps gives the tracked apps and their ids."},
        {{{"app_id", "a"}}, "Unexpected data: Missing country"},
        {{{"app_id", "a"}, {"country", "zz"}},
         "Unexpected data: Unknown or unsearchable country \"zz\". Use a two-letter App Store country code "
         "that storefronts lists, such as us."},
    };
    for (const auto& c : cases) {
        const auto answer = call("competitor_screenshots", c.arguments);
        EXPECT_TRUE(answer.isError) << c.arguments;
        EXPECT_EQ(answer.text, c.text);
    }
    EXPECT_TRUE(appStore.requests().empty());

    // Set after the check above, since this call does reach the App Store: the app's own id is
    // enough to cause a lookup without any rivals.
    appStore.server().on("GET", FakeAppStore::lookupPath, FakeResponse{503, {}, ""});
    const auto failed = call("competitor_screenshots", {{"app_id", "a"}, {"country", "de"}});
    EXPECT_TRUE(failed.isError);
    EXPECT_EQ(failed.text, "Apple returned 503. App lookup failed.");
}
