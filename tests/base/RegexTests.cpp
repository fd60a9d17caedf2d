#include "base/Regex.h"

#include <gtest/gtest.h>
#include <stdexcept>

using lumo::Regex;

TEST(Regex, FirstMatchIsCaseSensitiveUnicode) {
    EXPECT_EQ(Regex(R"(\p{Han}+)").firstMatch("abc 睡眠 x"), "睡眠");
    EXPECT_EQ(Regex("(?<![\\p{L}])Mac(?![\\p{L}])").firstMatch("Macs and a Mac."), "Mac");
    EXPECT_EQ(Regex("mac").firstMatch("Mac"), std::nullopt);
    EXPECT_EQ(Regex("x$").firstMatch("é x"), "x");
    EXPECT_FALSE(Regex("a").found(""));
    EXPECT_THROW(Regex("("), std::invalid_argument);
}

TEST(Regex, EscapedLiteralsMatchOnlyThemselves) {
    for (const std::string literal :
         {"C++", "a.b", "(x)", "[x", "\\E.*", "$1 ^ | ? { } #", "Zigbee 3.0", "ä-ö"}) {
        const Regex pattern("^" + Regex::escaped(literal) + "$");
        EXPECT_TRUE(pattern.found(literal)) << literal;
        EXPECT_FALSE(pattern.found(literal + "x")) << literal;
    }
    EXPECT_FALSE(Regex(Regex::escaped("a.c")).found("abc"));
}

TEST(Regex, FindsAndReplacesEveryMatch) {
    const Regex placeholder("%[0-9]*[@d]");
    EXPECT_EQ(placeholder.matches("%@ and %2d, é%@"), (std::vector<std::string>{"%@", "%2d", "%@"}));
    EXPECT_TRUE(placeholder.matches("none").empty());
    EXPECT_EQ(placeholder.replacingMatches("é%@ and %2d!", "$1 "), "é$1  and $1 !"); // taken literally
    EXPECT_EQ(Regex("x*").replacingMatches("ab", "-"), "-a-b-");
}
