#pragma once

#include "app/model/ConcernModel.h"
#include "app/model/SelectionTicket.h"
#include "app/model/overview/ImpactLists.h"
#include "impact/VisibilityImpact.h"
#include "impact/VisibilityStatus.h"
#include "pricing/PriceChangeImpact.h"
#include "pricing/ReleaseImpact.h"
#include "store/Proposal.h"
#include "store/Release.h"
#include "store/TrackedApp.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>
#include <vector>

namespace lumo {

class ConnectionsModel;
class PortfolioModel;
class VantorAccount;
struct ImpactSummary;
struct ModelContext;
struct ReviewData;

// What the selected app's releases and price changes did: the current release measured from the
// stored sales with the earlier ones, its App Store visibility (Apple's reports or the web service's
// analysis), the downloads around its go-live day, the price changes' effect on sales, and the
// review step's data worked out of them. Screens read it and call its operations, which write it;
// the AppModel works out the review values, which span the keywords too. The sales reading also keeps
// each app's downloads and latest impact in the portfolio.
class ImpactModel : public ConcernModel {
    Q_OBJECT
public:
    ImpactModel(const ModelContext& context, ConnectionsModel& connections, PortfolioModel& portfolio,
                const VantorAccount& account);

    // Visibility from the web service for one app, with the time it was fetched.
    struct FetchedVisibility {
        VisibilityImpact impact;
        double at = 0;
    };

    // The selected app's current release measured from stored sales, and its earlier releases,
    // newest first.
    const std::optional<ReleaseImpact>& impact() const { return impact_; }
    const std::vector<ReleaseImpact>& impactHistory() const { return impactHistory_; }
    bool impactLoading() const { return impactLoading_; }
    const std::optional<VisibilityImpact>& visibility() const { return visibility_; }
    const std::optional<VisibilityStatus>& visibilityStatus() const { return visibilityStatus_; }
    bool visibilityLoading() const { return visibilityLoading_; }
    const std::optional<std::string>& visibilityError() const { return visibilityError_; }
    const std::optional<std::string>& visibilityVantorNote() const { return visibilityVantorNote_; }
    // By app id.
    const std::map<std::string, FetchedVisibility>& vantorVisibility() const { return vantorVisibility_; }
    // How reading the daily sales reports went; none once nothing is to say.
    const std::optional<std::string>& salesStatus() const { return salesStatus_; }
    // What each price change sent for the app did to its sales, newest first, over 28-day windows.
    const std::vector<PriceChangeImpact>& priceImpacts() const { return priceImpacts_; }
    // The selected app's first-time downloads day by day around the impact's go-live day, or why
    // there is nothing to draw; read on a worker whenever the impact is measured anew.
    const ImpactLists::Series& impactDaily() const { return impactDaily_; }
    // The selected app's listing drafts that were uploaded, to tell which languages an update added.
    const std::vector<Proposal>& releaseListings() const { return releaseListings_; }
    // The review step's and the impact summary's data for the selected app's last release, worked
    // out on the worker pool after their fields change (`reviewValues` announces them). The last
    // result stays until the next one arrives, so a flag's change never blanks a screen; another
    // selection drops it at once. Null without a last release or before the first result; a screen
    // keeps what it shows alive by holding the pointer.
    std::shared_ptr<const ReviewData> reviewData() const { return reviewData_; }
    std::shared_ptr<const ImpactSummary> impactSummary() const { return impactSummary_; }

    // --- Daily sales, downloads and release impact (ImpactModelSales.cpp, ImpactModelReleases.cpp) ---
    QCoro::Task<> readSalesReports();
    // The same after the owner changed the vendor number: an earlier reading's failure is let go.
    QCoro::Task<> readSalesReportsAfresh();
    QCoro::Task<> recordReleasesFromSales(std::string vendor);
    QCoro::Task<> loadDownloads();
    QCoro::Task<> loadImpact();
    // One release measured from the stored sales; none when the reports do not cover it.
    QCoro::Task<std::optional<ReleaseImpact>> releaseImpact(TrackedApp app, std::optional<Release> release,
                                                            bool lookUpSKU, std::optional<double> nextLiveAt,
                                                            std::optional<double> previousLiveAt);
    // The did-the-update-work card's days and uploaded listings (ImpactModelCard.cpp).
    QCoro::Task<> loadImpactCard();
    // The selected app's price changes and their effect (ImpactModelPriceChanges.cpp).
    QCoro::Task<> loadPriceImpacts();

