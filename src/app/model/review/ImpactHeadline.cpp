/*
 * Words the verdict on a release by going through three stages in order: too few days reported, no
 * days before the release to compare with, then the full verdict. The rank phrase is shared by the
 * first and last stage, which is why it comes back as a bare clause that each caller wraps in its
 * own sentence. The tone leaves `none` only in the last stage, and only when the download numbers
 * are large enough.
 */
#include "app/model/review/ImpactHeadline.h"

#include "app/model/review/TrendTone.h"
#include "app/model/ValueTexts.h"
#include "impact/VisibilityImpact.h"
#include "research/RankImpact.h"

#include <cmath>

namespace lumo {
namespace {

// Ten percentage points between the two groups' changes.
constexpr double clearGap = 0.1;

// Keywords that entered the ranking count as higher and those that dropped out as lower. With 3
// ups, 1 newly ranked and 2 downs it gives "4 keywords rank higher, 2 lower". No moves at all
// gives nothing, so the caller leaves its sentence out.
std::optional<std::string> rankPhrase(const RankImpact& ranks) {
    if (ranks.moves.empty()) return std::nullopt;
    if (ranks.rankedBefore() + ranks.rankedAfter() == 0)
        return "none of " + std::to_string(ranks.moves.size()) + " keywords reach the top 200 yet";
    const std::size_t higher = ranks.ups().size() + ranks.newlyRanked().size();
    const std::size_t lower = ranks.downs().size() + ranks.lost().size();
    return std::to_string(higher) + (higher == 1 ? " keyword" : " keywords") + " rank higher, " +
           std::to_string(lower) + " lower";
}

ImpactHeadline tooEarly(const VisibilityImpact* analysis, const RankImpact& ranks,
                        const std::string& version) {
    const int64_t days = analysis ? analysis->days : 0;
    std::string sentence;
    if (days <= 0) {
        sentence = "Apple hasn't reported a full day since " + version + " went live.";
    } else {
        // Reached only with fewer days than the minimum, so at least one day is left.
        const int64_t left = VisibilityImpact::minimumDays - days;
        sentence = std::to_string(days) + " of 7 days reported. Lumo gives a verdict in about " +
                   std::to_string(left) + (left == 1 ? " more day." : " more days.");
    }
    if (const auto phrase = rankPhrase(ranks)) sentence += " So far " + *phrase + ".";
    return {Tone::none, "Too early", sentence, std::nullopt};
}

Tone downloadsTone(const VisibilityImpact& analysis) {
    const auto change = analysis.downloadsChange();
    // The downloads may cover their own number of days, and that number is the one held against
    // the minimum when it is present. Too short a window or too few downloads before and after
    // together only turns the dot neutral; the tag and sentence are still written.
    const int64_t window = analysis.downloadDays.value_or(analysis.days);
    if (!change || window < VisibilityImpact::minimumDays ||
        change->before + change->after < VisibilityImpact::minimumDownloads)
        return Tone::none;
    return toneOfTrend(change->trend);
}

std::optional<std::string> countriesSentence(const VisibilityImpact& analysis) {
    const auto comparison = analysis.groupChange();
    if (!comparison || !comparison->changed || !comparison->elsewhere) return std::nullopt;
    const double c = *comparison->changed;
    const double e = *comparison->elsewhere;
    int64_t count = 0;
    // The count has to describe the same countries as the sentence: the ready groups bring their
    // own, otherwise the countries with a new language are counted.
    if (analysis.groups) {
        count = analysis.groups->changedCount;
    } else {
        for (const CountryVisibility& country : analysis.countries)
            count += country.newLanguage ? 1 : 0;
    }
    const std::string n = std::to_string(count);
    const auto percent = ValueTexts::percentChangeText;
    // Both changes are fractions, and this case must be tested before the gaps below. At +12% in
    // the changed countries and +30% elsewhere, both rose and the changed ones rose less, so the
    // rise is called shared although the gap is 18 points. Falls mirror this: -5% against -30% is
    // shared too.
    const bool sameWay =
        (c > 0) == (e > 0) && (std::fabs(c - e) < clearGap || (c > 0 && c < e) || (c < 0 && c > e));
    if (sameWay)
        return "Countries the update didn't change moved the same way (" + percent(e) + " seen vs " +
               percent(c) + " in the " + n +
               " it changed), so the change in visibility was shared across markets.";
    if (c - e >= clearGap)
        return "The " + n + " countries the update changed did better than everywhere else (" + percent(c) +
               " seen vs " + percent(e) + ").";
    if (e - c >= clearGap)
        return "The " + n + " countries the update changed did worse than everywhere else (" + percent(c) +
               " seen vs " + percent(e) + ").";
    // Opposite directions with a small gap, such as +4% against -3%, support neither wording, so
    // the detail line is left out.
    return std::nullopt;
}

} // namespace

ImpactHeadline ImpactHeadline::of(const VisibilityImpact* analysis, const RankImpact& ranks,
                                  const std::string& version, const std::string& appName) {
    // The null test comes first because everything after this return reads through `analysis`.
    if (!analysis || analysis->days < VisibilityImpact::minimumDays)
        return tooEarly(analysis, ranks, version);
    // Enough days since the release but none before it: there is no change to judge, so the
    // summary takes the sentence's place and the downloads move to the detail line.
    if (analysis->beforeDays.empty())
        return {Tone::none, "Discovery baseline missing", analysis->summary(appName),
                analysis->downloadsSentence()};
    std::string sentence = analysis->downloadsSentence();
    if (const auto phrase = rankPhrase(ranks)) sentence += " Across comparable searches, " + *phrase + ".";
    return {downloadsTone(*analysis), analysis->downloadsHeadline(), sentence, countriesSentence(*analysis)};
}

} // namespace lumo
