#pragma once

#include "pricing/ReleaseImpact.h"
#include "store/Cycle.h"
#include "store/Proposal.h"
#include "store/SalesRow.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumo {

// What the did-the-update-work card lists and says about a release's downloads, worked out from
// the release impact, the listings sent and the stored sales rows.
struct ImpactLists {
    ImpactLists() = delete;

    // One day of the app's first-time downloads, all countries together.
    struct DayDownloads {
        double day = 0; // 00:00 UTC
        int64_t downloads = 0;
        bool after = false;    // on or after the go-live day
        bool excluded = false; // a one-off burst left out of the before side
        bool operator==(const DayDownloads&) const = default;
    };
    struct Series {
        std::vector<DayDownloads> days;
        // Why there is nothing to draw; none when `days` holds the series.
        std::optional<std::string> missing;
    };
    // Every day from the first before day to the last after day; rows of the SKU, or of products
    // whose parent is the SKU, that are first-time app downloads.
    static Series dailySeries(const ReleaseImpact& impact, const std::vector<SalesRow>& rows,
                              const std::string& sku);
    // The first and last report day the series needs; none when the live day does not read.
    static std::optional<std::pair<std::string, std::string>> seriesDays(const ReleaseImpact& impact);

    // Listing locales first sent within the 42 days before the go-live day (or on it).
    static std::set<std::string> newLanguages(const ReleaseImpact& impact,
                                              const std::vector<Proposal>& uploaded);
    // "German listing added" or "First downloads", by the impact's country code.
    static std::map<std::string, std::string> reasons(const ReleaseImpact& impact,
                                                      const std::set<std::string>& newLanguages);
    static std::vector<CountryImpact> newRows(const ReleaseImpact& impact,
                                              const std::map<std::string, std::string>& reasons);
    static std::vector<CountryImpact> moreCountries(const ReleaseImpact& impact,
                                                    const std::vector<CountryImpact>& newRows);
    static std::vector<CountryImpact> countryRows(const ReleaseImpact& impact,
                                                  const std::vector<CountryImpact>& newRows,
                                                  const std::vector<CountryImpact>& moreCountries);
    // The common bar length: the most downloads on either side of any country, at least 1.
    static int64_t barScale(const ReleaseImpact& impact);

    // " (about Mar 3, from sales reports)" when the cycle's release is this one and estimated.
    static std::string liveNote(const ReleaseImpact& impact, const std::optional<Cycle>& cycle);
    // "the 14 before", or "14 usual days before it (Mar 3–16)" when bursts were left out.
    static std::string baselineText(const ReleaseImpact& impact);
    // What was left out and why; none without bursts.
    static std::optional<std::string> spikeText(const ReleaseImpact& impact);
};

} // namespace lumo
