// One country's keyword plan after a release: its listing language, the first-downloads block and
// diagnosis, the local-word lines, the swap and the agent's brief.
#include "app/model/review/CountryPlan.h"
#include "impact/VisibilityImpact.h"
#include "research/KeywordAdvice.h"
#include "store/TrackedApp.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// The trend is passed in and not worked out from the numbers, so a test can pair them freely. The
// last field is set from the starting count alone, unlike the tooFew flag checked further down,
// which depends on both sides.
CountryReview::Change planChange(int64_t before, int64_t after, CountryReview::Trend trend) {
    return {before, after, "", trend, before < 20};
}

// A German keyword with one check, at the popularity given.
KeywordStatus germanStatus(int64_t id, const std::string& term, int64_t popularity) {
    KeywordStatus status;
    status.keyword.id = id;
    status.keyword.country = "de";
    status.keyword.term = term;
    KeywordCheck check;
    check.term = term;
    check.country = "de";
    check.popularity = popularity;
    status.recent = {check};
    return status;
}

KeywordAdvice adviceOf(KeywordAdvice::Verdict verdict, const std::string& reason) {
    KeywordAdvice advice;
    advice.verdict = verdict;
    advice.reason = reason;
    return advice;
}

TEST(CountryPlan, LocaleIsTheChosenOneElseTheStorefrontsInTheMainLanguage) {
    // An explicit choice wins even when it is not in the storefront's own language, as en-GB for
    // Germany shows. The country code works in either case, and an unknown code gives no locale
    // and an empty picker.
    EXPECT_EQ(CountryPlan::planLocale("DE", std::nullopt), "de-DE");
    EXPECT_EQ(CountryPlan::planLocale("de", std::string("en-GB")), "en-GB");
    EXPECT_EQ(CountryPlan::pickerLocales("DE").front(), "de-DE");
    EXPECT_EQ(CountryPlan::planLocale("ZZ", std::nullopt), std::nullopt);
    EXPECT_TRUE(CountryPlan::pickerLocales("ZZ").empty());
}

TEST(CountryPlan, DiagnosisTakesTheFirstRuleThatApplies) {
    using Trend = CountryReview::Trend;
    const auto up = planChange(100, 130, Trend::up);
    const auto down = planChange(100, 60, Trend::down);
    const auto same = planChange(100, 101, Trend::same);
    using Change = std::optional<CountryReview::Change>;
    // The cases fix the order of the rules. In the first, fewer page visits are reported although
    // downloads rose. In the second everything fell, and the earliest step, being seen, is named.
    // In the third fewer people saw the listing but visits held, so the sentence turns to what
    // happened after the visit. A fall in downloads with the other two unmeasured gives no
    // diagnosis.
    const struct {
        Change seen, opened, downloads;
        const char* starts;
    } cases[] = {
        {same, down, up, "Fewer people opened the page"},
        {down, down, down, "Fewer people saw the listing."},
        {down, same, down, "Page visits held up"},
        {std::nullopt, std::nullopt, down, nullptr},
        {up, up, up, nullptr},
    };
    for (const auto& c : cases) {
        CountryReview row;
        row.seen = c.seen;
        row.opened = c.opened;
        row.downloads = c.downloads;
        const auto sentence = CountryPlan::diagnosis(row);
        // A null prefix marks a case that expects no sentence at all.
        if (!c.starts) {
            EXPECT_EQ(sentence, std::nullopt);
            continue;
        }
        ASSERT_TRUE(sentence);
        // Searching backwards from position 0 can only match at the very start, so this tests a
        // prefix.
        EXPECT_EQ(sentence->rfind(c.starts, 0), 0u) << *sentence;
    }
}

