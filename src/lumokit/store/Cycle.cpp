#include "store/Cycle.h"

#include "base/LocalCalendar.h"
#include "base/SentenceEnd.h"

#include <algorithm>
#include <limits>

namespace lumo {

namespace {

constexpr int checkEveryDays = 7;
constexpr int settlingDays = 28;
constexpr double untrustedAfter = 604800; // an App Store Connect state this old is not believed
constexpr double datedAfter = 86400;      // an App Store Connect state this old is dated

using Stage = Cycle::Stage;

std::string approvedChanges(int64_t count) {
    return std::to_string(count) + " approved change" + (count == 1 ? "" : "s");
}

// The release with the largest live time; the earlier one in the list on equal times.
std::optional<Release> newest(const std::vector<Release>& releases) {
    const auto found =
        std::max_element(releases.begin(), releases.end(),
                         [](const Release& a, const Release& b) { return a.liveAt < b.liveAt; });
    return found == releases.end() ? std::nullopt : std::optional(*found);
}

// The facts every rule reads.
struct Facts {
    const TrackedApp& app;
    const std::vector<Release>& releases;
    std::optional<double> lastCheck;
    int64_t approved;
    double now;
    LocalCalendar calendar;
    std::optional<double> next;
    std::optional<Release> latest;
    bool askAllowed;

    double nextOrNow() const { return next.value_or(now); }

    Cycle cycle(Stage stage, std::optional<Release> lastRelease, std::optional<double> nextCheck,
                std::string summary) const {
        Cycle cycle;
        cycle.stage = stage;
        cycle.lastRelease = std::move(lastRelease);
        cycle.lastCheck = lastCheck;
        cycle.nextCheck = nextCheck;
        cycle.summary = std::move(summary);
        return cycle;
    }
};

// A fresh App Store Connect version of a known kind that no recorded release has yet.
bool counts(const PendingVersion& pending, const Facts& facts) {
    if (facts.now - pending.checkedAt >= untrustedAfter || !pending.kind()) return false;
    return std::none_of(facts.releases.begin(), facts.releases.end(),
                        [&](const Release& release) { return release.version == pending.version; });
}

Cycle inReview(const PendingVersion& pending, const Facts& facts) {
    std::string summary = pending.detail();
    if (pending.kind() == PendingVersion::Kind::ready && facts.approved > 0)
        summary += " " + approvedChanges(facts.approved) + " can go in it first.";
    if (facts.now - pending.checkedAt > datedAfter)
        summary += " (Apple's state on " + closeSentence(LocalCalendar::monthDayText(pending.checkedAt)) + ")";
    const auto nextCheck = facts.app.storeID ? std::optional(facts.nextOrNow()) : std::nullopt;
    Cycle cycle = facts.cycle(Stage::inReview, facts.latest, nextCheck, std::move(summary));
    cycle.pending = pending;
    return cycle;
}

Cycle uploaded(double uploadedAt, const Facts& facts) {
    const std::string day = LocalCalendar::monthDayText(uploadedAt);
    Cycle cycle = facts.cycle(Stage::uploaded, facts.latest, facts.nextOrNow(),
                              closeSentence("Uploaded " + day) + " Lumo checks the App Store for it going live.");
    const auto days = facts.calendar.wholeDays(uploadedAt, facts.now);
    if (days && *days >= checkEveryDays && facts.askAllowed) {
        cycle.question = "Has the update you uploaded on " + day +
                         " gone live? Lumo can't see a new version on the App Store yet.";
    }
    return cycle;
}

Cycle settling(const Release& latest, const Facts& facts) {
    // A live date in the future counts as day 0.
    const int64_t days = std::max<int64_t>(facts.calendar.wholeDays(latest.liveAt, facts.now).value_or(0), 0);
    if (days >= settlingDays) {
        const double end = facts.calendar.addingDays(latest.liveAt, settlingDays);
        if (facts.lastCheck && *facts.lastCheck >= end)
            return facts.cycle(Stage::research, latest, facts.nextOrNow(),
                               "Ready for the next round of changes.");
        return facts.cycle(Stage::compare, latest, facts.now,
                           latest.version + " has had 4 weeks. Time to compare and pick the next changes.");
    }
    const int64_t week = days / checkEveryDays + 1;
    const bool estimated = latest.source == "sales" || latest.source == "asc";
    const std::string when = estimated ? " (" + latest.liveDescription() + ")" : "";
    Cycle cycle = facts.cycle(Stage::waiting, latest, facts.nextOrNow(),
                              "Week " + std::to_string(week) + " of 4 since " + latest.version +
                                  " went live" + when + ". Ranks are still settling.");
    cycle.week = week;
    return cycle;
}

} // namespace

std::string Cycle::rawValue(Stage stage) {
    switch (stage) {
    case Stage::notLive:
        return "notLive";
    case Stage::research:
        return "research";
    case Stage::publish:
        return "publish";
    case Stage::uploaded:
        return "uploaded";
    case Stage::inReview:
        return "inReview";
    case Stage::waiting:
        return "waiting";
    case Stage::compare:
        return "compare";
    }
    return "research";
}

bool Cycle::needsOwner() const {
    if (stage != Stage::inReview || !pending) return false;
    const auto kind = pending->kind();
    return kind == PendingVersion::Kind::releaseIt || kind == PendingVersion::Kind::held ||
           kind == PendingVersion::Kind::rejected;
}

Cycle Cycle::build(const TrackedApp& app, const std::vector<Release>& releases,
                   std::optional<double> lastCheck, int64_t approved, std::optional<double> uploadedAt,
                   std::optional<double> snoozedUntil, const std::optional<PendingVersion>& pending,
                   double now) {
    Facts facts{app,
                releases,
                lastCheck,
                approved,
                now,
                {},
                std::nullopt,
                newest(releases),
                snoozedUntil.value_or(-std::numeric_limits<double>::infinity()) <= now};
    if (lastCheck) facts.next = facts.calendar.addingDays(*lastCheck, checkEveryDays);

    if (pending && counts(*pending, facts)) return inReview(*pending, facts);
    if (!app.storeID) {
        return facts.cycle(
            Stage::notLive, std::nullopt, std::nullopt,
            "Not on the App Store yet. Lumo can research words now and track ranks once it's live.");
    }
    if (!facts.latest && approved == 0 && !uploadedAt) {
        Cycle cycle = facts.cycle(Stage::research, std::nullopt, facts.nextOrNow(),
                                  "Live, but Lumo couldn't find when the current version came out.");
        if (facts.askAllowed) cycle.question = "When did the current version of " + app.name + " go live?";
        return cycle;
    }
    if (uploadedAt) return uploaded(*uploadedAt, facts);
    if (approved >= 1) {
        return facts.cycle(Stage::publish, facts.latest, facts.next,
                           approvedChanges(approved) + " waiting for your next version.");
    }
    return settling(*facts.latest, facts);
}

} // namespace lumo
