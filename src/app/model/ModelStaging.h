/*
 * Forwards staged values to the concern models and to the AppModel itself, one setter per call,
 * keeping nothing but a reference to the model. Setters such as PricingModel's `setContext` are
 * private, so a concern has to name this class a friend, as PricingModel and PortfolioModel do.
 * Values that a model operation writes together are staged here by separate calls, which leaves it
 * to the caller to keep them consistent.
 */
#pragma once

#include "app/model/AppModel.h"
#include "app/model/AppTextModel.h"
#include "app/model/ConnectionsModel.h"
#include "app/model/ImpactModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/PortfolioModel.h"
#include "app/model/PricingModel.h"
#include "app/model/ShipModel.h"

namespace lumo {

// Writes straight into the model's concerns what its own operations would have written, so the
// picture tools and the tests can stage a state an owner meets without the services behind it.
// No screen writes through it: screens only read the model and call its operations.
class ModelStaging {
public:
    // Only a reference is held, so the model must outlive this object.
    explicit ModelStaging(AppModel& model) : model_(model) {}

    // `purchase` and `currentPricePlans` find nothing while the context is none, so staged plans
    // appear there only once a context lists their purchases.
    void setContext(std::optional<ASCContext> value) { model_.pricing_->setContext(std::move(value)); }
    void setPurchaseDrafts(std::vector<PurchaseDraft> value) {
        model_.pricing_->setPurchaseDrafts(std::move(value));
    }
    // Replaces the suggestions of all purchases at once, where `putPriceSuggestions` changes a
    // single purchase's entry.
    void setPriceSuggestions(std::map<std::string, std::vector<PriceSuggestion>> value) {
        model_.pricing_->setPriceSuggestions(std::move(value));
    }
    void setSavedPrices(std::map<std::string, SavedPricePlan> value) {
        model_.pricing_->setSavedPrices(std::move(value));
    }
    // Keyed by purchase id, then by territory, with the chosen price point id as the value.
    // `putPricePlan` fills this map from the plan's `chosen`; nothing derives it here, so it has
    // to match what `setSavedPrices` is given.
    void setPricePlans(std::map<std::string, std::map<std::string, std::string>> value) {
        model_.pricing_->setPricePlans(std::move(value));
    }

    void setBuilds(std::vector<ASCBuild> value) { model_.ship_->setBuilds(std::move(value)); }
    void setAttachedBuildID(std::optional<std::string> value) {
        model_.ship_->setAttachedBuildID(std::move(value));
    }
    void setShotPlanError(std::optional<std::string> value) {
        model_.ship_->setShotPlanError(std::move(value));
    }
    void setShotFolders(std::map<std::string, std::string> value) {
        model_.ship_->setShotFolders(std::move(value));
    }
    void setShotRun(std::optional<QUuid> value) { model_.ship_->setShotRun(value); }
    // Goes to the PortfolioModel, unlike the ShipModel setters around it.
    void setAccountApps(std::vector<ASCApp> value) { model_.portfolio_->setAccountApps(std::move(value)); }
    void setUploadingAppID(std::optional<std::string> value) {
        model_.ship_->setUploadingAppID(std::move(value));
    }
    void setStoppedUpload(std::optional<double> value) { model_.ship_->setStoppedUpload(value); }
    void setUploadProgress(std::optional<UploadProgress> value) {
        model_.ship_->setUploadProgress(std::move(value));
    }

    // The catalog is shared and const: the caller may keep its own pointer to it, and the strings
    // can't be changed through this one.
    void setCatalog(std::shared_ptr<const AppStrings> value) {
        model_.appText_->setCatalog(std::move(value));
    }
    void setStringDrafts(std::vector<StringDraft> value) {
        model_.appText_->setStringDrafts(std::move(value));
    }
    void setStringWriteProblems(std::vector<AppTextWriteResult> value) {
        model_.appText_->setStringWriteProblems(std::move(value));
    }

