#pragma once

#include "impact/CountryReview.h"
#include "store/Release.h"
#include "store/VisibilityRow.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace lumo {

class LumoStore;
struct CountryVisibility;

// Whether a release changed how many people see, open and download the app: a window of full days
// after the live day against a window of the same length before it. Days are UTC "yyyy-MM-dd"
// texts, territories upper-case storefront codes, per-day values averages over a window's days.
struct VisibilityImpact {
    // One window's per-day figures.
    struct Totals {
        double impressions = 0;
        double searchImpressions = 0; // the part of impressions from App Store search
        double pageViews = 0;
        double firstDownloads = 0;

        bool operator==(const Totals&) const = default;

        // Page views per impression; none without impressions.
        std::optional<double> openRate() const;
        // First downloads per page view; none without page views.
        std::optional<double> downloadRate() const;
    };

    // An unusual day left out of the before window.
    struct SpikeDay {
        std::string date;
        int64_t outsidePageViews = 0; // page views from outside the App Store or of no known source
        double usual = 0;
        std::vector<std::string> topCountries; // most such page views first

        bool operator==(const SpikeDay&) const = default;
    };

    // One day of the chart.
    struct DayTotals {
        enum class Kind { before, excluded, live, after, other };

        std::string date;
        int64_t impressions = 0;
        int64_t searchImpressions = 0;
        int64_t pageViews = 0;
        int64_t outsidePageViews = 0;
        int64_t firstDownloads = 0;
        Kind kind = Kind::other;

        bool operator==(const DayTotals&) const = default;
    };

    // Who worked the numbers out: the web service (with its own text of when) or this machine.
    struct Source {
        enum class Kind { vantor, apple };

        Kind kind = Kind::apple;
        std::optional<std::string> computedAt; // vantor only

        static Source apple() { return {Kind::apple, std::nullopt}; }
        static Source vantor(std::optional<std::string> computedAt) {
            return {Kind::vantor, std::move(computedAt)};
        }
        bool operator==(const Source& other) const {
            return kind == other.kind && (kind == Kind::apple || computedAt == other.computedAt);
        }
    };

    // The web service's means for the territories the update touched and for the rest, per metric
    // ("impressions", "pageViews", "downloads") as (before, after).
    struct Groups {
        int64_t changedCount = 0;
        std::map<std::string, std::pair<double, double>> changed;
        std::map<std::string, std::pair<double, double>> elsewhere;

        bool operator==(const Groups&) const = default;
    };

    // A release measured together with this one.
    struct CombinedRelease {
        std::string version;
        std::string liveDate;

        bool operator==(const CombinedRelease&) const = default;
    };

    std::string version;
    std::string liveDate;
    int64_t days = 0; // full reported days after the live day in the comparison
    std::vector<std::string> beforeDays;
    std::vector<std::string> afterDays;
    std::vector<SpikeDay> excludedDays;
    std::string reportedThrough;
    Totals before;
    Totals after;
    std::vector<CountryVisibility> countries;
    std::vector<DayTotals> daily;
    std::set<std::string> newLanguageCountries;
    std::optional<CombinedRelease> combinedWith;
    bool downloadsFromSales = false;
    std::optional<int64_t> downloadDays;         // after-window days with first downloads; `days` when none
    std::optional<int64_t> downloadBaselineDays; // before-window days with first downloads
    std::optional<double> cachedAt;              // set on an offline copy of a service answer
    Source source;
    std::optional<Groups> groups;

    bool operator==(const VisibilityImpact&) const;

    // Full reported days after the live day before a verdict is given.
    static constexpr int64_t minimumDays = 7;
    // Impressions per day, before and after together, below which nothing is judged.
    static constexpr double minimumDailyImpressions = 10.0;
    // First downloads over both windows below which downloads are not judged.
    static constexpr int64_t minimumDownloads = 20;
    // A before day is unusual when its outside page views reach this many times the usual day.
    static constexpr double unusualFactor = 3.0;

    // (after - before) / before; none unless before is above 0.
    static std::optional<double> relativeChange(double before, double after);

    // --- The analysis (VisibilityAnalysis.cpp) ---

    // Territory code to the days on which a report has rows for it.
    using TerritoryDays = std::map<std::string, std::set<std::string>>;

    // What the analysis compares. Absent day sets mean every day counts as reported; absent territory
    // maps judge a territory by its window alone.
    struct Inputs {
        std::string version;
        std::string liveDate;
        std::vector<VisibilityRow> rows;
        std::string reportedThrough;
        std::set<std::string> newLanguageCountries;
        int64_t baselineDays = 28;
        std::optional<std::string> cutoffDay; // the next release's live day; the after window ends before it
        std::optional<CombinedRelease> combinedWith;
        std::optional<std::set<std::string>> engagementDays;
        std::optional<std::set<std::string>> downloadsDays;
        std::optional<TerritoryDays> engagementTerritoryDays;
        std::optional<TerritoryDays> downloadsTerritoryDays;
    };
    // Full days after the live day against as many usual days before the window start, overall and per
    // territory, with the chart's day series. None when the live day does not read.
    static std::optional<VisibilityImpact> analyze(const Inputs& inputs);
    // Per-day means over a window: discovery figures over its discovery days, first downloads over its
    // download days; a reported day without rows counts as 0.
    static Totals windowTotals(const std::set<std::string>& discoveryDays,
                               const std::set<std::string>& downloadDays,
                               const std::vector<VisibilityRow>& rows);
    // Whether the report has the territory on a day of the window.
    static bool hasReports(const std::set<std::string>& window,
                           const std::optional<TerritoryDays>& territoryDays, const std::string& territory);

