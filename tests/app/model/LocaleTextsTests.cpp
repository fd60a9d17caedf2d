// Names, times and amounts as the user's locale writes them.
#include "InLocale.h"
#include "app/model/MoneyText.h"
#include "app/model/PlaceNames.h"
#include "app/model/TimeTexts.h"
#include "app/model/overview/CycleTimelineTexts.h"
#include "app/model/overview/OverviewTexts.h"
#include "app/model/visibility/VisibilityCardTexts.h"
#include "impact/VisibilityImpact.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <unicode/locid.h>

using namespace lumo;

using lumo::testing::InLocale;

// A name is looked for in the catalog first, then in the user's locale, and at last the code
// itself is returned unchanged, even when it is no code at all, as with "<b>x</b>". The case of
// the letters is the locale's own: French writes "klingon".
TEST(PlaceNames, LanguageNamesComeFromTheCatalogElseTheUsersLocale) {
    const struct {
        const char* locale;
        const char* code;
        const char* name;
    } cases[] = {
        {"en_US", "en-US", "English (U.S.)"}, // the catalog's own name
        {"en_US", "tlh", "Klingon"},          // not a listing locale: the locale's name
        {"fr_FR", "tlh", "klingon"},
        {"de_DE", "sw", "Suaheli"},
        {"en_US", "qqq", "qqq"}, // unknown: the code itself
        {"en_US", "<b>x</b>", "<b>x</b>"},
    };
    for (const auto& c : cases) {
        // Made anew in each pass, so every row is read under its own locale and leaves none behind
        // for the next.
        InLocale locale(c.locale);
        EXPECT_EQ(PlaceNames::languageName(c.code), c.name) << c.locale << " " << c.code;
    }
}

// The form of the code decides the source. Three letters such as "DEU" give the catalog's English
// name even to a French reader, two letters such as "de" give "Allemagne", and a code nobody knows
// comes back in capitals.
TEST(PlaceNames, CountryNamesFollowTheUsersLocaleForRegionCodes) {
    const struct {
        const char* locale;
        const char* code;
        const char* name;
    } cases[] = {
        {"en_US", "DEU", "Germany"}, // a territory the catalog knows: the catalog's name
        {"fr_FR", "DEU", "Germany"},
        {"fr_FR", "de", "Allemagne"}, // a region: the user's language even when
                                      // the catalog knows it
        {"de_DE", "jp", "Japan"},
        {"ja_JP", "fr", "フランス"},
        {"fr_FR", "zz9", "ZZ9"},
    };
    for (const auto& c : cases) {
        InLocale locale(c.locale);
        EXPECT_EQ(PlaceNames::countryName(c.code), c.name) << c.locale << " " << c.code;
    }
}

