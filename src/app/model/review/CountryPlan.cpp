/*
 * Works out what to plan for one country after a release: the listing locale, the explanation of
 * its figures, the terms to check, a keyword swap and the agent's brief. The steps feed each
 * other: `countryTerms` supplies the terms for `readFlagged`, whose folded result `swap` uses to
 * exclude candidates, and the suggestion from `swap` can go into `brief`. Only `readFlagged` takes
 * the store; the rest work from values the caller passes in. Country codes are lower-cased before
 * catalog, language and keyword lookups, so those accept either case.
 */
#include "app/model/review/CountryPlan.h"

#include "app/model/PlaceNames.h"
#include "app/model/review/ReviewTexts.h"
#include "base/TextMatch.h"
#include "impact/VisibilityImpact.h"
#include "research/LocalWords.h"
#include "store/Catalog.h"
#include "store/LocalWordsBasics.h"
#include "store/TrackedApp.h"

#include <algorithm>
#include <cctype>

namespace lumo {
namespace {

constexpr std::size_t flaggedTermsShown = 4;
constexpr int64_t fewestPlanDownloads = 20;

// The lambda takes an `unsigned char` because `std::tolower` is undefined for negative values,
// which a plain `char` can hold for non-ASCII bytes.
std::string planLowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

CountryReview::Trend planTrend(const std::optional<CountryReview::Change>& change) {
    return change ? change->trend : CountryReview::Trend::same;
}

} // namespace

std::vector<std::string> CountryPlan::pickerLocales(const std::string& code) {
    const auto storefront = Catalog::storefront(planLowered(code));
    return storefront ? storefront->locales() : std::vector<std::string>{};
}

std::optional<std::string> CountryPlan::planLocale(const std::string& code,
                                                   const std::optional<std::string>& selected) {
    // An explicit choice is returned as it is, without checking that the storefront offers it.
    if (selected) return selected;
    const std::string language = LocalWords::countryLanguage(planLowered(code));
    // Compares language codes, not whole locales, so a regional variant can match. If several
    // share the language, the storefront's order decides. A country the catalog lacks gives an
    // empty list and so no locale.
    for (const auto& locale : pickerLocales(code))
        if (LocalWords::languageCode(locale) == language) return locale;
    return std::nullopt;
}

std::string CountryPlan::localeLabel(const std::string& locale) {
    return PlaceNames::languageName(locale);
}

std::string CountryPlan::noListingText(const std::string& code) {
    // Uses the same country language that `planLocale` tries to match, so the sentence names the
    // language that was looked for.
    const std::string language = PlaceNames::languageName(LocalWords::countryLanguage(planLowered(code)));
    return "Apple offers no listing in " + language + " here. Choose a supported listing to plan changes.";
}

std::vector<std::string> CountryPlan::afterReleaseLines(const CountryReview& row,
                                                        const VisibilityImpact* analysis) {
    if (!analysis) return {};
    // The territory is compared with the row's code exactly, without lower-casing either side.
    const auto found =
        std::find_if(analysis->countries.begin(), analysis->countries.end(),
                     [&row](const CountryVisibility& country) { return country.territory == row.code; });
    if (found == analysis->countries.end() || !found->discoveryAfter) return {};
    std::vector<std::string> lines{ReviewTexts::perDayText(found->after.impressions) + " impressions and " +
                                   ReviewTexts::perDayText(found->after.pageViews) +
                                   " page views per reported day."};
    // A missing earlier report doesn't hide the figures after release; it adds a line saying that
    // there is nothing to set them against.
    if (!found->discoveryBefore) lines.push_back("The earlier discovery reports are missing.");
    return lines;
}

std::string CountryPlan::downloadWindowText(const VisibilityImpact& analysis) {
    // The download-specific spans take precedence; without them the analysis's own days and the
    // number of its earlier days stand in. Spans of 7 and 7 read "7 days per side", while 7 and 28
    // read "7 days after release, scaled from a 28-day baseline".
    const int64_t after = analysis.downloadDays.value_or(analysis.days);
    const int64_t baseline =
        analysis.downloadBaselineDays.value_or(static_cast<int64_t>(analysis.beforeDays.size()));
    if (after == baseline) return std::to_string(after) + " days per side";
    return std::to_string(after) + " days after release, scaled from a " + std::to_string(baseline) +
           "-day baseline";
}

std::optional<std::string> CountryPlan::diagnosis(const CountryReview& row) {
    using Trend = CountryReview::Trend;
    // The rules follow the path from impression to page visit to download, and the first that fits
    // wins. This one doesn't need downloads to have fallen, or even to be reported.
    if (row.seen && row.seen->trend != Trend::down && row.opened && row.opened->trend == Trend::down)
        return "Fewer people opened the page despite steady or rising impressions. Check how the name, icon "
               "and first "
               "screenshot look in search.";
    // From here on a fall in downloads is required, so steady, rising or missing downloads end
    // without a diagnosis.
    if (!row.downloads || row.downloads->trend != Trend::down) return std::nullopt;
    if (row.opened && row.opened->trend != Trend::down)
        return "Page visits held up while downloads fell. Review the screenshots and store copy before "
               "changing "
               "keywords.";
    // Page visits are now either falling or missing, so a fall in impressions is the earliest loss
    // the figures show.
    if (row.seen && planTrend(row.seen) == Trend::down)
        return "Fewer people saw the listing. Check which local searches lost ground.";
    // Downloads fell, but a missing impression or page figure leaves the loss without a place, so
    // nothing is claimed.
    return std::nullopt;
}

CountryPlan::FirstDownloads CountryPlan::firstDownloads(const CountryReview& row,
                                                        const VisibilityImpact* analysis) {
    // Without download figures the diagnosis is left out too, even where impressions and page
    // visits alone would have given one.
    if (!row.downloads)
        return {"Apple hasn't reported enough data to compare first downloads here.", "", false, {}};
    const auto& change = *row.downloads;
    // Both sides are added for the `tooFew` test: 12 before and 7 after make 19, below the limit
    // of 20, while 12 and 8 reach it and pass.
    return {"First downloads  " + std::to_string(change.before) + " → " + std::to_string(change.after),
            analysis ? downloadWindowText(*analysis) : "", change.before + change.after < fewestPlanDownloads,
            diagnosis(row)};
}

const Proposal* CountryPlan::draftFor(const std::vector<Proposal>& proposals, const std::string& locale) {
    // The status is the outer loop, so a draft late in the list beats an approved proposal ahead
    // of it. The pointer refers to the caller's vector and lasts only as long as its elements stay
    // in place.
    for (const char* status : {"draft", "approved"})
        for (const auto& proposal : proposals)
            if (proposal.locale == locale && proposal.status == status) return &proposal;
    return nullptr;
}

std::vector<std::string> CountryPlan::countryTerms(const std::vector<KeywordStatus>& statuses,
                                                   const std::string& code) {
    // Only the argument is lower-cased, so a keyword matches when its own country is stored in
    // lower case.
    const std::string country = planLowered(code);
    std::vector<std::string> terms;
    for (const auto& status : statuses)
        if (status.keyword.country == country) terms.push_back(status.keyword.term);
    return terms;
}

std::set<std::string> CountryPlan::readFlagged(LumoStore& store, const std::string& appID,
                                               const std::vector<std::string>& terms,
                                               const std::string& locale) {
    const std::string language = LocalWords::languageCode(locale);
    const auto english = LocalWords::englishTerms(store, appID);
    const auto names = LocalWords::names(store, appID);
    // Exceptions are read for this language alone, whereas the English terms and names are read
    // for the app as a whole.
    const auto exceptions = LocalWords::exceptions(store, appID, language);
    std::set<std::string> flagged;
    // Terms are folded before they go into the set, so spellings that fold alike count once.
    // `swap` must fold in the same way, or a flagged term would slip back in as a candidate.
    for (const auto& flag : LocalWords::flags(terms, language, english, names, exceptions))
        flagged.insert(TextMatch::fold(flag.term));
    return flagged;
}

std::string CountryPlan::flaggedLine(const std::set<std::string>& flagged) {
    const std::size_t count = flagged.size();
    return std::to_string(count) + " tracked term" + (count == 1 ? "" : "s") +
           " need a local-language check.";
}

std::string CountryPlan::flaggedTerms(const std::set<std::string>& flagged) {
    // A std::set of UTF-8 texts is already in code-point order.
    std::string joined;
    std::size_t shown = 0;
    // Stops at the end of the set or after four terms, whichever comes first. With five flagged
    // terms the list names four, while `flaggedLine` still counts five.
    for (auto term = flagged.begin(); term != flagged.end() && shown < flaggedTermsShown; ++term, ++shown)
        joined += (joined.empty() ? "" : ", ") + *term;
    return joined;
}

CountryPlan::Swap CountryPlan::swap(const std::vector<KeywordStatus>& statuses,
                                    const std::map<int64_t, KeywordAdvice>& advice,
                                    const std::optional<ASCListing>& listing, const std::string& code,
                                    const std::string& locale, const std::set<std::string>& flagged) {
    const std::string country = planLowered(code);
    std::vector<KeywordStatus> candidates;
    // A candidate needs to belong to the country, have a latest reading and not be flagged.
    // Filtering before the advice is consulted keeps flagged terms out of both sides of the swap.
    for (const auto& status : statuses)
        if (status.keyword.country == country && status.latest() &&
            !flagged.count(TextMatch::fold(status.keyword.term)))
            candidates.push_back(status);
    // Stays empty when there is no listing or it lacks the locale. That doesn't end the search
    // here: the empty value is passed on, and it also selects the sentence shown when no swap is
    // found.
    std::optional<ListingText> text;
    if (listing)
        for (const auto& language : listing->languages)
            if (language.locale == locale) {
                text = language;
                break;
            }
    // Checked ahead of the swap, so a country with no usable terms is told to start with research,
    // whatever its listing holds.
    if (candidates.empty())
        return {"Research local search terms", std::nullopt,
                "Ask your agent to find terms in this storefront and record their starting ranks.",
                std::nullopt};
    auto suggestion = KeywordAdvice::swap(candidates, advice, text);
    if (!suggestion)
        return {"Keep the current keywords for now", std::nullopt,
                text ? "Lumo needs an underperforming word in this listing and a stronger local candidate "
                       "that fits."
                     : "Read the local listing and research candidates before choosing a replacement.",
                std::nullopt};
    // The order of the fields matters: a braced list is evaluated from left to right, so the texts
    // are built from the suggestion before the last field moves it away.
    return {"Suggested keyword swap",
            "“" + suggestion->remove.keyword.term + "” → “" + suggestion->add.keyword.term + "”",
            suggestion->removeReason + " " + suggestion->addReason, std::move(suggestion)};
}

std::string CountryPlan::brief(const TrackedApp& app, const std::string& code, const std::string& locale,
                               const std::optional<CountryKeywordSuggestion>& suggestion) {
    std::string text =
        "Use Vantor Lumo for " + app.name + " (app " + app.id + "), storefront " + code + ", listing " +
        locale +
        ". Read the approved main listing and the latest review. Research what people search locally, "
        "keep the message and proven terms, and check other countries sharing this listing. ";
    // Without a suggestion this sentence is left out, and the agent gets the research instructions
    // without a named pair of terms.
    if (suggestion)
        text += "Evaluate replacing “" + suggestion->remove.keyword.term + "” with “" +
                suggestion->add.keyword.term + "”. ";
    return text + "Propose a draft only if the evidence supports it. Include English meanings and the reason "
                  "for each "
                  "change.";
}

} // namespace lumo
