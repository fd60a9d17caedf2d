#include "ads/AppleAds.h"
#include "ads/AppleAdsParse.h"
#include "base/LumoError.h"

namespace lumo {

std::vector<AdAccount> AppleAds::accounts(std::stop_token stop) {
    return AppleAdsParse::accounts(send("GET", "/acls", std::nullopt, false, stop));
}

std::int64_t AppleAds::resolveAccount(std::stop_token stop) {
    if (const auto chosen = account()) return *chosen;
    const std::vector<AdAccount> readable = accounts(stop);
    if (readable.empty()) throw LumoError::badData("This Apple Ads key can't read any ad account.");
    if (readable.size() > 1) throw LumoError::badData("Pick which Apple Ads account to use in Settings → Apple Ads.");
    std::lock_guard lock(mutex_);
    account_ = readable.front().id;
    return *account_;
}

} // namespace lumo
