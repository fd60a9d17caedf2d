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

} // namespace lumo