TEST(CountryPlan, FirstDownloadsNeedTwentyToJudgeAndNameTheirWindow) {
    CountryReview row;
    row.code = "DE";
    EXPECT_EQ(CountryPlan::firstDownloads(row, nullptr).headline,
              "Apple hasn't reported enough data to compare first downloads here.");
    // 12 + 7 = 19 is one short of twenty; the 12 + 8 below reaches it. Both start at 12, so the
    // limit applies to the sum and not to the baseline.
    row.downloads = planChange(12, 7, CountryReview::Trend::down);
    auto block = CountryPlan::firstDownloads(row, nullptr);
    EXPECT_EQ(block.headline, "First downloads  12 → 7");
    EXPECT_TRUE(block.tooFew);
    EXPECT_EQ(block.caption, "");
    row.downloads = planChange(12, 8, CountryReview::Trend::down);
    VisibilityImpact analysis;
    analysis.days = 7;
    // Three baseline days against a seven-day window make the caption say the figures are scaled.
    analysis.beforeDays = {"a", "b", "c"};
    block = CountryPlan::firstDownloads(row, &analysis);
    EXPECT_FALSE(block.tooFew);
    EXPECT_EQ(block.caption, "7 days after release, scaled from a 3-day baseline");
    // An explicit baseline for downloads takes precedence over the three listed days. It equals
    // the window, so the text becomes a plain count per side.
    analysis.downloadBaselineDays = 7;
    EXPECT_EQ(CountryPlan::downloadWindowText(analysis), "7 days per side");

    CountryVisibility country;
    country.territory = "DE";
    // 0.04 would round to 0.0 and look like nothing, so it is shown as <0.1. The 12.5 page views
    // round up to 13.
    country.after.impressions = 0.04;
    country.after.pageViews = 12.5;
    country.discoveryAfter = true;
    analysis.countries = {country};
    EXPECT_EQ(CountryPlan::afterReleaseLines(row, &analysis),
              (std::vector<std::string>{"<0.1 impressions and 13 page views per reported day.",
                                        "The earlier discovery reports are missing."}));
    // The analysis holds its own copy of the country, so the flag has to be cleared there and not
    // on the local. Without reports from after the release both lines vanish, the figures as well
    // as the note.
    analysis.countries[0].discoveryAfter = false;
    EXPECT_TRUE(CountryPlan::afterReleaseLines(row, &analysis).empty());
}

TEST(CountryPlan, FlaggedTermsCountAllAndShowFourByCodePoint) {
    EXPECT_EQ(CountryPlan::flaggedLine({"timer"}), "1 tracked term need a local-language check.");
    const std::set<std::string> six{"zeit", "Über", "alarm", "clock", "break", "focus"};
    EXPECT_EQ(CountryPlan::flaggedLine(six), "6 tracked terms need a local-language check.");
    // The full order is alarm, break, clock, focus, zeit, Über: in UTF-8 the Ü starts with a byte
    // above all ASCII letters. The list stops after four, while the count above still says six.
    EXPECT_EQ(CountryPlan::flaggedTerms(six), "alarm, break, clock, focus");
}

TEST(CountryPlan, DraftBeforeApprovedAndABriefWithoutASwap) {
    Proposal approved, draft;
    approved.locale = draft.locale = "de-DE";
    approved.status = "approved";
    draft.status = "draft";
    const std::vector<Proposal> proposals{approved, draft};
    // The draft is second in the list, so returning the first match for the locale would fail
    // here. The result points into proposals, which must outlive it.
    EXPECT_EQ(CountryPlan::draftFor(proposals, "de-DE"), &proposals[1]);
    EXPECT_EQ(CountryPlan::draftFor(proposals, "fr-FR"), nullptr);

    TrackedApp app;
    app.id = "a1";
    app.name = "Focus";
    EXPECT_EQ(
        CountryPlan::brief(app, "DE", "de-DE", std::nullopt),
        "Use Vantor Lumo for Focus (app a1), storefront DE, listing de-DE. Read the approved main listing "
        "and "
        "the latest review. Research what people search locally, keep the message and proven terms, and "
        "check "
        "other countries sharing this listing. Propose a draft only if the evidence supports it. Include "
        "English meanings and the reason for each change.");
    // With no keywords or advice at all the title asks for research, a different answer from the
    // advice to keep the current keywords that the swap test below expects.
    const auto none = CountryPlan::swap({}, {}, std::nullopt, "DE", "de-DE", {});
    EXPECT_EQ(none.title, "Research local search terms");
}

