// Apple Ads in the window: the client from the workspace's key or a key on this machine, moving
// that key into the workspace, the weekly popularity refresh, keyword ideas and tracking an idea.
#include "ads/AppleAds.h"
#include "ads/AppleAdsAccess.h"
#include "app/model/ConnectionsModel.h"
#include "app/model/ModelContext.h"
#include "app/model/ModelTracker.h"
#include "app/model/PlaceNames.h"
#include "app/model/PortfolioModel.h"
#include "app/model/ValueTexts.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "app/model/sync/VantorSync.h"
#include "store/LumoStore.h"

#include <algorithm>
#include <filesystem>

namespace lumo {

namespace {

// Serves twice in loadAppleIdeas: as the number of ideas asked for and as the cap on those kept.
constexpr int64_t appleIdeasLimit = 12;

} // namespace

// Lets AppleAdsAccess choose between the workspace's key and one on this machine, then publishes
// client, source and key from that one choice. Without a client the source and key are cleared
// too, so neither outlives the connection it described.
QCoro::Task<> ConnectionsModel::connectAppleAds() {
    const VantorAccount::Server server = vantor_.server();
    const VantorAccount* account = &account_;
    const AppleAdsVault* vault = &vault_;
    std::shared_ptr<HTTPClient> http = ctx_.http;
    Schedule* clock = &ctx_.schedule;
    AppleAdsEndpoints endpoints;
    // An empty override leaves the default that AppleAdsEndpoints was built with.
    if (!endpoints_.adsTokenURL.empty()) endpoints.tokenURL = endpoints_.adsTokenURL;
    if (!endpoints_.adsAPIBase.empty()) endpoints.apiBase = endpoints_.adsAPIBase;
    AppleAdsAccess::Choice choice =
        co_await ctx_.workers.run([account, vault, &http, server, clock, &endpoints] {
            return AppleAdsAccess::client(*account, server, *vault, http, *clock, SystemSleeper::shared(),
                                          endpoints);
        });
    // Has to be read before the move below, which leaves `choice.client` null and would make every
    // connection look absent.
    const bool connected = choice.client != nullptr;
    setAds(std::move(choice.client));
    setAdsSource(connected ? std::optional(choice.source) : std::nullopt);
    setAdsKey(connected ? choice.workspaceKey : std::nullopt);
}

// Does the whole move in one worker job and returns a sentence for the user. Exceptions are not
// caught here: if saving throws, the local copy is not deleted, the reconnect is skipped and the
// current client stays in place.
QCoro::Task<std::string> ConnectionsModel::moveAdsKeyToVantor() {
    const VantorAccount::Server server = vantor_.server();
    const VantorAccount* account = &account_;
    const AppleAdsVault* vault = &vault_;
    struct Moved {
        bool noKey = false;
        std::string sentence;
    };
    const Moved moved = co_await ctx_.workers.run([account, vault, server]() -> Moved {
        const std::optional<AppleAdsVault::Loaded> loaded = vault->load();
        // A key with parts missing is treated like no key, so an incomplete one is never sent to
        // the workspace.
        if (!loaded || !loaded->credentials.isComplete())
            return {true, "There's no Apple Ads key on this computer."};
        const VantorSyncClient service = account->client(server);
        const VantorAdsKey stored = AppleAdsAccess::saveKey(service, loaded->credentials);
        // The copy here goes only once the workspace holds the key.
        const bool fromKeychain = loaded->source == AppleAdsVault::Source::keychain;
        // Only a key that was loaded from the keychain is deleted. A key file is left on disk, and
        // the sentence tells the user where it is.
        if (fromKeychain) vault->deleteKeychainItem();
        std::string sentence = "Moved to Vantor";
        if (stored.adAccountName) sentence += " (" + *stored.adAccountName + ")";
        sentence += fromKeychain ? ". The keyring copy is gone."
                                 : ". Lumo no longer reads the key file in " +
                                       std::filesystem::path(vault->keyFile()).parent_path().string() +
                                       "; you can delete it.";
        return {false, sentence};
    });
    // `noKey` tells this outcome from a real move: nothing changed, so there is no reason to
    // connect again.
    if (moved.noKey) co_return moved.sentence;
    // Chooses the client anew, so that client, source and key stop describing the setup from
    // before the move.
    co_await connectAppleAds();
    co_return moved.sentence;
}

QCoro::Task<> ConnectionsModel::refreshAdsPopularity(bool force) {
    if (!ads()) co_return;
    // The shared pointer is held here so that the tracker lives until the worker is done with it.
    std::shared_ptr<ModelTracker> pass = ctx_.tracker();
    try {
        const Tracker::PopularityResult result = co_await ctx_.workers.run(
            [&pass, force] { return pass->tracker.refreshAdsPopularity(std::nullopt, force); });
        // Zero rows means nothing was refreshed, which reads as up to date. With 50 rows of which
        // 12 are listed, the status says "Apple lists 12 of 50".
        if (result.rows > 0)
            setAdsStatus("Week of " + result.week + ": Apple lists " + std::to_string(result.listed) +
                         " of " + std::to_string(result.rows) + " keyword·country pairs.");
        else
            setAdsStatus("Up to date for the week of " + result.week + ".");
    } catch (const std::exception& error) {
        setAdsStatus(error.what());
    }
    // Both reloads also run after a failure, as the catch above only records the status and falls
    // through.
    co_await ctx_.loadSelectedApp();
    co_await ctx_.reloadApps();
}

QCoro::Task<> ConnectionsModel::loadAppleIdeas(std::string seed) {
    if (!ads() || !ctx_.selectedAppID) co_return;
    const auto app = std::find_if(portfolio_.apps().begin(), portfolio_.apps().end(),
                                  [&](const TrackedApp& a) { return a.id == *ctx_.selectedAppID; });
    if (app == portfolio_.apps().end()) co_return;
    if (!app->storeID) {
        setAppleIdeasError("Apple Ads has ideas only for apps that are live.");
        co_return;
    }
    // The key names app and seed together, such as "a1|budget", so the same seed asked for another
    // app counts as a different request. It is stored before the await so that the answer can be
    // checked against it.
    const std::string key = app->id + "|" + seed;
    setAppleIdeasFor(key);
    setAppleIdeas({});
    setAppleIdeasLoading(true);
    setAppleIdeasError(std::nullopt);
    std::shared_ptr<AppleAds> ads = this->ads();
    // The store ID and countries are copied before the await, because `app` points into the
    // portfolio's list, which may change while this is suspended.
    const int64_t storeID = *app->storeID;
    const std::vector<std::string> countries = app->countries;
    try {
        std::vector<AdsSuggestion> ideas = co_await ctx_.workers.run([&ads, storeID, &countries, &seed] {
            return ads->suggestions(storeID, countries, {seed}, appleIdeasLimit);
        });
        // A newer request has replaced the key, so this late answer is dropped. The loading flag
        // is left alone too, since it now belongs to that newer request.
        if (appleIdeasFor() != key) co_return;
        // Caps the list even if more ideas come back than were asked for: 15 would be cut to the
        // first 12.
        if (ideas.size() > static_cast<size_t>(appleIdeasLimit)) ideas.resize(appleIdeasLimit);
        setAppleIdeas(std::move(ideas));
        setAppleIdeasLoading(false);
    } catch (const std::exception& error) {
        // An outdated request must not show its error over the newer one's ideas either.
        if (appleIdeasFor() != key) co_return;
        setAppleIdeasError(std::string(error.what()));
        setAppleIdeasLoading(false);
    }
}

QCoro::Task<> ConnectionsModel::trackIdea(std::string term, std::string country) {
    if (!ctx_.selectedAppID) co_return;
    const auto app = std::find_if(portfolio_.apps().begin(), portfolio_.apps().end(),
                                  [&](const TrackedApp& a) { return a.id == *ctx_.selectedAppID; });
    if (app == portfolio_.apps().end()) co_return;
    LumoStore* store = &ctx_.store;
    // Copied so that the worker doesn't depend on the list entry staying in place.
    const std::string appID = app->id;
    try {
        co_await ctx_.workers.run([store, &appID, &country, &term] {
            store->addKeyword(appID, country, term, std::nullopt, std::nullopt, std::nullopt, "apple-ads");
        });
        ctx_.setMessage("Tracking \u201C" + term + "\u201D in " + PlaceNames::countryName(country) +
                        ". It's checked on the next run.");
    } catch (const std::exception& error) {
        ctx_.setMessage(std::string(error.what()));
    }
    // Runs after success and failure alike, so the selected app is read again in both cases.
    co_await ctx_.loadSelectedApp();
}

} // namespace lumo
