#include "base/LumoError.h"
#include "store/ListingText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace lumo {
namespace {

const std::string clipNote = " characters; ask for this draft alone to read all]";

std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

TEST(ListingTextTests, ClippedCutsLongTextsByCharactersAndLeavesShortOnes) {
    ListingText text;
    text.locale = "en-US";
    text.description = repeated("a", 281);
    text.whatsNew = repeated("b", 280);
    text.promotionalText = repeated("c", 400);

    const ListingText clipped = text.clipped(280);
    EXPECT_EQ(*clipped.description, repeated("a", 280) + "\u2026 [281" + clipNote);
    EXPECT_EQ(*clipped.whatsNew, repeated("b", 280));
    EXPECT_EQ(*clipped.promotionalText, repeated("c", 400));
}

TEST(ListingTextTests, ClippedCountsUserPerceivedCharactersNotBytes) {
    ListingText text;
    text.locale = "ja";
    // A family emoji is one character made of several code points and many bytes.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    text.description = repeated(family, 300);
    text.whatsNew = repeated("e\u0301", 10); // e + combining accent: ten characters

    const ListingText clipped = text.clipped(280);
    EXPECT_EQ(*clipped.description, repeated(family, 280) + "\u2026 [300" + clipNote);
    EXPECT_EQ(*clipped.whatsNew, repeated("e\u0301", 10));
    EXPECT_EQ(*text.clipped(3).whatsNew, repeated("e\u0301", 3) + "\u2026 [10" + clipNote);
}

TEST(ListingTextTests, OverlaidKeepsTheBaseIdentityAddressesAndIds) {
    ListingText base;
    base.locale = "de-DE";
    base.name = "Basis";
    base.subtitle = "Alt";
    base.appInfoLocalizationID = "info-1";
    base.versionLocalizationID = "ver-1";
    base.marketingUrl = "https://example.com";
    base.sourceASO = ListingText::ASOSource{"en-US", "Name", std::nullopt, std::nullopt};

    ListingText draft;
    draft.locale = "fr-FR";
    draft.subtitle = "Neu";
    draft.supportUrl = "https://draft.example.com";
    draft.appInfoLocalizationID = "other";

    const ListingText merged = draft.overlaid(base);
    EXPECT_EQ(merged.locale, "de-DE");
    EXPECT_EQ(merged.name, "Basis");
    EXPECT_EQ(merged.subtitle, "Neu");
    EXPECT_EQ(merged.supportUrl, std::nullopt);
    EXPECT_EQ(merged.marketingUrl, "https://example.com");
    EXPECT_EQ(merged.appInfoLocalizationID, "info-1");
    EXPECT_EQ(merged.versionLocalizationID, "ver-1");
    EXPECT_EQ(merged.sourceASO, base.sourceASO);
    EXPECT_EQ(draft.overlaid(std::nullopt), draft);
}

TEST(ListingTextTests, WordsSplitNameSubtitleAndKeywordsIntoDistinctLowerCaseWords) {
    struct Case {
        std::optional<std::string> name, subtitle, keywords;
        std::set<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"Habit Tracker", "Focus & Calm", "sleep,habit", {"habit", "tracker", "focus", "calm", "sleep"}},
        {"Daily Plan", "Goals", "planner, to-do,, ", {"daily", "plan", "goals", "planner", "to", "do"}},
        {std::nullopt, "Sub", std::nullopt, {"sub"}},
        {"ÄRGER—Spiel", "a|b/c:d\u2013e", std::nullopt, {"ärger", "spiel", "a", "b", "c", "d", "e"}},
        {"no\u00A0break\ttab", std::nullopt, "line\nbreak", {"no", "break", "tab", "line\nbreak"}},
        {std::nullopt, std::nullopt, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        ListingText text;
        text.locale = "en-US";
        text.name = c.name;
        text.subtitle = c.subtitle;
        text.keywords = c.keywords;
        EXPECT_EQ(text.words(), c.expected) << c.name.value_or("-") << " / " << c.subtitle.value_or("-");
    }
}

TEST(ListingTextTests, AsoFieldsTakeLocaleNameSubtitleAndKeywords) {
    ListingText text;
    text.locale = "en-US";
    text.name = "N";
    text.keywords = "k";
    text.description = "ignored";
    EXPECT_EQ(text.asoFields(), (ListingText::ASOSource{"en-US", "N", std::nullopt, "k"}));
}

TEST(ListingTextTests, JSONOmitsAbsentFieldsAndRoundTrips) {
    ListingText onlyLocale;
    onlyLocale.locale = "en-US";
    EXPECT_EQ(onlyLocale.toJSON().dump(), R"({"locale":"en-US"})");

    ListingText full;
    full.locale = "fr-FR";
    full.name = "Nom";
    full.subtitle = "Sous";
    full.keywords = "a,b";
    full.promotionalText = "promo";
    full.description = "desc";
    full.whatsNew = "new";
    full.supportUrl = "s";
    full.marketingUrl = "m";
    full.privacyPolicyUrl = "p";
    full.privacyChoicesUrl = "c";
    full.appInfoLocalizationID = "ai";
    full.versionLocalizationID = "vl";
    full.sourceASO = ListingText::ASOSource{"en-US", "Name", "Sub", std::nullopt};
    const nlohmann::json json = full.toJSON();
    EXPECT_EQ(json["sourceASO"].dump(), R"({"locale":"en-US","name":"Name","subtitle":"Sub"})");
    EXPECT_EQ(json.size(), 14u);
    EXPECT_EQ(ListingText::fromJSON(json), full);
}

TEST(ListingTextTests, DecodingTreatsNullAsAbsentAndRefusesMissingLocaleOrWrongTypes) {
    const ListingText text = ListingText::fromJSON(
        nlohmann::json::parse(R"({"locale":"en-US","name":null,"sourceASO":null,"extra":1})"));
    EXPECT_EQ(text.name, std::nullopt);
    EXPECT_EQ(text.sourceASO, std::nullopt);

    for (const char* bad : {R"({"name":"x"})", R"({"locale":null})", R"({"locale":"en","name":5})",
                            R"({"locale":"en","sourceASO":{"name":"x"}})", R"([])"}) {
        EXPECT_THROW(ListingText::fromJSON(nlohmann::json::parse(bad)), LumoError) << bad;
    }
}

} // namespace
} // namespace lumo