// Letter case doesn't matter ("gbr" gives "gb"), but the code must be a three-letter territory
// that is known: the two-letter "DE", an empty text and "US1" give no country.
TEST(PlaceNames, TerritoriesMapToTheCatalogsCountryCodes) {
    const struct {
        const char* territory;
        std::optional<std::string> country;
    } cases[] = {{"USA", "us"},      {"DEU", "de"},        {"gbr", "gb"},         {"HKG", "hk"},
                 {"TUR", "tr"},      {"KOR", "kr"},        {"QQQ", std::nullopt}, {"DE", std::nullopt},
                 {"", std::nullopt}, {"US1", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(PlaceNames::territoryCountry(c.territory), c.country) << c.territory;
}

// Units are cut to whole ones, not rounded: 1.5 hours is "1 hour ago", 1.9 days is still
// "yesterday", and 8 days are one whole week, so "last week". Only some single units have a name;
// a minute or an hour keeps its number.
TEST(TimeTexts, RelativeTimesUseNamedFormsAndWholeUnits) {
    constexpr double now = 1'772'712'000; // 2026-03-05 12:00 UTC
    constexpr double hour = 3600, day = 86400;
    const struct {
        // Seconds from now, negative for the past.
        double offset;
        const char* text;
    } cases[] = {
        {0, "now"},
        {-30, "30 seconds ago"},
        {-61, "1 minute ago"},
        {-3 * hour, "3 hours ago"},
        {-1.5 * hour, "1 hour ago"},
        {-day, "yesterday"},
        {-1.9 * day, "yesterday"},
        {-3 * day, "3 days ago"},
        {-8 * day, "last week"},
        {-21 * day, "3 weeks ago"},
        {-70 * day, "2 months ago"},
        {-800 * day, "2 years ago"},
        {2 * hour, "in 2 hours"},
        {day, "tomorrow"},
    };
    {
        InLocale locale("en_US");
        for (const auto& c : cases)
            EXPECT_EQ(TimeTexts::relative(now + c.offset, now), c.text) << c.offset;
    }
    // The English locale ended with the block above, so a formatter or text kept from those calls
    // would show up here as English.
    InLocale locale("fr_FR");
    EXPECT_EQ(TimeTexts::relative(now - day, now), "hier") << "the locale changed since the last call";
}

// What brings in the years is the distance, not a change of the year's number. Without them,
// 2023-03-03 to 2024-03-09 would read like the six days of "Mar 3–9". A range of one day is
// written as that day, and text that isn't a day comes back as it was given.
TEST(TimeTexts, DayRangesNameTheMonthOnceAndTheYearsOnlyAYearOrMoreApart) {
    InLocale locale("en_US");
    const struct {
        const char* first;
        const char* last;
        const char* text;
    } cases[] = {
        {"2024-03-05", "2024-03-05", "Mar 5"},
        {"2024-03-03", "2024-03-09", "Mar 3–9"},
        {"2024-03-28", "2024-04-03", "Mar 28–Apr 3"},
        {"2024-12-28", "2025-01-03", "Dec 28–Jan 3"},            // a new year, days apart
        {"2023-03-03", "2024-03-09", "Mar 3, 2023–Mar 9, 2024"}, // one month number, a year apart
        {"2023-03-03", "2024-03-03", "Mar 3, 2023–Mar 3, 2024"}, // a year to the day
        {"2023-03-04", "2024-03-03", "Mar 4–Mar 3"},             // a day short of a year
        {"not a day", "not a day", "not a day"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeTexts::dayRange(c.first, c.last), c.text) << c.first << " " << c.last;

    // The days may come in any order and with unreadable ones among them: the junk is skipped, and
    // the earliest and latest of the rest, the 3rd and the 9th, make the range.
    EXPECT_EQ(TimeTexts::dayRangeOf({"2024-03-09", "junk", "2024-03-03", "2024-03-05"}), "Mar 3–9");
    // With no readable day left the result is empty, unlike dayRange(), which returns the
    // unreadable text.
    EXPECT_EQ(TimeTexts::dayRangeOf({"junk"}), "");
    EXPECT_EQ(TimeTexts::shortDay("2024-03-05"), "Mar 5") << "a UTC day whatever the time zone";
}

// A range takes the locale's own form: a German reader writes the month once, after the last day.
TEST(TimeTexts, DayRangesFollowTheLocalesFormOfARange) {
    // Both the place of the month and the mark between the days belong to the locale. When the
    // range crosses into another month, German names both months again, each with its own point.
    const struct {
        const char* locale;
        const char* first;
        const char* last;
        const char* text;
    } cases[] = {
        {"de_DE", "2025-12-06", "2025-12-22", "6.–22. Dez."},
        {"de_DE", "2025-11-28", "2025-12-03", "28. Nov.–3. Dez."},
        {"de_DE", "2025-12-30", "2026-01-02", "30. Dez.–2. Jan."},
        {"fr_FR", "2025-12-06", "2025-12-22", "6–22 déc."},
        {"ja_JP", "2025-12-06", "2025-12-22", "12月6日～22日"},
        {"en_US", "2025-12-06", "2025-12-22", "Dec 6–22"},
    };
    for (const auto& c : cases) {
        InLocale locale(c.locale);
        EXPECT_EQ(TimeTexts::dayRange(c.first, c.last), c.text) << c.locale << " " << c.first;
    }
}

// A German short date ends with its own point, and so ends the sentence that closes on it.
TEST(TimeTexts, ASentenceEndingOnAnAbbreviatedDateHasOneFullStop) {
    InLocale locale("de_DE");
    constexpr double day = 86'400;
    constexpr double now = 1'766'000'000; // 17 Dec 2025
    Cycle settling;
    settling.stage = Cycle::Stage::waiting;
    settling.week = 2;
    Release release;
    release.version = "2.1";
    // Twelve days before 17 December, hence the "5. Dez." expected in the middle of the text.
    release.liveAt = now - 12 * day;
    release.source = "owner";
    settling.lastRelease = release;
    // Seventeen days after 17 December, hence "3. Jan." at the end of the sentence.
    settling.nextCheck = now + 17 * day;
    Cycle checking;
    checking.stage = Cycle::Stage::research;
    checking.nextCheck = now + 17 * day;
    VisibilityImpact analysis;
    analysis.reportedThrough = "2025-12-22";
    // Each part is the wording around the date, including the one point that both closes the
    // abbreviation and ends the sentence.
    const struct {
        std::string text;
        std::string part;
    } cases[] = {
        {CycleTimelineTexts::detail(settling, now)->text,
         "went live on 5. Dez. Ranks are still moving, so Lumo waits before comparing. Next check 3. Jan."},
        {CycleTimelineTexts::detail(checking, now)->text, "Next check: 3. Jan."},
        {OverviewTexts::noRanksText(checking, now), "Lumo checks again on 3. Jan."},
        {VisibilityCardTexts::notes(analysis, false, std::nullopt, now).sources,
         "Discovery reports run through 22. Dez."},
    };
    for (const auto& c : cases) {
        EXPECT_NE(c.text.find(c.part), std::string::npos) << c.text;
        // Searches the whole text, not just the expected part, so a doubled point anywhere else in
        // it fails too.
        EXPECT_EQ(c.text.find(".."), std::string::npos) << c.text;
    }
}

// Whole amounts lose their decimals only once they are larger: 99 is "$99.00", while 1200 is
// "$1,200" and 150 dinars are "150". An amount with a fraction keeps them at any size shown here,
// padded to the currency's own count, so 129.5 becomes "$129.50". A text that isn't a currency
// code is put after the number as it is.
TEST(MoneyText, AmountsTakeTheCurrencysOwnDecimals) {
    const struct {
        const char* locale;
        double amount;
        const char* currency;
        const char* text;
    } cases[] = {
        {"en_US", 0.99, "USD", "$0.99"},
        {"en_US", 99, "USD", "$99.00"},
        {"en_US", 129.5, "USD", "$129.50"},
        {"en_US", 1200, "USD", "$1,200"},
        {"en_US", 0.99, "", "$0.99"},             // no code: dollars
        {"en_US", 1200, "JPY", "¥1,200"},         // no decimals of its own
        {"en_US", 99.5, "JPY", "¥100"},           // never a fraction of a yen
        {"en_US", 1.25, "KWD", "KWD\u00A01.250"}, // three of them
        {"en_US", 150, "KWD", "KWD\u00A0150"},
        {"de_DE", 1234.5, "EUR", "1.234,50\u00A0€"},
        {"en_US", 5, "US$", "5 US$"}, // not a currency code
    };
    for (const auto& c : cases) {
        InLocale locale(c.locale);
        EXPECT_EQ(MoneyText::amount(c.amount, c.currency), c.text)
            << c.locale << " " << c.amount << " " << c.currency;
    }
    // An amount that is not a number has no text in any locale, so a dash is shown.
    EXPECT_EQ(MoneyText::amount(std::nan(""), "USD"), "—");
}