// Iceland's storefront lists only British English: nothing in Icelandic to plan in.
TEST(CountryPlan, ACountryWithoutAListingInItsLanguageSaysSo) {
    EXPECT_EQ(CountryPlan::planLocale("IS", std::nullopt), std::nullopt);
    // The picker still offers en-GB, so a filled picker does not mean that a plan locale was
    // found; somebody has to choose it.
    EXPECT_EQ(CountryPlan::pickerLocales("IS"), (std::vector<std::string>{"en-GB"}));
    EXPECT_EQ(CountryPlan::noListingText("IS"),
              "Apple offers no listing in Icelandic here. Choose a supported listing to plan changes.");
}

// An underperforming word of the German keyword field gives way to a stronger German candidate,
// with both reasons; without that pair the current keywords stay, for a reason that says what is
// missing; a flagged candidate is no candidate.
TEST(CountryPlan, TheSwapNamesBothTermsAndReasonsOrSaysWhyTheKeywordsStay) {
    const std::vector<KeywordStatus> statuses{germanStatus(1, "wecker", 10), germanStatus(2, "schlaf", 60),
                                              germanStatus(3, "traum", 55)};
    // Advice is looked up by keyword id, so these keys must match the ids given to the statuses
    // above.
    const std::map<int64_t, KeywordAdvice> advice{
        {1, adviceOf(KeywordAdvice::Verdict::replace, "Nobody finds the app by wecker.")},
        {2, adviceOf(KeywordAdvice::Verdict::keep, "Schlaf ranks well.")},
        {3, adviceOf(KeywordAdvice::Verdict::try_, "Traum is searched often.")}};
    ASCListing listing;
    ListingText german;
    german.locale = "de-DE";
    german.name = "Schlaf gut";
    // Of the tracked words only wecker is in this field, and its verdict is replace, so it can be
    // given up. Traum appears nowhere in the listing and has popularity 55 against 10, which makes
    // it the word to add. Schlaf is more popular still, but its verdict is to keep it and the name
    // already contains it.
    german.keywords = "wecker,ruhe";
    listing.languages = {german};

    const auto suggested = CountryPlan::swap(statuses, advice, listing, "DE", "de-DE", {});
    EXPECT_EQ(suggested.title, "Suggested keyword swap");
    EXPECT_EQ(suggested.exchange, "“wecker” → “traum”");
    EXPECT_EQ(suggested.sentence, "Nobody finds the app by wecker. Traum is searched often.");
    ASSERT_TRUE(suggested.suggestion);
    EXPECT_EQ(suggested.suggestion->add.keyword.id, 3);

    // Each case takes away one half of the pair that worked above: first the listing that holds
    // the weak word, then the candidate that would replace it. The title stays the same and the
    // sentence tells them apart.
    const struct {
        const char* what;
        std::optional<ASCListing> listing;
        std::set<std::string> flagged;
        const char* sentence;
    } kept[] = {
        {"no listing text for the locale",
         std::nullopt,
         {},
         "Read the local listing and research candidates before choosing a replacement."},
        {"the only stronger candidate is flagged",
         listing,
         {"traum"},
         "Lumo needs an underperforming word in this listing and a stronger local candidate that fits."},
    };
    for (const auto& c : kept) {
        const auto swap = CountryPlan::swap(statuses, advice, c.listing, "DE", "de-DE", c.flagged);
        EXPECT_EQ(swap.title, "Keep the current keywords for now") << c.what;
        EXPECT_EQ(swap.exchange, std::nullopt) << c.what;
        EXPECT_EQ(swap.sentence, c.sentence) << c.what;
        // Title and sentence are still filled when no swap is found, so the missing suggestion is
        // what tells a caller there is nothing to exchange.
        EXPECT_EQ(swap.suggestion, std::nullopt) << c.what;
    }
}

} // namespace
} // namespace lumo::testing
