// The selected app's App Store side: its listing from App Store Connect (with a snapshot of the
// search texts in the store and the app's listing score), its in-app purchases and subscriptions
// with their saved price plans, its screenshot-shipping settings, the builds of the version being
// prepared and the record of an upload that stopped part-way.
#include "app/model/AppModel.h"
#include "app/model/ConnectionsModel.h"
#include "app/model/ListingApp.h"
#include "app/model/PricingModel.h"
#include "app/model/ShipModel.h"
#include "app/model/runtime/ReadOrEmpty.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "asc/AppStoreConnect.h"
#include "base/Text.h"
#include "store/LumoStore.h"

#include <nlohmann/json.hpp>

namespace lumo {

namespace {

// Only the search texts of each language, in the listing's order.
std::string listingSnapshot(const ASCListing& listing) {
    nlohmann::json snapshot = nlohmann::json::array();
    for (const ListingText& language : listing.languages) {
        ListingText search;
        search.locale = language.locale;
        search.name = language.name;
        search.subtitle = language.subtitle;
        search.keywords = language.keywords;
        snapshot.push_back(search.toJSON());
    }
    return snapshot.dump();
}

struct ShipSettings {
    bool ship = false;
    std::set<std::string> skipped;
};

// Settings that can't be read show as off and none skipped, as for an app never shipped from here.
ShipSettings readShipSettings(LumoStore& store, const std::string& appID) {
    ShipSettings settings;
    settings.ship = readOrEmpty<std::optional<std::string>>(
                        [&] { return store.appSetting(appID, "shipScreenshots"); }) == "1";
    const auto skipped = readOrEmpty<std::optional<std::string>>(
        [&] { return store.appSetting(appID, "shipScreenshotsSkipped"); });
    for (auto& locale : Text::listItems(skipped.value_or(""), Text::PieceTrim::none))
        settings.skipped.insert(std::move(locale));
    return settings;
}

} // namespace

QCoro::Task<> AppModel::loadListing() {
    listingScoreWanted_ = false;
    setListing(std::nullopt);
    setListingError(std::nullopt);
    pricing_->setContext(std::nullopt);
    pricing_->setContextError(std::nullopt);
    ship_->setShotPlan(std::nullopt);
    const TrackedApp* selected = selectedApp();
    if (!selected || !selected->ascID) co_return;
    const TrackedApp app = *selected;
    const SelectionTicket ticket = selectionTicket();
    setListingLoading(true);
    // Every way out clears the loading flag, but only for the app it was set for.
    const auto finish = [this, &ticket] {
        if (ticket.current()) setListingLoading(false);
    };
    if (!connections_->asc()) {
        setListingError("Sign in with Vantor to read the App Store listing.");
        finish();
        co_return;
    }
    const std::shared_ptr<AppStoreConnect> asc = connections_->asc();
    ASCListing listing;
    try {
        listing = co_await workers_->run([&asc, &app] { return asc->listing(listingApp(app), "IOS"); });
    } catch (const std::exception& error) {
        if (ticket.current()) setListingError(std::string(error.what()));
        finish();
        co_return;
    }
    if (!ticket.current()) co_return;
    setListing(listing);

    LumoStore* store = store_.get();
    const double now = schedule_.now();
    const std::string snapshot = listingSnapshot(listing);
    try {
        co_await workers_->inOrder(
            [store, &app, &snapshot, now] { store->setAppSetting(app.id, "listingSnapshot", snapshot, now); });
    } catch (const std::exception& error) {
        // Agents read the copy when App Store Connect can't be reached; an old one misleads them.
        setMessage("Couldn't save the copy of " + app.name + "'s listing that agents read. " + error.what());
    }
    if (!ticket.current()) co_return;
    // The audit of this listing scores the app in the app list once the workers have worked it out;
    // until then the app keeps the score it has.
    listingScoreWanted_ = true;
    takeListingScore();

    try {
        ASCContext context = co_await workers_->run([&asc, &app] { return asc->context(*app.ascID); });
        if (!ticket.current()) co_return;
        pricing_->setContext(std::move(context));
    } catch (const std::exception& error) {
        if (!ticket.current()) co_return;
        pricing_->setContextError(std::string("Couldn't read in-app purchases and subscriptions: ") +
                                  error.what());
    }

    // The current context's purchases, taken before the first load awaits; each load checks the
    // selection itself.
    std::vector<std::string> purchaseIDs;
    if (pricing_->context())
        for (const ASCPurchase& purchase : pricing_->context()->purchases)
            purchaseIDs.push_back(purchase.id);
    for (std::string& purchaseID : purchaseIDs)
        co_await pricing_->loadPricePlans(std::move(purchaseID));

    const ShipSettings ship = co_await workers_->run([store, &app] { return readShipSettings(*store, app.id); });
    if (ticket.current()) {
        ship_->keepShipScreenshots(ship.ship);
        ship_->keepShotSkipped(ship.skipped);
    }
    co_await ship_->refreshShotPlan();
    // The builds and the upload record belong to the app loaded here, so they are read only while
    // it is still selected.
    if (ticket.current()) co_await ship_->loadBuilds();
    if (ticket.current()) co_await ship_->loadUploadRun();
    finish();
}

} // namespace lumo
