/*
 * Turns a cycle into the strip's current cell and the one detail line under it. currentCell folds
 * the stages into cells 0 to 3, and cellState then places a cell before, at or after that one.
 * detail picks at most one line by testing its cases in order, and hands the settling and
 * in-review cases to the two file-local builders. Nothing is stored between calls; the current
 * time comes in as an argument.
 */
#include "app/model/overview/CycleTimelineTexts.h"

#include "app/model/ValueTexts.h"
#include "base/LocalCalendar.h"
#include "base/SentenceEnd.h"
#include "store/ASCVersion.h"

#include <algorithm>

namespace lumo {

namespace {

// Reads lastRelease and week without checking them, so a caller has to make sure both are set, as
// detail does.
CycleTimelineTexts::Detail settlingDetail(const Cycle& cycle) {
    const Release& release = *cycle.lastRelease;
    const int64_t week = *cycle.week;
    const std::string when = cycle.nextCheck ? ValueTexts::shortDate(*cycle.nextCheck) : "soon";
    CycleTimelineTexts::Detail detail;
    detail.kind = CycleTimelineTexts::Detail::Kind::settling;
    // Each week fills a quarter, so week 3 gives 75; from week 4 on the bar stays full at 100.
    detail.progress = std::min<int64_t>(week * 25, 100);
    detail.text = "Week " + std::to_string(week) + " of 4 since " + release.version + " went live " +
                  (release.isEstimated() ? "" : "on ") + closeSentence(release.liveDescription()) +
                  " Ranks are still moving, so Lumo waits before comparing. Next check " + closeSentence(when);
    return detail;
}

CycleTimelineTexts::Detail inReviewDetail(const Cycle& cycle) {
    CycleTimelineTexts::Detail detail;
    detail.kind = CycleTimelineTexts::Detail::Kind::inReview;
    detail.text = cycle.summary;
    // Without a pending version the kind is empty, which equals no Kind value, so the tone then
    // depends on needsOwner alone.
    const auto kind = cycle.pending ? cycle.pending->kind() : std::nullopt;
    if (kind == PendingVersion::Kind::rejected)
        detail.tone = Tone::bad;
    else if (cycle.needsOwner())
        detail.tone = Tone::okay;
    if (cycle.pending)
        detail.help = "App Store Connect: " + ASCVersion::stateLabel(cycle.pending->state) + ", checked " +
                      LocalCalendar::dateTimeText(cycle.pending->checkedAt);
    return detail;
}

} // namespace

size_t CycleTimelineTexts::currentCell(const std::optional<Cycle>& cycle) {
    if (!cycle) return 0;
    switch (cycle->stage) {
    case Cycle::Stage::notLive:
    case Cycle::Stage::research:
        return 0;
    case Cycle::Stage::publish:
    case Cycle::Stage::uploaded:
    case Cycle::Stage::inReview:
        return 1;
    case Cycle::Stage::waiting:
        return 2;
    case Cycle::Stage::compare:
        return 3;
    }
    return 0;
}

CycleTimelineTexts::CellState CycleTimelineTexts::cellState(size_t cell, size_t current) {
    if (cell < current) return CellState::done;
    return cell == current ? CellState::now : CellState::toCome;
}

std::string CycleTimelineTexts::accessibilityValue(CellState state) {
    switch (state) {
    case CellState::done:
        return "done";
    case CellState::now:
        return "now";
    case CellState::toCome:
        return "";
    }
    return "";
}

std::optional<CycleTimelineTexts::Detail> CycleTimelineTexts::detail(const std::optional<Cycle>& cycle,
                                                                     double now) {
    if (!cycle) return std::nullopt;
    // A waiting cycle that lacks its week or its release falls through to the next-check line
    // below.
    if (cycle->stage == Cycle::Stage::waiting && cycle->week && cycle->lastRelease)
        return settlingDetail(*cycle);
    if (cycle->stage == Cycle::Stage::inReview) return inReviewDetail(*cycle);
    // An app that isn't live is kept out here, so it gets its own line further down even when a
    // next check is set.
    if (cycle->nextCheck && cycle->stage != Cycle::Stage::notLive) {
        Detail detail;
        detail.kind = Detail::Kind::nextCheck;
        const std::string when = *cycle->nextCheck <= now ? "now" : ValueTexts::shortDate(*cycle->nextCheck);
        detail.text = closeSentence("Lumo re-checks every keyword weekly while the app is open. Next check: " + when);
        return detail;
    }
    if (cycle->stage == Cycle::Stage::notLive) {
        Detail detail;
        detail.kind = Detail::Kind::notLive;
        detail.text = "Lumo notices on its own when the app goes live and starts tracking ranks then.";
        return detail;
    }
    return std::nullopt;
}

} // namespace lumo
