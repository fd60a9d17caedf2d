/*
 * Works out what the all-apps view shows from the lists held in the struct, storing nothing back.
 * Apps are looked up by id in maps that may lack an entry, so a missing cycle, score or impact is
 * a normal case throughout. The chosen filter narrows the apps for the table and the tiles, while
 * the summary line and the waiting apps go through the full list. Table rows start in needs order,
 * and a column sort is then applied on top of that. The caller asks for the rank columns once and
 * passes the answer to each row.
 */
#include "app/model/allapps/AllAppsTable.h"

#include "app/model/FigureExplanations.h"
#include "app/model/ValueTexts.h"
#include "base/ParsedURL.h"
#include "base/Text.h"
#include "base/URLBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace lumo {

namespace {

// `rest` must bring its own leading space: 1 gives "1 needs an answer from you", 3 gives "3 need
// an answer from you".
std::string allAppsNeedsPart(int count, const std::string& rest) {
    return std::to_string(count) + " need" + (count == 1 ? "s" : "") + rest;
}

// How an update changed downloads: +1 grew, -1 shrank, 0 neither (the rule of the release tone).
int allAppsGrowth(const ReleaseImpact& impact) {
    const Tone tone = ValueTexts::releaseTone(impact);
    return tone == Tone::good ? 1 : tone == Tone::bad ? -1 : 0;
}

} // namespace

// The pointer leads into `cycles`, so use it before that map changes and don't keep it. Null means
// the app has no cycle, which callers have to check.
const Cycle* AllAppsTable::cycleOf(const std::string& appID) const {
    const auto found = cycles.find(appID);
    return found == cycles.end() ? nullptr : &found->second;
}

// An entry in `lumoWork` is not enough: AllAppsRow::workedOn decides whether what it holds counts.
bool AllAppsTable::workedOn(const std::string& appID) const {
    const auto found = lumoWork.find(appID);
    return found != lumoWork.end() && AllAppsRow::workedOn(found->second);
}

int AllAppsTable::workedOnCount() const {
    return static_cast<int>(
        std::count_if(apps.begin(), apps.end(), [this](const TrackedApp& app) { return workedOn(app.id); }));
}

// A choice the user made wins even when it leaves the table empty. Without one, the default
// depends on the data: the worked-on filter would match nothing while the count is 0, so all apps
// show instead.
AppsFilter AllAppsTable::effectiveFilter() const {
    if (appsFilter) return *appsFilter;
    return workedOnCount() > 0 ? AppsFilter::workedOn : AppsFilter::all;
}

std::vector<TrackedApp> AllAppsTable::filteredApps() const {
    const AppsFilter filter = effectiveFilter();
    std::vector<TrackedApp> kept;
    // For the two narrower filters the right-hand side is true for workedOn and false for notYet,
    // so one comparison keeps the matching half in either case. The order of `apps` is kept.
    for (const TrackedApp& app : apps)
        if (filter == AppsFilter::all || workedOn(app.id) == (filter == AppsFilter::workedOn)) kept.push_back(app);
    return kept;
}

bool AllAppsTable::waitsForOwner(const std::string& appID) const {
    const Cycle* cycle = cycleOf(appID);
    return cycle && (cycle->question || cycle->needsOwner());
}

// Walks `apps` rather than filteredApps(), so an app that waits for the owner is listed even when
// the filter hides it from the table.
std::vector<TrackedApp> AllAppsTable::waitingApps() const {
    std::vector<TrackedApp> waiting;
    for (const TrackedApp& app : apps)
        if (waitsForOwner(app.id)) waiting.push_back(app);
    return waiting;
}

// Depends on the filter: stats of a hidden app don't bring the columns up, and neither does an
// entry with 0 tracked keywords.
bool AllAppsTable::showsRankColumns() const {
    for (const TrackedApp& app : filteredApps()) {
        const auto stats = appStats.find(app.id);
        if (stats != appStats.end() && stats->second.tracked > 0) return true;
    }
    return false;
}

