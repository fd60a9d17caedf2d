/*
 * Builds the two comparisons beside the verdict from one analysis. `elsewhere` decides whether
 * there are two groups worth comparing, and `groups` makes them either from ready sums or by
 * splitting the countries. Both routes end in the same Group with figures per day, which `cells`
 * then words one by one through `cell`. `searchShare` is independent of the groups and uses only
 * the analysis's overall totals.
 */
#include "app/model/review/ReviewComparisons.h"

#include "app/model/review/ReviewTexts.h"
#include "impact/VisibilityImpact.h"

#include <algorithm>
#include <cmath>

namespace lumo {
namespace {

// Held against downloads before and after added together over the whole window, not per day.
constexpr double fewDownloadsBelow = 20;

// The member pointer picks which figure to add up, so one loop serves impressions, page views and
// downloads. No countries gives 0, 0.
ReviewComparisons::Pair comparisonTotals(const std::vector<const CountryVisibility*>& countries,
                                         double VisibilityImpact::Totals::*field) {
    ReviewComparisons::Pair sum{0, 0};
    for (const CountryVisibility* country : countries) {
        sum.first += country->before.*field;
        sum.second += country->after.*field;
    }
    return sum;
}

ReviewComparisons::Group
readyGroup(std::string name, const std::map<std::string, std::pair<double, double>>& sums, double days) {
    // The ready sums cover the whole window, so each is divided by the days here. A missing key
    // reads as 0, 0.
    const auto perDay = [&](const char* key) {
        const auto found = sums.find(key);
        if (found == sums.end()) return ReviewComparisons::Pair{0, 0};
        return ReviewComparisons::Pair{found->second.first / days, found->second.second / days};
    };
    const auto downloads = sums.find("downloads");
    // Tested on the undivided sums: 8 before and 11 after make 19, which is too few. A missing
    // downloads entry counts as too few as well.
    const bool few =
        downloads == sums.end() || downloads->second.first + downloads->second.second < fewDownloadsBelow;
    return {std::move(name), perDay("impressions"), perDay("pageViews"), perDay("downloads"), few};
}

ReviewComparisons::Group splitGroup(std::string name, const std::vector<const CountryVisibility*>& countries,
                                    int64_t days) {
    using Totals = VisibilityImpact::Totals;
    ReviewComparisons::Group group{std::move(name), comparisonTotals(countries, &Totals::impressions),
                                   comparisonTotals(countries, &Totals::pageViews),
                                   comparisonTotals(countries, &Totals::firstDownloads), false};
    // Country figures are already per day, so they are multiplied back to a total before the test:
    // 1.5 and 1.2 a day over 7 days make 18.9, which is too few.
    group.fewDownloads =
        (group.downloads.first + group.downloads.second) * static_cast<double>(days) < fewDownloadsBelow;
    return group;
}

long long wholePercent(double share) {
    return std::llround(100 * share);
}

} // namespace

std::array<ReviewComparisons::Cell, 3> ReviewComparisons::Group::cells() const {
    return {cell(seen, false), cell(views, false), cell(downloads, fewDownloads)};
}

ReviewComparisons::Cell ReviewComparisons::cell(Pair value, bool fewDownloads) {
    const auto [before, after] = value;
    auto [text, tone] = ReviewTexts::changeLabel(before, after);
    // From a base below one a day, a rise of more than half is put in words: 0.4 → 1 passes since
    // 1 is above 0.6, while 0.5 → 0.7 keeps its usual label. A base of exactly 0 is left to
    // `changeLabel`. The tone isn't touched here.
    if (before > 0 && before < 1 && after > 1.5 * before) text = "up from under 1";
    // Few downloads keep their text and lose only the colour; the tooltip gives the reason.
    if (fewDownloads) tone = Tone::none;
    std::string tooltip = ReviewTexts::perDayText(before) + " → " + ReviewTexts::perDayText(after) + " a day";
    if (fewDownloads) tooltip += ", too few to judge";
    return {text, tone, tooltip};
}

std::vector<ReviewComparisons::Group> ReviewComparisons::groups(const VisibilityImpact& analysis) {
    if (const auto& ready = analysis.groups) {
        // At least one day, so the division in `readyGroup` can't be by zero.
        const double days = static_cast<double>(std::max<int64_t>(1, analysis.days));
        return {
            readyGroup(std::to_string(ready->changedCount) + " countries it changed", ready->changed, days),
            readyGroup("Everywhere else", ready->elsewhere, days)};
    }
    // These point into `analysis.countries` and are used only within this call; the groups
    // returned hold their own names and sums.
    std::vector<const CountryVisibility*> changed, others;
    for (const auto& country : analysis.countries)
        (country.newLanguage ? changed : others).push_back(&country);
    return {splitGroup(std::to_string(changed.size()) + " with a new language", changed, analysis.days),
            splitGroup(std::to_string(others.size()) + " others", others, analysis.days)};
}

ReviewComparisons::Elsewhere ReviewComparisons::elsewhere(const VisibilityImpact* analysis) {
    if (!analysis) return {{}, "Shows once Apple has reported days since the update."};
    const auto& countries = analysis->countries;
    const bool someNew =
        std::any_of(countries.begin(), countries.end(), [](const auto& c) { return c.newLanguage; });
    const bool someOld =
        std::any_of(countries.begin(), countries.end(), [](const auto& c) { return !c.newLanguage; });
    // Without ready groups a split needs a country on each side. With no countries at all both
    // flags are false, so the sentence stands in then too.
    if (analysis->groups || (someNew && someOld)) return {groups(*analysis), std::nullopt};
    return {{},
            "This update didn't add a language, so there's no untouched group of countries to compare with."};
}

std::optional<ReviewComparisons::SearchShare>
ReviewComparisons::searchShare(const VisibilityImpact* analysis) {
    // Zero impressions stop here, because they are the divisor below.
    if (!analysis || !(analysis->after.impressions > 0)) return std::nullopt;
    const auto shareOf = [](const VisibilityImpact::Totals& totals) {
        // Clamped so that the share always fits the bar: 120 search impressions out of 100 count
        // as 1.
        return std::min(1.0, std::max(0.0, totals.searchImpressions / totals.impressions));
    };
    SearchShare result;
    result.share = shareOf(analysis->after);
    // Rounded once and reused, so the two legends add up to 100 and the wording agrees with the
    // number shown: 0.596 becomes 60%, takes the "drive most of it" sentence and leaves 40% for
    // the rest.
    const long long percent = wholePercent(result.share);
    const std::string shown = std::to_string(percent) + "%";
    result.sentence = percent >= 60
                          ? shown + " from App Store search, so keyword ranks drive most of it."
                          : shown + " from App Store search; browse and links matter as much as ranks.";
    result.searchLegend = "App Store search · " + shown;
    // The earlier share has its own divisor, so it is mentioned only when there were impressions
    // before the release.
    if (analysis->before.impressions > 0)
        result.searchLegend += " (was " + std::to_string(wholePercent(shareOf(analysis->before))) + "%)";
    result.otherLegend = "Browse, other apps and the web · " + std::to_string(100 - percent) + "%";
    return result;
}

} // namespace lumo
