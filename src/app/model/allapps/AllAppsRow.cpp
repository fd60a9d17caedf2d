/*
 * Turns an app's cycle, ranks, score and release impact into the texts, tones and column widths of
 * its line in the all-apps table. The methods only read the row, and those that depend on the time
 * take `now` from the caller. Missing data mostly becomes a dash with a tooltip giving the reason,
 * kept apart from a real zero. `AllAppsWidths::fit` works out the widths separately, from the
 * table's width and the columns shown.
 */
#include "app/model/allapps/AllAppsRow.h"

#include "app/model/ComponentTexts.h"
#include "app/model/TimeTexts.h"
#include "app/model/ValueTexts.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace lumo {

namespace {

struct ColumnRange {
    int minimum;
    int maximum;
};

// Gives the smallest and largest width of a column. Downloads and next share the range after the
// switch; without a default case, the compiler can warn when a new column isn't handled.
ColumnRange columnRange(AllAppsColumn column) {
    switch (column) {
    case AllAppsColumn::stage:
        return {200, 280};
    case AllAppsColumn::score:
        return {76, 100};
    case AllAppsColumn::top10:
        return {60, 90};
    case AllAppsColumn::moves:
        return {70, 90};
    case AllAppsColumn::downloads:
    case AllAppsColumn::next:
        break;
    }
    return {96, 130};
}

} // namespace

int AllAppsWidths::minimum(AllAppsColumn column) {
    return columnRange(column).minimum;
}

int AllAppsWidths::maximum(AllAppsColumn column) {
    return columnRange(column).maximum;
}

// A column that `fit` left out, or a map never filled, gives the minimum.
int AllAppsWidths::width(AllAppsColumn column) const {
    const auto found = w.find(column);
    return found == w.end() ? minimum(column) : found->second;
}

// With all six columns and a width of 1000, the minimums add up to 598 and the room to 222.
// Spacing, insets and the App column take 246 more, so 156 is spare. Half of it, 78, over 222
// gives t ≈ 0.35, and the stage column gets 200 + 80 × 0.35, floored to 228.
AllAppsWidths AllAppsWidths::fit(bool showTop10, bool showMoves, double tableWidth) {
    std::vector<AllAppsColumn> shown;
    for (const AllAppsColumn column : columns)
        if ((column != AllAppsColumn::top10 || showTop10) && (column != AllAppsColumn::moves || showMoves))
            shown.push_back(column);
    int minSum = 0;
    int room = 0;
    for (const AllAppsColumn column : shown) {
        minSum += minimum(column);
        room += maximum(column) - minimum(column);
    }
    const double spare =
        tableWidth - (spacing * static_cast<double>(shown.size()) + 2 * inset + appMinimum + minSum);
    // A table too narrow for the minimums has negative spare width, which counts as 0 and leaves
    // each column at its minimum. All columns reach their maxima once the spare width is twice the
    // room, here from a width of 1288. The room test avoids a division by zero.
    const double t = room <= 0 ? 0 : std::min(1.0, std::max(spare, 0.0) * 0.5 / room);
    AllAppsWidths widths;
    for (const AllAppsColumn column : shown)
        widths.w[column] =
            static_cast<int>(std::floor(minimum(column) + (maximum(column) - minimum(column)) * t));
    return widths;
}

// A work record alone isn't enough: it needs at least one listing, purchase text or price, or an
// uploaded version.
bool AllAppsRow::workedOn(const std::optional<LumoWork>& work) {
    return work && (work->listings + work->purchaseTexts + work->prices > 0 || work->uploadedVersion);
}

std::string AllAppsRow::stageLabel(const std::optional<Cycle>& cycle) {
    if (!cycle) return "—";
    using Stage = Cycle::Stage;
    switch (cycle->stage) {
    case Stage::notLive:
        return "Not live";
    case Stage::research:
        return "Research";
    case Stage::publish:
        return "Ready to publish";
    case Stage::uploaded:
        return "Uploaded";
    case Stage::waiting:
        // A missing week is shown as week 1, though `waitBar` draws no bar for it.
        return "Wait · week " + std::to_string(cycle->week.value_or(1)) + " of 4";
    case Stage::compare:
        return "Compare";
    case Stage::inReview:
        break;
    }
    // Reached for the review stage, where the pending version's kind decides the label. Without a
    // pending version or a known kind it stays at the general "With Apple".
    const auto kind = cycle->pending ? cycle->pending->kind() : std::nullopt;
    if (!kind) return "With Apple";
    using Kind = PendingVersion::Kind;
    switch (*kind) {
    case Kind::ready:
        return "Ready to submit";
    case Kind::waiting:
        return "Waiting for review";
    case Kind::inReview:
        return "In review";
    case Kind::releaseIt:
        return "Approved · release it";
    case Kind::approved:
        return "Approved";
    case Kind::held:
        return "Held by Apple";
    case Kind::rejected:
        return "Rejected";
    case Kind::other:
        break;
    }
    return "With Apple";
}

// Rejection is tested first, so it shows as bad whatever `needsOwner` answers.
Tone AllAppsRow::stageTone() const {
    if (cycle && cycle->stage == Cycle::Stage::inReview && cycle->pending &&
        cycle->pending->kind() == PendingVersion::Kind::rejected)
        return Tone::bad;
    if (cycle && cycle->needsOwner()) return Tone::okay;
    if (!cycle) return Tone::none;
    if (cycle->stage == Cycle::Stage::publish || cycle->stage == Cycle::Stage::compare) return Tone::okay;
    return Tone::none;
}