// The counts are not exclusive. An app with an open question in the compare stage adds to both "an
// answer from you" and "ready to compare", so the parts can add up to more than the number of
// apps. Apps without a cycle add to none.
std::string AllAppsTable::summaryLine() const {
    int q = 0, o = 0, a = 0, c = 0, w = 0;
    for (const TrackedApp& app : apps) {
        const Cycle* cycle = cycleOf(app.id);
        if (!cycle) continue;
        q += cycle->question ? 1 : 0;
        o += cycle->needsOwner() ? 1 : 0;
        // An app in review that needs the owner is already counted in `o`; without the second
        // condition it would also read as being with Apple.
        a += cycle->stage == Cycle::Stage::inReview && !cycle->needsOwner() ? 1 : 0;
        c += cycle->stage == Cycle::Stage::compare ? 1 : 0;
        w += cycle->stage == Cycle::Stage::waiting ? 1 : 0;
    }
    std::vector<std::string> parts;
    if (q > 0) parts.push_back(allAppsNeedsPart(q, " an answer from you"));
    if (o > 0) parts.push_back(allAppsNeedsPart(o, " you in App Store Connect"));
    if (a > 0) parts.push_back(std::to_string(a) + " with Apple");
    if (c > 0) parts.push_back(std::to_string(c) + " ready to compare");
    if (w > 0) parts.push_back(std::to_string(w) + " waiting for ranks to settle");
    // Also reached when apps have cycles but none is in a counted state, for example when all are
    // in research.
    if (parts.empty()) return std::to_string(apps.size()) + " apps tracked.";
    return Text::joined(parts, " · ") + ".";
}

// Builds four tiles in a fixed order over the filtered apps. Each figure has its own base: live is
// out of all filtered apps, the score is averaged over apps that have one, and the growth tile
// covers only apps with a measurable update.
std::vector<Stat> AllAppsTable::summaryStats() const {
    const std::vector<TrackedApp> filtered = filteredApps();
    int live = 0;
    int64_t top10 = 0, tracked = 0, scoreSum = 0;
    int scored = 0, measured = 0, grew = 0, shrank = 0;
    for (const TrackedApp& app : filtered) {
        // An app without a cycle counts as not live, but it stays in the "of N" total.
        if (const Cycle* cycle = cycleOf(app.id); cycle && cycle->stage != Cycle::Stage::notLive) ++live;
        if (const auto stats = appStats.find(app.id); stats != appStats.end()) {
            top10 += stats->second.top10;
            tracked += stats->second.tracked;
        }
        if (const auto score = appScores.find(app.id); score != appScores.end()) {
            scoreSum += score->second;
            ++scored;
        }
        // At least one download before the update is required, the same limit sortValue() uses for
        // its downloads column, so the tile and the column leave out the same apps.
        if (const auto impact = appImpacts.find(app.id);
            impact != appImpacts.end() && impact->second.downloadsBefore() >= 1) {
            ++measured;
            const int growth = allAppsGrowth(impact->second);
            grew += growth > 0 ? 1 : 0;
            shrank += growth < 0 ? 1 : 0;
        }
    }
    std::vector<Stat> stats;
    stats.push_back({std::to_string(live) + " of " + std::to_string(filtered.size()), "apps live on the App Store",
                     Tone::none, std::nullopt, {}, std::nullopt});
    stats.push_back({std::to_string(top10), "of " + std::to_string(tracked) + " keywords in the top 10", Tone::none,
                     std::nullopt, {}, std::string(top10Text()) +
                         " Counted across all apps and countries at their latest check."});
    if (scored == 0) {
        stats.push_back({"—", "average listing score: no ranks checked yet", Tone::none, std::nullopt, {},
                         listingScoreText()});
    } else {
        // `scored` is above 0 here, so the division is defined. It drops the fraction: scores 69
        // and 72 give 141 / 2 = 70, and the tone is taken from that 70, so it matches the number
        // shown.
        const int64_t average = scoreSum / scored;
        stats.push_back({std::to_string(average), "average listing score (estimate)", scoreTone(average),
                         std::nullopt, {}, listingScoreText()});
    }
    if (measured == 0) {
        stats.push_back({"—", "downloads after updates: no sales reports yet", Tone::none, std::nullopt, {},
                         "Add your vendor number in Settings → Sales reports so Lumo can read Apple's daily sales "
                         "reports."});
    } else {
        // A colour needs all measured updates to agree: 3 of 3 grown is good, 3 of 3 shrunk is
        // bad, 2 of 3 has no tone. The check for 0 above matters, because with nothing measured 0
        // == 0 would come out as good.
        const Tone tone = grew == measured ? Tone::good : shrank == measured ? Tone::bad : Tone::none;
        stats.push_back({std::to_string(grew) + " of " + std::to_string(measured),
                         "updates grew downloads by over 3%", tone, std::nullopt, {}, downloadsText()});
    }
    return stats;
}

