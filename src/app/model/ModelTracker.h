#pragma once

#include "tracking/Tracker.h"

#include <memory>

namespace lumo {

// A tracker for one window operation, holding the clients it uses for as long as the pass runs.
struct ModelTracker {
    std::shared_ptr<PublicStore> publicStore;
    std::shared_ptr<AppStoreConnect> asc;
    std::shared_ptr<AppleAds> ads;
    Tracker tracker;

    ModelTracker(LumoStore& store, std::shared_ptr<PublicStore> publicStore,
                 std::shared_ptr<AppStoreConnect> asc, std::shared_ptr<AppleAds> ads, const Clock& clock)
        : publicStore(publicStore), asc(std::move(asc)), ads(std::move(ads)),
          tracker(store, std::move(publicStore), this->asc.get(), this->ads.get(), clock) {}
};

} // namespace lumo
