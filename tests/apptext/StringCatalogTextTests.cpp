/*
 * Table-driven checks of the text helpers around string catalogs: finding printf-style
 * placeholders, telling whether text is worth translating, comparing a translation with its
 * source, and mapping a store listing's locale to a catalog language. The last two tests pin the
 * coverage percentage and the exact JSON of the record types. The tests share no state, so a row
 * can be added to one table without touching the others.
 */
#include "apptext/StringCatalog.h"
#include "apptext/StringCatalogCoverage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using lumo::StringCatalog;

TEST(StringCatalogText, FindsPlaceholders) {
    struct Case {
        const char* text;
        std::vector<std::string> placeholders;
    };
    // Expected lists are in byte order, not in order of appearance: space, #, +, - and 0 sort that
    // way in the flags row. Duplicates stay, so "%@ and %@" gives two entries. A doubled percent
    // sign is a literal and gives none.
    const Case cases[] = {
        {"Hello", {}},
        {"%d%%", {"%d"}},
        {"100%%", {}},
        {"%lld photos", {"%lld"}},
        {"%.2f km", {"%.2f"}},
        {"%2$@ et %1$@", {"%1$@", "%2$@"}},
        {"%@ and %@", {"%@", "%@"}},
        {"%-5d|%+d|% d|%#x|%05.1f", {"% d", "%#x", "%+d", "%-5d", "%05.1f"}},
        {"%hhd %zu %jd %td %qd %ls", {"%hhd", "%jd", "%ls", "%qd", "%td", "%zu"}},
        {"50% off", {"% o"}}, // as printf reads it: a space flag and the octal conversion
        {"%k", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringCatalog::placeholders(c.text), c.placeholders) << c.text;
}

TEST(StringCatalogText, TellsTranslatableText) {
    for (const char* text : {"OK", "Hi %@", "Café", "日本", "a\xCC\x81"})
        EXPECT_TRUE(StringCatalog::isTranslatableText(text)) << text;
    // One letter is too few, and letters inside placeholders don't count: "%1$@ %2$@ x" leaves
    // just the x.
    for (const char* text : {"A", "%@", "%d%%", "12:30", "\xE2\x80\x94", "", "%1$@ %2$@ x", "%lld"})
        EXPECT_FALSE(StringCatalog::isTranslatableText(text)) << text;
}

TEST(StringCatalogText, ReportsTranslationProblems) {
    using Problems = std::vector<std::string>;
    EXPECT_EQ(StringCatalog::translationProblem("%1$@ and %2$@", "%2$@ et %1$@"), Problems{});
    EXPECT_EQ(StringCatalog::translationProblem("Hello %@", "Bonjour"),
              Problems{"placeholders differ: %@ vs "});
    // Text of white space alone reports both problems, with "empty" first.
    EXPECT_EQ(StringCatalog::translationProblem("Hello %@", " \n\t"),
              (Problems{"empty", "placeholders differ: %@ vs "}));
    EXPECT_EQ(StringCatalog::translationProblem("Hello", "\xE3\x80\x80"),
              Problems{"empty"}); // ideographic space
    EXPECT_EQ(StringCatalog::translationProblem("%@ %@", "%@"), Problems{"placeholders differ: %@ %@ vs %@"});
    // Both sides hold just %d once the literal percent signs are skipped, so the added space is no
    // problem.
    EXPECT_EQ(StringCatalog::translationProblem("%d%%", "%d %%"), Problems{});
}

TEST(StringCatalogText, MapsListingLocalesToCatalogLanguages) {
    // Some regions keep a language of their own, as pt-PT does, while pt-AO falls back to pt.
    // Empty pieces between hyphens are passed over, so "-de" gives de; "--" has no piece to use
    // and comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"pt-BR", "pt-BR"},
        {"pt-PT", "pt-PT"},
        {"pt-AO", "pt"},
        {"zh-Hans", "zh-Hans"},
        {"zh-Hant", "zh-Hant"},
        {"en-GB", "en-GB"},
        {"en-AU", "en-AU"},
        {"en-CA", "en-CA"},
        {"fr-CA", "fr-CA"},
        {"es-MX", "es-MX"},
        {"es-419", "es"},
        {"fr-FR", "fr"},
        {"en-US", "en"},
        {"de", "de"},
        {"-de", "de"},
        {"--", "--"},
        {"", ""},
    };
    for (const auto& [locale, language] : cases)
        EXPECT_EQ(lumo::catalogLanguage(locale), language) << locale;
}

TEST(StringCatalogText, CoveragePercentRoundsDown) {
    EXPECT_EQ((lumo::StringCatalogCoverage{"fr", 0, 0, 0, 0}).percent(), 100);
    // The numbers are translated, missing, needsReview and total: 2 of 3 is 66.67, cut to 66. A
    // total of zero, as above, counts as complete.
    EXPECT_EQ((lumo::StringCatalogCoverage{"fr", 2, 1, 0, 3}).percent(), 66);
    EXPECT_EQ((lumo::StringCatalogCoverage{"fr", 3, 0, 0, 3}).percent(), 100);
    EXPECT_EQ((lumo::StringCatalogCoverage{"fr", 0, 3, 0, 3}).percent(), 0);
}

TEST(StringCatalogText, RecordsHaveTheirJSONForms) {
    // An absent comment leaves its key out rather than writing null. The keys are in alphabetical
    // order because nlohmann::json sorts them by default.
    EXPECT_EQ((lumo::StringCatalogEntry{"Save", "Save", std::nullopt, false}).toJSON().dump(),
              R"({"hasVariations":false,"key":"Save","source":"Save"})");
    EXPECT_EQ((lumo::StringCatalogEntry{"Save", "Save", "Button", true}).toJSON().dump(),
              R"({"comment":"Button","hasVariations":true,"key":"Save","source":"Save"})");
    EXPECT_EQ((lumo::StringCatalogCoverage{"fr", 2, 1, 0, 3}).toJSON().dump(),
              R"({"language":"fr","missing":1,"needsReview":0,"total":3,"translated":2})");
}
