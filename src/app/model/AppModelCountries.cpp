// The languages step's store write of the app's countries from the presets and the picker.
#include "app/model/AppModel.h"
#include "app/model/runtime/WorkerPool.h"
#include "store/LumoStore.h"

namespace lumo {

QCoro::Task<> AppModel::saveCountries(std::vector<std::string> countries) {
    const TrackedApp* app = selectedApp();
    if (!app) co_return;
    const std::string appID = app->id;
    const uint64_t write = ++countryWrites_;
    LumoStore* store = store_.get();
    std::atomic<uint64_t>* stored = &storedCountryWrite_;
    try {
        co_await workers_->run([store, stored, write, &appID, &countries] {
            store->transaction([&] {
                // A later click already stored its countries: this older write must not undo it.
                if (stored->load() > write) return;
                store->setAppCountries(appID, countries);
                stored->store(write);
            });
        });
    } catch (const std::exception& error) {
        setMessage(std::string("Couldn't save the countries. ") + error.what());
    }
    co_await reloadApps();
    co_await loadSelectedApp();
}

} // namespace lumo