    // --- Measuring a release from the store (VisibilityMeasure.cpp) ---

    // The release against the days before it, from Apple's analytics in the store (first downloads from
    // the daily sales reports when they cover the days); `end` is the next release's live time. None
    // until Apple has reported the live day.
    static std::optional<VisibilityImpact> measure(LumoStore& store, const std::string& appID,
                                                   const Release& release, std::optional<double> end);
    // Territories whose storefront language was first uploaded around the release, other than the
    // app's main language.
    static std::set<std::string> newLanguageCountriesOf(LumoStore& store, const std::string& appID,
                                                        const Release& release);

    // --- Verdict and texts (VisibilityTexts.cpp) ---

    struct Verdict {
        enum class Kind { tooEarly, up, down, steady, tooFew };
        Kind kind = Kind::tooFew;
        int64_t daysReported = 0; // tooEarly
        double change = 0;        // up, down, steady: the relative change of impressions per day

        bool operator==(const Verdict&) const = default;
    };
    // The change of impressions per day in the territories the update touched, elsewhere, and the gap
    // between the two in percentage points.
    struct GroupChange {
        std::optional<double> changed;
        std::optional<double> elsewhere;
        std::optional<double> gap;

        bool operator==(const GroupChange&) const = default;
    };

    Verdict verdict() const;
    // The headline: what happened since the release went live.
    std::string summary(const std::string& appName) const;
    // The opening of the headline for two releases measured together.
    std::string releaseLead(const CombinedRelease& earlier) const;
    std::string windowText() const;
    std::optional<GroupChange> groupChange() const;
    // Comparable territories that gained (lost) at least half an impression a day, most first.
    std::vector<CountryVisibility> risingCountries(std::size_t limit) const;
    std::vector<CountryVisibility> fallingCountries(std::size_t limit) const;
    // First downloads of both windows over the same number of days.
    std::optional<CountryReview::Change> downloadsChange() const;
    std::string downloadsHeadline() const;
    std::string downloadsSentence() const;
    std::string downloadsText() const;
    // The plain-text report for agents: `limit` countries at most, or only `country` when given.
    std::string report(const std::string& appName, std::size_t limit,
                       const std::optional<std::string>& country) const;

    // "0", two decimals below 0.1, one below 10, else a whole number.
    static std::string numberText(double value);
    // "+25%", "up from 0" or "—".
    static std::string changeText(double before, double after);
    // A report day as the abbreviated month and day in the user's locale ("Mar 5"); the text itself
    // when it is no day.
    static std::string shortDay(const std::string& day);

private:
    // "25%", or "2.5×" from a doubling on.
    static std::string upText(double change);
    // How an "up" headline ends: where the gain came from, when that is clear.
    std::string upEnding() const;
    // Where most of a fall happened.
    std::string dropText() const;
    void appendFigures(std::vector<std::string>& lines) const;
    void appendCountries(std::vector<std::string>& lines, std::size_t limit,
                         const std::optional<std::string>& country) const;
};

// One territory's comparison within a VisibilityImpact.
struct CountryVisibility {
    std::string territory;
    VisibilityImpact::Totals before;
    VisibilityImpact::Totals after;
    bool newLanguage = false;         // the release brought the territory a new listing language
    std::optional<bool> affected;     // the web service's verdict; none when not judged
    bool discoveryComparable = false; // discoveryBefore and discoveryAfter
    bool downloadsComparable = false; // downloadsBefore and downloadsAfter
    bool discoveryBefore = false;
    bool discoveryAfter = false;
    bool downloadsBefore = false;
    bool downloadsAfter = false;

    bool operator==(const CountryVisibility&) const = default;

    // Impressions per day gained (negative when lost).
    double impressionsDelta() const { return after.impressions - before.impressions; }
    std::optional<double> impressionsChange() const;
    std::optional<double> pageViewsChange() const;
    std::optional<double> firstDownloadsChange() const;
    // Comparable, and seen after the release where it was not seen before.
    bool newlyShown() const;

    // The report windows of one analysis.
    struct Windows {
        std::set<std::string> engagementBefore;
        std::set<std::string> engagementAfter;
        std::set<std::string> downloadsBefore;
        std::set<std::string> downloadsAfter;
    };
    // One entry per territory of the grouped rows, in no particular order.
    static std::vector<CountryVisibility>
    make(const std::map<std::string, std::vector<VisibilityRow>>& rowsByTerritory, const Windows& windows,
         const std::optional<VisibilityImpact::TerritoryDays>& engagementTerritoryDays,
         const std::optional<VisibilityImpact::TerritoryDays>& downloadsTerritoryDays,
         const std::set<std::string>& newLanguageCountries);
};

inline bool VisibilityImpact::operator==(const VisibilityImpact&) const = default;

// The upper-case countries of the storefronts whose default listing locale is one of the locales.
std::set<std::string> countriesForLocales(const std::set<std::string>& locales);

} // namespace lumo
