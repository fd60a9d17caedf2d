#include "base/LumoError.h"
#include "store/Catalog.h"

#include <cctype>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

using lumo::ListingLocale;
using lumo::LumoError;
using lumo::Storefront;
namespace Catalog = lumo::Catalog;

namespace {

// A small catalog: two English locales, one German; a storefront without a country; a region that is
// also another storefront's country; two storefronts sharing a region.
constexpr const char* fixture = R"json({
  "locales": [
    {"locale": "en-US", "name": "English (U.S.)", "lang": "en", "rtl": false},
    {"locale": "en-GB", "name": "English (U.K.)", "lang": "en", "rtl": false},
    {"locale": "de-DE", "name": "German", "lang": "de", "rtl": false},
    {"locale": "ar-SA", "name": "Arabic", "lang": "ar", "rtl": true, "note": "ignored"}
  ],
  "storefronts": [
    {"region": "US", "name": "United States", "country": "us", "locale": "en-US", "extra": [], "storefrontID": 143441},
    {"region": "QQ", "name": "No Search Land", "locale": "en-GB", "extra": [], "storefrontID": null},
    {"region": "DE", "name": "Germany", "country": "zz", "locale": "de-DE", "extra": ["en-GB"], "storefrontID": 143443},
    {"region": "ZZ", "name": "Zed", "country": "yy", "locale": "en-GB", "extra": []},
    {"region": "QQ", "name": "Second Q", "locale": "en-GB", "extra": []}
  ]
})json";

Catalog::File fixtureCatalog() {
    return Catalog::decode(fixture);
}

Storefront storefront(std::string name, std::optional<std::string> country, std::optional<int64_t> id) {
    return Storefront{.region = "XX",
                      .name = std::move(name),
                      .country = std::move(country),
                      .locale = "en-GB",
                      .extra = {},
                      .storefrontID = id};
}

} // namespace

