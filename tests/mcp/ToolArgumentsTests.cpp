/*
 * Checks how tool arguments are read from JSON and, above all, the exact sentence an agent gets
 * when one is refused. Most argument tests pass a read to argumentRefusal, which turns the thrown
 * error into text, so one comparison covers both that it was refused and why. The remaining tests
 * cover matching a language code to a catalog, choosing the expected words of a screenshot,
 * writing JSON text and refusing another app's draft. None of them needs a server or a store, and
 * no state passes from one test to the next.
 */
#include "base/LumoError.h"
#include "mcp/AppScope.h"
#include "mcp/JSONText.h"
#include "mcp/ToolArguments.h"
#include "screenshots/ScreenshotCopy.h"

#include <functional>
#include <tuple>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using lumo::LumoError;
using nlohmann::json;
namespace args = lumo::args;

namespace {

// The text of the bad-data error a read throws; empty when it reads fine.
template <typename Read> std::string argumentRefusal(Read read) {
    try {
        read();
    } catch (const LumoError& error) {
        // A wrong kind is recorded without ending the read, so the message is still returned and
        // compared. An exception of another type isn't caught here and fails the test.
        EXPECT_EQ(error.kind(), LumoError::Kind::badData);
        return error.message();
    }
    // Reached when nothing was thrown; a caller that expects a sentence then fails on the empty
    // text instead of passing unnoticed.
    return {};
}

} // namespace

TEST(ToolArguments, RequiredStringKeepsTheTextAsSentAndTellsBlankFromMissing) {
    // The blank value goes beyond ASCII: besides a space and a tab it holds an ideographic space
    // (U+3000) and a no-break space (U+00A0).
    const json arguments = {{"locale", " de "},
                            {"newline", "\n"},
                            {"blank", " \t\u3000\u00a0"},
                            {"empty", ""},
                            {"null", nullptr}};
    // The surrounding spaces stay: blankness is tested, but the value is not trimmed.
    EXPECT_EQ(args::requiredString("locale", arguments), " de ");
    // A lone line break is not blank for this reader, unlike spaces and tabs.
    EXPECT_EQ(args::requiredString("newline", arguments), "\n");
    for (const std::string key : {"blank", "empty"})
        EXPECT_EQ(argumentRefusal([&] { args::requiredString(key, arguments); }),
                  key + " is empty. Give it a value.");
    // For names it knows, the reader replaces the general "Give it a value." with advice on where
    // to get one.
    EXPECT_EQ(argumentRefusal([&] {
                  args::requiredString("app_id", json{{"app_id", " "}});
              }),
              "app_id is empty. Pass a tracked app's id; list_apps gives them.");
    // A blank argument is answered with what to send, under its own name wherever it sits.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"country", "Pass a two-letter App Store country code that storefronts lists, such as us."},
        {"locale", "Pass an App Store Connect locale that storefronts lists, such as en-US or de-DE."},
        {"language", "Pass a language code such as de, es-419, zh-Hans or pt-BR."},
        {"purchase_id", "Pass an in-app purchase's id from get_app_context purchases[].id."},
        {"live_date", "Pass the day it went live as YYYY-MM-DD."},
    };
    for (const auto& [key, advice] : expected)
        EXPECT_EQ(argumentRefusal([&] { args::requiredString(key, json{{key, "\t"}}); }),
                  key + " is empty. " + advice);
    // An item taken from a list remembers its path. The message names terms[0].term, while the
    // advice is still chosen by the plain name "term".
    const json item = {{"terms", {{{"term", " "}}}}};
    EXPECT_EQ(argumentRefusal([&] { args::requiredString("term", args::objectArrayArgument("terms", item)[0]); }),
              "terms[0].term is empty. Pass the term itself.");
    // An explicit null counts as not sent, so it gets the same answer as an absent key.
    for (const std::string key : {"absent", "null"})
        EXPECT_EQ(argumentRefusal([&] { args::requiredString(key, arguments); }), "Missing " + key);
    // Arguments that aren't an object at all hold no keys, so this too reads as missing rather
    // than failing inside the JSON library.
    EXPECT_EQ(argumentRefusal([&] { args::requiredString("x", json::array()); }), "Missing x");
}

