/*
 * Turns the cycle, the tracked app and the measured impacts into the strings and tones of the
 * overview page. Each function works from its arguments alone and keeps nothing between calls, so
 * the order of calls is free. Missing input is answered in one of two ways: functions returning a
 * plain string fall back to a general wording, while those returning an optional give none so the
 * caller can leave the element out. Times are seconds since 1970, and `now` is passed in rather
 * than read from a clock.
 */
#include "app/model/overview/OverviewTexts.h"

#include "app/model/FigureExplanations.h"
#include "app/model/PlaceNames.h"
#include "app/model/ValueTexts.h"
#include "base/SentenceEnd.h"
#include "impact/VisibilityImpact.h"
#include "pricing/ReleaseImpact.h"
#include "store/TrackedApp.h"

#include <QDateTime>
#include <cmath>

namespace lumo {

namespace {

using Stage = Cycle::Stage;

// The date is taken in the local time zone. The floor matters before 1970, where the cast alone
// would round towards zero: -0.5 would become second 0 and so possibly the next day.
QDate localDay(double secondsSince1970) {
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(std::floor(secondsSince1970))).date();
}

std::string countText(size_t count) {
    return std::to_string(count);
}

} // namespace

std::string OverviewTexts::title(const std::optional<Cycle>& cycle) {
    if (!cycle) return "Where you stand";
    switch (cycle->stage) {
    case Stage::notLive:
        return "Getting ready";
    case Stage::research:
        // The research stage covers both an app that has had a release and one that has not, so
        // the last release decides the wording.
        return cycle->lastRelease ? "Since your last update" : "Where you stand";
    case Stage::publish:
        return "Ready to publish";
    case Stage::uploaded:
        return "Waiting to go live";
    case Stage::inReview:
        return cycle->needsOwner() ? "Apple needs you" : "Waiting for Apple";
    case Stage::waiting:
        return "Waiting for ranks to settle";
    case Stage::compare:
        return "Time to compare";
    }
    // Reached only by a stage value that none of the cases name. The switch has no default, so a
    // newly added stage ends up here until it gets its own case.
    return "Where you stand";
}

std::optional<OverviewTexts::PillText> OverviewTexts::checkedPill(const std::optional<Cycle>& cycle,
                                                                  double now) {
    if (!cycle || !cycle->lastCheck) return std::nullopt;
    // Calendar days are compared, not elapsed hours: a check at 23:50 is no longer "today" at
    // 00:10, twenty minutes later.
    if (localDay(*cycle->lastCheck) == localDay(now)) return PillText{"Checked today", Tone::good};
    return PillText{"Checked " + ValueTexts::shortDate(*cycle->lastCheck, now), Tone::none};
}

bool OverviewTexts::canCheckNow(const TrackedApp& app, bool checking, bool hasStatuses) {
    return !checking && app.storeID && hasStatuses;
}

std::optional<Tone> OverviewTexts::connectRowTone(const std::optional<Cycle>& cycle) {
    if (!cycle || !cycle->needsOwner()) return std::nullopt;
    // The pending version is tested before its kind is read, because the owner may be needed while
    // no pending version is recorded. That case gets the milder okay tone.
    const bool rejected = cycle->pending && cycle->pending->kind() == PendingVersion::Kind::rejected;
    return rejected ? Tone::bad : Tone::okay;
}

std::string OverviewTexts::trackedLabel(size_t countries) {
    // Only a count of exactly one takes the singular, so zero reads "0 countries". The number of
    // keywords is left to the tile's value.
    return "keywords tracked in " + countText(countries) + (countries == 1 ? " country" : " countries");
}

std::string OverviewTexts::nextCheckWhen(const std::optional<Cycle>& cycle, double now) {
    if (!cycle || !cycle->nextCheck) return "next week";
    // A check that is due or overdue reads "soon", so the text names no moment that has already
    // passed.
    if (*cycle->nextCheck <= now) return "soon";
    return "on " + ValueTexts::shortDate(*cycle->nextCheck);
}

