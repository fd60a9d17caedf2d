/*
 * Turns a measured impact into English text and makes the judgments that the text rests on.
 * verdict weighs impressions and summary words its result, while downloadsChange does the same
 * work for the download headline and sentence. report joins both with the windows, the days left
 * out, the figures and the country list, one line each. The before and after figures are per-day
 * values, which countOver turns into counts over a window. The methods only read the impact, so
 * they can be called in any order.
 */
#include "account/SyncTime.h"
#include "base/LocalCalendar.h"
#include "base/LocaleData.h"
#include "base/NumberText.h"
#include "base/SentenceEnd.h"
#include "base/Text.h"
#include "base/UTCDays.h"
#include "impact/VisibilityImpact.h"

#include <algorithm>
#include <cmath>

namespace lumo {

namespace {

using Kind = VisibilityImpact::Verdict::Kind;

// Halves round away from zero: 12.5 becomes 13. The value must be finite and fit a 64-bit integer,
// or llround's result is unspecified.
std::string integerText(double value) {
    return NumberText::integer(std::llround(value));
}

// Plural "s" after a count.
std::string plural(int64_t count) {
    return count == 1 ? "" : "s";
}

// A per-day figure of the headline: whole from 10, else one decimal without a trailing ".0".
std::string dailyText(double value) {
    if (value >= 10) return integerText(value);
    std::string text = NumberText::fixed(value, 1);
    // Turns "3.0" into "3", and also 9.96, which is rounded to "10.0", into "10". The size check
    // keeps the subtraction from wrapping on a shorter text.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
    return text;
}

// Takes a fraction: 0.034 reads "3.4%". A missing rate becomes a dash, which sets it apart from a
// rate of zero.
std::string rateText(std::optional<double> rate) {
    return rate ? NumberText::fixed(*rate * 100, 1) + "%" : "—";
}

// The sign is read from the rounded text, not from the ratio. 0.25 gives "+25%", and zero gets a
// plus too.
std::string signedPercent(double ratio) {
    const std::string text = NumberText::fixed(ratio * 100, 0);
    return (text.front() == '-' ? text : "+" + text) + "%";
}

// A per-day figure over a window of w days, as a count.
int64_t countOver(double perDay, int64_t days) {
    // 1.5 a day over 7 days is 10.5, which is rounded to 11.
    return std::llround(perDay * static_cast<double>(days));
}

std::string regionDisplayName(const std::string& code) {
    return LocaleData::localizedRegionName(code).value_or(code);
}

// Takes the first and last entries as they stand, so the days must already be in order. A single
// day is shown as both ends.
std::string firstAndLast(const std::vector<std::string>& days) {
    return days.empty() ? "-…-" : days.front() + "…" + days.back();
}

} // namespace

// The smaller the value, the more decimals: 0.04 stays "0.04", 4.26 becomes "4.3" and 12.6 becomes
// "13". Only an exact zero reads "0"; 0.002 reads "0.00". Unlike dailyText, this keeps a trailing
// ".0".
std::string VisibilityImpact::numberText(double value) {
    if (value == 0) return "0";
    if (value < 0.1) return NumberText::fixed(value, 2);
    if (value < 10) return NumberText::fixed(value, 1);
    return integerText(value);
}

// A percentage needs a base above zero: 40 to 50 is "+25%", while 0 to 5 is "up from 0" and 0 to 0
// is a dash.
std::string VisibilityImpact::changeText(double before, double after) {
    if (before > 0) return signedPercent((after - before) / before);
    return after > 0 ? "up from 0" : "—";
}

std::string VisibilityImpact::shortDay(const std::string& day) {
    const auto midnight = UTCDays::parse(day);
    return midnight ? LocalCalendar::utcMonthDayText(*midnight) : day;
}

// The order of the checks matters: too few days wins over too few impressions, and the division is
// reached only with a base above zero.
VisibilityImpact::Verdict VisibilityImpact::verdict() const {
    if (days < minimumDays) return {Kind::tooEarly, days, 0};
    // Written as a negation so that NaN ends here too, not only zero and negative values.
    if (!(before.impressions > 0)) return {Kind::tooFew};
    // Adds the daily impressions of both sides, so an app that started small but grew enough is
    // still judged.
    if (before.impressions + after.impressions < minimumDailyImpressions) return {Kind::tooFew};
    const double change = (after.impressions - before.impressions) / before.impressions;
    // A change of exactly 3 percent is steady: 200 to 206 a day is steady, 200 to 210 is up.
    if (std::fabs(change) <= 0.03) return {Kind::steady, 0, change};
    return {change > 0 ? Kind::up : Kind::down, 0, change};
}

// Compares the numbers of days on each side. With 14 days after, 10 before and some days excluded,
// it says that the 10 usable days were scaled to 14.
std::string VisibilityImpact::windowText() const {
    const auto b = static_cast<int64_t>(beforeDays.size());
    const auto a = static_cast<int64_t>(afterDays.size());
    if (b == 0 && a != 0)
        return NumberText::integer(a) + " full day" + plural(a) + " after release, no baseline reports";
    if (b == a) return NumberText::integer(days) + " full day" + plural(days) + " each side";
    return NumberText::integer(a) + " full day" + plural(a) + " after; before has " + NumberText::integer(b) +
           " usable day" + plural(b) + " (" +
           (excludedDays.empty() ? "reported days" : "unusual days left out") + "), scaled to " +
           NumberText::integer(a);
}

// Compares the change in affected markets with the change elsewhere. None when a window is empty
// or when the countries don't supply both sides.
std::optional<VisibilityImpact::GroupChange> VisibilityImpact::groupChange() const {
    if (beforeDays.empty() || afterDays.empty()) return std::nullopt;
    std::pair<double, double> changedPair, elsewherePair;
    // The measured groups are preferred, but only if both hold impressions; otherwise the
    // countries are split by whether they got a new language.
    if (groups && groups->changed.count("impressions") && groups->elsewhere.count("impressions")) {
        changedPair = groups->changed.at("impressions");
        elsewherePair = groups->elsewhere.at("impressions");
    } else {
        bool anyNew = false, anyOther = false;
        for (const CountryVisibility& country : countries) {
            auto& pair = country.newLanguage ? changedPair : elsewherePair;
            (country.newLanguage ? anyNew : anyOther) = true;
            pair.first += country.before.impressions;
            pair.second += country.after.impressions;
        }
        // Two flags are needed because a sum of zero can't tell a side without countries from one
        // whose countries had no impressions.
        if (!anyNew || !anyOther) return std::nullopt;
    }
    GroupChange change{relativeChange(changedPair.first, changedPair.second),
                       relativeChange(elsewherePair.first, elsewherePair.second), std::nullopt};
    // The gap is in percentage points: 30 percent against 10 percent gives 20. It stays empty if
    // either change is missing.
    if (change.changed && change.elsewhere) change.gap = (*change.changed - *change.elsewhere) * 100;
    return change;
}

// Takes comparable countries that gained at least half an impression a day, largest gain first.
// Smaller movements count neither as rising nor as falling.
std::vector<CountryVisibility> VisibilityImpact::risingCountries(std::size_t limit) const {
    std::vector<CountryVisibility> rising;
    for (const CountryVisibility& country : countries)
        if (country.discoveryComparable && country.impressionsDelta() >= 0.5) rising.push_back(country);
    // The territory decides between equal gains, so the order doesn't depend on how the countries
    // were stored. Here ties run from Z to A; in fallingCountries they run from A to Z.
    std::sort(rising.begin(), rising.end(), [](const CountryVisibility& a, const CountryVisibility& b) {
        return std::make_pair(a.impressionsDelta(), a.territory) >
               std::make_pair(b.impressionsDelta(), b.territory);
    });
    // Cut only after sorting, so the largest gains remain. The check keeps resize from filling up
    // a short list with blank entries.
    if (rising.size() > limit) rising.resize(limit);
    return rising;
}

std::vector<CountryVisibility> VisibilityImpact::fallingCountries(std::size_t limit) const {
    std::vector<CountryVisibility> falling;
    for (const CountryVisibility& country : countries)
        if (country.discoveryComparable && country.impressionsDelta() <= -0.5) falling.push_back(country);
    // Deltas are negative here, so ascending order puts the largest loss first, which dropText
    // relies on.
    std::sort(falling.begin(), falling.end(), [](const CountryVisibility& a, const CountryVisibility& b) {
        return std::make_pair(a.impressionsDelta(), a.territory) <
               std::make_pair(b.impressionsDelta(), b.territory);
    });
    if (falling.size() > limit) falling.resize(limit);
    return falling;
}

// Downloads can have windows of their own; where those aren't set, the discovery windows are used.
// None when either window has no days.
std::optional<CountryReview::Change> VisibilityImpact::downloadsChange() const {
    const int64_t w = downloadDays.value_or(days);
    const int64_t b = downloadBaselineDays.value_or(static_cast<int64_t>(beforeDays.size()));
    if (w <= 0 || b <= 0) return std::nullopt;
    // Both sides are multiplied by the days after release, whatever the baseline length. With 3 a
    // day before, 4 a day after, 14 days after and 10 before, the counts are 42 and 56, not 30 and
    // 56.
    return CountryReview::change(countOver(before.firstDownloads, w), countOver(after.firstDownloads, w));
}

// The checks run from missing data to weak data, so a trend is named only after at least 7 days
// and enough downloads on both sides together.
std::string VisibilityImpact::downloadsHeadline() const {
    const auto change = downloadsChange();
    if (!change) return "Waiting for download reports";
    if (downloadDays.value_or(days) < 7) return "Waiting for a full week";
    if (change->before + change->after < minimumDownloads) return "Too few downloads to judge";
    switch (change->trend) {
    case CountryReview::Trend::up:
        return "First downloads rose";
    case CountryReview::Trend::down:
        return "First downloads fell";
    case CountryReview::Trend::same:
        break;
    }
    return "First downloads held steady";
}

// Gives the counts as soon as a comparison exists, even while the headline still waits for a full
// week. The baseline length is mentioned only if it differs from the days after release.
std::string VisibilityImpact::downloadsSentence() const {
    const auto change = downloadsChange();
    if (!change) return "Apple has yet to report comparable first downloads.";
    const int64_t w = downloadDays.value_or(days);
    const int64_t b = downloadBaselineDays.value_or(static_cast<int64_t>(beforeDays.size()));
    const std::string tail = w == b ? "over " + NumberText::integer(w) + " days on each side"
                                    : "over " + NumberText::integer(w) + " days after release, using a " +
                                          NumberText::integer(b) + "-day baseline scaled to match";
    return "First downloads went from " + NumberText::integer(change->before) + " to " +
           NumberText::integer(change->after) + " " + tail + ".";
}

std::string VisibilityImpact::downloadsText() const {
    return downloadsHeadline() + ". " + downloadsSentence();
}

std::string VisibilityImpact::releaseLead(const CombinedRelease& earlier) const {
    return "Since " + earlier.version + " and " + version + " went live (" + shortDay(earlier.liveDate) +
           " and " + shortDay(liveDate) + ")";
}

std::string VisibilityImpact::summary(const std::string& appName) const {
    const std::string lead = combinedWith ? releaseLead(*combinedWith)
                                          : "Since " + version + " went live on " + shortDay(liveDate);
    const std::string versions = combinedWith ? combinedWith->version + " and " + version : version;
    const std::string perDay =
        " (" + dailyText(before.impressions) + " → " + dailyText(after.impressions) + " a day)";
    // Has to come before the verdict, which would call this too early or too few, although what is
    // missing is the baseline.
    if (beforeDays.empty() && !afterDays.empty())
        return lead + ", Apple reported " + dailyText(after.impressions) + " impressions and " +
               dailyText(after.pageViews) +
               " page views per day. The earlier reports are missing, so the direction is unknown.";
    const Verdict judged = verdict();
    switch (judged.kind) {
    case Kind::tooEarly: {
        const int64_t n = judged.daysReported;
        if (n <= 0)
            return versions + " went live on " + closeSentence(shortDay(liveDate)) +
                   " Apple hasn't reported a full day since, so there's nothing to compare yet.";
        // Above zero here, because this verdict arises only below minimumDays. The 7 in the
        // sentence is written out, so it has to be kept in step with that limit.
        const int64_t left = minimumDays - n;
        return "Too early to tell: Apple has reported " + NumberText::integer(n) + " full day" + plural(n) +
               " since " + versions + " went live. Lumo judges after 7, in about " +
               NumberText::integer(left) + " more day" + plural(left) + ".";
    }
    case Kind::up:
        return lead + ", people seeing " + appName + " in the App Store went up " + upText(judged.change) +
               perDay + upEnding();
    case Kind::down:
        // "down" already tells the direction, so the size is shown without a sign.
        return lead + ", fewer people see " + appName + " in the App Store: down " +
               integerText(std::fabs(judged.change) * 100) + "%" + perDay + dropText() + ".";
    case Kind::steady:
        return lead + ", about as many people see " + appName + " in the App Store as before" + perDay + ".";
    case Kind::tooFew:
        break;
    }
    return lead + ", too few people have seen " + appName +
           " in the App Store to tell whether anything changed.";
}

// Gains below a doubling are percentages, larger ones factors: 0.4 is "40%", 1 is "2×" and 1.5 is
// "2.5×". The factor is the change plus one.
std::string VisibilityImpact::upText(double change) {
    if (change < 1) return integerText(change * 100) + "%";
    std::string text = NumberText::fixed(change + 1, 1) + "×";
    // The multiplication sign takes two bytes in UTF-8, so ".0×" is four bytes long. A shorter
    // replacement would leave part of the sign behind.
    if (const auto at = text.find(".0×"); at != std::string::npos) text.replace(at, 4, "×");
    return text;
}

// Gives the first explanation that fits: the measured groups, then new languages, then markets
// outside the US. It brings its own full stop, whereas dropText leaves that to summary.
std::string VisibilityImpact::upEnding() const {
    if (groups) {
        const auto change = groupChange();
        if (change && change->changed && change->elsewhere)
            return ". Impressions changed " + signedPercent(*change->changed) +
                   " in the markets this update touched and " + signedPercent(*change->elsewhere) +
                   " elsewhere.";
    }
    const double gain = after.impressions - before.impressions;
    if (gain > 0) {
        double newLanguageGain = 0;
        for (const CountryVisibility& country : countries)
            if (country.newLanguage) newLanguageGain += country.impressionsDelta();
        // With a total gain of 100, new-language countries must bring at least 50. The clamp is
        // needed because their gain can exceed the total when other countries fell, or be
        // negative.
        if (std::clamp(newLanguageGain / gain, 0.0, 1.0) >= 0.5)
            return ", mostly in countries that got a new language.";
        const auto us =
            std::find_if(countries.begin(), countries.end(),
                         [](const CountryVisibility& country) { return country.territory == "US"; });
        // If the US isn't listed, its gain counts as zero and the whole rise lies outside it. With
        // 30 of 100 from the US, the share outside is 0.7, above the 0.6 needed.
        const double usGain = us == countries.end() ? 0 : us->impressionsDelta();
        if (std::clamp((gain - usGain) / gain, 0.0, 1.0) >= 0.6) return ", mostly outside the US.";
    }
    return ".";
}

std::string VisibilityImpact::dropText() const {
    const auto falling = fallingCountries(1);
    if (falling.empty()) return "";
    const CountryVisibility& top = falling.front();
    const double loss = top.before.impressions - top.after.impressions;
    const double whole = before.impressions - after.impressions;
    // When the total fell by 40, a country that lost 25 accounts for most of it; one that lost 15
    // is only the largest drop.
    return (loss > whole / 2 ? ", most of it in " : ", with the largest drop in ") +
           regionDisplayName(top.territory);
}

// limit and country affect only the country list at the end. The headline, summary and figures
// still cover the whole app.
std::string VisibilityImpact::report(const std::string& appName, std::size_t limit,
                                     const std::optional<std::string>& country) const {
    std::vector<std::string> lines{downloadsText(), summary(appName)};
    if (cachedAt) lines.push_back("Offline copy saved " + SyncTime::string(*cachedAt) + ".");
    if (combinedWith)
        lines.push_back("Measured together with " + combinedWith->version + " (live " +
                        combinedWith->liveDate + "), less than a week earlier.");
    lines.push_back("Window: " + windowText() + " (go-live day left out). Before " +
                    firstAndLast(beforeDays) + ", after " + firstAndLast(afterDays) +
                    ". Discovery reports run through " + reportedThrough + ".");
    for (const SpikeDay& spike : excludedDays) {
        std::string line = "Left out " + spike.date + ": " + NumberText::integer(spike.outsidePageViews) +
                           " page views from outside the App Store (usual day " + numberText(spike.usual) +
                           ")";
        if (!spike.topCountries.empty()) line += ", mostly " + Text::joined(spike.topCountries, ", ");
        lines.push_back(line + ".");
    }
    appendFigures(lines);
    appendCountries(lines, limit, country);
    lines.push_back(
        "Apple leaves out countries and days with very few visitors (privacy), so small countries may be missing.");
    return Text::joined(lines, "\n");
}

void VisibilityImpact::appendFigures(std::vector<std::string>& lines) const {
    const auto pair = [](double b, double a) {
        return numberText(b) + " → " + numberText(a) + " (" + changeText(b, a) + ")";
    };
    // Discovery figures are compared only when both windows have days. Downloads are tested
    // separately below, since their windows can differ.
    const bool bothWindows = !beforeDays.empty() && !afterDays.empty();
    lines.push_back("Per day, before → after:");
    if (bothWindows) {
        lines.push_back("  Impressions (seen in the App Store): " +
                        pair(before.impressions, after.impressions) + "; from search " +
                        numberText(before.searchImpressions) + " → " + numberText(after.searchImpressions));
        lines.push_back("  Page views: " + pair(before.pageViews, after.pageViews));
    } else if (!afterDays.empty()) {
        lines.push_back(
            "  Discovery comparison unavailable. After release: " + numberText(after.impressions) +
            " impressions and " + numberText(after.pageViews) + " page views per reported day.");
    } else {
        lines.push_back("  Discovery comparison unavailable. After release: waiting for reports.");
    }
    const bool downloads = downloadsChange().has_value();
    if (downloads)
        lines.push_back(std::string("  First downloads") + (downloadsFromSales ? " (sales reports)" : "") +
                        ": " + pair(before.firstDownloads, after.firstDownloads));
    if (bothWindows) {
        lines.push_back("  Opened the page (page views ÷ impressions): " + rateText(before.openRate()) +
                        " → " + rateText(after.openRate()));
        // This rate divides downloads by page views, so it needs both comparisons, not just the
        // discovery one.
        if (downloads)
            lines.push_back("  Downloaded (downloads ÷ page views): " + rateText(before.downloadRate()) +
                            " → " + rateText(after.downloadRate()));
    }
    // These changes go through rateText, so a rise has no plus sign: 0.25 reads "25.0%", and a
    // change that can't be computed is a dash.
    if (const auto change = groupChange())
        lines.push_back(
            "Impressions change in " +
            std::string(groups ? "countries this update changed" : "countries that got a new language") +
            ": " + rateText(change->changed) + "; everywhere else: " + rateText(change->elsewhere) + ".");
}

void VisibilityImpact::appendCountries(std::vector<std::string>& lines, std::size_t limit,
                                       const std::optional<std::string>& country) const {
    lines.push_back(
        "Countries (impressions and page views per day, first downloads over the comparison window; * = new language):");
    // The same span as in downloadsChange, so each country's download counts cover the same days
    // as the total.
    const int64_t w = downloadDays.value_or(days);
    // Points into countries instead of copying; the pointers hold because nothing changes that
    // vector during the call.
    std::vector<const CountryVisibility*> matching;
    for (const CountryVisibility& entry : countries)
        if (!country || Text::uppercased(entry.territory) == Text::uppercased(*country))
            matching.push_back(&entry);
    if (country && matching.empty())
        lines.push_back("  No country comparison reported for " + Text::uppercased(*country) + ".");
    // Keeps a side without reports apart from a reported zero, which would otherwise look the
    // same.
    const auto seen = [](bool reported, double value) { return reported ? numberText(value) : "unreported"; };
    const auto counted = [w](bool reported, double value) {
        return reported ? NumberText::integer(countOver(value, w)) : "unreported";
    };
    for (std::size_t i = 0; i < matching.size() && i < limit; ++i) {
        const CountryVisibility& c = *matching[i];
        lines.push_back(
            "  " + c.territory + (c.newLanguage ? "*" : "") + " seen " +
            seen(c.discoveryBefore, c.before.impressions) + "→" +
            seen(c.discoveryAfter, c.after.impressions) + " · views " +
            seen(c.discoveryBefore, c.before.pageViews) + "→" + seen(c.discoveryAfter, c.after.pageViews) +
            " · first downloads " + counted(c.downloadsBefore, c.before.firstDownloads) + "→" +
            counted(c.downloadsAfter, c.after.firstDownloads) + " over " + NumberText::integer(w) + " days");
    }
    // With 25 matching countries and a limit of 20 this says 5 more. The check also keeps the
    // unsigned subtraction from wrapping.
    if (matching.size() > limit)
        lines.push_back("  …and " + NumberText::integer(static_cast<int64_t>(matching.size() - limit)) +
                        " more");
}

} // namespace lumo
