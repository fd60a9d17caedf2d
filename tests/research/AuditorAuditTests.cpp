#include "base/LumoError.h"
#include "research/Auditor.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace lumo;
using Fix = CountryAudit::Fix;
using Kind = CountryAudit::Fix::Kind;

namespace {

int64_t nextID = 1;

struct Term {
    std::string country = "de";
    std::string term = "";
    std::optional<int64_t> rank = std::nullopt;
    int64_t popularity = 30;
    int64_t difficulty = 50;
    std::optional<std::string> meaning = std::nullopt;
    std::vector<KeywordCheck::TopApp> topApps = {};
};

KeywordStatus status(const Term& t) {
    TrackedKeyword keyword;
    keyword.id = nextID++;
    keyword.appID = "app";
    keyword.country = t.country;
    keyword.term = t.term;
    keyword.idea = t.term;
    keyword.meaning = t.meaning;
    const KeywordCheck latest{t.term,       t.country,    1'700'000'000, t.rank,      100,
                              t.popularity, t.difficulty, t.topApps,     std::nullopt};
    return {keyword, std::nullopt, {latest}};
}

ListingText listing(const std::string& locale, std::optional<std::string> name,
                    std::optional<std::string> subtitle, std::optional<std::string> keywords) {
    ListingText text;
    text.locale = locale;
    text.name = std::move(name);
    text.subtitle = std::move(subtitle);
    text.keywords = std::move(keywords);
    return text;
}

KeywordCheck::TopApp app(int64_t id, const std::string& name) {
    return {id, name, 100, false, std::nullopt, std::nullopt};
}

CountryAudit audit(const std::vector<KeywordStatus>& statuses, const std::vector<ListingText>& listings,
                   const std::string& country = "de", std::optional<int64_t> storeID = std::nullopt) {
    auto result = Auditor::countryAudit(country, statuses, listings, "en-US", storeID);
    EXPECT_TRUE(result);
    return result.value_or(CountryAudit{});
}

std::vector<std::string> texts(const std::vector<Fix>& fixes) {
    std::vector<std::string> texts;
    for (const Fix& fix : fixes)
        texts.push_back(fix.text);
    return texts;
}

} // namespace

TEST(Auditor, CountryAuditScoresTermsAndWritesFixes) {
    const std::vector<KeywordStatus> statuses = {
        status({.term = "schlaf", .rank = 2, .popularity = 50, .difficulty = 60}),
        status({.term = "traum",
                .rank = 20,
                .popularity = 30,
                .difficulty = 40,
                .topApps = {app(42, "Mine"), app(1, "A"), app(2, "B"), app(3, "C"), app(4, "D")}}),
        status({.term = "meditation", .popularity = 40, .difficulty = 70, .meaning = "calm mind"}),
        status({.term = "nacht", .rank = 80, .popularity = 10, .difficulty = 20}),
    };
    const auto result =
        audit(statuses, {listing("de-DE", "Schlaf Gut", "Ruhe und Wecker", "traum, nacht,schlaf")}, "de", 42);

    CountryAudit expected;
    expected.country = "de";
    expected.locale = "de-DE";
    expected.score = 58;
    expected.rank = 51;
    expected.coverage = 63;
    expected.beatable = 68;
    expected.checked = 4;
    expected.gaps = {{"meditation", "calm mind", 40, 70}};
    expected.outranked = {{"meditation", std::nullopt, 40, {}}, {"traum", 20, 30, {"A", "B", "C"}}};
    expected.fixes = {
        {Kind::addWord, "Add “meditation” (calm mind) to the keyword field (popularity 40, 11 characters).",
         9},
        {Kind::duplicate,
         "“schlaf” is already in the name or subtitle; removing it from the keyword field frees 7 "
         "characters.",
         2},
        {Kind::dropWord, "Drop “nacht”: popularity 10 and the app isn't in its top 10.", 1},
    };
    expected.freeCharacters = 82;
    EXPECT_EQ(result, expected);

    EXPECT_EQ(CountryAudit::fromJSON(result.toJSON()), result);
    const auto json = result.toJSON();
    EXPECT_FALSE(json["outranked"][0].contains("rank"));
    EXPECT_EQ(json["fixes"][0]["kind"], "addWord");
}

