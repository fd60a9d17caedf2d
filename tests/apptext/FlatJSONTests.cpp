/*
 * Tests FlatJSON against the behaviour of the OrderedJSON tree: the same lookups, and the same
 * error text for damaged input. One FlatJSON can read several texts in turn, and its root then
 * stands for the latest one.
 */
#include "apptext/FlatJSON.h"
#include "apptext/OrderedJSON.h"
#include "base/LumoError.h"

#include <gtest/gtest.h>

using lumo::FlatJSON;
using lumo::LumoError;
using lumo::OrderedJSON;

namespace {

// Returns "read" when nothing is thrown. Other exception types pass through and fail the test.
std::string failure(const auto& read) {
    try {
        read();
    } catch (const LumoError& error) {
        return error.message();
    }
    return "read";
}

// Copies keys and texts into strings of their own. Objects are shown as "{}" without going into
// them, while other values give their text.
std::vector<std::pair<std::string, std::string>> membersOf(FlatJSON::Value object) {
    std::vector<std::pair<std::string, std::string>> members;
    object.forEachMember([&](std::string_view key, FlatJSON::Value value) {
        members.emplace_back(key, value.isObject() ? "{}" : std::string(value.text()));
    });
    return members;
}

} // namespace

TEST(FlatJSON, LooksUpMembersAsTheTreeDoes) {
    FlatJSON json;
    json.read(R"({"list": [1, {"a": 2}, [[]], "x"], "a": -1.50e3, "a": 2, "t": true, "f": false,
                 "n": null, "text": "caf\u00e9 \"q\"\n", "café": {"inner": {}}, "last": "z"})");
    const auto root = json.root();
    // Each lookup walks past the containers before it.
    EXPECT_EQ(root.lookup("last")->text(), "z");
    EXPECT_EQ(root.lookup("a")->text(), "-1.50e3"); // the first of repeated keys, as written
    EXPECT_EQ(root.lookup("a")->kind(), FlatJSON::Kind::number);
    EXPECT_TRUE(root.lookup("t")->boolValue());
    EXPECT_EQ(root.lookup("f")->kind(), FlatJSON::Kind::boolean);
    EXPECT_FALSE(root.lookup("f")->boolValue());
    EXPECT_EQ(root.lookup("n")->kind(), FlatJSON::Kind::null);
    EXPECT_EQ(root.lookup("list")->kind(), FlatJSON::Kind::array);
    // The array does hold an object with "a", but a lookup doesn't search inside elements.
    EXPECT_FALSE(root.lookup("list")->lookup("a"));
    EXPECT_EQ(root.lookup("text")->text(), "café \"q\"\n");
    // A decomposed spelling finds the precomposed key.
    EXPECT_TRUE(root.lookup("cafe\u0301")->lookup("inner")->isObject());
    EXPECT_FALSE(root.lookup("missing"));
    // Nine, since the walk visits both "a" members while a lookup finds the first.
    EXPECT_EQ(membersOf(root).size(), 9u);
    EXPECT_EQ(membersOf(*root.lookup("café")),
              (std::vector<std::pair<std::string, std::string>>{{"inner", "{}"}}));
    EXPECT_EQ(root.lookup("text")->lookup("x"), std::nullopt);
}

TEST(FlatJSON, ReadingAgainReplacesWhatWasHeld) {
    FlatJSON json;
    // Larger and deeper than the next text, so anything left over from it would show.
    json.read(R"({"a": {"b": [1, 2, 3], "c": "long enough to take room"}})");
    json.read(R"({"c": "d"})");
    EXPECT_EQ(membersOf(json.root()), (std::vector<std::pair<std::string, std::string>>{{"c", "d"}}));
    json.read("\"plain\"");
    EXPECT_EQ(json.root().text(), "plain");
    EXPECT_FALSE(json.root().lookup("c"));
}

TEST(FlatJSON, RefusesWhatTheTreeRefusesWithTheSameText) {
    const std::vector<std::string> damaged{
        "",          "{\"a\" 1}",           "[1,]",  "{} x",    "\xEF\xBB\xBF{}", "[01]",  "\"\x01\"",
        "[tru]",     "{\"a\":1,}",          "{1:2}", "\"\\x\"", "\"\\ud83d\"",    "[1 2]", "\"\xC3\"",
        "{\"a\":[}", std::string(600, '['), "nul",
    };
    for (const auto& input : damaged) {
        const auto tree = failure([&] { OrderedJSON::parse(input, OrderedJSON::Grammar::standard); });
        // Makes sure the tree refuses the input too; otherwise two "read" results would count as a
        // match.
        EXPECT_NE(tree, "read") << input;
        FlatJSON json;
        EXPECT_EQ(failure([&] { json.read(input); }), tree) << input;
    }
}
