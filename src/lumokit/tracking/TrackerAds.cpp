// Apple Ads popularity, top searches and genre.
#include "ads/AdsWeek.h"
#include "ads/AppleAds.h"
#include "base/LumoError.h"
#include "base/Text.h"
#include "base/TextMatch.h"
#include "research/PublicStore.h"
#include "store/LumoStore.h"
#include "tracking/Tracker.h"

#include <algorithm>
#include <map>
#include <set>

namespace lumo {

namespace {

AppleAds& connected(AppleAds* ads) {
    if (!ads) throw LumoError::badData("Apple Ads isn't connected. Add it in Settings → Apple Ads.");
    return *ads;
}

// The term keys of the apps' active keywords not fetched for the week yet, per country.
std::map<std::string, std::set<std::string>>
missingTerms(LumoStore& store, const std::optional<std::vector<std::string>>& appIDs,
             const std::set<std::string>& fetched) {
    std::map<std::string, std::set<std::string>> terms;
    for (const TrackedApp& app : store.apps()) {
        if (appIDs && std::find(appIDs->begin(), appIDs->end(), app.id) == appIDs->end()) continue;
        for (const TrackedKeyword& keyword : store.keywords(app.id, std::nullopt, false)) {
            std::string key = TextMatch::termKey(keyword.term);
            if (fetched.count(keyword.country + "|" + key)) continue;
            terms[keyword.country].insert(std::move(key));
        }
    }
    return terms;
}

} // namespace

Tracker::PopularityResult Tracker::refreshAdsPopularity(const std::optional<std::vector<std::string>>& appIDs,
                                                        bool force, std::stop_token stop) {
    AppleAds& ads = connected(ads_);
    const AdsWeek::Range week = AdsWeek::latest(clock_.now());
    const std::set<std::string> fetched =
        force ? std::set<std::string>{} : store_.adsPopularityFetched(week.start);
    PopularityResult result{0, 0, week.start};
    for (const auto& [country, terms] : missingTerms(store_, appIDs, fetched)) {
        const auto rows = ads.popularity({terms.begin(), terms.end()}, {country}, week.start, week.end, stop);
        store_.saveAdsPopularity(rows, clock_.now());
        result.rows += static_cast<int64_t>(rows.size());
        result.listed +=
            std::count_if(rows.begin(), rows.end(), [](const auto& row) { return row.popularity; });
    }
    return result;
}

TopSearches Tracker::topSearches(const std::string& country, const AdsGenre& genre, bool force,
                                 std::stop_token stop) {
    AppleAds& ads = connected(ads_);
    const std::string code = Text::lowercased(country);
    const std::string week = AdsWeek::latest(clock_.now()).start;
    // A cached list, even an empty one, stands for its week.
    const auto weekTerms = [&](const std::string& start, bool useCache) {
        if (useCache) {
            if (auto cached = store_.adsTop(code, genre.id, start)) return std::move(*cached);
        }
        auto terms = ads.topSearches(code, genre.id, start, AdsWeek::end(start), stop);
        store_.saveAdsTop(terms, code, genre.id, start);
        return terms;
    };
    std::vector<AdsTopTerm> terms = weekTerms(week, !force);
    const std::vector<AdsTopTerm> previous = weekTerms(AdsWeek::previous(week), true);
    return TopSearches::comparing(code, genre, week, std::move(terms), previous);
}

std::optional<AdsGenre> Tracker::adsGenre(const std::string& appID, std::stop_token stop) {
    const std::optional<TrackedApp> app = store_.app(appID);
    if (!app) return std::nullopt;
    if (app->storeID) {
        try {
            const auto found = publicStore_->lookup({*app->storeID}, homeCountry(app->countries), stop);
            if (!found.empty() && found.front().primaryGenreID) {
                if (auto genre = AdsGenre::forID(*found.front().primaryGenreID)) return genre;
            }
        } catch (const std::exception&) {
            // The keywords' Apple Ads genres below still tell.
        }
    }
    std::vector<KeywordStatus> statuses;
    try {
        statuses = store_.keywordStatuses(appID, std::nullopt);
    } catch (const std::exception&) {
    }
    std::map<std::string, int64_t> counts; // by name, so ties go to the name that sorts first
    for (const KeywordStatus& status : statuses) {
        if (status.apple && status.apple->genre) ++counts[*status.apple->genre];
    }
    if (counts.empty()) return std::nullopt;
    const auto best = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return AdsGenre::named(best->first);
}

} // namespace lumo
