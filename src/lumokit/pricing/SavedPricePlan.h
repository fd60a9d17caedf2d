#pragma once

#include "publish/UploadPlan.h"
#include "store/CurrentPrice.h"

#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// The owner's accepted prices for one in-app purchase or subscription, kept in the app setting
// "pricePlan:<purchase id>" until an upload sends them.
struct SavedPricePlan {
    static constexpr const char* settingPrefix = "pricePlan:";
    // Seconds from 1970-01-01 to 2001-01-01, the epoch of the stored `readAt`.
    static constexpr double referenceEpoch = 978'307'200;
    // 0001-01-01 00:00 UTC in seconds since 1970: the read time of a plan kept in the older form.
    static constexpr double distantPast = -62'135'596'800;

    std::string productID;
    std::map<std::string, std::string> chosen; // territory → chosen price point id
    // What the plan was made against: an in-app purchase's manual prices, or a subscription's
    // prices in the chosen territories.
    std::vector<CurrentPrice> current;
    double readAt = 0; // seconds since 1970
    std::optional<bool> subscription; // true for a subscription; absent otherwise
    std::optional<std::map<std::string, double>> prices;
    // Prices read again just before an upload; absent until then (never an empty stand-in).
    std::optional<std::vector<CurrentPrice>> live;

    bool operator==(const SavedPricePlan&) const = default;

    static SavedPricePlan make(const std::string& productID, const std::map<std::string, std::string>& chosen,
                               const std::vector<CurrentPrice>& current, double readAt, bool subscription,
                               const std::optional<std::map<std::string, double>>& prices);

    // The plan's App Store Connect steps, numbered from 0: a new price schedule for an in-app
    // purchase, one new price per changed territory for a subscription. Never throws.
    UploadPlan apply(const std::string& purchaseID) const;

    // At most one step: POST of a price schedule holding every manual price with the chosen ones
    // in place; blockers instead when the plan can't be sent whole.
    static UploadPlan priceScheduleStep(const std::string& purchaseID, const std::string& productID,
                                        const std::vector<CurrentPrice>& current,
                                        const std::map<std::string, std::string>& chosen, std::int64_t firstStepID);

    // The blocker of a chosen price point id that doesn't decode or names no territory: nothing says
    // which price the owner chose, so the plan is made again from fresh suggestions.
    static std::string unreadablePoint(const std::string& productID, const std::string& territory);

    // The stored form: field names as keys, absent optionals left out, `readAt` in seconds since 2001.
    nlohmann::json toJSON() const;
    // Requires "productID", "chosen", "current" and "readAt"; throws LumoError::badData otherwise.
    static SavedPricePlan fromJSON(const nlohmann::json& json);
    // The text of a "pricePlan:" setting: the stored form, else the older form (a bare object from
    // territory to chosen price point id) as a plan of `olderFormProduct` with no current prices,
    // read in the distant past. None when the text is in neither form.
    static std::optional<SavedPricePlan> fromSetting(std::string_view text, const std::string& olderFormProduct);
};

} // namespace lumo
