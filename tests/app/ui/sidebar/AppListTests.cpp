/*
 * Checks the figures derived for tracked apps at two levels. The first three tests hand-build
 * statuses and apps and pass them straight to HomeKeywords and AppStats, with no model involved.
 * The AppListReload tests store their data through the fixture, call reloadApps() and then
 * settle(), and only then read the model's portfolio or message.
 */
#include "ModelFixture.h"
#include "app/model/AppStats.h"
#include "app/model/HomeKeywords.h"
#include "app/model/PortfolioModel.h"

namespace lumo::testing {
namespace {

// Ranks are taken newest first, so recent.front() is the latest check. An empty list makes a
// keyword that was never checked, and its popularity argument is then stored nowhere.
KeywordStatus homeStatus(const std::string& appID, const std::string& country, const std::string& term,
                         std::vector<std::optional<int64_t>> ranksNewestFirst,
                         std::optional<int64_t> apple = {}, int64_t popularity = 0) {
    KeywordStatus status;
    status.keyword.appID = appID;
    status.keyword.country = country;
    status.keyword.term = term;
    for (const auto& rank : ranksNewestFirst) {
        KeywordCheck check;
        check.rank = rank;
        check.popularity = popularity;
        status.recent.push_back(check);
    }
    if (apple) {
        AdsPopularity figure;
        figure.popularity = apple;
        status.apple = figure;
    }
    return status;
}

TrackedApp homeApp(std::string locale, std::vector<std::string> countries) {
    TrackedApp app;
    app.id = "a";
    app.primaryLocale = std::move(locale);
    app.countries = std::move(countries);
    return app;
}

// The locale's region wins when it is tracked, also behind a script as in zh-Hans-CN, and a bare
// "de" still finds "de" behind "fr". Without a selected app the answer is "us", even though the
// only app tracks "gb".
TEST(HomeKeywords, HomeCountry) {
    const struct {
        std::string locale;
        std::vector<std::string> countries;
        std::optional<std::string> selected;
        std::string expected;
    } cases[] = {
        {"en-US", {"de", "us"}, "a", "us"},
        {"de-AT", {"de", "fr"}, "a", "de"}, // the locale's region is not tracked: the first country
        {"fr-FR", {}, "a", "us"},
        {"zh-Hans-CN", {"cn"}, "a", "cn"},
        {"de", {"fr", "de"}, "a", "de"},
        {"en-US", {"gb"}, std::string(AppModel::allApps), "us"},
        {"en-US", {"gb"}, std::nullopt, "us"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HomeKeywords::country({homeApp(c.locale, c.countries)}, c.selected), c.expected)
            << c.locale;
}

TEST(HomeKeywords, TopTermsByPopularityKeepingTies) {
    const std::vector<TrackedApp> apps{homeApp("en-US", {"us"})};
    const std::vector<KeywordStatus> statuses{
        homeStatus("a", "us", "forty", {3}, 40),
        homeStatus("a", "us", "fifty-five", {3}, 55),
        homeStatus("a", "us", "seventy", {3}, std::nullopt, 70),
        homeStatus("a", "us", "never", {}, 99),
        homeStatus("a", "de", "elsewhere", {3}, 90),
    };
    // "seventy" has no Apple figure, so its check's 70 counts instead and beats 55 and 40. "never"
    // (99) is left out for having no check, "elsewhere" (90) for its country.
    EXPECT_EQ(HomeKeywords::topTerms(statuses, apps, "a"),
              (std::vector<std::string>{"seventy", "fifty-five", "forty"}));
    const std::vector<KeywordStatus> ties{homeStatus("a", "us", "first", {1}, 50),
                                          homeStatus("a", "us", "second", {1}, 50)};
    EXPECT_EQ(HomeKeywords::topTerms(ties, apps, "a"), (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(HomeKeywords::topTerms(statuses, apps, std::string(AppModel::allApps)).empty());
}

TEST(AppStats, CountsOverCheckedKeywords) {
    const std::vector<KeywordStatus> statuses{
        homeStatus("a", "us", "exactly ten", {10, 10}),
        homeStatus("a", "us", "eleven", {11, 20}), // climbed 9
        homeStatus("a", "us", "fell", {30, 12}),   // fell 18
        homeStatus("a", "us", "entered", {40, std::nullopt}),
        homeStatus("a", "us", "dropped", {std::nullopt, 7}),
        homeStatus("a", "us", "first", {3}),
        homeStatus("a", "us", "unchecked", {}),
    };
    // Six of the seven were checked. Ranks 10 and 3 are in the top ten, "eleven" and "entered"
    // climbed, "fell" and "dropped" went down. A single check, as for "first", is no movement.
    EXPECT_EQ(AppStats::of(statuses), (AppStats{6, 2, 2, 2}));
}

class AppListReload : public ModelFixture {};

TEST_F(AppListReload, ReloadFillsEachAppsFiguresAndScoresFromTheFallbackListing) {
    addApp("a", "Chess Clock");
    // Unlike homeStatus, this list runs oldest first: the keyword went from 4 to 2, which is the
    // one climb expected below.
    addKeyword("a", "us", "chess clock", {4, 2});
    // A snapshot that does not parse forces the score onto the fallback listing.
    server->setAppSetting("a", "listingSnapshot", "not json", schedule.now());
    model().reloadApps();
    settle();
    ASSERT_EQ(model().portfolio().apps().size(), 1u);
    EXPECT_EQ(model().portfolio().appStats().at("a"), (AppStats{1, 1, 1, 0}));
    // The one keyword ranks 2 and the fallback listing's name covers it: the score is whole.
    EXPECT_EQ(model().portfolio().appScores().at("a"), 100);
    EXPECT_TRUE(model().portfolio().cycles().contains("a"));
    EXPECT_TRUE(model().portfolio().lumoWork().contains("a"));
}

TEST_F(AppListReload, AFailedReadKeepsTheOldListAndSaysWhy) {
    addApp("a", "Alpha");
    model().reloadApps();
    settle();
    ASSERT_EQ(model().portfolio().apps().size(), 1u);
    // The list already holds one app, so the failing second read has something to lose.
    exec("ALTER TABLE apps RENAME TO apps_gone;");
    model().reloadApps();
    settle();
    EXPECT_EQ(model().portfolio().apps().size(), 1u);
    ASSERT_TRUE(model().message());
    EXPECT_TRUE(model().message()->starts_with("Couldn't read the app list: ")) << *model().message();
}

} // namespace
} // namespace lumo::testing