    void setAsc(std::shared_ptr<AppStoreConnect> value) { model_.connections_->setAsc(std::move(value)); }
    void setAds(std::shared_ptr<AppleAds> value) { model_.connections_->setAds(std::move(value)); }
    void setVendorNumber(std::optional<std::string> value) {
        model_.connections_->setVendorNumber(std::move(value));
    }

    // `app` and `selectedApp` search this list and return pointers into it, so a pointer obtained
    // before this call must be looked up again.
    void setApps(std::vector<TrackedApp> value) { model_.portfolio_->setApps(std::move(value)); }
    // Keyed by the sales report's Apple identifier, not by the app id that `appImpacts` uses.
    void setDownloads30(std::map<std::string, int> value) {
        model_.portfolio_->setDownloads30(std::move(value));
    }

    void setStatuses(std::vector<KeywordStatus> value) { model_.keywords_->setStatuses(std::move(value)); }
    void setProposals(std::vector<Proposal> value) { model_.keywords_->setProposals(std::move(value)); }
    void setReviews(std::vector<Review> value) { model_.keywords_->setReviews(std::move(value)); }
    void setRivals(std::vector<Rival> value) { model_.keywords_->setRivals(std::move(value)); }
    void setRivalShots(std::vector<StoreApp> value) { model_.keywords_->setRivalShots(std::move(value)); }
    // Hands out the cache itself by reference, so the caller fills it in place instead of passing
    // a finished value.
    ScoreCache& scoreCacheForFilling() { return model_.keywords_->scoreCacheForFilling(); }

    // Goes to the ImpactModel; the impacts kept per app are the PortfolioModel's `appImpacts`,
    // which `putImpact` writes.
    void setImpact(std::optional<ReleaseImpact> value) { model_.impact_->setImpact(std::move(value)); }
    void setImpactHistory(std::vector<ReleaseImpact> value) {
        model_.impact_->setImpactHistory(std::move(value));
    }
    void setImpactLoading(bool value) { model_.impact_->setImpactLoading(value); }
    void setVisibility(std::optional<VisibilityImpact> value) {
        model_.impact_->setVisibility(std::move(value));
    }
    void setVisibilityStatus(std::optional<VisibilityStatus> value) {
        model_.impact_->setVisibilityStatus(std::move(value));
    }
    void setVisibilityLoading(bool value) { model_.impact_->setVisibilityLoading(value); }
    void setVisibilityError(std::optional<std::string> value) {
        model_.impact_->setVisibilityError(std::move(value));
    }
    void setVisibilityVantorNote(std::optional<std::string> value) {
        model_.impact_->setVisibilityVantorNote(std::move(value));
    }
    void setVantorVisibility(std::map<std::string, ImpactModel::FetchedVisibility> value) {
        model_.impact_->setVantorVisibility(std::move(value));
    }
    void setSalesStatus(std::optional<std::string> value) {
        model_.impact_->setSalesStatus(std::move(value));
    }
    void setPriceImpacts(std::vector<PriceChangeImpact> value) {
        model_.impact_->setPriceImpacts(std::move(value));
    }
    void setImpactDaily(ImpactLists::Series value) { model_.impact_->setImpactDaily(std::move(value)); }
    // Takes the same type as `setProposals`, but hands it to the ImpactModel instead of the
    // KeywordsModel.
    void setReleaseListings(std::vector<Proposal> value) {
        model_.impact_->setReleaseListings(std::move(value));
    }

    // The setters from here on belong to the AppModel itself. The listing and its loading flag are
    // separate calls, so a loading state can be staged with or without a listing.
    void setListing(std::optional<ASCListing> value) { model_.setListing(std::move(value)); }
    void setListingLoading(bool value) { model_.setListingLoading(value); }
    void setBusy(std::optional<std::string> value) { model_.setBusy(std::move(value)); }
    void setProgress(std::optional<double> value) { model_.setProgress(value); }
    void setChecking(std::optional<std::string> value) { model_.setChecking(std::move(value)); }

private:
    AppModel& model_;
};

} // namespace lumo