TEST(Auditor, RankQualityAndThresholds) {
    const std::pair<std::optional<int64_t>, int64_t> qualities[] = {
        {1, 100}, {3, 100}, {4, 85},  {10, 85}, {11, 50},
        {30, 50}, {31, 25}, {50, 25}, {51, 10}, {std::nullopt, 0}};
    for (const auto& [rank, quality] : qualities) {
        const auto result = audit({status({.term = "schlaf", .rank = rank, .popularity = 25})}, {});
        EXPECT_EQ(result.rank, quality);
        EXPECT_EQ(result.outranked.size(), !rank || *rank >= 11 ? 1u : 0u) << quality;
    }
    // Popularity 24 is never a gap or outranked; 25 is. Popularity 0 still weighs 5.
    auto result =
        audit({status({.term = "a", .popularity = 24}), status({.term = "b", .popularity = 25})}, {});
    ASSERT_EQ(result.gaps.size(), 1u);
    EXPECT_EQ(result.gaps[0].term, "b");
    result = audit(
        {status({.term = "a", .rank = 1, .popularity = 0}), status({.term = "b", .popularity = 5})}, {});
    EXPECT_EQ(result.rank, 50);
}

TEST(Auditor, PresenceInNameOrKeywordField) {
    const std::vector<ListingText> listings = {listing("de-DE", "Café Schlaf", std::nullopt, "ruhe")};
    const auto result =
        audit({status({.term = "cafe", .popularity = 40}), status({.term = "ruhe", .popularity = 40}),
               status({.term = "wecker", .popularity = 40})},
              listings);
    EXPECT_EQ(result.coverage, 60); // (1.0 + 0.8 + 0) / 3
    ASSERT_EQ(result.gaps.size(), 1u);
    EXPECT_EQ(result.gaps[0].term, "wecker");
}

TEST(Auditor, GapsOrderByPopularityLessHalfTheDifficulty) {
    const auto result = audit({status({.term = "a", .popularity = 40, .difficulty = 21}), // 30
                               status({.term = "b", .popularity = 50, .difficulty = 41}), // 30
                               status({.term = "c", .popularity = 35, .difficulty = 0})}, // 35
                              {});
    ASSERT_EQ(result.gaps.size(), 3u);
    EXPECT_EQ(result.gaps[0].term, "c");
    EXPECT_EQ(result.gaps[1].term, "a") << "equal keys keep the row order";
    EXPECT_EQ(result.gaps[2].term, "b");
    EXPECT_EQ(result.outranked[0].term, "b");
}

