#include "base/LocaleData.h"
#include "base/Text.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

using lumo::LocaleData;
using lumo::Text;

TEST(LocaleData, EnglishNamesOfLanguagesAndRegions) {
    EXPECT_EQ(LocaleData::languageName("ja"), "Japanese");
    EXPECT_EQ(LocaleData::languageName("fr"), "French");
    EXPECT_EQ(LocaleData::languageName("ko"), "Korean");
    EXPECT_EQ(LocaleData::languageName("zz"), std::nullopt);
    EXPECT_EQ(LocaleData::languageName("not a code"), std::nullopt);
    EXPECT_EQ(LocaleData::languageName(""), std::nullopt);
    EXPECT_EQ(LocaleData::regionName("fr"), "France");
    EXPECT_EQ(LocaleData::regionName("US"), "United States");
    EXPECT_EQ(LocaleData::regionName("QQ"), std::nullopt);
    EXPECT_EQ(LocaleData::regionName("F R"), std::nullopt);
}

TEST(LocaleData, ThreeLetterTerritoryCodes) {
    EXPECT_EQ(LocaleData::regionName("USA"), "United States");
    EXPECT_EQ(LocaleData::regionName("jpn"), "Japan");
    for (const auto& [alpha3, alpha2] : {std::pair{"USA", "US"}, std::pair{"deu", "DE"}, std::pair{"BRA", "BR"}})
        EXPECT_EQ(LocaleData::alpha2Region(alpha3), alpha2) << alpha3;
    for (const auto* notOne : {"QQQ", "US", "", "U-A", "USAA"})
        EXPECT_EQ(LocaleData::alpha2Region(notOne), std::nullopt) << notOne;
}

TEST(LocaleData, LikelyLanguagesOfRegions) {
    for (const auto& [region, language] :
         {std::pair{"US", "en"}, std::pair{"gb", "en"}, std::pair{"FR", "fr"}, std::pair{"JP", "ja"},
          std::pair{"BR", "pt"}, std::pair{"CH", "de"}})
        EXPECT_EQ(LocaleData::likelyLanguage(region), language) << region;
    EXPECT_EQ(LocaleData::likelyLanguage(""), std::nullopt);
    EXPECT_EQ(LocaleData::likelyLanguage("-"), std::nullopt);
}

// The user's locale changes under a running program (and between tests): names and numbers follow.
TEST(LocaleData, FollowsTheUsersLocaleWhenItChanges) {
    const icu::Locale before = icu::Locale::getDefault();
    const auto use = [](const char* name) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(name), status);
    };
    const struct {
        const char* locale;
        const char* grouped;
        const char* japanese;
    } cases[] = {{"en_US", "1,234,567", "Japanese"},
                 {"de_DE", "1.234.567", "Japanisch"},
                 {"fr_FR", "1\u202F234\u202F567", "japonais"}};
    for (const auto& c : cases) {
        use(c.locale);
        EXPECT_EQ(LocaleData::groupedInteger(1234567), c.grouped) << c.locale;
        EXPECT_EQ(LocaleData::localizedLanguageName("ja"), c.japanese) << c.locale;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(before, status);
}

TEST(Text, TrimmedSpacesKeepsLineBreaks) {
    EXPECT_EQ(Text::trimmedSpaces(" \t\u00A0\u3000text \u202F"), "text");
    EXPECT_EQ(Text::trimmedSpaces("text \n"), "text \n");
    EXPECT_EQ(Text::trimmedSpaces("\n text"), "\n text");
    EXPECT_EQ(Text::trimmedSpaces("   "), "");
    EXPECT_TRUE(Text::isLineBreak(U'\u2028'));
    EXPECT_FALSE(Text::isLineBreak(U'\t'));
    EXPECT_TRUE(Text::isAlphabetic(U'é'));
    EXPECT_FALSE(Text::isAlphabetic(U'½'));
}
