#include "store/LanguageReach.h"

#include <gtest/gtest.h>

using lumo::LanguageReach;
using lumo::Storefront;
using Level = LanguageReach::Level;

namespace {

Storefront storefront(const std::string& region, const std::string& name, const std::string& locale,
                      std::vector<std::string> extra = {}) {
    std::string country = region;
    for (char& c : country)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return {region, name, country, locale, std::move(extra), 1};
}

const std::vector<Storefront> storefronts{
    storefront("DE", "Germany", "de-DE", {"en-GB"}),
    storefront("AT", "Austria", "de-DE", {"en-GB"}),
    storefront("CH", "Switzerland", "de-DE", {"fr-FR", "it", "en-GB"}),
    storefront("FR", "France", "fr-FR", {"en-GB"}),
    storefront("BE", "Belgium", "nl-NL", {"fr-FR", "en-GB"}),
    storefront("GB", "United Kingdom", "en-GB"),
    storefront("JP", "Japan", "ja", {"en-US"}),
    storefront("US", "United States", "en-US", {"es-MX"}),
};

std::vector<std::string> regions(const LanguageReach::Gap& gap) {
    std::vector<std::string> out;
    for (const auto& storefront : gap.countries)
        out.push_back(storefront.region);
    return out;
}

} // namespace

TEST(LanguageReach, EmptyLocalesLeaveEveryStorefrontOnTheFallback) {
    const LanguageReach reach({}, storefronts);
    EXPECT_EQ(reach.count(Level::fallback), 8);
    EXPECT_EQ(reach.count(Level::native), 0);
    ASSERT_EQ(reach.gaps.size(), 6u);
    EXPECT_EQ(reach.gaps[0].locale, "de-DE");
    EXPECT_EQ(regions(reach.gaps[0]), (std::vector<std::string>{"AT", "DE", "CH"}));
    // Equal counts by locale.
    std::vector<std::string> rest;
    for (size_t i = 1; i < reach.gaps.size(); ++i)
        rest.push_back(reach.gaps[i].locale);
    EXPECT_EQ(rest, (std::vector<std::string>{"en-GB", "en-US", "fr-FR", "ja", "nl-NL"}));
}

TEST(LanguageReach, SecondaryStorefrontsStillCountTowardsTheirDefaultLocalesGap) {
    const LanguageReach reach({"fr-FR", "en-GB", "en-GB"}, storefronts);
    EXPECT_EQ(reach.levels.at("FR"), Level::native);
    EXPECT_EQ(reach.levels.at("GB"), Level::native);
    EXPECT_EQ(reach.levels.at("DE"), Level::secondary);
    EXPECT_EQ(reach.levels.at("BE"), Level::secondary);
    EXPECT_EQ(reach.levels.at("JP"), Level::fallback);
    EXPECT_EQ(reach.count(Level::native) + reach.count(Level::secondary) + reach.count(Level::fallback), 8);
    std::vector<std::string> locales;
    for (const auto& gap : reach.gaps)
        locales.push_back(gap.locale);
    EXPECT_EQ(locales, (std::vector<std::string>{"de-DE", "en-US", "ja", "nl-NL"}));
    EXPECT_EQ(regions(reach.gaps[3]), (std::vector<std::string>{"BE"}));
}

TEST(LanguageReach, LocalesMatchExactlyAndALaterStorefrontOfARegionWins) {
    EXPECT_EQ(LanguageReach({"en-us"}, storefronts).levels.at("US"), Level::fallback);
    const LanguageReach reach({"ja"}, {storefront("JP", "Japan", "ja"), storefront("JP", "Japan 2", "ko")});
    EXPECT_EQ(reach.levels.size(), 1u);
    EXPECT_EQ(reach.levels.at("JP"), Level::fallback);
    ASSERT_EQ(reach.gaps.size(), 1u);
    EXPECT_EQ(reach.gaps[0].locale, "ko");
}
