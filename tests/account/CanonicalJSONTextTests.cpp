#include "account/CanonicalJSONText.h"
#include "account/SyncJSON.h"

#include <gtest/gtest.h>

using lumo::CanonicalJSONText;
using lumo::SyncJSON;

namespace {

enum class Path { fast, declined, either };

} // namespace

// Whatever the fast path writes must be the tree path's text byte for byte, and it must never
// accept a text the parser refuses.
TEST(CanonicalJSONText, WritesTheTreePathsTextOrDeclines) {
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    const struct {
        std::string text;
        Path path;
    } cases[] = {
        {R"({})", Path::fast},
        {R"([])", Path::fast},
        {R"("")", Path::fast},
        {R"({"a":{},"b":[],"c":""})", Path::fast},
        {" \t\r\n[ 1 , { \"b\" : 2 , \"a\" : [ ] } ]\n", Path::fast},
        {R"({"b":1,"a":2,"c":{"z":[{"y":1,"x":2}],"m":null}})", Path::fast},
        {R"({"a":1,"b":2,"a":3})", Path::fast},
        {R"({"a":1,"a":{"x":1}})", Path::fast},
        {R"({"é":1,"e":2,"\u00e9x":3,"😀":4,"":5,"E":6})", Path::fast},
        {R"({"😀":1,"":2})", Path::fast},
        {R"(["\"\\\/\b\f\n\r\t","\u0000\u001f\u007f","\u00E9\uD83D\uDE00","caf\u00e9 😀 ✓"])", Path::fast},
        {R"({"k\"ey":1,"k\u0041":2,"kA":3})", Path::fast},
        {"\"\xe2\x80\xa8 line separator and / slash\"", Path::fast},
        {R"([0,-0,1,-1,1.0,1.5,-3.25,0.1,1e2,1E+2,2e-2,1.5e-7,1e21,1e20,123456789012345678901234])", Path::fast},
        {R"([9007199254740993,18446744073709551615,18446744073709551616,-9223372036854775809,4.35,1234.5678])",
         Path::fast},
        {R"([5e-324,1e-400])", Path::either},
        {R"(true)", Path::fast},
        {R"(null)", Path::fast},
        {R"(42)", Path::fast},
        {R"([true,false,null])", Path::fast},
        {deep, Path::either},
        {"", Path::declined},
        {"  ", Path::declined},
        {"[1,]", Path::declined},
        {"{\"a\":1,}", Path::declined},
        {"{\"a\" 1}", Path::declined},
        {"{a:1}", Path::declined},
        {"[01]", Path::declined},
        {"[1.]", Path::declined},
        {"[.5]", Path::declined},
        {"[+1]", Path::declined},
        {"[1e]", Path::declined},
        {"[1e400]", Path::declined},
        {"[NaN]", Path::declined},
        {"[Infinity]", Path::declined},
        {"[nul]", Path::declined},
        {"[1] x", Path::declined},
        {"[1][2]", Path::declined},
        {R"(["\ud800"])", Path::declined},
        {R"(["\udc00"])", Path::declined},
        {R"(["\ud800\u0041"])", Path::declined},
        {R"(["\x"])", Path::declined},
        {R"(["\u12"])", Path::declined},
        {"[\"tab\there\"]", Path::declined},
        {"[\"unterminated]", Path::declined},
        {"[\"\xff\"]", Path::declined},
        {"[\"\xc0\xaf\"]", Path::declined},
        {"[\"\xed\xa0\x80\"]", Path::declined},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto tree = SyncJSON::parse(c.text);
        std::string out = "prefix";
        const bool handled = CanonicalJSONText::append(out, c.text);
        if (c.path != Path::either) {
            EXPECT_EQ(handled, c.path == Path::fast);
        }
        if (handled) {
            ASSERT_TRUE(tree) << "accepted a text the parser refuses";
            EXPECT_EQ(out, "prefix" + tree->canonicalText());
        } else {
            EXPECT_EQ(out, "prefix");
        }
    }
}