std::string OverviewTexts::noRanksText(const std::optional<Cycle>& cycle, double now) {
    // The clause from nextCheckWhen comes last, so it must read on after "again": "again next
    // week", "again soon" or "again on Mar 5".
    return closeSentence("None of your keywords are in the top 200 results yet. Lumo checks again " +
                         nextCheckWhen(cycle, now));
}

std::string OverviewTexts::emptyStateText(const TrackedApp& app) {
    return "Ask your agent to find what people search for. Lumo then checks where " + app.name +
           " ranks for every word, in every country, each week.";
}

std::string OverviewTexts::agentPrompt(const TrackedApp& app) {
    std::string countries;
    for (const std::string& code : app.countries) {
        if (!countries.empty()) countries += ", ";
        countries += PlaceNames::countryName(code);
    }
    return "Use Vantor Lumo to research App Store keywords for " + app.name + " in " + countries +
           ". Find the words people actually search in each country, with English meanings, and track the "
           "best "
           "ones.";
}

Stat OverviewTexts::top10Stat(size_t inTop10, std::optional<int64_t> delta,
                              const std::vector<double>& trend) {
    Stat stat;
    stat.value = countText(inTop10);
    stat.label = "keywords in the top 10";
    // A delta of 0 is still set, which keeps "no change" apart from having too few trend points to
    // compare.
    if (delta) stat.delta = static_cast<double>(*delta);
    stat.spark = trend;
    stat.info =
        "Top 10 counts keywords where your app is among the first 10 results, which is roughly what people "
        "see without scrolling much. The line shows this count at each weekly check; the arrow is the change "
        "since the previous check.";
    return stat;
}

Stat OverviewTexts::trackedStat(size_t statuses, size_t countries) {
    Stat stat;
    stat.value = countText(statuses);
    stat.label = trackedLabel(countries);
    stat.info =
        "A keyword is a word or phrase people type into App Store search. Lumo tracks each one in each "
        "country where you sell.";
    return stat;
}

std::optional<Stat> OverviewTexts::visibilityStat(const std::optional<VisibilityImpact>& visibility) {
    // Written as a negated comparison so that a NaN is turned away together with zero and negative
    // values; the division below needs a positive base.
    if (!visibility || !(visibility->before.impressions > 0)) return std::nullopt;
    // A fraction of the earlier figure: from 200 to 230 impressions gives 30 / 200 = 0.15.
    const double change =
        (visibility->after.impressions - visibility->before.impressions) / visibility->before.impressions;
    // Under 7 days the tile's value reads "Too early" and the provisional change moves into the
    // label, so the figure is shown without being the headline.
    const bool settled = visibility->days >= 7;
    Stat stat;
    stat.value = settled ? ValueTexts::percentChangeText(change) : "Too early";
    stat.label = "seen in the App Store since " + visibility->version + ", per day";
    if (!settled) stat.label += " (so far " + ValueTexts::percentChangeText(change) + ")";
    // Changes of up to 0.03 either way set no tone, nor do unsettled ones: 0.02 stays neutral,
    // while -0.05 after a full week is bad.
    if (settled && std::abs(change) > 0.03) stat.tone = change > 0 ? Tone::good : Tone::bad;
    stat.info = FigureExplanations::impressions;
    return stat;
}

std::optional<Stat> OverviewTexts::downloadsStat(const std::optional<ReleaseImpact>& impact) {
    if (!impact) return std::nullopt;
    const int64_t before = impact->downloadsBefore();
    // No downloads before means there is no base to divide by, so the tile is dropped.
    if (before <= 0) return std::nullopt;
    Stat stat;
    // Both sides are converted to double, as integer division would cut the fraction off: 40
    // before and 50 after gives 10 / 40 = 0.25.
    stat.value = ValueTexts::percentChangeText(static_cast<double>(impact->downloadsAfter() - before) /
                                               static_cast<double>(before));
    stat.label =
        "downloads since " + impact->version + ", " + std::to_string(impact->days) + " days before vs after";
    stat.tone = ValueTexts::releaseTone(*impact);
    stat.info = FigureExplanations::firstDownloads;
    return stat;
}

} // namespace lumo
