// The selected app's watched rivals (at most five), and the public records of the apps that most
// often top its keywords in one country, for comparing screenshots.
#include "app/model/KeywordsModel.h"
#include "app/model/ModelContext.h"
#include "app/model/ModelTracker.h"
#include "app/model/PlaceNames.h"
#include "app/model/PortfolioModel.h"
#include "app/model/ValueTexts.h"
#include "app/model/runtime/ReadOrEmpty.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "research/Competitors.h"
#include "research/PublicStore.h"
#include "research/Rivals.h"
#include "store/LumoStore.h"
#include "store/StoreError.h"

#include <algorithm>

namespace lumo {

namespace {

std::vector<Rival> storedRivals(LumoStore& store, const std::string& appID) {
    return readOrEmpty<std::vector<Rival>>(
        [&] { return Rivals::decode(store.appSetting(appID, Rivals::settingKey)); });
}

// Why the store didn't keep a change to the list: its own sentence when a person can mend it, else
// the engine's reason for refusing it.
std::string refusalText(const std::exception& error) {
    const auto* lumo = dynamic_cast<const LumoError*>(&error);
    if (!lumo || dynamic_cast<const StoreError*>(&error) || lumo->kind() != LumoError::Kind::badData)
        return error.what();
    return "Lumo's database refused the change: " + lumo->message() + ".";
}

bool watches(const std::vector<Rival>& rivals, int64_t id) {
    return std::any_of(rivals.begin(), rivals.end(), [id](const Rival& rival) { return rival.id == id; });
}

constexpr std::size_t rivalShotsLimit = 5;

struct RivalShotsRead {
    std::vector<StoreApp> shots;
    std::optional<std::string> error;
};

// The app's own record and its competitors'. A failed lookup, or one that finds none of the
// competitors the checks name, is a failure to say: the card would otherwise claim there are none.
RivalShotsRead readRivalShots(PublicStore& publicStore, const TrackedApp& app,
                              const std::vector<int64_t>& competitors, const std::string& country) {
    static const std::string failed = "Couldn't read the competitors from the App Store: ";
    std::vector<int64_t> ids;
    if (app.storeID) ids.push_back(*app.storeID);
    ids.insert(ids.end(), competitors.begin(), competitors.end());
    RivalShotsRead read;
    try {
        read.shots = publicStore.lookup(ids, country);
    } catch (const std::exception& error) {
        read.error = failed + error.what();
        return read;
    }
    const bool anyCompetitor = std::any_of(read.shots.begin(), read.shots.end(), [&](const StoreApp& entry) {
        return !app.storeID || entry.id != *app.storeID;
    });
    if (!competitors.empty() && !anyCompetitor)
        read.error = failed + "it lists none of the " + std::to_string(competitors.size()) +
                     " apps your keyword checks name.";
    return read;
}

std::string rivalLimitText() {
    return "Watching " + std::to_string(Rivals::limit) + " already. Remove one first.";
}

} // namespace

QCoro::Task<> KeywordsModel::loadRivals() {
    if (!ctx_.selectedAppID) {
        setRivals({});
        co_return;
    }
    const std::string appID = *ctx_.selectedAppID;
    const SelectionTicket ticket = ctx_.selectionTicket();
    LumoStore* store = &ctx_.store;
    std::vector<Rival> rivals =
        co_await ctx_.workers.run([store, &appID] { return storedRivals(*store, appID); });
    if (ticket.current()) setRivals(std::move(rivals));
}

QCoro::Task<bool> KeywordsModel::watchRival(int64_t storeID) {
    const TrackedApp* selected = portfolio_.selectedApp(ctx_.selectedAppID);
    if (!selected) co_return false;
    const TrackedApp app = *selected;
    const SelectionTicket ticket = ctx_.selectionTicket();
    setRivalError(std::nullopt);
    if (app.storeID == storeID) {
        setRivalError("That's " + app.name + " itself.");
        co_return false;
    }
    if (watches(rivals(), storeID)) co_return true;
    if (rivals().size() >= Rivals::limit) {
        setRivalError(rivalLimitText());
        co_return false;
    }
    const std::string country = app.countries.empty() ? "us" : app.countries.front();
    std::shared_ptr<ModelTracker> pass = ctx_.tracker();
    // An app the App Store doesn't give back is refused below with the reason the owner can act on.
    std::vector<StoreApp> found;
    try {
        found = co_await ctx_.workers.run(
            [&pass, storeID, &country] { return pass->publicStore->lookup({storeID}, country); });
    } catch (const std::exception& error) {
        if (ticket.current())
            setRivalError("Couldn't look up app " + std::to_string(storeID) +
                          " on the App Store; watch it again once it can be reached. " + error.what());
        co_return false;
    }
    if (found.empty()) {
        if (!ticket.current()) co_return false;
        setRivalError("No app " + std::to_string(storeID) + " on the " + PlaceNames::countryName(country) +
                      " App Store.");
        co_return false;
    }
    const Rival rival{storeID, found.front().name};

    // The stored list is read again and written whole in one transaction, so a rival an agent added
    // meanwhile stays, and the limit holds for what is stored.
    struct Written {
        std::optional<std::vector<Rival>> list; // none when the store failed
        bool full = false;
        uint64_t write = 0;
        std::string error; // the store's reason when it failed
    };
    LumoStore* store = &ctx_.store;
    const double now = ctx_.schedule.now();
    std::atomic<uint64_t>* writes = &rivalListWrites_;
    const Written written = co_await ctx_.workers.run([store, &app, &rival, now, writes] {
        Written result;
        try {
            store->transaction([&] {
                result.write = ++*writes;
                std::vector<Rival> list = storedRivals(*store, app.id);
                if (!watches(list, rival.id)) {
                    result.full = list.size() >= Rivals::limit;
                    if (result.full) {
                        result.list = std::move(list);
                        return;
                    }
                    list.push_back(rival);
                    store->setAppSetting(app.id, Rivals::settingKey, Rivals::encode(list), now);
                }
                result.list = std::move(list);
            });
        } catch (const std::exception& error) {
            result = Written{};
            result.error = refusalText(error);
        }
        return result;
    });
    if (!ticket.current()) co_return !written.full;
    if (written.full) {
        showStoredRivals(*written.list, written.write);
        setRivalError(rivalLimitText());
        co_return false;
    }
    if (!written.list) {
        // Nothing is stored, so nothing is shown as watched: a retry must not read as done.
        ctx_.setMessage("Couldn't save " + rival.name + " as a watched rival; watch it again. " +
                        written.error);
        co_return false;
    }
    showStoredRivals(*written.list, written.write);
    ctx_.setMessage("Watching " + rival.name +
                    ". Its ranks are recorded from the next check (Check now to start).");
    co_return true;
}

QCoro::Task<> KeywordsModel::unwatchRival(int64_t storeID) {
    if (!ctx_.selectedAppID) co_return;
    const std::string appID = *ctx_.selectedAppID;
    const SelectionTicket ticket = ctx_.selectionTicket();
    const std::vector<Rival> shown = rivals();
    std::vector<Rival> kept = shown;
    std::erase_if(kept, [storeID](const Rival& rival) { return rival.id == storeID; });
    setRivals(kept);
    LumoStore* store = &ctx_.store;
    const double now = ctx_.schedule.now();
    std::atomic<uint64_t>* writes = &rivalListWrites_;
    uint64_t write = 0;
    std::string error;
    const std::optional<std::vector<Rival>> stored = co_await ctx_.workers.run(
        [store, &appID, storeID, now, writes, &write, &error]() -> std::optional<std::vector<Rival>> {
            try {
                return store->transaction([&] {
                    std::vector<Rival> list = storedRivals(*store, appID);
                    std::erase_if(list, [storeID](const Rival& rival) { return rival.id == storeID; });
                    store->setAppSetting(appID, Rivals::settingKey, Rivals::encode(list), now);
                    write = ++*writes;
                    return list;
                });
            } catch (const std::exception& failure) {
                error = refusalText(failure);
                return std::nullopt;
            }
        });
    if (!ticket.current()) co_return;
    if (stored) {
        showStoredRivals(*stored, write);
        // A retry that went through takes back what the refused one said.
        if (unwatchFailure_) ctx_.setMessage(std::nullopt);
        unwatchFailure_ = false;
        co_return;
    }
    // The row stays, so the rival shows again.
    setRivals(shown);
    const auto named = std::find_if(shown.begin(), shown.end(),
                                    [storeID](const Rival& rival) { return rival.id == storeID; });
    const std::string name = named != shown.end() ? named->name : "the rival";
    ctx_.setMessage("Couldn't stop watching " + name + "; remove it again. " + error);
    unwatchFailure_ = true;
}

void KeywordsModel::showStoredRivals(std::vector<Rival> list, uint64_t write) {
    // Two edits made in quick succession can finish in either order; the list the store wrote last wins.
    if (write < shownRivalListWrite_) return;
    shownRivalListWrite_ = write;
    setRivals(std::move(list));
}

QCoro::Task<> KeywordsModel::loadRivalShots(std::string country) {
    const TrackedApp* selected = portfolio_.selectedApp(ctx_.selectedAppID);
    if (!selected || rivalShotsLoading()) co_return;
    const TrackedApp app = *selected;
    const SelectionTicket ticket = ctx_.selectionTicket();
    const std::string key = app.id + "|" + country;
    if (rivalShotsKey() == key && !rivalShotsError()) co_return;
    setRivalShotsLoading(true);
    LumoStore* store = &ctx_.store;
    std::shared_ptr<ModelTracker> pass = ctx_.tracker();
    RivalShotsRead read = co_await ctx_.workers.run([store, &pass, &app, &country] {
        // Without the country's ranks there are no frequent rivals to show, and no error either.
        const auto statuses =
            readOrEmpty<std::vector<KeywordStatus>>([&] { return store->keywordStatuses(app.id, country); });
        return readRivalShots(*pass->publicStore, app,
                              Competitors::frequent(statuses, app.storeID, rivalShotsLimit), country);
    });
    if (ticket.current()) {
        setRivalShots(std::move(read.shots));
        setRivalShotsError(std::move(read.error));
        setRivalShotsKey(key);
    }
    setRivalShotsLoading(false);
}

} // namespace lumo
