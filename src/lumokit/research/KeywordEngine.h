#pragma once

#include "base/Clock.h"
#include "research/PublicStore.h"
#include "research/SearchDevice.h"
#include "research/StoreApp.h"
#include "store/KeywordCheck.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// Runs keyword checks against the public App Store: rank, result count, popularity estimated from
// search hints, difficulty from the top ten apps, and the ranks of watched rivals. Writes nothing.
// Copies share one PublicStore and so its rate limits.
class KeywordEngine {
public:
    // Where a term stands in a list of search hints.
    struct HintMatch {
        int64_t position = 0; // 0-based index in the list as the service gave it
        bool exact = false;   // the hint is the term itself, not the term and a separator
        bool operator==(const HintMatch&) const = default;
    };

    explicit KeywordEngine(std::shared_ptr<PublicStore> store, const Clock& clock = SystemClock::shared());

    // One check. The requests go one after another: search, lookup of the top ten, then the hints.
    // Fails with the first request that fails; never gives a partial check.
    KeywordCheck check(std::string_view term, std::string_view country, std::optional<int64_t> appID,
                       const std::vector<int64_t>& rivals, SearchDevice device,
                       std::stop_token stop = {}) const;
    // The device whose results matter for the app: the one its supported devices name; iphone
    // without an app, or when the app cannot be looked up.
    SearchDevice searchDevice(std::optional<int64_t> appID, std::string_view country,
                              std::stop_token stop = {}) const;
    // 0 for an empty term, 5 when the hints never show it, else 10 to 100: the fewer characters
    // that bring it up, and the higher it stands, the more it is searched.
    int64_t hintPopularity(std::string_view term, std::string_view country, std::stop_token stop = {}) const;

    static std::optional<HintMatch> matchHint(std::string_view foldedTerm,
                                              const std::vector<std::string>& hints);
    static int64_t popularityScore(int64_t position, double typedLength);
    static int64_t difficulty(const std::vector<StoreApp>& apps, std::string_view term, int64_t resultCount);
    // Whether the character holds kana, a CJK unified ideograph or a Hangul syllable.
    static bool isCJK(std::string_view character);

private:
    std::shared_ptr<PublicStore> store_;
    const Clock* clock_;
};

} // namespace lumo
