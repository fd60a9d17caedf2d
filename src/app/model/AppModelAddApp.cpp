// Adding an app of the account: tracked, its keywords seeded from its listing, then selected.
#include "app/model/AppModel.h"
#include "app/model/ConnectionsModel.h"
#include "app/model/ModelTracker.h"
#include "app/model/runtime/WorkerPool.h"
#include "asc/AppStoreConnect.h"

namespace lumo {

namespace {

// The listing language keywords are seeded from: the primary locale's, else the first.
std::optional<ListingText> seedLanguage(const ASCListing& listing, const std::string& primaryLocale) {
    for (const ListingText& language : listing.languages)
        if (language.locale == primaryLocale) return language;
    if (listing.languages.empty()) return std::nullopt;
    return listing.languages.front();
}

} // namespace

QCoro::Task<> AppModel::addApp(ASCApp app) {
    setBusy("Adding " + app.name + "…");
    TrackedApp tracked;
    try {
        const std::shared_ptr<ModelTracker> pass = tracker();
        // By reference: GCC destroys a co_await expression's temporaries (the work) twice.
        tracked = co_await workers_->run([&pass, &app] { return pass->tracker.trackApp(app, {"us"}); });
    } catch (const std::exception& error) {
        setMessage(std::string(error.what()));
        setBusy(std::nullopt);
        co_return;
    }
    std::optional<ListingText> seed;
    std::optional<std::string> unseeded;
    if (const std::shared_ptr<AppStoreConnect> asc = connections_->asc()) {
        try {
            const ASCListing listing =
                co_await workers_->run([&asc, &app] { return asc->listing(app, "IOS"); });
            seed = seedLanguage(listing, app.primaryLocale);
        } catch (const std::exception& error) {
            // The app is tracked all the same; the owner learns why it starts without keywords.
            unseeded = "Added " + app.name +
                       ", but its listing couldn't be read, so it has no keywords yet. " + error.what();
        }
    }
    if (seed) {
        try {
            const std::shared_ptr<ModelTracker> pass = tracker();
            co_await workers_->run(
                [&pass, &tracked, &seed] { pass->tracker.seedKeywords(tracked.id, *seed, "us"); });
        } catch (const std::exception& error) {
            setMessage(std::string(error.what()));
            setBusy(std::nullopt);
            co_return;
        }
    }
    co_await reloadApps();
    setSelectedAppID(tracked.id);
    setBusy(std::nullopt);
    if (unseeded) setMessage(std::move(unseeded));
    if (tracked.storeID) co_await checkKeywords(std::nullopt, false);
}

} // namespace lumo
