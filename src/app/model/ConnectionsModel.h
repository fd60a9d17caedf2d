#pragma once

#include "ads/AdsSuggestion.h"
#include "ads/AppleAdsVault.h"
#include "ads/VantorAdsKey.h"
#include "app/model/ConcernModel.h"
#include "asc/ASCTokenSource.h"

#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>
#include <vector>

namespace lumo {

class AppStoreConnect;
class AppleAds;
class PortfolioModel;
class VantorAccount;
class VantorSync;
struct ModelContext;

// The services the owner connected: App Store Connect with where its token comes from and the sales
// reports' vendor number, Apple Ads with its key, and Apple's keyword ideas read through it.
// Screens read it and call its operations, which alone write it.
class ConnectionsModel : public ConcernModel {
    Q_OBJECT
public:
    // The setting the sales reports' vendor number is kept in.
    static constexpr const char* vendorNumberKey = "vendorNumber";

    // Where the clients reach the services; empty for Apple's own.
    struct Endpoints {
        std::string ascBase;
        std::string adsTokenURL;
        std::string adsAPIBase;
    };

    ConnectionsModel(const ModelContext& context, const PortfolioModel& portfolio, const VantorSync& vantor,
                     const VantorAccount& account, const AppleAdsVault& vault, Endpoints endpoints);

    const std::shared_ptr<AppStoreConnect>& asc() const { return asc_; }
    const std::optional<ASCTokenSource::Kind>& ascSource() const { return ascSource_; }
    // Why App Store Connect can't be reached; none while it can.
    const std::optional<std::string>& appleProblem() const { return appleProblem_; }
    const std::optional<std::string>& vendorNumber() const { return vendorNumber_; }
    // The vendor number the sales reports are read for; none while it is missing or blank.
    std::optional<std::string> salesVendor() const {
        return vendorNumber_ && !vendorNumber_->empty() ? vendorNumber_ : std::nullopt;
    }
    const std::shared_ptr<AppleAds>& ads() const { return ads_; }
    const std::optional<AppleAdsVault::Source>& adsSource() const { return adsSource_; }
    const std::optional<VantorAdsKey>& adsKey() const { return adsKey_; }
    const std::optional<std::string>& adsStatus() const { return adsStatus_; }
    const std::vector<AdsSuggestion>& appleIdeas() const { return appleIdeas_; }
    // The seed the ideas were asked for.
    const std::optional<std::string>& appleIdeasFor() const { return appleIdeasFor_; }
    const std::optional<std::string>& appleIdeasError() const { return appleIdeasError_; }
    bool appleIdeasLoading() const { return appleIdeasLoading_; }

    // Reads the stored vendor number into `vendorNumber`; one that can't be read is none.
    QCoro::Task<> readVendorNumber();
    // Stores the typed vendor number (blank removes it); false, with the message, when it can't.
    QCoro::Task<bool> saveVendorNumber(std::string typed);

    // --- App Store Connect (ConnectionsModelASC.cpp) ---
    QCoro::Task<> connectAppStoreConnect();

    // --- Apple Ads (ConnectionsModelAds.cpp) ---
    QCoro::Task<> connectAppleAds();
    // Throws when no member session is usable or the workspace refuses the key.
    QCoro::Task<std::string> moveAdsKeyToVantor();
    QCoro::Task<> refreshAdsPopularity(bool force);
    QCoro::Task<> loadAppleIdeas(std::string seed);
    QCoro::Task<> trackIdea(std::string term, std::string country);

private:
    friend class ModelStaging;

    // A client has no equality: every write announces.
    void setAsc(std::shared_ptr<AppStoreConnect> value) { replace(asc_, std::move(value), ModelField::asc); }
    void setAscSource(std::optional<ASCTokenSource::Kind> value) {
        assign(ascSource_, std::move(value), ModelField::ascSource);
    }
    void setAppleProblem(std::optional<std::string> value) {
        assign(appleProblem_, std::move(value), ModelField::appleProblem);
    }
    void setVendorNumber(std::optional<std::string> value) {
        assign(vendorNumber_, std::move(value), ModelField::vendorNumber);
    }
    void setAds(std::shared_ptr<AppleAds> value) { replace(ads_, std::move(value), ModelField::ads); }
    void setAdsSource(std::optional<AppleAdsVault::Source> value) { assign(adsSource_, value, ModelField::adsSource); }
    void setAdsKey(std::optional<VantorAdsKey> value) { assign(adsKey_, std::move(value), ModelField::adsKey); }
    void setAdsStatus(std::optional<std::string> value) { assign(adsStatus_, std::move(value), ModelField::adsStatus); }
    void setAppleIdeas(std::vector<AdsSuggestion> value) {
        assign(appleIdeas_, std::move(value), ModelField::appleIdeas);
    }
    void setAppleIdeasFor(std::optional<std::string> value) {
        assign(appleIdeasFor_, std::move(value), ModelField::appleIdeasFor);
    }
    void setAppleIdeasError(std::optional<std::string> value) {
        assign(appleIdeasError_, std::move(value), ModelField::appleIdeasError);
    }
    void setAppleIdeasLoading(bool value) { assign(appleIdeasLoading_, value, ModelField::appleIdeasLoading); }

    const ModelContext& ctx_;
    const PortfolioModel& portfolio_;
    const VantorSync& vantor_;
    const VantorAccount& account_;
    const AppleAdsVault& vault_;
    Endpoints endpoints_;

    std::shared_ptr<AppStoreConnect> asc_;
    std::optional<ASCTokenSource::Kind> ascSource_;
    std::optional<std::string> appleProblem_;
    std::optional<std::string> vendorNumber_;
    std::shared_ptr<AppleAds> ads_;
    std::optional<AppleAdsVault::Source> adsSource_;
    std::optional<VantorAdsKey> adsKey_;
    std::optional<std::string> adsStatus_;
    std::vector<AdsSuggestion> appleIdeas_;
    std::optional<std::string> appleIdeasFor_;
    std::optional<std::string> appleIdeasError_;
    bool appleIdeasLoading_ = false;
};

} // namespace lumo
