#include "base/LumoError.h"
#include "mcp/AppScope.h"
#include "mcp/JSONText.h"
#include "mcp/ToolArguments.h"

#include <gtest/gtest.h>

using lumo::LumoError;
using nlohmann::json;
namespace args = lumo::args;

TEST(ToolArguments, RequiredStringKeepsTheTextAsSentAndRefusesBlankOrMistyped) {
    const json arguments = {
        {"locale", " de "}, {"newline", "\n"}, {"id", 123}, {"blank", " \t\u3000\u00a0"}, {"empty", ""}};
    EXPECT_EQ(args::requiredString("locale", arguments), " de ");
    EXPECT_EQ(args::requiredString("newline", arguments), "\n");
    for (const std::string key : {"id", "blank", "empty", "absent"}) {
        try {
            args::requiredString(key, arguments);
            ADD_FAILURE() << key;
        } catch (const LumoError& error) {
            EXPECT_STREQ(error.what(), ("Unexpected data: Missing " + key).c_str());
        }
    }
    EXPECT_THROW(args::requiredString("x", json::array()), LumoError);
}

TEST(ToolArguments, OptionalReadersAnswerAbsentForEmptyOrMistypedValues) {
    const json arguments = {
        {"text", " "}, {"empty", ""}, {"flag", true}, {"one", 1}, {"big", 18446744073709551615ull},
        {"real", 1.0}};
    EXPECT_EQ(args::optionalString("text", arguments), " ");
    EXPECT_EQ(args::optionalString("empty", arguments), std::nullopt);
    EXPECT_EQ(args::optionalString("one", arguments), std::nullopt);
    EXPECT_EQ(args::optionalBool("flag", arguments), true);
    EXPECT_EQ(args::optionalBool("one", arguments), std::nullopt);
    EXPECT_EQ(args::optionalInteger("one", arguments), 1);
    EXPECT_EQ(args::optionalInteger("big", arguments), std::nullopt);
    EXPECT_EQ(args::optionalInteger("real", arguments), std::nullopt);
    EXPECT_EQ(args::optionalInteger("text", arguments), std::nullopt);
}

TEST(ToolArguments, ArraysCountOnlyWhenEveryElementHasTheKind) {
    const json arguments = {
        {"terms", {"a", "b"}}, {"mixed", {"a", "b", 3}}, {"text", "a"}, {"objects", {{{"a", 1}}}}};
    EXPECT_EQ(args::stringArrayArgument("terms", arguments), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(args::stringArrayArgument("mixed", arguments).empty());
    EXPECT_TRUE(args::stringArrayArgument("text", arguments).empty());
    EXPECT_EQ(args::objectArrayArgument("objects", arguments).size(), 1u);
    EXPECT_TRUE(args::objectArrayArgument("terms", arguments).empty());
    EXPECT_EQ(args::arrayArgument("mixed", arguments, args::Kind::integer).size(), 0u);
}

TEST(ToolArguments, ReviewKeywordTermsTrimsAndDropsEmptyTerms) {
    EXPECT_EQ(lumo::reviewKeywordTerms("habit, goals ,\tplanner,,habit, "),
              (std::vector<std::string>{"habit", "goals", "planner", "habit"}));
    EXPECT_TRUE(lumo::reviewKeywordTerms(std::nullopt).empty());
    EXPECT_EQ(lumo::reviewKeywordTerms("\u3000a b\u3000"), (std::vector<std::string>{"a b"}));
}

TEST(JSONText, SortedPrettyWithSlashesUnescapedAndBrokenBytesReplaced) {
    const auto text = lumo::jsonText({{"zeta", 1}, {"alpha", "https://a.example/x"}, {"bad", "a\xff"}});
    EXPECT_EQ(text,
              "{\n  \"alpha\": \"https://a.example/x\",\n  \"bad\": \"a\xef\xbf\xbd\",\n  \"zeta\": 1\n}");
}

TEST(AppScope, DraftsOfOtherAppsAreRefusedLikeUnknownOnes) {
    EXPECT_NO_THROW(lumo::AppScope::requireDraftOfApp("listing draft", 7, "app-1", "app-1", "get_proposals"));
    for (const auto& owner : {std::optional<std::string>("app-2"), std::optional<std::string>()}) {
        try {
            lumo::AppScope::requireDraftOfApp("listing draft", 7, owner, "app-1", "get_proposals");
            ADD_FAILURE();
        } catch (const LumoError& error) {
            EXPECT_EQ(error.kind(), LumoError::Kind::notFound);
            EXPECT_STREQ(
                error.what(),
                "This app has no listing draft #7. Use an id that get_proposals lists for app_id app-1.");
        }
    }
}
