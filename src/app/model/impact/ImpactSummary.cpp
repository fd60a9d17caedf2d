/*
 * Turns a release's inputs into the finished texts and tiles of the summary card.
 * ImpactSummary::of picks the analysis that belongs to the release, measures the rank moves and
 * then takes one of two paths. With an analysis it builds two per-day tiles and a downloads tile
 * from it; without one it shows a waiting tile and takes downloads from the sales reports. The
 * headline, ranks tile, sparkline and movers are filled on both paths.
 */
#include "app/model/impact/ImpactSummary.h"

#include "app/model/FigureExplanations.h"
#include "app/model/ValueTexts.h"
#include "app/model/review/ReviewData.h"
#include "base/LocalCalendar.h"
#include "store/KeywordStatus.h"

namespace lumo {
namespace {

const char* const seenLabel = "Seen in the App Store";
const char* const seenInfo = FigureExplanations::impressions;
const char* const openedLabel = "Opened the page";
const char* const openedInfo = FigureExplanations::pageViews;
const char* const downloadsLabel = "First-time downloads";
const char* const downloadsInfo = FigureExplanations::firstDownloads;

// Compared with the downloads before and after added together: 8 and 11 make 19 and are too few,
// while 8 and 12 make 20 and are judged.
constexpr int64_t fewestDownloadsJudged = 20;

// Starts with the figure after the release and adds the comparison only when there is a baseline.
// Without one, change and bars stay empty, so a missing earlier period is not drawn as growth from
// zero.
MetricTileFace perDayTile(const char* label, const char* info, double before, double after, bool baseline,
                          bool early) {
    MetricTileFace tile{label,   info,         ReviewTexts::perDayText(after),
                        "a day", std::nullopt, early,
                        {},      std::nullopt, std::nullopt};
    if (!baseline) {
        tile.was = "No baseline reports";
        return tile;
    }
    tile.change = ReviewTexts::changeLabel(before, after);
    tile.was = "was " + ReviewTexts::perDayText(before);
    tile.bars = MetricTileFace::Bars{before, after, true};
    return tile;
}

} // namespace

std::string ImpactSummary::sourceLineOf(const VisibilityImpact& analysis) {
    // The source kind is tested first, so cachedAt changes the wording only when the kind is not
    // apple.
    const std::string source = analysis.source.kind == VisibilityImpact::Source::Kind::apple ? "Apple"
                               : analysis.cachedAt ? "Saved Vantor report"
                                                   : "Vantor";
    return ReviewTexts::dayRangeText(analysis.afterDays) + " vs " +
           ReviewTexts::dayRangeText(analysis.beforeDays) + " · per day · " + source + ", through " +
           ReviewTexts::shortDayText(analysis.reportedThrough);
}

std::string ImpactSummary::waitingText(const Inputs& inputs) {
    // The order sets the priority: an error is shown even while loading is still true, and the
    // text about no reported day appears only when neither applies.
    if (inputs.error) return *inputs.error;
    if (inputs.loading) return "Reading Apple's reports…";
    return "Apple hasn't reported a day since " + inputs.release.version + " yet";
}

MetricTileFace ImpactSummary::downloadsFromAnalysis(const VisibilityImpact& analysis, bool early) {
    const auto change = analysis.downloadsChange();
    const double before = change ? static_cast<double>(change->before) : 0;
    const double after = change ? static_cast<double>(change->after) : 0;
    MetricTileFace tile{downloadsLabel,
                        downloadsInfo,
                        "—",
                        "",
                        std::nullopt,
                        early,
                        "Waiting for reports",
                        std::nullopt,
                        MetricTileFace::Bars{before, after, false}};
    auto label = ReviewTexts::changeLabel(before, after);
    // Both counts are added so that a fall from a large number is still judged: 30 to 2 makes 32
    // and keeps its tone. With 5 to 9 the sum is 14, so the change text stays but loses its tone
    // and the note is added.
    if (before + after < fewestDownloadsJudged) {
        label.tone = Tone::none;
        tile.note = "too few to judge";
    }
    if (change) {
        tile.value = std::to_string(change->after);
        // Downloads may cover their own number of days; the analysis's general day count is used
        // only when downloadDays is absent.
        tile.unit = "in " + std::to_string(analysis.downloadDays.value_or(analysis.days)) + " days";
        tile.change = label;
        tile.was = "was " + std::to_string(change->before);
    }
    return tile;
}

MetricTileFace ImpactSummary::downloadsFromSales(const std::optional<ReleaseImpact>& sales) {
    MetricTileFace tile{downloadsLabel, downloadsInfo,          "—",          "",          std::nullopt,
                        false,          "No sales reports yet", std::nullopt, std::nullopt};
    if (!sales) return tile;
    const int64_t before = sales->downloadsBefore();
    const int64_t after = sales->downloadsAfter();
    tile.value = std::to_string(after);
    tile.unit = "in " + std::to_string(sales->days) + " days";
    tile.was = "was " + std::to_string(before);
    // The percentage divides by the count before, so a release with none before shows both counts
    // but no change. For 40 before and 50 after, the share passed on is 10 / 40 = 0.25.
    if (before >= 1)
        tile.change = ReviewTexts::ChangeLabel{
            ValueTexts::percentChangeText(static_cast<double>(after - before) / static_cast<double>(before)),
            ValueTexts::releaseTone(*sales)};
    return tile;
}

ImpactSummary ImpactSummary::of(const Inputs& inputs, const std::string& appName) {
    ImpactSummary summary;
    const Release& release = inputs.release;
    if (const VisibilityImpact* matching = ReviewTexts::matchingVisibility(inputs.visibility, release))
        summary.visibility = *matching;
    // Points into the summary's own copy, and is null exactly when no analysis matches this
    // release. The later choices between the two paths all rest on this.
    const VisibilityImpact* analysis = summary.visibility ? &*summary.visibility : nullptr;
    // Measured whether or not there is an analysis, since the headline, ranks tile and movers all
    // read it.
    const RankImpact ranks = RankImpact::measure(release, inputs.statuses, inputs.now);
    summary.version = release.version;
    summary.title = "What " + release.version + " did";
    summary.live = "live " + release.liveDay();
    // The loading headline is used only while there is no analysis to show. If one is already
    // there, a reload keeps its verdict on the card.
    summary.headline = !analysis && inputs.loading ? ReviewData::loadingHeadline(release.version)
                                                   : ImpactHeadline::of(analysis, ranks, release.version,
                                                                        ReviewTexts::shortAppName(appName));
    // Early also covers having no analysis at all, so figures are held back from a verdict until
    // minimumDays is reached.
    summary.early = !analysis || analysis->days < VisibilityImpact::minimumDays;
    if (analysis) {
        summary.sourceLine = sourceLineOf(*analysis);
        // No days before the release means the before figures have nothing behind them, so both
        // per-day tiles leave out the comparison.
        const bool baseline = !analysis->beforeDays.empty();
        const auto& b = analysis->before;
        const auto& a = analysis->after;
        summary.tiles = {
            perDayTile(seenLabel, seenInfo, b.impressions, a.impressions, baseline, summary.early),
            perDayTile(openedLabel, openedInfo, b.pageViews, a.pageViews, baseline, summary.early),
            downloadsFromAnalysis(*analysis, summary.early)};
    } else {
        summary.tiles = {MetricTileFace{seenLabel, seenInfo, "—", "", std::nullopt, true, waitingText(inputs),
                                        std::nullopt, std::nullopt},
                         downloadsFromSales(inputs.sales)};
    }
    summary.ranks = RanksTileFace::of(ranks, release.version);
    // Using the start of the day rather than liveAt itself counts a check dated at midnight of the
    // release day as after the release, even if the update went live that afternoon.
    summary.spark = ImpactSparkPoints::of(inputs.trend, LocalCalendar().startOfDay(release.liveAt));
    summary.movers = KeywordMovers::of(ranks);
    return summary;
}

} // namespace lumo