TEST(Auditor, LeadersLeaveOutTheAppOnlyWhenItsIDIsKnown) {
    const Term term{
        .term = "schlaf", .rank = 12, .topApps = {app(1, "A"), app(42, "Mine"), app(2, "B"), app(3, "C")}};
    EXPECT_EQ(audit({status(term)}, {}, "de", 42).outranked[0].leaders,
              (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(audit({status(term)}, {}, "de", std::nullopt).outranked[0].leaders,
              (std::vector<std::string>{"A", "Mine", "B"}));
}

TEST(Auditor, AppWithoutListings) {
    const auto result = audit({status({.term = "schlaf", .popularity = 30})}, {});
    EXPECT_FALSE(result.usesFallback);
    EXPECT_EQ(result.locale, "en-US");
    EXPECT_EQ(result.freeCharacters, 100);
    EXPECT_EQ(result.gaps.size(), 1u);
    EXPECT_EQ(texts(result.fixes),
              (std::vector<std::string>{"Add “schlaf” to the keyword field (popularity 30, 6 characters)."}));
}

TEST(Auditor, CountryListingPrefersTheStorefrontsLanguages) {
    const std::vector<ListingText> listings = {listing("en-US", "Sleep", "Calm", "rain"),
                                               listing("fr-FR", "Sommeil", std::nullopt, "pluie"),
                                               listing("fr-FR", "Second", std::nullopt, "ignored"),
                                               listing("it", std::nullopt, "Sonno", std::nullopt)};
    // Switzerland shows de-DE, fr-FR, it and en-GB; without German it falls back to French.
    auto shown = Auditor::countryListing("ch", listings, "en-US");
    EXPECT_TRUE(shown.usesFallback);
    EXPECT_EQ(shown.listing->locale, "fr-FR");
    EXPECT_EQ(shown.listing->name, "Sommeil") << "the first listing of a locale wins";
    EXPECT_EQ(shown.nameText, "Sommeil Sonno");
    EXPECT_EQ(shown.keywordText, "pluie,");

    shown = Auditor::countryListing("fr", listings, "en-US");
    EXPECT_FALSE(shown.usesFallback);
    EXPECT_EQ(shown.nameText, "Sommeil");

    shown = Auditor::countryListing("jp", listings, "it");
    EXPECT_TRUE(shown.usesFallback);
    EXPECT_EQ(shown.listing->locale, "en-US") << "jp shows en-US as an extra language";

    shown = Auditor::countryListing("qq", listings, "it");
    EXPECT_TRUE(shown.usesFallback) << "a country outside the catalog shows no language of its own";
    EXPECT_EQ(shown.listing->locale, "it");
    EXPECT_EQ(shown.nameText, "Sonno");
    EXPECT_EQ(shown.keywordText, "");

    shown = Auditor::countryListing("qq", listings, "ko");
    EXPECT_EQ(shown.listing->locale, "en-US") << "else the first listing";

    shown = Auditor::countryListing("de", {}, "en-US");
    EXPECT_FALSE(shown.usesFallback);
    EXPECT_FALSE(shown.listing);
}

TEST(Auditor, FallbackCountryGetsTheLanguageFixOnly) {
    const std::vector<ListingText> listings = {listing("en-US", "Sleep", std::nullopt, "a,b")};
    std::vector<KeywordStatus> statuses;
    for (const char* term : {"schlaf", "ruhe", "wecker", "traum", "nacht"})
        statuses.push_back(status({.term = term, .popularity = 40}));
    statuses[1].keyword.meaning = "calm";
    statuses.push_back(status({.term = "a", .rank = 90, .popularity = 3}));
    auto result = audit(statuses, listings);
    EXPECT_TRUE(result.usesFallback);
    EXPECT_EQ(result.locale, "en-US");
    EXPECT_EQ(
        result.fixes,
        (std::vector<Fix>{
            {Kind::addLanguage,
             "No German listing: this store shows en-US. Add German so local searches can find "
             "the app.",
             30},
            {Kind::addWord, "In that new listing, lead with: schlaf, ruhe (calm), wecker, traum.", 10}}));

    result = audit({status({.country = "qq", .term = "sleep", .rank = 1})}, listings, "qq");
    EXPECT_EQ(texts(result.fixes),
              (std::vector<std::string>{
                  "No its own language listing: this store shows en-US. Add its own language so "
                  "local searches can find the app."}));
}

TEST(Auditor, WordFixesUseTheRoomAndSwapWeakTerms) {
    // 95 characters used: room 5. The gap needs 7 (6 letters and a comma).
    const std::string field = "a,bcde," + std::string(88, 'x');
    const std::vector<KeywordStatus> statuses = {
        status({.term = "bcde", .rank = 60, .popularity = 5}),
        status({.term = "a", .popularity = 3}),
        status({.term = "wecker", .popularity = 60}),
    };
    const auto result = audit(statuses, {listing("de-DE", "Schlaf", std::nullopt, field)});
    EXPECT_EQ(result.freeCharacters, 5);
    EXPECT_EQ(result.fixes,
              (std::vector<Fix>{
                  {Kind::addWord, "Swap “a” (popularity 3) for “wecker” (popularity 60).", 26},
                  {Kind::dropWord, "Drop “bcde”: popularity 5 and the app isn't in its top 10.", 1}}));
}

TEST(Auditor, MakeRoomStopsTheWordFixes) {
    const std::string field = std::string(97, 'x');
    const std::vector<KeywordStatus> statuses = {
        status({.term = "schlafen", .popularity = 60}),
        status({.term = "ruh", .popularity = 50}),
        status({.term = std::string(97, 'x'), .rank = 40, .popularity = 20}),
    };
    auto result = audit(statuses, {listing("de-DE", "Schlaf", std::nullopt, field)});
    // The long weak term frees 97 + 1 + 3 characters, enough for the first gap.
    EXPECT_EQ(texts(result.fixes)[0], "Swap “" + field + "” (popularity 20) for “schlafen” (popularity 60).");

    const std::vector<KeywordStatus> noWeak = {status({.term = "schlafen", .popularity = 60}),
                                               status({.term = "ruh", .popularity = 50})};
    result = audit(noWeak, {listing("de-DE", "Schlaf", std::nullopt, std::string(95, 'x'))});
    EXPECT_EQ(texts(result.fixes),
              (std::vector<std::string>{
                  "Make room for “schlafen” (popularity 60): it needs 9 characters and 5 are free."}))
        << "the shorter second gap gets no fix";
}

TEST(Auditor, FixesOfEqualGainKeepTheirOrderAndSixSurvive) {
    const std::vector<KeywordStatus> statuses = {
        status({.term = "w1", .popularity = 1}),   status({.term = "w2", .popularity = 2}),
        status({.term = "w3", .popularity = 14}),  status({.term = "w4", .popularity = 15}),
        status({.term = "gap", .popularity = 25}),
    };
    const std::vector<ListingText> listings = {listing("de-DE", "Schlaf Ruhe Traum Nacht Wach", std::nullopt,
                                                       "w4,w3,w1,w2,schlaf,ruhe,traum,nacht,wach")};
    const auto result = audit(statuses, listings);
    // Total weight 5+5+14+15+25 = 64: the gap's gain is 25/64*30 = 11.7.
    EXPECT_EQ(texts(result.fixes),
              (std::vector<std::string>{
                  "Add “gap” to the keyword field (popularity 25, 4 characters).",
                  "“schlaf” is already in the name or subtitle; removing it from the keyword "
                  "field frees 7 characters.",
                  "“ruhe” is already in the name or subtitle; removing it from the keyword field "
                  "frees 5 characters.",
                  "“traum” is already in the name or subtitle; removing it from the keyword field "
                  "frees 6 characters.",
                  "“nacht” is already in the name or subtitle; removing it from the keyword field "
                  "frees 6 characters.",
                  "“wach” is already in the name or subtitle; removing it from the keyword field "
                  "frees 5 characters.",
              }));
    EXPECT_EQ(result.fixes[0].gain, 12);
}

TEST(Auditor, DropsAndUnusedSpace) {
    const std::vector<KeywordStatus> statuses = {
        status({.term = "w2", .popularity = 2}),
        status({.term = "w1", .popularity = 1}),
        status({.term = "w20", .popularity = 20}),
        status({.term = "top", .rank = 4, .popularity = 3}),
        status({.term = "schlaf", .rank = 1, .popularity = 60}),
    };
    const auto result = audit(statuses, {listing("de-DE", "Schlaf", std::nullopt, "w2,w20,w1,top")});
    EXPECT_EQ(texts(result.fixes),
              (std::vector<std::string>{
                  "Drop “w1”: popularity 1 and the app isn't in its top 10.",
                  "Drop “w2”: popularity 2 and the app isn't in its top 10.",
                  "87 keyword characters are unused. Research more words for this country."}));

    // A country whose gaps were all added still has gaps: no unused-space fix.
    const auto withGap =
        audit({status({.term = "ruhe", .popularity = 40})}, {listing("de-DE", "Schlaf", std::nullopt, "")});
    EXPECT_EQ(texts(withGap.fixes),
              (std::vector<std::string>{"Add “ruhe” to the keyword field (popularity 40, 4 characters)."}))
        << "an empty field needs no comma";
}

TEST(Auditor, SummaryOverActiveCheckedKeywords) {
    std::vector<KeywordStatus> statuses = {
        status({.country = "fr", .term = "sommeil", .rank = 1, .popularity = 40, .difficulty = 0}),
        status({.country = "de", .term = "schlaf", .rank = 1, .popularity = 40, .difficulty = 0}),
        status({.country = "de", .term = "ruhe", .popularity = 40, .difficulty = 0}),
        status({.country = "it", .term = "sonno", .rank = 1}),
        status({.country = "es", .term = "sueño", .rank = 1}),
    };
    statuses[3].keyword.active = false;
    statuses[4].recent.clear();
    const std::vector<ListingText> listings = {listing("de-DE", "Schlaf", std::nullopt, "ruhe"),
                                               listing("fr-FR", "Sommeil", std::nullopt, "")};
    const auto summary = Auditor::summary(statuses, listings, "en-US", std::nullopt);
    ASSERT_EQ(summary.countries.size(), 2u);
    EXPECT_EQ(summary.countries[0].country, "de");
    EXPECT_EQ(summary.countries[0].checked, 2);
    EXPECT_EQ(summary.countries[1].country, "fr");
    // de: R 0.5, P 0.9, E 1.0 → 72; fr: 100. Mean 86.
    EXPECT_EQ(summary.countries[0].score, 72);
    EXPECT_EQ(summary.countries[1].score, 100);
    EXPECT_EQ(summary.score, 86);
    EXPECT_EQ(AuditSummary::fromJSON(summary.toJSON()), summary);

    EXPECT_EQ(Auditor::summary({}, listings, "en-US", std::nullopt), AuditSummary{});
    EXPECT_FALSE(AuditSummary{}.toJSON().contains("score"));
    EXPECT_FALSE(Auditor::countryAudit("es", {statuses[4]}, listings, "en-US", std::nullopt));
}

TEST(Auditor, SummaryScoreRoundsHalvesUpAndWeakestComeFirst) {
    AuditSummary summary;
    for (const auto& [country, score] : {std::pair{"fr", 40}, std::pair{"at", 60}, std::pair{"de", 40}}) {
        CountryAudit audit;
        audit.country = country;
        audit.score = score;
        summary.countries.push_back(audit);
    }
    const auto weakest = summary.weakestFirst();
    EXPECT_EQ(weakest[0].country, "de");
    EXPECT_EQ(weakest[1].country, "fr");
    EXPECT_EQ(weakest[2].country, "at");

    // Unranked but in the name with an easy top ten: 0 + 30 + 20. Ranked 60 and in the name with difficulty
    // 20: 5 + 30 + 16. The mean 50.5 rounds to 51.
    const std::vector<KeywordStatus> statuses = {
        status({.country = "de", .term = "schlaf", .popularity = 40, .difficulty = 0}),
        status({.country = "fr", .term = "sommeil", .rank = 60, .popularity = 40, .difficulty = 20}),
    };
    const std::vector<ListingText> listings = {listing("de-DE", "Schlaf", std::nullopt, std::nullopt),
                                               listing("fr-FR", "Sommeil", std::nullopt, std::nullopt)};
    const auto scored = Auditor::summary(statuses, listings, "en-US", std::nullopt);
    ASSERT_EQ(scored.countries.size(), 2u);
    EXPECT_EQ(scored.countries[0].score, 50);
    EXPECT_EQ(scored.countries[1].score, 51);
    EXPECT_EQ(scored.score, 51);
}

TEST(Auditor, ApplyingDraftsKeepsOrderAndNonEmptyTexts) {
    ListingText german = listing("de-DE", "Schlaf", "Ruhe", "a,b");
    german.description = "Beschreibung";
    const std::vector<ListingText> listings = {listing("fr-FR", "Sommeil", "Calme", "c"), german,
                                               listing("fr-FR", "Duplicate", std::nullopt, std::nullopt)};
    const std::vector<ListingText> drafts = {listing("it", "Sonno", std::nullopt, "d"),
                                             listing("de-DE", "Schlafen", "", std::nullopt),
                                             listing("ja", std::nullopt, "睡眠", std::nullopt),
                                             listing("de-DE", std::nullopt, std::nullopt, "e,f")};
    const auto merged = Auditor::applyingDrafts(listings, drafts);
    ASSERT_EQ(merged.size(), 4u);
    EXPECT_EQ(merged[0], listings[0]);
    ListingText expectedGerman = german;
    expectedGerman.name = "Schlafen";
    expectedGerman.keywords = "e,f";
    EXPECT_EQ(merged[1], expectedGerman) << "an empty drafted subtitle keeps the old one; other fields stay";
    EXPECT_EQ(merged[2], listing("it", "Sonno", std::nullopt, "d"));
    EXPECT_EQ(merged[3], listing("ja", std::nullopt, "睡眠", std::nullopt));
    EXPECT_EQ(Auditor::applyingDrafts(listings, {}).size(), 2u);
}

TEST(Auditor, ScoresAtThePreviousChecks) {
    auto moved = status({.country = "de", .term = "schlaf", .rank = 1, .popularity = 40, .difficulty = 0});
    moved.recent.push_back(moved.recent[0]);
    moved.recent[1].rank = std::nullopt;
    const auto once =
        status({.country = "fr", .term = "sommeil", .rank = 1, .popularity = 40, .difficulty = 0});
    const auto scores = Auditor::appSummary({moved, once}, {listing("de-DE", "Schlaf", std::nullopt, "")},
                                            "en-US", std::nullopt);
    // de at its previous check: not ranked, in the name, ease 1.0 → 0 + 30 + 20.
    EXPECT_EQ(scores, (std::map<std::string, int64_t>{{"de", 50}}));
}

TEST(Auditor, KeywordAdviceUsesEachCountrysListing) {
    auto popular = status({.country = "de", .term = "wecker", .rank = 30, .popularity = 40});
    auto used = status({.country = "de", .term = "schlaf", .rank = 30, .popularity = 40});
    auto inactive = status({.country = "de", .term = "alt", .popularity = 40});
    inactive.keyword.active = false;
    auto twoChecks = popular;
    twoChecks.keyword.id = nextID++;
    twoChecks.recent.push_back(twoChecks.recent[0]);
    const std::vector<ListingText> listings = {listing("de-DE", "Schlaf", std::nullopt, "")};

    auto advice = Auditor::keywordAdvice({popular, used, inactive, twoChecks}, listings, "en-US");
    EXPECT_EQ(advice.size(), 3u);
    EXPECT_EQ(advice.at(popular.keyword.id).verdict, KeywordAdvice::Verdict::try_);
    EXPECT_EQ(advice.at(used.keyword.id).verdict, KeywordAdvice::Verdict::watch);
    EXPECT_EQ(advice.at(twoChecks.keyword.id).trend, KeywordTrend::steady(30, 2, 0))
        << "the trend reads every recent check";

    advice = Auditor::keywordAdvice({popular}, {}, "en-US");
    EXPECT_EQ(advice.at(popular.keyword.id).verdict, KeywordAdvice::Verdict::watch) << "no listing, no try";
}

TEST(Auditor, FixKindsReadBackOrFail) {
    for (const Kind kind :
         {Kind::addLanguage, Kind::addWord, Kind::dropWord, Kind::duplicate, Kind::unusedSpace})
        EXPECT_EQ(Fix::kindFromText(Fix::kindText(kind)), kind);
    auto json = CountryAudit{}.toJSON();
    json["fixes"] = {{{"kind", "rename"}, {"text", "x"}, {"gain", 1}}};
    EXPECT_THROW(CountryAudit::fromJSON(json), LumoError);
    json.erase("fixes");
    EXPECT_THROW(CountryAudit::fromJSON(json), LumoError);
}
