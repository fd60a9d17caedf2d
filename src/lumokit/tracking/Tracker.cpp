#include "tracking/Tracker.h"

#include "research/PublicStore.h"

#include <vector>

namespace lumo {

Tracker::Tracker(LumoStore& store, std::shared_ptr<PublicStore> publicStore, AppStoreConnect* asc,
                 AppleAds* ads, const Clock& clock)
    : store_(store), publicStore_(std::move(publicStore)), engine_(publicStore_, clock), asc_(asc), ads_(ads),
      clock_(clock) {}

std::string Tracker::homeCountry(const std::vector<std::string>& countries) {
    return countries.empty() ? "us" : countries.front();
}

} // namespace lumo
