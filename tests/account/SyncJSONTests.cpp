#include "account/SyncHash.h"
#include "account/SyncJSON.h"
#include "account/SyncTime.h"
#include "base/Hashing.h"

#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_set>

using lumo::SyncHash;
using lumo::SyncJSON;
using lumo::SyncTime;

TEST(SyncJSON, CanonicalTextSortsObjectMembersAndKeepsArrayOrder) {
    SyncJSON::Object forward{
        {"b", SyncJSON::number(1)}, {"B", SyncJSON::number(2)}, {"a", SyncJSON::number(3)}};
    SyncJSON::Object backward;
    backward.emplace("a", SyncJSON::number(3));
    backward.emplace("B", SyncJSON::number(2));
    backward.emplace("b", SyncJSON::number(1));
    EXPECT_EQ(SyncJSON::object(forward).canonicalText(), R"({"B":2,"a":3,"b":1})");
    EXPECT_EQ(SyncJSON::object(forward), SyncJSON::object(backward));

    const auto array = SyncJSON::array({SyncJSON::number(2), SyncJSON::number(1)});
    EXPECT_EQ(array.canonicalText(), "[2,1]");
    EXPECT_NE(array, SyncJSON::array({SyncJSON::number(1), SyncJSON::number(2)}));
}

TEST(SyncJSON, ParsedDocumentsComeOutCanonical) {
    const auto value = SyncJSON::parse(
        R"({ "z": [true, false, null, 1.0, "a\nb"], "q\"k": {}, "e": [], "n": -0.0, "u": "\u001f\u2028" })");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->canonicalText(),
              "{\"e\":[],\"n\":0,\"q\\\"k\":{},\"u\":\"\\u001f\u2028\",\"z\":[true,false,null,1,\"a\\nb\"]}");
    EXPECT_EQ(value->contentHash(), lumo::sha256Hex(value->canonicalText()));
}

TEST(SyncJSON, ParseAcceptsBareScalarsAndRefusesNonsense) {
    EXPECT_EQ(SyncJSON::parse("12"), SyncJSON::number(12));
    EXPECT_EQ(SyncJSON::parse("true"), SyncJSON::boolean(true));
    EXPECT_EQ(SyncJSON::parse("true")->kind(), SyncJSON::Kind::boolean);
    EXPECT_EQ(SyncJSON::parse("\"x\""), SyncJSON::string("x"));
    EXPECT_FALSE(SyncJSON::parse("{nope"));
    EXPECT_FALSE(SyncJSON::parse(std::nullopt));
    EXPECT_EQ(SyncJSON::parse("18446744073709551615")->numberValue(), 18446744073709551615.0);
}

TEST(SyncJSON, ConversionsAndAccessors) {
    EXPECT_TRUE(SyncJSON::fromDate(std::nullopt).isNull());
    EXPECT_EQ(SyncJSON::fromDate(1704164645.006), SyncJSON::string("2024-01-02T03:04:05.006Z"));
    EXPECT_EQ(SyncJSON::fromInt(7), SyncJSON::number(7));
    EXPECT_TRUE(SyncJSON::fromString(std::nullopt).isNull());
    EXPECT_TRUE(SyncJSON::fromDouble(std::nullopt).isNull());

    const auto record = *SyncJSON::parse(R"({"n": -2.9, "s": "x", "b": false})");
    EXPECT_EQ(record.lookup("n")->intValue(), -2);
    EXPECT_EQ(record.lookup("s")->stringValue(), "x");
    EXPECT_EQ(record.lookup("b")->boolValue(), false);
    EXPECT_EQ(record.lookup("missing"), nullptr);
    EXPECT_EQ(SyncJSON::number(1).lookup("n"), nullptr);
    EXPECT_FALSE(record.lookup("s")->numberValue());
}

TEST(SyncJSON, IntValueClampsOutOfRangeNumbersAndRefusesNaN) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(SyncJSON::number(1e300).intValue(), max);
    EXPECT_EQ(SyncJSON::number(9223372036854775808.0).intValue(), max);
    EXPECT_EQ(SyncJSON::number(-9223372036854775808.0).intValue(), min);
    EXPECT_EQ(SyncJSON::number(-1e300).intValue(), min);
    EXPECT_EQ(SyncJSON::number(std::numeric_limits<double>::infinity()).intValue(), max);
    EXPECT_FALSE(SyncJSON::number(std::numeric_limits<double>::quiet_NaN()).intValue());
}

TEST(SyncJSON, ToJSONKeepsSmallIntegersIntegral) {
    EXPECT_TRUE(SyncJSON::number(42).toJSON().is_number_integer());
    EXPECT_TRUE(SyncJSON::number(9.5e15).toJSON().is_number_float());
    EXPECT_TRUE(SyncJSON::number(0.5).toJSON().is_number_float());
    EXPECT_EQ(SyncJSON::parse(R"({"a":[1,true,null]})")->toJSON().dump(), R"({"a":[1,true,null]})");
}

TEST(SyncJSON, EqualValuesHashAlikeAndZeroesAreEqual) {
    EXPECT_EQ(SyncJSON::number(0.0), SyncJSON::number(-0.0));
    EXPECT_EQ(SyncJSON::number(0.0).hashValue(), SyncJSON::number(-0.0).hashValue());
    EXPECT_NE(SyncJSON::number(1), SyncJSON::boolean(true));
    std::unordered_set<SyncJSON> set{SyncJSON(),           SyncJSON::boolean(false), SyncJSON::number(0),
                                     SyncJSON::string(""), SyncJSON::array({}),      SyncJSON::object({})};
    EXPECT_EQ(set.size(), 6u);
}

