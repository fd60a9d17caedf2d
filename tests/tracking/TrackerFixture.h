#pragma once

#include "base/ISO8601.h"
#include "base/LumoError.h"
#include "fakes/FakeAppStore.h"
#include "fakes/ManualClock.h"
#include "research/PublicStore.h"
#include "store/StoreFixture.h"
#include "tracking/Tracker.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace lumo::testing {

// A tracker over a fresh store and the fake public App Store, on the store's manual clock. Apple
// Ads and App Store Connect are absent unless a test builds a tracker with them.
class TrackerFixture : public StoreFixture {
protected:
    // A lookup result of a live app: its version and when that version went live.
    static nlohmann::json liveApp(int64_t id, const std::string& version, double releasedAt,
                                  const std::string& name = "Notes") {
        nlohmann::json app = FakeAppStore::app(id, name, 10);
        app["version"] = version;
        app["currentVersionReleaseDate"] = ISO8601::format(releasedAt);
        app["bundleId"] = "com.example.notes";
        app["artworkUrl100"] = "https://example.com/icon.png";
        return app;
    }

    void SetUp() override {
        StoreFixture::SetUp();
        tracker = makeTracker(nullptr, nullptr);
    }

    std::unique_ptr<Tracker> makeTracker(AppStoreConnect* asc, AppleAds* ads) {
        return std::make_unique<Tracker>(*store, publicStore, asc, ads, clock);
    }

    // The message of the LumoError `call` throws; a failure when it throws none.
    static std::string errorOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const LumoError& error) {
            return error.what();
        }
        ADD_FAILURE() << "Expected a LumoError.";
        return {};
    }

    std::vector<std::string> releaseRows(const std::string& appID) {
        std::vector<std::string> rows;
        for (const Release& release : store->releases(appID))
            rows.push_back(release.version + "|" + release.source + "|" +
                           std::to_string(static_cast<int64_t>(release.liveAt)) + "|" +
                           release.note.value_or("-"));
        return rows;
    }

    // Lookups the fake answered, as their "id" parameters.
    std::vector<std::string> lookups() const {
        std::vector<std::string> ids;
        for (const RecordedRequest& request : appStore.requests(FakeAppStore::lookupPath))
            ids.push_back(request.queryValue("id").value_or("") + "@" +
                          request.queryValue("country").value_or(""));
        return ids;
    }

    FakeAppStore appStore;
    RecordingSleeper sleeper{&clock};
    std::shared_ptr<PublicStore> publicStore = std::make_shared<PublicStore>(
        appStore.client(), appStore.hosts(), PublicStore::Pacing{40, 18, &clock, &sleeper});
    std::unique_ptr<Tracker> tracker;
};

} // namespace lumo::testing
