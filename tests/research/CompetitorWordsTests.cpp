#include "base/LumoError.h"
#include "fakes/FakeAppStore.h"
#include "fakes/ManualClock.h"
#include "research/CompetitorWords.h"
#include "research/PublicStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using lumo::CompetitorWords;
using lumo::LumoError;
using lumo::PublicStore;
using lumo::testing::FakeAppStore;
using lumo::testing::FakeResponse;
using lumo::testing::ManualClock;
using lumo::testing::RecordingSleeper;
using Strings = std::vector<std::string>;

TEST(CompetitorWordsTokens, LowerCaseWordsWithoutShortOnesAndStopWords) {
    const struct {
        std::string text;
        Strings tokens;
    } cases[] = {
        {"Photo Editor - Collage & Filters", {"photo", "editor", "collage", "filters"}},
        {"The best app for you", {"best"}},
        {"Écran d'accueil", {"écran", "accueil"}},
        {"für Kinder", {"kinder"}},
        {"fu\u0308r Kinder", {"kinder"}},
        {"Photo photo PHOTO", {"photo", "photo", "photo"}},
        {"写真 加工・編集 x", {"写真", "加工", "編集"}},
        {"हिंदी समाचार", {"हिंदी", "समाचार"}},
        {"", {}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(CompetitorWords::tokens(test.text, "en"), test.tokens) << test.text;
    EXPECT_EQ(CompetitorWords::stopWords().size(), 45u);
    EXPECT_EQ(CompetitorWords::stopWords().front(), "a");
    EXPECT_EQ(CompetitorWords::stopWords().back(), "per");
}

// In Turkey the words are Turkish: "IŞIK" is "ışık" and "İzmir" the listing's "izmir".
TEST(CompetitorWordsBuild, WordsLowerCaseInTheCountrysLanguage) {
    const std::vector<CompetitorWords::App> apps = {{1, "IŞIK İzmir", std::nullopt, 10}};
    const CompetitorWords words = CompetitorWords::build("tr", apps, {"izmir"});
    ASSERT_EQ(words.words.size(), 2u);
    EXPECT_EQ(words.words[0].word, "izmir");
    EXPECT_TRUE(words.words[0].alreadyUsed);
    EXPECT_EQ(words.words[1].word, "ışık");
    EXPECT_EQ(CompetitorWords::tokens("IRIS", "en"), std::vector<std::string>{"iris"});
}

TEST(CompetitorWordsBuild, CountsEachWordOncePerAppAndOrdersByUse) {
    const std::vector<CompetitorWords::App> apps = {
        {1, "Photo Camera Photo", std::nullopt, 10},
        {2, "Camera Editor", "Photo editor", 500},
        {3, "Zoom Photo", "Camera", 500},
        {4, "Editor", std::nullopt, 1},
    };
    const CompetitorWords words = CompetitorWords::build("us", apps, {"fast,photo", "Zoom"});

    EXPECT_EQ(words.country, "us");
    EXPECT_EQ(words.apps, apps);
    std::vector<std::pair<std::string, Strings>> listed;
    for (const auto& word : words.words)
        listed.emplace_back(word.word, word.apps);
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, Strings>>{
                          {"camera", {"Camera Editor", "Zoom Photo", "Photo Camera Photo"}},
                          {"photo", {"Camera Editor", "Zoom Photo", "Photo Camera Photo"}},
                          {"editor", {"Camera Editor", "Editor"}},
                          {"zoom", {"Zoom Photo"}},
                      }));
    EXPECT_FALSE(words.words[0].alreadyUsed);
    EXPECT_TRUE(words.words[1].alreadyUsed) << "\"fast,photo\" holds photo once the comma is a space";
    EXPECT_TRUE(words.words[3].alreadyUsed);

    const nlohmann::json json = words.toJSON();
    EXPECT_EQ(json["apps"][0], nlohmann::json::parse(R"({"id":1,"name":"Photo Camera Photo","ratings":10})"));
    EXPECT_EQ(json["apps"][1]["subtitle"], "Photo editor");
    EXPECT_EQ(
        json["words"][1],
        nlohmann::json::parse(
            R"({"word":"photo","apps":["Camera Editor","Zoom Photo","Photo Camera Photo"],"alreadyUsed":true})"));
    EXPECT_TRUE(CompetitorWords::build("us", {}, {"photo"}).words.empty());
}

