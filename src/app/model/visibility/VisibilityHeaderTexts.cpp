/*
 * Words the top of the visibility card and the funnel from impressions to downloads, both from the
 * same analysis. The header is put together from independent helpers for the window, the spike
 * note and the verdict, none of which changes the analysis. The funnel adds its stages and links
 * alternately, and shortens itself to a sentence or to two stages when the days or downloads can't
 * be compared.
 */
#include "app/model/visibility/VisibilityHeaderTexts.h"

#include "app/model/FigureExplanations.h"
#include "app/model/ValueTexts.h"
#include "app/model/review/ReviewTexts.h"
#include "impact/VisibilityImpact.h"

#include <cmath>
#include <cstdio>
#include <set>

namespace lumo {
namespace {

constexpr double steadyBand = 0.03;
constexpr std::size_t spikeCountriesNamed = 3;

// Changes are fractions, so 0.02 stays neutral and 0.05 is coloured as a rise. The negated
// comparison also sends a NaN to the neutral colour.
ColorToken changeColorOf(double change) {
    if (!(std::fabs(change) > steadyBand)) return ColorToken::secondaryText;
    return change > 0 ? ColorToken::goodText : ColorToken::badText;
}

// A whole of zero, below zero or NaN has no share, which rateText shows as a dash and Link::tone
// treats as neutral.
std::optional<double> funnelShare(double part, double whole) {
    if (!(whole > 0)) return std::nullopt;
    return part / whole;
}

} // namespace

std::string VisibilityHeaderTexts::windowLine(const VisibilityImpact& analysis) {
    // The days before are tested first, so this sentence is also used when only the days after are
    // missing.
    if (!analysis.beforeDays.empty())
        return ReviewTexts::dayRangeText(analysis.beforeDays) + " against " +
               ReviewTexts::dayRangeText(analysis.afterDays) + ": " + analysis.windowText() +
               ", per-day averages.";
    if (analysis.afterDays.empty()) return "Waiting for discovery reports";
    return "Reported after release · " + ReviewTexts::dayRangeText(analysis.afterDays);
}

std::optional<std::string> VisibilityHeaderTexts::spikeNoteOf(const VisibilityImpact& analysis) {
    const auto& days = analysis.excludedDays;
    if (days.empty()) return std::nullopt;
    int64_t total = 0;
    std::vector<std::string> dates;
    std::vector<std::string> countries;
    std::set<std::string> named;
    for (const auto& day : days) {
        total += day.outsidePageViews;
        dates.push_back(day.date);
        // The set drops repeats while the vector keeps the order of first appearance, so the text
        // names up to three different countries. The size test runs before the insert, so nothing
        // is marked as named once the list is full.
        for (const auto& code : day.topCountries)
            if (countries.size() < spikeCountriesNamed && named.insert(code).second)
                countries.push_back(ReviewTexts::countryDisplayName(code));
    }
    // Only the first excluded day supplies the usual figure, even when several days are left out;
    // the page views are summed over all of them. The early return for an empty list makes front()
    // valid.
    const double usual = days.front().usual;
    const std::string usualText = usual < 1 ? "under 1" : "about " + ReviewTexts::wholeNumberText(usual);
    std::string where = "a website or another app";
    if (!countries.empty()) {
        where += ", mostly ";
        for (std::size_t i = 0; i < countries.size(); ++i)
            where += (i ? ", " : "") + countries[i];
    }
    return "Left out " + ReviewTexts::dayRangeText(dates) + ": " + std::to_string(total) +
           " page views from outside the App Store (" + where + "), against a usual day of " + usualText +
           ". A burst like that is a promotion or listing site, not the update, and counting it would make "
           "the "
           "update look like a drop.";
}

const char* const VisibilityHeaderTexts::windowExplanation =
    "Lumo compares reported days before and after release and identifies shorter baselines. The go-live day "
    "itself is left out, because only part of it had the update. Numbers are per day.";

VisibilityHeaderTexts::Verdict VisibilityHeaderTexts::verdictOf(const VisibilityImpact& analysis) {
    using Kind = VisibilityImpact::Verdict::Kind;
    const auto verdict = analysis.verdict();
    const double before = analysis.before.impressions;
    const double after = analysis.after.impressions;
    switch (verdict.kind) {
    // All three kinds share one layout, because the sign and size of the change already settle the
    // colour. The per-day line must stay last, as endsWithPerDay describes the last line.
    case Kind::up:
    case Kind::down:
    case Kind::steady:
        return {ValueTexts::percentChangeText(verdict.change),
                changeColorOf(verdict.change),
                true,
                {"seen in the App Store, a day",
                 ReviewTexts::perDayText(before) + " → " + ReviewTexts::perDayText(after)},
                true};
    case Kind::tooEarly: {
        Verdict early{"Too early",
                      ColorToken::faintText,
                      false,
                      {std::to_string(verdict.daysReported) + " of 7 days reported"}};
        // An early figure is added only when there is a base to divide by: 40 before and 50 after
        // pass 0.25 on to be formatted.
        if (before > 0)
            early.lines.push_back("so far " + ValueTexts::percentChangeText((after - before) / before) +
                                  " seen");
        return early;
    }
    case Kind::tooFew:
        break;
    }
    // Reached only for tooFew, where the second line tells a missing baseline from numbers that
    // are too small.
    return {
        "—", ColorToken::faintText, true, {analysis.beforeDays.empty() ? "no baseline" : "too few to judge"}};
}

VisibilityHeaderTexts VisibilityHeaderTexts::of(const VisibilityImpact& analysis,
                                                const std::string& appName) {
    VisibilityHeaderTexts texts;
    texts.question = "Are more people finding " + appName + "?";
    texts.headline = analysis.summary(appName);
    texts.window = windowLine(analysis);
    // Set only when the analysis was combined with an earlier release; otherwise the optional
    // stays empty.
    if (const auto& earlier = analysis.combinedWith)
        texts.jointRelease =
            earlier->version + " went live on " + ReviewTexts::shortDayText(earlier->liveDate) +
            ", less than a week before " + analysis.version +
            ", so the two are measured together: before ends the day before " + earlier->version + ".";
    texts.spikeNote = spikeNoteOf(analysis);
    texts.verdict = verdictOf(analysis);
    return texts;
}

Tone FunnelTexts::Link::tone() const {
    if (!before || !after) return Tone::none;
    // Shares are compared in percentage points, not relative to each other: 0.05 to 0.07 is 2
    // points and good, although it is a 40 percent rise. 0.050 to 0.055 is half a point and takes
    // no tone.
    const double points = (*after - *before) * 100;
    if (!(std::fabs(points) > 1)) return Tone::none;
    return points > 0 ? Tone::good : Tone::bad;
}

std::string FunnelTexts::rateText(std::optional<double> share) {
    if (!share) return "—";
    const double percent = *share * 100;
    // Small shares keep one decimal, where whole percents would hide a difference: 0.046 gives
    // "4.6%" and 0.12 gives "12%". An exact zero reads "0%", while a tiny share above zero can
    // read "0.0%".
    if (percent >= 10 || percent == 0) return ReviewTexts::wholeNumberText(percent) + "%";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f%%", percent);
    return buffer;
}

FunnelTexts FunnelTexts::of(const VisibilityImpact& analysis) {
    FunnelTexts funnel;
    const bool bothSides = !analysis.beforeDays.empty() && !analysis.afterDays.empty();
    funnel.caption = bothSides ? "per day, before → after" : "first downloads";
    // Without days on both sides there is nothing to compare, so stages and links stay empty and
    // the sentence takes their place.
    if (!bothSides) {
        funnel.sentence = analysis.downloadsSentence();
        return funnel;
    }
    const auto& b = analysis.before;
    const auto& a = analysis.after;
    funnel.stages.push_back(
        {"Saw it in the App Store", "Impressions", FigureExplanations::impressions, b.impressions,
         a.impressions,
         ReviewTexts::perDayText(b.searchImpressions) + " → " + ReviewTexts::perDayText(a.searchImpressions) +
             " from search",
         "From search: impressions in App Store search results. These are the ones your keywords "
         "bring. The rest come from browsing, Today, charts and other apps."});
    funnel.links.push_back(
        {"opened the page",
         "Opened the page: page views ÷ impressions. Of the people who saw your app, how many "
         "tapped to open its page. Your icon, name, subtitle and first screenshots decide this.",
         funnelShare(b.pageViews, b.impressions), funnelShare(a.pageViews, a.impressions)});
    funnel.stages.push_back({"Opened its page", "Page views", FigureExplanations::pageViews, b.pageViews,
                             a.pageViews, std::nullopt, std::nullopt});
    // Leaving here keeps two stages and one link. The last link and stage must be added together,
    // because links[i] joins stages[i] and stages[i + 1].
    if (!analysis.downloadsChange()) return funnel;
    funnel.links.push_back(
        {"downloaded",
         "Downloaded: first downloads ÷ page views. This ratio compares totals. People can also "
         "download directly from search results.",
         funnelShare(b.firstDownloads, b.pageViews), funnelShare(a.firstDownloads, a.pageViews)});
    funnel.stages.push_back({"Downloaded it", "First downloads", FigureExplanations::firstDownloads,
                             b.firstDownloads, a.firstDownloads, std::nullopt, std::nullopt});
    return funnel;
}

} // namespace lumo