// `k` counts within `apps`, so `n - k` can't go below 0. The numbers ignore the current filter.
std::vector<std::string> AllAppsTable::filterLabels() const {
    const int k = workedOnCount();
    const int n = static_cast<int>(apps.size());
    return {"Worked on by Lumo (" + std::to_string(k) + ")", "Not yet (" + std::to_string(n - k) + ")",
            "All (" + std::to_string(n) + ")"};
}

std::string AllAppsTable::emptyMessage() const {
    return effectiveFilter() == AppsFilter::workedOn
               ? "Lumo hasn't sent anything to the App Store for any app yet. Choose All to see every app."
               : "Lumo has worked on every app.";
}

// Lower ranks come first in the needs order. Anything that waits for the owner is 0 whatever its
// stage, so that test has to stay ahead of the switch. A cycle that is not live gets 6, and an app
// without a cycle gets 9 and goes last.
int AllAppsTable::needsRank(const Cycle* cycle) {
    if (!cycle) return 9;
    if (cycle->question || cycle->needsOwner()) return 0;
    switch (cycle->stage) {
    case Cycle::Stage::compare:
        return 1;
    case Cycle::Stage::publish:
        return 2;
    case Cycle::Stage::uploaded:
    case Cycle::Stage::inReview:
        return 3;
    case Cycle::Stage::research:
        return 4;
    case Cycle::Stage::waiting:
        return 5;
    case Cycle::Stage::notLive:
        break;
    }
    return 6;
}

// Sorts small keys instead of the apps, then moves each app once into its place. `list` is taken
// by value, so the caller's apps are not touched.
std::vector<TrackedApp> AllAppsTable::needsOrder(std::vector<TrackedApp> list) const {
    struct Keyed {
        int rank;
        double next;
        size_t index;
    };
    std::vector<Keyed> keys;
    keys.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const Cycle* cycle = cycleOf(list[i].id);
        // No next check counts as infinitely late. Of three apps with rank 5 and checks at 200,
        // none and 100, the order becomes 100, 200, none.
        const double next =
            cycle && cycle->nextCheck ? *cycle->nextCheck : std::numeric_limits<double>::infinity();
        keys.push_back({needsRank(cycle), next, i});
    }
    // Stable, so apps equal in rank and next check keep the order they came in and rows don't jump
    // between redraws.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.next < b.next;
    });
    std::vector<TrackedApp> ordered;
    ordered.reserve(list.size());
    // Each index occurs in exactly one key, so no app is moved from twice.
    for (const Keyed& key : keys) ordered.push_back(std::move(list[key.index]));
    return ordered;
}

// Gives the value a column sorts by, or none when the app has nothing to show there. An unknown
// key also gives none; "needs" is one of these, as sortedApps() handles it before asking here.
std::optional<SortValue> AllAppsTable::sortValue(const TrackedApp& app, const std::string& key) const {
    if (key == "app") return SortValue::text(app.name);
    const Cycle* cycle = cycleOf(app.id);
    if (key == "stage") {
        if (!cycle) return std::nullopt;
        return SortValue::text(AllAppsRow::stageLabel(*cycle));
    }
    if (key == "score") {
        const auto found = appScores.find(app.id);
        if (found == appScores.end()) return std::nullopt;
        return SortValue::number(static_cast<double>(found->second));
    }
    if (key == "top10" || key == "moves") {
        const auto found = appStats.find(app.id);
        if (found == appStats.end()) return std::nullopt;
        const AppStats& stats = found->second;
        // Moves are net: 5 up and 8 down sort as -3.
        return SortValue::number(static_cast<double>(key == "top10" ? stats.top10 : stats.up - stats.down));
    }
    if (key == "downloads") {
        const auto found = appImpacts.find(app.id);
        // Keeps the division below away from 0. The value is the relative change: 50 before and 60
        // after give (60 - 50) / 50 = 0.2.
        if (found == appImpacts.end() || found->second.downloadsBefore() < 1) return std::nullopt;
        const auto before = static_cast<double>(found->second.downloadsBefore());
        return SortValue::number((static_cast<double>(found->second.downloadsAfter()) - before) / before);
    }
    if (key == "next") {
        if (!cycle || cycle->stage == Cycle::Stage::notLive || !cycle->nextCheck) return std::nullopt;
        // Negated so that a sooner check is the larger value: checks at 100 and 200 become -100
        // and -200.
        return SortValue::number(-*cycle->nextCheck);
    }
    return std::nullopt;
}

