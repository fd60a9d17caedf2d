#include "base/Text.h"

#include <gtest/gtest.h>

using lumo::Text;

TEST(TextCharacters, SplitsIntoUserPerceivedCharactersAndScalars) {
    using Views = std::vector<std::string_view>;
    EXPECT_EQ(Text::characters("ae\u0301\r\n🇩🇪"), (Views{"a", "e\u0301", "\r\n", "🇩🇪"}));
    EXPECT_EQ(Text::characters(""), Views{});
    EXPECT_EQ(Text::scalars("a\u00E9\U0001F600"), U"a\u00E9\U0001F600");
    EXPECT_EQ(Text::scalars("a\xFFz"), U"a\uFFFDz");
}

TEST(TextCharacters, RunsKeepTheMaximalStretchesOfAClass) {
    using Views = std::vector<std::string_view>;
    EXPECT_EQ(Text::runs("Photo-Editor & 写真・加工", &Text::isAlphanumeric),
              (Views{"Photo", "Editor", "写真", "加工"}));
    EXPECT_EQ(Text::runs("  ", &Text::isAlphanumeric), Views{});
    EXPECT_EQ(Text::runs("हिंदी", &Text::isAlphanumeric), Views{"हिंदी"}) << "marks belong to the word";
}

TEST(TextCharacters, ClassesOfScalars) {
    EXPECT_TRUE(Text::isAlphanumeric(U'\u0301'));
    EXPECT_FALSE(Text::isAlphanumeric(U'-'));
    EXPECT_TRUE(Text::isLetterOrNumber(U'\u00BD'));
    EXPECT_TRUE(Text::isLetterOrNumber(U'\u5199'));
    EXPECT_FALSE(Text::isLetterOrNumber(U'\''));
    EXPECT_TRUE(Text::isWhiteSpace(U'\u3000'));
    EXPECT_TRUE(Text::isWhiteSpace(U'\n'));
    EXPECT_FALSE(Text::isWhiteSpace(U'\u200B'));
}
