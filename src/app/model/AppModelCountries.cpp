// The languages step's own store work: the app's countries from the presets and the picker, and the
// history of the keyword whose detail is open.
#include "app/model/AppModel.h"
#include "app/model/runtime/ReadOrEmpty.h"
#include "app/model/runtime/WorkerPool.h"
#include "store/LumoStore.h"

namespace lumo {

namespace {

constexpr int64_t keywordHistoryChecks = 26;

} // namespace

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

QCoro::Task<AppModel::KeywordHistory> AppModel::keywordHistory(TrackedKeyword keyword) {
    LumoStore* store = store_.get();
    // The keyword stays in this frame; the worker reads it by reference while the frame waits.
    // A history that can't be read shows as none; opening the keyword again reads it again.
    KeywordHistory history = co_await workers_->run([store, &keyword] {
        KeywordHistory read;
        read.checks = readOrEmpty<decltype(read.checks)>(
            [&] { return store->recentChecks(keyword.id, keywordHistoryChecks); });
        read.apple = readOrEmpty<decltype(read.apple)>(
            [&] { return store->adsPopularityHistory(keyword.country, keyword.term); });
        return read;
    });
    co_return history;
}

} // namespace lumo
