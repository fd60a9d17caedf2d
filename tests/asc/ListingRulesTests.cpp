#include "asc/ListingRules.h"

#include <gtest/gtest.h>

using lumo::ListingRules;
using lumo::ListingText;

namespace {

ListingText listing(std::optional<std::string> name, std::optional<std::string> subtitle = std::nullopt,
                    std::optional<std::string> keywords = std::nullopt) {
    ListingText text;
    text.locale = "en-US";
    text.name = std::move(name);
    text.subtitle = std::move(subtitle);
    text.keywords = std::move(keywords);
    return text;
}

std::string repeated(const std::string& character, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i)
        text += character;
    return text;
}

} // namespace

TEST(ListingRules, AbsentTextsGiveNoProblemAndNoAdvice) {
    const auto empty = listing(std::nullopt);
    EXPECT_TRUE(ListingRules::problems(empty).empty());
    EXPECT_TRUE(ListingRules::keywordAdvice(empty).empty());
}

TEST(ListingRules, NameLimitsCountUserPerceivedCharacters) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"", {"Name is too short."}},
        {"A", {"Name is too short."}},
        {"Ab", {}},
        {repeated("x", 31), {"Name is 31 characters; the limit is 30."}},
        {repeated("\U0001F1E9\U0001F1EA", 30), {}}, // flags
        {repeated("\U0001F44D\U0001F3FD", 30), {}}, // emoji with a skin tone
        {repeated("e\u0301", 30), {}},              // combining marks
        {repeated("\U0001F468\u200D\U0001F469\u200D\U0001F467", 31),
         {"Name is 31 characters; the limit is 30."}},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(ListingRules::problems(listing(name)), expected) << name;
}

TEST(ListingRules, EveryLimitPassesAtItsSizeAndBreaksOneAbove) {
    ListingText atLimit = listing(repeated("n", 30), repeated("s", 30), repeated("k", 100));
    atLimit.promotionalText = repeated("p", 170);
    atLimit.description = repeated("d", 4000);
    atLimit.whatsNew = repeated("w", 4000);
    EXPECT_TRUE(ListingRules::problems(atLimit).empty());

    ListingText overLimit = listing(repeated("n", 31), repeated("s", 31), repeated("k", 101));
    overLimit.promotionalText = repeated("p", 171);
    overLimit.description = repeated("d", 4001);
    overLimit.whatsNew = repeated("w", 4001);
    EXPECT_EQ(
        ListingRules::problems(overLimit),
        (std::vector<std::string>{
            "Name is 31 characters; the limit is 30.", "Subtitle is 31 characters; the limit is 30.",
            "Keyword field is 101 characters; the limit is 100.", "Promotional text is over 170 characters.",
            "Description is over 4,000 characters.", "What's New is over 4,000 characters."}));
}

TEST(ListingRules, FreeRoomIsAdvisedUpTo89Characters) {
    EXPECT_EQ(ListingRules::keywordAdvice(listing(std::nullopt, std::nullopt, "")),
              std::vector<std::string>{
                  "The keyword field uses 0 of 100 characters; 100 are free for more researched words."});
    EXPECT_EQ(ListingRules::keywordAdvice(listing(std::nullopt, std::nullopt, repeated("k", 89))),
              std::vector<std::string>{
                  "The keyword field uses 89 of 100 characters; 11 are free for more researched words."});
    EXPECT_TRUE(ListingRules::keywordAdvice(listing(std::nullopt, std::nullopt, repeated("k", 90))).empty());
}

TEST(ListingRules, WastedTermsAreWholeWordsOfNameOrSubtitle) {
    struct Case {
        ListingText text;
        std::vector<std::string> wasted;
    };
    const std::vector<Case> cases = {
        {listing("Habit Tracker", "Daily goals & streaks", "habit,goals,planner,habit"),
         {"habit", "goals", "habit"}},
        {listing("Habit Goals", std::nullopt, "Habit, Goals"), {"habit"}},
        {listing("To-Do List", std::nullopt, "to-do,to,list,,do"), {"to", "list", "do"}},
        {listing("habit", std::nullopt, "HABIT"), {"habit"}},
        {listing(std::nullopt, std::nullopt, "habit"), {}},
        {listing("Caf\u00e9", std::nullopt, "cafe\u0301,caf\uff0ctea"), {"cafe\u0301"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListingRules::wastedKeywords(c.text), c.wasted) << *c.text.keywords;
    EXPECT_EQ(ListingRules::keywordAdvice(cases[0].text).back(),
              "Already in the name or subtitle, so wasted in keywords: habit, goals, habit.");
}

// A Turkish listing's words lower-case as Turkish writes them: "KIŞ" is "kış", "İzmir" is "izmir".
TEST(ListingRules, WastedTermsCompareInTheListingsLanguage) {
    ListingText turkish;
    turkish.locale = "tr";
    turkish.name = "KIŞ İzmir";
    turkish.keywords = "kış,izmir,kis";
    EXPECT_EQ(ListingRules::wastedKeywords(turkish), (std::vector<std::string>{"kış", "izmir"}));
    ListingText english = turkish;
    english.locale = "en-US";
    english.name = "IRIS";
    english.keywords = "iris,ırıs";
    EXPECT_EQ(ListingRules::wastedKeywords(english), std::vector<std::string>{"iris"});
}