    // --- Visibility (ImpactModelVisibility.cpp, ImpactModelVantorVisibility.cpp) ---
    QCoro::Task<> loadVisibility();
    // The release whose visibility is shown, with the next release's live time.
    struct VisibilityRelease {
        Release release;
        std::optional<double> nextLiveAt;
    };
    QCoro::Task<std::optional<VisibilityRelease>> visibilityRelease(TrackedApp app);
    // `force` passes the half-hour cache of the web service's analysis and the report download's
    // own spacing.
    QCoro::Task<> refreshVantorVisibility(bool force);
    // True when the card now shows the web service's analysis for the app.
    QCoro::Task<bool> fetchVantorVisibility(TrackedApp app, bool force);
    QCoro::Task<> requestVisibilityReports();
    // Clears `visibilityLoading` while the selection is still the one of the ticket.
    void finishVisibilityLoading(const SelectionTicket& ticket);

    // What belongs to the app the owner leaves: its loading mark and its price changes. The AppModel
    // calls it as the selection changes.
    void reset();

private:
    friend class AppModel;
    friend class ModelStaging;

    QCoro::Task<> measureSelectedReleases(TrackedApp app, SelectionTicket ticket);
    void setImpact(std::optional<ReleaseImpact> value) { replace(impact_, std::move(value), ModelField::impact); }
    void setImpactHistory(std::vector<ReleaseImpact> value) {
        replace(impactHistory_, std::move(value), ModelField::impactHistory);
    }
    void setImpactLoading(bool value) { assign(impactLoading_, value, ModelField::impactLoading); }
    void setVisibility(std::optional<VisibilityImpact> value) {
        replace(visibility_, std::move(value), ModelField::visibility);
    }
    void setVisibilityStatus(std::optional<VisibilityStatus> value) {
        assign(visibilityStatus_, std::move(value), ModelField::visibilityStatus);
    }
    void setVisibilityLoading(bool value) { assign(visibilityLoading_, value, ModelField::visibilityLoading); }
    void setVisibilityError(std::optional<std::string> value) {
        assign(visibilityError_, std::move(value), ModelField::visibilityError);
    }
    void setVisibilityVantorNote(std::optional<std::string> value) {
        assign(visibilityVantorNote_, std::move(value), ModelField::visibilityVantorNote);
    }
    void setVantorVisibility(std::map<std::string, FetchedVisibility> value) {
        replace(vantorVisibility_, std::move(value), ModelField::vantorVisibility);
    }
    // Sets or, for none, removes the app's entry.
    void putVantorVisibility(const std::string& appID, std::optional<FetchedVisibility> fetched);
    void setSalesStatus(std::optional<std::string> value) {
        assign(salesStatus_, std::move(value), ModelField::salesStatus);
    }
    void setPriceImpacts(std::vector<PriceChangeImpact> value) {
        replace(priceImpacts_, std::move(value), ModelField::priceImpacts);
    }
    void setImpactDaily(ImpactLists::Series value) { replace(impactDaily_, std::move(value), ModelField::impactDaily); }
    void setReleaseListings(std::vector<Proposal> value) {
        replace(releaseListings_, std::move(value), ModelField::releaseListings);
    }
    // Both review values at once, announced as `reviewValues`; nulls drop them.
    void setReviewValues(std::shared_ptr<const ReviewData> review, std::shared_ptr<const ImpactSummary> summary);

    const ModelContext& ctx_;
    ConnectionsModel& connections_;
    PortfolioModel& portfolio_;
    const VantorAccount& account_;
    uint64_t impactRun_ = 0; // the newest impact load owns `impactLoading`

    std::optional<ReleaseImpact> impact_;
    std::vector<ReleaseImpact> impactHistory_;
    bool impactLoading_ = false;
    std::optional<VisibilityImpact> visibility_;
    std::optional<VisibilityStatus> visibilityStatus_;
    bool visibilityLoading_ = false;
    std::optional<std::string> visibilityError_;
    std::optional<std::string> visibilityVantorNote_;
    std::map<std::string, FetchedVisibility> vantorVisibility_;
    std::optional<std::string> salesStatus_;
    std::vector<PriceChangeImpact> priceImpacts_;
    ImpactLists::Series impactDaily_;
    std::vector<Proposal> releaseListings_;
    std::shared_ptr<const ReviewData> reviewData_;
    std::shared_ptr<const ImpactSummary> impactSummary_;
};

} // namespace lumo
