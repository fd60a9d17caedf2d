// The presets' on state and the picker's rows, search and saved order, without a display.
#include "app/model/languages/CountryChoice.h"
#include "store/Catalog.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <unicode/locid.h>

namespace lumo::testing {
namespace {

// The comparison is between sets: the same eight countries in reverse order turn the preset on,
// while one more, too few or none leave it off.
TEST(CountryChoice, PresetIsOnOnlyForExactlyItsGroup) {
    const std::vector<std::string> americas = {"us", "ca", "mx", "br", "ar", "cl", "co", "pe"};
    const struct {
        std::vector<std::string> countries;
        bool on;
    } cases[] = {
        {{}, false},
        {{"pe", "co", "cl", "ar", "br", "mx", "ca", "us"}, true},
        {{"us", "ca", "mx", "br", "ar", "cl", "co", "pe", "de"}, false},
        {{"us", "ca"}, false},
    };
    // The sizes 0, 8, 9 and 2 differ, so the number printed on a failure tells which case it was.
    for (const auto& test : cases)
        EXPECT_EQ(CountryChoice::presetOn(test.countries, americas), test.on) << test.countries.size();
}

TEST(CountryChoice, PickerListsSearchableStorefrontsWithTheirLanguages) {
    const std::vector<Storefront> storefronts = {
        {"CH", "Switzerland", "ch", "de-DE", {"fr-FR", "it"}, 143459},
        {"XK", "Kosovo", "xk", "en-US", {}, std::nullopt},
        {"DE", "Germany", "de", "de-DE", {}, 143443},
    };
    const auto rows = CountryChoice::pickerRows(storefronts);
    // The entry whose last field is empty gets no row. The other two keep the order they were
    // given in, with Switzerland ahead of Germany.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].country, "ch");
    // The main language is named and the others are counted; the tooltip then names those others.
    EXPECT_EQ(rows[0].languages, "German + 2 more");
    EXPECT_EQ(rows[0].tooltip, "Also reads French, Italian");
    EXPECT_EQ(rows[1].tooltip, "Reads only German");

    // The result holds indexes into rows. Row 0 has "German" in its languages text but isn't
    // found, since only country names are searched.
    EXPECT_EQ(CountryChoice::matching(rows, "GERM"), (std::vector<std::size_t>{1}));
    EXPECT_EQ(CountryChoice::matching(rows, ""), (std::vector<std::size_t>{0, 1}));
    EXPECT_TRUE(CountryChoice::matching(rows, "de").empty()); // names only, never codes
    EXPECT_TRUE(CountryChoice::matching(rows, "atlantis").empty());
}

// The picker's search folds case as the user's language does.
TEST(CountryChoice, SearchFoldsCaseInTheUsersLocale) {
    const auto rows = CountryChoice::pickerRows({{"TR", "T\u00fcrkiye", "tr", "tr-TR", {}, 143480},
                                                 {"IN", "India", "in", "en-GB", {}, 143467}});
    // ICU's default locale is shared by the whole process, so it is kept here and put back at the
    // end. The checks in between use EXPECT, which carries on after a failure and so still reaches
    // that last step.
    const icu::Locale before = icu::Locale::getDefault();
    // ICU functions do nothing when handed a status that already holds a failure, so it has to
    // start at zero.
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("tr_TR"), status);
    EXPECT_EQ(CountryChoice::matching(rows, "T\u00dcRK\u0130YE"), (std::vector<std::size_t>{0}));
    EXPECT_TRUE(CountryChoice::matching(rows, "INDIA").empty()) << "a Turkish I is a dotless i";
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    // The same rows match once the locale is English, so the query is folded at search time with
    // the locale then in force.
    EXPECT_EQ(CountryChoice::matching(rows, "INDIA"), (std::vector<std::size_t>{1}));
    icu::Locale::setDefault(before, status);
}

TEST(CountryChoice, SavedCountriesFollowTheCatalogAndDropUnknownCodes) {
    const auto& storefronts = Catalog::storefronts();
    // Gives a code's place in the catalog. The test compares two places instead of naming them, so
    // it holds wherever the catalog puts France and Germany.
    const auto position = [&](const std::string& code) {
        return std::find_if(storefronts.begin(), storefronts.end(),
                            [&](const Storefront& storefront) { return storefront.country == code; }) -
               storefronts.begin();
    };
    const auto saved = CountryChoice::inCatalogOrder(storefronts, {"fr", "de", "zz"});
    // "zz" is in no storefront and is dropped without an error.
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_LT(position(saved[0]), position(saved[1]));
    EXPECT_EQ(std::set<std::string>(saved.begin(), saved.end()), (std::set<std::string>{"de", "fr"}));
}

} // namespace
} // namespace lumo::testing