// Filters first, then puts the apps in needs order, which is also the starting order handed to any
// other column's sort.
std::vector<TrackedApp> AllAppsTable::sortedApps(const TableSort& sort) const {
    std::vector<TrackedApp> ordered = needsOrder(filteredApps());
    if (sort.key == "needs") {
        // A full reversal, so ties and apps without a next check turn round too.
        if (!sort.ascending) std::reverse(ordered.begin(), ordered.end());
        return ordered;
    }
    return sort.sorted(ordered, [this](const TrackedApp& app, const std::string& key) { return sortValue(app, key); });
}

// Copies what the maps hold for this app; a field without an entry keeps the row's default. The
// row therefore doesn't point back into the table.
AllAppsRow AllAppsTable::row(const TrackedApp& app, const AllAppsWidths& widths, bool rankColumns) const {
    AllAppsRow row;
    row.app = app;
    if (const Cycle* cycle = cycleOf(app.id)) row.cycle = *cycle;
    if (const auto found = appStats.find(app.id); found != appStats.end()) row.stats = found->second;
    if (const auto found = appImpacts.find(app.id); found != appImpacts.end()) row.impact = found->second;
    if (const auto found = appScores.find(app.id); found != appScores.end()) row.score = found->second;
    if (const auto found = lumoWork.find(app.id); found != lumoWork.end()) row.work = found->second;
    row.showTop10 = row.showMoves = rankColumns;
    row.widths = widths;
    return row;
}

// Gives none for a missing or empty id, for one the builder refuses and for a result that doesn't
// parse, so a caller needs just one check before offering the link.
std::optional<std::string> AllAppsTable::connectURL(const TrackedApp& app) {
    if (!app.ascID || app.ascID->empty()) return std::nullopt;
    // The id is percent-encoded so that an odd stored id cannot point the link elsewhere.
    std::string url;
    try {
        url = URLBuilder("https://appstoreconnect.apple.com")
                  .path("apps")
                  .path(*app.ascID)
                  .path("distribution")
                  .build();
    } catch (const std::invalid_argument&) {
        return std::nullopt; // "." or "..": no app's page
    }
    if (!ParsedURL::parse(url)) return std::nullopt;
    return url;
}

const char* AllAppsTable::filterInfo() {
    return "\"Worked on by Lumo\" means Lumo sent something Apple shows for that app: listing text (name, subtitle, "
           "keywords), in-app purchase text, prices or an upload. Those are the apps whose ranks and downloads can "
           "change because of Lumo. Drafts and approvals that were never sent don't count. The apps waiting for you "
           "at the top always show.";
}

const char* AllAppsTable::listingScoreText() {
    return "Listing score (0–100, an estimate) sums up how findable your listing is in a country: 50% your ranks, "
           "30% how many popular searches your words cover, 20% how beatable the apps above you are. Popular "
           "keywords count more. Green is 70+, amber 40–69, red under 40.";
}

const char* AllAppsTable::downloadsText() {
    // Static because the function returns a pointer into the string: a local one would be gone on
    // return. It is built on the first call and reused afterwards.
    static const std::string text = std::string("How many of your apps' latest updates got more first-time "
                                                "downloads after going live than in the same number of days "
                                                "before. ") +
                                    FigureExplanations::firstDownloads;
    return text.c_str();
}

const char* AllAppsTable::top10Text() {
    return "Top 10 counts keywords where your app is among the first 10 results, which is roughly what people see "
           "without scrolling much.";
}

} // namespace lumo
