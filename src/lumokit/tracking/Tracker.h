#pragma once

#include "ads/AdsGenre.h"
#include "ads/TopSearches.h"
#include "asc/ASCApp.h"
#include "base/Clock.h"
#include "research/KeywordEngine.h"
#include "store/ListingText.h"
#include "store/TrackedApp.h"
#include "store/TrackedKeyword.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace lumo {

class AppStoreConnect;
class AppleAds;
class LumoStore;
class PublicStore;

// The tracking pass: puts apps under tracking and keeps the store's outside facts about them
// current (keyword ranks, releases, Apple Ads popularity, listing history). It holds only references
// to the services it uses and keeps no state, so one instance may serve any number of threads; each
// operation is one pass that its caller runs and waits for.
class Tracker {
public:
    // One report of the keyword pass, sent before each keyword and once at the end (empty term and
    // country) so a caller can show a progress bar.
    struct Progress {
        int64_t done = 0;  // keywords finished before this report
        int64_t total = 0; // keywords in this pass
        std::string term;
        std::string country;
        bool operator==(const Progress&) const = default;
    };
    using ProgressCallback = std::function<void(const Progress&)>;

    // What the keyword pass did: checks stored, and one line per failure in the order they arose.
    struct CheckResult {
        int64_t checked = 0;
        std::vector<std::string> problems;
    };

    // What an Apple Ads refresh fetched: rows stored, rows with a popularity, and the week's Sunday.
    struct PopularityResult {
        int64_t rows = 0;
        int64_t listed = 0;
        std::string week;
    };

    // `asc` and `ads` may be null: that service is not connected. The services must outlive the tracker.
    Tracker(LumoStore& store, std::shared_ptr<PublicStore> publicStore, AppStoreConnect* asc, AppleAds* ads,
            const Clock& clock = SystemClock::shared());

    LumoStore& store() const { return store_; }
    const KeywordEngine& engine() const { return engine_; }
    PublicStore& publicStore() const { return *publicStore_; }
    AppStoreConnect* asc() const { return asc_; }
    AppleAds* ads() const { return ads_; }
    const Clock& clock() const { return clock_; }

    // Starts or refreshes tracking of an App Store Connect app. A tracked app keeps its countries,
    // and `countries` only serves a new one. Returns the app as saved.
    TrackedApp trackApp(const ASCApp& app, const std::vector<std::string>& countries,
                        std::stop_token stop = {});
    // Starts tracking any app by its public App Store id; LumoError::notFound when the store does
    // not know it.
    TrackedApp trackStoreID(int64_t storeID, const std::vector<std::string>& countries,
                            std::stop_token stop = {});
    // Tracks the listing's subtitle and keyword-field terms in the country, each once; returns the
    // keywords added (or made active again), in order.
    std::vector<TrackedKeyword> seedKeywords(const std::string& appID, const ListingText& listing,
                                             const std::string& country);

    // Checks the app's due keywords (all active ones when forced), at most `limit` of them, stores
    // each check, then refreshes Apple Ads popularity and the store release. One keyword's failure
    // becomes a problem line and the pass goes on. A stopped pass ends with the closing report and
    // does nothing more; the keywords it did not store stay due, so the next pass resumes with them.
    // Throws only when the app or its keyword list cannot be read.
    CheckResult checkKeywords(const std::string& appID, bool force, int64_t limit,
                              const ProgressCallback& progress = {}, std::stop_token stop = {});

    // Records the version the public App Store shows as live, and since when, as a "store" release.
    void recordStoreRelease(const std::string& appID, std::stop_token stop = {});
    // Fetches the latest complete week's Apple Ads popularity of the active keywords of the apps
    // (every tracked app when none are given), asking only for pairs not fetched yet unless forced.
    PopularityResult refreshAdsPopularity(const std::optional<std::vector<std::string>>& appIDs, bool force,
                                          std::stop_token stop = {});
    // The latest complete week's top searches of a country and genre, cached per week, each term
    // with its rank in the week before.
    TopSearches topSearches(const std::string& country, const AdsGenre& genre, bool force,
                            std::stop_token stop = {});
    // The Apple Ads genre that best describes the app; none when nothing tells.
    std::optional<AdsGenre> adsGenre(const std::string& appID, std::stop_token stop = {});

private:
    // The storefront an app is looked up in: its first country, "us" without one.
    static std::string homeCountry(const std::vector<std::string>& countries);

    LumoStore& store_;
    std::shared_ptr<PublicStore> publicStore_;
    KeywordEngine engine_;
    AppStoreConnect* asc_;
    AppleAds* ads_;
    const Clock& clock_;
};

} // namespace lumo
