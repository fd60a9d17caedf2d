/*
 * Gathers everything the review step shows into one value and words its title, date line and
 * shared keyword fall. `of` runs in a fixed order: the analysis is matched to the release first,
 * the ranks are measured, the country rows are built from both, and the headline comes last
 * because it needs the analysis, the ranks and the short name. The text methods only read what
 * `of` has stored or the fall they are given.
 */
#include "app/model/review/ReviewData.h"

#include "app/model/RankText.h"
#include "app/model/review/ReviewTexts.h"
#include "store/KeywordStatus.h"

namespace lumo {
namespace {

// The verdict waits while numbers are read, and also before the model has said anything at all
// about the analysis (no analysis of any release, no error, no note): it is still to come.
bool reviewStillLoading(const ReviewData::Inputs& inputs, bool matched) {
    // Numbers for this release win over the loading flag, so a reload in progress doesn't replace
    // a verdict with "Checking".
    if (matched) return false;
    if (inputs.loading) return true;
    // An error or a note means the model has answered, so the wait ends even without an analysis.
    return !inputs.visibility && !inputs.hasError && !inputs.hasVantorNote;
}

} // namespace

ReviewData ReviewData::of(const Inputs& inputs, const std::string& appName) {
    ReviewData data;
    data.release = inputs.release;
    // An analysis of another release is dropped here, and the rows and headline below then work
    // from ranks alone.
    if (const VisibilityImpact* matching = ReviewTexts::matchingVisibility(inputs.visibility, inputs.release))
        data.visibility = *matching;
    data.ranks = RankImpact::measure(inputs.release, inputs.statuses, inputs.now);
    data.rows = CountryReview::rows(data.visibility, data.ranks);
    data.sharedFall = CountryReview::sharedFalls(data.ranks);
    data.shortName = ReviewTexts::shortAppName(appName);
    // Once the wait is over without a matching analysis, a null pointer goes on and the headline
    // comes out as "Too early".
    data.headline = reviewStillLoading(inputs, data.visibility.has_value())
                        ? loadingHeadline(inputs.release.version)
                        : ImpactHeadline::of(data.visibility ? &*data.visibility : nullptr, data.ranks,
                                             inputs.release.version, data.shortName);
    return data;
}

ImpactHeadline ReviewData::loadingHeadline(const std::string& version) {
    return {Tone::none, "Checking", "Reading the newest numbers for " + version + "…", std::nullopt};
}

std::string ReviewData::title() const {
    return "Review · " + release.version;
}

std::string ReviewData::releaseLine() const {
    const std::string live = "Live " + release.liveDay();
    // Must return before the day ranges, which read through `visibility`.
    if (!visibility) return live + " · waiting for Apple's numbers";
    return live + " · " + ReviewTexts::dayRangeText(visibility->afterDays) + " vs " +
           ReviewTexts::dayRangeText(visibility->beforeDays);
}

std::string ReviewData::sharedFallTitle(const CountryReview::SharedFall& fall) {
    // When it fell everywhere it ranked, the count is worded "all 4" rather than "4 of 4".
    const std::string count = fall.fell == fall.ranked
                                  ? "all " + std::to_string(fall.ranked)
                                  : std::to_string(fall.fell) + " of " + std::to_string(fall.ranked);
    return "“" + fall.term + "” fell in " + count + " countries where it ranked";
}

std::string ReviewData::sharedFallSentence(const CountryReview::SharedFall& fall) {
    std::string entries;
    for (const auto& entry : fall.worst) {
        if (!entries.empty()) entries += ", ";
        entries += fallEntryText(entry);
    }
    return "Biggest falls: " + entries + ". Look at what this update changed around it before the next one.";
}

std::string ReviewData::fallEntryText(const CountryReview::SharedFall::Country& entry) {
    return ReviewTexts::countryDisplayName(entry.code) + " " + RankText::of(entry.before) + " → " +
           RankText::of(entry.after, "not in top 200");
}

} // namespace lumo
