#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace lumo {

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
};

inline bool VisibilityImpact::operator==(const VisibilityImpact&) const = default;

} // namespace lumo