TEST(CompetitorWordsPageSubtitle, ReadsTheSubtitleParagraphNearTheHeading) {
    const auto page = [](std::size_t gap, const std::string& subtitle) {
        return "<h1 class=\"title\">Name</h1>" + std::string(gap, ' ') + "<p class=\"subtitle app-header\">" +
               subtitle + "</p>";
    };
    EXPECT_EQ(CompetitorWords::pageSubtitle(page(0, "  Edit &amp; share\n")), "Edit & share");
    EXPECT_EQ(CompetitorWords::pageSubtitle(page(399, "Near")), "Near");
    EXPECT_EQ(CompetitorWords::pageSubtitle(page(400, "Far")), std::nullopt);
    // The distance counts UTF-16 code units: an emoji takes two.
    std::string wide = "<h1>x</h1>";
    for (int i = 0; i < 199; ++i)
        wide += "\U0001F600";
    EXPECT_EQ(CompetitorWords::pageSubtitle(wide + "<p class=\"subtitle\">In</p>"), "In");
    EXPECT_EQ(CompetitorWords::pageSubtitle(wide + "ab<p class=\"subtitle\">Out</p>"), std::nullopt);

    EXPECT_EQ(CompetitorWords::pageSubtitle(page(0, "It&#39;s &quot;fun&quot; &lt;3 &gt; &nbsp;")),
              "It's \"fun\" <3 > &nbsp;");
    EXPECT_EQ(CompetitorWords::pageSubtitle(page(0, "&amp;lt;b&amp;gt;")), "&lt;b&gt;") << "decoded once";
    EXPECT_EQ(CompetitorWords::pageSubtitle(page(0, "A <b>bold</b> move</p> more")), "A <b>bold</b> move");
    EXPECT_EQ(CompetitorWords::pageSubtitle(page(0, "  ")), std::nullopt);
    EXPECT_EQ(CompetitorWords::pageSubtitle("<h1>x</h1><p class=\"subtitle\">No end"), std::nullopt);
    EXPECT_EQ(CompetitorWords::pageSubtitle("<p class=\"subtitle\">Before</p><h1>x</h1>"), std::nullopt);
    EXPECT_EQ(CompetitorWords::pageSubtitle("<h1>x</h1><p class='subtitle'>Single</p>"), std::nullopt);
    EXPECT_EQ(CompetitorWords::pageSubtitle("<h1>x</h1><p class=\"subtitle"), std::nullopt);
}

TEST(CompetitorWordsCollect, ReadsEachAppsPageAndDropsGenreSubtitlesAndUnreadablePages) {
    FakeAppStore appStore;
    ManualClock clock;
    RecordingSleeper sleeper(&clock);
    PublicStore store(appStore.client(), appStore.hosts(), PublicStore::Pacing{40, 18, &clock, &sleeper});

    nlohmann::json camera = FakeAppStore::app(1, "Camera+", 50);
    camera["genres"] = {"Photo & Video"};
    appStore.addApp(camera);
    appStore.addApp(FakeAppStore::app(2, "Snapshot", 70));
    appStore.addApp(FakeAppStore::app(3, "Darkroom", 90));
    appStore.setPage("fr", 1, FakeAppStore::page("Camera+", "photo &amp; video"));
    appStore.setPage("fr", 2, FakeAppStore::page("Snapshot", "Retouche photo"));
    appStore.setPage("fr", 3, "down", 503);

    const CompetitorWords words = CompetitorWords::collect(store, {3, 2, 1, 404}, "fr", {"Retouche"});
    EXPECT_EQ(words.country, "fr");
    EXPECT_EQ(words.apps, (std::vector<CompetitorWords::App>{{3, "Darkroom", std::nullopt, 90},
                                                             {2, "Snapshot", "Retouche photo", 70},
                                                             {1, "Camera+", std::nullopt, 50}}));
    ASSERT_FALSE(words.words.empty());
    EXPECT_EQ(words.words.front().word, "camera");
    EXPECT_EQ(appStore.requests().size(), 4u) << "one lookup and a page per app found";
    EXPECT_EQ(sleeper.waits().size(), 3u) << "each page takes a lookup slot";

    appStore.server().on("GET", FakeAppStore::lookupPath, FakeResponse{500, {}, ""});
    EXPECT_THROW(CompetitorWords::collect(store, {1}, "fr", {}), LumoError);
    EXPECT_TRUE(CompetitorWords::collect(store, {}, "fr", {}).apps.empty());
}
