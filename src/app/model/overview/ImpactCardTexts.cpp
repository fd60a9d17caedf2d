/*
 * Words and measures the downloads card from a finished release impact and the daily series. For
 * the chart, dailyLook runs first over all days and its result is then passed to dayLook for each
 * day, which compares against the before average. Totals, country rows and earlier updates share
 * one measure, the change as a fraction of the downloads before, and one threshold under which the
 * counts are called too few. Everything is computed from the arguments, so the order of other
 * calls doesn't matter.
 */
#include "app/model/overview/ImpactCardTexts.h"

#include "app/model/ValueTexts.h"
#include "base/NumberText.h"

#include <algorithm>
#include <cmath>

namespace lumo {

namespace {

constexpr double impactCardDaySeconds = 86'400;
constexpr int64_t impactCardFewDownloads = 20;
constexpr size_t impactCardCollapsedRows = 8;
constexpr size_t impactCardNamedCountries = 6;
constexpr int64_t impactCardSettleDays = 28;

std::string impactCardPercent(double fraction) {
    return NumberText::fixed(fraction * 100, 0) + "%";
}

// Averages one side of the go-live day. Excluded days drop out of both the sum and the count, so a
// burst doesn't lift the average, and a side with no days left gives 0 instead of dividing by
// zero.
double impactCardAverage(const std::vector<ImpactLists::DayDownloads>& days, bool after) {
    double total = 0;
    size_t count = 0;
    for (const auto& day : days)
        if (day.after == after && !day.excluded) {
            total += static_cast<double>(day.downloads);
            ++count;
        }
    return count == 0 ? 0 : total / static_cast<double>(count);
}

} // namespace

ImpactCardTexts::State ImpactCardTexts::state(const std::optional<std::string>& vendorNumber,
                                              bool hasImpact) {
    // An empty vendor number counts as missing, and this is decided before the impact is looked
    // at.
    if (!vendorNumber || vendorNumber->empty()) return State::needsVendorNumber;
    return hasImpact ? State::full : State::waiting;
}

std::string ImpactCardTexts::waitingText(bool loading, const std::optional<std::string>& salesStatus) {
    // Loading wins over a stored status, so an old message doesn't show while reports are being
    // read.
    if (loading) return "Reading sales reports…";
    if (salesStatus) return *salesStatus;
    return "No sales reports since this version went live yet. Apple publishes each day's report the next "
           "day.";
}

std::string ImpactCardTexts::summary(const ReleaseImpact& impact, const std::string& liveNote,
                                     const std::string& baseline) {
    return "First downloads in the " + std::to_string(impact.days) + " day" + (impact.days == 1 ? "" : "s") +
           " since " + impact.version + " went live" + liveNote + ", against " + baseline + ".";
}

std::string ImpactCardTexts::totalsLine(const ReleaseImpact& impact) {
    const int64_t before = impact.downloadsBefore();
    const int64_t after = impact.downloadsAfter();
    // The threshold applies to both sides together: 12 and 7 make 19 and are too few, 12 and 8
    // make 20 and stand without the remark.
    return std::to_string(before) + " → " + std::to_string(after) + " downloads" +
           (before + after < impactCardFewDownloads ? ", too few to judge" : "");
}

std::optional<double> ImpactCardTexts::totalChange(const ReleaseImpact& impact) {
    const int64_t before = impact.downloadsBefore();
    if (before < 1) return std::nullopt;
    // A fraction, not a percentage: 12 before and 30 after give 18 / 12 = 1.5. The guard above
    // keeps the divisor at 1 or more.
    return static_cast<double>(impact.downloadsAfter() - before) / static_cast<double>(before);
}

std::optional<std::string> ImpactCardTexts::firstDownloadsLine(const std::vector<std::string>& names) {
    if (names.empty()) return std::nullopt;
    const size_t count = names.size();
    std::string named;
    for (size_t i = 0; i < std::min(count, impactCardNamedCountries); ++i)
        named += (i == 0 ? "" : ", ") + names[i];
    // The count covers every name, though at most six are listed; with nine names the line says 9,
    // lists six and ends in an ellipsis.
    return std::to_string(count) + " more countr" + (count == 1 ? "y had its" : "ies had their") +
           " first download or two: " + named + (count > impactCardNamedCountries ? "…" : "");
}

std::optional<std::string> ImpactCardTexts::noDownloadsLine(const ReleaseImpact& impact) {
    const auto count = std::ranges::count_if(impact.countries, [](const CountryImpact& country) {
        return country.downloadsBefore + country.downloadsAfter == 0;
    });
    if (count == 0) return std::nullopt;
    return std::to_string(count) + " other countr" + (count == 1 ? "y" : "ies") +
           " had no downloads before or after.";
}

std::optional<std::string> ImpactCardTexts::showAllLabel(size_t rows, bool showAll) {
    if (rows <= impactCardCollapsedRows) return std::nullopt;
    return showAll ? std::string("Show fewer") : "All " + std::to_string(rows) + " countries";
}

size_t ImpactCardTexts::shownRows(size_t rows, bool showAll) {
    // Expanded shows every country: a cut would hide the ones the button just promised.
    return showAll ? rows : std::min(rows, impactCardCollapsedRows);
}

ImpactCardTexts::DailyLook ImpactCardTexts::dailyLook(const std::vector<ImpactLists::DayDownloads>& days) {
    DailyLook look;
    look.beforeAverage = impactCardAverage(days, false);
    look.afterAverage = impactCardAverage(days, true);
    look.hasBefore = std::ranges::any_of(days, [](const auto& day) { return !day.after && !day.excluded; });
    // Unlike hasBefore, this also counts excluded days.
    look.hasAfter = std::ranges::any_of(days, [](const auto& day) { return day.after; });
    look.hasExcluded = std::ranges::any_of(days, [](const auto& day) { return day.excluded; });
    int64_t largest = 0;
    for (const auto& day : days)
        largest = std::max(largest, day.downloads);
    // Leaves 15 percent of headroom above the tallest bar, so 20 downloads give 23. Below 5 the
    // top stays at 4.6, the value for 4, so an empty or very quiet chart still has a height.
    look.yTop = largest < 5 ? 4.6 : 1.15 * static_cast<double>(largest);
    return look;
}

// Needs the look that dailyLook made from the same days. Exclusion is tested first, so an excluded
// day keeps that look on either side, and a day equal to the before average counts as above.
ImpactCardTexts::DayLook ImpactCardTexts::dayLook(const ImpactLists::DayDownloads& day,
                                                  const DailyLook& look) {
    if (day.excluded) return DayLook::excluded;
    if (!day.after) return DayLook::before;
    return static_cast<double>(day.downloads) >= look.beforeAverage ? DayLook::above : DayLook::below;
}

std::optional<double> ImpactCardTexts::settleEnd(std::optional<double> liveDay, int64_t windowDays,
                                                 const std::vector<ImpactLists::DayDownloads>& days) {
    if (!liveDay || windowDays >= impactCardSettleDays || days.empty()) return std::nullopt;
    // Counted from the go-live day itself, not from the end of the window, so the band's end stays
    // put while the window grows.
    return *liveDay + static_cast<double>(impactCardSettleDays) * impactCardDaySeconds;
}

Tone ImpactCardTexts::barTone(const CountryImpact& row, bool isNew) {
    const int64_t before = row.downloadsBefore;
    const int64_t after = row.downloadsAfter;
    // A new row skips the threshold and can be coloured on few downloads: 0 before and 3 after is
    // good when isNew is set and has no tone otherwise.
    if (before + after < impactCardFewDownloads && !isNew) return Tone::none;
    if (before <= 0) return Tone::good;
    const double change = static_cast<double>(after - before) / static_cast<double>(before);
    // Changes of up to 3 percent either way count as level: 100 to 103 has no tone, 100 to 104 is
    // good.
    if (std::abs(change) <= 0.03) return Tone::none;
    return change > 0 ? Tone::good : Tone::bad;
}

ImpactCardTexts::Change ImpactCardTexts::changeText(const CountryImpact& row) {
    const int64_t before = row.downloadsBefore;
    const int64_t after = row.downloadsAfter;
    // Tested before the case without earlier downloads, so 0 to 5 reads "too few" and only 0 to 20
    // or more reads "new".
    if (before + after < impactCardFewDownloads) return {"too few", Tone::none, true};
    if (before <= 0) return {"new", Tone::good};
    const double change = static_cast<double>(after - before) / static_cast<double>(before);
    const Tone tone = std::abs(change) <= 0.03 ? Tone::none : change > 0 ? Tone::good : Tone::bad;
    return {ValueTexts::percentChangeText(change), tone};
}

std::string ImpactCardTexts::salesLine(const CountryImpact& row) {
    if (!(row.salesBefore > 0) && !(row.salesAfter > 0)) return "No sales in either window";
    std::string line = "Sales " + NumberText::fixed(row.salesBefore, 0) + " → " +
                       NumberText::fixed(row.salesAfter, 0) + " " + row.currency.value_or("");
    // A percentage needs sales before; when they begin after the release, the line ends at the
    // currency.
    if (row.salesBefore > 0) {
        const double change = (row.salesAfter - row.salesBefore) / row.salesBefore;
        // Only the plus sign is added by hand, since a negative number brings its own minus.
        line += " (" + std::string(change >= 0 ? "+" : "") + impactCardPercent(change) + ")";
    }
    return line;
}

std::vector<ImpactCardTexts::EarlierBar>
ImpactCardTexts::earlierBars(const std::vector<ReleaseImpact>& history) {
    std::vector<EarlierBar> bars;
    // Walks the history backwards, so its last entry becomes the first bar.
    for (auto impact = history.rbegin(); impact != history.rend(); ++impact) {
        EarlierBar bar;
        bar.version = impact->version;
        const int64_t before = impact->downloadsBefore();
        const int64_t after = impact->downloadsAfter();
        bar.enough = before + after >= impactCardFewDownloads;
        // Without downloads before there is no change to compute: change stays empty, height 0 and
        // tone none, and the label is a dash.
        if (before >= 1) {
            const double change = static_cast<double>(after - before) / static_cast<double>(before);
            bar.change = change;
            // The height is held to its range while the label keeps the real change: 10 to 40 is a
            // change of 3, drawn at 150 but labelled +300%.
            bar.height = change <= -1 ? -100 : 100 * std::min(change, 1.5);
            bar.label = bar.enough ? (change >= 0 ? "+" : "") + impactCardPercent(change) : "few";
            // Too few to judge draws in the border colour, whatever its tone.
            bar.tone = std::abs(change) <= 0.03 ? Tone::none : change > 0 ? Tone::good : Tone::bad;
        } else {
            bar.label = "—";
        }
        bars.push_back(std::move(bar));
    }
    return bars;
}

} // namespace lumo
