#pragma once

#include "store/SalesRow.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// One country's first-time downloads and sales in the days after a release and as many usual days
// before it. Sales are proceeds times units, in the country's currency.
struct CountryImpact {
    std::string country; // upper case, as the report writes it
    int64_t downloadsBefore = 0;
    int64_t downloadsAfter = 0;
    double salesBefore = 0;
    double salesAfter = 0;
    std::optional<std::string> currency; // of the country's first row with proceeds

    bool operator==(const CountryImpact&) const = default;

    // Enough downloads, before and after together, to judge a change.
    bool hasEnoughDownloads() const;
    std::optional<double> downloadsChange() const;
    std::optional<double> salesChange() const;
};

// What a release did to an app's downloads, from the daily sales reports: a window starting on the
// release day against as many ordinary days just before it, per country. Days far above the usual
// day are left out of the baseline and reported.
struct ReleaseImpact {
    struct ExcludedDay {
        std::string date;
        int64_t downloads = 0;

        bool operator==(const ExcludedDay&) const = default;
    };

    static constexpr int64_t minimumDownloads = 20;
    static constexpr int64_t unusualDayMinimum = 10;
    static constexpr double unusualDayFactor = 4.0;

    std::string version;
    std::string liveDate;                 // the release day
    int64_t days = 0;                     // of each window; the after window starts on the release day
    std::vector<CountryImpact> countries; // most downloads first
    std::vector<std::string> beforeDays;
    std::vector<ExcludedDay> excludedDays;
    double usualDay = 0; // the median daily downloads of the candidate before days

    bool operator==(const ReleaseImpact&) const = default;

    int64_t downloadsBefore() const;
    int64_t downloadsAfter() const;
    std::optional<double> downloadsChange() const;

    static bool isUnusualDay(int64_t downloads, double usualDay);

    // `rows` must cover both windows (the app's rows suffice: its SKU and its purchases' parent SKU);
    // `lastDay` is the newest day whose report was read; `window` the most days on each side. None when
    // there is nothing to compare.
    static std::optional<ReleaseImpact> compute(const std::string& version, const std::string& releaseDay,
                                                const std::vector<SalesRow>& rows, const std::string& sku,
                                                const std::string& lastDay, int64_t window);
};

} // namespace lumo
