// The weekly keyword rank pass of one app.
#include "base/LumoError.h"
#include "base/Text.h"
#include "research/Rivals.h"
#include "store/LumoStore.h"
#include "tracking/Tracker.h"

#include <algorithm>
#include <exception>

namespace lumo {

namespace {

constexpr int64_t dueAfterDays = 7;

// The watched rivals' ids; a setting that cannot be read counts as none.
std::vector<int64_t> rivalIDs(LumoStore& store, const std::string& appID) {
    std::vector<int64_t> ids;
    try {
        for (const Rival& rival : Rivals::decode(store.appSetting(appID, Rivals::settingKey)))
            ids.push_back(rival.id);
    } catch (const std::exception&) {
        ids.clear();
    }
    return ids;
}

} // namespace

Tracker::CheckResult Tracker::checkKeywords(const std::string& appID, bool force, int64_t limit,
                                            const ProgressCallback& progress, std::stop_token stop) {
    if (limit < 0) throw std::invalid_argument("checkKeywords: the limit must not be negative");
    const std::optional<TrackedApp> app = store_.app(appID);
    if (!app) throw LumoError::notFound("Unknown app " + appID);
    std::vector<TrackedKeyword> keywords = force ? store_.keywords(appID, std::nullopt, false)
                                                 : store_.dueKeywords(appID, dueAfterDays, clock_.now());
    if (static_cast<int64_t>(keywords.size()) > limit) keywords.resize(static_cast<std::size_t>(limit));
    const auto total = static_cast<int64_t>(keywords.size());
    const std::vector<int64_t> rivals = rivalIDs(store_, appID);
    const SearchDevice device = total > 0
                                    ? engine_.searchDevice(app->storeID, homeCountry(app->countries), stop)
                                    : SearchDevice::iphone;

    CheckResult result;
    int64_t done = 0;
    for (const TrackedKeyword& keyword : keywords) {
        if (progress) progress({done, total, keyword.term, keyword.country});
        if (stop.stop_requested()) break;
        try {
            store_.saveCheck(engine_.check(keyword.term, keyword.country, app->storeID, rivals, device, stop),
                             keyword.id);
            ++result.checked;
        } catch (const std::exception& error) {
            if (stop.stop_requested()) break;
            result.problems.push_back(Text::uppercased(keyword.country) + " " + keyword.term + ": " +
                                      error.what());
        }
        ++done;
    }
    if (progress) progress({done, total, "", ""});
    if (stop.stop_requested()) return result;
    if (ads_) {
        try {
            refreshAdsPopularity(std::vector<std::string>{appID}, false, stop);
        } catch (const std::exception& error) {
            result.problems.push_back(std::string("Apple Ads: ") + error.what());
        }
    }
    try {
        recordStoreRelease(appID, stop);
    } catch (const std::exception&) {
        // The release is recorded by a later pass or by the daily release check.
    }
    return result;
}

} // namespace lumo