TEST(Catalog, StorefrontFindsCountryInAnyCaseThenRegion) {
    const auto catalog = fixtureCatalog();
    const std::map<std::string, std::optional<std::string>> expectedName = {
        {"us", "United States"},
        {"US", "United States"},
        {"uS", "United States"},
        {"qq", "No Search Land"}, // no country: only the region pass finds it, and the earlier of two
        {"de", "Germany"},        // region pass
        {"zz", "Germany"},        // country pass wins over the region "ZZ"
        {"yy", "Zed"},
        {"xx", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [code, name] : expectedName) {
        const auto found = catalog.storefront(code);
        EXPECT_EQ(found ? std::optional(found->name) : std::nullopt, name) << code;
    }
}

TEST(Catalog, LocaleIsExactWhileAppStoreLocaleAcceptsLooseInput) {
    const auto catalog = fixtureCatalog();
    EXPECT_FALSE(catalog.locale("en-us"));
    ASSERT_TRUE(catalog.locale("ar-SA"));
    EXPECT_TRUE(catalog.locale("ar-SA")->rtl);

    const std::map<std::string, std::optional<std::string>> expected = {
        {"en-US", "en-US"},   {"en-us", "en-US"},      {"EN-gb", "en-GB"},
        {"de", "de-DE"},                                                     // the only German locale
        {"DE", "de-DE"},      {"ar", "ar-SA"},         {"en", std::nullopt}, // two English locales: ambiguous
        {"fr", std::nullopt}, {"de-AT", std::nullopt}, {"-", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [code, locale] : expected)
        EXPECT_EQ(catalog.appStoreLocale(code), locale) << code;
}

TEST(Catalog, DecodesOptionalKeysAsAbsentAndIgnoresUnknownKeys) {
    const auto catalog = fixtureCatalog();
    ASSERT_EQ(catalog.locales.size(), 4u);
    ASSERT_EQ(catalog.storefronts.size(), 5u);
    const auto& noSearch = catalog.storefronts[1];
    EXPECT_FALSE(noSearch.country);
    EXPECT_FALSE(noSearch.storefrontID);
    EXPECT_TRUE(noSearch.extra.empty());
    EXPECT_EQ(catalog.storefronts[0].storefrontID, 143441);
}

TEST(Catalog, AnyBadEntryFailsTheWholeFile) {
    const std::string locale = R"({"locale": "en-US", "name": "English", "lang": "en", "rtl": false})";
    const auto withStorefront = [&](const std::string& storefront) {
        return R"({"locales": [)" + locale + R"(], "storefronts": [)" + storefront + "]}";
    };
    const std::vector<std::pair<std::string, std::string>> cases = {
        {withStorefront(R"({"region": "US", "name": "US", "locale": "en-US"})"), "no \"extra\""},
        {withStorefront(R"({"region": "US", "name": "US", "locale": "en-US", "extra": "en-GB"})"),
         "\"extra\""},
        {withStorefront(R"({"region": "US", "name": "US", "locale": "en-US", "extra": [1]})"), "\"extra\""},
        {withStorefront(
             R"({"region": "US", "name": "US", "locale": "en-US", "extra": [], "storefrontID": "1"})"),
         "\"storefrontID\""},
        {withStorefront(
             R"({"region": "US", "name": "US", "locale": "en-US", "extra": [], "storefrontID": 1.5})"),
         "\"storefrontID\""},
        {withStorefront(
             R"({"region": "US", "name": "US", "locale": "en-US", "extra": [], "storefrontID": true})"),
         "\"storefrontID\""},
        {withStorefront(R"({"region": "US", "name": "US", "locale": "en-US", "extra": [], "country": 1})"),
         "\"country\""},
        {withStorefront(R"({"Region": "US", "name": "US", "locale": "en-US", "extra": []})"), "\"region\""},
        {withStorefront(R"({"region": null, "name": "US", "locale": "en-US", "extra": []})"), "\"region\""},
        {withStorefront(R"(["US"])"), "storefront 1"},
        {R"({"locales": [{"locale": "en-US", "name": "English", "lang": "en"}], "storefronts": []})",
         "\"rtl\""},
        {R"({"locales": [{"locale": "en-US", "name": "English", "lang": "en", "rtl": 0}], "storefronts": []})",
         "\"rtl\""},
        {R"({"storefronts": []})", "\"locales\""},
        {R"({"locales": [], "storefronts": {}})", "\"storefronts\""},
        {R"([])", "not a JSON object"},
        {R"({"locales": [], )", "not valid JSON"},
        {"", "not valid JSON"},
    };
    for (const auto& [text, mention] : cases) {
        try {
            Catalog::decode(text);
            ADD_FAILURE() << "decoded: " << text;
        } catch (const LumoError& error) {
            EXPECT_EQ(error.kind(), LumoError::Kind::badData);
            EXPECT_NE(error.message().find(mention), std::string::npos) << error.message();
        }
    }
    EXPECT_NO_THROW(
        Catalog::decode(withStorefront(R"({"region": "US", "name": "US", "locale": "en-US", "extra": []})")));
}

TEST(Catalog, EncodingKeepsKeyOrderAndLeavesOutAbsentOptionals) {
    Storefront full{.region = "US",
                    .name = "United States",
                    .country = "us",
                    .locale = "en-US",
                    .extra = {"es-MX"},
                    .storefrontID = 143441};
    EXPECT_EQ(full.toJSON().dump(),
              R"({"region":"US","name":"United States","country":"us","locale":"en-US",)"
              R"("extra":["es-MX"],"storefrontID":143441})");
    EXPECT_EQ(storefront("Q", std::nullopt, std::nullopt).toJSON().dump(),
              R"({"region":"XX","name":"Q","locale":"en-GB","extra":[]})");
    EXPECT_EQ(Storefront::fromJSON(nlohmann::json::parse(full.toJSON().dump())), full);

    const ListingLocale hebrew{.locale = "he", .name = "Hebrew", .lang = "he", .rtl = true};
    EXPECT_EQ(hebrew.toJSON().dump(), R"({"locale":"he","name":"Hebrew","lang":"he","rtl":true})");
    EXPECT_EQ(ListingLocale::fromJSON(nlohmann::json::parse(hebrew.toJSON().dump())), hebrew);
}

TEST(Storefront, LocalesPutTheDefaultFirstAndKeepRepeats) {
    Storefront swiss = storefront("Switzerland", "ch", 143459);
    swiss.locale = "de-DE";
    swiss.extra = {"fr-FR", "de-DE"};
    EXPECT_EQ(swiss.locales(), (std::vector<std::string>{"de-DE", "fr-FR", "de-DE"}));
}

TEST(Storefront, SearchableNeedsCountryAndNumber) {
    EXPECT_TRUE(storefront("A", "us", 1).isSearchable());
    EXPECT_FALSE(storefront("A", std::nullopt, 1).isSearchable());
    EXPECT_FALSE(storefront("A", "us", std::nullopt).isSearchable());
    EXPECT_FALSE(storefront("A", std::nullopt, std::nullopt).isSearchable());
}

TEST(Storefront, SortByNameIsStableInCodePointOrder) {
    std::vector<Storefront> list = {storefront("\u00C5land", "a", 1), storefront("alpha", "b", 2),
                                    storefront("Zeta", "c", 3), storefront("alpha", "d", 4)};
    Storefront::sortByName(list);
    std::vector<std::string> countries;
    for (const auto& entry : list)
        countries.push_back(*entry.country);
    EXPECT_EQ(countries, (std::vector<std::string>{"c", "b", "d", "a"}));
}

// --- The catalog that ships with the program ---

TEST(ShippedCatalog, CodesAreUniqueAndEveryLocaleIsAListingLocale) {
    std::set<std::string> localeCodes;
    for (const auto& locale : Catalog::locales()) {
        EXPECT_TRUE(localeCodes.insert(locale.locale).second) << "duplicate locale " << locale.locale;
        EXPECT_FALSE(locale.name.empty()) << locale.locale;
    }
    std::set<std::string> regions, countries;
    std::set<int64_t> ids;
    for (const auto& entry : Catalog::storefronts()) {
        EXPECT_TRUE(regions.insert(entry.region).second) << "duplicate region " << entry.region;
        if (entry.country) {
            EXPECT_TRUE(countries.insert(*entry.country).second) << "duplicate " << *entry.country;
        }
        if (entry.storefrontID) {
            EXPECT_TRUE(ids.insert(*entry.storefrontID).second) << "duplicate id " << entry.name;
        }
        for (const auto& code : entry.locales())
            EXPECT_TRUE(localeCodes.count(code)) << entry.name << ": " << code;
    }
}

TEST(ShippedCatalog, SearchableStorefrontsHaveTwoLetterLowerCaseCountries) {
    for (const auto& entry : Catalog::storefronts()) {
        if (!entry.isSearchable()) continue;
        const auto& country = *entry.country;
        EXPECT_TRUE(country.size() == 2 && std::islower(country[0]) && std::islower(country[1])) << country;
        EXPECT_EQ(Catalog::storefront(country)->name, entry.name);
        EXPECT_EQ(Catalog::storefront(entry.region)->name, entry.name);
    }
}

TEST(ShippedCatalog, HoldsThePublishedStorefrontNumbers) {
    std::ifstream file(LUMO_SOURCE_DIR "/tests/fixtures/storefront-ids.tsv");
    ASSERT_TRUE(file) << "storefront-ids.tsv missing";
    std::string line;
    std::getline(file, line); // header
    size_t checked = 0;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string country;
        int64_t id = 0;
        ASSERT_TRUE(fields >> country >> id) << line;
        const auto found = Catalog::storefront(country);
        ASSERT_TRUE(found) << country;
        EXPECT_EQ(found->country, country);
        EXPECT_EQ(found->storefrontID, id) << country;
        ++checked;
    }
    EXPECT_EQ(checked, 115u);
}

TEST(ShippedCatalog, EveryPresetCountryIsSearchable) {
    ASSERT_EQ(Catalog::regions().size(), 4u);
    EXPECT_EQ(Catalog::regions().front().title, "Top markets");
    for (const auto& region : Catalog::regions())
        for (const auto& country : region.countries) {
            const auto found = Catalog::storefront(country);
            EXPECT_TRUE(found && found->isSearchable()) << region.title << ": " << country;
        }
}