TEST(ToolArguments, AValueOfTheWrongTypeIsRefusedByNameNeverReadAsMissing) {
    // Values sit at the edges of what is accepted: 1.5 has a fraction but 7.0 is whole, and
    // 18446744073709551615 is 2^64 - 1, above the signed 64-bit maximum of 9223372036854775807.
    // The bad elements of the lists come second, so their index in the message must be 1.
    const json arguments = {{"id", 123},
                            {"flag", "true"},
                            {"real", 1.5},
                            {"big", 18446744073709551615ull},
                            {"list", "us, de"},
                            {"whole", 7.0},
                            {"items", {{{"a", 1}}, "b"}},
                            {"mixed", {"a", 5}},
                            {"numbers", {1, "2"}}};
    struct Case {
        // Each lambda has its own type; std::function lets them share one vector. They hold
        // arguments by reference, so they must run while it is in scope.
        std::function<void()> read;
        std::string error;
    };
    // A refused number is quoted in the message, a refused string is only called "a string". List
    // readers name the first bad element by its zero-based index, as in mixed[1].
    const std::vector<Case> cases = {
        {[&] { args::requiredString("id", arguments); }, "id must be a string, not 123."},
        {[&] { args::optionalString("id", arguments); }, "id must be a string, not 123."},
        {[&] { args::optionalBool("flag", arguments); }, "flag must be true or false, not a string."},
        {[&] { args::optionalInteger("real", arguments); }, "real must be an integer, not 1.5."},
        {[&] { args::optionalInteger("flag", arguments); }, "flag must be an integer, not a string."},
        {[&] { args::optionalInteger("big", arguments); },
         "big must be an integer that fits in 64 bits, not 18446744073709551615."},
        {[&] { args::stringArrayArgument("list", arguments); },
         "list must be an array of strings, not a string."},
        {[&] { args::stringArrayArgument("mixed", arguments); }, "mixed[1] must be a string, not 5."},
        {[&] { args::integerArrayArgument("numbers", arguments); },
         "numbers[1] must be an integer, not a string."},
        {[&] { args::objectArrayArgument("items", arguments); }, "items[1] must be an object, not a string."},
        {[&] { args::requiredStringArray("absent", arguments); }, "Missing absent"},
        {[&] { args::requiredObjectArray("list", arguments); },
         "list must be an array of objects, not a string."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(argumentRefusal(c.read), c.error);
    // A real number without a fraction is taken as an integer: 7.0 reads as 7.
    EXPECT_EQ(args::optionalInteger("whole", arguments), 7);
    // The plain array readers turn an absent list into an empty one; only the required variants
    // tell the two apart.
    EXPECT_EQ(args::integerArrayArgument("absent", arguments), std::vector<int64_t>{});
    // The key is called "absent" but is present here, holding an empty array.
    const json emptyList = {{"absent", json::array()}};
    EXPECT_TRUE(args::requiredStringArray("absent", emptyList).empty())
        << "an empty list is sent, not missing";
}

TEST(ToolArguments, OptionalReadersAnswerAbsentOnlyForMissingNullOrEmptyValues) {
    const json arguments = {{"text", " "}, {"empty", ""}, {"flag", false}, {"one", 1}, {"none", nullptr}};
    // A single space is kept here, although requiredString refuses blank text; the optional reader
    // drops just the empty string.
    EXPECT_EQ(args::optionalString("text", arguments), " ");
    EXPECT_EQ(args::optionalString("empty", arguments), std::nullopt);
    EXPECT_EQ(args::optionalString("none", arguments), std::nullopt);
    // An explicit false must come back as a value, so that callers can tell it from a flag that
    // was not sent.
    EXPECT_EQ(args::optionalBool("flag", arguments), false);
    EXPECT_EQ(args::optionalBool("absent", arguments), std::nullopt);
    EXPECT_EQ(args::optionalInteger("one", arguments), 1);
    EXPECT_EQ(args::optionalInteger("none", arguments), std::nullopt);
}

TEST(ToolArguments, ItemsOfListsAreReadByTheirPath) {
    const json arguments = {{"terms", {{{"term", "Acme"}, {"note", 5}}}}, {"plain", {{{"term", "x"}}}}};
    // The items carry the prefix terms[0], which every later read from them puts before the key in
    // its messages.
    const auto items = args::objectArrayArgument("terms", arguments);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(args::requiredString("term", items[0]), "Acme");
    EXPECT_EQ(argumentRefusal([&] { args::optionalString("note", items[0]); }),
              "terms[0].note must be a string, not 5.");
    // The path is given for a missing key as well, so the agent knows which item lacks it.
    EXPECT_EQ(argumentRefusal([&] { args::requiredString("why", items[0]); }), "Missing terms[0].why");
}

TEST(ToolArguments, TextsAndListsAreCappedAndControlCharactersRefused) {
    // The long text is one over the limit of 100 used below. The text with a NUL needs its
    // explicit length of 4, since a bare literal would end at the NUL.
    const json arguments = {{"long", std::string(101, 'a')},
                            {"wide", "\u00e4\u00e4\u00e4"},
                            {"list", json::array({"a", "b", "c"})},
                            {"breaks", "a\nb\r\n\tc"},
                            {"nul", std::string("ab\0c", 4)},
                            {"escape", "x\x1b[31m"},
                            {"bell", "\x07"},
                            {"delete", "a\x7f"},
                            {"c1", "a\u0085"}};
    EXPECT_EQ(argumentRefusal([&] { args::requiredString("long", arguments, 100); }),
              "long has 101 characters; at most 100 are accepted. Shorten it.");
    // Three characters of two bytes each make 6 bytes, which a limit of 3 would refuse if bytes
    // were counted.
    EXPECT_EQ(args::requiredString("wide", arguments, 3), "\u00e4\u00e4\u00e4")
        << "counted in characters, not bytes";
    // A list that is too long is refused as a whole and not cut to the limit.
    EXPECT_EQ(argumentRefusal([&] { args::stringArrayArgument("list", arguments, 2); }),
              "Pass at most 2 list at a time (3 given). Split them over several calls.");
    EXPECT_EQ(args::requiredString("breaks", arguments), "a\nb\r\n\tc");
    // Positions count characters from one: in "ab", NUL, "c" the NUL is character 3. U+0085 takes
    // two bytes in UTF-8 but is still reported as one character, so the C1 range is covered as
    // well as ASCII controls and delete.
    const std::vector<std::pair<std::string, std::string>> controls = {{"nul", "U+0000 at character 3"},
                                                                       {"escape", "U+001B at character 2"},
                                                                       {"bell", "U+0007 at character 1"},
                                                                       {"delete", "U+007F at character 2"},
                                                                       {"c1", "U+0085 at character 2"}};
    for (const auto& [key, where] : controls)
        EXPECT_EQ(argumentRefusal([&] { args::optionalString(key, arguments); }),
                  key + " holds the control character " + where +
                      ". Texts may hold line breaks and tabs but no other control characters.");
    // Elements of a list go through the same check as single texts, with the index in the name.
    const json withNul = {{"x", {"ok", std::string("a\0", 2)}}};
    EXPECT_EQ(
        argumentRefusal([&] { args::stringArrayArgument("x", withNul); }),
        "x[1] holds the control character U+0000 at character 2. Texts may hold line breaks and tabs but "
        "no other control characters.");
}

TEST(ToolArguments, RefusedInputIsShownAsAShortEscapedPrefix) {
    // Short, plain input is shown unchanged, without quotes.
    EXPECT_EQ(args::shownInput("de-DE"), "de-DE");
    EXPECT_EQ(args::shownInput(std::string("a\0b\n", 4)), "a\\u0000b\\n");
    // The prefix is 60 characters: a million become 60 and an ellipsis, so a huge argument can't
    // flood the message.
    const std::string shown(60, 'x');
    EXPECT_EQ(args::shownInput(std::string(1'000'000, 'x')), shown + "\u2026");
}

// A code names the catalog's language in any case and by its aliases; a script or region the
// catalog doesn't hold is a language of its own, never stored under a neighbour's code.
TEST(ToolArguments, MatchCatalogLanguageServesTheLanguageTheAgentMeans) {
    using Languages = std::vector<std::string>;
    // Holds no "en" although that is the source language, so the English cases below can't be
    // answered from this list. Hebrew is present only under its retired code "iw".
    const Languages catalog = {"de", "ja", "sr", "es", "zh-Hans", "pt-BR", "iw"};
    // Each case gives the requested code, the catalog's languages and the expected answer. Two
    // results differ only by catalog: sr-Latn-RS becomes sr-Latn when the catalog has sr-Latn,
    // since Serbia adds nothing to it, but stays whole when only "sr" is there, which implies
    // another script. Codes new to a catalog lose an implied region (it-IT gives it) and keep a
    // telling one in standard case (fr-ca gives fr-CA).
    const std::vector<std::tuple<std::string, Languages, std::string>> cases = {
        {"de", catalog, "de"},
        {"DE", catalog, "de"},
        {"De", catalog, "de"},
        {"JA", catalog, "ja"},
        {"ger", catalog, "de"},           // three-letter, bibliographic
        {"deu", catalog, "de"},           // three-letter
        {"jpn", catalog, "ja"},
        {"he", catalog, "iw"},            // the catalog's own, retired spelling is kept
        {"iw", {"de"}, "he"},             // a retired code, new to the catalog
        {"de-DE", catalog, "de"},         // the region German implies
        {"zh", catalog, "zh-Hans"},       // the script Chinese implies
        {"pt-br", catalog, "pt-BR"},
        {"pt", catalog, "pt-BR"},
        {"de-CH", catalog, "de-CH"},      // a region of its own
        {"sr-Latn", catalog, "sr-Latn"},  // a script of its own
        {"sr-Latn-RS", catalog, "sr-Latn-RS"},
        {"sr-Latn-RS", {"sr-Latn"}, "sr-Latn"},
        {"es-419", catalog, "es-419"},
        {"zh-hant", catalog, "zh-Hant"},
        {"zh-Hans", {"zh-Hant"}, "zh-Hans"},
        {"en-US", catalog, "en"},         // the source language
        {"EN", catalog, "en"},
        {"en-GB", catalog, "en-GB"},      // not the source language, a language of its own
        {"es-MX", {"de"}, "es-MX"},       // new, in the form a catalog keeps
        {"it-IT", {}, "it"},
        {"fr-ca", {}, "fr-CA"},
    };
    for (const auto& [requested, languages, expected] : cases)
        EXPECT_EQ(lumo::matchCatalogLanguage(requested, languages, "en"), expected) << requested;
    // A language's English name, an unknown code, and a known language with an unknown region or
    // script all throw; none falls back to the nearest catalog entry.
    for (const char* refused : {"-de", "german", "xx", "de-XX", "zh-Qqqq", ""})
        EXPECT_THROW(lumo::matchCatalogLanguage(refused, catalog, "en"), lumo::LumoError) << refused;
}

TEST(ToolArguments, ExpectedTextsPreferTheAgentsListElseTheApprovedWordsOfTheCanvas) {
    lumo::ScreenshotCopy copy;
    // Fills one locale's entry in copy, with an approval time only when approved is true.
    const auto set = [&](const std::string& locale, std::vector<lumo::ScreenshotCopy::Item> items, bool approved) {
        copy.sets[locale] = {locale, std::move(items), "claude", 0, 1, std::nullopt, std::nullopt, std::nullopt,
                             approved ? std::optional<int64_t>(1) : std::nullopt, std::nullopt, std::nullopt};
        // Must follow the assignment above, which replaces the whole entry. The source locale
        // en-US gets no sourceVersion.
        if (locale != "en-US") copy.sets[locale].sourceVersion = 1;
    };
    set("en-US", {{"Plan", "All in one", std::nullopt, std::nullopt}, {"Big", std::nullopt, std::nullopt, "ipad"}}, true);
    set("de-DE", {{"Planen", std::nullopt, std::nullopt, std::nullopt}}, true);
    set("fr-FR", {{"Planifier", std::nullopt, std::nullopt, std::nullopt}}, false);
    // The braces make an array holding one object, the same shape that expectedTexts builds from
    // the canvas.
    const json mine = {{{"headline", "Mine"}}};
    // These are the agent's own words. The German and French locales are left out on purpose of
    // the lookup here, so their cases fall through to the canvas copy.
    const json texts = {{"en-US", mine}, {"it", json::array()}};
    // No value means there are no words to expect, which differs from an empty array. The folder
    // name "de" finds the approved de-DE set, whose item names no device and so applies to the
    // iPad too.
    const std::vector<std::tuple<std::string, std::string, std::optional<json>>> cases = {
        {"en-US", "iphone", mine},           // the agent's words win over approved ones
        {"it", "iphone", json::array()},     // an empty list is no words, not absent
        {"de", "ipad", json::parse(R"([{"headline":"Planen"}])")}, // by the folder's App Store locale
        {"de-DE", "iphone", json::parse(R"([{"headline":"Planen"}])")},
        {"fr-FR", "iphone", std::nullopt},   // not approved
        {"xx", "iphone", std::nullopt},
    };
    for (const auto& [locale, device, expected] : cases)
        EXPECT_EQ(lumo::expectedTexts(locale, device, texts, copy, "en-US"), expected) << locale;
    // Without the agent's list: the items of every canvas plus the device's own, in order.
    EXPECT_EQ(lumo::expectedTexts("en-US", "ipad", json::object(), copy, "en-US"),
              json::parse(R"([{"headline":"Plan","subheadline":"All in one"},{"headline":"Big"}])"));
    // On the iPhone the item "Big" drops out, because it is marked for the iPad only.
    EXPECT_EQ(lumo::expectedTexts("en-US", "iphone", json::object(), copy, "en-US"),
              json::parse(R"([{"headline":"Plan","subheadline":"All in one"}])"));
}

TEST(JSONText, SortedPrettyWithSlashesUnescapedAndBrokenBytesReplaced) {
    // The byte 0xff is never valid in UTF-8, and the JSON library's default dump would throw on
    // it. Here it comes out as U+FFFD, the bytes ef bf bd, so one bad text doesn't lose the whole
    // answer.
    const auto text = lumo::jsonText({{"zeta", 1}, {"alpha", "https://a.example/x"}, {"bad", "a\xff"}});
    EXPECT_EQ(text,
              "{\n  \"alpha\": \"https://a.example/x\",\n  \"bad\": \"a\xef\xbf\xbd\",\n  \"zeta\": 1\n}");
}

TEST(AppScope, DraftsOfOtherAppsAreRefusedLikeUnknownOnes) {
    EXPECT_NO_THROW(lumo::AppScope::requireDraftOfApp("listing draft", 7, "app-1", "app-1", "get_proposals"));
    // One owner is another app, the other stands for a draft with no owner found. Both must give
    // the same sentence, so the agent can't learn that the number exists elsewhere.
    for (const auto& owner : {std::optional<std::string>("app-2"), std::optional<std::string>()}) {
        try {
            lumo::AppScope::requireDraftOfApp("listing draft", 7, owner, "app-1", "get_proposals");
            // Reached only when the call did not throw; without it a draft that is let through
            // would pass the test.
            ADD_FAILURE();
        } catch (const LumoError& error) {
            EXPECT_EQ(error.kind(), LumoError::Kind::notFound);
            EXPECT_STREQ(
                error.what(),
                "This app has no listing draft #7. Use an id that get_proposals lists for app_id app-1.");
        }
    }
}
