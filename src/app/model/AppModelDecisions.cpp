// The owner's decisions from the screens: approving or rejecting listing and purchase text drafts,
// answering the go-live question, and adding an App Store Connect app to the tracked apps. The
// window approves only drafts of the selected app in its main language, and decides no draft of an
// app while its upload runs.
#include "app/model/AppModel.h"
#include "app/model/ConnectionsModel.h"
#include "app/model/CountryForLocale.h"
#include "app/model/ModelTracker.h"
#include "app/model/PortfolioModel.h"
#include "app/model/ShipModel.h"
#include "app/model/ValueTexts.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "asc/AppStoreConnect.h"
#include "base/Text.h"
#include "store/LumoStore.h"

namespace lumo {

namespace {

constexpr int snoozeDays = 3;

// The listing language keywords are seeded from: the primary locale's, else the first.
std::optional<ListingText> seedLanguage(const ASCListing& listing, const std::string& primaryLocale) {
    for (const ListingText& language : listing.languages)
        if (language.locale == primaryLocale) return language;
    if (listing.languages.empty()) return std::nullopt;
    return listing.languages.front();
}

const TrackedApp* trackedApp(const std::vector<TrackedApp>& apps, const std::string& id) {
    for (const TrackedApp& app : apps)
        if (app.id == id) return &app;
    return nullptr;
}

} // namespace

bool AppModel::mayApprove(const std::string& appID, const std::string& locale) const {
    const TrackedApp* app = selectedApp();
    return app && app->id == appID && app->primaryLocale == locale;
}

bool AppModel::refusedWhileUploading(const std::string& appID) {
    if (!ship_->uploadRuns(appID)) return false;
    setMessage("The upload to App Store Connect is still sending this app's drafts, so the draft stays as it "
               "is. Decide again once the upload has finished.");
    return true;
}

QCoro::Task<std::optional<std::string>> AppModel::decideProposal(Proposal proposal, bool approve,
                                                                 std::optional<ListingText> edited) {
    if (approve && !mayApprove(proposal.appID, proposal.locale)) co_return std::nullopt;
    // A copy: the task's result is moved from what it is given.
    if (refusedWhileUploading(proposal.appID)) co_return std::optional<std::string>(message_);
    const SelectionTicket ticket = selectionTicket();
    const std::string status = approve ? "approved" : "rejected";
    LumoStore* store = store_.get();
    try {
        co_await workers_->run([store, &proposal, &status, &edited] { store->decideProposal(proposal.id, status, edited); });
    } catch (const std::exception& error) {
        setMessage(std::string("Couldn't save the listing decision. ") + error.what());
        co_return std::optional<std::string>(message_);
    }
    if (approve) {
        std::vector<std::string> untracked;
        std::string firstError;
        for (const Proposal::ProposedKeyword& keyword : proposal.keywords) {
            // The draft's own app: the owner may have selected another one while the write ran.
            const std::string country =
                countryForLocale(proposal.locale, trackedApp(portfolio_->apps(), proposal.appID));
            try {
                co_await workers_->run([store, &proposal, &country, &keyword] {
                    store->addKeyword(proposal.appID, country, keyword.term, keyword.idea, keyword.meaning,
                                      keyword.sounds, "agent");
                });
            } catch (const std::exception& error) {
                if (untracked.empty()) firstError = error.what();
                untracked.push_back(keyword.term);
            }
        }
        if (!untracked.empty())
            setMessage("The draft is approved, but Lumo couldn't start tracking " + Text::joined(untracked, ", ") +
                       ". " + firstError);
    }
    if (ticket.current()) co_await loadSelectedApp();
    co_await reloadApps();
    co_return std::nullopt;
}

QCoro::Task<> AppModel::decidePurchaseDraft(PurchaseDraft draft, std::string status) {
    if (status == "approved" && !mayApprove(draft.appID, draft.locale)) co_return;
    if (refusedWhileUploading(draft.appID)) co_return;
    const SelectionTicket ticket = selectionTicket();
    LumoStore* store = store_.get();
    try {
        co_await workers_->run([store, &draft, &status] { store->setPurchaseDraftStatus(draft.id, status); });
    } catch (const std::exception& error) {
        setMessage(std::string("Couldn't save the purchase text decision. ") + error.what());
        co_return;
    }
    if (ticket.current()) co_await loadSelectedApp();
}

QCoro::Task<> AppModel::recordGoLive(double day) {
    const TrackedApp* selected = selectedApp();
    if (!selected) co_return;
    const std::string appID = selected->id;
    const SelectionTicket ticket = selectionTicket();
    LumoStore* store = store_.get();
    // Read in the settings writes' own order too, so two quick picks are saved in the order made.
    std::optional<std::string> version =
        co_await workers_->inOrder([store, &appID]() -> std::optional<std::string> {
            try {
                return store->appSetting(appID, "uploadedVersion");
            } catch (const std::exception&) {
                return std::nullopt;
            }
        });
    // The listing read after the await is still this app's only while the selection holds.
    if (!version && ticket.current() && listing_ && listing_->version)
        version = listing_->version->versionString;
    if (!version) version = "Update " + ValueTexts::shortDate(day);
    try {
        co_await workers_->inOrder(
            [store, &appID, &version, day] { store->saveRelease(appID, *version, day, "owner", std::nullopt); });
    } catch (const std::exception& error) {
        setMessage("Couldn't save the go-live day of " + *version + ". " + error.what());
    }
    if (ticket.current()) co_await loadSelectedApp();
    co_await reloadApps();
}

QCoro::Task<> AppModel::snoozeQuestion() {
    if (!selectedAppID_) co_return;
    const std::string appID = *selectedAppID_;
    const SelectionTicket ticket = selectionTicket();
    LumoStore* store = store_.get();
    const double now = schedule_.now();
    try {
        co_await workers_->inOrder([store, &appID, now] { store->snoozeQuestion(appID, snoozeDays, now); });
    } catch (const std::exception& error) {
        setMessage(std::string("Couldn't put the question off. ") + error.what());
    }
    if (ticket.current()) co_await loadSelectedApp();
    co_await reloadApps();
}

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
            unseeded = "Added " + app.name + ", but its listing couldn't be read, so it has no keywords yet. " +
                       error.what();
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