// Also serves as the caption for the three stages that `stageDetail` doesn't word itself. A wait
// without a date says "soon".
std::string cycleStatusLine(const Cycle& cycle) {
    switch (cycle.stage) {
    case Cycle::Stage::research:
        return cycle.lastCheck ? "Checked " + ValueTexts::shortDate(*cycle.lastCheck) : "Not checked yet";
    case Cycle::Stage::waiting:
        return "Week " + std::to_string(cycle.week.value_or(1)) + " of 4 · next check " +
               (cycle.nextCheck ? ValueTexts::shortDate(*cycle.nextCheck) : "soon");
    case Cycle::Stage::compare:
        return "Time to compare";
    default:
        return "";
    }
}

std::string AllAppsRow::stageDetail(double now) const {
    if (!cycle) return "";
    using Stage = Cycle::Stage;
    switch (cycle->stage) {
    case Stage::notLive:
        return "Not on the App Store yet";
    case Stage::publish:
        return "Approved changes to upload";
    case Stage::uploaded:
        return cycle->question ? "Tell Lumo if it went live" : "Waiting for Apple";
    case Stage::inReview:
        if (!cycle->pending) return "";
        return cycle->pending->version + " · Apple, checked " + 
               TimeTexts::relative(cycle->pending->checkedAt, now);
    case Stage::research:
    case Stage::waiting:
    case Stage::compare:
        break;
    }
    return cycleStatusLine(*cycle);
}

// Week 3 gives 75; week 5 would give 125 and is capped at 100. The cap is applied in 64 bits,
// before the value is narrowed to int.
std::optional<int> AllAppsRow::waitBar() const {
    if (!cycle || cycle->stage != Cycle::Stage::waiting || !cycle->week) return std::nullopt;
    return static_cast<int>(std::min<int64_t>(*cycle->week * 25, 100));
}

// The keyword part is left out when no keyword is tracked, while the country count is shown even
// at 0.
std::string AllAppsRow::appLine() const {
    std::string line = workedOn(work) ? "Changed by Lumo · " : "";
    const size_t countries = app.countries.size();
    line += std::to_string(countries) + (countries == 1 ? " country" : " countries");
    if (stats && stats->tracked >= 1) line += " · " + std::to_string(stats->tracked) + " keywords";
    return line;
}

std::string AllAppsRow::appTooltip() const {
    return work ? work->summary() : "";
}

CellText AllAppsRow::scoreCell() const {
    // Tests for the presence of a score, so a score of 0 is shown as "0" and not as a dash.
    if (score) return {std::to_string(*score), ColorToken::text, ComponentTexts::scoreTooltip(*score)};
    return {"—", ColorToken::faintText, "Not scored yet: no ranks checked"};
}

// A dash means that no ranks were checked; "0" means that they were and none reached the top 10.
CellText AllAppsRow::top10Cell() const {
    if (!stats || stats->tracked < 1) return {"—", ColorToken::faintText, "No ranks checked yet"};
    if (stats->top10 > 0)
        return {std::to_string(stats->top10), ColorToken::text,
                std::to_string(stats->top10) + " keywords in the top 10 at the latest check"};
    return {"0", ColorToken::secondaryText, "None of this app's keywords are in the top 10 yet"};
}

// Three keywords up and one down give "▲3" and "▼1"; a direction without moves has no part. The
// list is never empty, so the cell has something to show.
std::vector<CellText> AllAppsRow::movesCell() const {
    if (!stats || stats->tracked == 0) return {{"—", ColorToken::faintText, ""}};
    std::vector<CellText> parts;
    if (stats->up > 0) parts.push_back({"▲" + std::to_string(stats->up), ColorToken::good, ""});
    if (stats->down > 0) parts.push_back({"▼" + std::to_string(stats->down), ColorToken::bad, ""});
    if (parts.empty()) parts.push_back({"0", ColorToken::secondaryText, "No keyword moved since the last check"});
    return parts;
}

CellText AllAppsRow::downloadsCell() const {
    // Requiring at least one download before the release also keeps the division below from
    // dividing by zero.
    if (!impact || impact->downloadsBefore() < 1)
        return {"—", ColorToken::faintText, "No sales reports around the last update yet"};
    const int64_t before = impact->downloadsBefore();
    const int64_t after = impact->downloadsAfter();
    std::string tooltip = impact->version + ": " + std::to_string(before) + " → " + std::to_string(after) + " in " +
                          std::to_string(impact->days) + " days before vs after";
    if (!impact->excludedDays.empty())
        tooltip += " (" +
                   ValueTexts::counted(static_cast<int64_t>(impact->excludedDays.size()), "spike day") +
                   " left out)";
    // From 200 to 250 downloads gives 0.25, a fraction and not a percentage. Both sides are
    // converted first, as whole-number division would drop it.
    const double change = static_cast<double>(after - before) / static_cast<double>(before);
    return {ValueTexts::percentChangeText(change),
            toneTextColor(ValueTexts::releaseTone(*impact), ColorToken::secondaryText), tooltip};
}

// An app that isn't live shows a dash even if its cycle has a date. A check due exactly at `now`
// already reads "now".
std::string AllAppsRow::nextCheckText(double now) const {
    if (!cycle || !cycle->nextCheck || cycle->stage == Cycle::Stage::notLive) return "—";
    if (*cycle->nextCheck <= now) return "now";
    return ValueTexts::shortDate(*cycle->nextCheck);
}

std::string AllAppsRow::nextCheckTooltip(double now) const {
    if (cycle && cycle->stage == Cycle::Stage::notLive) return "No checks until the app is live on the App Store";
    // Compares with the dash that `nextCheckText` returns, so the two texts must change together.
    // The stage that isn't live was handled above, so a dash here means there is no cycle or no
    // next check.
    if (nextCheckText(now) == "—") return "No keywords tracked yet";
    return "Lumo re-checks every keyword about once a week while the app is open. Checks are spaced out to "
           "respect Apple's limits.";
}

} // namespace lumo