TEST(SyncHash, ManifestDigestSortsLinesByCodeUnits) {
    EXPECT_EQ(SyncHash::manifestDigest({}), lumo::sha256Hex(""));
    const std::string separator(SyncHash::fieldSeparator);
    EXPECT_EQ(
        SyncHash::manifestDigest({{"a", "h1", false}, {"B", "h2", true}}),
        lumo::sha256Hex("B" + separator + "h2" + separator + "1\na" + separator + "h1" + separator + "0"));

    // A key that is a prefix of another: the separator (U+001F) takes part in the order.
    const std::string expected =
        lumo::sha256Hex("k\x01" + separator + "h" + separator + "0\nk" + separator + "h" + separator +
                        "0\nk~" + separator + "h" + separator + "0");
    EXPECT_EQ(SyncHash::manifestDigest({{"k~", "h", false}, {"k", "h", false}, {"k\x01", "h", false}}),
              expected);
    EXPECT_EQ(SyncHash::manifestDigest({{"k", "h", false}, {"k\x01", "h", false}, {"k~", "h", false}}),
              expected);
}

TEST(SyncTime, WritesUTCWithMilliseconds) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {1704164645.006, "2024-01-02T03:04:05.006Z"},
        {0.0005, "1970-01-01T00:00:00.001Z"},
        {-0.001, "1969-12-31T23:59:59.999Z"},
        {0, "1970-01-01T00:00:00.000Z"},
        {951782400, "2000-02-29T00:00:00.000Z"},
        {-62135596800.0, "0001-01-01T00:00:00.000Z"},
        {253402300799.999, "9999-12-31T23:59:59.999Z"},
        {std::numeric_limits<double>::quiet_NaN(), "1970-01-01T00:00:00.000Z"},
        // Far outside the millisecond range: clamped to its ends, never overflowing on the way.
        {1e300, "292278994-08-17T07:12:55.807Z"},
        {std::numeric_limits<double>::infinity(), "292278994-08-17T07:12:55.807Z"},
        {-1e300, "-292275055-05-16T16:47:04.192Z"},
        {-std::numeric_limits<double>::infinity(), "-292275055-05-16T16:47:04.192Z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SyncTime::string(c.seconds), c.text) << c.seconds;
}

TEST(SyncTime, ReadsItsOwnTextsAndTextsWithoutFractions) {
    const double moment = 1704164645.006;
    EXPECT_NEAR(*SyncTime::date(SyncTime::string(moment)), moment, 1e-6);
    EXPECT_EQ(SyncTime::date("2024-01-02T03:04:05Z"), 1704164645.0);
    EXPECT_EQ(SyncTime::date("2024-01-02T05:04:05+02:00"), 1704164645.0);
    EXPECT_FALSE(SyncTime::date("2024-01-02"));
    EXPECT_FALSE(SyncTime::date(std::nullopt));
}

// A value held only as its canonical text answers every question as its tree does.
TEST(SyncJSON, AFlatValueBehavesAsItsTree) {
    const std::string text = R"({"a":[1,2.5,"x"],"b":{"c":null},"d":true})";
    const SyncJSON tree = *SyncJSON::parse(text);
    const SyncJSON flat = SyncJSON::canonical(text);
    EXPECT_EQ(flat.kind(), SyncJSON::Kind::object);
    EXPECT_EQ(SyncJSON::canonical("[1]").kind(), SyncJSON::Kind::array);
    EXPECT_EQ(flat, tree);
    EXPECT_EQ(tree, flat);
    EXPECT_NE(flat, SyncJSON::canonical(R"({"a":[]})"));
    EXPECT_EQ(flat.hashValue(), tree.hashValue());
    EXPECT_EQ(flat.canonicalText(), text);
    EXPECT_EQ(flat.contentHash(), tree.contentHash());
    EXPECT_EQ(flat.toJSON(), tree.toJSON());
    ASSERT_TRUE(flat.lookup("b"));
    EXPECT_TRUE(flat.lookup("b")->lookup("c")->isNull());
    ASSERT_TRUE(flat.lookup("a")->arrayValue());
    EXPECT_EQ(flat.lookup("a")->arrayValue()->size(), 3u);
    EXPECT_EQ(flat.objectValue()->size(), 3u);
    const SyncJSON copy = flat;
    EXPECT_EQ(copy.lookup("d")->boolValue(), true);
    EXPECT_FALSE(flat.stringValue());
}

TEST(SyncJSON, AFlatTextIsRewrittenInPlaceOnlyWhereNoOtherHolderOrTreeSeesIt) {
    SyncJSON alone = SyncJSON::canonical(R"({"a":1})");
    std::string* text = SyncJSON::rewritableCanonicalText(alone);
    ASSERT_NE(text, nullptr);
    *text = R"({"a":2})";
    EXPECT_EQ(alone.canonicalText(), R"({"a":2})");
    EXPECT_EQ(alone.lookup("a")->intValue(), 2);
    EXPECT_EQ(SyncJSON::rewritableCanonicalText(alone), nullptr) << "its tree was read";

    SyncJSON shared = SyncJSON::canonical(R"({"b":2})");
    const SyncJSON other = shared;
    EXPECT_EQ(SyncJSON::rewritableCanonicalText(shared), nullptr);
    EXPECT_EQ(other.canonicalText(), R"({"b":2})");

    SyncJSON tree = *SyncJSON::parse(R"({"c":3})");
    EXPECT_EQ(SyncJSON::rewritableCanonicalText(tree), nullptr) << "a tree has no text to write over";
}
